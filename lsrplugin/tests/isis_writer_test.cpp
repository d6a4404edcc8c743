// The IS-IS writer and the filling of ngc_1.ConfigureIsisObjects: which
// object reaches which bucket (called directly), and what every record
// member carries (read back from what the simulated test port received).
#include <gtest/gtest.h>

#include <map>
#include <string>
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
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using qor::core::CApplyDriver;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::MessageRecord;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;
using qor::travex::ADD;
using qor::travex::DELETE;
using qor::travex::MODIFY;

// The ids are kept as plain uint32_t so that the same constant can be handed to Make(), wrapped in
// ClassId for a lookup, or cast to the signed key that the operation buckets use.
constexpr uint32_t kRouterCfg = qor::isis::ids::isis_router_config::CLASS_ID;
constexpr uint32_t kLsp = qor::isis::ids::isis_lsp_config::CLASS_ID;
constexpr uint32_t kNeighbor = qor::isis::ids::isis_lsp_neighbor_config::CLASS_ID;
constexpr uint32_t kIpv4Route = qor::isis::ids::ipv4_isis_routes_config::CLASS_ID;
constexpr uint32_t kIpv6Route = qor::isis::ids::ipv6_isis_routes_config::CLASS_ID;
// The two router levels have class ids of their own, so GetObject() on the router configuration
// can tell them apart. A neighbour's TE parameters are looked up under the CTeParams id itself.
// Objects found under the three ids are all handled here as CTeParams.
constexpr uint32_t kTe1 = qor::isis::ids::isis_level1_te_params::CLASS_ID;
constexpr uint32_t kTe2 = qor::isis::ids::isis_level2_te_params::CLASS_ID;
constexpr uint32_t kNeighborTe = qor::travex::CTeParams::CLASS_ID;
constexpr uint32_t kIpv4Net = qor::core::CIpv4NetworkBlock::CLASS_ID;
constexpr uint32_t kIpv6Net = qor::core::CIpv6NetworkBlock::CLASS_ID;

// Command ids serve as the second half of the key under which a command status is kept; the first
// half is the handle of the object the command belongs to.
constexpr uint32_t kZeroAge = qor::isis::ids::isis_zero_age_lsp_command::CLASS_ID;
constexpr uint32_t kRemoveNeighbors = qor::isis::ids::isis_remove_lsp_neighbor_command::CLASS_ID;
constexpr uint32_t kWithdrawRoutes = qor::isis::ids::isis_withdraw_ip_routes_command::CLASS_ID;

using Router = isis_test::TestRouter;

// Fixture for two kinds of test: those that call the writer directly through Write() and look at
// the buckets, and those that go through Apply() and read the request the test port recorded.
// Ports, task queue, objects and log entries are process-wide state, so they are wiped on both
// sides of a test to keep one test's leftovers out of the next.
class IsisWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  // Static and therefore unable to touch ports_. A test that resets midway and then calls Apply()
  // has to clear ports_ itself, or Apply() would walk ports from before the reset. Tests that
  // reset midway and call just Write() need not.
  static void Reset() {
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  // Remembers the port as well as making it, because Apply() compares the ports in ports_ with the
  // project after a successful run.
  CPort* MakePort(const std::string& name) {
    CPort* port = isis_test::MakePort(name);
    ports_.push_back(port);
    return port;
  }

  // An emulated router on the port over Ethernet with an IS-IS router
  // configuration; interfaces are added by the test.
  static Router MakeRouter(CPort* port, uint32_t routerId) {
    // With ipv4 off in the spec, the interface lists in a router record hold just what AddIpv4If()
    // and AddIpv6If() put there, so a test can expect exact counts, zero included.
    isis_test::RouterSpec spec;
    spec.routerId = routerId;
    spec.ipv4 = false;
    return isis_test::MakeRouter(port, spec);
  }

  static qor::core::CIpv4If* AddIpv4If(Router& r, uint32_t address, uint32_t gateway, uint8_t prefix) {
    auto* ip = dynamic_cast<qor::core::CIpv4If*>(Make(qor::core::CIpv4If::CLASS_ID, r.router));
    ip->SetAddress(qor::common::CIpAddress(address));
    ip->SetGateway(qor::common::CIpAddress(gateway));
    ip->SetPrefixLength(prefix);
    ip->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    r.router->AddObject(*ip, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
    r.cfg->AddObject(*ip, RelationType(qor::core::RELATION_USES_IF));
    return ip;
  }

  // Same three relations as for IPv4, but addresses are given as text. A gateway of "::" stands
  // for the unspecified address, which the link-local interface uses.
  static qor::core::CIpv6If* AddIpv6If(Router& r, const char* address, const char* gateway, uint8_t prefix) {
    auto* ip = dynamic_cast<qor::core::CIpv6If*>(Make(qor::core::CIpv6If::CLASS_ID, r.router));
    ip->SetAddress(qor::common::CIpv6Address(address));
    ip->SetGateway(qor::common::CIpv6Address(gateway));
    ip->SetPrefixLength(prefix);
    ip->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    r.router->AddObject(*ip, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
    r.cfg->AddObject(*ip, RelationType(qor::core::RELATION_USES_IF));
    return ip;
  }

  // Traffic is cleared first, so ConfigRequests() afterwards sees the requests of this run alone.
  // The comparison with the project is made just for a successful run, since after a failed one
  // the port need not match. It uses EXPECT, so a difference is reported and the result still goes
  // back to the caller.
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

  static std::string ErrorsOf(const qor::core::ApplyResult& r) {
    std::string out;
    for (const auto& e : r.errors) out += e.text + "\n";
    return out;
  }

  // Picks the requests of one name out of the recorded traffic, leaving out replies and other
  // messages. The returned pointers refer to the recorded messages themselves, so they must be
  // used before the next Apply(), which clears the traffic.
  static std::vector<const Message*> ConfigRequests() {
    std::vector<const Message*> out;
    for (const MessageRecord& m : TestPortTestInterface::GetTraffic())
      if (m.isRequest && m.message.get_request_name() == "ngc_1.ConfigureIsisObjects")
        out.push_back(&m.message);
    return out;
  }

  // The status is kept per pair of object handle and command, so the same command can be on for
  // the router configuration and off for one of its children.
  static bool Status(const CScriptable* obj, uint32_t command) {
    return CCommandStatusManager::Instance().GetCommandStatus(obj->GetObjectHandle(), ClassId(command));
  }
  static void SetStatus(const CScriptable* obj, uint32_t command, bool on) {
    CCommandStatusManager::Instance().SetCommandStatus(obj->GetObjectHandle(), ClassId(command), on);
  }
  // Makes the present state the baseline: what was new or changed before counts as unchanged for
  // the next Write(). Tests use it to get a router that is already known without sending anything.
  static void Commit() { CObjectChangeTracker::Instance().Commit(); }

  // Looks up with find() at both levels, so a missing operation or class simply gives false and
  // the check adds no entries to the buckets. The cast is needed because the class ids here are
  // unsigned while the inner map's key is signed.
  static bool In(const qor::travex::OperationBuckets& b, qor::travex::OperationType op, uint32_t cls,
                 CScriptable* obj) {
    auto bucket = b.find(op);
    if (bucket == b.end()) return false;
    auto set = bucket->second.find(static_cast<int32_t>(cls));
    return set != bucket->second.end() && set->second.count(obj) == 1;
  }

  // Runs the writer without a port or traffic. The buckets are initialised on every call, so a
  // test may pass the same variable again for a second write. The return value is the processed
  // list in the order the writer filled it, which some tests compare exactly.
  static ScriptableVec Write(qor::travex::OperationBuckets& buckets, CIsisRouterConfig* cfg,
                             uint8_t flags = 0) {
    ScriptableVec processed;
    qor::travex::InitOperationBuckets(buckets);
    EXPECT_TRUE(GetIsisProtocolConfigImpl().WritePrtclCfg(buckets, processed, cfg, flags));
    return processed;
  }

  // One refused configuration of a dirty router, then a clean re-apply.
  void RefusedOnce(qor::core::PortFault fault);

  // Filled by MakePort() and walked by Apply(); Reset() leaves it as it is.
  std::vector<CPort*> ports_;
};

// ---- reading records back

std::vector<uint8_t> Bytes(const Tm_array& a) {
  std::vector<uint8_t> v;
  for (int i = 0; i < a.get_member_count(); ++i) v.push_back(a.get_member_uint8(i));
  return v;
}
// Also used for optional values, which travel as a list: no element means not set, one element
// holds the value.
std::vector<uint32_t> U32s(const Tm_array& a) {
  std::vector<uint32_t> v;
  for (int i = 0; i < a.get_member_count(); ++i) v.push_back(a.get_member_uint32(i));
  return v;
}
// MAC, IPv4 and IPv6 addresses share one layout in the records, a struct with a byte array named
// "address", so this one reader serves all three. The length of the result, 6, 4 or 16 bytes,
// comes from the record.
std::vector<uint8_t> Address(const Tm_struct& s, const std::string& name) {
  return Bytes(s.get_member_struct(name).get_member_array("address"));
}
// For lists that must hold exactly one record. Index 1 picks the message member that holds isAdd
// and the record lists. The result refers into the message, so it lives no longer than the message
// does.
const Tm_struct& Only(const Message& m, const std::string& list) {
  const Tm_array& a = m.get_member_array(1, list);
  EXPECT_EQ(a.get_member_count(), 1) << list;
  return a.get_member_struct(0);
}

// ---- ParseArea

TEST(IsisParseArea, HexTextToBytes) {
  // Two digits make a byte, and an odd count is padded on the left: "abc" gives 0A BC, not AB 0C.
  // Leading zeros are kept as bytes and letter case does not matter. One bad character voids the
  // whole text, so "0102z3" gives nothing rather than 01 02, the same result as for empty text.
  const struct {
    const char* text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"1", {0x01}},
      {"000001", {0x00, 0x00, 0x01}},
      {"abc", {0x0A, 0xBC}},
      {"AbCdEf", {0xAB, 0xCD, 0xEF}},
      {"49000a", {0x49, 0x00, 0x0A}},
      {"4g", {}},
      {"g", {}},
      {"0102z3", {}},
      {"", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsisProtocolConfigImpl::ParseArea(c.text), c.bytes) << '"' << c.text << '"';
}

// ---- the writer: command switches

TEST_F(IsisWriterTest, RouterWithoutLspSwitchesTheThreeCommandsOffWhateverItsState) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  // The first pass writes a router that is still new, the second one that is unchanged since the
  // commit. The commands are switched on again in each pass, because the write of the pass before
  // has switched them off.
  for (bool committed : {false, true}) {
    if (committed) Commit();
    for (uint32_t c : {kZeroAge, kRemoveNeighbors, kWithdrawRoutes}) SetStatus(r.cfg, c, true);
    qor::travex::OperationBuckets buckets;
    Write(buckets, r.cfg);
    for (uint32_t c : {kZeroAge, kRemoveNeighbors, kWithdrawRoutes})
      EXPECT_FALSE(Status(r.cfg, c)) << FormatId(c) << " committed " << committed;
  }
}

TEST_F(IsisWriterTest, NeighboursWithoutRoutesSwitchOnlyWithdrawOff) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  CScriptable* lsp = Make(kLsp, r.cfg);
  Make(kNeighbor, lsp);
  // The commands start switched on so that the write has something to switch off. Without routes
  // there is nothing to withdraw, but the LSP and its neighbour still give the other two commands
  // something to act on.
  for (uint32_t c : {kZeroAge, kRemoveNeighbors, kWithdrawRoutes}) SetStatus(r.cfg, c, true);
  qor::travex::OperationBuckets buckets;
  Write(buckets, r.cfg);
  EXPECT_FALSE(Status(r.cfg, kWithdrawRoutes));
  EXPECT_TRUE(Status(r.cfg, kRemoveNeighbors));
  EXPECT_TRUE(Status(r.cfg, kZeroAge));

  // Routes but no neighbours: the other way round.
  Reset();
  // A single IPv6 block is enough to keep the withdraw command on, so routes of either family
  // count. The router and its objects are built afresh because Reset() has destroyed the first
  // set.
  Router s = MakeRouter(MakePort("Port 1"), 0x0A000001);
  CScriptable* lsp2 = Make(kLsp, s.cfg);
  Make(kIpv6Route, lsp2);
  for (uint32_t c : {kRemoveNeighbors, kWithdrawRoutes}) SetStatus(s.cfg, c, true);
  Write(buckets, s.cfg);
  EXPECT_TRUE(Status(s.cfg, kWithdrawRoutes));
  EXPECT_FALSE(Status(s.cfg, kRemoveNeighbors));
}

