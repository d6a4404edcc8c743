// IS-IS results end to end: the collector's handler registered with the
// host's result module, subscriptions and statistics registration with the
// routing core, end-of-test requests to the simulated test ports and their
// decoded answers turned into CIsisRouterResults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsisIds.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisProtocolResultImpl.h"
#include "IsisRouterConfig.h"
#include "IsisRouterResults.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/ResultHandler.h"
#include "qor/core/Router.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/System.h"
#include "qor/framework/Task.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using isis_test::MakePort;
using isis_test::MakeRouter;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::ResultSubscription;
using qor::core::ResultType;
using qor::core::TestPortTestInterface;
using qor::isis::CIsisRouterConfig;
using qor::isis::CIsisRouterResults;
using qor::travex::ProtocolHandlerCall;
using qor::travex::ProtocolHandlerTestInterface;
using qor::travex::ProtocolResultVecStruct;

// Drives the IS-IS result collector from both ends: records are handed to it directly or arrive as
// replies from simulated ports, and the tests then read the result objects found under the router
// configurations. Subscriptions are followed through the handler's active, paused and release maps
// and through the statistics registrations they cause in the routing core. The collector, the
// handler and the test interfaces are process-wide, so the fixture resets them before and after
// each test. In the end-of-test cases the requests are asynchronous, and the results can be read
// once the task queue has been run.
constexpr const char* kDev = "morvane.routing.isis";

// Counters of a record: base + i for counter i, the top ones above 2^32.
ngc_1_bll::IsisResult Record(uint32_t handle, std::vector<uint16_t> states, uint64_t base) {
  // The pointer table must follow the index order of CIsisRouterResults::GetCounter, because the
  // tests compare counter i with base + i. With base 5, TxPtpHelloCount is 5 and RxL2PsnpCount is
  // 22, so two swapped counters show up as a mismatch.
  ngc_1_bll::IsisResult r;
  r.RoutingResult.BllHandle = handle;
  // The offset keeps the two handles different, so a result object that mixed them up would be
  // noticed.
  r.RoutingResult.SecondaryHandle = handle + 1000;
  r.RoutingResult.States = std::move(states);
  uint64_t* c[] = {&r.TxPtpHelloCount, &r.RxPtpHelloCount, &r.TxL1LanHelloCount, &r.RxL1LanHelloCount,
                   &r.TxL1LspCount,    &r.RxL1LspCount,    &r.TxL1CsnpCount,     &r.RxL1CsnpCount,
                   &r.TxL1PsnpCount,   &r.RxL1PsnpCount,   &r.TxL2LanHelloCount, &r.RxL2LanHelloCount,
                   &r.TxL2LspCount,    &r.RxL2LspCount,    &r.TxL2CsnpCount,     &r.RxL2CsnpCount,
                   &r.TxL2PsnpCount,   &r.RxL2PsnpCount};
  for (uint64_t i = 0; i < 18; ++i) *c[i] = base + i;
  return r;
}

// Reads the counters by index up to COUNTER_COUNT. Since Expected has 18 values, a class with more
// or fewer counters fails the comparison by length.
std::vector<uint64_t> Counters(const CIsisRouterResults& r) {
  std::vector<uint64_t> out;
  for (int i = 0; i < CIsisRouterResults::COUNTER_COUNT; ++i) out.push_back(r.GetCounter(i));
  return out;
}

std::vector<uint64_t> Expected(uint64_t base) {
  std::vector<uint64_t> out;
  for (uint64_t i = 0; i < 18; ++i) out.push_back(base + i);
  return out;
}

// Matches the whole text and the exact level, so the same message logged at another level is not
// counted.
size_t CountLog(const std::string& text, int level) {
  size_t n = 0;
  for (const LogEntry& e : LoggerTestInterface::GetEntries(kDev))
    if (e.text == text && e.level == level) ++n;
  return n;
}

using Router = isis_test::TestRouter;

