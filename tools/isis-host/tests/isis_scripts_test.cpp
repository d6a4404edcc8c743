// isis-host scripts that build IS-IS configurations with the real plug-in.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "qor/framework/Resource.h"
#include "qor/travex/UserMessages.h"

namespace {

// The host's text of a routing-core message with its arguments.
std::string HostText(uint64_t id, const std::vector<std::string>& args) {
  // The texts must be registered before the formatter is asked for one. Building the expected text
  // from the message id spares the tests a copy of the wording, so a reworded message does not
  // break them.
  qor::travex::RegisterUserMessageTexts();
  qor::framework::ResourceFormatter f(id);
  // Arguments are added in the order of the vector, so callers list them in the order in which the
  // message expects them.
  for (const std::string& a : args) f.AddArgument(a);
  return f.ToString();
}

// Unlike a call with a script text, a call without one writes no file, so args must then name the
// script to run.
HostRun Host(const std::string& args, const std::string& script = {}) {
  std::string path;
  if (!script.empty()) {
    path = TempFile("isis_scripts_test_", ".isis");
    WriteFile(path, script);
  }
  return RunHost(args + " " + path);
}

// Each expected string is searched for on its own, so the order of the strings proves nothing.
// Lines that must stand together share one string, as in the last entry, which ties the network
// block and its values to v4routes.
TEST(IsisScripts, BuildConfigScenarioBuildsTheWholeTree) {
  const HostRun r = Host(std::string(ISIS_HOST_SOURCE_DIR) + "/scenarios/build-config.isis");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* line :
       {"Router \"r1\" handle=", "  AffiliatedPort: Port \"p1\"\n", "  TopLevelIf: Ipv4If \"ip4\"\n",
        "  child: IsisLevel1TeParams ", "  child: IsisLevel2TeParams ", "  UsesIf: Ipv6If \"ip6\"\n",
        "  IpVersion = IPV4_AND_IPV6\n", "  Area1 = \"490001\"\n", "  MetricMode = WIDE\n",
        "  TeRouterId = 10.0.0.1\n", "  RouterState = NONE\n", "  Lifetime = 600\n",
        "  child: IsisLspNeighborConfig \"n1\"\n", "  child: Ipv6IsisRoutesConfig \"v6routes\"\n",
        "  parent: Ipv4IsisRoutesConfig \"v4routes\"\n  NetworkCount = 10\n  AddrIncrement = 1\n"
        "  StartIpList = 192.0.2.0\n  PrefixLength = 24\n"}) {
    EXPECT_TRUE(Has(r, line)) << line << "\n---\n" << r.out;
  }
}

// The script never creates the TE parameter objects it sets. They come into being with their
// parents and are reached as parent/class, for example n1/TeParams for the child of n1 or
// rc1/IsisLevel2TeParams for one of rc1's two levels.
TEST(IsisScripts, RequiredChildrenAreReachableByClass) {
  const HostRun r = Host("", R"(create Router r1
create IsisRouterConfig rc1 under r1
create IsisLspConfig lsp1 under rc1
create IsisLspNeighborConfig n1 under lsp1
set n1/TeParams SubTlv=0x21 TeRemoteIpv4Addr=10.1.1.2 TeUnRsvrBandwidth7=5
set rc1/IsisLevel2TeParams BandwidthUnit=BITS_PER_SEC
show n1/TeParams
show rc1/IsisLevel2TeParams
delete lsp1
show n1
)");
  ASSERT_EQ(r.status, 0) << r.out;
  // The parent line and the SubTlv line are matched together, which shows that the value landed on
  // the child of n1 and not on another object's parameters.
  EXPECT_TRUE(Has(r, "  parent: IsisLspNeighborConfig \"n1\"\n  SubTlv = 0x21\n")) << r.out;
  EXPECT_TRUE(Has(r, "  TeRemoteIpv4Addr = 10.1.1.2\n")) << r.out;
  EXPECT_TRUE(Has(r, "  TeUnRsvrBandwidth7 = 5\n")) << r.out;
  EXPECT_TRUE(Has(r, "  BandwidthUnit = BITS_PER_SEC\n")) << r.out;
  EXPECT_TRUE(Has(r, "IsisLspNeighborConfig \"n1\" handle=")) << r.out;
  // The show of n1 is the only one after the delete of lsp1, so this state belongs to n1. Deleting
  // a parent marks the objects below it as deleted, and they can still be shown by name.
  EXPECT_TRUE(Has(r, "state=deleted")) << r.out;
}

struct ErrorCase {
  const char* script;
  const char* message;
};