TEST_F(IsisWriterTest, NewChildrenSwitchTheirCommandsOnOnlyUnderARunningRouter) {
  // The same tree is written under a router that is not running and one that is. The state decides
  // the command statuses and has no influence on the buckets, which is why the bucket checks below
  // do not depend on it.
  for (uint16_t routerState : {uint16_t(CIsisRouterConfig::NONE), uint16_t(CIsisRouterConfig::UP)}) {
    Reset();
    Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
    r.cfg->SetRouterState(routerState);
    CScriptable* lsp = Make(kLsp, r.cfg);
    CScriptable* v4 = Make(kIpv4Route, lsp);
    CScriptable* v6 = Make(kIpv6Route, lsp);
    CScriptable* nb = Make(kNeighbor, lsp);
    qor::travex::OperationBuckets buckets;
    Write(buckets, r.cfg);
    const bool up = routerState != CIsisRouterConfig::NONE;
    // A new child turns its command on in two places, on itself and on the router configuration
    // above it. Both are checked for the LSP, for the routes and for the neighbour.
    EXPECT_EQ(Status(lsp, kZeroAge), up);
    EXPECT_EQ(Status(r.cfg, kZeroAge), up);
    EXPECT_EQ(Status(v4, kWithdrawRoutes), up);
    EXPECT_EQ(Status(v6, kWithdrawRoutes), up);
    EXPECT_EQ(Status(r.cfg, kWithdrawRoutes), up);
    EXPECT_EQ(Status(nb, kRemoveNeighbors), up);
    EXPECT_EQ(Status(r.cfg, kRemoveNeighbors), up);
    EXPECT_TRUE(In(buckets, ADD, kLsp, lsp));
    EXPECT_TRUE(In(buckets, ADD, kIpv4Route, v4));
    EXPECT_TRUE(In(buckets, ADD, kIpv6Route, v6));
    EXPECT_TRUE(In(buckets, ADD, kNeighbor, nb));
    EXPECT_TRUE(In(buckets, ADD, kRouterCfg, r.cfg));
  }
}

// ---- the writer: buckets

