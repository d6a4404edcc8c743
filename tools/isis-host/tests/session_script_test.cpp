// The session verbs of isis-host with the real plug-in: result queries,
// statistics and end of test, command availability and results in show,
// event logging, summaries and the device wizard, port faults and held
// reconfigurations, the routing-core calls in the trace and --log.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TraceJson.h"
#include "qor/framework/Resource.h"
#include "qor/travex/UserMessages.h"

namespace {

// The name goes into the suffix, so a test can hold a script and a trace side by side without one
// overwriting the other.
std::string TempPath(const std::string& name) { return TempFile("session_script_test_", "_" + name); }

// With isFile set, script is the path of an existing scenario and is passed on as it is. Otherwise
// it is the text of a script, which is first written to a temporary file.
HostRun Host(const std::string& options, const std::string& script, bool isFile = false) {
  std::string path = script;
  if (!isFile) {
    path = TempPath("script.isis");
    WriteFile(path, script);
  }
  return RunHost(options + " " + path);
}

// Every part is searched for from the start of the output, so the order of the parts is not
// checked. Where order or adjacency matters, the lines have to be put into one part. A missing
// part does not end the loop, so a failing run lists all of them.
void ExpectAll(const HostRun& r, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) EXPECT_TRUE(Has(r, part)) << part << "\n---\n" << r.out;
}

std::string HostText(uint64_t id, const std::vector<std::string>& args) {
  // Registration comes before the lookup, so that the id has a text to format.
  qor::travex::RegisterUserMessageTexts();
  qor::framework::ResourceFormatter f(id);
  for (const std::string& a : args) f.AddArgument(a);
  return f.ToString();
}

std::string Scenario(const char* name) { return std::string(ISIS_HOST_SOURCE_DIR) + "/scenarios/" + name; }

// Router rc1 on p1 with an LSP, applied; `extra` follows.
std::string OneRouter(const std::string& extra) {
  // The text ends with apply and a newline, so extra starts on a line of its own, with the
  // configuration already on the port.
  return R"(create Port p1
create Router r1 RouterId=10.0.0.1
relate r1 AffiliatedPort p1
create EthIIIf eth1 under r1
create Ipv4If ip4 under r1 Address=10.0.0.1 Gateway=10.0.0.2 PrefixLength=24
relate ip4 StackedOn eth1
relate r1 TopLevelIf ip4
create IsisRouterConfig rc1 under r1 SystemId=00:00:00:00:10:01 Area1=490001
relate rc1 UsesIf ip4
create IsisLspConfig lsp1 under rc1
apply
)" + extra;
}