TEST(IsisScripts, RefusedValuesAndLinksStopTheScript) {
  const std::string setup =
      "create Port p1\ncreate Router r1\ncreate IsisRouterConfig rc1 under r1\n"
      "create IsisLspConfig lsp1 under rc1\ncreate Ipv4IsisRoutesConfig b1 under lsp1\n";
  // Two cases guard against numbers being cut to 32 bits. The relation id 0x101000003 would turn
  // into 0x01000003, and the handle 4294967297, which is 2^32 + 1, would turn into 1; both must be
  // refused instead of reaching some other relation or object.
  const ErrorCase cases[] = {
      {"set rc1 LspSize=1493\n",
       ":6: cannot set LspSize=1493 on IsisRouterConfig \"rc1\": Value 1493 of LspSize is out of range 100 "
       "to 1492"},
      {"set rc1 Area1=12345\n",
       ":6: cannot set Area1=12345 on IsisRouterConfig \"rc1\": Area 1 must contain 6 - 28 HEX values"},
      {"set rc1 Level=LEVEL3\n",
       ":6: cannot set Level=LEVEL3 on IsisRouterConfig \"rc1\": Invalid value \"LEVEL3\" for Level"},
      {"set lsp1 Level=LEVEL1_AND_2\n", ":6: cannot set Level=LEVEL1_AND_2 on IsisLspConfig \"lsp1\""},
      {"set b1 AdminTag=1,2,3,4,5,6,7,8,9,10,11\n",
       ":6: cannot set AdminTag=1,2,3,4,5,6,7,8,9,10,11 on Ipv4IsisRoutesConfig \"b1\": AdminTag holds at "
       "most 10"},
      {"set b1/Ipv4NetworkBlock PrefixLength=33\n", ":6: cannot set PrefixLength=33 on Ipv4NetworkBlock"},
      {"set rc1 RouterState=UP\n", ":6: RouterState of IsisRouterConfig \"rc1\" is read-only"},
      {"create IsisRouteParams x under lsp1\n", ":6: Trying to create an abstract class : CIsisRouteParams"},
      {"create IsisLspConfig l2 under r1\n", ":6: IsisLspConfig"},
      {"set b1/Ipv6NetworkBlock PrefixLength=3\n",
       ":6: Ipv4IsisRoutesConfig \"b1\" has no child of class Ipv6NetworkBlock"},
      {"set b1/Nothing PrefixLength=3\n", ":6: unknown class \"Nothing\" in \"b1/Nothing\""},
      {"relate r1 Nowhere p1\n", ":6: unknown relation \"Nowhere\""},
      {"relate r1 0x01230000 p1\n", ":6: Unknown relation 0x01230000"},
      {"relate r1 0x101000003 p1\n", ":6: bad relation id \"0x101000003\""},
      {"show #4294967297\n", ":6: \"#4294967297\" is no handle: handles have 32 bits"},
      {"create Ipv4If i4 under r1\ncreate EthIIIf e2 under r1\nrelate i4 StackedOn e2\nrelate e2 StackedOn "
       "i4\n",
       ":9: Interface i4 is above e2 in its stack: stacking e2 on it would make a cycle"},
      {"relate p1 AffiliatedPort r1\n", ":6: no relation AffiliatedPort from Port \"p1\" to Router \"r1\""},
      {"relate r1 AffiliatedPort p1\nrelate r1 AffiliatedPort p1\n",
       ":7: Router \"r1\" and Port \"p1\" are already related"},
      {"create Port p2\nrelate r1 AffiliatedPort p1\nrelate r1 AffiliatedPort p2\n",
       ":8: Router r1 can hold at most 1"},
      {"unrelate r1 AffiliatedPort p1\n",
       ":6: Router \"r1\" and Port \"p1\" are not related by AffiliatedPort"},
      {"delete project\n", ":6: the project cannot be deleted"},
      {"create Router a/b\n", ":6: \"a/b\" cannot name an object"},
  };
  for (const auto& c : cases) {
    // The added show rc1 is there to catch a host that carries on: after a refused line its
    // heading must not be printed.
    const HostRun r = Host("", setup + c.script + "show rc1\n");
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_TRUE(Has(r, c.message)) << c.script << "\n---\n" << r.out;
    EXPECT_FALSE(Has(r, "IsisRouterConfig \"rc1\" handle=")) << "ran past the error: " << c.script;
  }
}

}  // namespace

namespace {

TEST(IsisScripts, ValidatePrintsTheFindingsOfEachLevel) {
  const HostRun r = Host("", R"(create Port p1
create Router r1 RouterId=10.0.0.1
relate r1 AffiliatedPort p1
create EthIIIf eth1 under r1
create Ipv4If ip4 under r1 Address=10.0.0.2 Gateway=10.0.1.1 PrefixLength=24
relate ip4 StackedOn eth1
relate r1 TopLevelIf ip4
create IsisRouterConfig rc1 under r1 EnableBfd=true
relate rc1 UsesIf ip4
validate p1
set ip4 Gateway=10.0.0.1
set rc1 EnableBfd=false
validate
validate ip4
)");
  // The status comes from the last line, validate ip4, which names an object that cannot be
  // validated. Findings alone do not stop a script: the second validate runs although the first
  // reported two errors.
  EXPECT_EQ(r.status, 1) << r.out;
  using namespace qor::travex::messages;
  // Every element is made a std::string because a braced list in a range-for needs one common
  // type. The first text goes on into the source path that follows a finding, while the second
  // stops at the opening bracket.
  for (const std::string& line : {
           "error ISISPort: " + HostText(kBfdNotPresent, {"r1", "p1"}) +
               " [../../travex/bll/include\\ProtocolConfigImpl",
           "error ISISPort: " + HostText(kGatewayUnreachable, {"r1", "p1", "10.0.0.2", "10.0.1.1"}) + " [",
           std::string("validated: 2 errors, 0 warnings\n"),
           std::string("validated: 0 errors, 0 warnings\n"),
           std::string(":14: Ipv4If \"ip4\" is not a port, port group or project"),
       }) {
    EXPECT_TRUE(Has(r, line)) << line << "\n---\n" << r.out;
  }
}

}  // namespace
