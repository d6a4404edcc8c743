// A test port going offline: the engine forgets the port's bookkeeping,
// deletes every IS-IS router configuration on the port (their children go
// with them) and, once the port has finished reconfiguring, the interfaces
// of its last interface reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IsisIds.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using isis_test::MakePort;
using qor::core::CApplyDriver;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::MessageRecord;
using qor::core::PortFault;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;
using qor::travex::ProtocolHandlerCall;
using qor::travex::ProtocolHandlerTestInterface;

constexpr uint32_t kRouterCfg = qor::isis::ids::isis_router_config::CLASS_ID;
constexpr uint32_t kLsp = qor::isis::ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kIpv4Route = qor::isis::ids::ipv4_isis_routes_config::CLASS_ID;

class PortOfflineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  // An emulated router on the port, IPv4 over Ethernet, and its IS-IS router configuration.
  static CIsisRouterConfig* MakeRouter(CPort* port, uint32_t routerId) {
    return isis_test::MakeRouter(port, routerId).cfg;
  }
  static void ApplyOk() {
    auto result = CApplyDriver::Instance().Apply();
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0].text);
    TestPortTestInterface::ClearTraffic();
    ProtocolHandlerTestInterface::ClearCalls();
    LoggerTestInterface::ClearEntries();
  }

  // The fault cleared and the port back online, the next apply gives it the
  // whole configuration.
  static void ExpectBackInStep(CPort* port) {
    TestPortTestInterface::ClearFaults();
    port->SetOnline(true);
    ApplyOk();
    EXPECT_TRUE(TestPortTestInterface::CompareWithProject(port).empty())
        << ::testing::PrintToString(TestPortTestInterface::CompareWithProject(port));
  }

  static std::vector<const MessageRecord*> Requests(const std::string& name = {}) {
    std::vector<const MessageRecord*> out;
    for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
      if (m.isRequest && (name.empty() || m.message.get_request_name() == name)) out.push_back(&m);
    return out;
  }
  // The names of the routing-core calls made for the port, in order.
  static std::vector<std::string> CallNames(CPort* port) {
    std::vector<std::string> out;
    for (const ProtocolHandlerCall& c : ProtocolHandlerTestInterface::GetCalls())
      if (c.port == port) out.push_back(c.name);
    return out;
  }
  static bool Logged(const std::string& text, LogLevel level) {
    for (const LogEntry& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
      if (e.text == text && e.level == level) return true;
    return false;
  }
  static std::vector<uint32_t> U32s(const Tm_array& arr) {
    std::vector<uint32_t> v;
    for (int i = 0; i < arr.get_member_count(); ++i) v.push_back(arr.get_member_uint32(i));
    return v;
  }
  static size_t IsisObjectCount(CPort* port) {
    size_t n = 0;
    for (const auto& entry : TestPortTestInterface::GetDatabase(port).objects) n += entry.second.size();
    return n;
  }
};

TEST_F(PortOfflineTest, ChangeThatLeavesThePortOnlineOrComesFromNoPortDoesNothing) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port, 0x0A000001);
  ApplyOk();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  // The online property set again to true, then the delegate called for objects that are no port.
  port->SetOnline(true);
  e.OnPortStatusChanged(cfg->GetParent(), CPort::PROP_ONLINE);
  e.OnPortStatusChanged(nullptr, CPort::PROP_ONLINE);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(ProtocolHandlerTestInterface::GetCalls().empty());
  EXPECT_EQ(e.LastHandleLists[port].size(), 1u);
  EXPECT_EQ(e.Ipv4IfHandles[port].size(), 1u);
  EXPECT_EQ(IsisObjectCount(port), 1u);
}

