// Applying IS-IS configurations end to end: objects built in the host's
// tree, the host's apply driver, the simulated test ports. After every
// apply each port's database must equal what the project configures on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Command.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/ProtocolConfigHandler.h"

namespace {

using namespace qor::framework;
using qor::core::CApplyDriver;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::MessageRecord;
using qor::core::PortFault;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;

constexpr uint32_t kLsp = 0x0E004000;
constexpr uint32_t kNeighbor = 0x0E005000;
constexpr uint32_t kIpv4Route = 0x0E007000;
constexpr uint32_t kIpv6Route = 0x0E008000;
constexpr uint32_t kRouterCfg = 0x0E003000;

struct Router {
  CRouter* router = nullptr;
  CScriptable* eth = nullptr;
  CScriptable* ipv4 = nullptr;
  CIsisRouterConfig* cfg = nullptr;
};

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
    e.StatusDelegatePorts.clear();
    e.LastHandleLists.clear();
    e.HandlesToDelete.clear();
    e.PendingInterfaces.clear();
    e.Ipv4IfHandles.clear();
    e.Ipv6GlobalIfHandles.clear();
    e.Ipv6LinkLocalIfHandles.clear();
    e.RouterIdIfHandles.clear();
    e.InterfaceReplyDone.clear();
    TestPortTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  static CScriptable* Make(uint32_t cls, CScriptable* parent) {
    CScriptableCreator creator;
    CScriptable* obj = creator.Create(ClassId(cls), parent, true, true, 0);
    EXPECT_NE(obj, nullptr) << FormatId(cls);
    return obj;
  }

  CPort* MakePort(const std::string& name) {
    auto* port = dynamic_cast<CPort*>(Make(CPort::CLASS_ID, CProject::GetCurrentActiveInstance()));
    port->SetName(name);
    ports_.push_back(port);
    return port;
  }

  // An emulated router on the port with IPv4 over Ethernet and an IS-IS
  // router configuration using the IPv4 interface.
  Router MakeRouter(CPort* port, uint32_t routerId) {
    Router r;
    r.router = dynamic_cast<CRouter*>(Make(CRouter::CLASS_ID, CProject::GetCurrentActiveInstance()));
    r.router->SetRouterId(qor::common::CIpAddress(routerId));
    r.router->AddObject(*port, RelationType(qor::core::RELATION_DEVICE_PORT));
    r.eth = Make(qor::core::CEthIIIf::CLASS_ID, r.router);
    r.ipv4 = Make(qor::core::CIpv4If::CLASS_ID, r.router);
    r.ipv4->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    r.router->AddObject(*r.ipv4, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
    r.cfg = dynamic_cast<CIsisRouterConfig*>(Make(kRouterCfg, r.router));
    r.cfg->AddObject(*r.ipv4, RelationType(qor::core::RELATION_USES_IF));
    return r;
  }

  // Applies the project; after a clean apply every port must hold what the
  // project configures on it.
  qor::core::ApplyResult Apply() {
    TestPortTestInterface::ClearTraffic();
    qor::core::ApplyResult result = CApplyDriver::Instance().Apply();
    if (result.ok())
      for (CPort* port : ports_) {
        std::vector<std::string> diffs = TestPortTestInterface::CompareWithProject(port);
        EXPECT_TRUE(diffs.empty()) << port->GetName() << ": " << ::testing::PrintToString(diffs);
      }
    return result;
  }

  static std::vector<const MessageRecord*> Requests(const std::string& name = {}) {
    std::vector<const MessageRecord*> out;
    for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
      if (m.isRequest && (name.empty() || m.message.get_request_name() == name)) out.push_back(&m);
    return out;
  }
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
  static bool HasError(const qor::core::ApplyResult& r, const std::string& text) {
    for (const auto& e : r.errors)
      if (e.text == text) return true;
    return false;
  }

  // BlockId -> parent list of the records of one list of a configuration request.
  static std::map<uint32_t, std::vector<uint32_t>> Records(const Message& m, const std::string& list) {
    std::map<uint32_t, std::vector<uint32_t>> out;
    const Tm_array& a = m.get_member_array(1, list);
    auto u32s = [](const Tm_array& arr) {
      std::vector<uint32_t> v;
      for (int i = 0; i < arr.get_member_count(); ++i) v.push_back(arr.get_member_uint32(i));
      return v;
    };
    for (int i = 0; i < a.get_member_count(); ++i) {
      const Tm_struct& s = a.get_member_struct(i);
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
        const Tm_struct& c =
            s.get_member_struct("routeInfo").get_member_struct("IsisRouteParams").get_member_struct("RouteParams");
        out[c.get_member_uint32("BlockId")] = u32s(c.get_member_array("ParentIdList"));
      }
    }
    return out;
  }

  std::vector<CPort*> ports_;
};

// ---- first apply, unchanged re-apply

