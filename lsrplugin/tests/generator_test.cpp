// The LSP topology generator: the parameters and their defaults, the LSP
// cache, system ids, levels, adjacencies, pseudonodes, TE and loopback
// routes, route blocks and the summary; and a generated topology applied to
// the simulated test ports.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "IsisLogging.h"
#include "IsisLspCache.h"
#include "IsisLspConfig.h"
#include "IsisLspGenParams.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouteTopologyGenerator.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Validation.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/System.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::isis;
using isis_test::Make;
using qor::common::CIpAddress;
using qor::common::CIpv6Address;
using qor::common::CMacAddress;
using qor::core::TestPortTestInterface;
using qor::travex::CTopologyGenParams;
using qor::travex::CTopologyLinkParams;

const char* const kSummaryTitle = "ISIS LSP Generator Summary Information\n";

CMacAddress Mac(const char* text) { return CMacAddress(text); }

// Fixture for tests that build a small project, run the generator on it and inspect the objects it
// created. The usual order is Port, Root, Params, Links, then Run: Params looks up routers that
// Root recorded, and Links needs the topology object that Params got from SetDefaults. Logger,
// task queue, object store and test ports are shared by the whole process, so they are emptied
// around each test.
class Generator : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting here as well as in TearDown means a test starts empty whatever ran earlier in the
    // process.
    Reset();
    // Generation writes IsisWizardTopology.dot to the output directory. Pointing it at the
    // temporary directory keeps the file out of the working directory and lets the last test open
    // it.
    CQorSystem::Instance().SetOutputDirectory(::testing::TempDir());
  }
  void TearDown() override {
    Reset();
    CQorSystem::Instance().SetOutputDirectory("");
  }
  // Drops the fixture's raw pointers before the objects behind them are destroyed. A test may also
  // call this midway, as the levels test does for each case; configurations, routers and
  // parameters obtained earlier are then dangling and have to be built again.
  void Reset() {
    ports_.clear();
    routers_.clear();
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    qor::travex::ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  qor::core::CPort* Port(const std::string& name) {
    qor::core::CPort* p = isis_test::MakePort(name);
    // The port is recorded so that the apply test can compare each port it made with the project.
    ports_.push_back(p);
    return p;
  }

  // An emulated router on the port with its IS-IS configuration.
  CIsisRouterConfig* Root(qor::core::CPort* port, const std::string& name, const char* systemId,
                          uint8_t level = CIsisRouterConfig::LEVEL2,
                          uint8_t ipVersion = CIsisRouterConfig::IPV4, uint32_t routerId = 0xC0000201) {
    // The default router id 0xC0000201 is 192.0.2.1. A test that needs routers with different ids
    // passes its own value.
    isis_test::RouterSpec spec;
    spec.name = name;
    spec.routerId = routerId;
    isis_test::TestRouter r = isis_test::MakeRouter(port, spec);
    // IPv6 and dual-stack routers need an IPv6 interface tied in by three relations: stacked on
    // the Ethernet interface, top level of the router, and used by the IS-IS configuration.
    if (ipVersion != CIsisRouterConfig::IPV4) {
      auto* v6 = Make<qor::core::CIpv6If>(qor::core::CIpv6If::CLASS_ID, r.router);
      v6->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
      r.router->AddObject(*v6, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
      r.cfg->AddObject(*v6, RelationType(qor::core::RELATION_USES_IF));
    }
    r.cfg->SetSystemId(Mac(systemId));
    r.cfg->SetLevel(level);
    r.cfg->SetIpVersion(ipVersion);
    // Params and several tests find the router by this name, so names have to be unique within a
    // test; a second Root with the same name would replace the first entry.
    routers_[name] = r.router;
    return r.cfg;
  }

  // Parameters with their defaults, generating on the routers named, with
  // no routes unless a test asks for them.
  CIsisLspGenParams* Params(const std::vector<std::string>& selected) {
    auto* p = Make<CIsisLspGenParams>(CIsisLspGenParams::CLASS_ID, isis_test::Project());
    p->SetDefaults();
    // This has to follow SetDefaults, which creates the route children. Zeroing their counts keeps
    // LSP and summary expectations free of routes that the test did not ask for.
    for (qor::travex::CRouteGenParams* c : RouteChildren(p)) c->SetCount(0);
    // The lookup uses at(), so a name that was not registered beforehand throws here instead of
    // silently leaving a router out.
    for (const std::string& name : selected)
      p->AddObject(*routers_.at(name), RelationType(qor::travex::RELATION_SELECTED_ROUTERS));
    return p;
  }
  // Tests address the result by position and rely on the order SetDefaults creates: 0 is IPv4
  // internal, 1 IPv4 external, 2 IPv6 internal and 3 IPv6 external.
  static std::vector<qor::travex::CRouteGenParams*> RouteChildren(CIsisLspGenParams* p) {
    std::vector<qor::travex::CRouteGenParams*> out;
    for (CScriptable* c : p->GetObjects(qor::travex::CRouteGenParams::CLASS_ID))
      out.push_back(dynamic_cast<qor::travex::CRouteGenParams*>(c));
    return out;
  }
  static CIsisLspGenRouteAttrParams* Attrs(qor::travex::CRouteGenParams* c) {
    return CIsisLspGenRouteAttrParams::GetFromRouteGenParams(c);
  }
  static CTopologyGenParams* Topology(CIsisLspGenParams* p) {
    return dynamic_cast<CTopologyGenParams*>(p->GetObject(CTopologyGenParams::CLASS_ID));
  }
  // A topology given link by link.
  static void Links(CIsisLspGenParams* p, const std::vector<std::vector<std::string>>& ptp,
                    const std::vector<std::vector<std::string>>& lans = {}) {
    // A name that belongs to a selected router stands for that router; another name, such as "a",
    // introduces a simulated one. Simulated routers take system ids in the order their names first
    // appear, which is why tests can predict that a, b and c become 10:00:00:00:00:01 to :03.
    CTopologyGenParams* t = Topology(p);
    t->SetTopologyType(CTopologyGenParams::LINKS);
    for (const auto& names : ptp) {
      // The link type is left at its default, which makes this a point-to-point link; the LANs
      // below set theirs explicitly.
      auto* l = Make<CTopologyLinkParams>(CTopologyLinkParams::CLASS_ID, t);
      l->SetRouters(names);
    }
    for (const auto& names : lans) {
      auto* l = Make<CTopologyLinkParams>(CTopologyLinkParams::CLASS_ID, t);
      l->SetLinkType(CTopologyLinkParams::LAN);
      l->SetRouters(names);  // the first carries the pseudonode
    }
  }

  // LSPs come back in the order they hang under the configuration, and some tests compare the
  // whole list in that order. LSPs of simulated routers are found here too, because they are
  // created under the configuration of the selected router they are reached through.
  static std::vector<CIsisLspConfig*> Lsps(CScriptable* cfg) {
    std::vector<CIsisLspConfig*> out;
    for (CScriptable* c : cfg->GetObjects(CIsisLspConfig::CLASS_ID))
      out.push_back(dynamic_cast<CIsisLspConfig*>(c));
    return out;
  }
  // System id, pseudonode and level together identify an LSP. Pseudonode 0 is the router's own
  // LSP, other values are LANs it represents. The result is nullptr when nothing matches, so
  // passing it straight to Neighbours or Children presumes that the LSP exists.
  static CIsisLspConfig* FindLsp(CScriptable* cfg, const CMacAddress& id, uint8_t pn, uint8_t level) {
    for (CIsisLspConfig* l : Lsps(cfg))
      if (l->GetSystemId() == id && l->GetNeighborPseudonodeId() == pn && l->GetLevel() == level) return l;
    return nullptr;
  }
  template <typename T>
  static std::vector<T*> Children(CScriptable* parent) {
    std::vector<T*> out;
    for (CScriptable* c : parent->GetObjects(T::CLASS_ID)) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // "system id/pseudonode metric/wide" of each neighbour of the LSP.
  static std::vector<std::string> Neighbours(CIsisLspConfig* lsp) {
    // For example "10:00:00:00:00:01/1 1/1" is pseudonode 1 of that system, reached at narrow
    // metric 1 and wide metric 1, while "/0" in the same place would be the router itself.
    std::vector<std::string> out;
    for (CIsisLspNeighborConfig* n : Children<CIsisLspNeighborConfig>(lsp))
      out.push_back(n->GetNeighborSystemId().ToString() + "/" + std::to_string(n->GetNeighborPseudonodeId()) +
                    " " + std::to_string(n->GetMetric()) + "/" + std::to_string(n->GetWideMetric()));
    return out;
  }
  static std::string Run(CIsisLspGenParams* p) {
    // The summary describes the run, so it is read after CreateRoutes; on fresh parameters it is
    // an empty string.
    p->CreateRoutes();
    return p->GetSummaryInformation();
  }
  // Both level and full text have to match, so a change to the wording of a generator message also
  // needs a change in the tests. Entries gathered since the last Reset are searched, not just
  // those of the latest run.
  static bool Logged(int level, const std::string& text) {
    for (const LogEntry& e : LoggerTestInterface::GetEntries(kDevLoggerCategory))
      if (e.level == level && e.text == text) return true;
    return false;
  }

  // Neither container owns what it points to; the objects belong to the object store and go away
  // with DestroyAllObjects.
  std::vector<qor::core::CPort*> ports_;
  std::map<std::string, qor::core::CRouter*> routers_;
};

// ---- parameters --------------------------------------------------------------------------

TEST_F(Generator, DefaultsGiveATopologyAndFourRouteChildrenWithTheirAttributes) {
  // The parameters are made directly instead of through Params, because the first group of checks
  // covers the values present before SetDefaults has run.
  auto* p = Make<CIsisLspGenParams>(CIsisLspGenParams::CLASS_ID, isis_test::Project());
  EXPECT_EQ(p->GetSummaryInformation(), "");
  EXPECT_EQ(int(p->GetLevel()), CIsisRouterConfig::LEVEL2);
  EXPECT_EQ(p->GetSystemIdStart(), Mac("10:00:00:00:00:01"));
  EXPECT_EQ(p->GetRouterIdStart().ToString(), "1.0.0.1");
  EXPECT_EQ(p->GetIpv6AddrEnd().ToString(), "3ffe::");
  EXPECT_FALSE(p->GetTeEnabled());
  p->SetDefaults();
  p->SetDefaults();  // defaults replace, they do not add up
  EXPECT_NE(Topology(p), nullptr);
  std::vector<std::string> children;
  // Each child becomes one string of label, primary/secondary metric and " own" if it overrides
  // the address. The expected list has no " own", so it also checks that the override is off, and
  // its length of four shows that the second SetDefaults added nothing.
  for (qor::travex::CRouteGenParams* c : RouteChildren(p)) {
    CIsisLspGenRouteAttrParams* a = Attrs(c);
    ASSERT_NE(a, nullptr);
    children.push_back(a->GetLabel() + " " + std::to_string(a->GetPrimaryMetric()) + "/" +
                       std::to_string(a->GetSecondaryMetric()) +
                       (c->GetEnableIpAddrOverride() ? " own" : ""));
  }
  EXPECT_EQ(children, (std::vector<std::string>{"IPv4 Internal Routes 1/2", "IPv4 External Routes 10/20",
                                                "IPv6 Internal Routes 1/2", "IPv6 External Routes 10/20"}));
  EXPECT_EQ(p->DeleteRoutesPromptString(), "Delete existing LSPs on selected ISIS routers?");

  // Without route-generation parameters a label is the route type alone;
  // another route type has none.
  auto* lone = Make<CIsisLspGenRouteAttrParams>(CIsisLspGenRouteAttrParams::CLASS_ID, nullptr);
  EXPECT_EQ(int(lone->GetRouteType()), CIsisLspGenRouteAttrParams::EXTERNAL);
  EXPECT_EQ(lone->GetLabel(), "External Routes");
  lone->SetRouteType(CIsisLspGenRouteAttrParams::INTERNAL);
  EXPECT_EQ(lone->GetLabel(), "Internal Routes");
  // Route blocks number their types differently: an internal block reports 1 in the route block
  // test below, yet 1 is refused here. Values of the two enumerations therefore cannot be
  // exchanged without a mapping.
  EXPECT_THROW(lone->SetRouteType(1), CQorException);
  // Zero is refused for both metrics, while 65535, the largest 16-bit value, is accepted. The
  // limit of the narrow metric is not enforced here but applied when blocks are generated.
  EXPECT_THROW(lone->SetPrimaryMetric(0), CQorException);
  EXPECT_THROW(lone->SetSecondaryMetric(0), CQorException);
  lone->SetPrimaryMetric(65535);
  EXPECT_EQ(lone->GetPrimaryMetric(), 65535);
}

// ---- cache ---------------------------------------------------------------------------------

TEST_F(Generator, TheCacheKeysByOwnerAndSystemIdAndCountsPseudonodeIds) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01");
  qor::core::CRouter* other = routers_["r1"];
  qor::core::CRouter* owner2 = Make<qor::core::CRouter>(qor::core::CRouter::CLASS_ID, isis_test::Project());
  // All LSPs share system id ...:07 and differ just in pseudonode and level, so they fall into one
  // cache entry for an owner and exercise the counting inside it.
  auto lsp = [&](uint8_t pn, uint8_t level) {
    auto* l = Make<CIsisLspConfig>(CIsisLspConfig::CLASS_ID, cfg);
    l->SetSystemId(Mac("00:00:00:00:00:07"));
    l->SetNeighborPseudonodeId(pn);
    l->SetLevel(level);
    return l;
  };
  CIsisLspCache cache;
  CIsisLspConfig* own1 = lsp(0, 1);
  CIsisLspConfig* own2 = lsp(0, 2);
  // Level 1 receives pseudonodes 0, 3 and 1 in that order. The next id has to be the highest plus
  // one, 3 + 1 = 4; counting from the latest one would give 2 and later collide with 3. Level 2
  // has seen just 0, so its next id is 1.
  cache.AddLsp(*own1, other);
  cache.AddLsp(*lsp(3, 1), other);
  cache.AddLsp(*lsp(1, 1), other);
  cache.AddLsp(*own2, other);
  // The same LSP object under a second owner must not join the first owner's entry, which is why
  // that entry holds exactly one LSP.
  cache.AddLsp(*own1, owner2);
  const CIsisLspCache::Entry* e = cache.FindEntry(other, Mac("00:00:00:00:00:07"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(int(e->nextPseudonodeIdL1), 4);
  EXPECT_EQ(int(e->nextPseudonodeIdL2), 1);
  EXPECT_EQ(cache.FindLsp(other, Mac("00:00:00:00:00:07"), 0, 2), own2);
  EXPECT_EQ(cache.FindLsp(other, Mac("00:00:00:00:00:07"), 0, 1), own1);
  EXPECT_EQ(cache.FindEntry(owner2, Mac("00:00:00:00:00:07"))->lsps.size(), 1u);  // a separate entry
  // This neighbour is attached after own2 went into the cache and is still found, so adding a
  // neighbour needs no second AddLsp.
  auto* n = Make<CIsisLspNeighborConfig>(CIsisLspNeighborConfig::CLASS_ID, own2);
  n->SetNeighborSystemId(Mac("00:00:00:00:00:09"));
  n->SetNeighborPseudonodeId(2);
  // The arguments are the owner, the LSP's system id and pseudonode, the neighbour's system id and
  // pseudonode, and last the level. The neighbour's pseudonode is part of the key: asking for 0
  // instead of 2 finds nothing.
  EXPECT_EQ(cache.FindNeighbor(other, Mac("00:00:00:00:00:07"), 0, Mac("00:00:00:00:00:09"), 2, 2), n);
  EXPECT_EQ(cache.FindNeighbor(other, Mac("00:00:00:00:00:07"), 0, Mac("00:00:00:00:00:09"), 0, 2), nullptr);
  // Pseudonode 255 leaves no id: the level's next id is 0 and stays so.
  cache.AddLsp(*lsp(255, 2), other);
  // A plain maximum would restart the count here: 4 is above the stored 0, giving 5, and numbering
  // would climb again towards the 255 already taken. The 0 therefore has to act as a lasting mark
  // that the level is exhausted.
  cache.AddLsp(*lsp(4, 2), other);
  EXPECT_EQ(int(cache.FindEntry(other, Mac("00:00:00:00:00:07"))->nextPseudonodeIdL2), 0);
  cache.Clear();
  EXPECT_EQ(cache.FindEntry(other, Mac("00:00:00:00:00:07")), nullptr);
  EXPECT_EQ(cache.FindLsp(other, Mac("00:00:00:00:00:07"), 0, 2), nullptr);
}

// ---- routers, levels and system ids ------------------------------------------------------

TEST_F(Generator, SimulatedRoutersTakeSystemIdsNotInUse) {
  // The router occupies the second value of the default range, which starts at 10:00:00:00:00:01
  // with step 1. So a takes :01, b has to skip :02 and takes :03, and c takes :04.
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "10:00:00:00:00:02");
  CIsisLspGenParams* p = Params({"r1"});
  Links(p, {{"r1", "a"}, {"a", "b"}, {"b", "c"}});
  Run(p);
  std::vector<std::string> ids;
  // The selected router's LSP comes first although its system id is not the lowest: the order is
  // that of creation, not of the ids.
  for (CIsisLspConfig* l : Lsps(cfg)) ids.push_back(l->GetSystemId().ToString());
  EXPECT_EQ(ids, (std::vector<std::string>{"10:00:00:00:00:02", "10:00:00:00:00:01", "10:00:00:00:00:03",
                                           "10:00:00:00:00:04"}));
  // r1's LSP names a (10:..:01) as its neighbour.
  EXPECT_EQ(Neighbours(FindLsp(cfg, Mac("10:00:00:00:00:02"), 0, 2)),
            std::vector<std::string>{"10:00:00:00:00:01/0 1/1"});
}

TEST_F(Generator, AZeroSystemIdStepWarnsAndStepsByOne) {
  // The router lies outside the 10:... range, so it takes no part in the search for free ids and
  // the result depends on the step alone.
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "20:00:00:00:00:01");
  CIsisLspGenParams* p = Params({"r1"});
  p->SetSystemIdStep(Mac("00:00:00:00:00:00"));
  Links(p, {{"r1", "a"}, {"a", "b"}});
  Run(p);
  EXPECT_TRUE(Logged(LOG_WARN, "System ID step must be greater than 0.  Using system ID step of 1 instead."));
  // This is b's LSP. With a step of 0 it would have had the same system id as a; one step from :01
  // gives :02.
  EXPECT_NE(FindLsp(cfg, Mac("10:00:00:00:00:02"), 0, 2), nullptr);
}

TEST_F(Generator, AStepThatReachesNoFreeSystemIdIsRefusedBeforeAnythingIsCreated) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "10:00:00:00:00:01");
  CIsisLspGenParams* p = Params({"r1"});
  // Starting at 10:00:00:00:00:01, one step gives 90:00:00:00:00:01 and the next wraps past 48
  // bits back to the start. The router holds the first value, so a could take the second and
  // nothing is left for b.
  p->SetSystemIdStep(Mac("80:00:00:00:00:00"));  // two values before it wraps
  Links(p, {{"r1", "a"}, {"a", "b"}});
  EXPECT_THROW(p->CreateRoutes(), CQorInvalidArgument);
  // Not even the selected router's own LSP exists, which shows that all ids are settled before the
  // first object is made. A failure later on would leave half a topology behind.
  EXPECT_TRUE(Lsps(cfg).empty());
}

