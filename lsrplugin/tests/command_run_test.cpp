// Running the nine IS-IS commands end to end: the host's command handler
// registry, the engine, the simulated test ports. Routers are applied,
// started and reported UP first, as in a test session.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IsisIds.h"
#include "IsisLspConfig.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Command.h"
#include "qor/framework/Resource.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"
#include "qor/travex/testing/RoutingTestInterface.h"

// Exercises command handling against simulated ports and checks the result where it shows: the
// recorded messages, the event state each test port keeps per object, the availability of commands
// per object, and the log. A typical test builds ports and routers, calls Apply so the ports hold
// the configuration, calls StartUp so the commands become available, and then calls Run, which
// clears old traffic and log entries before executing. Events, ViewOf, Enabled, Lines and Logged
// then read what that run left behind. Most of this state lives in process-wide singletons, so the
// fixture resets it before and after every test, and objects must be made again after a reset.
extern "C" int PluginRegister();

namespace {

using namespace qor::framework;
using isis_test::Make;
using qor::core::CPort;
using qor::core::MessageRecord;
using qor::core::PortFault;
using qor::core::TestPortObjectEvents;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;
using qor::travex::RoutingTestInterface;
namespace ids = qor::isis::ids;

// These ids serve two purposes: wrapped in ClassId they create commands and objects or look up
// availability, and as plain numbers they select the object type in a test port's database.
constexpr uint32_t kLsp = ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kNeighbor = ids::isis_lsp_neighbor_config::CLASS_ID;
constexpr uint32_t kIpv4Route = ids::ipv4_isis_routes_config::CLASS_ID;
constexpr uint32_t kIpv6Route = ids::ipv6_isis_routes_config::CLASS_ID;
constexpr uint32_t kStopHellos = ids::isis_stop_hellos_command::CLASS_ID;
constexpr uint32_t kResumeHellos = ids::isis_resume_hellos_command::CLASS_ID;
constexpr uint32_t kSetOverload = ids::isis_set_overload_bit_command::CLASS_ID;
constexpr uint32_t kClearOverload = ids::isis_clear_overload_bit_command::CLASS_ID;
constexpr uint32_t kZeroAge = ids::isis_zero_age_lsp_command::CLASS_ID;
constexpr uint32_t kRemoveNeighbor = ids::isis_remove_lsp_neighbor_command::CLASS_ID;
constexpr uint32_t kReadvertise = ids::isis_readvertise_lsps_command::CLASS_ID;
constexpr uint32_t kWithdraw = ids::isis_withdraw_ip_routes_command::CLASS_ID;
constexpr uint32_t kRestart = ids::isis_restart_isis_router_command::CLASS_ID;

// The target list of each command's base.
PropId ListOf(uint32_t command) {
  // The six commands without a case of their own take routers as targets. A new command aimed at
  // another kind of object needs its own case, or Run would write its handles to the router list.
  switch (command) {
    case kZeroAge:
      return ids::isis_lsp_command::PROP_ISIS_LSP_LIST;
    case kRemoveNeighbor:
      return ids::isis_lsp_neighbor_command::PROP_ISIS_LSP_NEIGHBOR_LIST;
    case kWithdraw:
      return ids::isis_ip_route_command::PROP_ISIS_IP_ROUTE_LIST;
    default:
      return ids::isis_command::PROP_ROUTER_LIST;
  }
}

// Copies the members in order, so one vector comparison checks count, order and values together.
std::vector<uint32_t> U32s(const Tm_array& a) {
  std::vector<uint32_t> out;
  for (int i = 0; i < a.get_member_count(); ++i) out.push_back(a.get_member_uint32(i));
  return out;
}

class CommandRunTest : public ::testing::Test {
 protected:
  // The plug-in's message templates, as the host has them after registration.
  static void SetUpTestSuite() { PluginRegister(); }
  void SetUp() override {
    Reset();
    auto& res = CResourceManager::Instance();
    // The expected lines in the user.ISIS log are built from these texts. With "Stop Hellos" and
    // "p1" as arguments, the first gives "Stop Hellos on p1 begins".
    res.AddStringResource(0x06000020, "{1} on {2} begins");
    res.AddStringResource(0x06000021, "{1} on {2} failed");
    res.AddStringResource(0x06000022, "{1} on {2} ends");
    res.AddStringResource(0x06000023, "{1} not enabled for {2}");
  }
  void TearDown() override { Reset(); }