TEST_F(IsisWriterTest, RouterDecision) {
  // Each row is one reason for sending the router record or not. A new router goes to ADD whatever
  // the interface flags say. A known one is sent as MODIFY when an interface or one of its two TE
  // parameter objects changed, even though its own properties did not.
  const struct {
    const char* name;
    bool committed;
    uint8_t flags;
    uint32_t changedTe;  // 0: none
    int bucket;          // -1: not sent
  } cases[] = {
      {"new", false, 0, 0, ADD},
      {"new with interface change", false, 0x04, 0, ADD},
      {"unchanged", true, 0, 0, -1},
      {"unchanged with interface change", true, 0x04, 0, MODIFY},
      {"unchanged with level 1 TE changed", true, 0, kTe1, MODIFY},
      {"unchanged with level 2 TE changed", true, 0, kTe2, MODIFY},
  };
  for (const auto& c : cases) {
    Reset();
    Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
    if (c.committed) Commit();
    // The change is made after the commit, so it is the one pending change when the writer runs.
    // The TE parameters travel inside the router record, so a change in them has to resend the
    // router.
    if (c.changedTe)
      dynamic_cast<qor::travex::CTeParams*>(r.cfg->GetObject(ClassId(c.changedTe)))->SetTeGroup(7);
    qor::travex::OperationBuckets buckets;
    ScriptableVec processed = Write(buckets, r.cfg, c.flags);
    EXPECT_EQ(In(buckets, ADD, kRouterCfg, r.cfg), c.bucket == ADD) << c.name;
    EXPECT_EQ(In(buckets, MODIFY, kRouterCfg, r.cfg), c.bucket == MODIFY) << c.name;
    // A router that is sent puts three objects on the processed list: itself and its level 1 and
    // level 2 TE parameters. One that is not sent leaves the list empty, as it has no LSPs here.
    EXPECT_EQ(processed.size(), c.bucket < 0 ? 0u : 3u) << c.name;
  }
}

TEST_F(IsisWriterTest, ProcessedListHoldsChildrenBeforeTheirLspAndTheRouterLast) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  CScriptable* lsp = Make(kLsp, r.cfg);
  CScriptable* block = Make(kIpv4Route, lsp);
  CScriptable* net = block->GetObject(ClassId(kIpv4Net));
  qor::travex::OperationBuckets buckets;
  ScriptableVec processed = Write(buckets, r.cfg);
  // An object whose values travel inside another's record directly follows that owner: the network
  // block follows its route block, the two TE objects follow the router. The LSP comes after its
  // route block and before the router.
  EXPECT_EQ(processed, (ScriptableVec{block, net, lsp, r.cfg, r.cfg->GetObject(ClassId(kTe1)),
                                      r.cfg->GetObject(ClassId(kTe2))}));

  // Only the network block changed: the route block is resent alone.
  Commit();
  // The network block has no record of its own; it travels in its route block's record. Changing
  // it therefore puts the route block into MODIFY, while the LSP and the router above stay out.
  dynamic_cast<qor::core::CIpv4NetworkBlock*>(net)->SetNetworkCount(5);
  processed = Write(buckets, r.cfg);
  EXPECT_EQ(processed, (ScriptableVec{block, net}));
  EXPECT_TRUE(In(buckets, MODIFY, kIpv4Route, block));
  EXPECT_FALSE(In(buckets, MODIFY, kLsp, lsp));
  EXPECT_FALSE(In(buckets, MODIFY, kRouterCfg, r.cfg));
}

TEST_F(IsisWriterTest, DirtyRouterResendsUnchangedBlocksAndNeighboursButNotLsps) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  CScriptable* lsp = Make(kLsp, r.cfg);
  CScriptable* v4 = Make(kIpv4Route, lsp);
  CScriptable* v6 = Make(kIpv6Route, lsp);
  CScriptable* nb = Make(kNeighbor, lsp);
  Commit();
  qor::travex::OperationBuckets buckets;
  // Baseline for the flag: after the commit nothing is pending, so what the second write produces
  // comes from the dirty flag alone.
  EXPECT_TRUE(Write(buckets, r.cfg).empty());

  // The flag makes the writer resend the router's route blocks and neighbours as MODIFY although
  // none of them changed. Setting it does not count as a change of the router itself, so neither
  // the router nor the LSP gets a record.
  r.cfg->SetIsRtrChildAttrDirty(true);
  ScriptableVec processed = Write(buckets, r.cfg);
  EXPECT_TRUE(In(buckets, MODIFY, kIpv4Route, v4));
  EXPECT_TRUE(In(buckets, MODIFY, kIpv6Route, v6));
  EXPECT_TRUE(In(buckets, MODIFY, kNeighbor, nb));
  EXPECT_FALSE(In(buckets, MODIFY, kLsp, lsp));
  EXPECT_FALSE(In(buckets, MODIFY, kRouterCfg, r.cfg));
  EXPECT_EQ(processed,
            (ScriptableVec{v4, v4->GetObject(ClassId(kIpv4Net)), v6, v6->GetObject(ClassId(kIpv6Net)), nb,
                           nb->GetObject(ClassId(kNeighborTe))}));
}

TEST_F(IsisWriterTest, ChangedNeighbourTeParamsResendTheNeighbour) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  CScriptable* lsp = Make(kLsp, r.cfg);
  CScriptable* nb = Make(kNeighbor, lsp);
  Commit();
  // The TE parameters are part of the neighbour's record, so the neighbour is what must be resent;
  // its LSP is not affected.
  dynamic_cast<qor::travex::CTeParams*>(nb->GetObject(ClassId(kNeighborTe)))->SetTeMaxBandwidth(100);
  qor::travex::OperationBuckets buckets;
  Write(buckets, r.cfg);
  EXPECT_TRUE(In(buckets, MODIFY, kNeighbor, nb));
  EXPECT_FALSE(In(buckets, MODIFY, kLsp, lsp));
}

TEST_F(IsisWriterTest, RemovedLspGoesToDeleteWithoutItsChildren) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  // A second LSP that stays shows that DELETE names the removed one and not simply the LSPs of the
  // router.
  CScriptable* keep = Make(kLsp, r.cfg);
  CScriptable* lsp = Make(kLsp, r.cfg);
  CScriptable* v4 = Make(kIpv4Route, lsp);
  CScriptable* nb = Make(kNeighbor, lsp);
  Commit();
  // The deletion is marked but not committed, which is the state in which the writer has to report
  // it. Writing after a commit would find nothing to delete.
  lsp->MarkDelete();
  qor::travex::OperationBuckets buckets;
  Write(buckets, r.cfg);
  EXPECT_TRUE(In(buckets, DELETE, kLsp, lsp));
  EXPECT_FALSE(In(buckets, DELETE, kLsp, keep));
  EXPECT_FALSE(In(buckets, DELETE, kIpv4Route, v4));
  EXPECT_FALSE(In(buckets, DELETE, kNeighbor, nb));
}

