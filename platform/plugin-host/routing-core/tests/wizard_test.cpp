// The link-state wizard and the route generator: topology shapes and links,
// the emulated router behind each simulated one, router ids, address
// ranges, the Graphviz file, address assignment around skip ranges and the
// split of a route count over routers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "StatusUpdater.h"
#include "WizRouteGen.h"
#include "WizardLinkState.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"
#include "qor/framework/Framework.h"
#include "qor/framework/System.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RouteGenWizard.h"

namespace {

using namespace qor::framework;
using namespace qor::travex;
using qor::common::CIpAddress;
using qor::common::CIpv6Address;

template <typename T>
T* Make(CScriptable* parent) {
  CScriptableCreator creator;
  return dynamic_cast<T*>(creator.Create(T::GetMetaClassStatic(), parent));
}

// The topology and the wizard are members, so each test starts with new ones. They outlive the
// framework objects: TearDown destroys the routers first, and the pointers that the topology keeps
// to them must not be followed after that.
class Wizard : public ::testing::Test {
 protected:
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }

  // The id is given as a number with the first octet highest, so 0x01000001 is 1.0.0.1.
  qor::core::CRouter* Router(const std::string& name, uint32_t id) {
    auto* r = Make<qor::core::CRouter>(CProject::GetCurrentActiveInstance());
    r->SetName(name);
    r->SetRouterId(CIpAddress(id));
    return r;
  }
  CTopologyGenParams* Params() { return Make<CTopologyGenParams>(nullptr); }
  // The link becomes a child of the parameters, which is how BuildTopology gets to it. Tests rely
  // on the order of these calls, since subnets are handed out link by link.
  void Link(CTopologyGenParams* p, uint8_t type, std::vector<std::string> routers,
            const std::string& pn = "") {
    auto* l = Make<CTopologyLinkParams>(p);
    l->SetLinkType(type);
    l->SetRouters(std::move(routers));
    l->SetPseudonode(pn);
  }

  // Routers by name and the neighbours of each (point-to-point, then LAN peers).
  static std::map<std::string, std::vector<std::string>> Adjacency(const CWizardLinkStateTopology& t) {
    // The map sorts the routers by name, but each list of neighbours keeps the order of the
    // interfaces, so a comparison also checks the order in which links are made. A router without
    // interfaces still gets an entry, with an empty list.
    std::map<std::string, std::vector<std::string>> adj;
    for (const auto& r : t.GetRouters()) {
      auto& v = adj[r->GetName()];
      for (const auto& i : r->GetPtpIfcs()) v.push_back(i->GetPeerIfc()->GetParent()->GetName());
      for (const auto& i : r->GetBcIfcs())
        for (size_t k = 0; k < i->GetNumPeers(); ++k)
          v.push_back("lan:" + i->GetPeerIfc(k)->GetParent()->GetName());
    }
    return adj;
  }

  CWizardLinkStateTopology topology;
  CWizardLinkState wizard;
};

using Adj = std::map<std::string, std::vector<std::string>>;

