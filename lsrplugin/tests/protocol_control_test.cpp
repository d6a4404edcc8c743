// Protocol control through the engine and the router configuration: start,
// stop, establish and advertise per port, the availability of the host's
// four protocol commands afterwards, the resolution of command targets, the
// event-log pass with its capability limit, and traffic endpoints.
#include <gtest/gtest.h>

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
#include "qor/core/CoreObjects.h"
#include "qor/core/EventMessages.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/RcmTestInterface.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Command.h"
#include "qor/framework/Resource.h"
#include "qor/framework/System.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using isis_test::MakePort;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::RcmTestInterface;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;
using qor::travex::ProtocolHandlerCall;
using qor::travex::ProtocolHandlerTestInterface;

constexpr uint32_t kRouterCfg = qor::isis::ids::isis_router_config::CLASS_ID;
constexpr uint32_t kLsp = qor::isis::ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kIpv4Route = qor::isis::ids::ipv4_isis_routes_config::CLASS_ID;
constexpr uint32_t kIpv6Route = qor::isis::ids::ipv6_isis_routes_config::CLASS_ID;
// These four are the commands whose availability the tests track, and Availability reports them in
// this order, so its results read as start, stop, establish, advertise.
constexpr uint32_t kStart = qor::core::START_PROTOCOL_COMMAND;
constexpr uint32_t kStop = qor::core::STOP_PROTOCOL_COMMAND;
constexpr uint32_t kEstablish = qor::travex::ESTABLISH_PROTOCOL_COMMAND;
constexpr uint32_t kAdvertise = qor::travex::ADVERTISE_PROTOCOL_COMMAND;
// This command stands for the IS-IS commands that a start or an establish hands out, and it also
// serves as the filter when command targets are resolved.
constexpr uint32_t kStopHellos = qor::isis::ids::isis_stop_hellos_command::CLASS_ID;

// The engine, the command statuses, the subscriptions, the capabilities and the recorded calls and
// log lines live outside the fixture and outlast a test. Reset therefore runs before and after
// each test, and tests that loop over cases call it again for each row.
class ProtocolControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // The host's texts of the routing-core messages used here.
    auto& res = CResourceManager::Instance();
    // The tests compare log lines with these texts, so a change here must be repeated in the
    // expectations. For example, "{1} on {2} begins" filled with "Stop ISIS" and "p1" gives "Stop
    // ISIS on p1 begins". "{1}{2} failed" has no space between its placeholders, so the space in
    // "start ISIS failed" has to come with an argument. Reset leaves the texts in place, which
    // lets the looping tests call it without adding them again.
    res.AddStringResource(0x0600000E, "reconfig unfinished on {1}");
    res.AddStringResource(0x06000012, "{1}{2} failed");
    res.AddStringResource(0x06000013, "establish {1} failed");
    res.AddStringResource(0x06000014, "advertise {1} failed");
    res.AddStringResource(0x0600001A, "event log limit {1}");
    res.AddStringResource(0x06000020, "{1} on {2} begins");
    res.AddStringResource(0x06000022, "{1} on {2} ends");
    res.AddStringResource(0x06000023, "{1} not enabled for {2}");
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    // The engine keeps bookkeeping under port pointers, so it has to let go of the ports before
    // DestroyAllObjects removes them; otherwise a later port at the same address could meet old
    // entries.
    isis_test::ForgetAllPorts();
    CQorSystem::Instance().SetInSimulationMode(false);
    qor::core::CEventMessageResultHandler::Instance().Clear();
    RcmTestInterface::Reset();
    TestPortTestInterface::Reset();
    ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    // The log is emptied last so that anything the earlier steps write is dropped as well and a
    // test starts with no lines.
    LoggerTestInterface::ClearEntries();
  }

  // A stopped router (as after creation or after its port went offline) on the port.
  static CIsisRouterConfig* MakeRouter(CPort* port, uint32_t routerId = 0x0A000001) {
    // The four statuses are written outright, so tests don't depend on what creation leaves
    // behind. They are kept by object handle and not in the configuration, and protocolStarted is
    // left as it is; a test that needs a running router sets both.
    CIsisRouterConfig* cfg = isis_test::MakeRouter(port, routerId).cfg;
    SetStatuses(cfg, {{kStart, true}, {kStop, false}, {kEstablish, true}, {kAdvertise, false}});
    return cfg;
  }

  // Just the listed commands change. With {start false, stop true} on a router from MakeRouter,
  // establish stays available and advertise stays unavailable.
  static void SetStatuses(CScriptable* obj, const std::vector<std::pair<uint32_t, bool>>& statuses) {
    for (const auto& s : statuses)
      CCommandStatusManager::Instance().SetCommandStatus(obj->GetObjectHandle(), ClassId(s.first), s.second);
  }
  // Availability of start, stop, establish and advertise.
  static std::vector<bool> Availability(CScriptable* obj) {
    // A stopped router reads {true, false, true, false} here: it can be started or established,
    // but not stopped or advertised.
    std::vector<bool> out;
    for (uint32_t c : {kStart, kStop, kEstablish, kAdvertise})
      out.push_back(CCommandStatusManager::Instance().GetCommandStatus(obj->GetObjectHandle(), ClassId(c)));
    return out;
  }

  // Picks the recorded routing-core calls whose name ends in "Stack", leaving out ReconfigStack,
  // which belongs to reconfiguration and not to protocol control. The length test comes first
  // because size() - 5 would wrap around for a shorter name. "StopStack" has nine characters, so
  // its last five are compared from position 4. The calls are returned as copies, in the order
  // they were recorded.
  static std::vector<ProtocolHandlerCall> ControlCalls() {
    std::vector<ProtocolHandlerCall> out;
    for (const auto& c : ProtocolHandlerTestInterface::GetCalls())
      if (c.name.size() > 5 && c.name.compare(c.name.size() - 5, 5, "Stack") == 0 &&
          c.name != "ReconfigStack")
        out.push_back(c);
    return out;
  }

  // The level must match exactly, so warnings don't turn up among the info lines. Only the
  // user-facing "user.ISIS" log is read; the engine's diagnostic log has a different name and is
  // checked separately.
  static std::vector<std::string> UserLines(int level) {
    std::vector<std::string> out;
    for (const LogEntry& e : LoggerTestInterface::GetEntries("user.ISIS"))
      if (e.level == level) out.push_back(e.text);
    return out;
  }

  static IsisProtocolConfigImpl& Engine() { return GetIsisProtocolConfigImpl(); }
};

