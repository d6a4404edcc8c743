/*
 * Checks the flight script parser on scripts held in strings, without loading a gauge. Accepted
 * scripts go through the Parse helper, and the tests then look at the fields that each kind of
 * command fills in. Refused scripts call ParseFlightScript directly, because there the error's
 * line and message are the result of interest. In the tables of refused scripts the command list
 * must also come back empty, so a caller never holds the first part of a broken script.
 */
#include "flight_script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using gauge_sim::Command;
using gauge_sim::Op;
using gauge_sim::ParseError;
using gauge_sim::ParseFlightScript;

// For scripts that must be accepted. A refusal is recorded as a failure with its line and message,
// but the helper still returns, so callers that index the result first assert its size.
std::vector<Command> Parse(const std::string& text) {
  std::istringstream in(text);
  std::vector<Command> commands;
  ParseError error;
  EXPECT_TRUE(ParseFlightScript(in, commands, error)) << error.line << ": " << error.message;
  return commands;
}

TEST(FlightScript, ReadsEveryCommand) {
  const std::vector<Command> c = Parse(
      "# a flight\n"
      "\n"
      "step 0.05\n"
      "token 80 -12.5   # bank\n"
      "token 24 int 0x1090\n"
      "token 19 text ABC DEF\n"
      "expr 3 (E:TIME OF DAY, number)\n"
      "power on\n"
      "power off\n"
      "fly 2.5 78=-8 80=25\n"
      "fly 0\n"
      "click up\n"
      "click down\n"
      "frame climb_turn-1\n");
  ASSERT_EQ(c.size(), 12u);
  EXPECT_EQ(c[0].op, Op::kStep);
  EXPECT_DOUBLE_EQ(c[0].number, 0.05);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].op, Op::kTokenNumber);
  EXPECT_EQ(c[1].token, 80u);
  // The trailing "# bank" must be cut off before the words are counted, since a second word after
  // the number is refused.
  EXPECT_DOUBLE_EQ(c[1].number, -12.5);
  EXPECT_EQ(c[2].op, Op::kTokenInteger);
  EXPECT_EQ(c[2].integer, 0x1090);
  EXPECT_EQ(c[3].op, Op::kTokenText);
  EXPECT_EQ(c[3].text, "ABC DEF");
  EXPECT_EQ(c[4].op, Op::kExpression);
  // The expression is the rest of the line, with its blanks and comma kept. The value it is to
  // give comes first and is stored in number.
  EXPECT_EQ(c[4].text, "(E:TIME OF DAY, number)");
  EXPECT_DOUBLE_EQ(c[4].number, 3.0);
  EXPECT_EQ(c[5].op, Op::kPower);
  EXPECT_TRUE(c[5].on);
  EXPECT_FALSE(c[6].on);
  EXPECT_EQ(c[7].op, Op::kFly);
  EXPECT_DOUBLE_EQ(c[7].number, 2.5);
  // Asserted before the elements are read, as indexing a shorter vector would be undefined.
  ASSERT_EQ(c[7].targets.size(), 2u);
  EXPECT_EQ(c[7].targets[0].first, 78u);
  EXPECT_DOUBLE_EQ(c[7].targets[0].second, -8.0);
  EXPECT_EQ(c[7].targets[1].first, 80u);
  EXPECT_DOUBLE_EQ(c[7].targets[1].second, 25.0);
  EXPECT_TRUE(c[8].targets.empty());
  EXPECT_EQ(c[9].op, Op::kClick);
  // The on field serves two commands: for power it means on, for click it means up.
  EXPECT_TRUE(c[9].on);
  EXPECT_FALSE(c[10].on);
  EXPECT_EQ(c[11].op, Op::kFrame);
  EXPECT_EQ(c[11].text, "climb_turn-1");
  EXPECT_EQ(c[11].line, 14);
}

TEST(FlightScript, CommentsNeedABlankBeforeTheirMark) {
  // The first # follows a letter and stays in the text. The second follows a blank and starts a
  // comment, and the blank before it is trimmed too. The second line leaves nothing, hence one
  // command.
  const std::vector<Command> c = Parse("token 19 text A#B # the ident\n  # indented comment\n");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].text, "A#B");
}

