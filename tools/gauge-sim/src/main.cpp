// gauge-sim: the simulator stand-in. Loads the standby gauge module, flies a
// flight script and writes the frames it asks for as PNG files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flight_script.h"
#include "host.h"
#include "simulator.h"

namespace {

namespace fs = std::filesystem;

// The text ends in a blank line so that --help can print the flight-script language straight after
// it. Usage prints it alone, below its message.
constexpr char kUsage[] =
    "usage: gauge-sim [options] FLIGHT\n"
    "\n"
    "Loads the gauge module as the simulator does, lays the configuration data\n"
    "file where the gauge looks for it, flies the flight script FLIGHT and\n"
    "writes the frames it names as PNG files.\n"
    "\n"
    "options:\n"
    "  --out DIR        where frames are written (default: the current directory)\n"
    "  --size W[xH]     the gauge image in pixels (default 400x400; 16 to 4096)\n"
    "  --module FILE    the gauge module (default: the one this build made beside\n"
    "                   the program: lib/libstandbygauge.so, or standbygauge.dll)\n"
    "  --data FILE      the data file to lay as Drennock/Corvel/Data/Isis.bin below\n"
    "                   the working directory (default: the one this build made\n"
    "                   from standbygauge/config/isis.ini); --data none lays none\n"
    "  --workdir DIR    the simulator's directory (default: a temporary one,\n"
    "                   removed afterwards)\n"
    "  --expect-load-failure\n"
    "                   the gauge is to refuse its configuration: exit 0 only\n"
    "                   when it reports a failed load\n"
    "  --help           this text and the flight-script language\n"
    "\n"
    "Exit status: 0 flown, 1 the flight, the module or the configuration load\n"
    "failed (or, with --expect-load-failure, the load did not fail), 2 bad usage.\n"
    "\n";

// The data file the build packed, in share/ beside the program's bin/.
std::string DefaultData() {
  // With the program in /opt/x/bin this gives /opt/x/share/standbygauge/Isis.bin. When
  // ProgramDirectory falls back to ".", the parent is empty and the path becomes relative to the
  // current directory.
  return (fs::path(gauge_sim::host::ProgramDirectory()).parent_path() / "share" / "standbygauge" / "Isis.bin")
      .string();
}

// "640x480" gives 640 and 480, and "400" gives 400 for both. "640x" fails on its empty height, and
// "1x2x3" fails because its height "2x3" is not all digits. The width may already be written when
// the height fails, so the outputs count only on true.
bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  const std::string w = text.substr(0, x);
  const std::string h = x == std::string::npos ? w : text.substr(x + 1);
  auto number = [](const std::string& s, int& out) {
    // Four digits at most keep atoi well inside an int. Signs and spaces are refused here too,
    // since atoi would accept them.
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    out = std::atoi(s.c_str());
    return out >= 16 && out <= 4096;
  };
  return number(w, width) && number(h, height);
}

// A flight script is a few hundred lines; what is longer is not one.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

// The whole script, read with every error reported: a directory, a file that
// cannot be read, or one longer than a script can be.
bool ReadScript(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // The error-code form does not throw. A path that does not exist gives false here and is
  // reported by the failed open below.
  if (fs::is_directory(path, ec)) {
    error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  char chunk[4096];
  // The last, short chunk makes read fail, yet gcount still holds its bytes. A 5000-byte script
  // comes in as 4096 and then 904 bytes, and the next read gets 0 and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so an endless input stops at most one chunk past the limit. A
    // script of exactly 1048576 bytes still passes.
    if (text.size() > kMaxScriptBytes) {
      error = path + " is longer than a flight script can be (" + std::to_string(kMaxScriptBytes) + " bytes)";
      return false;
    }
  }
  // Reaching the end sets the fail bit but not the bad bit, so a plain end of file does not land
  // here.
  if (in.bad()) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// Returns the bad-usage status, so that main can return the call itself.
int Usage(const char* message) {
  std::fprintf(stderr, "gauge-sim: %s\n\n%s", message, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  gauge_sim::Options options;
  // The defaults go in before the arguments are read, so an option simply replaces them.
  options.module_path = gauge_sim::host::DefaultModulePath();
  options.data_path = DefaultData();
  std::string flight;
  bool expect_load_failure = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(gauge_sim::kFlightScriptHelp, stdout);
      return 0;
    }
    if (arg == "--expect-load-failure") {
      expect_load_failure = true;
      continue;
    }
    const bool takes_value =
        arg == "--out" || arg == "--size" || arg == "--module" || arg == "--data" || arg == "--workdir";
    if (takes_value) {
      // The next argument is taken as the value whatever it looks like: "--out --size" names a
      // directory called "--size".
      if (i + 1 >= argc) return Usage((arg + " wants a value").c_str());
      const std::string value = argv[++i];
      if (arg == "--out") options.out_dir = value;
      if (arg == "--module") options.module_path = value;
      // An empty path is how Simulator::Load and LayDataFile know that no data file is to be laid.
      if (arg == "--data") options.data_path = value == "none" ? "" : value;
      if (arg == "--workdir") options.work_dir = value;
      if (arg == "--size" && !ParseSize(value, options.width, options.height)) {
        return Usage("--size wants W or WxH, each 16 to 4096");
      }
      continue;
    }
    if (!arg.empty() && arg[0] == '-') return Usage(("unknown option " + arg).c_str());
    if (!flight.empty()) return Usage("one flight script at a time");
    flight = arg;
  }
  if (flight.empty()) return Usage("no flight script");

  std::string script;
  std::string read_error;
  if (!ReadScript(flight, script, read_error)) {
    std::fprintf(stderr, "gauge-sim: %s\n", read_error.c_str());
    return 1;
  }
  // The whole script is parsed before the module is loaded, so a mistake on its last line is
  // reported before any of it is flown.
  std::istringstream in(script);
  std::vector<gauge_sim::Command> commands;
  gauge_sim::ParseError parse_error;
  if (!gauge_sim::ParseFlightScript(in, commands, parse_error)) {
    std::fprintf(stderr, "gauge-sim: %s:%d: %s\n", flight.c_str(), parse_error.line,
                 parse_error.message.c_str());
    return 1;
  }

  // Lives until the process ends, with the module it loaded.
  static gauge_sim::Simulator simulator;
  std::string error;
  if (!simulator.Load(options, error)) {
    std::fprintf(stderr, "gauge-sim: %s\n", error.c_str());
    return 1;
  }
  const bool flown = simulator.Fly(commands, error);
  // Told before the flight's own error, because a refused configuration may explain why a later
  // command failed.
  if (simulator.load_failed()) {
    std::fprintf(stderr,
                 "gauge-sim: the gauge reported a failed configuration load (panel event "
                 "0x100C5); it draws nothing\n");
  }
  if (!flown) {
    // Fly starts its error with the script line, such as "12: no frame flown yet", so the format
    // puts no space after the colon.
    std::fprintf(stderr, "gauge-sim: %s:%s\n", flight.c_str(), error.c_str());
    return 1;
  }
  if (expect_load_failure && !simulator.load_failed()) {
    std::fprintf(stderr, "gauge-sim: the configuration loaded, but --expect-load-failure was given\n");
    return 1;
  }
  // Reached once the script has flown to its end. A failed load gives 0 if it was expected and 1
  // if not; a good load that was not expected to fail gives 0.
  return simulator.load_failed() && !expect_load_failure ? 1 : 0;
}