TEST_F(Generator, LevelsAreThoseOfBothTheParametersAndTheConfiguration) {
  struct Case {
    uint8_t params;
    uint8_t config;
    std::vector<std::string> lsps;  // system id/level of each LSP
    const char* summary;
  };
  // Expected text for one level: the 2 system LSPs are r1 and a, and the route counts are zero
  // because Params switched routes off. Level 2 is derived from it by exchanging the seven
  // characters of "Level 1".
  const std::string level1 =
      "\nLevel 1\n\n    System LSPs: 2\n    Pseudonode LSPs: 0\n    IPv4 Internal Routes: 0\n"
      "    Duplicate IPv4 Internal Routes: 0\n    IPv4 External Routes: 0\n    Duplicate IPv4 External "
      "Routes: 0\n"
      "    IPv6 Internal Routes: 0\n    Duplicate IPv6 Internal Routes: 0\n    IPv6 External Routes: 0\n"
      "    Duplicate IPv6 External Routes: 0\n";
  std::string level2 = level1;
  level2.replace(level2.find("Level 1"), 7, "Level 2");
  // The table below keeps bare pointers into these strings, so they have to outlive it and stay
  // unmodified.
  const std::string both = kSummaryTitle + level1 + level2;
  const std::string only1 = kSummaryTitle + level1;
  // The effective levels are the intersection. Level 2 parameters on a level 1 router leave
  // nothing, hence no LSPs and a summary of the title alone; level 1 parameters on a router with
  // both levels give level 1 alone. The simulated router a follows the router it hangs behind.
  const Case cases[] = {
      {CIsisRouterConfig::LEVEL2, CIsisRouterConfig::LEVEL1, {}, kSummaryTitle},
      {CIsisRouterConfig::LEVEL1,
       CIsisRouterConfig::LEVEL1_AND_2,
       {"00:00:00:00:00:01/1", "10:00:00:00:00:01/1"},
       only1.c_str()},
      {CIsisRouterConfig::LEVEL1_AND_2,
       CIsisRouterConfig::LEVEL1_AND_2,
       {"00:00:00:00:00:01/1", "00:00:00:00:00:01/2", "10:00:00:00:00:01/1", "10:00:00:00:00:01/2"},
       both.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.params) * 10 + c.config);
    // SetUp runs once for the whole table, so each case clears the previous project itself before
    // using the names p1 and r1 again.
    Reset();
    CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01", c.config);
    CIsisLspGenParams* p = Params({"r1"});
    p->SetLevel(c.params);
    Links(p, {{"r1", "a"}});
    EXPECT_EQ(Run(p), c.summary);
    std::vector<std::string> lsps;
    for (CIsisLspConfig* l : Lsps(cfg))
      lsps.push_back(l->GetSystemId().ToString() + "/" + std::to_string(l->GetLevel()));
    EXPECT_EQ(lsps, c.lsps);
  }
}

