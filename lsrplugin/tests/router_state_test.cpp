// Router configuration states and which commands may run on the router and
// on its LSPs, neighbours and route blocks as states and commands move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsisIds.h"
#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "objects.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using qor::core::CPort;
using qor::core::CRouter;
using qor::isis::CIpv4IsisRoutesConfig;
using qor::isis::CIpv6IsisRoutesConfig;
using qor::isis::CIsisLspConfig;
using qor::isis::CIsisLspNeighborConfig;
using qor::isis::CIsisRouteParams;
using qor::isis::CIsisRouterConfig;

// Commands are identified by class id throughout: On() and Set() wrap these numbers in ClassId to
// query or switch a command, and UpdateCommandStatus() takes the same number to report that the
// command has run.
constexpr uint32_t kStopHellos = qor::isis::ids::isis_stop_hellos_command::CLASS_ID;
constexpr uint32_t kResumeHellos = qor::isis::ids::isis_resume_hellos_command::CLASS_ID;
constexpr uint32_t kSetOverload = qor::isis::ids::isis_set_overload_bit_command::CLASS_ID;
constexpr uint32_t kClearOverload = qor::isis::ids::isis_clear_overload_bit_command::CLASS_ID;
constexpr uint32_t kZeroAge = qor::isis::ids::isis_zero_age_lsp_command::CLASS_ID;
constexpr uint32_t kRemoveNeighbor = qor::isis::ids::isis_remove_lsp_neighbor_command::CLASS_ID;
constexpr uint32_t kReadvertise = qor::isis::ids::isis_readvertise_lsps_command::CLASS_ID;
constexpr uint32_t kWithdraw = qor::isis::ids::isis_withdraw_ip_routes_command::CLASS_ID;
constexpr uint32_t kRestart = qor::isis::ids::isis_restart_isis_router_command::CLASS_ID;
// The four host commands are not part of kRouterCommands, so RouterBits() does not show them and
// SetRouterBits() does not touch them. The port offline tests set and check them one at a time.
constexpr uint32_t kHostStart = qor::core::START_PROTOCOL_COMMAND;
constexpr uint32_t kHostStop = qor::core::STOP_PROTOCOL_COMMAND;
constexpr uint32_t kHostEstablish = qor::travex::ESTABLISH_PROTOCOL_COMMAND;
constexpr uint32_t kHostAdvertise = qor::travex::ADVERTISE_PROTOCOL_COMMAND;

// The router's own IS-IS commands in one order, for comparing all at once.
constexpr uint32_t kRouterCommands[] = {kStopHellos,    kResumeHellos, kSetOverload,
                                        kClearOverload, kZeroAge,      kRemoveNeighbor,
                                        kReadvertise,   kWithdraw,     kRestart};

// Availability is kept per object and command. The same id can therefore be on for the router and
// off for one of its LSPs, and a test has to look at both.
bool On(const CScriptable* obj, uint32_t cmd) {
  return CCommandStatusManager::Instance().GetCommandStatus(obj->GetObjectHandle(), ClassId(cmd));
}
// Writes the status straight into the manager and runs none of the configuration's own update
// logic, which makes it fit for seeding a starting point.
void Set(const CScriptable* obj, uint32_t cmd, bool on) {
  CCommandStatusManager::Instance().SetCommandStatus(obj->GetObjectHandle(), ClassId(cmd), on);
}

// "1" / "0" per command of kRouterCommands.
std::string RouterBits(const CScriptable* r) {
  // Character i belongs to kRouterCommands[i]. "101011010" thus means that stop hellos, set
  // overload, zero-age, remove neighbour and withdraw are on and the other four off.
  std::string s;
  for (uint32_t c : kRouterCommands) s += On(r, c) ? '1' : '0';
  return s;
}
void SetRouterBits(const CScriptable* r, const std::string& bits) {
  // A string shorter than nine characters leaves the remaining commands as they were; a longer one
  // would index past the array. Any character but '1' switches off.
  for (size_t i = 0; i < bits.size(); ++i) Set(r, kRouterCommands[i], bits[i] == '1');
}

// Holds plain pointers to framework objects and owns none of them; the fixture's Reset() destroys
// the objects.
struct Lsp {
  CIsisLspConfig* lsp = nullptr;
  std::vector<CScriptable*> neighbors;
  std::vector<CScriptable*> routes;  // IPv4 then IPv6
};

