// The IS-IS rows of the host's configuration summary, gathered through the
// host's get-configuration-info command over a real object tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsisConfigInfoProvider.h"
#include "IsisIds.h"
#include "IsisRouterConfig.h"
#include "objects.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/ConfigInfo.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Scriptable.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using qor::core::CPort;
using qor::core::CRouter;
using qor::isis::GetIsisConfigInfoProvider;
using qor::isis::IsisConfigInfoProvider;

constexpr uint32_t kRouterCfg = qor::isis::ids::isis_router_config::CLASS_ID;
constexpr uint32_t kLsp = qor::isis::ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kIpv4Route = qor::isis::ids::ipv4_isis_routes_config::CLASS_ID;
constexpr uint32_t kIpv6Route = qor::isis::ids::ipv6_isis_routes_config::CLASS_ID;
// One property id serves both block classes: MakeBlock sets it on IPv4 and IPv6 blocks alike, and
// the expected rows show 1 counted as internal and 2 as external.
constexpr uint32_t kRouteType = qor::isis::ids::isis_route_params::PROP_ROUTE_TYPE;

using Rows = std::vector<ConfigInfo>;
using isis_test::Make;
using isis_test::MakePort;
using isis_test::Project;

// Every test starts from an empty object tree and leaves none behind, so the router and port
// counts in the expected rows come only from what the test itself makes.
class ConfigInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { ObjectTestInterface::DestroyAllObjects(); }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }

  // An emulated router (on the port, when given) with an IS-IS router configuration.
  static CScriptable* MakeRouterCfg(CPort* port) {
    // The result is the IS-IS configuration, not the router. The router is its parent, which is
    // where RouterCategory finds it again. Ethernet and IPv4 are switched off because the rows
    // count only LSPs, route networks, routers and ports.
    isis_test::RouterSpec spec;
    spec.ethernet = false;
    spec.ipv4 = false;
    return isis_test::MakeRouter(port, spec).cfg;
  }
  // A route block under the LSP with `networks` networks in its network block.
  static CScriptable* MakeBlock(CScriptable* lsp, uint32_t cls, uint8_t routeType, uint32_t networks) {
    CScriptable* b = Make(cls, lsp);
    b->Set(kRouteType, routeType);
    // The network block is looked up, not made: a new route block is expected to bring its own.
    // Its network count is the number the provider adds up, so one block can stand for many
    // routes.
    CScriptable* nb = b->GetObject(ClassId(qor::core::CNetworkBlock::CLASS_ID));
    EXPECT_NE(nb, nullptr);
    nb->Set(qor::core::CNetworkBlock::PROP_NETWORK_COUNT, networks);
    return b;
  }
  // Calls the provider directly, without the host command, and starts each time from an empty
  // list, so a test can call it twice and compare each result as a whole, order included.
  static Rows Collect(const std::vector<Handle>& handles) {
    Rows rows;
    GetIsisConfigInfoProvider().CollectConfigInfo(handles, rows);
    return rows;
  }
  static std::string RouterCategory(const CScriptable* cfg, const std::string& base) {
    return ConfigInfo::GetInstanceCategory(*cfg->GetParent(), base, "");
  }
  // Builds an expected row through the host's own category helper, with the count as decimal text:
  // category "Router 1", label "LSP" and 1 give "Router 1/LSP" and "1".
  static ConfigInfo Row(const std::string& category, const char* label, uint32_t n) {
    return {ConfigInfo::AppendCategory(category, label), std::to_string(n)};
  }
};

TEST_F(ConfigInfoTest, ProviderIsRegisteredWithTheHostCommandOnceAtLoad) {
  const auto& providers = CGetConfigInfoCommand::GetProviders();
  // Compares addresses, so both a missing and a double registration of the one provider object
  // fail here, before the command is run.
  ASSERT_EQ(std::count(providers.begin(), providers.end(), &GetIsisConfigInfoProvider()), 1);
  CScriptable* cfg = MakeRouterCfg(nullptr);
  CScriptable* lsp = Make(kLsp, cfg);
  MakeBlock(lsp, kIpv4Route, 1, 3);
  Rows rows;
  CGetConfigInfoCommand::Run({cfg->GetObjectHandle()}, rows);
  // Written as plain text instead of through Row, so the separator and the labels are checked
  // independently of the host's helper. There is no external IPv4 row, as that count is 0.
  EXPECT_EQ(rows, Rows({{"Router 1/LSP", "1"}, {"Router 1/Internal IPv4 Routes", "3"}}));
}