TEST_F(Generator, WithoutTopologyOnlyTheSelectedRoutersGetLsps) {
  qor::core::CPort* p1 = Port("p1");
  CIsisRouterConfig* cfg = Root(p1, "r1", "00:00:00:00:00:01");
  Root(p1, "r2", "00:00:00:00:00:02");
  isis_test::RouterSpec bare;
  routers_["portless"] = isis_test::MakeRouter(nullptr, bare).router;
  isis_test::TestRouter noIsis = isis_test::MakeRouter(p1, bare);
  // Removing the configuration leaves a router that can still be selected but has nothing to
  // generate LSPs under.
  noIsis.cfg->MarkDelete(true, true);
  routers_["no-isis"] = noIsis.router;
  // The usable router sits between the two unusable ones, so the test also shows that a router
  // which cannot be used does not end the run for those after it. The logged count of 3 is taken
  // before such routers are skipped.
  CIsisLspGenParams* p = Params({"portless", "r1", "no-isis"});
  // Without a topology object there are no links and no simulated routers, just the selection.
  Topology(p)->MarkDelete(true, true);
  Run(p);
  EXPECT_TRUE(Logged(LOG_INFO, "Got 3 routers."));
  EXPECT_TRUE(Logged(LOG_ERROR, "Error getting ISIS Router Config"));
  ASSERT_EQ(Lsps(cfg).size(), 1u);
  EXPECT_EQ(Lsps(cfg)[0]->GetSystemId(), Mac("00:00:00:00:00:01"));
  EXPECT_TRUE(Lsps(routers_["r2"]->GetObject(CIsisRouterConfig::CLASS_ID)).empty());  // not selected
}