TEST_F(IsisWriterTest, MissingTeParamsIsABrokenInvariantWithoutAnEndTrace) {
  Router r = MakeRouter(MakePort("Port 1"), 0x0A000001);
  // The first commit makes the router and its TE parameters known; the second completes the
  // removal, so that GetObject() returns null. Nothing is pending after it, yet the write must
  // still stop: the check for the TE parameters does not depend on the router being sent.
  Commit();
  r.cfg->GetObject(ClassId(kTe2))->MarkDelete();
  Commit();
  ASSERT_EQ(r.cfg->GetObject(ClassId(kTe2)), nullptr);
  LoggerTestInterface::ClearEntries();
  qor::travex::OperationBuckets buckets;
  ScriptableVec processed;
  try {
    GetIsisProtocolConfigImpl().WritePrtclCfg(buckets, processed, r.cfg, 0);
    FAIL() << "no broken invariant";
  } catch (const CQorLogicError& e) {
    const std::string text = e.what();
    // rfind() with position 0 tests for a prefix. The text is pinned up to "Line: " and the number
    // after it is left open, so moving code about in the writer does not break the test.
    EXPECT_EQ(
        text.rfind("Assertion Failed: Level 2 TE Params not found while writing ISIS config. Expression: "
                   "teParamsLevel2 File: .\\src\\IsisRouterConfig Line: ",
                   0),
        0u)
        << text;
  }
  // The exception leaves the writer between its two traces, so START must stand alone. An END here
  // would mean that the broken invariant had been passed over.
  std::vector<std::string> traces;
  for (const LogEntry& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
    if (e.text.find("WritePrtclCfg") != std::string::npos) traces.push_back(e.text);
  EXPECT_EQ(traces, (std::vector<std::string>{"***************START ISIS WritePrtclCfg()***************"}));

  // A complete write brackets its work with both traces.
  Reset();
  Router s = MakeRouter(MakePort("Port 1"), 0x0A000001);
  LoggerTestInterface::ClearEntries();
  Write(buckets, s.cfg);
  traces.clear();
  for (const LogEntry& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
    if (e.text.find("WritePrtclCfg") != std::string::npos) {
      traces.push_back(e.text);
      // The log entries carry the same source name as the assertion text above.
      EXPECT_EQ(e.file, ".\\src\\IsisRouterConfig");
    }
  EXPECT_EQ(traces, (std::vector<std::string>{"***************START ISIS WritePrtclCfg()***************",
                                              "***************END ISIS WritePrtclCfg()***************"}));
}

// With debug logging off the writer passes over the LSPs that have nothing
// changed below them; what it decides must be what the traced walk decides.
TEST_F(IsisWriterTest, QuietWriterDecidesAsTheTracedOne) {
  // A fresh tree is built for each run, because the changes below alter it and both runs must
  // start from the same state.
  struct Tree {
    Router r;
    std::vector<CScriptable*> lsps;
  };
  const struct {
    const char* name;
    // Applied after the tree has been committed, so what it does is pending when the writer runs,
    // unless the change commits as well. The lambdas capture nothing, which lets them convert to a
    // plain function pointer. Indexes start at 0: lsps[1] is the LSP with the two route blocks.
    void (*change)(Tree& t);
  } cases[] = {
      {"nothing", [](Tree&) {}},
      {"a route block's value",
       [](Tree& t) {
         t.lsps[1]
             ->GetObject(ClassId(kIpv4Route))
             ->Set(qor::isis::ids::ipv4_isis_routes_config::PROP_METRIC, uint8_t{7});
       }},
      {"a network block",
       [](Tree& t) {
         auto* net = t.lsps[1]->GetObject(ClassId(kIpv6Route))->GetObject(ClassId(kIpv6Net));
         dynamic_cast<qor::core::CIpv6NetworkBlock*>(net)->SetNetworkCount(5);
       }},
      {"a neighbour's TE parameters",
       [](Tree& t) {
         auto* te = t.lsps[0]->GetObject(ClassId(kNeighbor))->GetObject(ClassId(kNeighborTe));
         dynamic_cast<qor::travex::CTeParams*>(te)->SetTeMaxBandwidth(100);
       }},
      {"a removed neighbour", [](Tree& t) { t.lsps[0]->GetObject(ClassId(kNeighbor))->MarkDelete(); }},
      {"a new route block", [](Tree& t) { Make(kIpv4Route, t.lsps[2]); }},
      {"the router's child attributes", [](Tree& t) { t.r.cfg->SetIsRtrChildAttrDirty(true); }},
      // Applied before: nothing changed since, so the LSPs are read only as
      // far as needed to know whether there are routes and neighbours.
      {"nothing since the route blocks went",
       [](Tree& t) {
         // These were the tree's only routes, so the withdraw command must go off even though
         // nothing is pending after the commit. Passing over the unchanged LSPs must not lose
         // that.
         t.lsps[1]->GetObject(ClassId(kIpv4Route))->MarkDelete();
         t.lsps[1]->GetObject(ClassId(kIpv6Route))->MarkDelete();
         Commit();
       }},
      {"nothing since the neighbour went",
       [](Tree& t) {
         t.lsps[0]->GetObject(ClassId(kNeighbor))->MarkDelete();
         Commit();
       }},
      {"nothing since a neighbour came last",
       [](Tree& t) {
         // The neighbour moves from the first LSP to the last. A search that gave up before the
         // last LSP would find no neighbour and wrongly switch the remove command off.
         t.lsps[0]->GetObject(ClassId(kNeighbor))->MarkDelete();
         Make(kNeighbor, t.lsps[2]);
         Commit();
       }},
      {"nothing since the LSPs went",
       [](Tree& t) {
         // With the LSPs gone the router is in the state of the first command test, where the
         // three commands have to go off.
         for (CScriptable* lsp : t.lsps) lsp->MarkDelete();
         Commit();
       }},
  };
  // The level is changed on the logger of the same name whose START and END traces are checked
  // above.
  BLLLogger* log = BLLLoggerFactory::GetInstance()->GetLogger("morvane.routing.isis");
  for (const auto& c : cases) {
    // Index 0 holds what the traced run decided, index 1 what the quiet run decided. Decisions are
    // written out as text by object name, because Reset() destroys the objects between the runs
    // and pointers could not be compared.
    std::string decided[2];
    for (bool quiet : {false, true}) {
      Reset();
      // LSP 1 with a neighbour, LSP 2 with a route block of each family, LSP 3 empty.
      Tree t{MakeRouter(MakePort("Port 1"), 0x0A000001), {}};
      // The router has to be running, or the new route block would not switch its command on and
      // that part of the decision would go untested.
      t.r.cfg->SetRouterState(CIsisRouterConfig::UP);
      for (int i = 0; i < 3; ++i) t.lsps.push_back(Make(kLsp, t.r.cfg));
      Make(kNeighbor, t.lsps[0]);
      Make(kIpv4Route, t.lsps[1]);
      Make(kIpv6Route, t.lsps[1]);
      Commit();
      // Switched on for the router before the change, so that the cases without routes, neighbours
      // or LSPs show which commands the writer switches off.
      for (uint32_t cmd : {kZeroAge, kRemoveNeighbors, kWithdrawRoutes}) SetStatus(t.r.cfg, cmd, true);
      c.change(t);
      // At LOG_INFO debug logging is off and the quiet path is taken; at LOG_DEBUG the traced one
      // is.
      log->SetMinLevel(quiet ? LOG_INFO : LOG_DEBUG);
      qor::travex::OperationBuckets buckets;
      const ScriptableVec processed = Write(buckets, t.r.cfg);
      // Put back straight after the write, so that the quiet level does not carry over into the
      // next run or into tests that read the traces.
      log->SetMinLevel(LOG_DEBUG);
      std::string& out = decided[quiet ? 1 : 0];
      // The processed list is written out in its own order, so a difference in order between the
      // two runs also counts as a different decision. The buckets follow as operation number and
      // object name.
      for (CScriptable* o : processed) out += o->GetName() + ",";
      for (const auto& [op, bucket] : buckets)
        for (const auto& [cls, objects] : bucket)
          for (CScriptable* o : objects) out += " " + std::to_string(op) + ":" + o->GetName();
      // Statuses are compared over the whole tree and not just on the router, as the writer also
      // switches commands on for individual children. The router configuration is appended to what
      // was found below it.
      ScriptableVec all;
      CScriptableLocator::Instance().GetObjects(all, ClassId(CScriptable::CLASS_ID), t.r.cfg);
      all.push_back(t.r.cfg);
      for (CScriptable* o : all)
        for (uint32_t cmd : {kZeroAge, kRemoveNeighbors, kWithdrawRoutes})
          if (Status(o, cmd)) out += " " + o->GetName() + "/" + FormatId(cmd);
    }
    // The traced run is the reference. The test does not say what the right decision is, just that
    // leaving out the traces must not change it.
    EXPECT_EQ(decided[1], decided[0]) << c.name;
  }
}

// ---- sending and the reply

TEST_F(IsisWriterTest, DirtyFlagSurvivesAFailedSend) {
  CPort* port = MakePort("Port 1");
  Router r = MakeRouter(port, 0x0A000001);
  AddIpv4If(r, 0x0A000001, 0x0A0000FE, 24);
  CScriptable* lsp = Make(kLsp, r.cfg);
  Make(kIpv4Route, lsp);
  // The first apply brings the port up to date, so the route block is no longer pending and can
  // come back later through the dirty flag alone.
  ASSERT_TRUE(Apply().ok());

  r.cfg->SetIsRtrChildAttrDirty(true);
  // The fault is tied to the request name, so it strikes the IS-IS configuration. It strikes once:
  // the second apply below goes through with nothing reset.
  TestPortTestInterface::InjectFault(port, qor::core::PortFault::SEND_FAILS, "ngc_1.ConfigureIsisObjects");
  auto result = Apply();
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(r.cfg->GetIsRtrChildAttrDirty());

  // Nothing is changed between the two applies. The route is sent again because the flag was still
  // set, and the flag is cleared once the send has worked. Had it been cleared on the failure,
  // this apply would have had no reason to send the route.
  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  ASSERT_EQ(ConfigRequests().size(), 1u);
  EXPECT_EQ(ConfigRequests()[0]->get_member_array(1, "lspV4Routes").get_member_count(), 1);
  EXPECT_FALSE(r.cfg->GetIsRtrChildAttrDirty());
}

// A refused configuration leaves the port without the children the dirty
// flag resent: the next apply must resend them.
TEST_F(IsisWriterTest, DirtyFlagSurvivesARefusedConfiguration) {
  for (qor::core::PortFault fault :
       {qor::core::PortFault::REFUSE, qor::core::PortFault::WRONG_MESSAGE_TYPE}) {
    // Tells the two faults apart in a failure message. An ASSERT that fails inside RefusedOnce()
    // returns from that helper alone, so the loop still goes on to the other fault.
    SCOPED_TRACE(static_cast<int>(fault));
    Reset();
    ports_.clear();
    RefusedOnce(fault);
  }
}

// Returns void because the ASSERT macros of GoogleTest need that; the caller therefore learns of a
// failure through the test result and not through a value.
void IsisWriterTest::RefusedOnce(qor::core::PortFault fault) {
  CPort* port = MakePort("Port 1");
  Router r = MakeRouter(port, 0x0A000001);
  AddIpv4If(r, 0x0A000001, 0x0A0000FE, 24);
  CScriptable* lsp = Make(kLsp, r.cfg);
  CScriptable* route = Make(kIpv4Route, lsp);
  ASSERT_TRUE(Apply().ok());

  // Gives the router a change of its own besides the dirty flag, so the refused request has a
  // router record as well as the resent route block.
  r.cfg->SetMetricMode(CIsisRouterConfig::WIDE);
  r.cfg->SetIsRtrChildAttrDirty(true);
  TestPortTestInterface::InjectFault(port, fault, "ngc_1.ConfigureIsisObjects");
  auto result = Apply();
  EXPECT_FALSE(result.ok());
  // Here the request did reach the port and was answered, unlike in the failed send. The flag must
  // nevertheless be set after the apply, or the next one would not resend the route.
  EXPECT_TRUE(r.cfg->GetIsRtrChildAttrDirty());

  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  auto configs = ConfigRequests();
  ASSERT_EQ(configs.size(), 1u);
  const Tm_array& routes = configs[0]->get_member_array(1, "lspV4Routes");
  ASSERT_EQ(routes.get_member_count(), 1);
  // BlockId is the object's handle, so this proves that the record belongs to the very route block
  // applied at the start and not to a new one.
  EXPECT_EQ(routes.get_member_struct(0)
                .get_member_struct("routeInfo")
                .get_member_struct("IsisRouteParams")
                .get_member_struct("RouteParams")
                .get_member_uint32("BlockId"),
            route->GetObjectHandle());
  EXPECT_FALSE(r.cfg->GetIsRtrChildAttrDirty());
  // Once the configuration has been accepted no router may be left in this list; an entry from the
  // refused round would outlast the apply it belonged to.
  EXPECT_TRUE(GetIsisProtocolConfigImpl().DirtyClearedRouters.empty());
}

TEST_F(IsisWriterTest, AcceptedConfigurationOnlyLogs) {
  CPort* port = MakePort("Port 1");
  Router r = MakeRouter(port, 0x0A000001);
  AddIpv4If(r, 0x0A000001, 0x0A0000FE, 24);
  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  std::vector<std::string> lines;
  // Keeps the lines that begin with the function's name. Comparing the whole list also shows that
  // nothing else with that beginning was logged between the start and the end line.
  for (const LogEntry& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
    if (e.text.rfind("ParseResponseConfigIsis()", 0) == 0) lines.push_back(e.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"ParseResponseConfigIsis() on port Port 1",
                                             "ParseResponseConfigIsis() on port Port 1 End"}));
  // An accepted reply must not reach the user log as a fatal entry; entries of other levels are
  // allowed.
  for (const LogEntry& e : LoggerTestInterface::GetEntries("user.ISIS"))
    EXPECT_NE(e.level, LOG_FATAL) << e.text;
}

// ---- filling

// Each field holds a value no other field of its type holds (the free
// 32-bit values stay above the object handles), so a field filled from
// its neighbour shows. The three flags can't all differ at once: the
// modify below flips two of them.
TEST_F(IsisWriterTest, RouterRecordCarriesEveryProperty) {
  CPort* port = MakePort("Port 1");
  Router r = MakeRouter(port, 0x0A000001);
  AddIpv4If(r, 0x0A000001, 0x0A0000FE, 24);
  CIsisRouterConfig* c = r.cfg;
  c->SetIpVersion(CIsisRouterConfig::IPV4_AND_IPV6);
  c->SetLevel(CIsisRouterConfig::LEVEL1);
  c->SetSystemId(qor::common::CMacAddress(1, 2, 3, 4, 5, 6));
  c->SetCircuitId(7);
  c->SetHelloInterval(11);
  c->SetHelloMultiplier(12);
  c->SetPsnInterval(13);
  c->SetFloodDelay(140);
  c->SetLspRefreshTime(15);
  c->SetRetransmissionInterval(16);
  c->SetLspSize(1000);
  c->SetMetricMode(CIsisRouterConfig::WIDE);
  c->SetL1Metric(21);
  c->SetL1WideMetric(22000);
  c->SetL2Metric(23);
  c->SetL2WideMetric(24000);
  c->SetEnableGracefulRestart(true);
  c->SetT1Timer(25);
  c->SetRemainingTime(26);
  c->SetEnableEventLog(false);
  c->SetEnableBfd(true);
  // Area2 is left out on purpose. It must arrive as an empty list while Area1 and Area3 carry
  // three bytes each, so a mix-up between the areas shows. It is set for the modify further down.
  c->SetArea1("490001");
  c->SetArea3("ABCDEF");
  auto* te1 = dynamic_cast<qor::travex::CTeParams*>(c->GetObject(ClassId(kTe1)));
  auto* te2 = dynamic_cast<qor::travex::CTeParams*>(c->GetObject(ClassId(kTe2)));
  te1->SetSubTlv(0x3);
  te1->SetBandwidthUnit(1);
  te1->SetTeLocalIpv4Addr(qor::common::CIpAddress(0x01020304));
  te1->SetTeRemoteIpv4Addr(qor::common::CIpAddress(0x05060708));
  te1->SetTeGroup(31);
  te1->SetTeMaxBandwidth(32);
  te1->SetTeRsvrBandwidth(33);
  // Values 40 to 47 by index, so an entry filled from the wrong index is noticed.
  for (unsigned i = 0; i < 8; ++i) te1->SetTeUnRsvrBandwidth(i, 40 + i);
  // Level 2 differs from level 1 in the group, 51 against 31, which is enough to show that the
  // second TE struct is filled from the second object.
  te2->SetTeGroup(51);

  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  auto configs = ConfigRequests();
  ASSERT_EQ(configs.size(), 1u);
  const Message& add = *configs[0];
  EXPECT_TRUE(add.get_member_bool(1, "isAdd"));
  const Tm_struct& rec = Only(add, "routers");

  const Tm_struct& ifs = rec.get_member_struct("interfaceInfo");
  ASSERT_EQ(ifs.get_member_array("ipv4IfList").get_member_count(), 1);
  const Tm_struct& v4 = ifs.get_member_array("ipv4IfList").get_member_struct(0);
  EXPECT_EQ(Address(v4, "ipv4Address"), (std::vector<uint8_t>{10, 0, 0, 1}));
  EXPECT_EQ(Address(v4, "ipv4Gateway"), (std::vector<uint8_t>{10, 0, 0, 0xFE}));
  EXPECT_EQ(v4.get_member_uint8("ipv4PrefixLength"), 24);
  EXPECT_EQ(ifs.get_member_array("ipv6IfList").get_member_count(), 0);

  const Tm_struct& info = rec.get_member_struct("routerInfo");
  const Tm_struct& rc = info.get_member_struct("RouterConfig");
  EXPECT_NE(rc.get_member_uint16("IfChange"), 0);  // the new interface's change flags
  EXPECT_EQ(rc.get_member_uint32("BlockId"), c->GetObjectHandle());
  // ParentId is the handle of the emulated router, not of the IS-IS configuration, whose own
  // handle is the BlockId.
  EXPECT_EQ(rc.get_member_uint32("ParentId"), r.router->GetObjectHandle());
  EXPECT_EQ(rc.get_member_uint32("RouterId"), 0x0A000001u);
  // The enumerators set above travel as plain numbers: IPV4_AND_IPV6 as 3, LEVEL1 as 1 and,
  // further down, WIDE as 2.
  EXPECT_EQ(info.get_member_uint8("IpVersion"), 3);
  EXPECT_EQ(info.get_member_uint8("Level"), 1);
  EXPECT_EQ(Address(info, "SystemId"), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(info.get_member_uint8("CircuitId"), 7);
  EXPECT_EQ(info.get_member_uint16("HelloInterval"), 11);
  EXPECT_EQ(info.get_member_uint16("HelloMultiplier"), 12);
  EXPECT_EQ(info.get_member_uint16("PsnInterval"), 13);
  EXPECT_EQ(info.get_member_uint16("FloodDelay"), 140);
  EXPECT_EQ(info.get_member_uint16("LspRefreshTime"), 15);
  EXPECT_EQ(info.get_member_uint16("RetransmissionInterval"), 16);
  EXPECT_EQ(info.get_member_uint16("LspSize"), 1000);
  EXPECT_EQ(info.get_member_uint8("MetricMode"), 2);
  EXPECT_EQ(info.get_member_uint8("L1Metric"), 21);
  EXPECT_EQ(info.get_member_uint32("L1WideMetric"), 22000u);
  EXPECT_EQ(info.get_member_uint8("L2Metric"), 23);
  EXPECT_EQ(info.get_member_uint32("L2WideMetric"), 24000u);
  EXPECT_TRUE(info.get_member_bool("EnableGracefulRestart"));
  EXPECT_EQ(info.get_member_uint16("T1Timer"), 25);
  EXPECT_EQ(info.get_member_uint16("RemainingTime"), 26);
  EXPECT_FALSE(info.get_member_bool("EnableEventLog"));
  EXPECT_TRUE(info.get_member_bool("EnableBfd"));
  EXPECT_EQ(info.get_member_uint16("RouterState"), 0);
  EXPECT_EQ(Bytes(info.get_member_array("Area1")), (std::vector<uint8_t>{0x49, 0x00, 0x01}));
  EXPECT_EQ(info.get_member_array("Area2").get_member_count(), 0);
  EXPECT_EQ(Bytes(info.get_member_array("Area3")), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF}));
  // The TE router id has not been set yet, and the empty list is how the record says so. The
  // modify below covers the other case.
  EXPECT_TRUE(U32s(info.get_member_array("HasTeRouterId")).empty());

  const Tm_struct& l1 = rec.get_member_struct("level1TeInfo").get_member_struct("TeParams");
  EXPECT_EQ(l1.get_member_uint16("SubTlv"), 3);
  EXPECT_EQ(l1.get_member_uint8("BandwidthUnit"), 1);
  EXPECT_EQ(Address(l1, "TeLocalIpv4Addr"), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(Address(l1, "TeRemoteIpv4Addr"), (std::vector<uint8_t>{5, 6, 7, 8}));
  EXPECT_EQ(l1.get_member_uint32("TeGroup"), 31u);
  EXPECT_EQ(l1.get_member_uint32("TeMaxBandwidth"), 32u);
  EXPECT_EQ(l1.get_member_uint32("TeRsvrBandwidth"), 33u);
  // The eight values are separate members whose names end in the index, TeUnRsvrBandwidth0 to
  // TeUnRsvrBandwidth7, so the name is put together here.
  for (unsigned i = 0; i < 8; ++i)
    EXPECT_EQ(l1.get_member_uint32("TeUnRsvrBandwidth" + std::to_string(i)), 40u + i) << i;
  EXPECT_EQ(rec.get_member_struct("level2TeInfo").get_member_struct("TeParams").get_member_uint32("TeGroup"),
            51u);

  // A modify bucket holding only the router: one router record, four empty
  // lists; the TE router id, once set, travels as one element.
  c->SetTeRouterId(qor::common::CIpAddress(0xC0A80001));
  // Over the two requests the flags read true then false for graceful restart, false then true for
  // the event log, and true both times for BFD. No two of these pairs are alike, so a flag filled
  // from another one fails in at least one of the requests.
  c->SetEnableGracefulRestart(false);
  c->SetEnableEventLog(true);
  c->SetArea2("0A0B0C");
  ASSERT_TRUE(c->GetTeRouterIdHasValue());
  result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  configs = ConfigRequests();
  ASSERT_EQ(configs.size(), 1u);
  const Message& modify = *configs[0];
  EXPECT_FALSE(modify.get_member_bool(1, "isAdd"));
  for (const char* list : {"lsps", "lspNeighbors", "lspV4Routes", "lspV6Routes"})
    EXPECT_EQ(modify.get_member_array(1, list).get_member_count(), 0) << list;
  const Tm_struct& info2 = Only(modify, "routers").get_member_struct("routerInfo");
  // The interface has not changed since the first apply, so the change flags that were set in the
  // add are back to zero.
  EXPECT_EQ(info2.get_member_struct("RouterConfig").get_member_uint16("IfChange"), 0);
  // The same address travels twice: as the number 0xC0A80001 in the list that marks it as set, and
  // as the bytes 192, 168, 0, 1 in the address member.
  EXPECT_EQ(U32s(info2.get_member_array("HasTeRouterId")), (std::vector<uint32_t>{0xC0A80001u}));
  EXPECT_EQ(Address(info2, "TeRouterId"), (std::vector<uint8_t>{192, 168, 0, 1}));
  EXPECT_FALSE(info2.get_member_bool("EnableGracefulRestart"));
  EXPECT_TRUE(info2.get_member_bool("EnableEventLog"));
  EXPECT_TRUE(info2.get_member_bool("EnableBfd"));
  EXPECT_EQ(Bytes(info2.get_member_array("Area2")), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));
}