// Each test starts with one port, one router on it and a configuration without LSPs, in state NONE
// and not started. Tests add LSPs and move the state themselves.
class RouterState : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing before as well as after a test keeps objects and log entries left by anything that
    // ran earlier out of this one.
    Reset();
    port = isis_test::MakePort();
    isis_test::RouterSpec bare;
    bare.ethernet = false;
    bare.ipv4 = false;
    const isis_test::TestRouter r = isis_test::MakeRouter(port, bare);
    router = r.router;
    cfg = r.cfg;
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use these three
    // pointers without checking them again.
    ASSERT_TRUE(port && router && cfg);
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    ObjectTestInterface::DestroyAllObjects();
    // Logged() searches the entries collected so far, so a message left by an earlier test would
    // satisfy it by mistake.
    LoggerTestInterface::ClearEntries();
  }

  // The LSP becomes a child of the configuration, and neighbours and route blocks become children
  // of the LSP. The returned value is a copy with the same pointers; the one stored in `lsps` is
  // what Children() and SetChildren() walk.
  Lsp AddLsp(int neighbors, int ipv4Routes, int ipv6Routes) {
    Lsp l;
    l.lsp = dynamic_cast<CIsisLspConfig*>(Make(CIsisLspConfig::CLASS_ID, cfg));
    for (int i = 0; i < neighbors; ++i) l.neighbors.push_back(Make(CIsisLspNeighborConfig::CLASS_ID, l.lsp));
    for (int i = 0; i < ipv4Routes; ++i) l.routes.push_back(Make(CIpv4IsisRoutesConfig::CLASS_ID, l.lsp));
    for (int i = 0; i < ipv6Routes; ++i) l.routes.push_back(Make(CIpv6IsisRoutesConfig::CLASS_ID, l.lsp));
    lsps.push_back(l);
    return l;
  }

  // Every child's own command: 1 when all on, 0 when all off, else "mixed".
  std::string Children() const {
    // Each child adds one to `total` and its status, 0 or 1, to `on`. An LSP with one neighbour
    // and one route block gives a total of 3, so zero-aging just the LSP leaves 2 of 3 and reads
    // "mixed". Without LSPs both are 0 and the answer is "all on", so callers skip the check in
    // that case.
    int on = 0, total = 0;
    for (const Lsp& l : lsps) {
      on += On(l.lsp, kZeroAge);
      ++total;
      for (CScriptable* n : l.neighbors) on += On(n, kRemoveNeighbor), ++total;
      for (CScriptable* b : l.routes) on += On(b, kWithdraw), ++total;
    }
    return on == total ? "all on" : on == 0 ? "all off" : "mixed";
  }
  // Switches each child's own command only. The router's matching commands keep their status, so a
  // test seeds them separately with SetRouterBits().
  void SetChildren(bool on) {
    for (const Lsp& l : lsps) {
      Set(l.lsp, kZeroAge, on);
      for (CScriptable* n : l.neighbors) Set(n, kRemoveNeighbor, on);
      for (CScriptable* b : l.routes) Set(b, kWithdraw, on);
    }
  }

  // A started router in `state` (the change reached the delegate while started).
  void Started(uint16_t state) {
    // The flag has to be set first. A state change on a stopped router leaves command availability
    // alone, so in the other order the commands would not be switched for `state`. The state must
    // also differ from the current one, because setting the same value reaches no delegate.
    cfg->protocolStarted = true;
    cfg->SetRouterState(state);
  }

  static bool Logged(const std::string& text) {
    // The whole text has to match, not a part of it. How often or in what order messages were
    // logged is not checked.
    for (const LogEntry& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
      if (e.text == text) return true;
    return false;
  }

  CPort* port = nullptr;
  CRouter* router = nullptr;
  CIsisRouterConfig* cfg = nullptr;
  std::vector<Lsp> lsps;
};

// ---- life cycle ------------------------------------------------------------------------

TEST_F(RouterState, InitClearsTheDirtyFlagAndSeedsTheCachedState) {
  // These values come from creating the configuration in SetUp(); the test itself changes nothing
  // before looking.
  EXPECT_FALSE(cfg->GetIsRtrChildAttrDirty());
  EXPECT_EQ(cfg->GetCacheRouterState(), CIsisRouterConfig::NONE);
  EXPECT_FALSE(cfg->protocolStarted);
}

TEST_F(RouterState, MetricModeChangeMarksTheChildrenDirtyAndNothingElse) {
  const std::string before = RouterBits(cfg);
  cfg->SetMetricMode(CIsisRouterConfig::WIDE);
  EXPECT_TRUE(cfg->GetIsRtrChildAttrDirty());
  EXPECT_EQ(RouterBits(cfg), before);
  // Setting the value it has is no change and reaches no delegate.
  cfg->SetIsRtrChildAttrDirty(false);
  cfg->SetMetricMode(CIsisRouterConfig::WIDE);
  EXPECT_FALSE(cfg->GetIsRtrChildAttrDirty());
}

