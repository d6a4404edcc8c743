// isis-host: the host harness of lsrplugin. Loads the plug-in the way the
// business-logic host does (dlopen, then PluginRegister) and runs a
// scenario script against it.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "HostWatch.h"
#include "Script.h"
#include "qor/framework/Logger.h"
#include "qor/framework/System.h"
#include "qor/travex/UserMessages.h"

namespace {

const char* kUsage =
    "usage: isis-host [--plugin PATH] [--trace FILE [--trace-calls]] [--log LEVEL] [--out DIR]\n"
    "                 SCRIPT\n"
    "       isis-host --help\n"
    "\n"
    "Loads liblsrplugin, calls PluginRegister and runs SCRIPT ('-' reads\n"
    "standard input). Log lines of level LEVEL and above are printed as\n"
    "'log <category> <level>: <text>'.\n"
    "\n"
    "  --plugin PATH  the plug-in to load (default: liblsrplugin.so in the\n"
    "                 lib directory beside this program's bin directory)\n"
    "  --trace FILE   the port message trace, one JSON object a line\n"
    "  --trace-calls  the trace also holds the routing-core calls the plug-in\n"
    "                 makes (stack control, reconfiguration, estimates, result\n"
    "                 registrations), one JSON object a line, in order\n"
    "  --log LEVEL    the least level of the log lines printed: debug (the\n"
    "                 developer lines too), info (default), warn, error, fatal\n"
    "  --out DIR      where the host writes its files, such as the generated\n"
    "                 topology (default: the current directory)\n"
    "\n";

// Builds the path from the running program's own location, not the working directory:
// /opt/t/bin/isis-host gives /opt/t/bin/../lib/liblsrplugin.so. If the link cannot be read, the
// bare file name is returned and dlopen searches the library path for it.
std::string DefaultPluginPath() {
  char buf[PATH_MAX];
  // readlink does not terminate the buffer, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "liblsrplugin.so";
  std::string exe(buf, static_cast<size_t>(n));
  const auto slash = exe.rfind('/');
  std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  return dir + "/../lib/liblsrplugin.so";
}

// A log level by name; 0 for none.
int LevelNamed(const std::string& name) {
  using namespace qor::framework;
  // The caller takes 0 to mean an unknown name, which needs every level constant to be nonzero.
  for (int level : {LOG_DEBUG, LOG_INFO, LOG_WARN, LOG_ERROR, LOG_FATAL})
    if (name == LogLevelName(level)) return level;
  return 0;
}

}  // namespace