// ---- start, stop, establish, advertise ---------------------------------------------

TEST_F(ProtocolControlTest, StopThenStartSwitchesTheProtocolCommandsAndTheStartedFlag) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  // Together with the started flag this makes the router a running one. Availability is now
  // {false, true, true, false}, as MakeRouter had already set establish and advertise.
  SetStatuses(cfg, {{kStart, false}, {kStop, true}});
  cfg->protocolStarted = true;

  ASSERT_TRUE(cfg->StopProtocol());
  EXPECT_EQ(Availability(cfg), (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(cfg->protocolStarted);

  ASSERT_TRUE(cfg->StartProtocol());
  // A start withdraws establish along with start itself, so stop is the one command left of the
  // four.
  EXPECT_EQ(Availability(cfg), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(cfg->protocolStarted);

  // Each operation must reach the routing core exactly once, in the order the methods were called,
  // and must name the handle of the IS-IS configuration, not that of the emulated router above it.
  const auto calls = ControlCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "StopStack");
  EXPECT_EQ(calls[1].name, "StartStack");
  for (const auto& c : calls) {
    EXPECT_EQ(c.port, port);
    EXPECT_EQ(c.protocolFlag, 8u);
    EXPECT_EQ(c.daemon, 0);
    EXPECT_EQ(c.handles, std::vector<uint32_t>{cfg->GetObjectHandle()});
  }
  EXPECT_EQ(UserLines(LOG_INFO),
            (std::vector<std::string>{"Stop ISIS on p1 begins", "Stop ISIS on p1 ends",
                                      "Start ISIS on p1 begins", "Start ISIS on p1 ends"}));
  // A start hands the IS-IS commands of a running router out (the router has a state).
  auto* dev = dynamic_cast<qor::core::CEmulatedDevice*>(cfg->GetParent());
  EXPECT_GT(dev->GetUpdateCount(), 0u);
}

TEST_F(ProtocolControlTest, StartOfARouterWithStateMakesItsIsisCommandsAvailable) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  // The state is set before the start because the start is what hands out the commands, and it
  // does so for a router that has a state.
  cfg->SetRouterState(CIsisRouterConfig::IDLE);
  ASSERT_TRUE(cfg->StartProtocol());
  EXPECT_TRUE(
      CCommandStatusManager::Instance().GetCommandStatus(cfg->GetObjectHandle(), ClassId(kStopHellos)));
}

