// Flight scripts: what the simulator stand-in flies. A script is a list of
// lines, each one command; see kFlightScriptHelp for the language.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace gauge_sim {

extern const char kFlightScriptHelp[];

enum class Op {
  kStep,          // seconds between frames
  kTokenNumber,   // token, number
  kTokenInteger,  // token, integer
  kTokenText,     // token, text
  kExpression,    // text (the expression), number (its result)
  kPower,         // on
  kFly,           // number (seconds), targets
  kClick,         // up
  kFrame,         // text (the frame's name)
};

struct Command {
  Op op = Op::kStep;
  int line = 0;
  std::uint32_t token = 0;
  double number = 0.0;
  long frames = 0;  // fly: the frames it flies, at the step in force
  std::int32_t integer = 0;
  std::string text;
  bool on = false;                                        // power on; click on the upper half
  std::vector<std::pair<std::uint32_t, double>> targets;  // fly: token, value at the end
};

struct ParseError {
  int line = 0;
  std::string message;
};

// The most frames one script may fly, all its 'fly' commands together.
constexpr long kMaxFlightFrames = 100000;
// The seconds a frame advances until a 'step' says otherwise: the reader
// counts a script's frames at it and the simulator flies them at it.
constexpr double kDefaultStep = 0.1;

// Reads a whole script. False with the first error when a line is not
// understood, or when the script asks for more than kMaxFlightFrames frames;
// nothing is flown from a script with an error.
bool ParseFlightScript(std::istream& in, std::vector<Command>& commands, ParseError& error);

// Whether the gauge reads token as a text (an ident); such a token takes only
// 'token N text TEXT'.
bool IsTextToken(std::uint32_t token);

}  // namespace gauge_sim