// Routes are counted by networks and split by route type; a type other
// than internal or external counts nowhere; IPv6 rows only when not 0.
TEST_F(ConfigInfoTest, RouterCountsNetworksByRouteType) {
  CScriptable* cfg = MakeRouterCfg(nullptr);
  CScriptable* lsp = Make(kLsp, cfg);
  MakeBlock(lsp, kIpv4Route, 1, 10);
  MakeBlock(lsp, kIpv4Route, 2, 5);
  const std::string cat = RouterCategory(cfg, "");
  // The values are networks, not blocks: two blocks give 10 and 5, where counting blocks would
  // give 1 and 1.
  EXPECT_EQ(Collect({cfg->GetObjectHandle()}), Rows({Row(cat, "LSP", 1), Row(cat, "Internal IPv4 Routes", 10),
                                                     Row(cat, "External IPv4 Routes", 5)}));

  // A second LSP with IPv6 blocks, two internal ones adding up.
  CScriptable* lsp2 = Make(kLsp, cfg);
  // The internal rows must add up within one LSP (4 + 6 = 10), while the IPv4 figures still come
  // from the first LSP, so the totals run over all LSPs of the router.
  MakeBlock(lsp2, kIpv6Route, 1, 4);
  MakeBlock(lsp2, kIpv6Route, 1, 6);
  MakeBlock(lsp2, kIpv6Route, 2, 7);
  EXPECT_EQ(
      Collect({cfg->GetObjectHandle()}),
      Rows({Row(cat, "LSP", 2), Row(cat, "Internal IPv4 Routes", 10), Row(cat, "External IPv4 Routes", 5),
            Row(cat, "Internal IPv6 Routes", 10), Row(cat, "External IPv6 Routes", 7)}));
}

TEST_F(ConfigInfoTest, GetLspAndIpCntAddsToTheCallersCounters) {
  CScriptable* cfg = MakeRouterCfg(nullptr);
  // Five different start values, so that a counter that is reset, or swapped with another, shows
  // up in the comparison.
  uint32_t v4i = 1, v4e = 2, v6i = 3, v6e = 4, lsps = 9;
  IsisConfigInfoProvider::GetLspAndIpCnt(cfg->GetObjectHandle(), v4i, v4e, v6i, v6e, lsps);
  EXPECT_EQ(std::vector<uint32_t>({v4i, v4e, v6i, v6e, lsps}), std::vector<uint32_t>({1, 2, 3, 4, 9}))
      << "no LSP: nothing added, the LSP count stays as the caller set it";

  CScriptable* lsp = Make(kLsp, cfg);
  MakeBlock(lsp, kIpv4Route, 1, 10);
  MakeBlock(lsp, kIpv6Route, 2, 5);
  IsisConfigInfoProvider::GetLspAndIpCnt(cfg->GetObjectHandle(), v4i, v4e, v6i, v6e, lsps);
  // The four route counters grow from the caller's values: 1 + 10 = 11 internal IPv4 and 4 + 5 = 9
  // external IPv6. The LSP count is replaced, not added to: it goes from 9 to 1, not to 10. A
  // caller that sums over several routers has to add up the LSPs itself.
  EXPECT_EQ(std::vector<uint32_t>({v4i, v4e, v6i, v6e, lsps}), std::vector<uint32_t>({11, 2, 3, 9, 1}));
}