// ---- adjacencies and pseudonodes ---------------------------------------------------------

TEST_F(Generator, ALanGivesOnePseudonodeListingItsMembersAtMetricZero) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01");
  CIsisLspGenParams* p = Params({"r1"});
  Links(p, {{"r1", "a"}}, {{"a", "b", "c"}});
  const std::string summary = Run(p);
  // The four system LSPs are r1, a, b and c. The LAN adds one pseudonode LSP, carried by a because
  // it is named first.
  EXPECT_NE(summary.find("    System LSPs: 4\n    Pseudonode LSPs: 1\n"), std::string::npos) << summary;
  // a, b, c are 10:..:01 to :03.
  std::vector<CIsisLspConfig*> pseudonodes;
  for (CIsisLspConfig* l : Lsps(cfg))
    if (l->GetNeighborPseudonodeId() != 0) pseudonodes.push_back(l);
  ASSERT_EQ(pseudonodes.size(), 1u);
  EXPECT_EQ(pseudonodes[0]->GetSystemId(), Mac("10:00:00:00:00:01"));
  EXPECT_EQ(int(pseudonodes[0]->GetNeighborPseudonodeId()), 1);
  // The zero metric keeps the LAN from being charged twice: going from b to c costs 1 from b to
  // the pseudonode and 0 from there to c, 1 in total. The carrier a is listed as a member as well.
  EXPECT_EQ(Neighbours(pseudonodes[0]),
            (std::vector<std::string>{"10:00:00:00:00:01/0 0/0", "10:00:00:00:00:02/0 0/0",
                                      "10:00:00:00:00:03/0 0/0"}));
  // LAN members list the pseudonode and not each other. Router a has its point-to-point neighbour
  // r1 as well, which comes before the LAN.
  EXPECT_EQ(Neighbours(FindLsp(cfg, Mac("10:00:00:00:00:01"), 0, 2)),
            (std::vector<std::string>{"00:00:00:00:00:01/0 1/1", "10:00:00:00:00:01/1 1/1"}));
  EXPECT_EQ(Neighbours(FindLsp(cfg, Mac("10:00:00:00:00:02"), 0, 2)),
            std::vector<std::string>{"10:00:00:00:00:01/1 1/1"});
  EXPECT_EQ(Neighbours(FindLsp(cfg, Mac("10:00:00:00:00:03"), 0, 2)),
            std::vector<std::string>{"10:00:00:00:00:01/1 1/1"});
}