  // Static, so it clears only shared state. It cannot touch ports_, so a test that calls it midway
  // must clear that list itself, or Apply would go on to use ports from before the reset.
  static void Reset() {
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    qor::travex::ProtocolHandlerTestInterface::Reset();
    RoutingTestInterface::ClearFlapMarks();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  // Remembers the port so that Apply compares it with the project. A port made directly through
  // isis_test would miss that check.
  CPort* MakePort(const std::string& name) {
    CPort* port = isis_test::MakePort(name);
    ports_.push_back(port);
    return port;
  }

  static CIsisRouterConfig* MakeRouter(CPort* port, const std::string& name) {
    isis_test::RouterSpec spec;
    spec.name = name;
    CIsisRouterConfig* cfg = isis_test::MakeRouter(port, spec).cfg;
    // Start is marked available by hand, before any StartUp call asks the router to start.
    CCommandStatusManager::Instance().SetCommandStatus(cfg->GetObjectHandle(),
                                                       ClassId(qor::core::START_PROTOCOL_COMMAND), true);
    return cfg;
  }

  // Applies; every port then holds what the project configures on it.
  void Apply() {
    // A failed ASSERT leaves only this helper, not the calling test. The comparison returns the
    // differences, so an empty result means that port and project agree. Several tests call Apply
    // again at the end to show that commands run in between leave the two in agreement.
    ASSERT_TRUE(qor::core::CApplyDriver::Instance().Apply().ok());
    for (CPort* port : ports_)
      EXPECT_TRUE(TestPortTestInterface::CompareWithProject(port).empty()) << port->GetName();
  }

  // Started, then reported UP by its port.
  static void StartUp(CIsisRouterConfig* cfg) {
    // The order matters: start first, then the state a running port would report. A router that
    // was applied but never started offers no IS-IS command, as the last test relies on.
    ASSERT_TRUE(cfg->StartProtocol());
    cfg->SetRouterState(CIsisRouterConfig::UP);
  }

  // Runs the command the way the host does; no targets leaves the project.
  static CommandOutcome Run(uint32_t command, const std::vector<CScriptable*>& targets = {}) {
    // Traffic and log are emptied so that later checks see this command alone. Flap marks are not,
    // so they add up over several runs within one test.
    TestPortTestInterface::ClearTraffic();
    LoggerTestInterface::ClearEntries();
    CScriptableCreator creator;
    auto* cmd = dynamic_cast<CCommand*>(creator.Create(ClassId(command), nullptr));
    EXPECT_NE(cmd, nullptr);
    if (!targets.empty()) {
      std::string list;
      // Handles are joined by commas without spaces: targets with handles 7 and 9 give "7,9". They
      // all go into one list property, so the targets of one call must be of the kind that ListOf
      // picks for the command.
      for (CScriptable* t : targets) list += (list.empty() ? "" : ",") + std::to_string(t->GetObjectHandle());
      cmd->SetFromString(ListOf(command), list);
    }
    // A command that a port fails comes back as a FAILED outcome with its error text, while a
    // broken invariant leaves this call as a CQorLogicError.
    return CCommandHandlerRegistry::Instance().Execute(*cmd);
  }

  // Availability is kept per pair of object and command class, so the same command can be on for
  // an LSP and off for its router.
  static bool Enabled(const CScriptable* obj, uint32_t command) {
    return CCommandStatusManager::Instance().GetCommandStatus(obj->GetObjectHandle(), ClassId(command));
  }

  // The ngc_1.PerformEvent requests, by port name.
  static std::vector<const MessageRecord*> Events(const std::string& port = {}) {
    // The result points into the recorded traffic, in the order it was recorded. Since Run clears
    // that traffic, read the records before the next Run. An empty port name selects requests to
    // any port.
    std::vector<const MessageRecord*> out;
    for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
      if (m.isRequest && m.message.get_request_name() == "ngc_1.PerformEvent" &&
          (port.empty() || m.port == port))
        out.push_back(&m);
    return out;
  }
  static const Tm_struct& Entry(const MessageRecord* m) {
    // Looks at the first entry of the event list only.
    return m->message.get_member_array(1, "eventList").get_member_struct(0);
  }

  static const TestPortObjectEvents& ViewOf(CPort* port, uint32_t type, const CScriptable* obj) {
    // The fallback lets a missing object fail the expectation by name without the end iterator
    // being dereferenced. The caller then reads default values, so look at this failure before any
    // that follow it.
    static const TestPortObjectEvents none;
    const auto& objs = TestPortTestInterface::GetDatabase(port).Of(type);
    auto it = objs.find(obj->GetObjectHandle());
    EXPECT_NE(it, objs.end()) << obj->GetName();
    return it == objs.end() ? none : it->second.events;
  }

  // Matches the level exactly rather than as a threshold, and keeps the order of logging, so
  // comparing the whole vector also proves that nothing else was logged at that level.
  static std::vector<std::string> Lines(const std::string& category, int level) {
    std::vector<std::string> out;
    for (const LogEntry& e : LoggerTestInterface::GetEntries(category))
      if (e.level == level) out.push_back(e.text);
    return out;
  }
  static bool Logged(const std::string& text, int level) {
    // Searches the engine's trace category, not user.ISIS, and needs the whole line to be equal.
    for (const std::string& l : Lines("morvane.routing.isis", level))
      if (l == text) return true;
    return false;
  }

  // GoogleTest builds a new fixture object for each test, so this starts out empty.
  std::vector<CPort*> ports_;
};

// ---- router commands: control events --------------------------------------------------

TEST_F(CommandRunTest, EachPortIsSentOnlyItsOwnRouters) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
  CIsisRouterConfig* r2 = MakeRouter(p2, "r2");
  Apply();
  StartUp(r1);
  StartUp(r2);