TEST(FlightScript, RefusesLinesItDoesNotUnderstand) {
  // Each says is only a fragment of the message, so the wording around it may change without
  // breaking the test.
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"hover 3", "unknown command 'hover'"},
      {"step 0", "step wants"},
      {"step -1", "step wants"},
      {"step 11", "step wants"},
      {"step nan", "step wants"},
      {"step fast", "step wants"},
      {"token", "token number"},
      {"token x 1", "token number"},
      {"token -3 1", "token number"},
      {"token 99999999999 1", "token number"},
      {"token 80", "wants a number"},
      {"token 80 1 2", "wants a number"},
      {"token 80 1e999", "wants a number"},
      {"token 24 int 1.5", "32-bit integer"},
      {"token 24 int 0x1FFFFFFFF", "32-bit integer"},
      {"token 604 5", "simulation time"},
      // The gauge reads these as texts: any other kind of value is refused.
      {"token 47 1", "'token 47 text TEXT'"},
      {"token 56 int 3", "'token 56 text TEXT'"},
      {"token 19 0", "'token 19 text TEXT'"},
      {"token 839 2.5", "'token 839 text TEXT'"},
      {"fly 1 47=3", "token 47 is a text"},
      {"expr (E:TIME OF DAY, number)", "expr wants a number"},
      {"expr 3", "expression after"},
      {"power", "power wants"},
      {"power maybe", "power wants"},
      {"click left", "click wants"},
      {"fly", "fly wants"},
      {"fly -1", "fly wants"},
      {"fly 4000", "fly wants"},
      {"fly 1 78", "TOKEN=NUMBER"},
      {"fly 1 78=up", "TOKEN=NUMBER"},
      {"fly 1 =3", "TOKEN=NUMBER"},
      {"fly 1 604=3", "simulation time"},
      {"frame", "frame wants"},
      {"frame ../escape", "frame wants"},
      {"frame two words", "frame wants"},
      {"frame a/b", "frame wants"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(std::string("step 0.1\n") + c.line + "\nfly 1\n");
    std::vector<Command> commands;
    ParseError error;
    EXPECT_FALSE(ParseFlightScript(in, commands, error));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    EXPECT_TRUE(commands.empty());  // nothing of a broken script is flown
  }
}

TEST(FlightScript, FramesAreCountedAndBounded) {
  // Each fly is divided by the step in force at its own line: 1 s at the default step gives 10
  // frames, 2 / 0.5 gives 4, and 1 / 0.3 = 3.33 gives 3. A later step does not change earlier
  // counts.
  const std::vector<Command> c = Parse("fly 1\nstep 0.5\nfly 2\nfly 0\nstep 0.3\nfly 1\n");
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(c[0].frames, 10);
  EXPECT_EQ(c[2].frames, 4);
  EXPECT_EQ(c[3].frames, 1);  // at least one
  EXPECT_EQ(c[5].frames, 3);  // 1 / 0.3, rounded
  // Two hours at the default step: 72000 frames, under the bound.
  EXPECT_EQ(Parse("fly 3600\nfly 3600\n").size(), 2u);

  // The error belongs to the fly line that passes the bound, not to the step line that made the
  // frames so many. In the last script 36000 frames per line add up to 72000 after two lines and
  // 108000 after three.
  struct Case {
    const char* script;
    int line;
  } cases[] = {
      {"step 0.0001\nfly 3600\n", 2},  // 36 million frames
      {"step 1e-300\nfly 1\n", 2},     // would overflow the count
      {"step 1e-300\nfly 3600\n", 2},
      {"fly 3600\nfly 3600\nfly 3600\n", 3},  // together over the bound
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    std::istringstream in(k.script);
    std::vector<Command> commands;
    ParseError error;
    EXPECT_FALSE(ParseFlightScript(in, commands, error));
    EXPECT_EQ(error.line, k.line);
    EXPECT_NE(error.message.find("more than 100000 frames"), std::string::npos) << error.message;
    EXPECT_TRUE(commands.empty());
  }
}

TEST(FlightScript, LongFrameNamesAreRefused) {
  // Both sides of the limit are tried: 101 characters are refused and 100 are accepted.
  std::istringstream in("frame " + std::string(101, 'a') + "\n");
  std::vector<Command> commands;
  ParseError error;
  EXPECT_FALSE(ParseFlightScript(in, commands, error));
  EXPECT_TRUE(Parse("frame " + std::string(100, 'a') + "\n").size() == 1u);
}

TEST(FlightScript, EmptyScriptIsNoFlight) {
  // No commands is a success, not an error: Parse itself expects the parser to return true here.
  EXPECT_TRUE(Parse("").empty());
  EXPECT_TRUE(Parse("# nothing\n\n   \n").empty());
}

}  // namespace