TEST_F(Generator, PseudonodeIdsFollowTheExistingOnesAndASecondRunAddsAnother) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01", CIsisRouterConfig::LEVEL1);
  // Two pseudonode LSPs exist beforehand, without an LSP of the router itself, so ids 1 and 2 are
  // taken and the first run has to continue at 3.
  for (uint8_t pn : {1, 2}) {
    auto* l = Make<CIsisLspConfig>(CIsisLspConfig::CLASS_ID, cfg);
    l->SetSystemId(Mac("00:00:00:00:00:01"));
    l->SetNeighborPseudonodeId(pn);
    l->SetLevel(1);
  }
  CIsisLspGenParams* p = Params({"r1"});
  p->SetLevel(CIsisRouterConfig::LEVEL1);
  Links(p, {}, {{"r1", "a"}});
  Run(p);
  EXPECT_NE(FindLsp(cfg, Mac("00:00:00:00:00:01"), 3, 1), nullptr);
  const size_t afterFirst = Lsps(cfg).size();
  Run(p);  // own LSPs and neighbours are reused, the LAN gets pseudonode 4
  EXPECT_NE(FindLsp(cfg, Mac("00:00:00:00:00:01"), 4, 1), nullptr);
  // One additional LSP is the new pseudonode. It also means that a received the same system id as
  // before, because a different one would have added a second LSP for it.
  EXPECT_EQ(Lsps(cfg).size(), afterFirst + 1);
  EXPECT_EQ(Neighbours(FindLsp(cfg, Mac("00:00:00:00:00:01"), 0, 1)),
            (std::vector<std::string>{"00:00:00:00:00:01/3 1/1", "00:00:00:00:00:01/4 1/1"}));
}

TEST_F(Generator, ARouterWithPseudonode255GetsNoPseudonodeForItsNextLan) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01");
  auto* full = Make<CIsisLspConfig>(CIsisLspConfig::CLASS_ID, cfg);
  full->SetSystemId(Mac("00:00:00:00:00:01"));
  // An id of 0 means the router itself, so a LAN can use 1 to 255. With the last one in use at
  // level 2, the router has no number to give.
  full->SetNeighborPseudonodeId(255);
  CIsisLspGenParams* p = Params({"r1"});
  Links(p, {}, {{"r1", "a"}});
  const std::string summary = Run(p);
  EXPECT_TRUE(Logged(LOG_ERROR,
                     "No pseudonode ID left for a LAN of router 00:00:00:00:00:01 at level 2: no "
                     "pseudonode LSP created."));
  EXPECT_NE(summary.find("    Pseudonode LSPs: 0\n"), std::string::npos) << summary;
  // Running out of pseudonode ids costs the LAN but not the routers: their own LSPs are still
  // created.
  EXPECT_EQ(Lsps(cfg).size(), 3u);  // the old one, r1's and a's
  // The router must not list a pseudonode that has no LSP, so its neighbour list stays empty.
  EXPECT_TRUE(Neighbours(FindLsp(cfg, Mac("00:00:00:00:00:01"), 0, 2)).empty());
}

TEST_F(Generator, NeighboursOfARouterWithoutThatLevelAreNotCreated) {
  qor::core::CPort* p1 = Port("p1");
  // The parameters ask for both levels, so what limits each router is its own configuration. The
  // pair is joined twice, point to point and by a LAN carried by r1.
  CIsisRouterConfig* cfg1 = Root(p1, "r1", "00:00:00:00:00:01", CIsisRouterConfig::LEVEL2);
  CIsisRouterConfig* cfg2 = Root(p1, "r2", "00:00:00:00:00:02", CIsisRouterConfig::LEVEL1);
  CIsisLspGenParams* p = Params({"r1", "r2"});
  p->SetLevel(CIsisRouterConfig::LEVEL1_AND_2);
  Links(p, {{"r1", "r2"}}, {{"r1", "r2"}});
  Run(p);
  // r1 runs level 2 only, r2 level 1 only: each lists the other, nothing more.
  EXPECT_EQ(Neighbours(FindLsp(cfg1, Mac("00:00:00:00:00:01"), 0, 2)),
            (std::vector<std::string>{"00:00:00:00:00:02/0 1/1", "00:00:00:00:00:01/1 1/1"}));
  // The pseudonode lists r2 although r2 has no level 2 LSP: membership follows the link, not the
  // levels the member runs.
  EXPECT_EQ(Neighbours(FindLsp(cfg1, Mac("00:00:00:00:00:01"), 1, 2)),
            (std::vector<std::string>{"00:00:00:00:00:01/0 0/0", "00:00:00:00:00:02/0 0/0"}));
  // At level 1 r2 sees the point-to-point neighbour alone. The LAN's carrier r1 does not run level
  // 1, so no pseudonode exists there for r2 to point at, and r2 is left with its single LSP.
  EXPECT_EQ(Neighbours(FindLsp(cfg2, Mac("00:00:00:00:00:02"), 0, 1)),
            std::vector<std::string>{"00:00:00:00:00:01/0 1/1"});
  EXPECT_EQ(Lsps(cfg2).size(), 1u);
}