  const CommandOutcome out = Run(kStopHellos);  // the project: every router
  ASSERT_EQ(out.status, CommandOutcome::PASSED) << out.error;
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  // Pairs the first request with r1 and the second with r2, which holds only if the ports are
  // served in the order they were made. The port names checked after the loop confirm that.
  for (const auto& [rec, cfg] : {std::pair{events[0], r1}, std::pair{events[1], r2}}) {
    SCOPED_TRACE(rec->port);
    EXPECT_TRUE(rec->isSync);
    const Tm_array& control = Entry(rec).get_member_array("controlEvents");
    ASSERT_EQ(control.get_member_count(), 1);
    EXPECT_EQ(control.get_member_struct(0).get_member_string("eventType"), "StopHello");
    EXPECT_EQ(control.get_member_struct(0).get_member_uint32("protocolBits"), 8u);
    // Exactly one handle is expected. If the full selection went to every port, both routers would
    // be listed here.
    EXPECT_EQ(U32s(control.get_member_struct(0).get_member_array("entityList")),
              std::vector<uint32_t>{cfg->GetObjectHandle()});
  }
  EXPECT_EQ(events[0]->port, "p1");
  EXPECT_EQ(events[1]->port, "p2");
  for (CIsisRouterConfig* cfg : {r1, r2}) {
    // Stop and resume work as a pair: once the port has accepted one, it goes off and the other
    // comes on.
    EXPECT_FALSE(Enabled(cfg, kStopHellos));
    EXPECT_TRUE(Enabled(cfg, kResumeHellos));
  }
  EXPECT_TRUE(ViewOf(p1, qor::core::kTestPortRouterType, r1).hellosStopped);
  EXPECT_TRUE(ViewOf(p2, qor::core::kTestPortRouterType, r2).hellosStopped);
  // One command leaves one flap mark, even though two ports were sent a request.
  ASSERT_EQ(RoutingTestInterface::GetFlapMarks().size(), 1u);
  EXPECT_EQ(RoutingTestInterface::GetFlapMarks()[0].name, "Stop Hellos");
  // The order shows that the ports are handled one after another: p1 has ended before p2 begins.
  EXPECT_EQ(Lines("user.ISIS", LOG_INFO),
            (std::vector<std::string>{"Stop Hellos on p1 begins", "Stop Hellos on p1 ends",
                                      "Stop Hellos on p2 begins", "Stop Hellos on p2 ends"}));
  EXPECT_TRUE(Logged("***************START ISIS StopHellos()***************", LOG_DEBUG));
  EXPECT_TRUE(Logged("***************END ISIS StopHellos()***************", LOG_DEBUG));
  EXPECT_TRUE(Logged("***************END ISIS RunControlCommand() for Router***************", LOG_DEBUG));
}

TEST_F(CommandRunTest, AFailureStatusOnTheSecondOfThreePorts) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CPort* p3 = MakePort("p3");
  CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
  CIsisRouterConfig* r2 = MakeRouter(p2, "r2");
  CIsisRouterConfig* r3 = MakeRouter(p3, "r3");
  Apply();
  for (CIsisRouterConfig* cfg : {r1, r2, r3}) StartUp(cfg);
  // The fault waits on p2 for a matching request and is used up by it, so the second run needs no
  // cleanup.
  TestPortTestInterface::InjectFault(p2, PortFault::REFUSE, "ngc_1.PerformEvent");

