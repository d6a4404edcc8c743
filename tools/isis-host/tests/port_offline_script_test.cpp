// The offline and online verbs of isis-host with the real plug-in.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TraceJson.h"

namespace {

// Has no constructor, so it stays an aggregate and can be filled in braces with the base first and
// the trace second.
struct TracedRun : HostRun {
  std::string trace;  // the port trace
};

TracedRun Host(const std::string& script) {
  // Script and trace share one stem and differ only in their suffix, so both belong to the same
  // run.
  const std::string base = TempFile("port_offline_script_test_", "");
  WriteFile(base + ".isis", script);
  // Elements in braces are evaluated from left to right, so the host has finished and written the
  // trace before ReadFile opens it. As ordinary function arguments the two calls would have no
  // fixed order.
  TracedRun r{RunHost("--trace " + base + ".jsonl " + base + ".isis"), ReadFile(base + ".jsonl")};
  ParseTrace(r.trace);
  return r;
}

const char* const kConfig = R"(create Port p1
create Router r1 RouterId=10.0.0.1
relate r1 AffiliatedPort p1
create EthIIIf eth1 under r1
create Ipv4If ip4 under r1 Address=10.0.0.1 Gateway=10.0.0.2 PrefixLength=24
relate ip4 StackedOn eth1
relate r1 TopLevelIf ip4
create IsisRouterConfig rc1 under r1 SystemId=00:00:00:00:10:01 Area1=490001
relate rc1 UsesIf ip4
create IsisLspConfig lsp1 under rc1 SystemId=00:00:00:00:20:01
apply
)";

TEST(PortOfflineScript, OfflineDeletesTheRoutersOnThePortAndOnlineBringsItBack) {
  const TracedRun r = Host(std::string(kConfig) + "offline p1\nshow p1\nonline p1\nshow p1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "offline p1\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  Online = false\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "online p1\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "  Online = true\n")) << r.out;
  // No line of the script deletes anything, so this request stems from the change of the port's
  // state. The reply checked next shows that the port answered it.
  EXPECT_TRUE(Has(r.trace, "\"direction\":\"request\",\"name\":\"ngc_1.DeleteObject\"")) << r.trace;
  EXPECT_TRUE(Has(r.trace, "\"direction\":\"reply\",\"name\":\"ngc_1.DeleteObject\"")) << r.trace;
  EXPECT_FALSE(Has(r.trace, "Failure")) << r.trace;
}

// The shipped recovery scenario: back online, the port gets everything
// again (and takes it: nothing is refused); a router moved between ports
// leaves the one and reaches the other.
TEST(PortOfflineScript, TheRecoveryScenarioResendsAndMoves) {
  // The temporary ifstream lives until the end of the statement, long enough for its buffer to be
  // copied. The scenario is passed as text because Host writes its own script file beside the
  // trace.
  std::stringstream script;
  script << std::ifstream(ISIS_HOST_SOURCE_DIR "/scenarios/recovery.isis").rdbuf();
  const TracedRun r = Host(script.str());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out,
                  "log host.ports info: Restarting port p1 (it went offline): its whole configuration "
                  "follows\n"))
      << r.out;
  EXPECT_FALSE(Has(r.trace, "Failure")) << r.trace;
  EXPECT_TRUE(Has(r.out, "  AffiliatedPort: Port \"p1\"\n")) << r.out;
  // After the move, p2 deletes the router and its interface.
  const size_t move =
      r.trace.rfind("\"port\":\"p2\",\"direction\":\"request\",\"name\":\"ngc_1.DeleteObject\"");
  // rfind takes the last DeleteObject sent to p2, so that earlier ones do not count. The interface
  // deletion is then looked for only from there on, which fixes the order: router first,
  // interfaces after it.
  ASSERT_NE(move, std::string::npos) << r.trace;
  EXPECT_TRUE(Has(r.trace.substr(move),
                  "\"port\":\"p2\",\"direction\":\"request\",\"name\":\"ngc_1.DeleteInterfaces\""));
}

TEST(PortOfflineScript, BadUsesStopTheScript) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"offline r1", "Router \"r1\" is not a port"},
      {"online p1", "Port \"p1\" is already online"},
      {"offline", "usage: offline <port>"},
      {"online p1 p2", "usage: online <port>"},
  };
  for (const Case& c : cases) {
    // The port is online once kConfig has run, which is why online p1 is refused here without an
    // offline before it.
    const TracedRun r = Host(std::string(kConfig) + c.line + "\n");
    EXPECT_EQ(r.status, 1) << c.line << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.message)) << c.line << "\n" << r.out;
  }
  const TracedRun twice = Host(std::string(kConfig) + "offline p1\noffline p1\n");
  EXPECT_EQ(twice.status, 1) << twice.out;
  EXPECT_TRUE(Has(twice.out, ":13: Port \"p1\" is already offline")) << twice.out;
}

}  // namespace
