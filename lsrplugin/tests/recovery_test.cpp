// Faults survived, nothing lost: whatever a test port does wrong during an
// apply (refuses, loses a reply, answers with the wrong message, drops the
// user context, returns too few handles, cannot be reached, goes offline),
// the apply after clearing the fault succeeds and every port holds exactly
// what the project configures on it; a fault on one port never makes another
// one fail. Also ports going away and coming back, and routers moving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsisIds.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/EventMessages.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using isis_test::MakeRouter;
using qor::core::ApplyResult;
using qor::core::CApplyDriver;
using qor::core::CPort;
using qor::core::MessageRecord;
using qor::core::PortFault;
using qor::core::TestPortTestInterface;
using qor::travex::ProtocolHandlerTestInterface;
using Router = isis_test::TestRouter;

namespace ids = qor::isis::ids;
constexpr uint32_t kLsp = ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kNeighbor = ids::isis_lsp_neighbor_config::CLASS_ID;
constexpr uint32_t kIpv4Route = ids::ipv4_isis_routes_config::CLASS_ID;
constexpr uint32_t kIpv6Route = ids::ipv6_isis_routes_config::CLASS_ID;
constexpr uint32_t kRouterCfg = ids::isis_router_config::CLASS_ID;

const RelationType kUsesIf(qor::core::RELATION_USES_IF);
const RelationType kStackedOn(qor::core::RELATION_STACKED_ON);
const RelationType kOnPort(qor::core::RELATION_DEVICE_PORT);

std::string ErrorsOf(const ApplyResult& r) {
  std::string out;
  for (const auto& e : r.errors) out += "[" + e.port + "] " + e.where + ": " + e.text + "\n";
  return out;
}

// An LSP under the configuration with a neighbour and a route block of each family.
CScriptable* MakeLsp(CScriptable* cfg) {
  CScriptable* lsp = Make(kLsp, cfg);
  Make(kNeighbor, lsp);
  Make(kIpv4Route, lsp);
  Make(kIpv6Route, lsp);
  return lsp;
}

class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    idleLimit_ = CTaskManager::Instance().GetIdleYieldLimit();
    // A wait for a reply that never comes ends sooner.
    CTaskManager::Instance().SetIdleYieldLimit(2000);
    a_ = isis_test::MakePort("Port A");
    b_ = isis_test::MakePort("Port B");
  }
  void TearDown() override {
    CTaskManager::Instance().SetIdleYieldLimit(idleLimit_);
    Reset();
  }
  static void Reset() {
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    qor::core::ApplyTestInterface::TakeLateReplyErrors();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  ApplyResult Apply() {
    TestPortTestInterface::ClearTraffic();
    return CApplyDriver::Instance().Apply();
  }
  // Both ports hold what the project configures on them.
  void ExpectPortsEqualTheProject(const std::string& when) {
    for (CPort* port : {a_, b_}) {
      const std::vector<std::string> diffs = TestPortTestInterface::CompareWithProject(port);
      EXPECT_TRUE(diffs.empty()) << when << ", " << port->GetName() << ": "
                                 << ::testing::PrintToString(diffs);
    }
  }
  void ApplyOk(const std::string& when) {
    const ApplyResult r = Apply();
    ASSERT_TRUE(r.ok()) << when << ":\n" << ErrorsOf(r);
    ExpectPortsEqualTheProject(when);
  }
  static std::vector<std::string> RequestNames(CPort* port) {
    std::vector<std::string> out;
    for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
      if (m.isRequest && m.port == port->GetName()) out.push_back(m.message.get_request_name());
    return out;
  }
  static size_t Held(CPort* port, uint32_t type) {
    return TestPortTestInterface::GetDatabase(port).Of(type).size();
  }

  CPort* a_ = nullptr;
  CPort* b_ = nullptr;
  uint64_t idleLimit_ = 0;
};

// ---- every fault on every kind of apply

enum class ApplyKind { FIRST_APPLY, ADDING, DELETION, INTERFACE_DELETION };