TEST_F(ProtocolControlTest, EstablishThenAdvertise) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  cfg->SetRouterState(CIsisRouterConfig::IDLE);

  ASSERT_TRUE(cfg->EstablishProtocol());
  // establish off, advertise on, stop on; start as it was
  EXPECT_EQ(Availability(cfg), (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(cfg->protocolStarted);
  // Like a start, an establish hands out the IS-IS commands.
  EXPECT_TRUE(
      CCommandStatusManager::Instance().GetCommandStatus(cfg->GetObjectHandle(), ClassId(kStopHellos)));

  ASSERT_TRUE(cfg->AdvertiseProtocol());
  // Advertise withdraws itself and also start, which establish had left available. The result is
  // the same set of four that a plain start leaves.
  EXPECT_EQ(Availability(cfg), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(cfg->protocolStarted);

  const auto calls = ControlCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "EstablishStack");
  EXPECT_EQ(calls[1].name, "AdvertiseStack");
  EXPECT_TRUE(UserLines(LOG_INFO).empty());  // establish and advertise write no info lines
}

TEST_F(ProtocolControlTest, ACommandEnabledOnNoObjectSendsNothing) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  // Stop is already unavailable from MakeRouter, so none of the four commands is enabled now and
  // the command filter leaves no target for any operation.
  SetStatuses(cfg, {{kStart, false}, {kEstablish, false}, {kAdvertise, false}});
  const auto before = Availability(cfg);

  EXPECT_TRUE(cfg->StartProtocol());  // start counts the port as done
  EXPECT_FALSE(cfg->EstablishProtocol());
  EXPECT_FALSE(cfg->AdvertiseProtocol());
  EXPECT_TRUE(ControlCalls().empty());
  EXPECT_EQ(Availability(cfg), before);
  // The refusals are warnings, not exceptions. The first argument is the command's name and the
  // second the protocol: "Start Protocol" and "ISIS" fill "{1} not enabled for {2}".
  EXPECT_EQ(UserLines(LOG_WARN), (std::vector<std::string>{"Start Protocol not enabled for ISIS",
                                                           "Establish Protocol not enabled for ISIS",
                                                           "Advertise Protocol not enabled for ISIS"}));
}

TEST_F(ProtocolControlTest, ObjectsOnlyOnOfflinePortsAreLeftOutUnlessSimulating) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  port->SetOnline(false);
  // The statuses are set after the port goes offline, so they hold whatever the offline handling
  // did to them. With establish still available from MakeRouter or set again by the stop state,
  // the empty call list has to come from the offline port and not from a disabled command.
  SetStatuses(cfg, {{kStart, true}, {kAdvertise, true}});
  IsisProtocolConfigImpl& e = Engine();
  const ScriptableVec objs{cfg};
  EXPECT_TRUE(e.StartStopProtocols(objs, true, ""));
  EXPECT_TRUE(e.EstablishProtocols(objs));
  EXPECT_TRUE(e.AdvertiseProtocols(objs));
  EXPECT_TRUE(ControlCalls().empty());

  // In simulation mode the same offline port is kept, so the same object list now gives one map
  // entry, under that port.
  CQorSystem::Instance().SetInSimulationMode(true);
  IsisProtocolConfigImpl::PortConfigListMap map;
  e.BuildPortCfgListMap(map, objs);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->first, port);
}