class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Simulation mode is a global switch that one test turns on and Reset does not touch, so it is
  // turned off here, also when that test fails halfway.
  void TearDown() override {
    CQorSystem::Instance().SetInSimulationMode(false);
    Reset();
  }

  static IsisProtocolResultImpl& Collector() { return GetIsisProtocolResultImpl(); }
  static IsisProtocolResultImpl::Handler& Handler() { return Collector().GetHandler(); }

  // The order matters: subscriptions go first, then the objects they refer to. The update that
  // follows works off the pending releases, and the recorded calls, queued tasks and log entries
  // are cleared last so that traces of the cleanup do not reach the next test.
  static void Reset() {
    // Drop whatever a test left subscribed.
    std::vector<uint32_t> handles;
    // The handles are copied first because the loop below changes the maps they come from.
    for (const auto& s : Handler().GetActiveSubscriptions()) handles.push_back(s.first);
    for (const auto& s : Handler().GetPausedSubscriptions()) handles.push_back(s.first);
    for (uint32_t h : handles) {
      // The three calls cover both maps. An active handle is dropped by the first call. A paused
      // one is ignored by it, becomes active again through the resume and is dropped by the last
      // call.
      Handler().HandleUnsubscribe(h);
      Handler().PauseSubscription(h, false);
      Handler().HandleUnsubscribe(h);
    }
    ObjectTestInterface::DestroyAllObjects();
    Handler().UpdateSubscription();
    isis_test::ForgetAllPorts();
    TestPortTestInterface::Reset();
    ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    LoggerTestInterface::ClearEntries();
  }

  // Gives null when the configuration has no result object yet, which the tests use to show that a
  // record was not applied.
  static CIsisRouterResults* ResultOf(CScriptable* cfg) {
    return dynamic_cast<CIsisRouterResults*>(cfg->GetObject(ClassId(CIsisRouterResults::CLASS_ID)));
  }

  // RegisterStatsResult calls since the last clear: (port, on).
  static std::vector<std::pair<CPort*, bool>> StatsCalls() {
    std::vector<std::pair<CPort*, bool>> out;
    for (const ProtocolHandlerCall& c : ProtocolHandlerTestInterface::GetCalls())
      if (c.name == "RegisterStatsResult") {
        // Checked for every registration call, so each test that uses this helper also proves that
        // the handler registers under protocol flag 8 and daemon 0.
        EXPECT_EQ(c.protocolFlag, 8u);
        EXPECT_EQ(c.daemon, 0);
        out.emplace_back(c.port, c.value != 0);
      }
    return out;
  }

  // A subscription whose delegates record what they are told.
  struct Recorder {
    std::vector<std::pair<ResultType, ScriptableVec>> added;
    std::vector<std::pair<ResultType, std::vector<uint32_t>>> removed;
    ResultSubscription Subscription(std::vector<uint32_t> handles) {
      ResultSubscription s;
      s.handles = std::move(handles);
      s.onResultsAdded.Add(ResultSubscription::AddedDelegate::Callback(
          [this](const ResultType& t, const ScriptableVec& v) { added.emplace_back(t, v); }, this, "added"));
      s.onResultsRemoved.Add(ResultSubscription::RemovedDelegate::Callback(
          [this](const ResultType& t, const std::vector<uint32_t>& v) { removed.emplace_back(t, v); }, this,
          "removed"));
      return s;
    }
  };

  // The outer list gives the notification entries and the inner list the records of one entry. For
  // example {{r1, r2}, {r3}} makes two entries, the first with two records.
  static ProtocolResultVecStruct Delivery(const std::vector<std::vector<ngc_1_bll::IsisResult>>& entries) {
    ProtocolResultVecStruct v;
    for (auto& records : entries) {
      ngc_1_bll::StatsNotificationEntry e;
      for (auto& r : records) e.isisResults.push_back(r);
      v.ngc1Results.push_back(e);
    }
    return v;
  }

  // Calls the collector directly, without a port registration or a message, so the record tests
  // depend on nothing but ProcessResults.
  static int Process(const ProtocolResultVecStruct& v) {
    CScriptableCreator creator;
    return Collector().ProcessResults(v, creator, 0.0);
  }
};

// ---- registration and class description

