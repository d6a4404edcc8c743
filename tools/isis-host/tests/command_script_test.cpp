// The command and report verbs of isis-host and the test port's view in
// `show`, with the real plug-in.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// What the verbs print, without the log lines.
HostRun Host(const std::string& script, bool isFile = false) {
  // The argument is either a script's text or, with isFile, the path of one. Text goes to a
  // temporary file whose name depends only on the process, so each call overwrites the script of
  // the one before.
  std::string path = script;
  if (!isFile) {
    path = TempFile("command_script_test_", ".isis");
    WriteFile(path, script);
  }
  HostRun r = RunHost(path);
  r.out = WithoutLogLines(r.out);
  return r;
}

// One router on p1 with an LSP, a neighbour and a route block of ten
// networks, applied, started and reported UP.
const char* const kSession = R"(create Port p1
create Router r1 RouterId=10.0.0.1
relate r1 AffiliatedPort p1
create EthIIIf eth1 under r1
create Ipv4If ip4 under r1 Address=10.0.0.1 Gateway=10.0.0.2 PrefixLength=24
relate ip4 StackedOn eth1
relate r1 TopLevelIf ip4
create IsisRouterConfig rc1 under r1 SystemId=00:00:00:00:10:01 Area1=490001
relate rc1 UsesIf ip4
create IsisLspConfig lsp1 under rc1
create IsisLspNeighborConfig n1 under lsp1
create Ipv4IsisRoutesConfig v4 under lsp1
set v4/Ipv4NetworkBlock NetworkCount=10
apply
start rc1
report rc1 UP
)";

// Each part is searched for on its own, so the order of the parts is not checked. Lines joined
// within one part must follow each other directly, which ties a state to the object printed after
// it.
TEST(CommandScript, TheScenarioShowsWhatEachCommandDidOnThePorts) {
  const HostRun r = Host(std::string(ISIS_HOST_SOURCE_DIR) + "/scenarios/commands.isis", true);
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* part :
       {"report rc1: UP\nreport rc2: UP\ncommand Stop Hellos: passed\ncommand Resume Hellos: passed\n"
        "command Set Overload Bit: passed\n",
        "    router rc2 (#",
        "): hellos stopped, overload bit set, LSPs readvertised 0, graceful restarts 0\n",
        "): hellos sent, overload bit clear, LSPs readvertised 0, graceful restarts 0\n      LSP lsp1 (#",
        "): zero-aged\n        neighbour n1 (#", "): removed\n        IPv4 route block v4routes (#",
        "): 10 of 10 routes withdrawn\n      LSP lsp2 (#",
        "): hellos sent, overload bit clear, LSPs readvertised 1, graceful restarts 1\n",
        "        IPv4 route block v4routes (#", "): 10 routes advertised\n", "stop project: done\n"}) {
    EXPECT_TRUE(Has(r.out, part)) << part << "\n---\n" << r.out;
  }
}

TEST(CommandScript, AFailedCommandStopsTheScriptWithItsText) {
  // The port advertises the ten routes it was configured with; twenty is a
  // change not applied yet.
  const HostRun r =
      Host(std::string(kSession) +
           "set v4/Ipv4NetworkBlock NetworkCount=20\ncommand \"Withdraw Routes\" v4\nshow p1\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r.out, ":18: command failed: Withdraw Routes on port p1 failed.\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "test port:")) << r.out;  // nothing after the failure ran
}

// Each case adds its line to a fresh session in a new host process, so no case sees what another
// did. The message is matched as a substring, so it need not be the whole error.
TEST(CommandScript, UsageAndRefusals) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The last case removes the running rc1 and applies that, then creates rc2 without applying it.
  // The object exists in the project but the port does not run it, so the report is refused.
  const Case cases[] = {
      {"command", "usage: command <command> [<target> ...]"},
      {"command \"No Such\"", "no command \"No Such\""},
      {"command 0x01028000", "no command \"0x01028000\""},
      {"command IsisCommand",
       "cannot run \"IsisCommand\": Trying to create an abstract class : CIsisCommand"},
      {"command \"Stop Hellos\" nosuch", "no object \"nosuch\""},
      {"report rc1", "usage: report <config> <state> [<config> <state> ...]"},
      {"report rc1 SIDEWAYS", "no router state \"SIDEWAYS\""},
      {"report p1 UP", "Port \"p1\" is not a router configuration"},
      {"delete rc1\napply\ncreate IsisRouterConfig rc2 under r1\nreport rc2 UP",
       "port p1 does not run rc2 (apply first)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const HostRun r = Host(std::string(kSession) + c.line + "\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Has(r.out, c.message)) << r.out;
  }
}

// Names one command by class id, one by class name and one by display name, the last two in lower
// case. The first and third give no target. The output shows the display names however the command
// was spelled.
TEST(CommandScript, ByClassIdOrNameOnTheProjectByDefault) {
  const HostRun r =
      Host(std::string(kSession) +
           "command 0x0E011000\ncommand isisresumehelloscommand rc1\ncommand \"zero age lsps\"\n"
           "show p1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(
      r.out, "command Stop Hellos: passed\ncommand Resume Hellos: passed\ncommand Zero Age LSPs: passed\n"))
      << r.out;
  // The three event requests match the three commands run, and the other counts match the single
  // objects the session creates.
  EXPECT_TRUE(Has(r.out,
                  "  test port: 1 interface stacks, 1 routers, 1 LSPs, 1 neighbours, 1 route blocks, 3 event "
                  "requests taken\n"))
      << r.out;
  // Hellos are sent again because the resume came after the stop; had it not taken effect, the
  // port would still show them stopped.
  EXPECT_TRUE(Has(r.out, "): hellos sent, overload bit clear")) << r.out;
  EXPECT_TRUE(Has(r.out, "): zero-aged\n")) << r.out;
}

}  // namespace