TEST_F(ApplyTest, FirstApplySendsInterfacesThenOneAddMessageWithParentLists) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  Router b = MakeRouter(port, 0x0A000002);
  CScriptable* lsp = Make(kLsp, a.cfg);
  CScriptable* route = Make(kIpv4Route, lsp);
  CScriptable* route6 = Make(kIpv6Route, lsp);
  CScriptable* neighbor = Make(kNeighbor, lsp);

  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));
  ASSERT_EQ(Requests("ngc_1.ConfigInterfaces")[0]->message.get_member_array(1, "ifStackList").get_member_count(), 2);

  const Message& add = Requests("ngc_1.ConfigureIsisObjects")[0]->message;
  EXPECT_TRUE(add.get_member_bool(1, "isAdd"));
  using Map = std::map<uint32_t, std::vector<uint32_t>>;
  const uint32_t ca = a.cfg->GetObjectHandle();
  EXPECT_EQ(Records(add, "routers"),
            (Map{{ca, {a.router->GetObjectHandle()}}, {b.cfg->GetObjectHandle(), {b.router->GetObjectHandle()}}}));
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
  Make(kLsp, b.cfg);
  ASSERT_TRUE(Apply().ok());
  const auto& handles = GetIsisProtocolConfigImpl().Ipv4IfHandles[port];
  ASSERT_EQ(handles.count(b.cfg), 1u);
  const uint32_t bIfHandle = handles.at(b.cfg).Handle;

  const uint32_t ca = a.cfg->GetObjectHandle(), la = lspA->GetObjectHandle(), ra = routeA->GetObjectHandle();
  const uint32_t cb = b.cfg->GetObjectHandle();
  routeA->MarkDelete();
  b.cfg->MarkDelete();
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);

  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.DeleteInterfaces"}));
  const MessageRecord* del = Requests("ngc_1.DeleteObject")[0];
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
  EXPECT_EQ(entry(0), std::make_tuple(kIpv4Route, std::vector<uint32_t>{ca, la}, std::vector<uint32_t>{ra}));
  EXPECT_EQ(entry(1), std::make_tuple(kRouterCfg, std::vector<uint32_t>{}, std::vector<uint32_t>{cb}));

  const Message& delIf = Requests("ngc_1.DeleteInterfaces")[0]->message;
  const Tm_array& gone = delIf.get_member_array(1, "ilHandleList");
  ASSERT_EQ(gone.get_member_count(), 1);
  EXPECT_EQ(gone.get_member_uint32(0), bIfHandle);
  EXPECT_TRUE(GetIsisProtocolConfigImpl().HandlesToDelete[port].empty());
  // Only a deletion was sent: the result registration follows what is left.
  EXPECT_TRUE(qor::travex::CProtocolAsyncResultsHandler::Instance().IsStateResultRegistered(port, 8));
}

TEST_F(ApplyTest, PortThatOnlyLostItsRouterUnregistersItsStateResult) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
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
  const uint32_t handle = GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle;

  dynamic_cast<qor::core::CIpv4If*>(a.ipv4)->SetAddress(qor::common::CIpAddress("192.0.2.9"));
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  // The port hands back the same handle for the same interface: nothing to delete.
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));
  EXPECT_EQ(GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle, handle);
  const Message& modify = Requests("ngc_1.ConfigureIsisObjects")[0]->message;
  EXPECT_FALSE(modify.get_member_bool(1, "isAdd"));
  const Tm_struct& rc = modify.get_member_array(1, "routers")
                            .get_member_struct(0)
                            .get_member_struct("routerInfo")
                            .get_member_struct("RouterConfig");
  EXPECT_EQ(rc.get_member_uint16("IfChange"), 0x02);
  EXPECT_EQ(a.cfg->GetIfChange(), 0);
}

TEST_F(ApplyTest, RebindingToAnotherInterfaceReplacesAndDeletesTheOldHandle) {
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  ASSERT_TRUE(Apply().ok());
  const uint32_t oldHandle = GetIsisProtocolConfigImpl().Ipv4IfHandles[port].at(a.cfg).Handle;

  CScriptable* other = Make(qor::core::CIpv4If::CLASS_ID, a.router);
  other->AddObject(*a.eth, RelationType(qor::core::RELATION_STACKED_ON));
  a.cfg->RemoveObject(*a.ipv4, RelationType(qor::core::RELATION_USES_IF));
  a.cfg->AddObject(*other, RelationType(qor::core::RELATION_USES_IF));
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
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
  a.cfg->SetIsRtrChildAttrDirty(true);
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  auto configs = Requests("ngc_1.ConfigureIsisObjects");
  ASSERT_EQ(configs.size(), 1u);
  const Message& modify = configs[0]->message;
  EXPECT_EQ(Records(modify, "lspV4Routes").count(route->GetObjectHandle()), 1u);
  EXPECT_EQ(Records(modify, "lspNeighbors").count(neighbor->GetObjectHandle()), 1u);
  EXPECT_EQ(Records(modify, "lsps").size(), 0u);  // an unchanged LSP is not resent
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
  a.cfg->SetHelloInterval(30);
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.DeleteObject");
  auto result = Apply();
  EXPECT_TRUE(HasError(result, "Failed to delete ISIS on port Port 1")) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject"}));
  bool fatal = false;
  for (const LogEntry& e : LoggerTestInterface::GetEntries("user.ISIS")) fatal |= e.level == LOG_FATAL;
  EXPECT_TRUE(fatal);

  // The apply was not committed: the next one sends the same changes.
  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.ConfigureIsisObjects"}));
}

