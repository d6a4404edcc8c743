// Applying IS-IS configurations end to end: objects built in the host's
// tree, the host's apply driver, the simulated test ports. After every
// apply each port's database must equal what the project configures on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "IsisIds.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Command.h"
#include "qor/framework/Resource.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "qor/travex/RoutingApply.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using isis_test::MakeRouter;
using qor::core::CApplyDriver;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::MessageRecord;
using qor::core::PortFault;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;
using qor::travex::ProtocolHandlerCall;
using qor::travex::ProtocolHandlerTestInterface;

// These class ids also serve as the objectType values expected in deletion requests and as the
// keys of the operation buckets that some tests fill by hand.
constexpr uint32_t kLsp = qor::isis::ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kNeighbor = qor::isis::ids::isis_lsp_neighbor_config::CLASS_ID;
constexpr uint32_t kIpv4Route = qor::isis::ids::ipv4_isis_routes_config::CLASS_ID;
constexpr uint32_t kIpv6Route = qor::isis::ids::ipv6_isis_routes_config::CLASS_ID;
constexpr uint32_t kRouterCfg = qor::isis::ids::isis_router_config::CLASS_ID;

using Router = isis_test::TestRouter;

// Runs whole applies against simulated ports. ports_ remembers what MakePort created so that
// Apply() can compare those ports with the project. Reset() destroys the objects behind these
// pointers but leaves the vector alone, so a test that calls Reset() halfway must clear ports_
// itself.
class ApplyTest : public ::testing::Test {
 protected:
  // Resetting before and after a test keeps it independent of state left by earlier tests and
  // leaves nothing behind for later ones.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // The state lives in process-wide singletons, hence the explicit cleaning. Queued tasks are
  // dropped before the objects they might use are destroyed, and the log is cleared last so that
  // lines written during the cleaning vanish too.
  static void Reset() {
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  // Goes through ports_, so a port made directly with isis_test::MakePort would be left out of the
  // comparison in Apply().
  CPort* MakePort(const std::string& name) {
    CPort* port = isis_test::MakePort(name);
    ports_.push_back(port);
    return port;
  }

  // Applies the project; after a clean apply every port must hold what the
  // project configures on it.
  qor::core::ApplyResult Apply() {
    // Dropping the old traffic first means that Requests() and RequestNames() show the requests of
    // this apply alone.
    TestPortTestInterface::ClearTraffic();
    qor::core::ApplyResult result = CApplyDriver::Instance().Apply();
    // A failed apply is not compared, since the port may then hold just a part of the
    // configuration. The caller has to check the result itself.
    if (result.ok())
      for (CPort* port : ports_) {
        std::vector<std::string> diffs = TestPortTestInterface::CompareWithProject(port);
        EXPECT_TRUE(diffs.empty()) << port->GetName() << ": " << ::testing::PrintToString(diffs);
      }
    return result;
  }

  // An empty name selects all requests. The pointers lead into the traffic log, so they must be
  // used before the next Apply(), which clears it.
  static std::vector<const MessageRecord*> Requests(const std::string& name = {}) {
    std::vector<const MessageRecord*> out;
    for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
      if (m.isRequest && (name.empty() || m.message.get_request_name() == name)) out.push_back(&m);
    return out;
  }
  // Keeps the order of the traffic log and leaves out replies, so a test can compare the whole
  // sequence and thereby also prove that nothing else was sent.
  static std::vector<std::string> RequestNames() {
    std::vector<std::string> out;
    for (const MessageRecord* m : Requests()) out.push_back(m->message.get_request_name());
    return out;
  }
  static std::string ErrorsOf(const qor::core::ApplyResult& r) {
    std::string out;
    for (const auto& e : r.errors) out += e.text + "\n";
    return out;
  }
  // Compares the whole text, so an error that merely contains the expected words does not count.
  static bool HasError(const qor::core::ApplyResult& r, const std::string& text) {
    for (const auto& e : r.errors)
      if (e.text == text) return true;
    return false;
  }

  // BlockId -> parent list of the records of one list of a configuration request.
  static std::map<uint32_t, std::vector<uint32_t>> Records(const Message& m, const std::string& list) {
    // Keyed by BlockId: the order of the records is lost, and two records with the same id would
    // appear as one.
    std::map<uint32_t, std::vector<uint32_t>> out;
    const Tm_array& a = m.get_member_array(1, list);
    auto u32s = [](const Tm_array& arr) {
      std::vector<uint32_t> v;
      for (int i = 0; i < arr.get_member_count(); ++i) v.push_back(arr.get_member_uint32(i));
      return v;
    };
    for (int i = 0; i < a.get_member_count(); ++i) {
      const Tm_struct& s = a.get_member_struct(i);
      // The lists bury their ids at different depths. A router record has a single ParentId,
      // wrapped here into a list of one, while the others carry a ParentIdList. The final branch
      // serves both "lspV4Routes" and "lspV6Routes", which share a layout.
      if (list == "routers") {
        const Tm_struct& rc = s.get_member_struct("routerInfo").get_member_struct("RouterConfig");
        out[rc.get_member_uint32("BlockId")] = {rc.get_member_uint32("ParentId")};
      } else if (list == "lsps") {
        const Tm_struct& c = s.get_member_struct("lspInfo").get_member_struct("ChildObjectConfig");
        out[c.get_member_uint32("BlockId")] = u32s(c.get_member_array("ParentIdList"));
      } else if (list == "lspNeighbors") {
        const Tm_struct& c = s.get_member_struct("neighborInfo").get_member_struct("ChildObjectConfig");
        out[c.get_member_uint32("BlockId")] = u32s(c.get_member_array("ParentIdList"));
      } else {
        const Tm_struct& c = s.get_member_struct("routeInfo")
                                 .get_member_struct("IsisRouteParams")
                                 .get_member_struct("RouteParams");
        out[c.get_member_uint32("BlockId")] = u32s(c.get_member_array("ParentIdList"));
      }
    }
    return out;
  }

  // The fatal lines of the user logger, with stand-in texts for the routing
  // core's failure templates so that their arguments show.
  static void UseFailureTemplates() {
    // Has to be called before the apply under test, because the text is looked up when the failure
    // is logged. Argument 1 shows the protocol and argument 2 the port, as in "refused config:
    // ISIS on Port 1".
    CResourceManager::Instance().AddStringResource(0x06000015, "refused config: {1} on {2}");
    CResourceManager::Instance().AddStringResource(0x06000026, "refused delete: {1} on {2}");
  }
  static std::vector<std::string> UserFatalLines() {
    std::vector<std::string> out;
    for (const LogEntry& e : LoggerTestInterface::GetEntries("user.ISIS")) {
      if (e.level != LOG_FATAL) continue;
      out.push_back(e.text);
      // Checked for each fatal line, so a test that compares just the texts also pins the source
      // name, including its mix of slashes.
      EXPECT_EQ(e.file, "../../travex/bll/include\\ProtocolConfigImpl");
    }
    return out;
  }

  // The routing-core calls of one name made for a port: {daemon, protocol flag, value} each.
  static std::vector<std::tuple<int, uint32_t, int64_t>> CallsOf(const std::string& name, CPort* port) {
    // Calls are kept in the order made, so a test can tell one call from a repeated one. The value
    // holds what the call passed on: 3600 for an estimate, 1 or 0 for a registration switched on
    // or off.
    std::vector<std::tuple<int, uint32_t, int64_t>> out;
    for (const ProtocolHandlerCall& c : ProtocolHandlerTestInterface::GetCalls())
      if (c.name == name && c.port == port) out.emplace_back(c.daemon, c.protocolFlag, c.value);
    return out;
  }

  // {objectType, parentIdList, blockIdList} of each entry of a deletion request.
  using DeleteEntry = std::tuple<uint32_t, std::vector<uint32_t>, std::vector<uint32_t>>;
  static std::vector<DeleteEntry> DeleteEntries(const Message& m) {
    // The order of the entries is kept, unlike in Records(), because the deletion order is part of
    // what the tests check.
    std::vector<DeleteEntry> out;
    const Tm_array& entries = m.get_member_array(1, "DeleteObjectList");
    auto u32s = [](const Tm_array& arr) {
      std::vector<uint32_t> v;
      for (int i = 0; i < arr.get_member_count(); ++i) v.push_back(arr.get_member_uint32(i));
      return v;
    };
    for (int i = 0; i < entries.get_member_count(); ++i) {
      const Tm_struct& s = entries.get_member_struct(i);
      out.emplace_back(s.get_member_uint32("objectType"), u32s(s.get_member_array("parentIdList")),
                       u32s(s.get_member_array("blockIdList")));
    }
    return out;
  }

  // Not owned: the objects belong to the host's tree and are destroyed in Reset().
  std::vector<CPort*> ports_;
};

// ---- first apply, unchanged re-apply

TEST_F(ApplyTest, FirstApplySendsInterfacesThenOneAddMessageWithParentLists) {
  // Two routers, with an LSP and one child of each kind under the first, so that all five record
  // lists can be checked in one message.
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  Router b = MakeRouter(port, 0x0A000002);
  CScriptable* lsp = Make(kLsp, a.cfg);
  CScriptable* route = Make(kIpv4Route, lsp);
  CScriptable* route6 = Make(kIpv6Route, lsp);
  CScriptable* neighbor = Make(kNeighbor, lsp);

  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  // Interfaces go ahead of the IS-IS objects: the port's reply brings the interface handles that
  // the engine keeps for each router configuration.
  EXPECT_EQ(RequestNames(),
            (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));
  // One interface stack for each of the two routers.
  ASSERT_EQ(
      Requests("ngc_1.ConfigInterfaces")[0]->message.get_member_array(1, "ifStackList").get_member_count(),
      2);

  const Message& add = Requests("ngc_1.ConfigureIsisObjects")[0]->message;
  EXPECT_TRUE(add.get_member_bool(1, "isAdd"));
  using Map = std::map<uint32_t, std::vector<uint32_t>>;
  // Parent lists run from the router configuration downwards. The LSP names {ca}, while the
  // neighbor and both routes name {ca, lsp}. The router configuration itself names the router
  // above it.
  const uint32_t ca = a.cfg->GetObjectHandle();
  EXPECT_EQ(Records(add, "routers"), (Map{{ca, {a.router->GetObjectHandle()}},
                                          {b.cfg->GetObjectHandle(), {b.router->GetObjectHandle()}}}));
  EXPECT_EQ(Records(add, "lsps"), (Map{{lsp->GetObjectHandle(), {ca}}}));
  EXPECT_EQ(Records(add, "lspNeighbors"), (Map{{neighbor->GetObjectHandle(), {ca, lsp->GetObjectHandle()}}}));
  EXPECT_EQ(Records(add, "lspV4Routes"), (Map{{route->GetObjectHandle(), {ca, lsp->GetObjectHandle()}}}));
  EXPECT_EQ(Records(add, "lspV6Routes"), (Map{{route6->GetObjectHandle(), {ca, lsp->GetObjectHandle()}}}));
  EXPECT_EQ(qor::travex::CProtocolConfigHandler::Instance().GetEstimatedReconfigTimeout(port, 0), 3600);
  EXPECT_TRUE(qor::travex::CProtocolAsyncResultsHandler::Instance().IsStateResultRegistered(port, 8));

  // Nothing changed: nothing is sent.
  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_TRUE(Requests().empty()) << ::testing::PrintToString(RequestNames());
}

// Without a router configuration there is nothing to send and the estimate stays at -1, yet the
// port is still entered in StatusDelegatePorts.
TEST_F(ApplyTest, PortWithoutRoutersSendsNothing) {
  CPort* port = MakePort("Port 1");
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(qor::travex::CProtocolConfigHandler::Instance().GetEstimatedReconfigTimeout(port, 0), -1);
  EXPECT_EQ(GetIsisProtocolConfigImpl().StatusDelegatePorts.count(port->GetObjectHandle()), 1u);
}

// ---- deletion

TEST_F(ApplyTest, DeletionGoesOutInClassOrderAndFreesTheInterfacesAfterTheApply) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  Router b = MakeRouter(port, 0x0A000002);
  CScriptable* lspA = Make(kLsp, a.cfg);
  CScriptable* routeA = Make(kIpv4Route, lspA);
  // This LSP lies below the configuration deleted later. It gets no entry of its own in the
  // request, which is why two entries are expected there and not three.
  Make(kLsp, b.cfg);
  ASSERT_TRUE(Apply().ok());
  const auto& handles = GetIsisProtocolConfigImpl().Ipv4IfHandles[port];
  ASSERT_EQ(handles.count(b.cfg), 1u);
  // Copied now, because the deletion takes the handle out of the engine's lists and the test still
  // has to recognise it in the request.
  const uint32_t bIfHandle = handles.at(b.cfg).Handle;

