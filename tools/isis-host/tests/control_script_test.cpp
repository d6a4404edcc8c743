// The start, stop, establish and advertise verbs of isis-host with the real plug-in.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The log lines are left out: what is checked is what the verbs print.
HostRun Host(const std::string& script) {
  const std::string path = TempFile("control_script_test_", ".isis");
  WriteFile(path, script);
  HostRun r = RunHost(path);
  r.out = WithoutLogLines(r.out);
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
apply
)";

TEST(ControlScript, StartStopEstablishAdvertise) {
  const HostRun r = Host(std::string(kConfig) +
                         "start rc1\nstart rc1\nstop rc1\nestablish rc1\nadvertise rc1\nadvertise rc1\n"
                         "stop p1\nstart project\n");
  ASSERT_EQ(r.status, 0) << r.out;
  // A second start finds start no longer available: nothing is done, yet the port counts as done.
  EXPECT_TRUE(Has(r.out, "start rc1: true\nstart rc1: true\nstop rc1: true\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "establish rc1: true\nadvertise rc1: true\n")) << r.out;
  // Advertise is off after an advertise.
  EXPECT_TRUE(Has(r.out, "advertise rc1: false\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "stop p1: done\nstart project: done\n")) << r.out;
}

TEST(ControlScript, UsageAndRefusals) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"establish p1\n", "is not a protocol configuration"},
      {"advertise\n", "usage: advertise <config>"},
      {"start\n", "usage: start <object> [...]"},
      {"offline p1\nstart rc1\n", ""},  // offline: nothing to do, still fine
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const HostRun r = Host(std::string(kConfig) + c.script);
    if (*c.message) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_TRUE(Has(r.out, c.message)) << r.out;
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_TRUE(Has(r.out, "start rc1: true\n")) << r.out;
    }
  }
}

TEST(ControlScript, HelpNamesTheVerbs) {
  const std::string out = RunHost("--help").out;
  for (const char* verb : {"start <object>", "stop <object>", "establish <config>", "advertise <config>"})
    EXPECT_TRUE(Has(out, verb)) << verb;
}

}  // namespace
