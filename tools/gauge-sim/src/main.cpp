// gauge-sim: the simulator stand-in. Loads the standby gauge module, flies a
// flight script and writes the frames it asks for as PNG files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flight_script.h"
#include "host.h"
#include "simulator.h"

namespace {

namespace fs = std::filesystem;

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
    "  --help           this text and the flight-script language\n"
    "\n"
    "Exit status: 0 flown, 1 the flight or the module failed, 2 bad usage.\n"
    "\n";

// The data file the build packed, in share/ beside the program's bin/.
std::string DefaultData() {
  return (fs::path(gauge_sim::host::ProgramDirectory()).parent_path() / "share" / "standbygauge" / "Isis.bin")
      .string();
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  const std::string w = text.substr(0, x);
  const std::string h = x == std::string::npos ? w : text.substr(x + 1);
  auto number = [](const std::string& s, int& out) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    out = std::atoi(s.c_str());
    return out >= 16 && out <= 4096;
  };
  return number(w, width) && number(h, height);
}

int Usage(const char* message) {
  std::fprintf(stderr, "gauge-sim: %s\n\n%s", message, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  gauge_sim::Options options;
  options.module_path = gauge_sim::host::DefaultModulePath();
  options.data_path = DefaultData();
  std::string flight;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs(gauge_sim::kFlightScriptHelp, stdout);
      return 0;
    }
    const bool takes_value =
        arg == "--out" || arg == "--size" || arg == "--module" || arg == "--data" || arg == "--workdir";
    if (takes_value) {
      if (i + 1 >= argc) return Usage((arg + " wants a value").c_str());
      const std::string value = argv[++i];
      if (arg == "--out") options.out_dir = value;
      if (arg == "--module") options.module_path = value;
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

  std::ifstream in(flight);
  if (!in) {
    std::fprintf(stderr, "gauge-sim: cannot read %s\n", flight.c_str());
    return 1;
  }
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
  if (simulator.load_failed()) {
    std::fprintf(stderr,
                 "gauge-sim: the gauge reported a failed configuration load (panel event "
                 "0x100C5); it draws nothing\n");
  }
  if (!flown) {
    std::fprintf(stderr, "gauge-sim: %s:%s\n", flight.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