TEST_F(RouterState, DelegatesRefuseAnotherObject) {
  // The second configuration has the right type and a router of its own, so the delegates can
  // refuse it only because it is not the object they are called on.
  CScriptable* otherRouter = Make(CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
  auto* other = dynamic_cast<CIsisRouterConfig*>(Make(CIsisRouterConfig::CLASS_ID, otherRouter));
  ASSERT_NE(other, nullptr);
  // Pairs each delegate, as a member function pointer, with the assertion text it must raise, so
  // that one loop covers the three.
  const std::pair<void (CIsisRouterConfig::*)(CScriptable*, PropId), const char*> cases[] = {
      {&CIsisRouterConfig::OnUpdateState, "Invalid ISIS router for updating state."},
      {&CIsisRouterConfig::OnUpdateEnableGracefulRestart,
       "Invalid ISIS router for updating graceful restart."},
      {&CIsisRouterConfig::OnUpdateMetricMode, "Invalid ISIS router for updating metric mode."},
  };
  CIsisRouterConfig* self = cfg;
  for (const auto& c : cases) {
    // Stays empty when nothing is thrown. The search below then finds no match, so a missing
    // exception fails the test just as a wrong message does.
    std::string error;
    try {
      (self->*c.first)(other, CIsisRouterConfig::PROP_ROUTER_STATE);
    } catch (const CQorLogicError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(std::string("Assertion Failed: ") + c.second), std::string::npos) << error;
  }
  // A metric mode update marks the children dirty, so a flag that is still false shows that the
  // refusal came before any effect.
  EXPECT_FALSE(cfg->GetIsRtrChildAttrDirty());
  try {
    cfg->OnPortStateChangeOffline(other);
    // Reached only if the call returned normally; without it a missing exception would go
    // unnoticed here.
    ADD_FAILURE();
  } catch (const CQorLogicError& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid ISIS router when taking port offline and restting state."),
              std::string::npos);
  }
}

// ---- start, establish and stop -------------------------------------------------------------

struct StartStopCase {
  const char* name;
  int neighbors, ipv4Routes, ipv6Routes;  // of one LSP; -1: no LSP
  bool start;
  // Starting switches on stop hellos and set overload in each case. Zero-age needs an LSP, remove
  // needs a neighbour and withdraw needs a route block of either family: an LSP alone gives
  // "101010000", one IPv6 block makes it "101010010", and neighbours as well give "101011010".
  // Restart ends off because graceful restart is not enabled here.
  const char* routerBits;  // kRouterCommands order
  const char* children;
};

class RouterStartStop : public RouterState, public ::testing::WithParamInterface<StartStopCase> {};

TEST_P(RouterStartStop, SwitchesTheRouterAndEveryChild) {
  const StartStopCase& c = GetParam();
  if (c.neighbors >= 0) AddLsp(c.neighbors, c.ipv4Routes, c.ipv6Routes);
  // In state NONE the call under test would change nothing. The router is not started, so this
  // change itself leaves the commands alone.
  cfg->SetRouterState(CIsisRouterConfig::UP);
  SetRouterBits(cfg, "010101111");  // the opposite of every start value
  // The children begin with the reverse of what is expected, so each of them has to be switched by
  // the call.
  SetChildren(!c.start);
  cfg->SetCommandStatusOnStartStopProtocol(c.start);
  EXPECT_EQ(RouterBits(cfg), c.routerBits);
  // Children() reports "all on" for a router without LSPs, which would say nothing about the call.
  if (c.neighbors >= 0) {
    EXPECT_EQ(Children(), c.children);
  }
  EXPECT_TRUE(Logged("Resetting command state on ISIS router " + cfg->GetName()));
}

//                                            Stop Res Set Clr Zero Rem Readv Wdr Rst
INSTANTIATE_TEST_SUITE_P(
    Cases, RouterStartStop,
    ::testing::Values(StartStopCase{"StartFull", 2, 1, 1, true, "101011010", "all on"},
                      StartStopCase{"StopFull", 2, 1, 1, false, "000000000", "all off"},
                      StartStopCase{"StartLspOnly", 0, 0, 0, true, "101010000", "all on"},
                      StartStopCase{"StopLspOnly", 0, 0, 0, false, "000000000", "all off"},
                      StartStopCase{"StartIpv6RoutesOnly", 0, 0, 1, true, "101010010", "all on"},
                      StartStopCase{"StartNoLsp", -1, 0, 0, true, "101000000", ""}),
    [](const ::testing::TestParamInfo<StartStopCase>& i) { return std::string(i.param.name); });