  CommandOutcome out = Run(kSetOverload);
  EXPECT_EQ(out.status, CommandOutcome::FAILED);
  EXPECT_EQ(out.error, "Set Overload Bit on port p2 failed.");
  EXPECT_EQ(Lines("user.ISIS", LOG_ERROR), std::vector<std::string>{"Set Overload Bit on p2 failed"});
  // Availability moves port by port as each one accepts, and a later failure does not roll it
  // back. Here r1 has switched over while r2 and r3 can still be given the command.
  EXPECT_TRUE(Enabled(r1, kClearOverload));  // the first port took it
  EXPECT_FALSE(Enabled(r1, kSetOverload));
  EXPECT_TRUE(Enabled(r2, kSetOverload));  // the others did not
  EXPECT_TRUE(Enabled(r3, kSetOverload));
  EXPECT_EQ(Events("p1").size(), 1u);
  // A refused request still counts as traffic, so p2 shows one. The run stops at the first failing
  // port, which is why p3 shows none.
  EXPECT_EQ(Events("p2").size(), 1u);
  EXPECT_TRUE(Events("p3").empty());
  EXPECT_TRUE(ViewOf(p1, qor::core::kTestPortRouterType, r1).overloadBitSet);
  EXPECT_FALSE(ViewOf(p2, qor::core::kTestPortRouterType, r2).overloadBitSet);

  // The fault was for one request: running it again serves the two others.
  out = Run(kSetOverload);
  ASSERT_EQ(out.status, CommandOutcome::PASSED) << out.error;
  EXPECT_TRUE(Events("p1").empty());  // r1 no longer offers the command
  EXPECT_EQ(Events("p2").size(), 1u);
  EXPECT_EQ(Events("p3").size(), 1u);
  for (CIsisRouterConfig* cfg : {r1, r2, r3}) EXPECT_TRUE(Enabled(cfg, kClearOverload));
  // The overload bits set by command do not count as a difference from the project.
  Apply();
}

// Only a reply that says "Success" is one: a port that takes the event but
// answers nothing, a message that is not a reply, or a reply without its
// status all fail the command.
TEST_F(CommandRunTest, AReplyWithoutSuccessIsAFailedCommand) {
  // Whatever goes wrong in the exchange, the outcome, the error text and the unchanged
  // availability must be the same. The number in the trace tells which fault a failure belongs to.
  const PortFault faults[] = {PortFault::NO_REPLY, PortFault::WRONG_MESSAGE_TYPE, PortFault::MISSING_STATUS,
                              PortFault::SEND_FAILS};
  for (PortFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    Reset();
    // Drops the pointers to the ports of the previous round, whose objects Reset has just
    // destroyed.
    ports_.clear();
    CPort* p1 = MakePort("p1");
    CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
    Apply();
    StartUp(r1);
    TestPortTestInterface::InjectFault(p1, fault, "ngc_1.PerformEvent");
    const CommandOutcome out = Run(kStopHellos, {r1});
    EXPECT_EQ(out.status, CommandOutcome::FAILED);
    EXPECT_EQ(out.error, "Stop Hellos on port p1 failed.");
    // A failed command must leave availability as it was, or it could not be run again.
    EXPECT_TRUE(Enabled(r1, kStopHellos));
    EXPECT_FALSE(Enabled(r1, kResumeHellos));
    // Cleared, the command goes through.
    EXPECT_EQ(Run(kStopHellos, {r1}).status, CommandOutcome::PASSED);
    EXPECT_TRUE(Enabled(r1, kResumeHellos));
    Apply();
  }
}