TEST_F(ProtocolControlTest, AFailureOnTheSecondPortKeepsTheFirstPortsAvailability) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CIsisRouterConfig* a = MakeRouter(p1, 0x0A000001);
  CIsisRouterConfig* b = MakeRouter(p2, 0x0A000002);
  // The routing core refuses an offline port; simulation mode still sends to it.
  CQorSystem::Instance().SetInSimulationMode(true);
  // The port goes offline after its router is built, and start is then enabled again for that
  // router. It thus passes both the command filter and the port filter, and the failure comes from
  // the routing-core call itself.
  p2->SetOnline(false);
  SetStatuses(b, {{kStart, true}});
  try {
    CIsisRouterConfig::StartStopMultipleRouters(true, ScriptableVec{a, b});
    FAIL() << "no exception";
  } catch (const CCommandErrorException& ex) {
    EXPECT_STREQ(ex.what(), "start ISIS failed.");
  }
  // Nothing is rolled back: the port whose call succeeded keeps its switched commands and its
  // started flag, although the operation as a whole throws. The refused port keeps its old
  // availability and flag, so each port's state changes only with its own success.
  EXPECT_EQ(Availability(a), (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(a->protocolStarted);
  EXPECT_EQ(Availability(b), (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(b->protocolStarted);
  EXPECT_EQ(UserLines(LOG_ERROR), std::vector<std::string>{"start ISIS failed"});
}

TEST_F(ProtocolControlTest, FailureTextsOfEachOperation) {
  // One row per operation. The exception text and the logged error are kept apart because they
  // differ: establish throws "Establish ISIS failed." with a capital and a full stop, but logs
  // "establish ISIS failed".
  struct Case {
    const char* name;
    int op;  // 0 start, 1 stop, 2 establish, 3 advertise
    const char* exception;
    const char* error;
  };
  const Case cases[] = {
      {"start", 0, "start ISIS failed.", "start ISIS failed"},
      {"stop", 1, "stop ISIS failed.", "stop ISIS failed"},
      {"establish", 2, "Establish ISIS failed.", "establish ISIS failed"},
      {"advertise", 3, "Advertise ISIS failed.", "advertise ISIS failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    CPort* port = MakePort("p1");
    CIsisRouterConfig* cfg = MakeRouter(port);
    // All four commands are enabled so that no operation is dropped by the command filter before
    // it reaches the routing core. This also gives a plain pattern to compare with afterwards,
    // when every status must still be true.
    SetStatuses(cfg, {{kStart, true}, {kStop, true}, {kEstablish, true}, {kAdvertise, true}});
    // A status other than success makes the control calls fail. It is set after Reset, which would
    // otherwise wipe it.
    ProtocolHandlerTestInterface::SetControlStatus(5);
    const ScriptableVec objs{cfg};
    IsisProtocolConfigImpl& e = Engine();
    try {
      if (c.op == 0) e.StartStopProtocols(objs, true, "My Command");
      if (c.op == 1) e.StartStopProtocols(objs, false, "");
      if (c.op == 2) e.EstablishProtocols(objs);
      if (c.op == 3) e.AdvertiseProtocols(objs);
      // ADD_FAILURE notes the missing exception and carries on, so the checks below and the
      // remaining rows still run; FAIL would leave the test function at once.
      ADD_FAILURE() << "no exception";
    } catch (const CCommandErrorException& ex) {
      // The command name is for the info lines only.
      EXPECT_STREQ(ex.what(), c.exception);
    }
    EXPECT_EQ(UserLines(LOG_ERROR), std::vector<std::string>{c.error});
    EXPECT_EQ(Availability(cfg), (std::vector<bool>{true, true, true, true}));
    if (c.op == 0) {
      // The call failed between the two info lines, so "begins" is logged without an "ends". The
      // given command name takes the place of the protocol name in that line.
      EXPECT_EQ(UserLines(LOG_INFO), std::vector<std::string>{"Start My Command on p1 begins"});
    }
  }
}

TEST_F(ProtocolControlTest, AnUnfinishedReconfigurationIsAFailedCall) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  // The hold has to be in place before ReconfigStack is called, so that the reconfiguration stays
  // open and the start finds it unfinished.
  ProtocolHandlerTestInterface::SetReconfigHeld(port, true);
  qor::travex::CProtocolConfigHandler::Instance().ReconfigStack(port, 0);
  EXPECT_THROW(cfg->StartProtocol(), CCommandErrorException);
  EXPECT_TRUE(ControlCalls().empty());
  // Two errors are logged: first the cause, naming the port, then the general failure of the
  // operation. No control call was recorded, so the start gave up before sending.
  EXPECT_EQ(UserLines(LOG_ERROR),
            (std::vector<std::string>{"reconfig unfinished on p1", "start ISIS failed"}));
}

TEST_F(ProtocolControlTest, StartStopMultipleRoutersRefusesAMixedListBeforeSending) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  CScriptable* lsp = Make(kLsp, cfg);
  try {
    // The valid router stands first on purpose. If the list were checked one entry at a time while
    // sending, its start would already be recorded when the LSP is refused.
    CIsisRouterConfig::StartStopMultipleRouters(true, ScriptableVec{cfg, lsp});
    FAIL() << "no exception";
  } catch (const CQorLogicError& ex) {
    // Only part of the text is compared, which leaves room for whatever else the logic error puts
    // around it.
    EXPECT_NE(std::string(ex.what()).find("Invalid protocol in isis:StartStopMultipleRouters"),
              std::string::npos);
  }
  EXPECT_TRUE(ControlCalls().empty());
}

TEST_F(ProtocolControlTest, StartStopMultipleRoutersGroupsByPortInInputOrder) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CIsisRouterConfig* a = MakeRouter(p1, 1);
  CIsisRouterConfig* b = MakeRouter(p2, 2);
  CIsisRouterConfig* c = MakeRouter(p1, 3);
  // The list mixes the ports and reverses the creation order: c and a belong to p1, b to p2. The
  // expected result is one call for p1 with {c, a} and one for p2 with {b}, so the order within a
  // port is that of the input and not that of creation.
  ASSERT_TRUE(CIsisRouterConfig::StartStopMultipleRouters(true, ScriptableVec{c, b, a}));
  const auto calls = ControlCalls();
  ASSERT_EQ(calls.size(), 2u);
  // Collecting the handles by port keeps the test independent of which port is served first.
  std::map<CPort*, std::vector<uint32_t>> got;
  for (const auto& call : calls) got[call.port] = call.handles;
  EXPECT_EQ(got[p1], (std::vector<uint32_t>{c->GetObjectHandle(), a->GetObjectHandle()}));
  EXPECT_EQ(got[p2], std::vector<uint32_t>{b->GetObjectHandle()});
}

// ---- resolving command targets -----------------------------------------------------

TEST_F(ProtocolControlTest, HandleResolution) {
  // The blocks below share these objects and their order matters: the one that marks a's router
  // deleted has to follow those that still resolve a.
  CPort* p1 = MakePort("p1");
  CPort* empty = MakePort("empty");
  CIsisRouterConfig* a = MakeRouter(p1, 1);
  CIsisRouterConfig* b = MakeRouter(p1, 2);
  SetStatuses(b, {{kStopHellos, true}});
  IsisProtocolConfigImpl& e = Engine();

  {  // by port, by router, by configuration; the command filter keeps the enabled ones
    ScriptableVec out;
    // ClassId(0) as the last argument means no command filter, so both routers come back although
    // only b has the filter command enabled.
    e.GetScriptableCfgListFromHndList(out, {p1->GetObjectHandle()}, ClassId(kRouterCfg), ClassId(0));
    EXPECT_EQ(out, (ScriptableVec{a, b}));
    out.clear();
    // The first handle is that of a's emulated router and resolves to a, the second is b's
    // configuration itself. Both kinds can be mixed in one list; a is then dropped because the
    // command isn't enabled on it.
    e.GetScriptableCfgListFromHndList(out, {a->GetParent()->GetObjectHandle(), b->GetObjectHandle()},
                                      ClassId(kRouterCfg), ClassId(kStopHellos));
    EXPECT_EQ(out, ScriptableVec{b});
    out.clear();
    // Resolving from the project gathers the routers of all its ports. The port without routers
    // raises no error here, unlike when it is named directly in the next block.
    e.GetScriptableCfgListFromHndList(out, {CProject::GetCurrentActiveInstance()->GetObjectHandle()},
                                      ClassId(kRouterCfg), ClassId(0));
    EXPECT_EQ(out, (ScriptableVec{a, b}));
  }
  {  // a port without IS-IS routers
    ScriptableVec out;
    try {
      e.GetScriptableCfgListFromHndList(out, {empty->GetObjectHandle()}, ClassId(kRouterCfg), ClassId(0));
      FAIL() << "no exception";
    } catch (const CCommandErrorException& ex) {
      EXPECT_EQ(std::string(ex.what()),
                "Failed to find object 0x0E003000 under port " + std::to_string(empty->GetObjectHandle()));
    }
  }
  {  // nothing enabled: warning and false
    IsisProtocolConfigImpl::PortConfigListMap map;
    ScriptableVec out;
    // Earlier lines are cleared so that the comparison below sees the warning of this call alone.
    LoggerTestInterface::ClearEntries();
    EXPECT_FALSE(e.GetPortCfgListMapFromHndList(map, out, {a->GetObjectHandle()}, "Stop Hellos",
                                                ClassId(kRouterCfg), ClassId(kStopHellos)));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(UserLines(LOG_WARN), std::vector<std::string>{"Stop Hellos not enabled for ISIS"});
  }
  {  // a router marked deleted is ignored
    CScriptable* router = a->GetParent();
    // The handle is read before the deletion mark and still resolves afterwards, as the assertion
    // confirms. The empty result therefore comes from the mark and not from an unknown handle,
    // which would throw as in the last block.
    const uint32_t h = router->GetObjectHandle();
    router->MarkDelete();
    ScriptableVec out;
    ASSERT_NE(CHandleRegistry::Instance().Find(h), nullptr);  // visible until the next apply
    e.GetScriptableCfgListFromHndList(out, {h}, ClassId(kRouterCfg), ClassId(0));
    EXPECT_TRUE(out.empty());
  }
  {  // an unknown handle is a broken invariant
    ScriptableVec out;
    EXPECT_THROW(e.GetScriptableCfgListFromHndList(out, {0x7FFFFFF0u}, ClassId(kRouterCfg), ClassId(0)),
                 CQorLogicError);
  }
}

// ---- event log ---------------------------------------------------------------------

TEST_F(ProtocolControlTest, RoutingSetEventLogReturnsThePortsLimit) {
  struct Case {
    const char* name;
    bool set;
    // The capability can hold a number or a text, and only a number counts: the text "5" is
    // treated like a missing value and gives 10.
    std::variant<int32_t, std::string> value;
    bool online;
    uint32_t expected;
  };
  // A positive number is taken as it is; missing, zero, negative and text values fall back to 10.
  // For an offline port the limit is -1, which reads as 4294967295 in the unsigned return value,
  // even though a capability of 5 is set.
  const Case cases[] = {
      {"missing", false, 0, true, 10},
      {"zero", true, 0, true, 10},
      {"negative", true, -4, true, 10},
      {"five", true, 5, true, 5},
      {"text", true, std::string("5"), true, 10},
      {"offline", true, 5, false, 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    CPort* port = MakePort("p1");
    CIsisRouterConfig* cfg = MakeRouter(port);
    if (c.set) RcmTestInterface::SetCapability(*port, "Routing", "ISIS/maxIsisEventLogCount", c.value);
    if (!c.online) port->SetOnline(false);
    EXPECT_EQ(cfg->RoutingSetEventLog(true), c.expected);
    // The flag follows the argument in every row, so an offline port or an unusable capability
    // doesn't keep the log from being switched.
    EXPECT_TRUE(cfg->GetEnableEventLog());
    EXPECT_EQ(cfg->RoutingSetEventLog(false), c.expected);  // switching off reads the limit too
    EXPECT_FALSE(cfg->GetEnableEventLog());
  }
}

TEST_F(ProtocolControlTest, GetMaxEventLogOfAnOfflinePortLooksNothingUp) {
  CPort* port = MakePort("p1");
  port->SetOnline(false);
  EXPECT_EQ(Engine().GetMaxEventLog("maxIsisEventLogCount", port), -1);
  // A missing port answers the same, and is not dereferenced.
  EXPECT_EQ(Engine().GetMaxEventLog("maxIsisEventLogCount", nullptr), -1);
  EXPECT_TRUE(LoggerTestInterface::GetEntries("morvane.routing.isis").empty());
}

class EventLogPassTest : public ProtocolControlTest {
 protected:
  // Creates n routers with consecutive router ids. The vector keeps creation order, which the
  // limit tests rely on when they expect the first ones to be switched on.
  std::vector<CIsisRouterConfig*> Routers(CPort* port, int n) {
    std::vector<CIsisRouterConfig*> out;
    for (int i = 0; i < n; ++i) out.push_back(MakeRouter(port, 0x0A000001 + i));
    return out;
  }
  // "AllEvents" is the event type the pass asks about; a subscription to another type doesn't
  // count for it.
  static void Subscribe(const std::vector<CIsisRouterConfig*>& cfgs) {
    for (auto* c : cfgs) qor::core::CEventMessageResultHandler::Instance().Subscribe(*c, "AllEvents");
  }
  static int CountOn(const std::vector<CIsisRouterConfig*>& cfgs) {
    int n = 0;
    for (auto* c : cfgs) n += c->GetEnableEventLog() ? 1 : 0;
    return n;
  }
};

TEST_F(EventLogPassTest, TheLimitHoldsPerClassAndWarnsOnce) {
  struct Case {
    const char* name;
    bool set;
    int32_t value;
    int on;
    const char* warning;
  };
  const Case cases[] = {
      {"three", true, 3, 3, "event log limit 3"},
      {"missing", false, 0, 10, "event log limit 10"},
      {"zero", true, 0, 10, "event log limit 10"},
      {"negative", true, -1, 10, "event log limit 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    CPort* port = MakePort("p1");
    // Twelve routers exceed even the fallback limit of 10, so the limit is reached in every row.
    auto cfgs = Routers(port, 12);
    if (c.set) RcmTestInterface::SetCapability(*port, "Routing", "ISIS/maxIsisEventLogCount", c.value);
    Subscribe(cfgs);
    Engine().ApplyEventLogSubscriptions();
    EXPECT_EQ(CountOn(cfgs), c.on);
    for (int i = 0; i < c.on; ++i) EXPECT_TRUE(cfgs[i]->GetEnableEventLog()) << i;
    // A limit of 3 holds nine routers back and a limit of 10 holds back two, yet one warning is
    // written in either case.
    EXPECT_EQ(UserLines(LOG_WARN), std::vector<std::string>{c.warning});
  }
}

TEST_F(EventLogPassTest, UnsubscribedRoutersAreSwitchedOffFirst) {
  CPort* port = MakePort("p1");
  auto cfgs = Routers(port, 3);
  auto& subs = qor::core::CEventMessageResultHandler::Instance();
  // All three start switched on, so a router that the pass doesn't touch can be told from one it
  // switches off.
  for (auto* c : cfgs) c->SetEnableEventLog(true);
  subs.Subscribe(*cfgs[0], "AllEvents");
  subs.Unsubscribe(*cfgs[0], "AllEvents");
  subs.Subscribe(*cfgs[1], "AllEvents");
  subs.Unsubscribe(*cfgs[1], "AllEvents");
  subs.Subscribe(*cfgs[2], "OtherEvents");  // another type is not asked for
  Engine().ApplyEventLogSubscriptions();
  EXPECT_FALSE(cfgs[0]->GetEnableEventLog());
  EXPECT_FALSE(cfgs[1]->GetEnableEventLog());
  // This router never had an "AllEvents" subscription, so there is none to have ended and its flag
  // stays as it was. Only the two that subscribed and then unsubscribed are switched off.
  EXPECT_TRUE(cfgs[2]->GetEnableEventLog());
}

TEST_F(EventLogPassTest, AnOfflinePortLiftsTheLimitForTheNextRouter) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  // Creating and subscribing the offline port's router first puts it at the head of the pass,
  // ahead of the eleven on p2.
  auto first = Routers(p1, 1);
  auto rest = Routers(p2, 11);
  RcmTestInterface::SetCapability(*p2, "Routing", "ISIS/maxIsisEventLogCount", 0);
  p1->SetOnline(false);
  Subscribe(first);
  Subscribe(rest);
  Engine().ApplyEventLogSubscriptions();
  // The offline router answers no limit, so the next is switched on; from then on 10 holds
  // and the eleventh of the class is held back.
  EXPECT_TRUE(first[0]->GetEnableEventLog());
  // The count runs over all ports: the one router on p1 and nine on p2 make the 10 allowed, so two
  // of p2's eleven stay off. Counted per port, p2 alone would have reached ten.
  EXPECT_EQ(CountOn(rest), 9);
  EXPECT_EQ(UserLines(LOG_WARN), std::vector<std::string>{"event log limit 10"});
}

TEST_F(EventLogPassTest, ThePortApplyRunsThePass) {
  CPort* port = MakePort("p1");
  auto cfgs = Routers(port, 2);
  RcmTestInterface::SetCapability(*port, "Routing", "ISIS/maxIsisEventLogCount", 1);
  Subscribe(cfgs);
  // The pass isn't called directly here. With a limit of 1, one flag on and one off after the
  // apply shows that the apply itself ran it and read the port's capability.
  auto result = qor::core::CApplyDriver::Instance().Apply();
  ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0].text);
  EXPECT_TRUE(cfgs[0]->GetEnableEventLog());
  EXPECT_FALSE(cfgs[1]->GetEnableEventLog());
}