// Routers only: router rows in handle order whatever the selection order,
// categories from an empty base; a router without LSPs gives no row.
TEST_F(ConfigInfoTest, RouterModeGivesRouterRowsInHandleOrder) {
  // The expected order relies on handles rising in order of creation: a is made before b, so its
  // rows come first although b is selected first.
  CScriptable* a = MakeRouterCfg(nullptr);
  CScriptable* empty = MakeRouterCfg(nullptr);
  CScriptable* b = MakeRouterCfg(nullptr);
  MakeBlock(Make(kLsp, a), kIpv4Route, 1, 2);
  MakeBlock(Make(kLsp, b), kIpv4Route, 2, 3);
  EXPECT_EQ(
      Collect({b->GetObjectHandle(), empty->GetObjectHandle(), a->GetObjectHandle()}),
      Rows({Row(RouterCategory(a, ""), "LSP", 1), Row(RouterCategory(a, ""), "Internal IPv4 Routes", 2),
            Row(RouterCategory(b, ""), "LSP", 1), Row(RouterCategory(b, ""), "External IPv4 Routes", 3)}));
  // With an empty base the category is the bare router name, with no leading separator.
  EXPECT_EQ(RouterCategory(a, ""), "Router 1");
}

// The project: totals first ("Ports " counts only ports holding IS-IS
// routers; a router without LSPs still counts in "Routers"), then the
// router rows under the project category.
TEST_F(ConfigInfoTest, ProjectModePutsTotalsFirst) {
  CPort* p1 = MakePort();
  MakePort();  // no IS-IS router on it
  CScriptable* a = MakeRouterCfg(p1);
  CScriptable* b = MakeRouterCfg(p1);
  MakeRouterCfg(nullptr);  // not on a port, still a router of the project
  CScriptable* lsp = Make(kLsp, a);
  MakeBlock(lsp, kIpv4Route, 1, 10);
  MakeBlock(lsp, kIpv4Route, 2, 5);
  // Each call makes a new LSP under b, so b ends up with two LSPs of one block each, not one LSP
  // with two blocks.
  MakeBlock(Make(kLsp, b), kIpv6Route, 1, 2);
  MakeBlock(Make(kLsp, b), kIpv6Route, 2, 1);

  const std::string proj = ConfigInfo::GetProjectCategory("ISIS");
  EXPECT_EQ(proj, "Project/ISIS");
  const std::string ca = RouterCategory(a, proj), cb = RouterCategory(b, proj);
  // Totals traced: one port, as a and b share p1 and the other port has no IS-IS router; three
  // routers, including the one on no port; 1 + 2 = 3 LSPs. The router without an LSP adds to
  // "Routers" but has no rows of its own. The label "Ports " ends in a space, and the comparison
  // is exact.
  EXPECT_EQ(
      Collect({Project()->GetObjectHandle()}),
      Rows({Row(proj, "Ports ", 1), Row(proj, "Routers", 3), Row(proj, "LSP", 3),
            Row(proj, "Internal IPv4 Routes", 10), Row(proj, "External IPv4 Routes", 5),
            Row(proj, "Internal IPv6 Routes", 2), Row(proj, "External IPv6 Routes", 1), Row(ca, "LSP", 1),
            Row(ca, "Internal IPv4 Routes", 10), Row(ca, "External IPv4 Routes", 5), Row(cb, "LSP", 2),
            Row(cb, "Internal IPv6 Routes", 2), Row(cb, "External IPv6 Routes", 1)}));
}

TEST_F(ConfigInfoTest, ProjectWithoutIsisGivesNoRow) {
  MakePort();
  // Totals of 0 are left out altogether: a project without IS-IS routers does not even get a
  // "Routers" row.
  EXPECT_TRUE(Collect({Project()->GetObjectHandle()}).empty());
}

// Two ports: the second port's totals before the first's, both before all
// router rows, which follow in port order; totals start at 0 per port.
TEST_F(ConfigInfoTest, PortModeGivesEachPortsTotalsLastPortFirst) {
  CPort* p1 = MakePort();
  CPort* p2 = MakePort();
  CScriptable* a = MakeRouterCfg(p1);
  CScriptable* b = MakeRouterCfg(p2);
  // This router has no LSP. It raises the second port's "Routers" total to 2 and appears nowhere
  // else.
  CScriptable* c = MakeRouterCfg(p2);
  MakeBlock(Make(kLsp, a), kIpv4Route, 1, 10);
  MakeBlock(Make(kLsp, b), kIpv4Route, 2, 4);

  const std::string c1 = ConfigInfo::GetPortCategory(*p1, "ISIS"),
                    c2 = ConfigInfo::GetPortCategory(*p2, "ISIS");
  // In port mode the router categories are built on the category of the port that holds the
  // router, not on the project's.
  const std::string ca = RouterCategory(a, c1), cb = RouterCategory(b, c2);
  (void)c;
  // The ports are passed in reverse, yet the router rows come out with the first port's router
  // first, so the selection order does not matter. The second port's totals have 4 external routes
  // and no internal row, which shows that the first port's 10 did not carry over. Port mode gives
  // no "Ports " row.
  EXPECT_EQ(
      Collect({p2->GetObjectHandle(), p1->GetObjectHandle()}),
      Rows({Row(c2, "Routers", 2), Row(c2, "LSP", 1), Row(c2, "External IPv4 Routes", 4),
            Row(c1, "Routers", 1), Row(c1, "LSP", 1), Row(c1, "Internal IPv4 Routes", 10), Row(ca, "LSP", 1),
            Row(ca, "Internal IPv4 Routes", 10), Row(cb, "LSP", 1), Row(cb, "External IPv4 Routes", 4)}));
  EXPECT_EQ(c1, p1->GetName() + "/ISIS");
}