  // Handles are read while the objects exist; after the apply the deleted ones must not be
  // touched.
  const uint32_t ca = a.cfg->GetObjectHandle(), la = lspA->GetObjectHandle(), ra = routeA->GetObjectHandle();
  const uint32_t cb = b.cfg->GetObjectHandle();
  routeA->MarkDelete();
  b.cfg->MarkDelete();
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);

  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.DeleteInterfaces"}));
  const MessageRecord* del = Requests("ngc_1.DeleteObject")[0];
  // The deletion is sent synchronously, so its outcome is known before the apply goes on.
  EXPECT_TRUE(del->isSync);
  const Tm_array& entries = del->message.get_member_array(1, "DeleteObjectList");
  ASSERT_EQ(entries.get_member_count(), 2);
  auto entry = [&](int i) {
    const Tm_struct& s = entries.get_member_struct(i);
    std::vector<uint32_t> parents, blocks;
    const Tm_array& p = s.get_member_array("parentIdList");
    for (int k = 0; k < p.get_member_count(); ++k) parents.push_back(p.get_member_uint32(k));
    const Tm_array& b2 = s.get_member_array("blockIdList");
    for (int k = 0; k < b2.get_member_count(); ++k) blocks.push_back(b2.get_member_uint32(k));
    return std::make_tuple(s.get_member_uint32("objectType"), parents, blocks);
  };
  // The route comes before the router configuration, and its parent list names both objects above
  // it. A router configuration is deleted with an empty parent list.
  EXPECT_EQ(entry(0), std::make_tuple(kIpv4Route, std::vector<uint32_t>{ca, la}, std::vector<uint32_t>{ra}));
  EXPECT_EQ(entry(1), std::make_tuple(kRouterCfg, std::vector<uint32_t>{}, std::vector<uint32_t>{cb}));

  const Message& delIf = Requests("ngc_1.DeleteInterfaces")[0]->message;
  const Tm_array& gone = delIf.get_member_array(1, "ilHandleList");
  ASSERT_EQ(gone.get_member_count(), 1);
  EXPECT_EQ(gone.get_member_uint32(0), bIfHandle);
  EXPECT_TRUE(GetIsisProtocolConfigImpl().HandlesToDelete[port].empty());
  // The handle left the port's last list as it was queued.
  std::set<std::string> dev;
  for (const LogEntry& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
    if (e.level == LOG_DEBUG) dev.insert(e.text);
  // The sizes follow the two routers: 2 handles known, 1 to delete, 1 left over. The texts are
  // matched exactly, including the double space after "Delete". As dev is a set, a line logged
  // twice would still count as 1.
  const std::vector<std::string> lines{
      "Delete interfaces for deleted protocol configs, count = 1 on port Port 1",
      "DeletedHndVec sz =: 1",
      "HndVec sz =: 2",
      "Delete  Hnd=: " + std::to_string(bIfHandle),
      "New HndVec sz =: 1",
      "Use default ReconfigTimeoutEstimate 3600 sec. for Protocol = ISIS",
      "Delete interface handle = " + std::to_string(bIfHandle) + " on port Port 1"};
  for (const std::string& line : lines) EXPECT_EQ(dev.count(line), 1u) << line;
  EXPECT_EQ(GetIsisProtocolConfigImpl().LastHandleLists[port].size(), 1u);
  // Only a deletion was sent: the result registration follows what is left.
  EXPECT_TRUE(qor::travex::CProtocolAsyncResultsHandler::Instance().IsStateResultRegistered(port, 8));
}