// ---- traffic endpoints -------------------------------------------------------------

TEST_F(ProtocolControlTest, EndpointsSkipSecondaryRouteBlocks) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  CScriptable* lsp = Make(kLsp, cfg);
  auto* v4 = dynamic_cast<qor::isis::CIsisRouteParams*>(Make(kIpv4Route, lsp));
  auto* v6 = dynamic_cast<qor::isis::CIsisRouteParams*>(Make(kIpv6Route, lsp));
  auto* sec = dynamic_cast<qor::isis::CIsisRouteParams*>(Make(kIpv4Route, lsp));
  // The other two route blocks keep their default category and so count as endpoints; this one
  // must be left out although it sits under the same LSP.
  sec->SetRouteCategory(qor::travex::CRouteParams::SECONDARY);

  // The vector starts with three entries to show that the call replaces its contents. If it
  // appended, the size would be 4 instead of 1.
  std::vector<qor::core::ProtocolConfigEndpoints_t> out(3);
  cfg->GetAssociatedEndpoints(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, 2);
  CScriptable* ipv4 = cfg->GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                     RelationType(qor::core::RELATION_USES_IF));
  EXPECT_EQ(out[0].handle, ipv4->GetObjectHandle());
  ScriptableVec expected = v4->GetObjects(ClassId(qor::core::CNetworkBlock::CLASS_ID));
  // The expected blocks are the IPv4 ones followed by the IPv6 ones, in the order the routes were
  // created, all in the single entry for the bound interface.
  for (CScriptable* b : v6->GetObjects(ClassId(qor::core::CNetworkBlock::CLASS_ID))) expected.push_back(b);
  EXPECT_EQ(out[0].blocks, expected);

  v4->SetRouteCategory(qor::travex::CRouteParams::SECONDARY);
  v6->SetRouteCategory(qor::travex::CRouteParams::SECONDARY);
  // With no route block left to offer, the result is an empty vector, not an entry with an empty
  // block list, and the entry from the previous call is gone.
  cfg->GetAssociatedEndpoints(out);
  EXPECT_TRUE(out.empty());
}