TEST_F(CommandRunTest, GracefulRestartSelectsTheRoutersUpWithGracefulRestartOn) {
  CPort* p1 = MakePort("p1");
  CIsisRouterConfig* eligible = MakeRouter(p1, "ra");
  CIsisRouterConfig* noRestart = MakeRouter(p1, "rb");
  CIsisRouterConfig* notUp = MakeRouter(p1, "rc");
  // Each of the two rejected routers misses one condition: rb is UP without graceful restart, and
  // rc has graceful restart but falls back from UP to INIT below. Only ra meets both.
  eligible->SetEnableGracefulRestart(true);
  notUp->SetEnableGracefulRestart(true);
  Apply();
  StartUp(eligible);
  StartUp(noRestart);
  StartUp(notUp);
  notUp->SetRouterState(CIsisRouterConfig::INIT);
  // Availability as a user may have seen it before the states moved.
  for (CIsisRouterConfig* cfg : {eligible, noRestart, notUp})
    CCommandStatusManager::Instance().SetCommandStatus(cfg->GetObjectHandle(), ClassId(kRestart), true);

  // Since the command has been forced on for all three, rb and rc cannot be dropped for lack of
  // availability. Leaving them out has to come from their own settings and state.
  const CommandOutcome out = Run(kRestart, {eligible, noRestart, notUp});
  ASSERT_EQ(out.status, CommandOutcome::PASSED) << out.error;
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  const Tm_struct& control = Entry(events[0]).get_member_array("controlEvents").get_member_struct(0);
  EXPECT_EQ(control.get_member_string("eventType"), "GracefulRestart");
  EXPECT_EQ(U32s(control.get_member_array("entityList")), std::vector<uint32_t>{eligible->GetObjectHandle()});
  // The template's text is the plug-in's own.
  const std::vector<std::string> info = Lines("user.ISIS", LOG_INFO);
  // A skipped router is reported once at info level and does not fail the command, which passes as
  // long as the port accepts the rest.
  EXPECT_EQ(std::count(info.begin(), info.end(),
                       "Graceful restart was not performed on ISIS router rb on port p1."),
            1);
  EXPECT_EQ(std::count(info.begin(), info.end(),
                       "Graceful restart was not performed on ISIS router rc on port p1."),
            1);
  EXPECT_EQ(ViewOf(p1, qor::core::kTestPortRouterType, eligible).gracefulRestarts, 1u);
  EXPECT_EQ(ViewOf(p1, qor::core::kTestPortRouterType, noRestart).gracefulRestarts, 0u);
  // All three took the port's success: restart stays on only where it can run.
  EXPECT_TRUE(Enabled(eligible, kRestart));
  EXPECT_FALSE(Enabled(noRestart, kRestart));
  EXPECT_FALSE(Enabled(notUp, kRestart));
}

// ---- LSP, neighbour and route commands: IS-IS events ---------------------------------