TEST_F(Generator, TeMarksPointToPointNeighboursOnlyAndCopiesTheTemplate) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01");
  CIsisLspGenParams* p = Params({"r1"});
  p->SetTeEnabled(true);
  // A TE object placed under the parameters serves as the template for each generated neighbour.
  // It asks for the group and the local address, so the test can tell what is copied from what the
  // generator decides per neighbour.
  auto* templ = Make<qor::travex::CTeParams>(qor::travex::CTeParams::CLASS_ID, p);
  templ->SetSubTlv(qor::travex::CTeParams::SUB_TLV_GROUP | qor::travex::CTeParams::SUB_TLV_LOCAL_IP);
  templ->SetTeGroup(7);
  Links(p, {{"r1", "a"}}, {{"a", "b"}});
  Run(p);
  // Formats the TE values of the LSP's neighbour at position i, where point-to-point neighbours
  // come before pseudonodes. Asking for a position that does not exist throws.
  auto te = [](CIsisLspConfig* lsp, size_t i) {
    CIsisLspNeighborConfig* n = Children<CIsisLspNeighborConfig>(lsp).at(i);
    auto* t = dynamic_cast<qor::travex::CTeParams*>(n->GetObject(qor::travex::CTeParams::CLASS_ID));
    return std::to_string(t->GetSubTlv()) + " " + t->GetTeLocalIpv4Addr().ToString() + " " +
           t->GetTeRemoteIpv4Addr().ToString() + " group " + std::to_string(t->GetTeGroup());
  };
  CIsisLspConfig* a = FindLsp(cfg, Mac("10:00:00:00:00:01"), 0, 2);
  EXPECT_EQ(te(a, 0), "49 10.0.0.2 10.0.0.1 group 7");  // 0x01 | 0x10 | 0x20, towards r1
  EXPECT_EQ(te(a, 1), "1 0.0.0.0 0.0.0.0 group 7");     // towards its pseudonode
  EXPECT_EQ(te(FindLsp(cfg, Mac("10:00:00:00:00:01"), 1, 2), 0), "1 0.0.0.0 0.0.0.0 group 7");
  EXPECT_EQ(a->GetTeRouterId(), CIpAddress("1.0.0.1"));
  EXPECT_TRUE(a->GetTeRouterIdHasValue());
}

// ---- routes --------------------------------------------------------------------------------

TEST_F(Generator, LoopbackRoutesGoOnlyToNewLsps) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01");
  // With default pseudonode and level this counts as r1's own LSP, so the generator reuses it.
  // Reused LSPs must not receive a loopback route, otherwise repeated runs would keep adding one.
  auto* old = Make<CIsisLspConfig>(CIsisLspConfig::CLASS_ID, cfg);
  old->SetSystemId(Mac("00:00:00:00:00:01"));
  CIsisLspGenParams* p = Params({"r1"});
  p->SetEnableLoopbackAdvertisement(true);
  // Index 2 is the IPv6 internal child, yet its metric ends up on the IPv4 loopback block below.
  // The IPv4 internal child still has metric 1, so the 5 shows which of the two is used, and that
  // a child with a count of 0 still supplies its metric.
  Attrs(RouteChildren(p)[2])->SetPrimaryMetric(5);  // the last internal child gives the default metric
  Links(p, {{"r1", "a"}});
  const std::string summary = Run(p);
  EXPECT_TRUE(Children<CIpv4IsisRoutesConfig>(old).empty());
  auto blocks = Children<CIpv4IsisRoutesConfig>(FindLsp(cfg, Mac("10:00:00:00:00:01"), 0, 2));
  ASSERT_EQ(blocks.size(), 1u);
  auto* nb = dynamic_cast<qor::core::CIpv4NetworkBlock*>(
      blocks[0]->GetObject(qor::core::CIpv4NetworkBlock::CLASS_ID));
  // The advertised address is the simulated router's own router id as a single /32 host route.
  EXPECT_EQ(nb->GetStartIpList().GetValues(), std::vector<CIpAddress>{CIpAddress("1.0.0.1")});
  EXPECT_EQ(int(nb->GetPrefixLength()), 32);
  EXPECT_EQ(nb->GetNetworkCount(), 1u);
  EXPECT_EQ(int(blocks[0]->GetMetric()), 5);
  EXPECT_EQ(int(blocks[0]->GetRouteType()), CIsisRouteParams::INTERNAL);
  // Loopback routes are counted with the internal routes, although no route child asked for any.
  EXPECT_NE(summary.find("    IPv4 Internal Routes: 1\n"), std::string::npos) << summary;
}

TEST_F(Generator, BothLevelRoutersGetEachBlockTwiceWithUpDownAtLevelOne) {
  CIsisRouterConfig* cfg = Root(Port("p1"), "r1", "00:00:00:00:00:01", CIsisRouterConfig::LEVEL1_AND_2);
  CIsisLspGenParams* p = Params({"r1"});
  p->SetLevel(CIsisRouterConfig::LEVEL1_AND_2);
  Links(p, {{"r1", "a"}});
  // The six routes are shared out between r1 and a, so the summary reports 6 for a level and not
  // 12.
  RouteChildren(p)[0]->SetCount(6);
  const std::string summary = Run(p);
  for (const char* id : {"00:00:00:00:00:01", "10:00:00:00:00:01"}) {
    auto l1 = Children<CIpv4IsisRoutesConfig>(FindLsp(cfg, Mac(id), 0, 1));
    auto l2 = Children<CIpv4IsisRoutesConfig>(FindLsp(cfg, Mac(id), 0, 2));
    ASSERT_EQ(l1.size(), 1u);
    ASSERT_EQ(l2.size(), 1u);
    // At level 1 the up/down bit marks a prefix as having come down from level 2, which keeps
    // routers that run both levels from advertising it back up and forming a loop.
    EXPECT_EQ(int(l1[0]->GetUpDown()), 1);
    EXPECT_EQ(int(l2[0]->GetUpDown()), 0);
    EXPECT_EQ(int(l1[0]->GetRouteCategory()), qor::travex::CRouteParams::UNIQUE);
    auto start = [](CIpv4IsisRoutesConfig* b) {
      return dynamic_cast<qor::core::CIpv4NetworkBlock*>(b->GetObject(qor::core::CIpv4NetworkBlock::CLASS_ID))
          ->GetStartIpList()
          .GetValues();
    };
    // Both levels have to carry the same prefix; separate prefixes would make them independent
    // routes instead of one route seen at two levels.
    EXPECT_EQ(start(l1[0]), start(l2[0]));
  }
  // Each level counts every route.
  const std::string v4 = "    IPv4 Internal Routes: 6\n";
  ASSERT_NE(summary.find(v4), std::string::npos) << summary;
  // The first and last match differ only if the text occurs at least twice, once per level. The
  // leading spaces in the pattern keep it from matching the "Duplicate" entries.
  EXPECT_NE(summary.find(v4), summary.rfind(v4)) << summary;
}