TEST_F(ApplyTest, PortThatOnlyLostItsRouterUnregistersItsStateResult) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  // Marks the router, not its IS-IS configuration. The configuration goes with it, so the requests
  // equal those of a direct deletion, and with nothing left on the port the state result is
  // switched off.
  a.router->MarkDelete();
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.DeleteInterfaces"}));
  EXPECT_FALSE(qor::travex::CProtocolAsyncResultsHandler::Instance().IsStateResultRegistered(port, 8));
}

// ---- modify and add

TEST_F(ApplyTest, ModifyGoesOutBeforeAdd) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());

  // One changed and one new object in the same apply. They must end up in separate messages, the
  // changed router with isAdd false and the new LSP with isAdd true, and neither may appear in the
  // other's message.
  a.cfg->SetHelloInterval(20);
  CScriptable* lsp = Make(kLsp, a.cfg);
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  auto configs = Requests("ngc_1.ConfigureIsisObjects");
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_FALSE(configs[0]->message.get_member_bool(1, "isAdd"));
  EXPECT_EQ(Records(configs[0]->message, "routers").count(a.cfg->GetObjectHandle()), 1u);
  EXPECT_EQ(Records(configs[0]->message, "lsps").size(), 0u);
  EXPECT_TRUE(configs[1]->message.get_member_bool(1, "isAdd"));
  EXPECT_EQ(Records(configs[1]->message, "lsps").count(lsp->GetObjectHandle()), 1u);
  EXPECT_EQ(Records(configs[1]->message, "routers").size(), 0u);
}