TEST_F(CommandRunTest, ZeroAgeOfTwoLspsOfOneRouter) {
  CPort* p1 = MakePort("p1");
  CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
  CScriptable* lspA = Make(kLsp, r1);
  CScriptable* lspB = Make(kLsp, r1);
  Apply();
  StartUp(r1);

  const CommandOutcome out = Run(kZeroAge, {lspA, lspB});
  ASSERT_EQ(out.status, CommandOutcome::PASSED) << out.error;
  const auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  const Tm_struct& entry = Entry(events[0]);
  // The entry carries both kinds of event. For an LSP command the control list is present but
  // empty.
  EXPECT_EQ(entry.get_member_array("controlEvents").get_member_count(), 0);
  const Tm_struct& isis = entry.get_member_struct("isisEvents");
  ASSERT_EQ(isis.get_member_array("zeroAgeLsp").get_member_count(), 1);
  const Tm_array& pairs =
      isis.get_member_array("zeroAgeLsp").get_member_struct(0).get_member_array("zeroAgeLspList");
  // Two LSPs on one router travel as one zeroAgeLsp event with two pairs, in the order of the
  // targets, not as two events.
  ASSERT_EQ(pairs.get_member_count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pairs.get_member_struct(i).get_member_uint32("routerBlockId"), r1->GetObjectHandle());
    EXPECT_EQ(pairs.get_member_struct(i).get_member_uint32("lspBlockId"),
              (i == 0 ? lspA : lspB)->GetObjectHandle());
  }
  for (const char* other : {"removeLspNeighbor", "withdrawIpRoute"}) {
    SCOPED_TRACE(other);
    const Tm_array& evs = isis.get_member_array(other);
    ASSERT_EQ(evs.get_member_count(), 1);
    // The event kinds not in use still hold one struct, whose list is empty. The list is read by
    // position because its name differs between kinds, and its type is checked before the cast.
    EXPECT_EQ(evs.get_member_struct(0).get_member(0).get_value_type(), TMV_ARRAY);
    EXPECT_EQ(static_cast<const Tm_array&>(evs.get_member_struct(0).get_member(0)).get_member_count(), 0);
  }
  EXPECT_EQ(Lines("user.ISIS", LOG_INFO),
            (std::vector<std::string>{"Zero Age LSPs on port p1.", "Zero Age LSPs on port p1 complete."}));
  EXPECT_FALSE(Enabled(lspA, kZeroAge));
  EXPECT_FALSE(Enabled(lspB, kZeroAge));
  // With both of its LSPs aged, the router no longer offers zero age either, and readvertising
  // becomes available in its place.
  EXPECT_FALSE(Enabled(r1, kZeroAge));
  EXPECT_TRUE(Enabled(r1, kReadvertise));
  EXPECT_TRUE(ViewOf(p1, kLsp, lspA).zeroAged);
  EXPECT_TRUE(ViewOf(p1, kLsp, lspB).zeroAged);
  ASSERT_EQ(RoutingTestInterface::GetFlapMarks().size(), 1u);
  EXPECT_EQ(RoutingTestInterface::GetFlapMarks()[0].commandClass, kZeroAge);

  // A readvertisement brings them back, on the port and in availability.
  ASSERT_EQ(Run(kReadvertise, {r1}).status, CommandOutcome::PASSED);
  EXPECT_FALSE(ViewOf(p1, kLsp, lspA).zeroAged);
  EXPECT_EQ(ViewOf(p1, qor::core::kTestPortRouterType, r1).readvertised, 1u);
  EXPECT_TRUE(Enabled(lspA, kZeroAge));
  EXPECT_FALSE(Enabled(r1, kReadvertise));
  Apply();
}

TEST_F(CommandRunTest, WithdrawSendsTheBlocksNetworkCount) {
  CPort* p1 = MakePort("p1");
  CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
  CScriptable* lsp = Make(kLsp, r1);
  CScriptable* v6 = Make(kIpv6Route, lsp);
  CScriptable* neighbor = Make(kNeighbor, lsp);
  // The count belongs to the network block beneath the route object, not to the route object
  // itself. It is set before Apply so that the port is configured with the same 10 networks.
  v6->GetObject(ClassId(qor::core::CIpv6NetworkBlock::CLASS_ID))
      ->Set(qor::core::CNetworkBlock::PROP_NETWORK_COUNT, uint32_t{10});
  Apply();
  StartUp(r1);

  CommandOutcome out = Run(kWithdraw, {v6});
  ASSERT_EQ(out.status, CommandOutcome::PASSED) << out.error;
  ASSERT_EQ(Events().size(), 1u);
  const Tm_array& items = Entry(Events()[0])
                              .get_member_struct("isisEvents")
                              .get_member_array("withdrawIpRoute")
                              .get_member_struct(0)
                              .get_member_array("withdrawIpRouteList");
  // A block of 10 networks is sent as one item with a count of 10, not as ten items. The three
  // handles beside it give the path from router to LSP to route block.
  ASSERT_EQ(items.get_member_count(), 1);
  const Tm_struct& item = items.get_member_struct(0);
  EXPECT_EQ(item.get_member_uint32("ipRouteCount"), 10u);
  EXPECT_EQ(item.get_member_uint32("routerBlockId"), r1->GetObjectHandle());
  EXPECT_EQ(item.get_member_uint32("lspBlockId"), lsp->GetObjectHandle());
  EXPECT_EQ(item.get_member_uint32("ipRouteBlockId"), v6->GetObjectHandle());
  EXPECT_EQ(ViewOf(p1, kIpv6Route, v6).withdrawnRoutes, 10u);
  EXPECT_FALSE(Enabled(v6, kWithdraw));
  EXPECT_TRUE(Logged("***************START ISIS PerformLspIpRouteCommand()***************", LOG_DEBUG));
  EXPECT_TRUE(Logged("***************END ISIS PerformLspIpRoutCommand()***************", LOG_DEBUG));

  out = Run(kRemoveNeighbor, {neighbor});
  ASSERT_EQ(out.status, CommandOutcome::PASSED) << out.error;
  EXPECT_TRUE(ViewOf(p1, kNeighbor, neighbor).removed);
  EXPECT_FALSE(Enabled(neighbor, kRemoveNeighbor));
  Apply();
}