TEST_F(IsisWriterTest, Ipv6InterfaceInfoNeedsAGlobalAndALinkLocalInterface) {
  const struct {
    const char* name;
    bool global;
    bool linkLocal;
  } cases[] = {{"global only", true, false}, {"link-local only", false, true}, {"both", true, true}};
  for (const auto& c : cases) {
    // The loop resets for each case, so ports_ has to be emptied by hand before the next Apply().
    Reset();
    ports_.clear();
    CPort* port = MakePort("Port 1");
    Router r = MakeRouter(port, 0x0A000001);
    // The two interfaces differ in prefix length and gateway, 64 and "::" against 48 and
    // 2001:db8::fe, so the record shows which of them supplied these values. The link-local one is
    // added first, so taking them from the first interface would fail.
    if (c.linkLocal) AddIpv6If(r, "fe80::1", "::", 64);
    if (c.global) AddIpv6If(r, "2001:db8::1", "2001:db8::fe", 48);
    auto result = Apply();
    ASSERT_TRUE(result.ok()) << c.name << ": " << ErrorsOf(result);
    auto configs = ConfigRequests();
    ASSERT_EQ(configs.size(), 1u) << c.name;
    const Tm_struct& ifs = Only(*configs[0], "routers").get_member_struct("interfaceInfo");
    EXPECT_EQ(ifs.get_member_array("ipv4IfList").get_member_count(), 0) << c.name;
    const Tm_array& v6 = ifs.get_member_array("ipv6IfList");
    // With one of the two missing the request is still sent and accepted; its IPv6 list is simply
    // empty.
    if (!(c.global && c.linkLocal)) {
      EXPECT_EQ(v6.get_member_count(), 0) << c.name;
      continue;
    }
    // Two interface objects become one entry: the global one gives address, prefix length and
    // gateway, the link-local one just its address.
    ASSERT_EQ(v6.get_member_count(), 1);
    const Tm_struct& e = v6.get_member_struct(0);
    // CopyTo() writes the 16 bytes of an IPv6 address, so the buffers must have that size
    // beforehand.
    std::vector<uint8_t> global(16, 0), linkLocal(16, 0), gateway(16, 0);
    qor::common::CIpv6Address("2001:db8::1").CopyTo(global.data());
    qor::common::CIpv6Address("fe80::1").CopyTo(linkLocal.data());
    qor::common::CIpv6Address("2001:db8::fe").CopyTo(gateway.data());
    EXPECT_EQ(Address(e, "ipv6Address"), global);
    EXPECT_EQ(Address(e, "ipv6LinkLocal"), linkLocal);
    EXPECT_EQ(e.get_member_uint8("ipv6PrefixLength"), 48);
    EXPECT_EQ(Address(e, "ipv6Gateway"), gateway);
  }
}