TEST_F(Generator, RouteBlocksOfLaterChildrenAvoidEarlierOnesAndOtherFamilies) {
  qor::core::CPort* p1 = Port("p1");
  CIsisRouterConfig* v4 =
      Root(p1, "r1", "00:00:00:00:00:01", CIsisRouterConfig::LEVEL2, CIsisRouterConfig::IPV4);
  CIsisRouterConfig* v6 =
      Root(p1, "r2", "00:00:00:00:00:02", CIsisRouterConfig::LEVEL2, CIsisRouterConfig::IPV6);
  CIsisLspGenParams* p = Params({"r1", "r2"});
  // With no simulated routers, each address family has exactly one router able to take it, so all
  // IPv4 routes land on r1 and all IPv6 routes on r2.
  Topology(p)->MarkDelete(true, true);
  auto children = RouteChildren(p);
  children[0]->SetCount(4);  // IPv4 internal
  children[1]->SetCount(4);  // IPv4 external
  children[3]->SetCount(2);  // IPv6 external
  Run(p);
  auto v4Blocks = Children<CIpv4IsisRoutesConfig>(Lsps(v4).at(0));
  ASSERT_EQ(v4Blocks.size(), 2u);
  std::vector<std::string> starts;
  // Each block becomes "start/prefix xcount type metric", so one comparison covers the address
  // range together with its internal or external attributes.
  for (auto* b : v4Blocks) {
    auto* nb =
        dynamic_cast<qor::core::CIpv4NetworkBlock*>(b->GetObject(qor::core::CIpv4NetworkBlock::CLASS_ID));
    starts.push_back(nb->GetStartIpList().GetValues().at(0).ToString() + "/" +
                     std::to_string(nb->GetPrefixLength()) + " x" + std::to_string(nb->GetNetworkCount()) +
                     " " + std::to_string(b->GetRouteType()) + " " + std::to_string(b->GetMetric()));
  }
  EXPECT_EQ(starts, (std::vector<std::string>{"1.0.0.0/24 x4 1 1", "1.0.4.0/24 x4 2 10"}));
  EXPECT_TRUE(Children<CIpv6IsisRoutesConfig>(Lsps(v4).at(0)).empty());
  EXPECT_TRUE(Children<CIpv4IsisRoutesConfig>(Lsps(v6).at(0)).empty());
  auto v6Blocks = Children<CIpv6IsisRoutesConfig>(Lsps(v6).at(0));
  ASSERT_EQ(v6Blocks.size(), 1u);
  // The wide metric 10 is the default primary metric of the IPv6 external child, the only IPv6
  // child with a count.
  EXPECT_EQ(v6Blocks[0]->GetWideMetric(), 10u);
}

