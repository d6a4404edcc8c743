/*
 * Turns script text into a list of commands, or into one error with its line number.
 * ParseFlightScript reads line by line, strips the comment and blanks, and gives what is left to a
 * LineParser, which picks a method by the first word and appends a command only once its arguments
 * have passed. The step in force and the frames counted so far live in ParseFlightScript, because
 * a 'fly' can only be turned into frames by knowing the lines before it. Any error empties the
 * list, so a caller sees a whole script or none of it.
 */
#include "flight_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace gauge_sim {

const char kFlightScriptHelp[] =
    "Flight scripts\n"
    "\n"
    "One command a line. Blank lines are skipped; '#' at the start of a line,\n"
    "or after a blank, begins a comment that runs to the end of the line.\n"
    "Tokens are the simulator's token-variable numbers; every token the\n"
    "script does not set reads as 0 (a text token as no text).\n"
    "\n"
    "  step SECONDS              simulated time from one frame to the next\n"
    "                            (more than 0, at most 10; default 0.1)\n"
    "  token N VALUE             token N reads the number VALUE from now on\n"
    "  token N int VALUE         ... the integer VALUE (decimal, or 0x hex as\n"
    "                            for the radio frequencies, e.g. 0x1090)\n"
    "  token N text TEXT         ... the text TEXT (the rest of the line)\n"
    "  expr VALUE EXPRESSION     the calculator expression EXPRESSION (the rest\n"
    "                            of the line, exact text) gives VALUE, e.g.\n"
    "                            expr 3 (E:TIME OF DAY, number)   for night\n"
    "  power on | power off      the electrical bus (token 364) at 1 or 0\n"
    "  fly SECONDS [N=VALUE ...] fly frames for SECONDS of simulated time (at\n"
    "                            least one frame); each listed token moves in\n"
    "                            even steps from its present number to VALUE,\n"
    "                            which it reads at the last frame\n"
    "                            (a script flies at most 100000 frames in all)\n"
    "  click up | click down     a left click on the upper or lower half of the\n"
    "                            \"Brightness\" gauge; it shows from the next frame\n"
    "  frame NAME                write the last frame flown as OUT/NAME.png\n"
    "                            (NAME: letters, digits, '-' and '_')\n"
    "\n"
    "Tokens 19, 47, 56 and 839 are the texts the gauge reads (the ADF, first\n"
    "and second navigation and next waypoint idents): they take only\n"
    "'token N text TEXT'.\n"
    "\n"
    "Token 604, the simulation time, is the simulator's own: each frame of\n"
    "'fly' advances it by the step. Signs are the simulator's: token 78 (pitch)\n"
    "is positive nose down, token 80 (bank) positive for a left bank.\n"
    "\n"
    "Each frame makes the gauge callback's services in the simulator's order:\n"
    "the new simulation time, then 8 and 9 (generate; refresh the variables),\n"
    "6 and 7 (update), 10 and 11 (draw), with the gauges' own routines in\n"
    "between. Before the first frame: query, connect (14), install (2; the\n"
    "configuration is loaded) and initialise; after the last: kill (12) and\n"
    "disconnect (15).\n";

namespace {

constexpr std::uint32_t kTokenSimulationTime = 604;
// The tokens the gauge reads as texts: the ADF ident, the two navigation
// idents and the next waypoint's.
constexpr std::uint32_t kTextTokens[] = {19, 47, 56, 839};
constexpr double kMaxStep = 10.0;
constexpr double kMaxFlySeconds = 3600.0;
constexpr std::size_t kMaxFrameName = 100;

// Carriage returns count as blanks, so a script with Windows line ends reads the same. Text of
// blanks alone gives an empty string.
std::string Trim(const std::string& s) {
  const std::size_t begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  const std::size_t end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// A comment begins at a '#' that starts the line or follows a blank.
std::string StripComment(const std::string& line) {
  // In "token 5 text A#1 # note" the first '#' follows a '1' and stays in the text; the second
  // follows a blank and begins the comment.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

// First word of text and, in rest, what follows it without leading blanks.
std::string TakeWord(const std::string& text, std::string& rest) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) {
    rest.clear();
    return "";
  }
  // "fly 3 80=10" gives "fly" and leaves "3 80=10". When the word is the last one, end is npos and
  // rest becomes empty.
  const std::size_t end = text.find_first_of(" \t", begin);
  std::string word = text.substr(begin, end == std::string::npos ? end : end - begin);
  rest = end == std::string::npos ? "" : Trim(text.substr(end));
  return word;
}

// The whole word must be a number: "1.5x" stops strtod at the 'x' and is refused. Words such as
// "inf" and "nan" are numbers to strtod and pass, so callers with a range have to shut them out
// themselves.
bool ParseNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return *end == '\0' && errno != ERANGE;
}