TEST_F(RouterState, StartOrStopWithStateNoneChangesNothing) {
  // The state is still NONE from SetUp(), which is the condition this test is about.
  AddLsp(1, 1, 0);
  // A mixed pattern with the children off makes either direction visible: a start would switch the
  // children on, and a stop would clear the router's bits.
  SetRouterBits(cfg, "011001101");
  SetChildren(false);
  for (bool start : {true, false}) {
    cfg->SetCommandStatusOnStartStopProtocol(start);
    EXPECT_EQ(RouterBits(cfg), "011001101");
    EXPECT_EQ(Children(), "all off");
  }
  EXPECT_TRUE(
      Logged("Can't reset command state on ISIS router " + cfg->GetName() + " with state set to NONE."));
}

// ---- commands that ran on the router -----------------------------------------------------

struct CommandCase {
  const char* name;
  uint32_t cmd;
  // The two patterns differ only in the commands that the reported one affects. "101000001"
  // becomes "011000001" after stop hellos: the first pair swaps, while set overload and restart
  // keep their values.
  const char* before;
  const char* after;
};

class RouterCommandRan : public RouterState, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(RouterCommandRan, SwitchesItsPair) {
  const CommandCase& c = GetParam();
  AddLsp(1, 1, 0);
  // With the children off, a command that wrongly switched them on would show up in the check
  // below.
  SetChildren(false);
  SetRouterBits(cfg, c.before);
  // Reports the command as having run; the call adjusts availability only, and this is what the
  // test compares.
  cfg->UpdateCommandStatus(c.cmd);
  EXPECT_EQ(RouterBits(cfg), c.after);
  EXPECT_EQ(Children(), "all off");
  EXPECT_TRUE(Logged("Updating command state on ISIS router " + cfg->GetName() + " performing command " +
                     std::to_string(c.cmd)));
}

//                     Stop Res Set Clr Zero Rem Readv Wdr Rst
INSTANTIATE_TEST_SUITE_P(
    Cases, RouterCommandRan,
    ::testing::Values(CommandCase{"StopHellos", kStopHellos, "101000001", "011000001"},
                      CommandCase{"ResumeHellos", kResumeHellos, "011000001", "101000001"},
                      CommandCase{"SetOverloadBit", kSetOverload, "101000100", "100100100"},
                      CommandCase{"ClearOverloadBit", kClearOverload, "100100100", "101000100"},
                      // Graceful restart with the router still NONE: not allowed.
                      CommandCase{"RestartIsisRouter", kRestart, "000000001", "000000000"}),
    [](const ::testing::TestParamInfo<CommandCase>& i) { return std::string(i.param.name); });

TEST_F(RouterState, GracefulRestartRanAllowsItAgainOnlyWhenUpWithGracefulRestart) {
  cfg->SetRouterState(CIsisRouterConfig::UP);  // not started: no availability change
  cfg->SetEnableGracefulRestart(true);
  // Forced off so that the result can only come from the recalculation in UpdateCommandStatus(),
  // which finds the router UP with graceful restart enabled. With the router NONE, the same call
  // switches the command off.
  Set(cfg, kRestart, false);
  cfg->UpdateCommandStatus(kRestart);
  EXPECT_TRUE(On(cfg, kRestart));
}

TEST_F(RouterState, ReadvertiseSwitchesEveryChildBackOn) {
  AddLsp(1, 0, 0);
  AddLsp(0, 0, 0);  // a later LSP without neighbours keeps the earlier one's
  SetChildren(false);
  SetRouterBits(cfg, "000000100");
  cfg->UpdateCommandStatus(kReadvertise);
  // Readvertise itself goes off. Zero-age comes on because there are LSPs and remove because the
  // first one has a neighbour, while withdraw stays off for lack of route blocks. The hello and
  // overload pairs are not touched.
  EXPECT_EQ(RouterBits(cfg), "000011000");
  EXPECT_EQ(Children(), "all on");
}