// As for the router: no two fields of a type share a value (the two LSPs
// carry opposite flags).
TEST_F(IsisWriterTest, ChildRecordsCarryTheirPropertiesAndParents) {
  CPort* port = MakePort("Port 1");
  Router r = MakeRouter(port, 0x0A000001);
  AddIpv4If(r, 0x0A000001, 0x0A0000FE, 24);
  CScriptable* lsp = Make(kLsp, r.cfg);
  // The casts give each value the width its record member is read back with: 8 bits for the level,
  // 16 for the lifetime, 32 for the sequence number.
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_LEVEL, uint8_t(1));
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_SYSTEM_ID, qor::common::CMacAddress(6, 5, 4, 3, 2, 1));
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_NEIGHBOR_PSEUDONODE_ID, uint8_t(9));
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_LIFETIME, uint16_t(600));
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_SEQ_NUM, uint32_t(0x1234));
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_ATT, true);
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_OL, false);
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_CHECK_SUM, uint8_t(0));
  lsp->Set(qor::isis::ids::isis_lsp_config::PROP_TE_ROUTER_ID, qor::common::CIpAddress(0x0B000001));
  // The second LSP never gets a TE router id, so one request shows both forms of the optional
  // value. Its Ol flag is set where the first LSP has Att, so swapped flags would show.
  CScriptable* lspNoTe = Make(kLsp, r.cfg);
  lspNoTe->Set(qor::isis::ids::isis_lsp_config::PROP_OL, true);

  CScriptable* nb = Make(kNeighbor, lsp);
  nb->Set(qor::isis::ids::isis_lsp_neighbor_config::PROP_NEIGHBOR_SYSTEM_ID,
          qor::common::CMacAddress(0xA, 0xB, 0xC, 0xD, 0xE, 0xF));
  nb->Set(qor::isis::ids::isis_lsp_neighbor_config::PROP_NEIGHBOR_PSEUDONODE_ID, uint8_t(3));
  nb->Set(qor::isis::ids::isis_lsp_neighbor_config::PROP_METRIC, uint8_t(44));
  nb->Set(qor::isis::ids::isis_lsp_neighbor_config::PROP_WIDE_METRIC, uint32_t(4444));
  dynamic_cast<qor::travex::CTeParams*>(nb->GetObject(ClassId(kNeighborTe)))->SetTeRsvrBandwidth(77);

  CScriptable* v4 = Make(kIpv4Route, lsp);
  v4->Set(qor::travex::CRouteParams::PROP_ROUTE_CATEGORY, uint8_t(3));
  v4->Set(qor::isis::ids::isis_route_params::PROP_ROUTE_TYPE, uint8_t(2));
  v4->Set(qor::isis::ids::isis_route_params::PROP_WIDE_METRIC, uint32_t(555000));
  v4->Set(qor::isis::ids::isis_route_params::PROP_UP_DOWN, uint8_t(0));
  v4->Set(qor::isis::ids::ipv4_isis_routes_config::PROP_METRIC_TYPE, uint8_t(1));
  v4->Set(qor::isis::ids::ipv4_isis_routes_config::PROP_METRIC, uint8_t(33));
  // Add() appends to the collection, so the tags it already holds, if there are any, stay in
  // front. The check further down therefore compares with the object's full list and expects 8000
  // at the end.
  v4->GetCollection<uint32_t>(qor::isis::ids::ipv4_isis_routes_config::PROP_ADMIN_TAG).Add(7000);
  v4->GetCollection<uint32_t>(qor::isis::ids::ipv4_isis_routes_config::PROP_ADMIN_TAG).Add(8000);
  auto* net4 = dynamic_cast<qor::core::CIpv4NetworkBlock*>(v4->GetObject(ClassId(kIpv4Net)));
  net4->SetNetworkCount(3000);
  net4->SetAddrIncrement(2000);
  net4->SetPrefixLength(16);

  CScriptable* v6 = Make(kIpv6Route, lsp);
  v6->Set(qor::travex::CRouteParams::PROP_ROUTE_CATEGORY, uint8_t(3));
  v6->Set(qor::isis::ids::isis_route_params::PROP_ROUTE_TYPE, uint8_t(2));
  v6->Set(qor::isis::ids::isis_route_params::PROP_WIDE_METRIC, uint32_t(666000));
  v6->Set(qor::isis::ids::isis_route_params::PROP_UP_DOWN, uint8_t(1));
  auto* net6 = dynamic_cast<qor::core::CIpv6NetworkBlock*>(v6->GetObject(ClassId(kIpv6Net)));
  // Count and increment differ from each other and from the IPv4 block's 3000 and 2000, so neither
  // swapped members nor swapped blocks go unnoticed.
  net6->SetNetworkCount(4000);
  net6->SetAddrIncrement(5000);
  net6->SetPrefixLength(96);

  auto result = Apply();
  ASSERT_TRUE(result.ok()) << ErrorsOf(result);
  auto configs = ConfigRequests();
  ASSERT_EQ(configs.size(), 1u);
  const Message& add = *configs[0];
  // Handles of the router configuration and of the first LSP, which make up the parent lists
  // below.
  const uint32_t hr = r.cfg->GetObjectHandle();
  const uint32_t hl = lsp->GetObjectHandle();

  // LSPs, keyed by BlockId.
  const Tm_array& lsps = add.get_member_array(1, "lsps");
  ASSERT_EQ(lsps.get_member_count(), 2);
  // The test does not rely on the order of the LSP records, so they are found by BlockId. The
  // pointers refer into the message.
  std::map<uint32_t, const Tm_struct*> byId;
  for (int i = 0; i < lsps.get_member_count(); ++i) {
    const Tm_struct& s = lsps.get_member_struct(i).get_member_struct("lspInfo");
    byId[s.get_member_struct("ChildObjectConfig").get_member_uint32("BlockId")] = &s;
  }
  // Both keys are asserted before operator[] is used, as that would insert a null pointer for a
  // missing key and the next lines would dereference it.
  ASSERT_EQ(byId.count(hl), 1u);
  ASSERT_EQ(byId.count(lspNoTe->GetObjectHandle()), 1u);
  const Tm_struct& li = *byId[hl];
  // A parent list runs from the top down and leaves out the object itself: an LSP has the router
  // alone, while its neighbours and route blocks have the router and then the LSP.
  EXPECT_EQ(U32s(li.get_member_struct("ChildObjectConfig").get_member_array("ParentIdList")),
            (std::vector<uint32_t>{hr}));
  EXPECT_EQ(li.get_member_uint8("Level"), 1);
  EXPECT_EQ(Address(li, "SystemId"), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(li.get_member_uint8("NeighborPseudonodeId"), 9);
  EXPECT_EQ(li.get_member_uint16("Lifetime"), 600);
  EXPECT_EQ(li.get_member_uint32("SeqNum"), 0x1234u);
  EXPECT_TRUE(li.get_member_bool("Att"));
  EXPECT_FALSE(li.get_member_bool("Ol"));
  EXPECT_EQ(li.get_member_uint8("CheckSum"), 0);
  EXPECT_EQ(Address(li, "TeRouterId"), (std::vector<uint8_t>{11, 0, 0, 1}));
  EXPECT_EQ(U32s(li.get_member_array("HasTeRouterId")), (std::vector<uint32_t>{0x0B000001u}));
  const Tm_struct& liNoTe = *byId[lspNoTe->GetObjectHandle()];
  EXPECT_TRUE(U32s(liNoTe.get_member_array("HasTeRouterId")).empty());
  EXPECT_FALSE(liNoTe.get_member_bool("Att"));
  EXPECT_TRUE(liNoTe.get_member_bool("Ol"));

  // Neighbour.
  const Tm_struct& nrec = Only(add, "lspNeighbors");
  const Tm_struct& ni = nrec.get_member_struct("neighborInfo");
  EXPECT_EQ(ni.get_member_struct("ChildObjectConfig").get_member_uint32("BlockId"), nb->GetObjectHandle());
  EXPECT_EQ(U32s(ni.get_member_struct("ChildObjectConfig").get_member_array("ParentIdList")),
            (std::vector<uint32_t>{hr, hl}));
  EXPECT_EQ(Address(ni, "NeighborSystemId"), (std::vector<uint8_t>{0xA, 0xB, 0xC, 0xD, 0xE, 0xF}));
  EXPECT_EQ(ni.get_member_uint8("NeighborPseudonodeId"), 3);
  EXPECT_EQ(ni.get_member_uint8("Metric"), 44);
  EXPECT_EQ(ni.get_member_uint32("WideMetric"), 4444u);
  // The neighbour's TE members lie directly in teInfo, whereas the router record wraps its own in
  // a further TeParams struct.
  EXPECT_EQ(nrec.get_member_struct("teInfo").get_member_uint32("TeRsvrBandwidth"), 77u);

  // IPv4 route block.
  const Tm_struct& r4 = Only(add, "lspV4Routes");
  const Tm_struct& ri = r4.get_member_struct("routeInfo");
  const Tm_struct& rp = ri.get_member_struct("IsisRouteParams");
  EXPECT_EQ(rp.get_member_struct("RouteParams").get_member_uint8("RouteCategory"), 3);
  EXPECT_EQ(rp.get_member_struct("RouteParams").get_member_uint32("BlockId"), v4->GetObjectHandle());
  EXPECT_EQ(U32s(rp.get_member_struct("RouteParams").get_member_array("ParentIdList")),
            (std::vector<uint32_t>{hr, hl}));
  EXPECT_EQ(rp.get_member_uint8("RouteType"), 2);
  EXPECT_EQ(rp.get_member_uint32("WideMetric"), 555000u);
  EXPECT_EQ(rp.get_member_uint8("UpDown"), 0);
  EXPECT_EQ(ri.get_member_uint8("MetricType"), 1);
  EXPECT_EQ(ri.get_member_uint8("Metric"), 33);
  const std::vector<uint32_t> tags = U32s(ri.get_member_array("AdminTag"));
  const std::vector<uint32_t>& objectTags =
      v4->GetConstCollection<uint32_t>(qor::isis::ids::ipv4_isis_routes_config::PROP_ADMIN_TAG).GetValues();
  // Compared with the object and not with a fixed list, so the whole collection has to arrive in
  // its order.
  EXPECT_EQ(tags, objectTags);
  EXPECT_EQ(tags.back(), 8000u);
  const Tm_struct& p4 = r4.get_member_struct("prefixInfo");
  EXPECT_EQ(p4.get_member_struct("NetworkBlock").get_member_uint32("NetworkCount"), 3000u);
  EXPECT_EQ(p4.get_member_struct("NetworkBlock").get_member_uint32("AddrIncrement"), 2000u);
  // NetworkEndpoint is present in the record as a struct without members.
  EXPECT_EQ(p4.get_member_struct("NetworkBlock").get_member_struct("NetworkEndpoint").get_member_count(), 0);
  EXPECT_EQ(p4.get_member_uint8("PrefixLength"), 16);
  // The start addresses were not set by this test, so their count is taken from the object.
  EXPECT_EQ(p4.get_member_array("StartIpList").get_member_count(),
            static_cast<int>(net4->GetStartIpList().GetCount()));

  // IPv6 route block.
  const Tm_struct& r6 = Only(add, "lspV6Routes");
  // Category and type are the same as in the IPv4 block; the BlockId, the wide metric of 666000
  // and UpDown set to 1 show that the record was filled from the IPv6 object.
  const Tm_struct& rp6 = r6.get_member_struct("routeInfo").get_member_struct("IsisRouteParams");
  EXPECT_EQ(rp6.get_member_struct("RouteParams").get_member_uint8("RouteCategory"), 3);
  EXPECT_EQ(rp6.get_member_struct("RouteParams").get_member_uint32("BlockId"), v6->GetObjectHandle());
  EXPECT_EQ(U32s(rp6.get_member_struct("RouteParams").get_member_array("ParentIdList")),
            (std::vector<uint32_t>{hr, hl}));
  EXPECT_EQ(rp6.get_member_uint8("RouteType"), 2);
  EXPECT_EQ(rp6.get_member_uint32("WideMetric"), 666000u);
  EXPECT_EQ(rp6.get_member_uint8("UpDown"), 1);
  const Tm_struct& p6 = r6.get_member_struct("prefixInfo");
  EXPECT_EQ(p6.get_member_struct("NetworkBlock").get_member_uint32("NetworkCount"), 4000u);
  EXPECT_EQ(p6.get_member_struct("NetworkBlock").get_member_uint32("AddrIncrement"), 5000u);
  EXPECT_EQ(p6.get_member_uint8("PrefixLength"), 96);
}

}  // namespace