// Exits with 2 for a bad command line, 1 when setting up, running the script or writing the trace
// fails, and 0 otherwise. Command line errors are found before any directory or file is touched.
int main(int argc, char** argv) {
  std::string plugin = DefaultPluginPath();
  std::string trace;
  std::string outDir;
  std::string script;
  bool traceCalls = false;
  int logLevel = qor::framework::LOG_INFO;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << isishost::ScriptRunner::HelpText();
      // An option that takes a value matches only when another word follows. As the last word it
      // falls through to the unknown option branch and exits with 2.
      return 0;
    } else if ((arg == "--plugin" || arg == "--trace" || arg == "--out") && i + 1 < argc) {
      (arg == "--plugin" ? plugin : arg == "--trace" ? trace : outDir) = argv[++i];
    } else if (arg == "--trace-calls") {
      traceCalls = true;
    } else if (arg == "--log" && i + 1 < argc) {
      logLevel = LevelNamed(argv[++i]);
      if (!logLevel) {
        // The index has already moved on, so argv[i] is the level word and not "--log".
        std::cerr << "isis-host: unknown log level " << argv[i] << "\n" << kUsage;
        return 2;
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      // A lone "-" is let through to become the script name, which later selects standard input.
      std::cerr << "isis-host: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else if (script.empty()) {
      script = arg;
    } else {
      std::cerr << "isis-host: more than one script\n" << kUsage;
      return 2;
    }
  }
  if (script.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // This can only be checked after the loop, since the two options may come in either order.
  if (traceCalls && trace.empty()) {
    std::cerr << "isis-host: --trace-calls needs --trace FILE\n" << kUsage;
    return 2;
  }

  if (!outDir.empty()) {
    std::error_code ec;
    // A directory that already exists is not an error; ec is set only when the path cannot be made
    // into one.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
      std::cerr << "isis-host: cannot create " << outDir << ": " << ec.message() << "\n";
      return 1;
    }
  }
  qor::framework::CQorSystem::Instance().SetOutputDirectory(outDir);

  std::ofstream traceOut;
  if (!trace.empty()) {
    // Opened before the plug-in is loaded, so a bad trace path ends the run early. An older trace
    // of the same name is emptied.
    traceOut.open(trace, std::ios::trunc);
    if (!traceOut) {
      std::cerr << "isis-host: cannot write " << trace << "\n";
      return 1;
    }
  }
  // The watch is handed a pointer to a local stream, so it must be stopped before traceOut is
  // closed. Without a trace file it gets null.
  isishost::HostWatch::Instance().Start(traceOut.is_open() ? &traceOut : nullptr, traceCalls);
  std::ifstream file;
  std::istream* in = &std::cin;
  if (script != "-") {
    struct stat st {};
    // On Linux a directory can be opened for reading and fails only at the first read, so it is
    // caught here. When stat itself fails, the open below reports the problem.
    if (stat(script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::cerr << "isis-host: cannot read " << script << ": it is a directory\n";
      return 1;
    }
    file.open(script);
    if (!file) {
      std::cerr << "isis-host: cannot read " << script << "\n";
      return 1;
    }
    in = &file;
  }

  // Lines below the level are not made at all, as on a host whose log
  // configuration leaves them out.
  qor::framework::BLLLoggerFactory::GetInstance()->SetMinLevel(logLevel);
  // Levels are compared through LogSeverity on both sides instead of by their raw values.
  qor::framework::BLLLoggerFactory::GetInstance()->SetOutput([logLevel](const qor::framework::LogEntry& e) {
    if (qor::framework::LogSeverity(e.level) >= qor::framework::LogSeverity(logLevel)) {
      std::cout << "log " << e.category << " " << qor::framework::LogLevelName(e.level) << ": " << e.text
                << "\n";
    }
  });

  // As the host does: load (static initialisers run), then register. The
  // library stays loaded: objects of its classes live in the host's tree.
  void* lib = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW an unresolved symbol makes the load fail here, with its text in dlerror, and not
  // later in the middle of a script.
  if (!lib) {
    std::cerr << "isis-host: cannot load " << plugin << ": " << dlerror() << "\n";
    return 1;
  }
  using EntryPoint = int (*)();
  auto reg = reinterpret_cast<EntryPoint>(dlsym(lib, "PluginRegister"));
  auto unreg = reinterpret_cast<EntryPoint>(dlsym(lib, "PluginUnregister"));
  // Both entry points are required before either is called, so a plug-in that could not be
  // unregistered is never registered.
  if (!reg || !unreg) {
    std::cerr << "isis-host: " << plugin << " does not export PluginRegister and PluginUnregister\n";
    return 1;
  }
  // The host's commands and message texts are registered before the plug-in's entry point runs.
  isishost::ScriptRunner::RegisterHostProtocolCommands();
  qor::travex::RegisterUserMessageTexts();
  const int rc = reg();
  if (rc != 0) {
    std::cerr << "isis-host: PluginRegister returned " << rc << "\n";
    return 1;
  }

  int status = 0;
  try {
    // The runner lives inside the try block, so it is destroyed before the plug-in is unregistered
    // below, on the error paths too.
    isishost::ScriptRunner runner(std::cout);
    runner.Run(*in, script == "-" ? "<stdin>" : script);
  } catch (const isishost::ScriptError& e) {
    // Flushing standard output first keeps the error after the script's own output when both
    // streams go to one pipe, as in the tests.
    std::cout.flush();
    std::cerr << "isis-host: " << e.message << "\n";
    status = 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "isis-host: " << e.what() << "\n";
    status = 1;
  }
  // A script that could not be read to its end did not run whole.
  if (in->bad()) {
    std::cout.flush();
    std::cerr << "isis-host: cannot read " << script << ": " << std::strerror(errno) << "\n";
    status = 1;
  }
  // Reached after a failed script as well, so a registered plug-in is unregistered whether or not
  // the script succeeded.
  unreg();
  isishost::HostWatch::Instance().Stop();
  // A trace that could not be written in full is lost: the run failed.
  if (traceOut.is_open()) {
    // Closing writes out what is still buffered, so a full device may show up only here. That is
    // why the stream is tested after the close, with /dev/full as the example in the tests.
    traceOut.close();
    if (traceOut.fail()) {
      std::cout.flush();
      std::cerr << "isis-host: cannot write the trace " << trace << "\n";
      status = 1;
    }
  }
  std::cout.flush();
  return status;
}