TEST_F(Generator, NarrowMetricsAboveTheBlocksMaximumAreCappedAndSecondariesUseTheSecondaryMetric) {
  qor::core::CPort* p1 = Port("p1");
  CIsisRouterConfig* c1 =
      Root(p1, "r1", "00:00:00:00:00:01", CIsisRouterConfig::LEVEL2, CIsisRouterConfig::IPV4_AND_IPV6);
  CIsisRouterConfig* c2 =
      Root(p1, "r2", "00:00:00:00:00:02", CIsisRouterConfig::LEVEL2, CIsisRouterConfig::IPV4_AND_IPV6);
  CIsisLspGenParams* p = Params({"r1", "r2"});
  Topology(p)->MarkDelete(true, true);
  auto children = RouteChildren(p);
  children[1]->SetCount(2);
  // With two routers, each of the two routes is primary on one router and secondary on the other,
  // which gives both routers one block of each kind.
  children[1]->SetRouteUsage(qor::travex::CRouteGenParams::PRIMARY_AND_SECONDARY);
  // Both values exceed what the narrow metric can hold, 63 in its six bits. 300 is far above and
  // 64 just one above, so the boundary is covered as well.
  Attrs(children[1])->SetPrimaryMetric(300);
  Attrs(children[1])->SetSecondaryMetric(64);
  children[3]->SetCount(1);
  Attrs(children[3])->SetPrimaryMetric(300);
  const std::string summary = Run(p);
  auto blocks = Children<CIpv4IsisRoutesConfig>(Lsps(c1).at(0));
  ASSERT_EQ(blocks.size(), 2u);  // its primary, then r2's secondary
  // The narrow metric is capped and the wide metric keeps the configured value, so routers that
  // read wide metrics still see 300. Cutting off the upper bits instead would turn 64 into 0, the
  // most attractive metric of all.
  EXPECT_EQ(int(blocks[0]->GetMetric()), 63);
  EXPECT_EQ(blocks[0]->GetWideMetric(), 300u);
  EXPECT_EQ(int(blocks[0]->GetRouteCategory()), qor::travex::CRouteParams::PRIMARY);
  EXPECT_EQ(int(blocks[1]->GetMetric()), 63);
  EXPECT_EQ(blocks[1]->GetWideMetric(), 64u);
  EXPECT_EQ(int(blocks[1]->GetRouteCategory()), qor::travex::CRouteParams::SECONDARY);
  EXPECT_EQ(Children<CIpv4IsisRoutesConfig>(Lsps(c2).at(0)).size(), 2u);
  EXPECT_EQ(Children<CIpv6IsisRoutesConfig>(Lsps(c1).at(0)).at(0)->GetWideMetric(), 300u);
  // The two secondary advertisements are reported as duplicates and not as further routes, so the
  // route count stays at what the child asked for.
  EXPECT_NE(summary.find("    IPv4 External Routes: 2\n    Duplicate IPv4 External Routes: 2\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("    IPv6 External Routes: 1\n"), std::string::npos) << summary;
}

TEST_F(Generator, TheWizardRecordsThatOwnTheirPartsCannotBeCopied) {
  // These checks are made by the compiler: if one of the records becomes copyable, the test file
  // no longer builds. Copying a record that owns its parts would leave two owners for the same
  // parts. The last check is the opposite case, a record that has to stay copyable.
  static_assert(!std::is_copy_constructible_v<qor::travex::CWizardLinkStateTopology>);
  static_assert(!std::is_copy_constructible_v<qor::travex::CWizardLinkStateRouter>);
  static_assert(!std::is_copy_assignable_v<qor::travex::CWizRouteGenData>);
  static_assert(!std::is_copy_constructible_v<qor::travex::CWizRouteGenPortDataRouterList>);
  static_assert(!std::is_copy_constructible_v<qor::travex::CWizRouteGenRouterDataRouteList>);
  static_assert(!std::is_copy_constructible_v<qor::travex::CWizRouteAssignmentIpv4>);
  static_assert(std::is_copy_constructible_v<qor::travex::CWizRouteGenIpv4RouteData>);
  SUCCEED();
}

// ---- deleting and applying -----------------------------------------------------------------

TEST_F(Generator, AGeneratedTopologyReachesTheTestPortsAndItsDeletionToo) {
  qor::core::CPort* p1 = Port("p1");
  qor::core::CPort* p2 = Port("p2");
  CIsisRouterConfig* c1 = Root(p1, "r1", "00:00:00:00:00:01", CIsisRouterConfig::LEVEL1_AND_2,
                               CIsisRouterConfig::IPV4_AND_IPV6, 0xC0000201);
  CIsisRouterConfig* c2 = Root(p2, "r2", "00:00:00:00:00:02", CIsisRouterConfig::LEVEL1_AND_2,
                               CIsisRouterConfig::IPV4_AND_IPV6, 0xC0000202);
  CIsisLspGenParams* p = Params({"r1", "r2"});
  p->SetLevel(CIsisRouterConfig::LEVEL1_AND_2);
  p->SetTeEnabled(true);
  CTopologyGenParams* t = Topology(p);
  // Three rows of four give the grid routers s1 to s12. The LAN hangs on the last one and brings
  // in x and y from outside the grid, so one run covers a generated and a hand-made part together.
  t->SetRows(3);
  t->SetColumns(4);
  auto* lan = Make<CTopologyLinkParams>(CTopologyLinkParams::CLASS_ID, t);
  lan->SetLinkType(CTopologyLinkParams::LAN);
  lan->SetRouters({"s12", "x", "y"});
  // Params set the counts to zero, so routes are switched on again for both families, internal and
  // external.
  for (qor::travex::CRouteGenParams* c : RouteChildren(p)) c->SetCount(30);
  EXPECT_FALSE(p->RoutesExist());
  Run(p);
  EXPECT_TRUE(p->RoutesExist());
  // The grid's far half is nearer r2 (linked to s2).
  EXPECT_GT(Lsps(c1).size(), 2u);
  // Two LSPs, one per level, would be just the selected router itself. More than two under each
  // configuration proves that simulated routers were divided between both ports.
  EXPECT_GT(Lsps(c2).size(), 2u);
  std::ifstream dot(::testing::TempDir() + "/IsisWizardTopology.dot");
  EXPECT_TRUE(dot.good());

  // Each finding is reported as a failure with its own message, so a broken relation shows up here
  // before it can disturb the apply step.
  for (const qor::core::ValidationFinding& f :
       qor::core::ValidatorRegistry::Instance().Validate(*CProject::GetCurrentActiveInstance()))
    ADD_FAILURE() << f.message;
  // Applies the project and then compares each port with it; an empty list means no differences.
  // It is used after creation and again after deletion. The ASSERT leaves just this lambda, not
  // the test.
  auto apply = [&] {
    qor::core::ApplyResult r = qor::core::CApplyDriver::Instance().Apply();
    ASSERT_TRUE(r.ok());
    for (qor::core::CPort* port : ports_)
      EXPECT_EQ(TestPortTestInterface::CompareWithProject(port), std::vector<std::string>{})
          << port->GetName();
  };
  apply();
  for (auto [port, cfg] : {std::make_pair(p1, c1), std::make_pair(p2, c2)}) {
    const qor::core::TestPortDatabase& db = TestPortTestInterface::GetDatabase(port);
    EXPECT_EQ(db.Of(qor::core::kTestPortLspType).size(), Lsps(cfg).size());
    // Counting each kind separately guards against losses that an LSP count would hide, such as an
    // LSP that arrives without its neighbours or routes.
    size_t neighbours = 0, v4 = 0, v6 = 0;
    for (CIsisLspConfig* l : Lsps(cfg)) {
      neighbours += Children<CIsisLspNeighborConfig>(l).size();
      v4 += Children<CIpv4IsisRoutesConfig>(l).size();
      v6 += Children<CIpv6IsisRoutesConfig>(l).size();
    }
    EXPECT_EQ(db.Of(qor::core::kTestPortNeighborType).size(), neighbours);
    EXPECT_EQ(db.Of(qor::core::kTestPortIpv4RouteType).size(), v4);
    EXPECT_EQ(db.Of(qor::core::kTestPortIpv6RouteType).size(), v6);
    // Without these two checks the comparisons above would also pass with zero routes on both
    // sides.
    EXPECT_GT(v4, 0u);
    EXPECT_GT(v6, 0u);
  }
  // The number is taken before deletion because the expected log message needs it and the LSPs are
  // gone afterwards.
  const size_t generated = Lsps(c1).size() + Lsps(c2).size();
  p->DeleteRoutes();
  EXPECT_TRUE(Logged(LOG_INFO, "Deleted " + std::to_string(generated) + " ISIS LSPs on 2 routers."));
  EXPECT_FALSE(p->RoutesExist());
  // Deleting changes the project; the ports follow with the next apply, so the database is checked
  // after it.
  apply();
  EXPECT_TRUE(TestPortTestInterface::GetDatabase(p1).Of(qor::core::kTestPortLspType).empty());
}

}  // namespace
