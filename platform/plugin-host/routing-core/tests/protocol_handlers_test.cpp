// The routing core's per-port services: reconfiguration, estimates, stack
// control and result registrations; the "RoutingApply" sub-context.
#include <gtest/gtest.h>

#include "qor/core/Apply.h"
#include "qor/core/Port.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/MplsResultsHandler.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "qor/travex/RoutingApply.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::travex;
using qor::core::CPort;

// Fixture with one port under the active project. The handlers are reached through Instance() and
// the test interface is static, so their state outlives a single test; it is reset both before and
// after, and each test can count on an empty call log.
class ProtocolHandlers : public ::testing::Test {
 protected:
  void SetUp() override {
    ProtocolHandlerTestInterface::Reset();
    CScriptableCreator c;
    port = dynamic_cast<CPort*>(c.Create(ClassId(CPort::CLASS_ID), CProject::GetCurrentActiveInstance()));
    ASSERT_NE(port, nullptr);
  }
  void TearDown() override {
    // Recorded calls hold port pointers, so the records and the queued tasks go before the objects
    // they may refer to.
    ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
  }
  CPort* port = nullptr;
};

TEST_F(ProtocolHandlers, AReconfigurationCompletesAtTheNextYieldUnlessHeld) {
  auto& h = CProtocolConfigHandler::Instance();
  // A port that has had no reconfiguration counts as completed.
  EXPECT_TRUE(h.IsReconfigCompleted(port, 0));
  h.ReconfigStack(port, 0);
  EXPECT_FALSE(h.IsReconfigCompleted(port, 0));
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_TRUE(h.IsReconfigCompleted(port, 0));

  // The hold is set before the request. The same yield that completed the first request now leaves
  // this one pending, and lifting the hold completes it without a further yield.
  ProtocolHandlerTestInterface::SetReconfigHeld(port, true);
  h.ReconfigStack(port, 0);
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_FALSE(h.IsReconfigCompleted(port, 0));
  ProtocolHandlerTestInterface::SetReconfigHeld(port, false);
  EXPECT_TRUE(h.IsReconfigCompleted(port, 0));
}

TEST_F(ProtocolHandlers, AReconfigurationCanCompleteAtOnceButAHeldPortStaysHeld) {
  auto& h = CProtocolConfigHandler::Instance();
  ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(true);
  h.ReconfigStack(port, 0);
  EXPECT_TRUE(h.IsReconfigCompleted(port, 0));
  // The hold outranks completing at once, which is still switched on here, and a yield does not
  // end it either.
  ProtocolHandlerTestInterface::SetReconfigHeld(port, true);
  h.ReconfigStack(port, 0);
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_FALSE(h.IsReconfigCompleted(port, 0));
  ProtocolHandlerTestInterface::Reset();  // also ends completing at once
  h.ReconfigStack(port, 0);
  EXPECT_FALSE(h.IsReconfigCompleted(port, 0));
}

TEST_F(ProtocolHandlers, ClearNotifyIsRecordedWithThePort) {
  CMplsResultsHandler::Instance().ClearNotify(port);
  const auto& calls = ProtocolHandlerTestInterface::GetCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "ClearNotify");
  EXPECT_EQ(calls[0].port, port);
}

TEST_F(ProtocolHandlers, EstimatesAndCallsAreKeptPerPort) {
  auto& h = CProtocolConfigHandler::Instance();
  // -1 means that the port has no estimate. The two reads leave no entry in the call log, which is
  // why it holds just the one call below.
  EXPECT_EQ(h.GetEstimatedReconfigTimeout(port, 0), -1);
  h.SetEstimatedReconfigTimeout(port, 0, 3600);
  EXPECT_EQ(h.GetEstimatedReconfigTimeout(port, 0), 3600);
  const auto& calls = ProtocolHandlerTestInterface::GetCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "SetEstimatedReconfigTimeout");
  EXPECT_EQ(calls[0].port, port);
  EXPECT_EQ(calls[0].value, 3600);
}

TEST_F(ProtocolHandlers, StackControlNeedsAnOnlinePort) {
  auto& h = CProtocolConfigHandler::Instance();
  Message m;
  EXPECT_EQ(h.StartStack(port, 0, m, 8, {5, 6}, true), 0);
  ProtocolHandlerTestInterface::SetControlStatus(7);
  EXPECT_EQ(h.StopStack(port, 0, m, 8, {5}, true), 7);
  // Back to 0, so that a non-zero result from the next call must come from the port being offline.
  ProtocolHandlerTestInterface::SetControlStatus(0);
  port->SetOnline(false);
  EXPECT_NE(h.EstablishStack(port, 0, m, 8, {5}, true), 0);
  const auto& calls = ProtocolHandlerTestInterface::GetCalls();
  // The refused EstablishStack is logged as well, so a logged call does not mean that the call
  // succeeded.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "StartStack");
  EXPECT_EQ(calls[0].handles, (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(calls[0].protocolFlag, 8u);
}

TEST_F(ProtocolHandlers, ResultRegistrationsReachTheDelegateOfTheirFlag) {
  auto& r = CProtocolAsyncResultsHandler::Instance();
  int delivered = 0;
  // The delegate adds up the number of ngc1Results, so one delivery of the two entries below moves
  // the sum from 0 to 2, and a repeated delivery would show as 4.
  r.RegisterAsyncResultHandler(
      8, AsyncResultDelegate([&](const ProtocolResultVecStruct& v, CScriptableCreator&,
                                 double) { delivered += static_cast<int>(v.ngc1Results.size()); },
                             nullptr, "test"));
  ProtocolResultVecStruct v;
  v.ngc1Results.resize(2);
  r.ParseResult(v, port);
  EXPECT_EQ(delivered, 0);  // the port is not registered
  // Delivery needs both halves: a delegate for flag 8 and a registration of this port under flag
  // 8. With both in place the same ParseResult call gets through.
  r.SetRegisterStateResult(8, 0, port, true);
  EXPECT_TRUE(r.IsStateResultRegistered(port, 8));
  EXPECT_EQ(r.GetResultProtocolFlag(port), 8u);
  r.ParseResult(v, port);
  EXPECT_EQ(delivered, 2);
  r.SetRegisterStateResult(8, 0, port, false);
  EXPECT_FALSE(r.IsStateResultRegistered(port, 8));
  // The stats registration is made after the state one has been dropped, so the flag that is
  // cleared below can only stem from the stats side.
  r.RegisterStatsResult(8, 0, port, true);
  EXPECT_TRUE(r.IsStatsResultRegistered(port, 8));
  r.UnregisterForResultNotification(port);
  EXPECT_EQ(r.GetResultProtocolFlag(port), 0u);
}

TEST_F(ProtocolHandlers, TheRoutingApplySubContextIsRegistered) {
  qor::core::ApplyContext ctx;
  // The cast yields null for a missing name and for a wrong type alike. The second lookup must
  // return the same object, so that users of one context share one port list.
  auto* sub = dynamic_cast<RoutingApplySubContext*>(ctx.GetApplySubContextInstance("RoutingApply"));
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(sub->GetPortList().empty());
  EXPECT_EQ(ctx.GetApplySubContextInstance("RoutingApply"), sub);
}

}  // namespace