TEST_F(RouterState, ReadvertiseWithoutLspsOnlySwitchesItselfOff) {
  // Zero-age, remove and withdraw are on although there is no LSP. They must keep that value, and
  // in the second round, where they begin off, they must not be switched on either.
  SetRouterBits(cfg, "000011110");
  cfg->UpdateCommandStatus(kReadvertise);
  EXPECT_EQ(RouterBits(cfg), "000011010");
  SetRouterBits(cfg, "000000100");
  cfg->UpdateCommandStatus(kReadvertise);
  EXPECT_EQ(RouterBits(cfg), "000000000");
}

TEST_F(RouterState, AnyOtherCommandSwitchesEverythingOn) {
  AddLsp(1, 1, 1);
  SetChildren(false);
  // The first eight bits are the reverse of the expected ones, so each has to change. For the
  // hello and overload pairs this means one side goes on and the other off, and readvertise ends
  // off as well.
  SetRouterBits(cfg, "010100101");
  cfg->UpdateCommandStatus(qor::isis::ids::isis_command::CLASS_ID);
  EXPECT_EQ(RouterBits(cfg), "101011011");  // restart untouched
  EXPECT_EQ(Children(), "all on");
}

// ---- state changes -----------------------------------------------------------------------

TEST_F(RouterState, StateChangeWhileStoppedLeavesAvailabilityAlone) {
  AddLsp(1, 1, 0);
  // A started router that goes UP with this setting would end with restart on, so nine zeros
  // afterwards show that the whole update was skipped.
  cfg->SetEnableGracefulRestart(true);
  SetRouterBits(cfg, "000000000");
  cfg->SetRouterState(CIsisRouterConfig::UP);
  EXPECT_EQ(RouterBits(cfg), "000000000");
  EXPECT_EQ(Children(), "all off");
  EXPECT_EQ(cfg->GetCacheRouterState(), CIsisRouterConfig::UP);  // the summary was still updated
  EXPECT_TRUE(Logged("Can't update state on stopped ISIS router " + cfg->GetName()));
}

struct StateCase {
  const char* name;
  uint16_t state;
  bool gracefulRestart;
  bool withLsps;
  const char* before;
  // If neither command of the hello or overload pair is on, the update switches on stop hellos and
  // set overload: "00" becomes "10". Restart needs both UP and graceful restart, so it goes off in
  // IDLE even with the setting enabled. Without LSPs, zero-age, remove and withdraw are cleared,
  // as in "000011010" to "101000000". NONE clears everything.
  const char* after;
  bool childrenBefore;
  const char* childrenAfter;
};

class RouterStateChange : public RouterState, public ::testing::WithParamInterface<StateCase> {};

TEST_P(RouterStateChange, SwitchesByTheNewState) {
  const StateCase& c = GetParam();
  if (c.withLsps) AddLsp(1, 1, 0);
  // Set before the bits are seeded, because changing it on a started router switches the restart
  // command at once.
  cfg->SetEnableGracefulRestart(c.gracefulRestart);
  // Start from another state so the change reaches the delegate.
  cfg->SetRouterState(c.state == CIsisRouterConfig::IDLE ? CIsisRouterConfig::INIT : CIsisRouterConfig::IDLE);
  // Comes after the preparatory state change and before the tested one, so that the second alone
  // runs the availability update on the seeded bits.
  cfg->protocolStarted = true;
  SetRouterBits(cfg, c.before);
  SetChildren(c.childrenBefore);
  cfg->SetRouterState(c.state);
  EXPECT_EQ(RouterBits(cfg), c.after);
  if (c.withLsps) {
    EXPECT_EQ(Children(), c.childrenAfter);
  }
  EXPECT_TRUE(Logged("Updating ISIS state on router " + cfg->GetName() + " to " + std::to_string(c.state)));
}

//                                                       Stop Res Set Clr Zero Rem Readv Wdr Rst
INSTANTIATE_TEST_SUITE_P(
    Cases, RouterStateChange,
    ::testing::Values(
        StateCase{"UpWithGracefulRestart", CIsisRouterConfig::UP, true, true, "000000000", "101011011", false,
                  "all on"},
        StateCase{"UpWithoutGracefulRestart", CIsisRouterConfig::UP, false, true, "000000001", "101011010",
                  false, "all on"},
        StateCase{"IdleWithGracefulRestart", CIsisRouterConfig::IDLE, true, true, "000000001", "101011010",
                  false, "all on"},
        // Hellos stopped and overload set by the user stay so.
        StateCase{"UpAfterStopHellosAndSetOverload", CIsisRouterConfig::UP, false, true, "010100000",
                  "010111010", false, "all on"},
        // A pending readvertise keeps what was zero-aged, removed or withdrawn.
        StateCase{"UpWhileReadvertisePending", CIsisRouterConfig::UP, true, true, "000000100", "101000101",
                  false, "all off"},
        StateCase{"GrWithoutLsps", CIsisRouterConfig::GR, false, false, "000011010", "101000000", false, ""},
        StateCase{"None", CIsisRouterConfig::NONE, true, true, "111111111", "000000000", true, "all off"}),
    [](const ::testing::TestParamInfo<StateCase>& i) { return std::string(i.param.name); });