TEST_F(ResultsTest, CollectorIsRegisteredWithTheHostAndTheRoutingCore) {
  qor::core::CResultHandler* h = qor::core::CResultModule::Instance().FindResultHandler("IsisRslt");
  ASSERT_EQ(h, &Handler());
  const std::vector<ResultType> types = h->GetResultTypes();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0], ResultType(ClassId(0x0E003000), ClassId(0x0E00C000)));
  // The first half of the pair is the class that was asked for, not a fixed one, while the second
  // half stays the IS-IS result class.
  EXPECT_EQ(Handler().GetResultType(ClassId(0x01028000)),
            ResultType(ClassId(0x01028000), ClassId(0x0E00C000)));
  EXPECT_EQ(Collector().GetProtocolFlag(nullptr), 8u);
  EXPECT_EQ(Collector().GetDaemon(nullptr), 0u);

  // The routing core's delivery for flag 8 reaches ProcessResults.
  CPort* port = MakePort("p1");
  Router r = MakeRouter(port, 0x01010101);
  // The delivery below goes through the routing core, so the port is registered for flag 8 and
  // daemon 0 first.
  qor::travex::CProtocolAsyncResultsHandler::Instance().RegisterStatsResult(8, 0, port, true);
  ProtocolHandlerTestInterface::DeliverStatistics(port,
                                                  Delivery({{Record(r.cfg->GetObjectHandle(), {}, 5)}}));
  ASSERT_NE(ResultOf(r.cfg), nullptr);
  EXPECT_EQ(Counters(*ResultOf(r.cfg)), Expected(5));
}

TEST_F(ResultsTest, ResultClassHasEighteenReadOnlyUnsavedCountersAndTwoRelations) {
  CMetaClass& cls = CIsisRouterResults::GetMetaClassStatic();
  EXPECT_EQ(cls.GetName(), "IsisRouterResults");
  EXPECT_TRUE(cls.IsTypeOf(ClassId(qor::travex::CRoutingResult::CLASS_ID)));
  const char* names[] = {"TxPtpHelloCount", "RxPtpHelloCount", "TxL1LanHelloCount", "RxL1LanHelloCount",
                         "TxL1LspCount",    "RxL1LspCount",    "TxL1CsnpCount",     "RxL1CsnpCount",
                         "TxL1PsnpCount",   "RxL1PsnpCount",   "TxL2LanHelloCount", "RxL2LanHelloCount",
                         "TxL2LspCount",    "RxL2LspCount",    "TxL2CsnpCount",     "RxL2CsnpCount",
                         "TxL2PsnpCount",   "RxL2PsnpCount"};
  std::vector<std::string> own;
  for (const CMetaProperty* p : cls.GetProperties()) {
    // Keeps the properties whose id starts with the digits of class id 0x0E00C000. Properties with
    // other ids are not held to the counter tags and do not enter the list of names, whose order
    // is checked as well.
    if (p->GetMetaInfo().GetTag("id").rfind("0x0E00C", 0) != 0) continue;
    own.push_back(p->GetName());
    EXPECT_EQ(p->GetMetaInfo().GetTag("type"), "u64") << p->GetName();
    EXPECT_EQ(p->GetMetaInfo().GetTag("category"), "result") << p->GetName();
    EXPECT_EQ(p->GetMetaInfo().GetTag("isReadOnly"), "true") << p->GetName();
    EXPECT_EQ(p->GetMetaInfo().GetTag("noSave"), "true") << p->GetName();
    EXPECT_EQ(p->GetMetaInfo().GetTag("default"), "0") << p->GetName();
  }
  EXPECT_EQ(own, std::vector<std::string>(std::begin(names), std::end(names)));

  // A new result object starts at zero.
  CPort* port = MakePort("p1");
  Router r = MakeRouter(port, 0x01010101);
  auto* res = dynamic_cast<CIsisRouterResults*>(Make(CIsisRouterResults::CLASS_ID, r.cfg));
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(Counters(*res), std::vector<uint64_t>(18, 0));
  // The object was already made under the configuration. It must also be accepted in the result
  // child relation, which is the second of the two relations.
  EXPECT_TRUE(r.cfg->AddObject(*res, RelationType::ResultChild()));
}

// ---- processing decoded router records