TEST_F(ProtocolControlTest, EndpointsNeedABoundInterface) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  CScriptable* ipv4 = cfg->GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                     RelationType(qor::core::RELATION_USES_IF));
  // Both ways to an interface are cut, the configuration's own relation here and the parent's
  // top-level relation below, so that neither can supply one. Just the relations are removed; the
  // interface objects stay.
  cfg->RemoveObject(*ipv4, RelationType(qor::core::RELATION_USES_IF));
  ScriptableVec top = cfg->GetParent()->GetObjects(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                                   RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  // The loop runs over a local copy of the list, so removing relations doesn't disturb it.
  for (CScriptable* t : top)
    cfg->GetParent()->RemoveObject(*t, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  std::vector<qor::core::ProtocolConfigEndpoints_t> out;
  try {
    cfg->GetAssociatedEndpoints(out);
    FAIL() << "no exception";
  } catch (const CQorRunTimeError& ex) {
    // The handle in the text is that of the configuration that lacks the interface.
    EXPECT_EQ(std::string(ex.what()),
              "Failed to find UsesIf for hnd(" + std::to_string(cfg->GetObjectHandle()) + ")");
  }
}

TEST_F(ProtocolControlTest, AdvertiseRouterFromEndpoint) {
  CPort* port = MakePort("p1");
  CIsisRouterConfig* cfg = MakeRouter(port);
  CScriptable* lsp = Make(kLsp, cfg);
  // Adds an IPv4 route under the LSP and sets the start address, network count and prefix length
  // of its block. The null check is an EXPECT because the ASSERT macros return without a value and
  // can't be used in a lambda that returns the block.
  auto block = [&](uint32_t addr, uint32_t count, uint8_t prefix) {
    CScriptable* route = Make(kIpv4Route, lsp);
    auto* nb = dynamic_cast<qor::core::CIpv4NetworkBlock*>(
        route->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)));
    EXPECT_NE(nb, nullptr);
    nb->GetStartIpList().SetValues({qor::common::CIpAddress(addr)});
    nb->SetNetworkCount(count);
    nb->SetPrefixLength(prefix);
    return nb;
  };
  // The first block is the endpoint itself and must not be in the result. The next two are single
  // /32 networks and qualify. The fourth has a count of 2 and the fifth a /31 prefix, so each
  // fails exactly one of the two conditions.
  auto* endpoint = block(0x01010101, 1, 32);
  block(0x02020202, 1, 32);
  block(0x03030303, 1, 32);
  block(0x04040404, 2, 32);
  block(0x05050505, 1, 31);

  std::vector<qor::common::CIpAddress> out;
  EXPECT_TRUE(cfg->GetAdvertiseRouterFromEndpoint(endpoint, out));
  EXPECT_EQ(out, (std::vector<qor::common::CIpAddress>{qor::common::CIpAddress(0x02020202u),
                                                       qor::common::CIpAddress(0x03030303u)}));

  CScriptable* v6 = Make(kIpv6Route, lsp);
  CScriptable* v6Block = v6->GetObject(ClassId(qor::core::CIpv6NetworkBlock::CLASS_ID));
  ASSERT_NE(v6Block, nullptr);
  std::vector<qor::common::CIpAddress> none;
  // The IPv4 routes that served the first endpoint give nothing for an IPv6 one, so the empty
  // vector stays empty and the answer is false.
  EXPECT_FALSE(cfg->GetAdvertiseRouterFromEndpoint(v6Block, none));
  EXPECT_TRUE(cfg->GetAdvertiseRouterFromEndpoint(v6Block, out));  // addresses held before count
}

}  // namespace