TEST_F(RouterState, GracefulRestartSettingFollowsAtOnce) {
  Started(CIsisRouterConfig::UP);
  // Being UP is not enough: restart stays off until graceful restart is enabled as well.
  EXPECT_FALSE(On(cfg, kRestart));
  cfg->SetEnableGracefulRestart(true);
  EXPECT_TRUE(On(cfg, kRestart));
  cfg->SetEnableGracefulRestart(false);
  EXPECT_FALSE(On(cfg, kRestart));
  EXPECT_TRUE(
      Logged("Updating command state on ISIS router " + cfg->GetName() + " when modifing graceful restart"));
  cfg->SetRouterState(CIsisRouterConfig::GR);
  // The setting is off when the router enters GR, so this is a real change. It must not allow a
  // restart, because the state is no longer UP.
  cfg->SetEnableGracefulRestart(true);
  EXPECT_FALSE(On(cfg, kRestart));
}

TEST_F(RouterState, ProtoStateTakesTheSecondEntry) {
  Started(CIsisRouterConfig::IDLE);
  // The router state is at index 1. The 7 and 9 around it must be ignored, whatever the length of
  // the list.
  cfg->SetProtoState({7, CIsisRouterConfig::UP, 9});
  EXPECT_EQ(cfg->GetRouterState(), CIsisRouterConfig::UP);
  EXPECT_TRUE(On(cfg, kStopHellos));
}

TEST_F(RouterState, ProtoStateWithTheSameStateFiresNoDelegate) {
  Started(CIsisRouterConfig::UP);
  // A repeated state update would switch some of these back on, so the zeros reveal whether the
  // delegate ran.
  SetRouterBits(cfg, "000000000");
  // Started() has already logged a state update. Without clearing, the last check would find that
  // entry instead of a new one.
  LoggerTestInterface::ClearEntries();
  cfg->SetProtoState({0, CIsisRouterConfig::UP});
  EXPECT_EQ(RouterBits(cfg), "000000000");
  EXPECT_FALSE(Logged("Updating ISIS state on router " + cfg->GetName() + " to 3"));
}

// No router entry, or one IS-IS does not know: the state stays (the host
// would refuse a value outside the enumeration).
TEST_F(RouterState, ProtoStateWithoutAKnownRouterEntryChangesNothing) {
  Started(CIsisRouterConfig::UP);
  // The empty and the one-element list have no entry at index 1. 6 and 0xFFFF are at the right
  // index but are not known states, so SetProtoState() has to drop them before it sets the
  // property, or the call would throw.
  for (const std::vector<uint16_t>& states :
       {std::vector<uint16_t>{}, std::vector<uint16_t>{0}, std::vector<uint16_t>{0, 6},
        std::vector<uint16_t>{0, 0xFFFF}}) {
    EXPECT_NO_THROW(cfg->SetProtoState(states));
    EXPECT_EQ(cfg->GetRouterState(), CIsisRouterConfig::UP);
  }
}

// ---- commands that ran on a child -----------------------------------------------------------

TEST_F(RouterState, ZeroAgingLspsOneByOne) {
  const Lsp a = AddLsp(0, 0, 0);
  const Lsp b = AddLsp(0, 0, 0);
  Started(CIsisRouterConfig::UP);
  ASSERT_TRUE(On(cfg, kZeroAge));
  // The LSP switches its own command off, then the router's command is set by whether some LSP
  // still allows it, and readvertise comes on since there is now something to bring back. With two
  // LSPs the router's bit survives the first call and falls with the second.
  a.lsp->UpdateCommandStatus(kZeroAge);
  EXPECT_FALSE(On(a.lsp, kZeroAge));
  EXPECT_TRUE(On(cfg, kZeroAge));  // b still allows it
  EXPECT_TRUE(On(cfg, kReadvertise));
  b.lsp->UpdateCommandStatus(kZeroAge);
  EXPECT_FALSE(On(cfg, kZeroAge));
  EXPECT_TRUE(On(cfg, kReadvertise));
  EXPECT_TRUE(Logged("Updating command state on ISIS LSP " + a.lsp->GetName() + " performing command " +
                     std::to_string(kZeroAge)));
  // A state report meanwhile leaves them as they are.
  cfg->SetRouterState(CIsisRouterConfig::GR);
  // Readvertise is still on at this point, and that is what makes the state update keep zero-aged
  // LSPs switched off.
  EXPECT_FALSE(On(cfg, kZeroAge));
  EXPECT_FALSE(On(a.lsp, kZeroAge));
  // Running readvertise on the router undoes the zero-aging for both levels and ends the pending
  // state.
  cfg->UpdateCommandStatus(kReadvertise);
  EXPECT_TRUE(On(cfg, kZeroAge));
  EXPECT_TRUE(On(a.lsp, kZeroAge));
  EXPECT_FALSE(On(cfg, kReadvertise));
}