TEST_F(ConfigInfoTest, PortWithoutIsisRoutersGivesNoRow) {
  CPort* p = MakePort();
  // A plain router is put on the port by hand, without an IS-IS configuration. The port therefore
  // does hold a device, and the test shows that such a router does not count.
  Make(CRouter::CLASS_ID, Project())->AddObject(*p, RelationType(qor::core::RELATION_DEVICE_PORT));
  EXPECT_TRUE(Collect({p->GetObjectHandle()}).empty());
}

// Broken invariants: the host's logic error with the assertion text; rows
// added before the error stay.
TEST_F(ConfigInfoTest, RouterConfigurationNotUnderARouterIsALogicError) {
  CScriptable* good = MakeRouterCfg(nullptr);
  MakeBlock(Make(kLsp, good), kIpv4Route, 1, 1);
  // Created with no parent, so there is no router above it to name the category. It is made after
  // the good one and so has the later handle, which puts it second although it is selected first.
  CScriptable* orphan = CScriptableCreator().Create(ClassId(kRouterCfg), nullptr, true, true, 0);
  ASSERT_NE(orphan, nullptr);
  // The list is passed in directly because Collect would lose the rows already gathered when the
  // exception leaves it.
  Rows rows;
  try {
    GetIsisConfigInfoProvider().CollectConfigInfo({orphan->GetObjectHandle(), good->GetObjectHandle()}, rows);
    ADD_FAILURE() << "no error";
  } catch (const CQorLogicError& e) {
    // The searched text stops after "Line: ", so the assertion can move within its source file
    // without breaking the test.
    EXPECT_NE(std::string(e.what()).find("Assertion Failed: Internal Error: Unable to get Router from "
                                         "IsisRouterConfig in IsisConfigInfo Expression: rtr File: "
                                         "src\\IsisConfigInfoProvider Line: "),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(rows, Rows({Row(RouterCategory(good, ""), "LSP", 1),
                        Row(RouterCategory(good, ""), "Internal IPv4 Routes", 1)}))
      << "the router before it in handle order keeps its rows";
}

TEST_F(ConfigInfoTest, GetLspAndIpCntOfAnotherObjectIsALogicError) {
  CPort* port = MakePort();
  uint32_t n[5] = {};
  try {
    // The handle belongs to a real object of the wrong class, so the error comes from the check
    // for a router configuration, not from an invalid handle.
    IsisConfigInfoProvider::GetLspAndIpCnt(port->GetObjectHandle(), n[0], n[1], n[2], n[3], n[4]);
    ADD_FAILURE() << "no error";
  } catch (const CQorLogicError& e) {
    EXPECT_NE(std::string(e.what()).find("Internal Error: IsisRouterConfig not found while collecting "
                                         "IsisConfigInfo in GetLspAndIpCnt Expression: isisR"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(ConfigInfoTest, SeparateIntExtRtRefusesAnObjectThatIsNoRouteBlock) {
  CScriptable* cfg = MakeRouterCfg(nullptr);
  ScriptableVec internal, external;
  // The list holds a router configuration where route blocks are expected. The wrong class must
  // raise an error, not be skipped without notice.
  EXPECT_THROW(IsisConfigInfoProvider::SeparateIntExtRt({cfg}, internal, external), CQorLogicError);
}

}  // namespace