TEST_F(ApplyTest, ChangedInterfaceResendsStackAndRouterAndKeepsTheHandleInUse) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  // Remembered for comparison after the second apply. The port gives the same handle again, and
  // the engine must not mistake it for an old one and queue it for deletion.
  const uint32_t handle = GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle;

  // Changes the interface and leaves the router configuration itself alone. The router is resent
  // all the same, with the flag 0x02 telling the port that its IPv4 interface changed.
  dynamic_cast<qor::core::CIpv4If*>(a.ipv4)->SetAddress(qor::common::CIpAddress("192.0.2.9"));
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  // The port hands back the same handle for the same interface: nothing to delete.
  EXPECT_EQ(RequestNames(),
            (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));
  EXPECT_EQ(GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle, handle);
  const Message& modify = Requests("ngc_1.ConfigureIsisObjects")[0]->message;
  EXPECT_FALSE(modify.get_member_bool(1, "isAdd"));
  const Tm_struct& rc = modify.get_member_array(1, "routers")
                            .get_member_struct(0)
                            .get_member_struct("routerInfo")
                            .get_member_struct("RouterConfig");
  EXPECT_EQ(rc.get_member_uint16("IfChange"), 0x02);
  // Cleared by the send, so that a later modify does not report the same change again.
  EXPECT_EQ(a.cfg->GetIfChange(), 0);
}

TEST_F(ApplyTest, RebindingToAnotherInterfaceReplacesAndDeletesTheOldHandle) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  // Taken before the rebinding, since the engine's entry for this configuration is then
  // overwritten with the new handle.
  const uint32_t oldHandle = GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle;

  // The new interface stands on the same Ethernet layer as the old one. Just the relation from the
  // configuration moves, so this is a replacement and not a change of an existing interface.
  CScriptable* other = Make(qor::core::CIpv4If::CLASS_ID, a.router);
  other->AddObject(*a.eth, RelationType(qor::core::RELATION_STACKED_ON));
  a.cfg->RemoveObject(*a.ipv4, RelationType(qor::core::RELATION_USES_IF));
  a.cfg->AddObject(*other, RelationType(qor::core::RELATION_USES_IF));
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  // The old interface is deleted last. Deleting it earlier would take it away while the router on
  // the port still refers to it.
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects",
                                                      "ngc_1.DeleteInterfaces"}));
  const Tm_array& gone = Requests("ngc_1.DeleteInterfaces")[0]->message.get_member_array(1, "ilHandleList");
  ASSERT_EQ(gone.get_member_count(), 1);
  EXPECT_EQ(gone.get_member_uint32(0), oldHandle);
  EXPECT_NE(GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle, oldHandle);
}

TEST_F(ApplyTest, ChildrenResentOnceAfterTheRouterMarkedThemDirty) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  CScriptable* lsp = Make(kLsp, a.cfg);
  CScriptable* route = Make(kIpv4Route, lsp);
  CScriptable* neighbor = Make(kNeighbor, lsp);
  ASSERT_TRUE(Apply().ok());

  a.cfg->SetMetricMode(CIsisRouterConfig::WIDE);
  // Requests that the objects below the LSPs be sent again although they have not changed
  // themselves.
  a.cfg->SetIsRtrChildAttrDirty(true);
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  auto configs = Requests("ngc_1.ConfigureIsisObjects");
  ASSERT_EQ(configs.size(), 1u);
  const Message& modify = configs[0]->message;
  EXPECT_EQ(Records(modify, "lspV4Routes").count(route->GetObjectHandle()), 1u);
  EXPECT_EQ(Records(modify, "lspNeighbors").count(neighbor->GetObjectHandle()), 1u);
  EXPECT_EQ(Records(modify, "lsps").size(), 0u);  // an unchanged LSP is not resent
  // The mark works once: sending the children clears it, which is why the following apply has
  // nothing to send.
  EXPECT_FALSE(a.cfg->GetIsRtrChildAttrDirty());

  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_TRUE(Requests().empty()) << ::testing::PrintToString(RequestNames());
}

// ---- refusals and bad replies