TEST(SessionScript, TheSessionScenarioRunsEndToEnd) {
  const std::string trace = TempPath("session.jsonl");
  // The option --trace-calls puts the routing-core calls into the same file as the messages, which
  // the order check at the end of this test relies on.
  const HostRun r = Host("--trace " + trace + " --trace-calls", Scenario("session.isis"), true);
  ASSERT_EQ(r.status, 0) << r.out;
  // Long parts fix a sequence, such as a subscription, its results and then the registration of
  // each port. The counters sent at the end of the test are higher than those of the statistics
  // before, for example 40 hellos instead of 30.
  ExpectAll(
      r,
      {
          "log user.ISIS warn: " + HostText(qor::travex::messages::kEventLogLimit, {"1"}),
          "  \"Project/ISIS/Internal IPv4 Routes\" 10\n",
          "log user.ISIS info: " + HostText(qor::travex::messages::kControlStarting, {"Start ISIS", "p1"}),
          "report rc1: UP\nreport rc2: INIT\n",
          "subscribe all (query 1): 1 objects\n  results of all: IsisRouterResults \"IsisRouterResults 1\" "
          "of rc1\n  results of all: IsisRouterResults \"IsisRouterResults 2\" of rc2\n"
          "  routing core: RegisterStatsResult p1 daemon 0 flags 8 on\n"
          "  routing core: RegisterStatsResult p2 daemon 0 flags 8 on\n"
          "statistics p1: rc1\nstatistics p2: rc2\n",
          "TxL2LanHelloCount 30, RxL2LanHelloCount 29, TxL2LspCount 4, RxL2LspCount 3 (the rest 0)\n",
          "  result IsisStateSummary \"IsisStateSummary 2\": RouterUpCount 2, UpCount 2 (the rest 0)\n",
          "statistics p1: rc1 not delivered (p1 is not registered for IS-IS statistics)\n",
          "end-of-test: asked p1, p2\n  routing core: ParseResult p1 entries 1\n",
          "TxL2LanHelloCount 40, RxL2LanHelloCount 38, TxL2LspCount 4, RxL2LspCount 3 (the rest 0)\n",
          "offline p2\n",
          "online p2\n",
      });
  // Back online, the port is given its whole configuration again.
  const size_t back = r.out.find("online p2\n");
  // Without this check a missing line would hand npos to the search below as its start.
  ASSERT_NE(back, std::string::npos);
  // Only text after p2 came back counts here, since an earlier apply can print the same port line.
  EXPECT_NE(r.out.find("  test port: 1 interface stacks, 1 routers, 0 LSPs", back), std::string::npos)
      << r.out.substr(back);
  std::ifstream in(trace);
  std::stringstream lines;
  lines << in.rdbuf();
  ParseTrace(lines.str());
  // Entries that end in a newline fix the whole trace line. The StartStack entry stops at the
  // opening bracket because the test does not fix the handles. The comparison after the loop also
  // fails when ConfigureIsisObjects is missing, as npos is larger than any position; a missing
  // StartStack is caught by the loop itself.
  for (const char* line :
       {"{\"call\":\"SetRegisterStateResult\",\"port\":\"p1\",\"daemon\":0,\"protocolFlags\":8,\"on\":true}"
        "\n",
        "{\"call\":\"StartStack\",\"port\":\"p1\",\"daemon\":0,\"protocolFlags\":8,\"handles\":[",
        "{\"call\":\"RegisterStatsResult\",\"port\":\"p2\",\"daemon\":0,\"protocolFlags\":8,\"on\":false}\n",
        "{\"call\":\"ParseResult\",\"port\":\"p1\",\"entries\":1}\n",
        "{\"call\":\"ClearNotify\",\"port\":\"p2\"}\n", "\"name\":\"ngc_1.GetEndOfTestResults\""})
    EXPECT_NE(lines.str().find(line), std::string::npos) << line;
  // Calls and messages in one order: the port's configuration before its start.
  EXPECT_LT(lines.str().find("ngc_1.ConfigureIsisObjects"), lines.str().find("\"call\":\"StartStack\""));
}