// The router's remove and withdraw commands stay on while a neighbour or a
// route block of any of its LSPs still allows them.
TEST_F(RouterState, RemovingNeighboursAndWithdrawingRoutesLookAtAllTheRoutersLsps) {
  // Two LSPs are needed: with one, a check limited to the siblings under the same LSP would give
  // the same answers. Here three neighbours and three route blocks are spread over both.
  const Lsp a = AddLsp(2, 1, 1);
  const Lsp b = AddLsp(1, 1, 0);
  Started(CIsisRouterConfig::UP);
  auto* n0 = dynamic_cast<CIsisLspNeighborConfig*>(a.neighbors[0]);
  auto* n1 = dynamic_cast<CIsisLspNeighborConfig*>(a.neighbors[1]);
  n0->UpdateCommandStatus(kRemoveNeighbor);
  EXPECT_FALSE(On(n0, kRemoveNeighbor));
  EXPECT_TRUE(On(cfg, kRemoveNeighbor));
  EXPECT_TRUE(On(cfg, kReadvertise));
  n1->UpdateCommandStatus(kRemoveNeighbor);
  EXPECT_TRUE(On(cfg, kRemoveNeighbor));  // b's neighbour still allows it
  EXPECT_TRUE(On(b.neighbors[0], kRemoveNeighbor));
  // This was the last of the three neighbours that still allowed removal, so only now does the
  // router's command go off.
  dynamic_cast<CIsisLspNeighborConfig*>(b.neighbors[0])->UpdateCommandStatus(kRemoveNeighbor);
  EXPECT_FALSE(On(cfg, kRemoveNeighbor));

  // AddLsp() stores IPv4 blocks before IPv6 ones, which fixes the two indexes. Both families are
  // driven through CIsisRouteParams.
  auto* v4 = dynamic_cast<CIsisRouteParams*>(a.routes[0]);
  auto* v6 = dynamic_cast<CIsisRouteParams*>(a.routes[1]);
  v4->UpdateCommandStatus(kWithdraw);
  EXPECT_TRUE(On(cfg, kWithdraw));  // the IPv6 block still allows it
  v6->UpdateCommandStatus(kWithdraw);
  EXPECT_TRUE(On(cfg, kWithdraw));  // and so does b's block
  EXPECT_FALSE(On(v4, kWithdraw));
  EXPECT_FALSE(On(v6, kWithdraw));
  dynamic_cast<CIsisRouteParams*>(b.routes[0])->UpdateCommandStatus(kWithdraw);
  EXPECT_FALSE(On(cfg, kWithdraw));
  EXPECT_TRUE(Logged("Updating command state on ISIS LSP Neighbor " + n0->GetName() + " performing command " +
                     std::to_string(kRemoveNeighbor)));
  EXPECT_TRUE(Logged("Updating command state on ISIS route " + v4->GetName() + " performing command " +
                     std::to_string(kWithdraw)));
}