TEST_F(ApplyTest, RefusedDeletionStopsThePortApply) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  CScriptable* lsp = Make(kLsp, a.cfg);
  ASSERT_TRUE(Apply().ok());

  lsp->MarkDelete();
  // This change would need a ConfigureIsisObjects request. Its absence below shows that the port's
  // apply ended at the refused deletion and did not simply have nothing further to do.
  a.cfg->SetHelloInterval(30);
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.DeleteObject");
  UseFailureTemplates();
  // Drops the lines of the first apply, so that UserFatalLines() returns those of the refused one.
  LoggerTestInterface::ClearEntries();
  auto result = Apply();
  EXPECT_TRUE(HasError(result, "Failed to delete ISIS on port Port 1")) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject"}));
  // The stack is not reconfigured after a deletion that failed.
  EXPECT_TRUE(CallsOf("ReconfigStack", port).empty());
  EXPECT_EQ(UserFatalLines(), (std::vector<std::string>{"refused delete: ISIS on Port 1"}));

  // Nobody knows what the port took: the next apply restarts it (the
  // offline clean-up, then an empty port) and sends it everything again.
  EXPECT_FALSE(port->IsInStep());
  // ClearFaults() is not called, yet the deletion now succeeds: the injected refusal was used up
  // by the first request it hit.
  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.ConfigInterfaces",
                                                      "ngc_1.ConfigureIsisObjects"}));
  // Sent as an add, since the restarted port holds nothing that could be modified.
  EXPECT_TRUE(Requests("ngc_1.ConfigureIsisObjects")[0]->message.get_member_bool(1, "isAdd"));
}

// The interfaces are accepted and the objects are refused, so the port is left half configured.
// The second apply has to recover from that without any help from the test.
TEST_F(ApplyTest, RefusedConfigurationIsACommandError) {
  CPort* port = MakePort("Port 1");
  MakeRouter(port, 0x0A000001);
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.ConfigureIsisObjects");
  UseFailureTemplates();
  LoggerTestInterface::ClearEntries();
  auto result = Apply();
  EXPECT_TRUE(HasError(result, "Failed to configure ISIS on port Port 1")) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(),
            (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));
  EXPECT_EQ(UserFatalLines(), (std::vector<std::string>{"refused config: ISIS on Port 1"}));

  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
}

// One row of the fault table. `name` becomes part of the test's name, so it must be unique and
// made of letters and digits; `error` must equal the reported text in full, because HasError does
// not look for parts.
struct ReplyFaultCase {
  const char* name;
  PortFault fault;
  const char* request;
  const char* error;
};

class ApplyReplyFaultTest : public ApplyTest, public ::testing::WithParamInterface<ReplyFaultCase> {};

// Each fault ends in its error and the apply ends (no endless wait).
TEST_P(ApplyReplyFaultTest, EndsInItsError) {
  const ReplyFaultCase& c = GetParam();
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  // A second router means two interfaces in the request, so the reply should carry two handles and
  // a shortened list no longer matches.
  MakeRouter(port, 0x0A000002);
  Make(kLsp, a.cfg);
  TestPortTestInterface::InjectFault(port, c.fault, c.request);
  auto result = Apply();
  EXPECT_TRUE(HasError(result, c.error)) << ErrorsOf(result);
  // Whatever reached the port, clearing the fault and applying again puts
  // it right.
  TestPortTestInterface::ClearFaults();
  // Apply() also compares the port with the project when it succeeds, so this checks the recovered
  // contents and not just the result.
  result = Apply();
  EXPECT_TRUE(result.ok()) << ErrorsOf(result);
}

// The last row shares its text with the refused configuration: for ConfigureIsisObjects a failed
// send and a refusal end in the same command error. The interface request has a separate text for
// a failed send.
INSTANTIATE_TEST_SUITE_P(
    Faults, ApplyReplyFaultTest,
    ::testing::Values(
        ReplyFaultCase{"ShortHandleList", PortFault::SHORT_HANDLE_LIST, "ngc_1.ConfigInterfaces",
                       "ParseResponseConfigIf: Unmatched interface-handle sizes"},
        ReplyFaultCase{"InterfaceReplyNotAReply", PortFault::WRONG_MESSAGE_TYPE, "ngc_1.ConfigInterfaces",
                       "Invalid response type in parse_response for configuring interfaces"},
        ReplyFaultCase{"InterfaceSendFails", PortFault::SEND_FAILS, "ngc_1.ConfigInterfaces",
                       "Error while sending async configure interface message"},
        ReplyFaultCase{"ConfigReplyNotAReply", PortFault::WRONG_MESSAGE_TYPE, "ngc_1.ConfigureIsisObjects",
                       "Invalid response type in parse_response for configuring ISIS"},
        ReplyFaultCase{"ConfigReplyWithoutContext", PortFault::MISSING_USER_CONTEXT,
                       "ngc_1.ConfigureIsisObjects",
                       "Invalid userContext in parse_response for configuring ISIS"},
        ReplyFaultCase{"ConfigSendFails", PortFault::SEND_FAILS, "ngc_1.ConfigureIsisObjects",
                       "Failed to configure ISIS on port Port 1"}),
    [](const ::testing::TestParamInfo<ReplyFaultCase>& info) { return std::string(info.param.name); });

// An interface reply that never comes: the host's guard against a wait that
// cannot finish ends the apply with an error instead of a hang.
TEST_F(ApplyTest, LostInterfaceReplyEndsTheApplyWithAnError) {
  CPort* port = MakePort("Port 1");
  MakeRouter(port, 0x0A000001);
  TestPortTestInterface::InjectFault(port, PortFault::NO_REPLY, "ngc_1.ConfigInterfaces");
  // The limit belongs to a singleton, so it is saved here and put back right after the apply. The
  // value 200 makes the guard act soon instead of after the usual number of idle yields.
  const uint64_t limit = CTaskManager::Instance().GetIdleYieldLimit();
  CTaskManager::Instance().SetIdleYieldLimit(200);
  auto result = CApplyDriver::Instance().Apply();
  CTaskManager::Instance().SetIdleYieldLimit(limit);
  EXPECT_FALSE(result.ok());
  TestPortTestInterface::ClearFaults();
  result = Apply();
  EXPECT_TRUE(result.ok()) << ErrorsOf(result);
}

