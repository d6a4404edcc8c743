// Any text as a flight script: the reader either gives commands the
// simulator can fly as they are, or refuses the whole script naming one of
// its lines. What it gives keeps the language's bounds (token values may be
// any number, infinities and NaN included: the gauge must cope with them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "flight_script.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::vector<gauge_sim::Command> commands;
  gauge_sim::ParseError error;
  int lines = 0;
  std::istringstream count(text);
  for (std::string l; std::getline(count, l);) ++lines;
  if (!gauge_sim::ParseFlightScript(in, commands, error)) {
    Check(commands.empty() && !error.message.empty() && error.line >= 1 && error.line <= lines);
    return 0;
  }
  long frames = 0;
  int line = 0;
  for (const gauge_sim::Command& c : commands) {
    Check(c.line > line && c.line <= lines);
    line = c.line;
    switch (c.op) {
      case gauge_sim::Op::kStep:
        Check(c.number > 0.0 && c.number <= 10.0);
        break;
      case gauge_sim::Op::kTokenNumber:
      case gauge_sim::Op::kTokenInteger:
        Check(!gauge_sim::IsTextToken(c.token) && c.token != 604);
        break;
      case gauge_sim::Op::kTokenText:
        Check(c.token != 604);
        break;
      case gauge_sim::Op::kFly:
        Check(c.frames >= 1 && c.number >= 0.0 && c.number <= 3600.0);
        for (const auto& target : c.targets) {
          Check(!gauge_sim::IsTextToken(target.first) && target.first != 604);
        }
        frames += c.frames;
        break;
      case gauge_sim::Op::kFrame:
        Check(!c.text.empty() && c.text.size() <= 100 &&
              c.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") ==
                  std::string::npos);
        break;
      case gauge_sim::Op::kExpression:
        Check(!c.text.empty());
        break;
      case gauge_sim::Op::kPower:
      case gauge_sim::Op::kClick:
        break;
    }
  }
  Check(frames <= gauge_sim::kMaxFlightFrames);
  return 0;
}