TEST_F(ApplyTest, RefusedConfigurationIsACommandError) {
  CPort* port = MakePort("Port 1");
  MakeRouter(port, 0x0A000001);
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.ConfigureIsisObjects");
  auto result = Apply();
  EXPECT_TRUE(HasError(result, "Failed to configure ISIS on port Port 1")) << ErrorsOf(result);
  EXPECT_EQ(RequestNames(), (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));

  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
}

struct ReplyFaultCase {
  const char* name;
  PortFault fault;
  const char* request;
  const char* error;
  // Nothing reached the port, so repeating the apply puts it right. (When
  // the port took the request but its reply was bad, the uncommitted apply
  // repeats additions the port already holds.)
  bool nothingReachedThePort;
};

class ApplyReplyFaultTest : public ApplyTest, public ::testing::WithParamInterface<ReplyFaultCase> {};

// Each fault ends in its error and the apply ends (no endless wait).
TEST_P(ApplyReplyFaultTest, EndsInItsError) {
  const ReplyFaultCase& c = GetParam();
  CPort* port = MakePort("Port 1");
  Router a = MakeRouter(port, 0x0A000001);
  MakeRouter(port, 0x0A000002);
  Make(kLsp, a.cfg);
  TestPortTestInterface::InjectFault(port, c.fault, c.request);
  auto result = Apply();
  EXPECT_TRUE(HasError(result, c.error)) << ErrorsOf(result);
  result = Apply();
  if (c.nothingReachedThePort) {
    EXPECT_TRUE(result.ok()) << ErrorsOf(result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ApplyReplyFaultTest,
    ::testing::Values(
        ReplyFaultCase{"ShortHandleList", PortFault::SHORT_HANDLE_LIST, "ngc_1.ConfigInterfaces",
                       "ParseResponseConfigIf: Unmatched interface-handle sizes", false},
        ReplyFaultCase{"InterfaceReplyNotAReply", PortFault::WRONG_MESSAGE_TYPE, "ngc_1.ConfigInterfaces",
                       "Invalid response type in parse_response for configuring interfaces", false},
        ReplyFaultCase{"InterfaceSendFails", PortFault::SEND_FAILS, "ngc_1.ConfigInterfaces",
                       "Error while sending async configure interface message", true},
        ReplyFaultCase{"ConfigReplyNotAReply", PortFault::WRONG_MESSAGE_TYPE, "ngc_1.ConfigureIsisObjects",
                       "Invalid response type in parse_response for configuring ISIS", false},
        ReplyFaultCase{"ConfigReplyWithoutContext", PortFault::MISSING_USER_CONTEXT, "ngc_1.ConfigureIsisObjects",
                       "Invalid userContext in parse_response for configuring ISIS", false},
        ReplyFaultCase{"ConfigSendFails", PortFault::SEND_FAILS, "ngc_1.ConfigureIsisObjects",
                       "Failed to configure ISIS on port Port 1", true}),
    [](const ::testing::TestParamInfo<ReplyFaultCase>& info) { return std::string(info.param.name); });

// An interface reply that never comes: the host's guard against a wait that
// cannot finish ends the apply with an error instead of a hang.
TEST_F(ApplyTest, LostInterfaceReplyEndsTheApplyWithAnError) {
  CPort* port = MakePort("Port 1");
  MakeRouter(port, 0x0A000001);
  TestPortTestInterface::InjectFault(port, PortFault::NO_REPLY, "ngc_1.ConfigInterfaces");
  const uint64_t limit = CTaskManager::Instance().GetIdleYieldLimit();
  CTaskManager::Instance().SetIdleYieldLimit(200);
  auto result = CApplyDriver::Instance().Apply();
  CTaskManager::Instance().SetIdleYieldLimit(limit);
  EXPECT_FALSE(result.ok());
}

TEST_F(ApplyTest, PortGoingOfflineIsNoLongerWaitedFor) {
  CPort* port = MakePort("Port 1");
  CPort* other = MakePort("Port 2");
  MakeRouter(port, 0x0A000001);
  MakeRouter(other, 0x0A000002);
  TestPortTestInterface::InjectFault(port, PortFault::GO_OFFLINE, "ngc_1.ConfigInterfaces");
  CApplyDriver::Instance().Apply();
  EXPECT_FALSE(port->GetOnline());
  EXPECT_TRUE(GetIsisProtocolConfigImpl().InterfaceReplyDone.empty());
  EXPECT_TRUE(TestPortTestInterface::CompareWithProject(other).empty());
}

}  // namespace