// Base 0 reads the prefix: 0x1090 is 4240, and a leading 0 means octal, so 010 is 8. The value has
// to fit a signed 32-bit integer: 0xFFFFFFFF is refused, not taken as -1.
bool ParseInteger(const std::string& word, std::int32_t& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 0);
  if (*end != '\0' || errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  out = static_cast<std::int32_t>(value);
  return true;
}

// Digits only, tested first because strtoull would also accept a sign or leading blanks. Base 10
// is fixed, so "0604" is still token 604 and cannot slip past the check for it.
bool ParseToken(const std::string& word, std::uint32_t& out) {
  if (word.empty() || word.find_first_not_of("0123456789") != std::string::npos) return false;
  errno = 0;
  const unsigned long long value = std::strtoull(word.c_str(), nullptr, 10);
  if (errno == ERANGE || value > std::numeric_limits<std::uint32_t>::max()) return false;
  out = static_cast<std::uint32_t>(value);
  return true;
}

// With no dot, slash or blank allowed, the name stays a single path component when the frame is
// written. The ranges are spelled out so that the locale has no say.
bool ValidFrameName(const std::string& name) {
  if (name.empty() || name.size() > kMaxFrameName) return false;
  for (char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Made afresh for each line. It keeps a reference to the caller's error, so it must not outlive
// it. Each command method fills the Command and returns true, or returns Fail().
class LineParser {
 public:
  LineParser(int line, ParseError& error) : line_(line), error_(error) {}

  // Its result is false in every case, so that a method can record the error and give up in one
  // return statement.
  bool Fail(const std::string& message) {
    error_ = ParseError{line_, message};
    return false;
  }

  // Expects text without comment or outer blanks, and not empty. Push runs only after the
  // command's method returned true, so a failed line leaves out as it was.
  bool Parse(const std::string& text, std::vector<Command>& out) {
    std::string rest;
    const std::string word = TakeWord(text, rest);
    Command c;
    c.line = line_;
    if (word == "step") return Step(rest, c) && Push(out, c);
    if (word == "token") return Token(rest, c) && Push(out, c);
    if (word == "expr") return Expression(rest, c) && Push(out, c);
    if (word == "power") return Switch(rest, "power", "on", "off", Op::kPower, c) && Push(out, c);
    if (word == "click") return Switch(rest, "click", "up", "down", Op::kClick, c) && Push(out, c);
    if (word == "fly") return Fly(rest, c) && Push(out, c);
    if (word == "frame") return Frame(rest, c) && Push(out, c);
    return Fail("unknown command '" + word + "'");
  }

 private:
  // Returns true only to close the && chains in Parse.
  static bool Push(std::vector<Command>& out, const Command& c) {
    out.push_back(c);
    return true;
  }

  bool Step(const std::string& rest, Command& c) {
    c.op = Op::kStep;
    // Written as !(x > 0) because a NaN fails every comparison and would pass a test for x <= 0.
    // Infinity falls to the upper bound.
    if (!ParseNumber(rest, c.number) || !(c.number > 0.0) || c.number > kMaxStep) {
      return Fail("step wants seconds above 0 and at most 10");
    }
    return true;
  }

  // The word after the token number is either a kind ("int", "text") or the number itself, so it
  // is matched as a kind first and parsed as a number last.
  bool Token(const std::string& text, Command& c) {
    std::string rest;
    const std::string number = TakeWord(text, rest);
    if (!ParseToken(number, c.token)) return Fail("token wants a token number");
    if (c.token == kTokenSimulationTime) {
      return Fail("token 604 is the simulation time, which 'fly' advances");
    }
    std::string value_text;
    const std::string kind = TakeWord(rest, value_text);
    // Asked before any value is parsed, so "token 19 5" is answered with the form that token
    // takes.
    if (kind != "text" && IsTextToken(c.token)) {
      return Fail("token " + number + " is a text the gauge reads as an ident: 'token " + number +
                  " text TEXT'");
    }
    if (kind == "int") {
      c.op = Op::kTokenInteger;
      if (!ParseInteger(value_text, c.integer)) return Fail("token N int wants a 32-bit integer");
      return true;
    }
    if (kind == "text") {
      c.op = Op::kTokenText;
      // May be empty: "token 19 text" sets an empty text. Blanks inside the text are kept.
      c.text = value_text;
      return true;
    }
    c.op = Op::kTokenNumber;
    // Here kind holds the number, so anything after it is an error: "token 78 5 6" is refused.
    if (!value_text.empty() || !ParseNumber(kind, c.number)) {
      return Fail("token N wants a number (or 'int VALUE', 'text TEXT')");
    }
    return true;
  }

  bool Expression(const std::string& text, Command& c) {
    c.op = Op::kExpression;
    std::string expression;
    const std::string value = TakeWord(text, expression);
    // In "expr 3 (E:TIME OF DAY, number)" the first word is the result, 3, and the rest is the
    // expression with its inner blanks as written.
    if (!ParseNumber(value, c.number)) return Fail("expr wants a number, then the expression");
    if (expression.empty()) return Fail("expr wants the expression after its value");
    c.text = expression;
    return true;
  }

  bool Switch(const std::string& rest, const char* name, const char* yes, const char* no, Op op, Command& c) {
    c.op = op;
    // The whole rest of the line is compared, so "power on now" is refused.
    if (rest == yes) {
      c.on = true;
    } else if (rest == no) {
      c.on = false;
    } else {
      return Fail(std::string(name) + " wants '" + yes + "' or '" + no + "'");
    }
    return true;
  }

  bool Fly(const std::string& text, Command& c) {
    c.op = Op::kFly;
    std::string rest;
    const std::string seconds = TakeWord(text, rest);
    // 0 is allowed and comes out as one frame in ParseFlightScript. The negated test refuses NaN
    // as well.
    if (!ParseNumber(seconds, c.number) || !(c.number >= 0.0) || c.number > kMaxFlySeconds) {
      return Fail("fly wants seconds from 0 to 3600");
    }
    // Each pass takes one word off rest, which TakeWord leaves trimmed, so a rest that is not
    // empty holds another target.
    while (!rest.empty()) {
      std::string next;
      const std::string target = TakeWord(rest, next);
      rest = next;
      const std::size_t eq = target.find('=');
      std::uint32_t token = 0;
      double value = 0.0;
      // The missing '=' has to be tested first, as the substrings rely on eq. "80=-15" gives token
      // 80 and -15; "=5" and "80=" fail on their empty half.
      if (eq == std::string::npos || !ParseToken(target.substr(0, eq), token) ||
          !ParseNumber(target.substr(eq + 1), value)) {
        return Fail("fly targets are TOKEN=NUMBER, not '" + target + "'");
      }
      if (token == kTokenSimulationTime) {
        return Fail("token 604 is the simulation time, which 'fly' advances");
      }
      if (IsTextToken(token)) {
        return Fail("token " + std::to_string(token) + " is a text; 'fly' moves only numbers");
      }
      // Targets keep the order of the line, and a token listed twice is stored twice.
      c.targets.emplace_back(token, value);
    }
    return true;
  }

  bool Frame(const std::string& rest, Command& c) {
    c.op = Op::kFrame;
    if (!ValidFrameName(rest)) return Fail("frame wants a name of letters, digits, '-' and '_'");
    c.text = rest;
    return true;
  }

  int line_;
  ParseError& error_;
};

}  // namespace

bool IsTextToken(std::uint32_t token) {
  for (std::uint32_t t : kTextTokens) {
    if (t == token) return true;
  }
  return false;
}

// A script with no commands is valid and gives an empty list.
bool ParseFlightScript(std::istream& in, std::vector<Command>& commands, ParseError& error) {
  commands.clear();
  std::string line;
  int number = 0;
  // Changes as the lines go by: a 'step' counts for the 'fly' commands after it, not for those
  // before.
  double step = kDefaultStep;
  long total_frames = 0;
  while (std::getline(in, line)) {
    ++number;
    // The comment goes first, since cutting it can leave blanks at the end for Trim to take.
    // Skipped lines have already been counted, so numbers match the file.
    const std::string text = Trim(StripComment(line));
    if (text.empty()) continue;
    LineParser parser(number, error);
    if (!parser.Parse(text, commands)) {
      commands.clear();
      return false;
    }
    // Parse returned true, so this is the command it has just added; the reference lets the frame
    // count be stored in place.
    Command& c = commands.back();
    if (c.op == Op::kStep) step = c.number;
    if (c.op == Op::kFly) {
      // Counted before anything is flown, in doubles: a tiny step must not
      // overflow the count (nor fly for days).
      const double frames = std::max(1.0, std::round(c.number / step));
      // Compared with what earlier 'fly' commands left over. 'fly 1' at step 0.1 is 10 frames;
      // 'fly 3600' at step 0.001 is 3600000 and is refused. Even a quotient that became infinite
      // compares as too large.
      if (frames > static_cast<double>(kMaxFlightFrames - total_frames)) {
        error = ParseError{number, "the script asks for more than " + std::to_string(kMaxFlightFrames) +
                                       " frames (fly SECONDS / step)"};
        commands.clear();
        return false;
      }
      // Fits a long, as the check above holds it to kMaxFlightFrames.
      c.frames = static_cast<long>(frames);
      total_frames += c.frames;
    }
  }
  return true;
}

}  // namespace gauge_sim