TEST_F(ResultsTest, RecordCreatesOneResultObjectAndUpdatesIt) {
  CPort* port = MakePort("p1");
  Router r = MakeRouter(port, 0x01010101);
  const uint32_t h = r.cfg->GetObjectHandle();
  // Top counters above 2^32 keep all their bits.
  EXPECT_EQ(Process(Delivery({{Record(h, {1, CIsisRouterConfig::UP}, 0x1234567890ULL)}})), 0);
  CIsisRouterResults* res = ResultOf(r.cfg);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(r.cfg->GetObjects(ClassId(CIsisRouterResults::CLASS_ID)).size(), 1u);
  EXPECT_EQ(r.cfg->GetObject(ClassId(CIsisRouterResults::CLASS_ID), RelationType::ResultChild()), res);
  EXPECT_EQ(Counters(*res), Expected(0x1234567890ULL));
  EXPECT_EQ(res->GetBllHandle(), h);
  EXPECT_EQ(res->GetSecondaryHandle(), h + 1000);
  EXPECT_EQ(r.cfg->GetRouterState(), CIsisRouterConfig::UP);

  // Two records for one router: both applied in order, the second wins; nothing is added up.
  Process(
      Delivery({{Record(h, {1, CIsisRouterConfig::INIT}, 7), Record(h, {1, CIsisRouterConfig::IDLE}, 3)}}));
  // The same object is reused, so pointers held by others stay valid across deliveries. Had the
  // records been added up, counter 0 would be 7 + 3 = 10 instead of 3.
  EXPECT_EQ(ResultOf(r.cfg), res);
  EXPECT_EQ(r.cfg->GetObjects(ClassId(CIsisRouterResults::CLASS_ID)).size(), 1u);
  EXPECT_EQ(Counters(*res), Expected(3));
  EXPECT_EQ(r.cfg->GetRouterState(), CIsisRouterConfig::IDLE);

  // An empty delivery changes nothing.
  EXPECT_EQ(Process(Delivery({{}})), 0);
  EXPECT_EQ(Counters(*res), Expected(3));
  // The last counter gets UINT64_MAX - 17 + 17, the largest value the type can hold, without
  // wrapping to zero.
  res->SetFromRecord(Record(h, {}, UINT64_MAX - 17));
  EXPECT_EQ(res->GetCounter(17), UINT64_MAX);
}

TEST_F(ResultsTest, RecordsThatNameNoRouterConfigurationAreSkippedWithAWarning) {
  CPort* port = MakePort("p1");
  Router r = MakeRouter(port, 0x01010101);
  // An unknown handle, and the handle of an object that is not a router configuration.
  Process(Delivery({{Record(0xFFFFFF0, {}, 1), Record(port->GetObjectHandle(), {}, 2),
                     Record(r.cfg->GetObjectHandle(), {}, 9)}}));
  // One warning comes from each of the two bad records. The good record stands last in the same
  // entry, so its counters prove that skipping goes on with the next record.
  EXPECT_EQ(CountLog("Received result for invalid ISIS router", LOG_WARN), 2u);
  EXPECT_EQ(port->GetObject(ClassId(CIsisRouterResults::CLASS_ID)), nullptr);
  ASSERT_NE(ResultOf(r.cfg), nullptr);
  EXPECT_EQ(Counters(*ResultOf(r.cfg)), Expected(9));
}

TEST_F(ResultsTest, RecordOfADeletedRouterConfigurationEndsTheDelivery) {
  CPort* port = MakePort("p1");
  Router a = MakeRouter(port, 0x01010101);
  Router b = MakeRouter(port, 0x02020202);
  Router c = MakeRouter(port, 0x03030303);
  Router d = MakeRouter(port, 0x04040404);
  // Taken before the deletion. The object is marked as deleted but can still be found by this
  // handle, which is why the collector logs a different warning than for an unknown one.
  const uint32_t hb = b.cfg->GetObjectHandle();
  b.cfg->MarkDelete(true, true);
  ASSERT_EQ(b.cfg->GetObjectState(), STATE_DELETED);
  // The deleted router sits between a and c in the first entry, and d has an entry of its own.
  // What was applied before it stays, while neither the rest of its entry nor the following entry
  // is processed, and the call still returns 0.
  EXPECT_EQ(Process(Delivery({{Record(a.cfg->GetObjectHandle(), {}, 1), Record(hb, {}, 2),
                               Record(c.cfg->GetObjectHandle(), {}, 3)},
                              {Record(d.cfg->GetObjectHandle(), {}, 4)}})),
            0);
  ASSERT_NE(ResultOf(a.cfg), nullptr);
  EXPECT_EQ(Counters(*ResultOf(a.cfg)), Expected(1));
  EXPECT_EQ(ResultOf(c.cfg), nullptr);
  EXPECT_EQ(ResultOf(d.cfg), nullptr);
  EXPECT_EQ(CountLog("Received result for deleted ISIS router", LOG_WARN), 1u);
}

// ---- subscriptions