TEST_F(PortOfflineTest, OfflinePortGetsOneDeletionOfAllItsRoutersThenItsInterfaces) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* a = MakeRouter(port, 0x0A000001);
  CIsisRouterConfig* b = MakeRouter(port, 0x0A000002);
  CScriptable* lsp = Make(kLsp, a);
  Make(kIpv4Route, lsp);
  ApplyOk();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  const std::vector<uint32_t> ifHandles = e.LastHandleLists[port];
  ASSERT_EQ(ifHandles.size(), 2u);
  ASSERT_EQ(TestPortTestInterface::GetDatabase(port).interfaces.size(), 2u);
  ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(true);

  port->SetOnline(false);

  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->message.get_request_name(), "ngc_1.DeleteObject");
  EXPECT_EQ(requests[1]->message.get_request_name(), "ngc_1.DeleteInterfaces");
  // One entry per router configuration; the LSP and its route go with their router.
  const Tm_array& entries = requests[0]->message.get_member_array(1, "DeleteObjectList");
  ASSERT_EQ(entries.get_member_count(), 2);
  std::vector<uint32_t> deleted;
  for (int i = 0; i < entries.get_member_count(); ++i) {
    const Tm_struct& entry = entries.get_member_struct(i);
    EXPECT_EQ(entry.get_member_uint32("objectType"), kRouterCfg);
    EXPECT_TRUE(U32s(entry.get_member_array("parentIdList")).empty());
    for (uint32_t h : U32s(entry.get_member_array("blockIdList"))) deleted.push_back(h);
  }
  std::sort(deleted.begin(), deleted.end());
  std::vector<uint32_t> expected{a->GetObjectHandle(), b->GetObjectHandle()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(deleted, expected);
  EXPECT_EQ(U32s(requests[1]->message.get_member_array(1, "ilHandleList")), ifHandles);

  EXPECT_EQ(CallNames(port), (std::vector<std::string>{"ClearNotify", "SetEstimatedReconfigTimeout",
                                                       "ReconfigStack", "UnregisterForResultNotification"}));
  EXPECT_EQ(qor::travex::CProtocolConfigHandler::Instance().GetEstimatedReconfigTimeout(port, 0), 3600);
  EXPECT_EQ(IsisObjectCount(port), 0u);
  EXPECT_TRUE(TestPortTestInterface::GetDatabase(port).interfaces.empty());
  // Forgotten, but the entries stay; the delegate stays placed.
  EXPECT_TRUE(e.LastHandleLists.at(port).empty());
  EXPECT_TRUE(e.Ipv4IfHandles.at(port).empty());
  EXPECT_TRUE(e.HandlesToDelete.at(port).empty());
  EXPECT_EQ(e.StatusDelegatePorts.count(port->GetObjectHandle()), 1u);
  EXPECT_TRUE(Logged("Clear Vecs. PortStatus OffLine on port p1 protocol ISIS", LOG_DEBUG));
  EXPECT_TRUE(Logged("DeleteAllProtocolObjects on port p1", LOG_DEBUG));
  EXPECT_TRUE(Logged("Sending delete Interfaces, Count = 2 on port p1", LOG_DEBUG));
  // The IS-IS objects stay in the host's tree.
  EXPECT_FALSE(a->IsDeleted());
  EXPECT_FALSE(b->IsDeleted());
}

TEST_F(PortOfflineTest, UnfinishedReconfigurationKeepsTheInterfacesAndTheLastHandleList) {
  CPort* port = MakePort("p1");
  MakeRouter(port, 0x0A000001);
  MakeRouter(port, 0x0A000002);
  ApplyOk();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  const std::vector<uint32_t> ifHandles = e.LastHandleLists[port];

  port->SetOnline(false);  // the stand-in finishes reconfiguring only at the next yield

  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]->message.get_request_name(), "ngc_1.DeleteObject");
  EXPECT_EQ(e.LastHandleLists.at(port), ifHandles);
  EXPECT_EQ(IsisObjectCount(port), 0u);
  EXPECT_EQ(TestPortTestInterface::GetDatabase(port).interfaces.size(), 2u);
  EXPECT_TRUE(Logged("Reconfig not finished skip delete interfaces: Count = 2 on port p1", LOG_DEBUG));
  EXPECT_EQ(CallNames(port).back(), "UnregisterForResultNotification");
}

TEST_F(PortOfflineTest, PortWithoutIsisConfigurationsOnlyClearsItsNotifications) {
  CPort* port = MakePort("p1");
  ApplyOk();
  GetIsisProtocolConfigImpl().OnPortStatusChanged(port, CPort::PROP_ONLINE);  // never applied: no delegate
  port->SetOnline(false);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(CallNames(port), (std::vector<std::string>{"ClearNotify"}));
  EXPECT_TRUE(Logged("Nothing to delete for DeleteAll on port p1 protocol ISIS", LOG_WARN));
}

TEST_F(PortOfflineTest, RemovedConfigurationIsDeletedToo) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port, 0x0A000001);
  ApplyOk();
  const uint32_t handle = cfg->GetObjectHandle();
  cfg->MarkDelete(true, true);  // not applied yet
  port->SetOnline(false);
  const auto requests = Requests("ngc_1.DeleteObject");
  ASSERT_EQ(requests.size(), 1u);
  const Tm_array& entries = requests[0]->message.get_member_array(1, "DeleteObjectList");
  ASSERT_EQ(entries.get_member_count(), 1);
  EXPECT_EQ(U32s(entries.get_member_struct(0).get_member_array("blockIdList")),
            std::vector<uint32_t>{handle});
  EXPECT_EQ(IsisObjectCount(port), 0u);
}