TEST_F(ApplyTest, PortGoingOfflineIsNoLongerWaitedFor) {
  CPort* port = MakePort("Port 1");
  // A second, healthy port shows that losing one port does not keep the other from being
  // configured.
  CPort* other = MakePort("Port 2");
  MakeRouter(port, 0x0A000001);
  MakeRouter(other, 0x0A000002);
  TestPortTestInterface::InjectFault(port, PortFault::GO_OFFLINE, "ngc_1.ConfigInterfaces");
  // Calls the driver directly and ignores the result. Apply() could compare the offline port with
  // the project, which it cannot match at this point.
  CApplyDriver::Instance().Apply();
  EXPECT_FALSE(port->GetOnline());
  // No entry may be left for the port that went away, or the engine would go on waiting for its
  // reply.
  EXPECT_TRUE(GetIsisProtocolConfigImpl().InterfaceReplyDone.empty());
  EXPECT_TRUE(TestPortTestInterface::CompareWithProject(other).empty());
  // Back online, the port gets its whole configuration.
  TestPortTestInterface::ClearFaults();
  port->SetOnline(true);
  const auto result = Apply();
  EXPECT_TRUE(result.ok()) << ErrorsOf(result);
}

// ---- what the routing core is told

TEST_F(ApplyTest, EstimateAndStateResultFollowWhatThePortApplied) {
  using Calls = std::vector<std::tuple<int, uint32_t, int64_t>>;
  CPort* port = MakePort("Port 1");
  // Stays without a router, as a contrast: the same apply must tell the routing core nothing about
  // it.
  CPort* empty = MakePort("Port 2");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  // Read as daemon 0, protocol flag 0, 3600 seconds. The registration below reads daemon 0, flag
  // 8, switched on. Comparing whole lists also proves that each call was made once.
  EXPECT_EQ(CallsOf("SetEstimatedReconfigTimeout", port), (Calls{{0, 0u, 3600}}));
  EXPECT_EQ(CallsOf("SetRegisterStateResult", port), (Calls{{0, 8u, 1}}));
  // A port without IS-IS configurations: no estimate, no registration.
  EXPECT_TRUE(CallsOf("SetEstimatedReconfigTimeout", empty).empty());
  EXPECT_TRUE(CallsOf("SetRegisterStateResult", empty).empty());

  // Unchanged: nothing is sent, but the estimate and the registration are given again.
  ProtocolHandlerTestInterface::ClearCalls();
  ASSERT_TRUE(Apply().ok());
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(CallsOf("SetEstimatedReconfigTimeout", port), (Calls{{0, 0u, 3600}}));
  EXPECT_EQ(CallsOf("SetRegisterStateResult", port), (Calls{{0, 8u, 1}}));
  // With nothing sent, the stack is left alone, although the other two calls were repeated.
  EXPECT_TRUE(CallsOf("ReconfigStack", port).empty());

  // The only configuration removed: the stack is reconfigured after the
  // deletion and the registration is switched off.
  ProtocolHandlerTestInterface::ClearCalls();
  a.cfg->MarkDelete();
  ASSERT_TRUE(Apply().ok());
  // No add or modify follows the deletion, so the reconfiguration here can come from nothing but
  // the deletion.
  EXPECT_EQ(CallsOf("ReconfigStack", port), (Calls{{0, 0u, 0}}));
  EXPECT_EQ(CallsOf("SetRegisterStateResult", port), (Calls{{0, 8u, 0}}));
}

TEST_F(ApplyTest, QueuedInterfaceHandlesWaitUntilTheReconfigurationCompleted) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  const uint32_t ifHandle = GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle;

  a.cfg->MarkDelete();
  // Keeps the port's reconfiguration from completing, which holds back the interface deletion that
  // would otherwise follow in the same apply.
  ProtocolHandlerTestInterface::SetReconfigHeld(port, true);
  TestPortTestInterface::ClearTraffic();
  // Uses the driver directly, leaving out the comparison with the project, because the deleted
  // router's interface is still on the port. The traffic is therefore cleared by hand above.
  ASSERT_TRUE(CApplyDriver::Instance().Apply().ok());
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject"}));
  // The handle must survive in the queue between two applies; losing it would leave the interface
  // on the port for good.
  EXPECT_EQ(GetIsisProtocolConfigImpl().HandlesToDelete[port], (std::vector<uint32_t>{ifHandle}));

  // Once the port's stack is done, the next apply deletes the queued handle.
  ProtocolHandlerTestInterface::SetReconfigHeld(port, false);
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  // The project has not changed since, so the queue alone causes this request.
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteInterfaces"}));
  const Tm_array& gone = Requests("ngc_1.DeleteInterfaces")[0]->message.get_member_array(1, "ilHandleList");
  ASSERT_EQ(gone.get_member_count(), 1);
  EXPECT_EQ(gone.get_member_uint32(0), ifHandle);
  EXPECT_TRUE(GetIsisProtocolConfigImpl().HandlesToDelete[port].empty());
}