TEST_F(ResultsTest, SubscribingGivesResultObjectsAndRegistersOnlinePortsForStatistics) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CPort* empty = MakePort("empty");
  Router a = MakeRouter(p1, 0x01010101);
  Router b = MakeRouter(p2, 0x02020202);
  // Being offline keeps a port from being registered for statistics, but the router on it still
  // gets its result object.
  p2->Set(CPort::PROP_ONLINE, false);
  ProtocolHandlerTestInterface::ClearCalls();

  Recorder rec;
  // Subscribing to the project selects the routers of all its ports. The subscription is only
  // stored here under handle 7, and the update that follows creates the objects and reports them.
  Handler().HandleSubscribe(rec.Subscription({CProject::GetCurrentActiveInstance()->GetObjectHandle()}), 7);
  Handler().UpdateSubscription();

  // Every configuration got its result object, reported once.
  ASSERT_EQ(rec.added.size(), 1u);
  EXPECT_EQ(rec.added[0].first, ResultType(ClassId(0x0E003000), ClassId(0x0E00C000)));
  const ScriptableVec expected = {ResultOf(a.cfg), ResultOf(b.cfg)};
  EXPECT_EQ(rec.added[0].second, expected);
  for (CScriptable* r : expected) EXPECT_NE(r, nullptr);
  // Each is its configuration's result child as well, so it is found as its result.
  for (const Router* r : {&a, &b})
    EXPECT_EQ(r->cfg->GetObject(ClassId(CIsisRouterResults::CLASS_ID), RelationType::ResultChild()),
              ResultOf(r->cfg));
  EXPECT_TRUE(rec.removed.empty());
  // The offline port and the port without configurations are not registered.
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p1, true}}));
  (void)empty;

  // A second update finds the same objects and creates none.
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().UpdateSubscription();
  // Every update reports the full set again, not just what is new, so a receiver has to cope with
  // objects it already knows.
  ASSERT_EQ(rec.added.size(), 2u);
  EXPECT_EQ(rec.added[1].second, expected);

  // In simulation mode the offline port counts too.
  CQorSystem::Instance().SetInSimulationMode(true);
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().UpdateSubscription();
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p1, true}, {p2, true}}));
}

TEST_F(ResultsTest, SubscriptionMapsFollowSubscribeUnsubscribePauseAndResume) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  Router a = MakeRouter(p1, 0x01010101);
  Router b = MakeRouter(p2, 0x02020202);
  Recorder ra;
  Recorder rb;
  Handler().HandleSubscribe(ra.Subscription({p1->GetObjectHandle()}), 1);
  // This one names a router configuration instead of a port, and the handler finds the port p2
  // from it.
  Handler().HandleSubscribe(rb.Subscription({b.cfg->GetObjectHandle()}), 2);

  // A second subscription under one handle keeps the first and logs once.
  Recorder other;
  Handler().HandleSubscribe(other.Subscription({p2->GetObjectHandle()}), 1);
  EXPECT_EQ(CountLog("Unable to register result subscription", LOG_ERROR), 1u);
  // The refused subscription asked for p2, so finding p1 here shows that the stored entry was not
  // overwritten.
  EXPECT_EQ(Handler().GetActiveSubscriptions().at(1).handles, std::vector<uint32_t>{p1->GetObjectHandle()});

  // Unsubscribing a handle that is not active changes nothing.
  Handler().HandleUnsubscribe(99);
  EXPECT_TRUE(Handler().GetReleaseSubscriptions().empty());

  // Pause: false once for the paused query's ports, true for the remaining ones.
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().PauseSubscription(1, true);
  // The release is sent before the registrations. If two subscriptions shared a port, the
  // remaining one would switch it on again after the release.
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p1, false}, {p2, true}}));
  EXPECT_EQ(Handler().GetActiveSubscriptions().count(1), 0u);
  EXPECT_EQ(Handler().GetPausedSubscriptions().count(1), 1u);
  // Pausing runs the update itself, so its release has already been worked off and nothing is left
  // for a later update.
  EXPECT_TRUE(Handler().GetReleaseSubscriptions().empty());
  // The refused subscription was dropped completely: the update that ran during the pause did not
  // call its delegates.
  EXPECT_TRUE(other.added.empty());

  // Resuming a handle that is not paused leaves the maps but still updates.
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().PauseSubscription(2, false);
  // Subscription 1 is still paused, so its port p1 does not appear.
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p2, true}}));
  EXPECT_EQ(Handler().GetActiveSubscriptions().size(), 1u);

  // Resume: the query's ports are registered again.
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().PauseSubscription(1, false);
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p1, true}, {p2, true}}));
  EXPECT_TRUE(Handler().GetPausedSubscriptions().empty());

  // Unsubscribe takes effect with the next update, once.
  Handler().HandleUnsubscribe(2);
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().UpdateSubscription();
  // Again the release comes first, followed by the registration of the subscription that is left.
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p2, false}, {p1, true}}));
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().UpdateSubscription();
  // The false for p2 is not sent a second time, because the update before this one emptied the
  // release map.
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{p1, true}}));
  (void)a;
}