TEST_F(CommandRunTest, ARouteBlockWithoutNetworksIsABrokenInvariant) {
  CPort* p1 = MakePort("p1");
  CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
  CScriptable* lsp = Make(kLsp, r1);
  CScriptable* v4 = Make(kIpv4Route, lsp);
  Apply();
  StartUp(r1);
  // The block is deleted only after Apply and StartUp, so the router is running and withdraw can
  // be selected, yet no networks are left to count.
  v4->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID))->MarkDelete();

  TestPortTestInterface::ClearTraffic();
  try {
    Run(kWithdraw, {v4});
    ADD_FAILURE() << "no error";
  } catch (const CQorLogicError& e) {
    // Searches for the message as a part, so text that the exception adds around it does not
    // matter.
    EXPECT_NE(
        std::string(e.what()).find("ISIS network count must be greater than 0. Expression: (netwrkCnt > 0)"),
        std::string::npos)
        << e.what();
  }
  // The check fires before anything is sent, so the port never sees a withdrawal with a count of
  // zero.
  EXPECT_TRUE(Events().empty());
}

TEST_F(CommandRunTest, ACommandOutsideTheNine) {
  struct ForeignCommand : CCommand {
    // Reports the base class as its own, so its class id matches none of the nine commands.
    CMetaClass& GetMetaClass() const override { return CCommand::GetMetaClassStatic(); }
  } foreign;
  try {
    // Calls the engine directly instead of going through the registry, so the test can inspect the
    // exception itself.
    GetIsisProtocolConfigImpl().RunCommand(&foreign);
    ADD_FAILURE() << "no error";
  } catch (const CCommandErrorException& e) {
    EXPECT_EQ(e.GetText(), "unknown ISIS command: " + std::to_string(CCommand::CLASS_ID));
  }
  // With no target there is no port to name, so the text falls back to "unknown port".
  EXPECT_EQ(Lines("user.ISIS", LOG_ERROR),
            std::vector<std::string>{"unknown ISIS command on port unknown port failed."});
  // The exception leaves RunCommand before its closing trace line is written.
  EXPECT_FALSE(Logged("***************END ISIS RunCommand()***************", LOG_DEBUG));
}

TEST_F(CommandRunTest, TargetsThatResolveToNothingOnlyWarn) {
  CPort* p1 = MakePort("p1");
  CIsisRouterConfig* r1 = MakeRouter(p1, "r1");
  CScriptable* lsp = Make(kLsp, r1);
  Apply();  // not started: no IS-IS command is available

  // Having nothing to do counts as success: the outcome is PASSED although no request goes out.
  EXPECT_EQ(Run(kStopHellos).status, CommandOutcome::PASSED);
  EXPECT_TRUE(RoutingTestInterface::GetFlapMarks().empty());  // a router command marks nothing then
  EXPECT_EQ(Run(kZeroAge, {lsp}).status, CommandOutcome::PASSED);
  EXPECT_EQ(RoutingTestInterface::GetFlapMarks().size(), 1u);  // a child command marks its flap anyway
  EXPECT_TRUE(Events().empty());
  // Only the zero age warning is left to see, because the second Run cleared the log of the first.
  EXPECT_EQ(Lines("user.ISIS", LOG_WARN), std::vector<std::string>{"Zero Age LSPs not enabled for ISIS"});
}

}  // namespace