struct FaultCase {
  const char* name;
  PortFault fault;
  ApplyKind kind;
  bool oneRequest;  // only the request that carries the apply's change, else every request
  bool quiet;       // debug logging off: the writer passes over what did not change
};

// The request that carries each kind of change.
const char* RequestOf(ApplyKind kind) {
  switch (kind) {
    case ApplyKind::DELETION:
      return "ngc_1.DeleteObject";
    case ApplyKind::INTERFACE_DELETION:
      return "ngc_1.DeleteInterfaces";
    default:
      return "ngc_1.ConfigureIsisObjects";
  }
}

class FaultRecoveryTest : public RecoveryTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  struct PortSet {
    Router first, second;
    CScriptable* lsp = nullptr;
  };
  PortSet Build(CPort* port, uint32_t base) {
    PortSet s;
    s.first = MakeRouter(port, base + 1);
    s.second = MakeRouter(port, base + 2);
    s.lsp = MakeLsp(s.first.cfg);
    return s;
  }
  // The change the faulted apply carries, the same on both ports.
  void Change(ApplyKind kind, PortSet& s, CPort* port, uint32_t base) {
    switch (kind) {
      case ApplyKind::FIRST_APPLY:
        break;
      case ApplyKind::ADDING:
        MakeLsp(s.first.cfg);
        Make(kIpv4Route, s.lsp);
        MakeLsp(MakeRouter(port, base + 3).cfg);  // a new router: its interfaces go too
        break;
      case ApplyKind::DELETION:
        s.lsp->GetObjects(ClassId(kNeighbor))[0]->MarkDelete();
        s.second.router->MarkDelete();  // its configuration and interfaces go
        break;
      case ApplyKind::INTERFACE_DELETION: {
        // The first router moves to a new IPv4 interface; the old one is deleted.
        auto* fresh = Make<qor::core::CIpv4If>(qor::core::CIpv4If::CLASS_ID, s.first.router);
        fresh->SetAddress(qor::common::CIpAddress(base + 0x99));
        fresh->AddObject(*s.first.eth, kStackedOn);
        s.first.cfg->RemoveObject(*s.first.ipv4, kUsesIf);
        s.first.cfg->AddObject(*fresh, kUsesIf);
        s.first.ipv4->MarkDelete();
        break;
      }
    }
  }
};

TEST_P(FaultRecoveryTest, ClearingTheFaultAndApplyingAgainPutsBothPortsRight) {
  const FaultCase& c = GetParam();
  BLLLogger* log = BLLLoggerFactory::GetInstance()->GetLogger("morvane.routing.isis");
  log->SetMinLevel(c.quiet ? LOG_INFO : LOG_DEBUG);
  struct Restore {
    BLLLogger* log;
    ~Restore() { log->SetMinLevel(LOG_DEBUG); }
  } restore{log};
  PortSet onA = Build(a_, 0x0A000000);
  PortSet onB = Build(b_, 0x0B000000);
  if (c.kind != ApplyKind::FIRST_APPLY) ApplyOk("the apply before the fault");
  Change(c.kind, onA, a_, 0x0A000000);
  Change(c.kind, onB, b_, 0x0B000000);

  TestPortTestInterface::InjectFault(a_, c.fault, c.oneRequest ? RequestOf(c.kind) : "", -1);
  const ApplyResult faulted = Apply();
  if (faulted.ok()) {
    // A fault this apply never met must not be reported as a success that is none.
    ExpectPortsEqualTheProject("an apply the fault did not touch");
  } else {
    bool aNamed = false;
    for (const auto& e : faulted.errors) {
      EXPECT_NE(e.port, "Port B") << ErrorsOf(faulted);
      aNamed = aNamed || e.port == "Port A";
    }
    EXPECT_TRUE(aNamed) << ErrorsOf(faulted);
    EXPECT_FALSE(a_->IsInStep());
  }
  EXPECT_TRUE(b_->IsInStep());

  TestPortTestInterface::ClearFaults();
  if (!a_->GetOnline()) a_->SetOnline(true);  // the outage is over
  ApplyOk("the apply after clearing the fault");
  EXPECT_TRUE(a_->IsInStep());
  // Recovered for good: the next apply has nothing to send.
  ApplyOk("the apply after that");
  EXPECT_TRUE(RequestNames(a_).empty()) << ::testing::PrintToString(RequestNames(a_));
  EXPECT_TRUE(RequestNames(b_).empty()) << ::testing::PrintToString(RequestNames(b_));
}