TEST_F(RouterState, AnotherCommandOnAChildSwitchesItOnAndEndsTheReadvertise) {
  // One child of each kind means that switching off a child's command also switches off the
  // router's, with no sibling to keep it on.
  const Lsp a = AddLsp(1, 1, 0);
  Started(CIsisRouterConfig::UP);
  struct Case {
    CScriptable* child;
    uint32_t own;
    // Hides the cast to the concrete class. The lambdas capture nothing, so they convert to plain
    // function pointers and the three kinds fit in one table.
    void (*run)(CScriptable*, uint32_t);
  };
  const Case cases[] = {
      {a.lsp, kZeroAge,
       [](CScriptable* o, uint32_t c) { dynamic_cast<CIsisLspConfig*>(o)->UpdateCommandStatus(c); }},
      {a.neighbors[0], kRemoveNeighbor,
       [](CScriptable* o, uint32_t c) { dynamic_cast<CIsisLspNeighborConfig*>(o)->UpdateCommandStatus(c); }},
      {a.routes[0], kWithdraw,
       [](CScriptable* o, uint32_t c) { dynamic_cast<CIsisRouteParams*>(o)->UpdateCommandStatus(c); }},
  };
  for (const Case& c : cases) {
    c.run(c.child, c.own);
    ASSERT_FALSE(On(c.child, c.own));
    ASSERT_FALSE(On(cfg, c.own));
    ASSERT_TRUE(On(cfg, kReadvertise));
    // For a child, readvertise is simply a command other than its own. It switches the child's and
    // the router's command back on and ends the pending readvertise, so the next round again
    // starts with that bit off.
    c.run(c.child, kReadvertise);
    EXPECT_TRUE(On(c.child, c.own)) << FormatId(c.own);
    EXPECT_TRUE(On(cfg, c.own)) << FormatId(c.own);
    EXPECT_FALSE(On(cfg, kReadvertise)) << FormatId(c.own);
  }
}

// ---- port offline --------------------------------------------------------------------------

TEST_F(RouterState, PortOfflineResetsTheRouterAndItsHostCommands) {
  AddLsp(1, 1, 0);
  Started(CIsisRouterConfig::UP);
  // Each host command starts as the reverse of what is expected later, so the reset has to switch
  // all four.
  Set(cfg, kHostStop, true);
  Set(cfg, kHostStart, false);
  Set(cfg, kHostEstablish, false);
  Set(cfg, kHostAdvertise, true);
  // Goes in through the port, so the test also covers the path from the port's change to the
  // router configuration.
  port->SetOnline(false);
  EXPECT_EQ(cfg->GetRouterState(), CIsisRouterConfig::NONE);
  EXPECT_FALSE(cfg->protocolStarted);
  // The change to NONE reached the delegate while the router still counted as started.
  EXPECT_EQ(RouterBits(cfg), "000000000");
  EXPECT_EQ(Children(), "all off");
  EXPECT_FALSE(On(cfg, kHostStop));
  EXPECT_TRUE(On(cfg, kHostStart));
  EXPECT_TRUE(On(cfg, kHostEstablish));
  EXPECT_FALSE(On(cfg, kHostAdvertise));
}

TEST_F(RouterState, PortOfflineOfAStoppedRouterLeavesTheIsisCommands) {
  AddLsp(1, 0, 0);
  cfg->SetRouterState(CIsisRouterConfig::IDLE);
  SetRouterBits(cfg, "101010000");
  SetChildren(true);
  // Calls the delegate directly with the object it accepts, itself. The state still goes to NONE,
  // but since the router is not started, that change does not clear the IS-IS commands; the host
  // commands are reset regardless.
  cfg->OnPortStateChangeOffline(cfg);
  EXPECT_EQ(cfg->GetRouterState(), CIsisRouterConfig::NONE);
  EXPECT_EQ(RouterBits(cfg), "101010000");
  EXPECT_EQ(Children(), "all on");
  EXPECT_TRUE(On(cfg, kHostStart));
}

TEST_F(RouterState, OnlyThePortThatWentOfflineResetsItsRouters) {
  // No router is put on this port, so taking it offline must not reach the configuration under
  // test.
  auto* other = dynamic_cast<CPort*>(Make(CPort::CLASS_ID, CProject::GetCurrentActiveInstance()));
  Started(CIsisRouterConfig::UP);
  other->SetOnline(false);
  EXPECT_EQ(cfg->GetRouterState(), CIsisRouterConfig::UP);
  EXPECT_TRUE(cfg->protocolStarted);
  port->SetOnline(true);  // no change: nothing happens
  EXPECT_TRUE(cfg->protocolStarted);
}

// ---- deletion -------------------------------------------------------------------------------

TEST_F(RouterState, MarkDeleteStopsFollowingTheRoutersPort) {
  auto* second = dynamic_cast<CPort*>(Make(CPort::CLASS_ID, CProject::GetCurrentActiveInstance()));
  // The deletion comes before the port swap. The router is still in use and its relations still
  // change, but the deleted configuration must no longer react to them.
  cfg->MarkDelete();
  router->RemoveObject(*port, RelationType(qor::core::RELATION_DEVICE_PORT));
  router->AddObject(*second, RelationType(qor::core::RELATION_DEVICE_PORT));
  EXPECT_EQ(second->GetObject(ClassId(0x0E01A000)), nullptr);
}

}  // namespace