TEST_F(ResultsTest, DeletedConfigurationReportsItsRemovedResultObjects) {
  CPort* port = MakePort("p1");
  Router a = MakeRouter(port, 0x01010101);
  Router b = MakeRouter(port, 0x02020202);
  Recorder rec;
  Handler().HandleSubscribe(rec.Subscription({port->GetObjectHandle()}), 3);
  Handler().UpdateSubscription();
  ASSERT_NE(ResultOf(b.cfg), nullptr);
  // Kept as a number before the deletion, since removals are reported as handles and not as
  // objects.
  const uint32_t resultHandle = ResultOf(b.cfg)->GetObjectHandle();
  // Settles the creation of the objects first, so that the deletion below is the change still open
  // when the update runs.
  CObjectChangeTracker::Instance().Commit();  // as an apply would

  b.cfg->MarkDelete(true, true);
  // The first update has already reported both routers, so its entry is cleared to count the
  // second report alone. The removed list is left as it is, and its size of 1 then covers both
  // updates.
  rec.added.clear();
  Handler().UpdateSubscription();
  ASSERT_EQ(rec.added.size(), 1u);
  EXPECT_EQ(rec.added[0].second, ScriptableVec{ResultOf(a.cfg)});
  ASSERT_EQ(rec.removed.size(), 1u);
  EXPECT_EQ(rec.removed[0].first, ResultType(ClassId(0x0E003000), ClassId(0x0E00C000)));
  // The removed configurations of a router still on the port are collected
  // in both passes over its routers, so the handle comes twice.
  EXPECT_EQ(rec.removed[0].second, (std::vector<uint32_t>{resultHandle, resultHandle}));
}

TEST_F(ResultsTest, SubscriptionHandlesBelowARouterConfigurationOrUnknown) {
  CPort* port = MakePort("p1");
  Router a = MakeRouter(port, 0x01010101);
  CScriptable* lsp = Make(qor::isis::ids::isis_lsp_config::CLASS_ID, a.cfg);
  ASSERT_NE(lsp, nullptr);
  Recorder rec;
  // An object below a configuration selects it; an unknown handle is skipped.
  Handler().HandleSubscribe(rec.Subscription({0xFFFFFF0, lsp->GetObjectHandle()}), 4);
  ProtocolHandlerTestInterface::ClearCalls();
  Handler().UpdateSubscription();
  ASSERT_EQ(rec.added.size(), 1u);
  EXPECT_EQ(rec.added[0].second, ScriptableVec{ResultOf(a.cfg)});
  EXPECT_EQ(StatsCalls(), (std::vector<std::pair<CPort*, bool>>{{port, true}}));

  // An object with no router configuration above it is refused, and the
  // release map keeps its entries.
  Recorder bad;
  Handler().HandleSubscribe(bad.Subscription({a.ipv4->GetObjectHandle()}), 5);
  // Puts subscription 4 into the release map, so that the refused subscription 5 makes the update
  // fail while a release is pending.
  Handler().HandleUnsubscribe(4);
  try {
    Handler().UpdateSubscription();
    ADD_FAILURE() << "no exception";
  } catch (const CQorInvalidArgument& e) {
    EXPECT_STREQ(e.what(), "Unsupported ResultQuery Handle.");
  }
  // The release was not lost with the exception and remains for a later update.
  EXPECT_EQ(Handler().GetReleaseSubscriptions().count(4), 1u);
  // Subscription 5 would be refused again by an update while its object exists, so it is dropped
  // before the teardown runs more updates.
  Handler().HandleUnsubscribe(5);
}

// ---- end of test through the simulated ports