std::vector<FaultCase> AllFaultCases() {
  struct Fault {
    const char* name;
    PortFault fault;
    bool oneRequest;
  };
  const Fault faults[] = {
      {"Refused", PortFault::REFUSE, false},
      {"FailureStatusOfTheChange", PortFault::REFUSE, true},
      {"LostReply", PortFault::NO_REPLY, false},
      {"WrongMessageType", PortFault::WRONG_MESSAGE_TYPE, false},
      {"MissingUserContext", PortFault::MISSING_USER_CONTEXT, false},
      {"ShortHandleList", PortFault::SHORT_HANDLE_LIST, false},
      {"MissingStatus", PortFault::MISSING_STATUS, false},
      {"FailedSend", PortFault::SEND_FAILS, false},
      {"OfflineMidApply", PortFault::GO_OFFLINE, false},
  };
  const std::pair<const char*, ApplyKind> kinds[] = {{"FirstApply", ApplyKind::FIRST_APPLY},
                                                     {"Adding", ApplyKind::ADDING},
                                                     {"Deletion", ApplyKind::DELETION},
                                                     {"InterfaceDeletion", ApplyKind::INTERFACE_DELETION}};
  static std::vector<std::string> names;
  std::vector<FaultCase> out;
  names.reserve(2 * std::size(faults) * std::size(kinds));
  for (bool quiet : {false, true})
    for (const Fault& f : faults)
      for (const auto& [kindName, kind] : kinds)
        names.push_back(std::string(f.name) + "On" + kindName + (quiet ? "Quiet" : ""));
  size_t n = 0;
  for (bool quiet : {false, true})
    for (const Fault& f : faults)
      for (const auto& entry : kinds)
        out.push_back({names[n++].c_str(), f.fault, entry.second, f.oneRequest, quiet});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryFault, FaultRecoveryTest, ::testing::ValuesIn(AllFaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           return std::string(info.param.name);
                         });

// A port answering "Failure" is one fault; a port whose status is a failure
// for only one request of the apply (here the deletion of the interfaces,
// whose reply nobody reads) is another: the port is still put right.
TEST_F(RecoveryTest, AnInterfaceDeletionRefusedUnnoticedIsStillRepaired) {
  Router r = MakeRouter(a_, 0x0A000001);
  MakeRouter(b_, 0x0B000001);
  ApplyOk("first apply");
  r.cfg->MarkDelete();
  TestPortTestInterface::InjectFault(a_, PortFault::REFUSE, "ngc_1.DeleteInterfaces");
  const ApplyResult faulted = Apply();
  ASSERT_EQ(faulted.errors.size(), 1u) << ErrorsOf(faulted);
  EXPECT_EQ(
      faulted.errors[0].text,
      "Port Port A refused ngc_1.DeleteInterfaces (its whole configuration goes again at the next apply)");
  EXPECT_FALSE(TestPortTestInterface::CompareWithProject(a_).empty());  // the interface is still there
  ApplyOk("the apply after the refusal");
}

// ---- outages

TEST_F(RecoveryTest, AnOutageDuringAChangeLosesNothingOfTheChange) {
  Router r = MakeRouter(a_, 0x0A000001);
  MakeRouter(b_, 0x0B000001);
  ApplyOk("first apply");
  CScriptable* lsp = MakeLsp(r.cfg);
  r.cfg->SetHelloInterval(20);
  TestPortTestInterface::InjectFault(a_, PortFault::GO_OFFLINE, "ngc_1.ConfigureIsisObjects");
  EXPECT_FALSE(Apply().ok());
  EXPECT_FALSE(a_->GetOnline());

  a_->SetOnline(true);
  ApplyOk("back online");
  const auto& routers = TestPortTestInterface::GetDatabase(a_).Of(kRouterCfg);
  ASSERT_EQ(routers.count(r.cfg->GetObjectHandle()), 1u);
  EXPECT_EQ(routers.at(r.cfg->GetObjectHandle())
                .record->get_member_struct("routerInfo")
                .get_member_uint16("HelloInterval"),
            20);
  EXPECT_EQ(TestPortTestInterface::GetDatabase(a_).Of(kLsp).count(lsp->GetObjectHandle()), 1u);
}