// Each port that sent a modify or add bucket stands once in the
// "RoutingApply" sub-context, in pointer order; a port that only deleted
// does not.
TEST_F(ApplyTest, RoutingApplySubContextListsEachConfiguredPortOnce) {
  CPort* p1 = MakePort("Port 1");
  CPort* p2 = MakePort("Port 2");
  CPort* p3 = MakePort("Port 3");
  Router a = MakeRouter(p1, 0x0A000001);
  Router b = MakeRouter(p2, 0x0A000002);
  Router c = MakeRouter(p3, 0x0A000003);
  ASSERT_TRUE(Apply().ok());

  // Two ports get a modify and the third just a deletion, which covers both sides of the rule.
  a.cfg->SetHelloInterval(20);
  b.cfg->SetHelloInterval(20);
  c.cfg->MarkDelete();
  IsisProtocolConfigImpl& engine = GetIsisProtocolConfigImpl();
  qor::core::ApplyContext context;
  // The engine is called directly to control the order. Port 1 comes twice to show that a repeated
  // port is listed once, and the sequence is unlike the sorted one expected below.
  for (CPort* p : {p2, p1, p3, p1}) {
    context.SetCurrentObject(p);
    engine.OnApplyToIL(context);
  }
  auto* routing = dynamic_cast<qor::travex::RoutingApplySubContext*>(
      context.GetApplySubContextInstance(qor::travex::kRoutingApplySubContextName));
  ASSERT_NE(routing, nullptr);
  std::vector<CPort*> expected{p1, p2};
  // Sorted by address, so the expected order can differ from the order of the port names and from
  // run to run.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(routing->GetPortList(), expected);
  // Every object sent was reported to the context (the twice-applied port twice).
  const ScriptableVec& processed = context.GetProcessedObjects();
  // Processed objects are not made unique, unlike the port list: a.cfg counts 2 for its two calls.
  // c.cfg counts 1, so deleted objects are reported too, although their port is missing from the
  // list.
  EXPECT_EQ(std::count(processed.begin(), processed.end(), a.cfg), 2);
  EXPECT_EQ(std::count(processed.begin(), processed.end(), b.cfg), 1);
  EXPECT_EQ(std::count(processed.begin(), processed.end(), c.cfg), 1);
  // Gives tasks started by the four calls a chance to run while `context` still exists.
  for (int i = 0; i < 4; ++i) CTaskManager::CtmYield(0, nullptr, false);
}

// The interface-change flags a changed interface gives its router, as the
// modify record carries them; they are cleared once the router was sent.
TEST_F(ApplyTest, InterfaceChangeFlagsFollowTheChangedInterface) {
  // The flags are bits that add up: 0x01 for the stack below, 0x02 for IPv4, 0x04 for global IPv6
  // and 0x08 for link-local IPv6. Changing the Ethernet layer and IPv4 together gives 0x01 + 0x02
  // = 0x03.
  struct Case {
    const char* name;
    bool eth, ipv4, global, linkLocal;
    uint16_t flags;
  };
  const Case cases[] = {
      {"ipv4", false, true, false, false, 0x02},
      {"global ipv6", false, false, true, false, 0x04},
      {"link-local ipv6", false, false, false, true, 0x08},
      {"stack below only", true, false, false, false, 0x01},
      {"stack below and ipv4", true, true, false, false, 0x03},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from an empty project. ports_ still holds the previous row's destroyed port
    // and would be compared in Apply() if it were not cleared.
    Reset();
    ports_.clear();
    CPort* port = MakePort("Port 1");
    Router r = MakeRouter(port, 0x0A000001);
    auto* global = dynamic_cast<qor::core::CIpv6If*>(Make(qor::core::CIpv6If::CLASS_ID, r.router));
    global->SetAddress(qor::common::CIpv6Address("2001:db8::1"));
    // Both IPv6 interfaces share the Ethernet layer with IPv4. One change of the source MAC thus
    // lies below all three, and the router still reports it as the single flag 0x01.
    global->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    auto* linkLocal = dynamic_cast<qor::core::CIpv6If*>(Make(qor::core::CIpv6If::CLASS_ID, r.router));
    linkLocal->SetAddress(qor::common::CIpv6Address("fe80::1"));
    linkLocal->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    r.cfg->AddObject(*global, RelationType(qor::core::RELATION_USES_IF));
    r.cfg->AddObject(*linkLocal, RelationType(qor::core::RELATION_USES_IF));
    auto result = Apply();
    ASSERT_TRUE(result.ok()) << ErrorsOf(result);
    // The link-local interface went out with prefix length 128.
    EXPECT_EQ(linkLocal->GetPrefixLength(), 128);

    // Changes start after the first apply: interfaces that are new to the port would go out with
    // an add and show no change flags.
    if (c.eth)
      dynamic_cast<qor::core::CEthIIIf*>(r.eth)->SetSourceMac(qor::common::CMacAddress("00:10:94:00:00:09"));
    if (c.ipv4) dynamic_cast<qor::core::CIpv4If*>(r.ipv4)->SetAddress(qor::common::CIpAddress("192.0.2.9"));
    if (c.global) global->SetAddress(qor::common::CIpv6Address("2001:db8::9"));
    if (c.linkLocal) linkLocal->SetAddress(qor::common::CIpv6Address("fe80::9"));
    result = Apply();
    ASSERT_TRUE(result.ok()) << ErrorsOf(result);
    auto configs = Requests("ngc_1.ConfigureIsisObjects");
    ASSERT_EQ(configs.size(), 1u);
    const Tm_struct& rc = configs[0]
                              ->message.get_member_array(1, "routers")
                              .get_member_struct(0)
                              .get_member_struct("routerInfo")
                              .get_member_struct("RouterConfig");
    EXPECT_EQ(rc.get_member_uint16("IfChange"), c.flags);
    // Starts the next modify from 0, so old flags cannot mix with new ones.
    EXPECT_EQ(r.cfg->GetIfChange(), 0);
  }
}

