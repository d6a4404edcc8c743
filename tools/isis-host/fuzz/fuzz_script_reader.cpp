// Any text as an isis-host scenario script, run on the host's stand-ins (the
// plug-in is not loaded, so its classes are unknown): every line is split
// into words and dispatched to its verb. A script either runs or stops with
// an error, as the program reports it; it never crashes or hangs. The host's
// objects, ports and routing core are emptied after each input, so inputs do
// not depend on each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "Script.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/UserMessages.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    isishost::ScriptRunner::RegisterHostProtocolCommands();
    qor::travex::RegisterUserMessageTexts();
    qor::core::TestPortTestInterface::SetKeepTraffic(false);
    return true;
  }();
  (void)registered;
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The splitter alone: an open quote is its only refusal.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    try {
      for (const std::string& word : isishost::SplitWords(line)) {
        if (word.size() > line.size()) std::abort();
      }
    } catch (const isishost::ScriptError& e) {
      if (e.message.empty()) std::abort();
    }
  }

  std::ostringstream out;
  {
    isishost::ScriptRunner runner(out);
    std::istringstream in(text);
    try {
      runner.Run(in, "<fuzz>");
    } catch (const isishost::ScriptError& e) {
      if (e.message.empty()) std::abort();  // an error names what went wrong
    } catch (const std::exception&) {
      // The program reports these too and exits with status 1.
    }
  }
  qor::framework::TaskManagerTestInterface::ClearQueue();
  qor::framework::ObjectTestInterface::DestroyAllObjects();
  qor::core::TestPortTestInterface::Reset();
  qor::travex::ProtocolHandlerTestInterface::Reset();
  return 0;
}