TEST_F(ResultsTest, EndOfTestAsksOnlineConfiguredPortsAndStoresTheirCounters) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CPort* offline = MakePort("offline");
  CPort* empty = MakePort("empty");
  Router a = MakeRouter(p1, 0x01010101);
  Router b = MakeRouter(p2, 0x02020202);
  Router c = MakeRouter(offline, 0x03030303);
  // Applied while all ports are still online, so the offline port is left out later because of its
  // online state and not for want of a configuration.
  ASSERT_TRUE(qor::core::CApplyDriver::Instance().Apply().ok());
  offline->Set(CPort::PROP_ONLINE, false);
  // The ports report what a test set for their routers.
  TestPortTestInterface::SetRouterResult(p1, a.cfg->GetObjectHandle(),
                                         {5, {1, CIsisRouterConfig::UP}, Expected(0x100000000ULL)});
  TestPortTestInterface::SetRouterResult(p2, b.cfg->GetObjectHandle(),
                                         {0, {1, CIsisRouterConfig::INIT}, Expected(40)});
  // The routing core delivers to the ports registered for IS-IS results.
  for (CPort* p : {p1, p2})
    qor::travex::CProtocolAsyncResultsHandler::Instance().RegisterStatsResult(8, 0, p, true);
  // Removes the messages of the apply, so that the traffic read below comes from the collection
  // alone.
  TestPortTestInterface::ClearTraffic();

  qor::core::CResultModule::Instance().CollectAndSaveAll();
  std::vector<std::string> asked;
  for (const auto& m : TestPortTestInterface::GetTraffic())
    if (m.isRequest) {
      EXPECT_EQ(m.message.get_request_name(), "ngc_1.GetEndOfTestResults");
      // The request asks for IS-IS alone by the same flag value, 8, under which the ports were
      // registered.
      EXPECT_EQ(m.message.get_member_uint32(1, "protocolList"), 8u);
      EXPECT_FALSE(m.isSync);
      asked.push_back(m.port);
    }
  EXPECT_EQ(asked, (std::vector<std::string>{"p1", "p2"}));
  (void)empty;
  (void)c;
  // The requests are asynchronous, so their replies wait in the task queue. Running it here hands
  // them to the collector, and the result objects must not be checked earlier.
  CTaskManager::CtmYield(0, nullptr, false);

  ASSERT_NE(ResultOf(a.cfg), nullptr);
  // The base is exactly 2^32, so a value cut to 32 bits on its way through the message would give
  // 0 for the first counter.
  EXPECT_EQ(Counters(*ResultOf(a.cfg)), Expected(0x100000000ULL));
  EXPECT_EQ(ResultOf(a.cfg)->GetSecondaryHandle(), 5u);
  EXPECT_EQ(a.cfg->GetRouterState(), CIsisRouterConfig::UP);
  ASSERT_NE(ResultOf(b.cfg), nullptr);
  EXPECT_EQ(Counters(*ResultOf(b.cfg)), Expected(40));
  EXPECT_EQ(b.cfg->GetRouterState(), CIsisRouterConfig::INIT);
  // This router has a configuration, but its port was offline and was not asked, so no result
  // object was made for it.
  EXPECT_EQ(ResultOf(c.cfg), nullptr);
  // Both messages are logged once for each of the two ports that answered.
  EXPECT_EQ(CountLog("Finished processing ngc_1.StatsNotification", LOG_DEBUG), 2u);
  EXPECT_EQ(CountLog("Received ncg_1.StatsNotification of size 1", LOG_DEBUG), 2u);
}

// The port is online, so the lack of router configurations is the one thing that keeps the request
// from being sent.
TEST_F(ResultsTest, EndOfTestWithoutRouterConfigurationsSendsNothing) {
  MakePort("p1");
  TestPortTestInterface::ClearTraffic();
  qor::core::CResultModule::Instance().CollectAndSaveAll();
  EXPECT_TRUE(TestPortTestInterface::GetTraffic().empty());
}