TEST(SessionScript, StatisticsReachThePluginOnlyWhileAQueryCoversThePort) {
  // The first statistics line comes before any query, so it is not delivered and RouterState stays
  // NONE, yet the port keeps State=UP and the count 5. Once q covers rc1, the next line adds 0x10,
  // read as 16, and everything kept so far arrives with it. The second subscribe q only logs an
  // error and the script goes on. After unsubscribe the count 6 must not arrive.
  const HostRun r = Host("", OneRouter(R"(start rc1
statistics rc1 State=UP TxPtpHelloCount=5
show rc1
subscribe q rc1
statistics rc1 RxPtpHelloCount=0x10
show rc1
subscribe q rc1
unsubscribe q
statistics rc1 TxPtpHelloCount=6
show rc1
)"));
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectAll(r, {
                   "statistics p1: rc1 not delivered (p1 is not registered for IS-IS statistics)\n",
                   "  RouterState = NONE\n",
                   "subscribe q (query 1): 1 objects\n  results of q: IsisRouterResults",
                   "statistics p1: rc1\n",
                   // The port keeps the counter it reported before.
                   ": BllHandle 6, TxPtpHelloCount 5, RxPtpHelloCount 16 (the rest 0)\n",
                   "  RouterState = UP\n",
                   "log morvane.routing.isis error: Unable to register result subscription\n",
                   "unsubscribe q\n  routing core: RegisterStatsResult p1 daemon 0 flags 8 off\n",
               });
  // The absence of this count shows that the last statistics line, sent after the unsubscribe, did
  // not become a result.
  EXPECT_FALSE(Has(r, "TxPtpHelloCount 6")) << r.out;
}

TEST(SessionScript, SimulationModeRegistersOfflinePorts) {
  // The first expected block runs from the results of q1 straight to "simulation on", so a
  // registration line between them would break the match. The second block does contain that line.
  // Both queries get their result object, whether or not the port is registered.
  const HostRun r = Host("", OneRouter(R"(offline p1
subscribe q1 p1
simulation on
subscribe q2 p1
simulation off
)"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The offline port is registered only in simulation mode.
  ExpectAll(r, {"subscribe q1 (query 1): 1 objects\n  results of q1: IsisRouterResults \"IsisRouterResults "
                "1\" of rc1\n"
                "simulation on\n",
                "subscribe q2 (query 2): 1 objects\n  results of q1: IsisRouterResults \"IsisRouterResults "
                "1\" of rc1\n"
                "  results of q2: IsisRouterResults \"IsisRouterResults 1\" of rc1\n"
                "  routing core: RegisterStatsResult p1 daemon 0 flags 8 on\nsimulation off\n"});
}

TEST(SessionScript, EndOfTestAsksThePortsAndTheirAnswersBecomeResults) {
  // The answer line sets what the port will say when it is asked, and end-of-test delivers it
  // although no query exists yet. The count 4294967297 is 2^32 + 1 and would come out as 1 if it
  // passed through 32 bits anywhere. No apply follows the delete, so rc1 is only marked deleted
  // and the port still reports it.
  const HostRun r = Host("", OneRouter(R"(answer rc1 State=INIT TxL1LspCount=4294967297
end-of-test
show rc1
subscribe q rc1
delete rc1
statistics rc1 State=UP
)"));
  ASSERT_EQ(r.status, 0) << r.out;
  ExpectAll(r,
            {"answer rc1: State=INIT TxL1LspCount=4294967297\n",
             "end-of-test: asked p1\n  routing core: ParseResult p1 entries 1\n", "  RouterState = INIT\n",
             ": BllHandle 6, TxL1LspCount 4294967297 (the rest 0)\n",
             // A router marked deleted: its records are dropped.
             "statistics p1: rc1\nlog morvane.routing.isis warn: Received result for deleted ISIS router\n"});
  // A port without an IS-IS router is not asked at all, and end-of-test still succeeds.
  const HostRun none = Host("", "create Port p1\nend-of-test\n");
  ASSERT_EQ(none.status, 0) << none.out;
  EXPECT_TRUE(Has(none, "end-of-test: no port asked\n")) << none.out;
}

struct ErrorCase {
  std::string script;
  std::string message;
};

TEST(SessionScript, BadLinesOfTheNewVerbsStopTheScript) {
  // Some refusals depend on the setup or on a limit. 18446744073709551616 is 2^64, one more than a
  // 64-bit counter can hold. Naming the wizard's devices r would begin with r1, which exists
  // already. One rc2 has a port but was not applied, the other has no port at all, and the
  // messages tell them apart. The fails verb is itself an error when the command behind it
  // succeeds.
  const ErrorCase cases[] = {
      {"statistics rc1 TxHelloCount=1\n", "no counter \"TxHelloCount\""},
      {"statistics rc1 TxPtpHelloCount=-1\n", "cannot count \"-1\" for TxPtpHelloCount"},
      {"statistics rc1 TxPtpHelloCount=18446744073709551616\n", "cannot count"},
      {"statistics rc1 State=DOWN\n", "no router state \"DOWN\""},
      {"statistics State=UP\n", "usage: statistics"},
      {"statistics lsp1\n", "IsisLspConfig \"lsp1\" is not a router configuration"},
      {"create Router r2\nrelate r2 AffiliatedPort p1\ncreate IsisRouterConfig rc2 under r2\nanswer rc2\n",
       "port p1 does not run rc2 (apply first)"},
      {"create Router r2\ncreate IsisRouterConfig rc2 under r2\nanswer rc2\n",
       "IsisRouterConfig \"rc2\" is on no port"},
      {"unsubscribe q\n", "no result query \"q\""},
      {"simulation maybe\n", "usage: simulation on|off"},
      {"event-log lsp1 on\n", "is not a router configuration"},
      {"capability rc1 Routing x 1\n", "is not a port"},
      {"wizard p1 2\n", "is not a router-generation template"},
      {"create RouterGenParams t\nwizard t -1\n", "cannot make \"-1\" devices"},
      {"create RouterGenParams t\nwizard t 2 named r\n", "an object is already named r1"},
      {"fault p1 melt\n", "no fault \"melt\" (refuse, no-reply,"},
      {"fault p1 refuse 0\n", "cannot take \"0\" times"},
      {"control-status x\n", "cannot answer status \"x\""},
      {"fails set rc1 HelloInterval=12\n", "\"set\" did not fail"},
      {"bfd-creation sometimes\n", "usage: bfd-creation fails|works"},
  };
  for (const ErrorCase& c : cases) {
    // The added show p1 would print the port's heading if the host went on after the refused line.
    const HostRun r = Host("", OneRouter(c.script + "show p1\n"));
    EXPECT_EQ(r.status, 1) << c.script << r.out;
    EXPECT_TRUE(Has(r, c.message)) << c.script << "\n---\n" << r.out;
    EXPECT_FALSE(Has(r, "Port \"p1\" handle=")) << "ran past the error: " << c.script;
  }
}

TEST(SessionScript, ShowPrintsTheCommandsAvailableOnEachObject) {
  // The same objects are shown before and after events that change what they offer: rc1 before its
  // start and again after it is reported UP, n1 before and after its removal command. A command
  // therefore moves between the enabled and disabled lists without any change to the
  // configuration.
  const HostRun r = Host("", OneRouter(R"(create IsisLspNeighborConfig n1 under lsp1
create Ipv6IsisRoutesConfig v6 under lsp1
apply
show rc1
start rc1
report rc1 UP
show rc1
show n1
command "Remove LSP Neighbors" n1
show n1
show v6
show p1
)"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Before the start only Start and Establish are enabled on rc1. On n1 the removal command is
  // enabled at first and disabled once it has run. An empty list is printed as "none", not left
  // out.
  ExpectAll(r,
            {
                "  commands enabled: Start Protocol, Establish Protocol\n"
                "  commands disabled: Stop Protocol, Advertise Protocol, Stop Hellos, Resume Hellos, Set "
                "Overload Bit, Clear Overload Bit, Zero Age LSPs, Remove LSP Neighbors, Readvertise LSPs, "
                "Withdraw Routes, Restart Router\n",
                "  commands enabled: Stop Protocol, Stop Hellos, Set Overload Bit, Zero Age LSPs, Remove LSP "
                "Neighbors, Withdraw Routes\n",
                "  parent: IsisLspConfig \"lsp1\"\n",
                "  commands enabled: Remove LSP Neighbors\n  commands disabled: none\n",
                "  commands enabled: none\n  commands disabled: Remove LSP Neighbors\n",
                "  commands enabled: Withdraw Routes\n  commands disabled: none\n",
            });
  // A port has no commands of its own.
  const size_t port = r.out.find("Port \"p1\" handle=");
  // The show of p1 is the last command, so whatever follows its heading belongs to the port.
  // Searching from the start would find the lists of the other objects.
  ASSERT_NE(port, std::string::npos);
  EXPECT_EQ(r.out.find("commands enabled", port), std::string::npos) << r.out;
}

TEST(SessionScript, TheEventLogFollowsThePortsCapabilityAndTheSubscriptions) {
  // The limit follows the capability of p1: 10 while it is unset, 3 when it is 3, and 10 again
  // when it is -4. The changes of HelloInterval give each apply something new on rc1, and the show
  // after it reveals whether the event subscription switched EnableEventLog on or off.
  const HostRun r = Host("", OneRouter(R"(event-log rc1 on
capability p1 Routing ISIS/maxIsisEventLogCount 3
event-log rc1 on
capability p1 Routing ISIS/maxIsisEventLogCount -4
event-log rc1 off
remove-capability p1 Routing ISIS/maxIsisEventLogCount
subscribe-events rc1
set rc1 HelloInterval=11
apply
show rc1
unsubscribe-events rc1 AllEvents
set rc1 HelloInterval=12
apply
show rc1
offline p1
event-log rc1 on
)"));
  ASSERT_EQ(r.status, 0) << r.out;
  // The last limit is taken with p1 offline: 4294967295, the largest unsigned 32-bit number,
  // instead of 10.
  ExpectAll(r, {"event-log rc1 on: limit 10\ncapability p1 Routing ISIS/maxIsisEventLogCount = 3\n"
                "event-log rc1 on: limit 3\n",
                "capability p1 Routing ISIS/maxIsisEventLogCount = -4\nevent-log rc1 off: limit 10\n",
                "remove-capability p1 Routing ISIS/maxIsisEventLogCount\nsubscribe-events rc1: AllEvents\n",
                "  EnableEventLog = true\n", "unsubscribe-events rc1: AllEvents\n",
                "  EnableEventLog = false\n", "event-log rc1 on: limit 4294967295\n"});
}

TEST(SessionScript, TheWizardScenarioStepsSystemIdsAndSummarisesTheRouters) {
  const HostRun r = Host("", Scenario("wizard.isis"), true);
  ASSERT_EQ(r.status, 0) << r.out;
  // The system ID moves by 0x10 per device: dev1 ends in 01:01 and dev3, two steps on, in 01:21.
  // When the creation of BFD fails, the router is still made, but with EnableBfd false. The
  // summaries count four routers, the three of the first wizard run and nobfd1 of the second, and
  // narrow from project to port to device.
  ExpectAll(
      r,
      {
          "wizard t1: 3 devices on p1\n  Router \"dev1\" (#",
          "): IsisRouterConfig \"ISIS 1\", BfdRouterConfig \"BfdRouterConfig 1\"\n",
          "  parent: Router \"dev1\"\n  IpVersion = IPV4\n  Level = LEVEL1\n  SystemId = 00:00:00:00:01:01\n",
          "  parent: Router \"dev3\"\n  IpVersion = IPV4\n  Level = LEVEL1\n  SystemId = 00:00:00:00:01:21\n",
          "bfd-creation fails\nwizard t1: 1 devices on p1\n  Router \"nobfd1\" (#",
          "  EnableBfd = false\n",
          "summary: 11 rows\n  \"Project/ISIS/Ports \" 1\n  \"Project/ISIS/Routers\" 4\n  "
          "\"Project/ISIS/LSP\" 2\n  \"Project/ISIS/Internal IPv4 Routes\" 10\n  \"Project/ISIS/External "
          "IPv4 Routes\" 5\n  \"Project/ISIS/Internal IPv6 Routes\" 3\n",
          "summary: 10 rows\n  \"p1/ISIS/Routers\" 4\n",
          "summary: 5 rows\n  \"dev1/LSP\" 1\n  \"dev1/Internal IPv4 Routes\" 10\n",
      });
}

TEST(SessionScript, TheFaultsScenarioFailsEachPathAndRecovers) {
  // Status 0 although many commands fail: the scenario expects these failures, and each is printed
  // as a "failed:" line while the script carries on.
  const HostRun r = Host("", Scenario("faults.isis"), true);
  ASSERT_EQ(r.status, 0) << r.out;
  // The parts cover a refused request, replies of the wrong type or size, failing stack control
  // and a held reconfiguration. During the hold the port line shows 2 interface stacks for 1
  // router, since the stack of the deleted router has not gone yet.
  ExpectAll(
      r, {
             "failed: apply failed: Failed to configure ISIS on port p1 (reply to "
             "ngc_1.ConfigureIsisObjects from p1)\n",
             "fault p1 no-reply: takes the request and never answers, for the next ngc_1.ConfigInterfaces\n",
             "failed: apply failed: Invalid response type in parse_response for configuring interfaces",
             "failed: apply failed: ParseResponseConfigIf: Unmatched interface-handle sizes",
             "failed: apply failed: Failed to configure ISIS on port p1 (ISIS on p1)\n",
             "control-status 1: stack control fails\n",
             "log user.ISIS error: " + HostText(qor::travex::messages::kStartStopFailed, {"start ", "ISIS"}),
             "failed: start failed: start ISIS failed.\n",
             "failed: command failed: Stop Hellos on port p1 failed.\n",
             "hold p1: reconfiguration held\napplied\n",
             // The deleted router's interfaces wait for the reconfiguration.
             "  test port: 2 interface stacks, 1 routers, 1 LSPs,",
             "log user.ISIS error: " + HostText(qor::travex::messages::kReconfigUnfinished, {"p1"}),
             "release p1: reconfiguration released\n",
         });
  // Each apply after a fault leaves the port with the project's configuration.
  const std::string both = "  test port: 2 interface stacks, 2 routers, 1 LSPs, 0 neighbours, 0 route blocks";
  size_t n = 0;
  // Counts every place where the full configuration is printed. Stepping on by one character is
  // enough, because two matches cannot overlap.
  for (size_t at = r.out.find(both); at != std::string::npos; at = r.out.find(both, at + 1)) ++n;
  EXPECT_EQ(n, 2u) << r.out;
  // The final state is read from the last port line only. After the release the second interface
  // stack is gone too, so stacks and routers are both down to 1.
  const size_t last = r.out.rfind("  test port: ");
  ASSERT_NE(last, std::string::npos);
  const std::string once =
      "  test port: 1 interface stacks, 1 routers, 1 LSPs, 0 neighbours, 0 route blocks,";
  // Compares just the length of the expected text at that position, so whatever follows on the
  // line is left open.
  EXPECT_EQ(r.out.compare(last, once.size(), once), 0) << r.out.substr(last);
}

TEST(SessionScript, LogLevelChoosesTheLinesPrinted) {
  const std::string script = OneRouter("start rc1\n");
  // No --log option is given, so this run shows the default: info lines are printed and debug
  // lines are not.
  const HostRun info = Host("", script);
  const HostRun debug = Host("--log debug", script);
  const HostRun error = Host("--log error", script);
  ASSERT_EQ(info.status, 0) << info.out;
  ASSERT_EQ(debug.status, 0) << debug.out;
  EXPECT_FALSE(Has(info, " debug: "));
  EXPECT_TRUE(Has(debug, "log morvane.routing.isis debug: ")) << debug.out;
  EXPECT_TRUE(Has(info, "log user.ISIS info: "));
  EXPECT_FALSE(Has(error, "log user.ISIS info: ")) << error.out;
  // The level filters log lines only. What a verb prints about its own result stays, even at
  // error.
  EXPECT_TRUE(Has(error, "start rc1: true\n")) << error.out;
  // An unknown level is a bad command line and gives status 2, not the 1 of a failing script.
  EXPECT_EQ(Host("--log loud", script).status, 2);
  // The option --trace-calls is refused here because no --trace names a file for the calls to go
  // to.
  EXPECT_EQ(Host("--trace-calls", script).status, 2);
}

}  // namespace