// The engine's error leaves its clean-up; the host reports it instead of
// throwing it at whoever reported the port's state.
TEST_F(PortOfflineTest, RefusedDeletionIsReportedAndSkipsInterfacesAndUnregistration) {
  CPort* port = MakePort("p1");
  MakeRouter(port, 0x0A000001);
  ApplyOk();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  e.HandlesToDelete[port] = {77};
  ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(true);
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.DeleteObject");
  EXPECT_NO_THROW(port->SetOnline(false));
  const auto late = qor::core::ApplyTestInterface::TakeLateReplyErrors();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "Failed to delete ISIS on port p1");
  EXPECT_EQ(late[0].where, "offline p1");
  EXPECT_THROW(std::rethrow_exception(late[0].error), CCommandErrorException);
  EXPECT_TRUE(Requests("ngc_1.DeleteInterfaces").empty());
  EXPECT_EQ(CallNames(port), (std::vector<std::string>{"ClearNotify", "SetEstimatedReconfigTimeout"}));
  // The bookkeeping was emptied before the deletion was sent.
  EXPECT_TRUE(e.HandlesToDelete.at(port).empty());
  EXPECT_TRUE(e.Ipv4IfHandles.at(port).empty());
  EXPECT_EQ(e.LastHandleLists.at(port).size(), 1u);
  ExpectBackInStep(port);
}

TEST_F(PortOfflineTest, FailedInterfaceDeletionSendIsReportedAndSkipsUnregistration) {
  CPort* port = MakePort("p1");
  MakeRouter(port, 0x0A000001);
  ApplyOk();
  ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(true);
  TestPortTestInterface::InjectFault(port, PortFault::SEND_FAILS, "ngc_1.DeleteInterfaces");
  EXPECT_NO_THROW(port->SetOnline(false));
  const auto late = qor::core::ApplyTestInterface::TakeLateReplyErrors();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "Error while sending async delete interface message");
  EXPECT_EQ(IsisObjectCount(port), 0u);
  EXPECT_EQ(CallNames(port).back(), "ReconfigStack");
  ExpectBackInStep(port);
}

TEST_F(PortOfflineTest, QueuedHandlesAreDroppedAndComingBackOnlineSendsNothing) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port, 0x0A000001);
  Make(kLsp, cfg);
  ApplyOk();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  e.HandlesToDelete[port] = {77};
  ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(true);
  port->SetOnline(false);
  const auto del = Requests("ngc_1.DeleteInterfaces");
  ASSERT_EQ(del.size(), 1u);
  EXPECT_EQ(U32s(del[0]->message.get_member_array(1, "ilHandleList")), std::vector<uint32_t>{1});
  TestPortTestInterface::ClearTraffic();
  port->SetOnline(true);
  EXPECT_TRUE(Requests().empty());  // back online: nothing until the next apply
}

// The port goes offline at the first yield of its apply, before its router
// was sent: its clean-up names a router the port never got (an offline port
// takes that), the apply is not held up by the interface reply that never
// comes, and it fails for that port; back online, the port gets everything.
TEST_F(PortOfflineTest, PortGoingOfflineDuringTheApplyIsNotWaitedFor) {
  CPort* port = MakePort("p1");
  MakeRouter(port, 0x0A000001);
  TestPortTestInterface::InjectFault(port, PortFault::GO_OFFLINE, "ngc_1.ConfigInterfaces");
  auto result = CApplyDriver::Instance().Apply();
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].text,
            "Port p1 went offline on ngc_1.ConfigInterfaces (its whole configuration goes again at the next "
            "apply)");
  EXPECT_FALSE(port->GetOnline());
  EXPECT_EQ(GetIsisProtocolConfigImpl().InterfaceReplyDone.count(port), 0u);
  EXPECT_EQ(Requests("ngc_1.DeleteObject").size(), 1u);

  port->SetOnline(true);
  ApplyOk();
  EXPECT_TRUE(TestPortTestInterface::CompareWithProject(port).empty())
      << ::testing::PrintToString(TestPortTestInterface::CompareWithProject(port));
}

// An interface reply that arrives after its port went offline finds the
// port's pending list emptied.
TEST_F(PortOfflineTest, InterfaceReplyAfterThePortWentOfflineIsUnmatched) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port, 0x0A000001);
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  ASSERT_TRUE(e.ConfigureInterfaces({cfg}, {}, port));  // the reply is on its way
  ASSERT_EQ(e.PendingInterfaces[port].size(), 1u);
  port->SetOnline(false);
  // The port never got the router; offline, it takes its deletion all the same.
  EXPECT_NO_THROW(e.OnPortStatusChanged(port, CPort::PROP_ONLINE));
  EXPECT_TRUE(e.PendingInterfaces.at(port).empty());
  CTaskManager::CtmYield(0, nullptr, false);
  const auto late = qor::core::ApplyTestInterface::TakeLateReplyErrors();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "ParseResponseConfigIf: Unmatched interface-handle sizes");
}

}  // namespace