TEST_F(ResultsTest, FailedEndOfTestSendIsLoggedAndThrown) {
  CPort* port = MakePort("p1");
  MakeRouter(port, 0x01010101);
  TestPortTestInterface::InjectFault(port, qor::core::PortFault::SEND_FAILS, "ngc_1.GetEndOfTestResults");
  try {
    // Called directly on the port so that the exception reaches the test. The same text must
    // appear in the exception and, once, in the error log.
    Collector().GetProtocolResult(*port);
    ADD_FAILURE() << "no exception";
  } catch (const CQorRunTimeError& e) {
    EXPECT_STREQ(e.what(), "ngc_1_bll::create_req_GetEndOfTestResults Failed to send message");
  }
  EXPECT_EQ(CountLog("ngc_1_bll::create_req_GetEndOfTestResults Failed to send message", LOG_ERROR), 1u);
  // An offline port is not asked.
  port->Set(CPort::PROP_ONLINE, false);
  TestPortTestInterface::ClearTraffic();
  // The send fault is still in place, so returning without an exception also shows that no send is
  // tried for an offline port.
  Collector().GetProtocolResult(*port);
  EXPECT_TRUE(TestPortTestInterface::GetTraffic().empty());
  // Cleared and back online, the port takes its configuration and is asked.
  TestPortTestInterface::ClearFaults();
  port->Set(CPort::PROP_ONLINE, true);
  ASSERT_TRUE(qor::core::CApplyDriver::Instance().Apply().ok());
  // An empty comparison means that the port holds the same configuration as the project, so the
  // fault and the time offline left no difference behind.
  EXPECT_TRUE(TestPortTestInterface::CompareWithProject(port).empty());
  EXPECT_NO_THROW(Collector().GetProtocolResult(*port));
}

TEST_F(ResultsTest, BadEndOfTestRepliesAreLoggedAndDropped) {
  CPort* port = MakePort("p1");
  Router a = MakeRouter(port, 0x01010101);
  qor::travex::CProtocolAsyncResultsHandler::Instance().RegisterStatsResult(8, 0, port, true);
  Message request;
  request.set_msg_type(TMT_REQUEST);
  Message reply;
  reply.set_msg_type(TMT_REPLY);
  // The first two rows have no context and must give the context error, whether or not there is a
  // message. The last two have a valid context, so the message itself is the reason for the
  // refusal: once it is null and once it has the wrong type.
  struct Case {
    const char* what;
    const Message* msg;
    // A void pointer has to be turned back into the type it was made from. The port is therefore
    // converted to CScriptable* first, since a CPort* need not have the same address.
    void* context;
    const char* log;
  } cases[] = {
      {"no message, no context", nullptr, nullptr, "Invalid userContext. ProtocolResult ignored."},
      {"reply without context", &reply, nullptr, "Invalid userContext. ProtocolResult ignored."},
      {"no message", nullptr, static_cast<CScriptable*>(port), "Invalid protocol stats notification"},
      {"not a reply", &request, static_cast<CScriptable*>(port), "Invalid protocol stats notification"},
  };
  for (const Case& c : cases) {
    LoggerTestInterface::ClearEntries();
    // The handler must log and return instead of throwing, because in normal use it runs from the
    // task queue and not below the code that sent the request.
    EXPECT_NO_THROW(Collector().GetEotResultMsgHandler(0, c.msg, c.context)) << c.what;
    EXPECT_EQ(CountLog(c.log, LOG_ERROR), 1u) << c.what;
  }
  // A reply the port sends without the user context reaches nothing.
  TestPortTestInterface::InjectFault(port, qor::core::PortFault::MISSING_USER_CONTEXT,
                                     "ngc_1.GetEndOfTestResults");
  ASSERT_TRUE(qor::core::CApplyDriver::Instance().Apply().ok());
  LoggerTestInterface::ClearEntries();
  Collector().GetProtocolResult(*port);
  // The request itself succeeds, and the error arises when the queued reply is handled, so the log
  // can be checked only after this yield.
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_EQ(CountLog("Invalid userContext. ProtocolResult ignored.", LOG_ERROR), 1u);
  EXPECT_EQ(ResultOf(a.cfg), nullptr);
  // Cleared, the port's reply reaches its router again; the port still holds
  // the configuration.
  TestPortTestInterface::ClearFaults();
  LoggerTestInterface::ClearEntries();
  // No second apply is needed. The fault affected the reply alone, and the same request now passes
  // without the context error.
  Collector().GetProtocolResult(*port);
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_EQ(CountLog("Invalid userContext. ProtocolResult ignored.", LOG_ERROR), 0u);
  EXPECT_TRUE(TestPortTestInterface::CompareWithProject(port).empty());
}

}  // namespace