TEST_F(RecoveryTest, AnOutageDuringADeletionEndsWithTheObjectsGone) {
  Router keep = MakeRouter(a_, 0x0A000001);
  Router gone = MakeRouter(a_, 0x0A000002);
  CScriptable* lsp = MakeLsp(keep.cfg);
  MakeRouter(b_, 0x0B000001);
  ApplyOk("first apply");
  gone.router->MarkDelete();
  lsp->MarkDelete();
  TestPortTestInterface::InjectFault(a_, PortFault::GO_OFFLINE, "ngc_1.DeleteObject");
  const ApplyResult faulted = Apply();
  ASSERT_FALSE(faulted.ok());
  EXPECT_EQ(faulted.errors[0].text, "Failed to delete ISIS on port Port A");

  a_->SetOnline(true);
  ApplyOk("back online");
  // And later applies are not held up by what the outage left.
  keep.cfg->SetHelloInterval(30);
  ApplyOk("a change after that");
}

TEST_F(RecoveryTest, APortBackOnlineGetsItsWholeConfigurationAgain) {
  Router r = MakeRouter(a_, 0x0A000001);
  CScriptable* lsp = MakeLsp(r.cfg);
  ApplyOk("first apply");
  a_->SetOnline(false);
  EXPECT_EQ(Held(a_, kRouterCfg), 0u);  // the offline clean-up deleted what was there
  // A change while the port is away: the port is not applied meanwhile.
  Make(kIpv4Route, lsp);
  const ApplyResult whileAway = Apply();
  EXPECT_TRUE(whileAway.ok()) << ErrorsOf(whileAway);
  EXPECT_TRUE(RequestNames(a_).empty());

  a_->SetOnline(true);
  ApplyOk("back online");
  const std::vector<std::string> names = RequestNames(a_);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "ngc_1.ConfigInterfaces");
  EXPECT_EQ(names.back(), "ngc_1.ConfigureIsisObjects");
  const MessageRecord* add = nullptr;
  for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
    if (m.isRequest && m.message.get_request_name() == "ngc_1.ConfigureIsisObjects") add = &m;
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->message.get_member_bool(1, "isAdd"));
  EXPECT_EQ(add->message.get_member_array(1, "routers").get_member_count(), 1);

  // The first change afterwards is a plain modification the port accepts.
  r.cfg->SetHelloInterval(20);
  ApplyOk("the first change back online");
}

// The clean-up of a port that goes offline while its configuration holds a
// router never applied: what was applied is deleted, the interfaces too
// once the port is reconfigured, the port is unregistered, nothing is thrown.
TEST_F(RecoveryTest, GoingOfflineWithARouterNeverAppliedCleansUpFully) {
  Router applied = MakeRouter(a_, 0x0A000001);
  MakeLsp(applied.cfg);
  ApplyOk("first apply");
  Router unapplied = MakeRouter(a_, 0x0A000002);
  ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(true);
  ProtocolHandlerTestInterface::ClearCalls();
  TestPortTestInterface::ClearTraffic();

  EXPECT_NO_THROW(a_->SetOnline(false));
  EXPECT_TRUE(qor::core::ApplyTestInterface::TakeLateReplyErrors().empty());
  EXPECT_EQ(RequestNames(a_), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.DeleteInterfaces"}));
  const qor::core::TestPortDatabase& db = TestPortTestInterface::GetDatabase(a_);
  size_t objects = 0;
  for (const auto& entry : db.objects) objects += entry.second.size();
  EXPECT_EQ(objects, 0u);
  EXPECT_TRUE(db.interfaces.empty());
  std::vector<std::string> calls;
  for (const auto& call : ProtocolHandlerTestInterface::GetCalls())
    if (call.port == a_) calls.push_back(call.name);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "UnregisterForResultNotification");

  a_->SetOnline(true);
  ApplyOk("back online");
  EXPECT_EQ(Held(a_, kRouterCfg), 2u);
  (void)unapplied;
}