// Flags 0 leave the stored value alone; only a send clears it.
TEST_F(ApplyTest, StoredInterfaceChangeStaysWhenNothingChanged) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  a.cfg->SetIfChange(0x02);
  // Setting the value must not mark the configuration as changed; otherwise the apply would send
  // the router and clear the flag, and the test would show nothing.
  ASSERT_EQ(a.cfg->GetObjectState(), STATE_CLEAN);
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_TRUE(Requests().empty()) << ::testing::PrintToString(RequestNames());
  EXPECT_EQ(a.cfg->GetIfChange(), 0x02);
}

// Deletion entries: children before the objects above them, parent lists
// from the router configuration down, and none above a configuration named
// "Stp".
TEST_F(ApplyTest, DeletionEntriesRunInClassOrderWithTheirParentLists) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  Router stp = MakeRouter(port, 0x0A000002);
  stp.cfg->SetName("Stp");
  CScriptable* lspA = Make(kLsp, a.cfg);
  CScriptable* lspS = Make(kLsp, stp.cfg);
  CScriptable* routeS = Make(kIpv4Route, lspS);
  // Puts the objects on the port with their full parent lists, which the port later compares with
  // those in the deletion entries.
  ASSERT_TRUE(Apply().ok());

  IsisProtocolConfigImpl& engine = GetIsisProtocolConfigImpl();
  auto& handler = qor::travex::CProtocolConfigHandler::Instance();
  const uint32_t ca = a.cfg->GetObjectHandle(), la = lspA->GetObjectHandle(), ls = lspS->GetObjectHandle();

  // Filled by hand and passed straight to the engine, so no object is marked as deleted. The
  // router goes in before the LSP, yet the LSP must leave first: the order comes from the classes
  // and not from the insertion.
  qor::travex::OperationBucket bucket;
  bucket[kRouterCfg].insert(a.cfg);
  bucket[kLsp].insert(lspA);
  TestPortTestInterface::ClearTraffic();
  engine.DeleteProtocolObjects(port, bucket, handler);
  auto deletes = Requests("ngc_1.DeleteObject");
  ASSERT_EQ(deletes.size(), 1u);
  // The LSP names its router configuration as parent; the router configuration, being at the top,
  // names none.
  EXPECT_EQ(DeleteEntries(deletes[0]->message),
            (std::vector<DeleteEntry>{{kLsp, {ca}, {la}}, {kRouterCfg, {}, {ca}}}));
  EXPECT_TRUE(TestPortTestInterface::GetDatabase(port).Of(kRouterCfg).count(ca) == 0);

  // The port keeps the full parent lists, so it refuses the shortened ones.
  bucket.clear();
  bucket[kLsp].insert(lspS);
  bucket[kIpv4Route].insert(routeS);
  TestPortTestInterface::ClearTraffic();
  // The request is sent before the refusal turns into an exception, so its entries can still be
  // read from the traffic below.
  EXPECT_THROW(engine.DeleteProtocolObjects(port, bucket, handler), CCommandErrorException);
  deletes = Requests("ngc_1.DeleteObject");
  ASSERT_EQ(deletes.size(), 1u);
  // Without "Stp" the route's list would be {configuration, ls} and the LSP's {configuration}.
  // With it, the configuration drops out, leaving {ls} and an empty list.
  EXPECT_EQ(DeleteEntries(deletes[0]->message),
            (std::vector<DeleteEntry>{{kIpv4Route, {ls}, {routeS->GetObjectHandle()}}, {kLsp, {}, {ls}}}));
}

// Faults of the interface deletion after the project apply: a failed send
// keeps the handles queued for the next apply; a bad reply is reported.
TEST_F(ApplyTest, InterfaceDeletionFaultsEndInTheirErrors) {
  // stillQueued separates two outcomes. After a failed send the port never saw the request, so the
  // handle has to be tried again. After a bad reply the request did reach the port, so the handle
  // leaves the queue.
  struct Case {
    PortFault fault;
    const char* error;
    bool stillQueued;
  };
  const Case cases[] = {
      {PortFault::SEND_FAILS, "Error while sending async delete interface message", true},
      {PortFault::WRONG_MESSAGE_TYPE, "Error in async delete interfaces response", false},
      {PortFault::MISSING_USER_CONTEXT, "Invalid userContext in parse_response for configuring interfaces",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Reset();
    ports_.clear();
    CPort* port = MakePort("Port 1");
    Router a = MakeRouter(port, 0x0A000001);
    ASSERT_TRUE(Apply().ok());
    // Read before the deletion, as the expected content of the queue for the failed send.
    const uint32_t ifHandle = GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle;

    a.cfg->MarkDelete();
    TestPortTestInterface::InjectFault(port, c.fault, "ngc_1.DeleteInterfaces");
    // The driver is used directly because an error is expected here; the comparison with the
    // project comes with the Apply() after the fault is cleared.
    auto result = CApplyDriver::Instance().Apply();
    EXPECT_TRUE(HasError(result, c.error)) << ErrorsOf(result);
    EXPECT_EQ(GetIsisProtocolConfigImpl().HandlesToDelete[port],
              c.stillQueued ? std::vector<uint32_t>{ifHandle} : std::vector<uint32_t>{});
    TestPortTestInterface::ClearFaults();
    // For the failed send this apply also has to delete the handle that was kept, or the
    // comparison would find an interface the project no longer has.
    result = Apply();
    EXPECT_TRUE(result.ok()) << ErrorsOf(result);
  }
}

}  // namespace