TEST_F(Wizard, ShapesLinkTheirRoutersAndAttachTheEmulatedRouters) {
  // A 0 in rows, count or fanout means that the parameter is not set and keeps its default.
  struct Case {
    uint8_t type;
    uint32_t rows, cols, count, fanout;
    Adj expected;
  };
  // The emulated r1 comes last in the list of s1 because it is attached after the shape is linked;
  // on a LAN it joins as one more member instead. A ring of 2 has one link, not two. In the tree
  // of 5 with fanout 2, s1 takes s2 and s3, then s2 takes s4 and s5, and none are left for s3.
  const Case cases[] = {
      {CTopologyGenParams::GRID,
       2,
       2,
       0,
       0,
       {{"r1", {"s1"}},
        {"s1", {"s2", "s3", "r1"}},
        {"s2", {"s1", "s4"}},
        {"s3", {"s1", "s4"}},
        {"s4", {"s2", "s3"}}}},
      {CTopologyGenParams::RING,
       0,
       0,
       3,
       0,
       {{"r1", {"s1"}}, {"s1", {"s2", "s3", "r1"}}, {"s2", {"s1", "s3"}}, {"s3", {"s2", "s1"}}}},
      {CTopologyGenParams::RING, 0, 0, 2, 0, {{"r1", {"s1"}}, {"s1", {"s2", "r1"}}, {"s2", {"s1"}}}},
      {CTopologyGenParams::FULL_MESH,
       0,
       0,
       3,
       0,
       {{"r1", {"s1"}}, {"s1", {"s2", "s3", "r1"}}, {"s2", {"s1", "s3"}}, {"s3", {"s1", "s2"}}}},
      {CTopologyGenParams::TREE,
       0,
       0,
       5,
       2,
       {{"r1", {"s1"}},
        {"s1", {"s2", "s3", "r1"}},
        {"s2", {"s1", "s4", "s5"}},
        {"s3", {"s1"}},
        {"s4", {"s2"}},
        {"s5", {"s2"}}}},
      {CTopologyGenParams::BROADCAST_LAN,
       0,
       0,
       2,
       0,
       {{"r1", {"lan:s1", "lan:s2"}}, {"s1", {"lan:s2", "lan:r1"}}, {"s2", {"lan:s1", "lan:r1"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    // One topology serves all the shapes, so the routers of the previous one have to go first.
    topology.Clear();
    auto* p = Params();
    p->SetTopologyType(c.type);
    if (c.rows) {
      p->SetRows(static_cast<uint16_t>(c.rows));
      p->SetColumns(static_cast<uint16_t>(c.cols));
    }
    if (c.count) p->SetRouterCount(c.count);
    if (c.fanout) p->SetFanout(static_cast<uint16_t>(c.fanout));
    qor::core::CRouter* r1 = Router("r1", 0x01000001);
    // Root routers must be in the topology before it is built, since the build attaches the shape
    // to them.
    topology.CreateRouter(r1);
    wizard.BuildTopology(*p, topology);
    EXPECT_EQ(Adjacency(topology), c.expected);
    // With a single root, each router, the root included, must name r1 as its emulated router.
    for (const auto& r : topology.GetRouters()) EXPECT_EQ(r->GetEmulatedRouter(), r1) << r->GetName();
  }
}

TEST_F(Wizard, LanFlagsOnlyTheCarrierAndLinksNameAnyShape) {
  auto* p = Params();
  p->SetTopologyType(CTopologyGenParams::LINKS);
  // The name r1 refers to the root router created below, while a, b and c match no root and are
  // created by the build. Router a is in both links, which joins them into one topology.
  Link(p, CTopologyLinkParams::PTP, {"r1", "a"});
  Link(p, CTopologyLinkParams::LAN, {"a", "b", "c"}, "b");
  topology.CreateRouter(Router("r1", 1));
  wizard.BuildTopology(*p, topology);
  EXPECT_EQ(Adjacency(topology), (Adj{{"r1", {"a"}},
                                      {"a", {"r1", "lan:b", "lan:c"}},
                                      {"b", {"lan:a", "lan:c"}},
                                      {"c", {"lan:a", "lan:b"}}}));
  // The LAN names b as its pseudonode, so the flag is set on the interface of b and on no other.
  // Router r1 has no LAN interface and therefore no entry.
  std::map<std::string, bool> bc;
  for (const auto& r : topology.GetRouters())
    for (const auto& i : r->GetBcIfcs()) bc[r->GetName()] = i->IsBc();
  EXPECT_EQ(bc, (std::map<std::string, bool>{{"a", false}, {"b", true}, {"c", false}}));
  // Interfaces get the link's subnet: the link 10.0.0.0/24, the LAN 10.0.1.0/24.
  const auto& r1 = *topology.GetRouters()[0];
  EXPECT_EQ(r1.GetPtpIfcs()[0]->GetIpv4Addr().ToString(), "10.0.0.1");
  EXPECT_EQ(r1.GetPtpIfcs()[0]->GetPeerIfc()->GetIpv4Addr().ToString(), "10.0.0.2");
  EXPECT_EQ(r1.GetPtpIfcs()[0]->GetIpv6Addr().ToString(), "2001:db8::1");
  CIpAddress first, last;
  ASSERT_TRUE(topology.GetIfIpv4AddrRange(first, last));
  EXPECT_EQ(first.ToString() + " " + last.ToString(), "10.0.0.0 10.0.1.255");
  CIpv6Address f6, l6;
  ASSERT_TRUE(topology.GetIfIpv6AddrRange(f6, l6));
  EXPECT_EQ(f6.ToString() + " " + l6.ToString(), "2001:db8:: 2001:db8:0:1:ffff:ffff:ffff:ffff");
}

TEST_F(Wizard, BadLinksAndOversizedShapesAreRefused) {
  struct Case {
    uint8_t type;
    std::vector<std::string> routers;
    std::string pseudonode;
    const char* message;
  };
  const Case cases[] = {
      {CTopologyLinkParams::PTP, {"a"}, "", "a point-to-point link joins 2 routers, not 1"},
      {CTopologyLinkParams::LAN, {"a"}, "", "a LAN joins at least 2 routers, not 1"},
      {CTopologyLinkParams::LAN, {"a", "a"}, "", "router a is named twice"},
      {CTopologyLinkParams::LAN, {"a", "b"}, "c", "the pseudonode router c is not on the LAN"},
  };
  for (const Case& c : cases) {
    // Each case starts without the objects and routers of the one before, whose build was broken
    // off by an exception.
    ObjectTestInterface::DestroyAllObjects();
    topology.Clear();
    auto* p = Params();
    p->SetTopologyType(CTopologyGenParams::LINKS);
    Link(p, c.type, c.routers, c.pseudonode);
    topology.CreateRouter(Router("r1", 1));
    // Written out instead of EXPECT_THROW because the message is checked too. It is searched for
    // as a part of the text, so the exception may add words around it.
    try {
      wizard.BuildTopology(*p, topology);
      ADD_FAILURE() << c.message;
    } catch (const CQorInvalidArgument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  topology.Clear();
  auto* mesh = Params();
  mesh->SetTopologyType(CTopologyGenParams::FULL_MESH);
  // A full mesh of 5000 routers would need 5000 * 4999 / 2 = 12,497,500 links.
  mesh->SetRouterCount(5000);
  topology.CreateRouter(Router("r2", 2));
  EXPECT_THROW(wizard.BuildTopology(*mesh, topology), CQorInvalidArgument);
  // A LAN larger than its subnet.
  topology.Clear();
  auto* lan = Params();
  lan->SetTopologyType(CTopologyGenParams::BROADCAST_LAN);
  lan->SetRouterCount(3);
  // A /30 has four addresses, two of them for hosts, while the LAN needs four interfaces: three
  // simulated routers and r3.
  lan->SetIpv4IfPrefixLength(30);
  topology.CreateRouter(Router("r3", 3));
  EXPECT_THROW(wizard.BuildTopology(*lan, topology), CQorInvalidArgument);
}

TEST_F(Wizard, SimulatedRoutersGoToTheNearestEmulatedRouterAndItsPort) {
  // r1 - s1 - s2 - s3 - r2 (a ring of 4 with r1 on s1 and r2 on s2... here
  // by links), and s9 on its own.
  auto* p = Params();
  p->SetTopologyType(CTopologyGenParams::LINKS);
  Link(p, CTopologyLinkParams::PTP, {"r1", "s1"});
  Link(p, CTopologyLinkParams::PTP, {"s1", "s2"});
  Link(p, CTopologyLinkParams::PTP, {"s2", "s3"});
  Link(p, CTopologyLinkParams::PTP, {"s3", "r2"});
  // This pair has no path to either root, so distance cannot decide; s9 ends up with the first
  // root.
  Link(p, CTopologyLinkParams::PTP, {"s9", "s8"});
  qor::core::CRouter* r1 = Router("r1", 1);
  qor::core::CRouter* r2 = Router("r2", 2);
  // The order matters, as r1 has to be the earlier root for the tie at s2. In links, s1 is 1 from
  // r1 and 3 from r2, s2 is 2 from both, and s3 is 3 from r1 and 1 from r2.
  topology.CreateRouter(r1)->SetPortIndex(0);
  topology.CreateRouter(r2)->SetPortIndex(1);
  // A refused router gives null, so the result must be checked before a call such as SetPortIndex
  // is chained to it.
  EXPECT_EQ(topology.CreateRouter(r1), nullptr);  // a root router already
  EXPECT_EQ(topology.CreateRouter(nullptr), nullptr);
  wizard.BuildTopology(*p, topology);
  // Simulated routers take over the port index of their root along with the root itself, so both
  // are compared as a pair.
  std::map<std::string, std::pair<qor::core::CRouter*, int>> owner;
  for (const auto& r : topology.GetRouters())
    owner[r->GetName()] = {r->GetEmulatedRouter(), r->GetPortIndex()};
  EXPECT_EQ(owner["s1"], std::make_pair(r1, 0));
  EXPECT_EQ(owner["s2"], std::make_pair(r1, 0));  // a tie goes to the earlier root
  EXPECT_EQ(owner["s3"], std::make_pair(r2, 1));
  EXPECT_EQ(owner["s9"], std::make_pair(r1, 0));
}

TEST_F(Wizard, RouterIdsPassOverTheRootsIdsAndTheFileShowsTheTopology) {
  auto* p = Params();
  p->SetTopologyType(CTopologyGenParams::BROADCAST_LAN);
  p->SetRouterCount(3);
  topology.CreateRouter(Router("r1", 0x01000002));
  wizard.BuildTopology(*p, topology);
  topology.AssignRouterIds(CIpAddress(0x01000001), CIpAddress(0u));  // a step of 0 counts as 1
  std::vector<std::string> ids;
  for (const auto& r : topology.GetRouters()) ids.push_back(r->GetName() + "=" + r->GetRouterId().ToString());
  EXPECT_EQ(ids, (std::vector<std::string>{"r1=1.0.0.2", "s1=1.0.0.1", "s2=1.0.0.3", "s3=1.0.0.4"}));

  const std::string dir = ::testing::TempDir();
  // The file name below is relative and is resolved against this directory. The setting belongs to
  // a singleton, so it is put back after saving.
  CQorSystem::Instance().SetOutputDirectory(dir);
  ASSERT_TRUE(topology.SaveTopology("wizard_test.dot", true));
  CQorSystem::Instance().SetOutputDirectory("");
  std::ifstream in(dir + "/wizard_test.dot");
  std::stringstream text;
  text << in.rdbuf();
  const std::string dot = text.str();
  for (const char* line :
       {"graph IsisWizardTopology {\n",
        "  n0 [label=\"r1 (emulated)\\nrouter id 1.0.0.2\\nport 0\", shape=box",
        "  n1 [label=\"s1\\nrouter id 1.0.0.1\\nport 0\"];\n", "  lan0 [label=\"LAN 0\\npseudonode of s1\"",
        "  n1 -- lan0 [label=\"10.0.0.1\", style=bold];\n", "  n0 -- lan0 [label=\"10.0.0.4\"];\n", "}\n"})
    EXPECT_NE(dot.find(line), std::string::npos) << line << "\n" << dot;
  // A file that cannot be opened is reported as false, not as an exception.
  EXPECT_FALSE(topology.SaveTopology("/nonexistent-dir/x.dot", true));
}

TEST_F(Wizard, AdvertisingRoutersFollowTheChildsChoice) {
  auto* p = Params();
  p->SetTopologyType(CTopologyGenParams::RING);
  p->SetRouterCount(2);
  topology.CreateRouter(Router("r1", 1));
  wizard.BuildTopology(*p, topology);
  auto* routes = Make<CIpv4RouteGenParams>(nullptr);
  std::vector<CWizardLinkStateRouter*> adv;
  auto names = [&] {
    std::string s;
    for (auto* r : adv) s += r->GetName() + " ";
    return s;
  };
  // By default all routers advertise. The list is not cleared between the calls here, and the
  // names below hold no leftovers, so each call replaces its content.
  topology.GetAdvertisingRouterIds(adv, *routes);
  EXPECT_EQ(names(), "r1 s1 s2 ");
  routes->SetAdvertisingRouters(CRouteGenParams::SIMULATED);
  topology.GetAdvertisingRouterIds(adv, *routes);
  EXPECT_EQ(names(), "s1 s2 ");
  routes->SetAdvertisingRouters(CRouteGenParams::EMULATED);
  topology.GetAdvertisingRouterIds(adv, *routes);
  EXPECT_EQ(names(), "r1 ");
}

// ---- route generation ------------------------------------------------------------------

// Router data that remembers what it was handed, as text.
class Recorder : public CWizRouteGenRouterData {
 public:
  explicit Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void AddRoute(const CWizRouteGenRouteData& route) override {
    std::ostringstream os;
    os << name_ << " ";
    // The type of the route selects the class for the cast, since the base class is handed in for
    // both address families.
    if (route.GetType() == CWizRouteGenRouteData::IPV4)
      os << static_cast<const CWizRouteGenIpv4RouteData&>(route).GetStartAddress().ToString();
    else
      os << static_cast<const CWizRouteGenIpv6RouteData&>(route).GetStartAddress().ToString();
    os << "/" << int(route.GetPrefixLength()) << " x" << route.GetRouteCount() << " u"
       << int(route.GetRouteUsage());
    log_.push_back(os.str());
    // Taken during the call, while the generator is working on these parameters.
    seenParams = GetCurrentRouteGenParams();
  }
  CRouteGenParams* seenParams = nullptr;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

// The generator owns the ports and through them the recorders, so the pointers in routers are for
// looking only. Members are destroyed in reverse order: the log goes before the recorders that
// refer to it, so a recorder must not write to it from its destructor.
struct Generation {
  CWizRouteGenerator gen;
  std::vector<std::string> log;
  std::vector<Recorder*> routers;
  // Ports with the given numbers of routers (named a, b, c...).
  explicit Generation(const std::vector<int>& ports) {
    // The letter runs on across ports: {2, 1} gives a and b on the first port and c on the second.
    char name = 'a';
    for (int n : ports) {
      auto port = std::make_unique<CWizRouteGenPortDataRouterList>();
      for (int i = 0; i < n; ++i) {
        auto r = std::make_unique<Recorder>(log, std::string(1, name++));
        // The plain pointer is taken before the move, which leaves r empty.
        routers.push_back(r.get());
        port->AddRouter(std::move(r));
      }
      gen.GetRouteGenData().AddPort(std::move(port));
    }
  }
};

TEST_F(Wizard, RoutesAreSplitOverTheRoutersAroundSkipRanges) {
  auto* v4 = Make<CIpv4RouteGenParams>(nullptr);
  v4->SetCount(7);
  Generation g({2, 1});
  v4->InitWizRouteGeneratorParams(g.gen);
  // The assignment ties itself to the generator on construction, so it has to exist, with its
  // ranges set, before GenerateRoutes runs.
  CWizRouteAssignmentIpv4 a(g.gen);
  a.SetAddressRange(CIpAddress("1.0.0.0"), CIpAddress("223.255.255.255"), true);
  a.AddSkipRange(CIpAddress("1.0.1.0"), CIpAddress("1.0.1.255"));
  a.AddSkipRange(CIpAddress("9.9.9.9"), CIpAddress("9.9.9.8"));  // empty: ignored
  // One of the two ranges added here counts, so the other three were already in place without
  // being added by this test.
  EXPECT_EQ(a.GetSkipRanges().size(), 4u);
  g.gen.GenerateRoutes();
  EXPECT_EQ(g.log,
            (std::vector<std::string>{"a 1.0.2.0/24 x3 u0", "b 1.0.5.0/24 x2 u0", "c 1.0.7.0/24 x2 u0"}));
  EXPECT_EQ(g.routers[0]->seenParams, v4);
  EXPECT_EQ(a.GetAssignedCount(), 7u);
  // The assignment's range is now what it handed out.
  EXPECT_EQ(a.GetAddrStart().ToString() + " " + a.GetAddrEnd().ToString(), "1.0.2.0 1.0.8.255");
  EXPECT_EQ(g.gen.GetGeneratedRouteCount(), 7u);
}

TEST_F(Wizard, PrimaryAndSecondaryBlocksAndARangeThatRunsOut) {
  auto* v6 = Make<CIpv6RouteGenParams>(nullptr);
  v6->SetCount(4);
  v6->SetRouteUsage(CRouteGenParams::PRIMARY_AND_SECONDARY);
  v6->SetPrefixLength(64);
  Generation g({1, 1});
  v6->InitWizRouteGeneratorParams(g.gen);
  // Held by pointer so that it can be destroyed before the generator at the end of the test.
  auto a = std::make_unique<CWizRouteAssignmentIpv6>(g.gen);
  // The range has room for three /64 blocks, 2000::, 2000:0:0:1:: and 2000:0:0:2::, one fewer than
  // the four asked for.
  a->SetAddressRange(CIpv6Address("2000::"), CIpv6Address("2000:0:0:2::"));
  g.gen.GenerateRoutes();
  // Each block is handed out twice, as primary (u1) to one router and as secondary (u2) to the
  // other. The block of b is cut from two routes to one where the range ends. Secondary copies do
  // not use up the count: three primary routes are placed and one stays unassigned.
  EXPECT_EQ(g.log, (std::vector<std::string>{"a 2000::/64 x2 u1", "b 2000::/64 x2 u2",
                                             "b 2000:0:0:2::/64 x1 u1", "a 2000:0:0:2::/64 x1 u2"}));
  EXPECT_EQ(a->GetUnassignedCount(), 1u);
  // The generator forgets an assignment that goes.
  EXPECT_EQ(g.gen.GetAssignment(), a.get());
  a.reset();
  EXPECT_EQ(g.gen.GetAssignment(), nullptr);
}

TEST_F(Wizard, RecordsHoldDefaultsClonesAndOwnTheirParts) {
  CWizRouteGenIpv4RouteData v4;
  CWizRouteGenIpv6RouteData v6;
  EXPECT_EQ(int(v4.GetPrefixLength()), 24);
  EXPECT_EQ(v4.GetRouteCount(), 1u);
  EXPECT_EQ(v4.GetAddrIncrement(), 1u);
  EXPECT_EQ(int(v4.GetRouteUsage()), 0);
  EXPECT_EQ(int(v6.GetPrefixLength()), 64);
  EXPECT_EQ(v6.GetRouteCount(), 1u);

  CWizRouteGenRouterDataRouteList list;
  v4.SetStartAddress(CIpAddress("1.2.3.0"));
  list.AddRoute(v4);
  // The record is changed after it was added. The list must hold a copy of its own, so the stored
  // route still has the old address and a count of 1.
  v4.SetStartAddress(CIpAddress("9.9.9.0"));
  v4.SetRouteCount(5);
  ASSERT_EQ(list.GetRoutes().size(), 1u);
  const auto& stored = static_cast<const CWizRouteGenIpv4RouteData&>(*list.GetRoutes()[0]);
  EXPECT_EQ(stored.GetStartAddress().ToString(), "1.2.3.0");
  EXPECT_EQ(stored.GetRouteCount(), 1u);

  // Generation data destroys its ports, and they their routers.
  struct Counted : CWizRouteGenRouterData {
    explicit Counted(int& n) : n_(n) {}
    ~Counted() override { ++n_; }
    void AddRoute(const CWizRouteGenRouteData&) override {}
    int& n_;
  };
  // Declared before data, so it is destroyed after it: the routers count themselves here from
  // their destructors.
  int destroyed = 0;
  CWizRouteGenData data;
  for (int p = 0; p < 2; ++p) {
    auto port = std::make_unique<CWizRouteGenPortDataRouterList>();
    port->AddRouter(std::make_unique<Counted>(destroyed));
    port->AddRouter(std::make_unique<Counted>(destroyed));
    // Checked before the move. Moving the unique_ptr does not move the port itself, so the pointer
    // held by its routers stays valid.
    EXPECT_EQ(port->GetRouterAt(1)->GetPortData(), port.get());
    data.AddPort(std::move(port));
  }
  EXPECT_EQ(data.GetPortAt(0)->GetGenData(), &data);
  // Two ports with two routers each make four destructor calls, and they must have happened by the
  // time RemoveAll returns, not when data goes out of scope.
  data.RemoveAll();
  EXPECT_EQ(destroyed, 4);
  EXPECT_EQ(data.GetPortCount(), 0u);
}

TEST_F(Wizard, TheWizardShowsStatusTextsAndTheCommandUpdaterClearsItsText) {
  struct Params : CProtocolRouteGenParams {
    void CreateRoutes() override {
      GetStatusUpdater().SetStatus("working");
      // 200 yields are twice the idle limit set below, so this loop depends on Generate to keep
      // the limit from stopping it.
      for (int i = 0; i < 200; ++i) CTaskManager::CtmYield(0, nullptr, false);  // no idle guard here
      GetStatusUpdater().SetStatus("");
    }
    std::string GetSummaryInformation() override { return "done"; }
  } params;
  // The task manager is shared by the whole process, so its limit is saved here and put back right
  // after the run.
  const uint64_t limit = CTaskManager::Instance().GetIdleYieldLimit();
  CTaskManager::Instance().SetIdleYieldLimit(100);
  std::vector<std::string> seen;
  // Generate passes each status text to the callback, the empty one included, and returns the
  // summary of the parameters.
  EXPECT_EQ(CRouteGenWizard::Generate(params, [&](const std::string& s) { seen.push_back(s); }), "done");
  CTaskManager::Instance().SetIdleYieldLimit(limit);
  EXPECT_EQ(seen, (std::vector<std::string>{"working", ""}));
  // The updater must be detached when Generate returns, or a later SetStatus would go to one that
  // belonged to the finished run.
  EXPECT_EQ(params.GetStatusUpdater().GetStatusUpdater(), nullptr);
  EXPECT_EQ(params.DeleteRoutesPromptString(), "Delete existing routes on selected routers?");

  struct Cmd : CCommand {
  } cmd;
  CStatusUpdaterProxy proxy;
  {
    CCommandStatusUpdater updater(cmd);
    proxy.SetStatusUpdater(&updater);
    proxy.SetStatus("busy");
    EXPECT_EQ(updater.GetStatus(), "busy");
    EXPECT_EQ(&updater.GetCommand(), &cmd);
    // The proxy outlives the updater and holds a plain pointer to it, so it has to be detached
    // before the block ends; the SetStatus after the block would otherwise use a destroyed object.
    proxy.SetStatusUpdater(nullptr);
  }
  proxy.SetStatus("nowhere");  // without an updater the text goes nowhere
}

}  // namespace