// A deleted router configuration is gone for the host's subscription lists,
// so the apply's event-log pass does not try to switch its event log (the
// host refuses any value set on a deleted object).
TEST_F(RecoveryTest, ADeletedConfigurationSubscribedToEventsDoesNotStopTheApply) {
  Router kept = MakeRouter(a_, 0x0A000001);
  Router gone = MakeRouter(a_, 0x0A000002);
  auto& events = qor::core::CEventMessageResultHandler::Instance();
  events.Subscribe(*kept.cfg, "AllEvents");
  events.Subscribe(*gone.cfg, "AllEvents");
  ApplyOk("first apply");
  gone.cfg->MarkDelete();
  ApplyOk("the deletion");
  EXPECT_TRUE(kept.cfg->GetEnableEventLog());
  events.Clear();
}

// ---- routers that move

TEST_F(RecoveryTest, ARouterMovedBetweenPortsLeavesTheOldOneAndReachesTheNewOne) {
  Router moving = MakeRouter(a_, 0x0A000001);
  CScriptable* lsp = MakeLsp(moving.cfg);
  Router staying = MakeRouter(a_, 0x0A000002);
  MakeRouter(b_, 0x0B000001);
  ApplyOk("first apply");
  const uint32_t ifHandle = GetIsisProtocolConfigImpl().Ipv4IfHandles[a_].at(moving.cfg).Handle;

  moving.router->RemoveObject(*a_, kOnPort);
  moving.router->AddObject(*b_, kOnPort);
  ApplyOk("the move");
  EXPECT_EQ(RequestNames(a_), (std::vector<std::string>{"ngc_1.DeleteObject", "ngc_1.DeleteInterfaces"}));
  EXPECT_EQ(RequestNames(b_),
            (std::vector<std::string>{"ngc_1.ConfigInterfaces", "ngc_1.ConfigureIsisObjects"}));
  EXPECT_EQ(TestPortTestInterface::GetDatabase(a_).interfaces.count(ifHandle), 0u);
  EXPECT_EQ(TestPortTestInterface::GetDatabase(b_).Of(kLsp).count(lsp->GetObjectHandle()), 1u);
  // The router that stayed was not touched.
  EXPECT_EQ(TestPortTestInterface::GetDatabase(a_).Of(kRouterCfg).count(staying.cfg->GetObjectHandle()), 1u);

  // Moving on again and changing it on the way; then to no port at all.
  moving.router->RemoveObject(*b_, kOnPort);
  moving.router->AddObject(*a_, kOnPort);
  moving.cfg->SetHelloInterval(25);
  ApplyOk("the move back");
  moving.router->RemoveObject(*a_, kOnPort);
  ApplyOk("the move to no port");
  EXPECT_EQ(TestPortTestInterface::GetDatabase(a_).Of(kRouterCfg).count(moving.cfg->GetObjectHandle()), 0u);
  // A router placed on a port after it was applied without one reaches it.
  moving.router->AddObject(*b_, kOnPort);
  ApplyOk("placed on a port at last");
  EXPECT_EQ(TestPortTestInterface::GetDatabase(b_).Of(kRouterCfg).count(moving.cfg->GetObjectHandle()), 1u);
}

TEST_F(RecoveryTest, ARouterMovedOffAPortThatFailsMeanwhileStillEndsRight) {
  Router moving = MakeRouter(a_, 0x0A000001);
  MakeRouter(a_, 0x0A000002);
  ApplyOk("first apply");
  moving.router->RemoveObject(*a_, kOnPort);
  moving.router->AddObject(*b_, kOnPort);
  TestPortTestInterface::InjectFault(a_, PortFault::NO_REPLY, "ngc_1.DeleteObject");
  EXPECT_FALSE(Apply().ok());
  ApplyOk("after the fault");
}

}  // namespace
