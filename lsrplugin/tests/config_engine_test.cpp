// The IS-IS configuration engine on its own: what it registers at load,
// its default hooks, area parsing, interface-handle bookkeeping and
// relinking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IsisIds.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "objects.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/Validation.h"
#include "qor/framework/Command.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "zimlink/Message.h"

namespace {

using namespace qor::framework;
using isis_test::Create;
using qor::core::CPort;
using qor::isis::CIsisRouterConfig;

// This returns the library's own engine, the same object in each test. Whatever a test leaves in
// its maps is seen by the next one unless the fixture clears it.
IsisProtocolConfigImpl& Engine() { return GetIsisProtocolConfigImpl(); }

TEST(ConfigEngineLoad, RegistersApplyHandlersValidatorsAndCommandHandlers) {
  using Base = IsisProtocolConfigImpl::Base;
  // Delegates are compared by target as well as by method, so the expected ones are built from
  // this base pointer and the base class's member functions. ParseResponseConfigIsis is named
  // through the derived class and is therefore bound to the engine itself.
  Base* base = &Engine();
  using qor::core::ApplyDelegate;
  using qor::core::ApplyObjectHandler;
  auto& apply = qor::core::ApplyToILHandlerRegistry::Instance();
  // The registries are shared, so other handlers may be present and just those named "ISIS" are
  // kept, in registration order. The result points into the vector passed in and is valid only as
  // long as that vector lives unchanged.
  auto isisHandlers = [](const std::vector<ApplyObjectHandler>& all) {
    std::vector<const ApplyObjectHandler*> out;
    for (const auto& h : all)
      if (h.GetName() == "ISIS") out.push_back(&h);
    return out;
  };
  auto onApply = isisHandlers(apply.GetOnApplyHandlers());
  auto postApply = isisHandlers(apply.GetPostApplyHandlers());
  // Both counts are asserted first because the table below indexes the vectors. An extra
  // registration fails here too, for instance if the engine registered its handlers twice.
  ASSERT_EQ(onApply.size(), 1u);
  ASSERT_EQ(postApply.size(), 2u);
  struct Expected {
    const ApplyObjectHandler* handler;
    uint32_t cls;
    ApplyDelegate delegate;
  };
  // The post-apply handlers are expected with the port one before the project one. Swapping the
  // two registrations would make both of those rows fail.
  const Expected handlers[] = {
      {onApply[0], CPort::CLASS_ID, ApplyDelegate(base, &Base::OnApplyToIL)},
      {postApply[0], CPort::CLASS_ID, ApplyDelegate(base, &Base::PostPortApply)},
      {postApply[1], CProject::CLASS_ID, ApplyDelegate(base, &Base::PostProjectApply)},
  };
  for (const Expected& e : handlers) {
    SCOPED_TRACE(FormatId(e.cls));
    EXPECT_EQ(e.handler->GetClassId(), ClassId(e.cls));
    EXPECT_EQ(e.handler->GetCategoryName(), "Routing");
    EXPECT_FALSE(e.handler->GetUnregisterOnDelete());
    EXPECT_TRUE(e.handler->GetApplyDelegate() == e.delegate);
  }

  using qor::core::ValidateDelegate;
  struct ExpectedValidator {
    const char* name;
    uint32_t level;
    ValidateDelegate delegate;
  };
  const ExpectedValidator expected[] = {
      {"ISISPort", CPort::CLASS_ID, ValidateDelegate(base, &Base::OnValidatePort)},
      {"ISISPortGroup", qor::core::CPhysicalPortGroup::CLASS_ID,
       ValidateDelegate(base, &Base::OnValidatePortGroup)},
      {"ISISProject", CProject::CLASS_ID, ValidateDelegate(base, &Base::OnValidateProject)},
  };
  std::vector<const qor::core::Validator*> validators;
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
  // "ISISPort" is kept, while a name with ISIS further inside is not.
  for (const auto& v : qor::core::ValidatorRegistry::Instance().GetValidators())
    if (v.GetName().rfind("ISIS", 0) == 0) validators.push_back(&v);
  // The loop uses one index for both the found and the expected validators, so the count has to
  // match and the registration order has to be port, port group, project.
  ASSERT_EQ(validators.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(validators[i]->GetName(), expected[i].name);
    EXPECT_EQ(validators[i]->GetOperatingLevelClassId(), ClassId(expected[i].level));
    EXPECT_EQ(validators[i]->GetCategoryName(), "Routing");
    EXPECT_FALSE(validators[i]->GetUnregisterOnDelete());
    EXPECT_TRUE(validators[i]->GetValidateDelegate() == expected[i].delegate);
  }

  // Stepping by 0x1000 from 0x0E011000 to 0x0E019000 inclusive visits nine class ids. A command
  // numbered beyond that range needs the upper bound raised, or its handler goes unchecked.
  for (uint32_t cmd = 0x0E011000; cmd <= 0x0E019000; cmd += 0x1000)
    EXPECT_TRUE(CCommandHandlerRegistry::Instance().HasHandler(ClassId(cmd))) << FormatId(cmd);

  // The reply and status delegates are bound on the engine.
  EXPECT_TRUE(Engine().ConfigIfReplyDelegate == qor::core::ReplyDelegate(base, &Base::ParseResponseConfigIf));
  EXPECT_TRUE(Engine().DeleteIfReplyDelegate ==
              qor::core::ReplyDelegate(base, &Base::ParseResponseDeleteConfigIf));
  EXPECT_TRUE(Engine().PortStatusDelegate == PropertyChangeDelegate(base, &Base::OnPortStatusChanged));
  EXPECT_TRUE(Engine().ConfigIsisReplyDelegate ==
              qor::core::ReplyDelegate(&Engine(), &IsisProtocolConfigImpl::ParseResponseConfigIsis));
  EXPECT_EQ(Engine().DefaultReconfigTimeout, 3600);
  EXPECT_EQ(Engine().ProtocolName, "ISIS");
}

// Tests using this fixture share the library's engine, so it resets the object tree, the log and
// the engine's interface maps around each of them.
class ConfigEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectTestInterface::DestroyAllObjects();
    // Logged searches the entire log, so entries from earlier tests have to go first or they could
    // satisfy a later expectation.
    LoggerTestInterface::ClearEntries();
  }
  void TearDown() override {
    // The maps hold raw pointers to ports, configurations and interfaces. They are emptied before
    // the objects are destroyed so that no entry outlives its object; a stale key could otherwise
    // match a new object created at the same address.
    Engine().PendingInterfaces.clear();
    Engine().InterfaceReplyDone.clear();
    Engine().Ipv4IfHandles.clear();
    Engine().HandlesToDelete.clear();
    Engine().LastHandleLists.clear();
    Engine().Ipv6GlobalIfHandles.clear();
    Engine().Ipv6LinkLocalIfHandles.clear();
    Engine().RouterIdIfHandles.clear();
    ObjectTestInterface::DestroyAllObjects();
  }
  static bool Logged(int level, const std::string& text) {
    // The level and the full text both have to be equal. A message that merely contains the text
    // does not count.
    for (const LogEntry& e : LoggerTestInterface::GetEntries())
      if (e.level == level && e.text == text) return true;
    return false;
  }
};

TEST_F(ConfigEngineTest, DefaultHooks) {
  auto* router = Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
  auto* cfg = dynamic_cast<CIsisRouterConfig*>(Create(CIsisRouterConfig::CLASS_ID, router));
  ASSERT_NE(cfg, nullptr);
  qor::travex::OperationBuckets buckets;
  // The buckets are passed without InitOperationBuckets and one configuration is listed, and the
  // estimate is still the default of 3600.
  EXPECT_EQ(Engine().ReconfigTimeoutEstimate({cfg}, {}, buckets, nullptr), 3600);
  EXPECT_EQ(Engine().GetConfigObjectType(cfg), 0x0E003000);
  EXPECT_TRUE(Engine().IsProtocolActive(cfg));
  EXPECT_FALSE(Engine().IsConfigRouterIdRequired());
  EXPECT_FALSE(Engine().IsProtocolUp(cfg));

  ScriptableVec routes;
  // The unsupported command is reported in two ways: the call returns false, and an error goes to
  // the log.
  EXPECT_FALSE(Engine().ViewRoutes(cfg, routes));
  EXPECT_TRUE(Logged(LOG_ERROR, "ISIS does not support View Routes command."));

  std::vector<uint32_t> order;
  // The ids are converted to plain integers so that the whole order can be compared at once. LSP
  // configurations (0x0E004000) come before router configurations (0x0E003000), that is, the child
  // class before its parent.
  for (ClassId c : Engine().GetConfigClassOrder()) order.push_back(c.GetAsInt());
  EXPECT_EQ(order, (std::vector<uint32_t>{0x0E007000, 0x0E008000, 0x0E005000, 0x0E004000, 0x0E003000}));
}

TEST_F(ConfigEngineTest, AddObjectToDeleteKeepsOneBucketEntryAndEveryListEntry) {
  auto* router = Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
  CScriptable* cfg = Create(CIsisRouterConfig::CLASS_ID, router);
  CScriptable* lsp = Create(qor::isis::ids::isis_lsp_config::CLASS_ID, cfg);
  qor::travex::OperationBuckets buckets;
  // The buckets are initialised before anything is added, since AddObjectToDelete files the object
  // under an operation and its class id.
  qor::travex::InitOperationBuckets(buckets);
  ScriptableVec processed;
  EXPECT_TRUE(Engine().AddObjectToDelete(buckets, processed, lsp));
  // Adding the same object again still returns true, so the return value does not tell whether it
  // was new. The bucket is a set and stays at one entry, while the processed list is a plain
  // vector and grows to two.
  EXPECT_TRUE(Engine().AddObjectToDelete(buckets, processed, lsp));
  EXPECT_EQ(buckets[qor::travex::DELETE][0x0E004000].size(), 1u);
  EXPECT_EQ(processed.size(), 2u);
}

// An engine of its own (not the library's), to watch its destructor.
// A bucket's set holds each object once in object order, whatever order the
// objects were put in and however reads and inserts alternate.
TEST_F(ConfigEngineTest, OperationObjectSetHoldsEachObjectOnceInObjectOrder) {
  // Forty objects are needed because the interleaved case takes twenty from each end of the sorted
  // list.
  std::vector<CScriptable*> objects;
  for (int i = 0; i < 40; ++i)
    objects.push_back(Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance()));
  std::vector<CScriptable*> ordered = objects;
  // Object order means the order of the pointer values, which need not follow creation order.
  // Sorting gives each object a rank, and the cases below are written in ranks so that they hold
  // wherever the objects were allocated.
  std::sort(ordered.begin(), ordered.end());
  // Turns ranks into objects: at({3, 2}) gives the objects with the fourth and third lowest
  // pointers, in that order.
  auto at = [&](std::initializer_list<size_t> ranks) {
    std::vector<CScriptable*> out;
    for (size_t r : ranks) out.push_back(ordered[r]);
    return out;
  };
  std::vector<CScriptable*> interleaved;  // more runs than are merged one by one
  // The insert order is 39, 0, 38, 1, 37 and so on to 20, 19. Cut wherever the next rank is lower,
  // that is 21 ascending runs: 39 alone, then 0 38, 1 37, up to 18 20, and finally 19 alone.
  for (size_t i = 0; i < 20; ++i) {
    interleaved.push_back(ordered[39 - i]);
    interleaved.push_back(ordered[i]);
  }
  struct Case {
    const char* name;
    std::vector<CScriptable*> inserts;
    std::vector<CScriptable*> expected;
  };
  // The case with repeats splits into four runs: 4 5 6, then 0 1 2 5, then 3 4, then 0. Its ten
  // inserts leave seven distinct objects. The case that repeats the last one has duplicates
  // directly next to each other instead.
  const Case cases[] = {
      {"ascending", at({0, 1, 2, 3}), at({0, 1, 2, 3})},
      {"descending", at({3, 2, 1, 0}), at({0, 1, 2, 3})},
      {"a few runs with repeats", at({4, 5, 6, 0, 1, 2, 5, 3, 4, 0}), at({0, 1, 2, 3, 4, 5, 6})},
      {"the last one again", at({1, 1, 2, 2}), at({1, 2})},
      {"many runs", interleaved, ordered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qor::travex::OperationObjectSet set;
    for (CScriptable* o : c.inserts) set.insert(o);
    EXPECT_EQ(set.size(), c.expected.size());
    EXPECT_EQ(std::vector<CScriptable*>(set.begin(), set.end()), c.expected);
    // Membership is asked for all forty objects, so a count that wrongly reports an absent object
    // is caught as well as one that misses a present one.
    for (CScriptable* o : ordered) {
      const bool in = std::find(c.expected.begin(), c.expected.end(), o) != c.expected.end();
      EXPECT_EQ(set.count(o), in ? 1u : 0u);
    }
  }

  // Reads between inserts see every object so far; erase takes one out.
  qor::travex::OperationObjectSet set;
  set.insert(ordered[5]);
  set.insert(ordered[2]);
  // This read falls between inserts on purpose. The set has to answer correctly now and still take
  // 9, 1 and a repeated 2 afterwards, giving 1, 2, 5, 9.
  EXPECT_EQ(set.count(ordered[2]), 1u);
  set.insert(ordered[9]);
  set.insert(ordered[1]);
  set.insert(ordered[2]);
  EXPECT_EQ(std::vector<CScriptable*>(set.begin(), set.end()), at({1, 2, 5, 9}));
  EXPECT_EQ(set.erase(ordered[5]), 1u);
  // Erasing again returns 0, so the first call removed the object entirely even though the set had
  // been built from several runs.
  EXPECT_EQ(set.erase(ordered[5]), 0u);
  // An insert after the erase must not bring the erased object back: the result is 0, 1, 2, 9
  // without 5.
  set.insert(ordered[0]);
  EXPECT_EQ(std::vector<CScriptable*>(set.begin(), set.end()), at({0, 1, 2, 9}));
  set.clear();
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(set.begin(), set.end());
}

// A minimal engine whose overrides do nothing, so what runs is the behaviour of the base template.
// Being a separate instance, it can be deleted in a test while the library's engine stays intact.
class ProbeEngine : public qor::travex::ProtocolConfigImpl<CIsisRouterConfig, 8, 0> {
 public:
  ProbeEngine() : ProtocolConfigImpl("Probe", "PROBE") {}
  bool IsProtocolUp(CIsisRouterConfig*) override { return false; }
  std::vector<ClassId> GetConfigClassOrder() override { return {}; }
  bool WritePrtclCfg(qor::travex::OperationBuckets&, ScriptableVec&, CIsisRouterConfig*, uint8_t) override {
    return false;
  }
  int32_t AddModifyCfgObject(qor::travex::OperationType, qor::travex::OperationBucket&, CPort*) override {
    return 0;
  }
  void DoValidatePort(ValidationContext&, CPort*, const ConfigList&, const ConfigList&) override {}
  void DoValidatePortGroup(ValidationContext&, CScriptable*, const ConfigList&, const ConfigList&) override {}
};

// At unload every port the engine watched loses its status delegate; a
// handle that no longer names a port is skipped. (A delegate left behind
// would call into the destroyed engine when the port goes offline.)
TEST_F(ConfigEngineTest, DestructorRemovesTheStatusDelegateFromEveryPort) {
  auto* kept = dynamic_cast<CPort*>(Create(CPort::CLASS_ID, CProject::GetCurrentActiveInstance()));
  auto* other = dynamic_cast<CPort*>(Create(CPort::CLASS_ID, CProject::GetCurrentActiveInstance()));
  ASSERT_NE(kept, nullptr);
  ASSERT_NE(other, nullptr);
  // The port starts online so that the later switch to offline is a real change that the delegate
  // can react to.
  kept->SetOnline(true);
  auto* engine = new ProbeEngine;
  EXPECT_EQ(engine->DefaultReconfigTimeout, 3600);
  EXPECT_EQ(engine->ProtocolName, "PROBE");
  for (CPort* p : {kept, other}) {
    // The test does by hand both halves of watching a port: the delegate is registered on the
    // port, and the port's handle is recorded in StatusDelegatePorts. The destructor works from
    // that record, so a port registered without it would keep its delegate.
    p->RegisterPropertyChangeDelegate(CPort::PROP_ONLINE, engine->PortStatusDelegate);
    engine->StatusDelegatePorts[p->GetObjectHandle()] = true;
  }
  // Handles that no longer name a port: nothing at all, and another kind of object.
  engine->StatusDelegatePorts[0x7FFFFFF0] = true;
  CScriptable* router = Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
  engine->StatusDelegatePorts[router->GetObjectHandle()] = true;
  // The delegate is live: an offline port leaves the engine's wait.
  engine->InterfaceReplyDone[kept] = false;
  kept->SetOnline(false);
  EXPECT_TRUE(engine->InterfaceReplyDone.empty());
  // Back online before the engine is deleted, so that the next offline step is again a change.
  kept->SetOnline(true);

  delete engine;
  // Neither port reaches the destroyed engine any more.
  kept->SetOnline(false);
  // This port goes online first for the same reason: the step to offline has to be a change to
  // trigger any delegate still registered.
  other->SetOnline(true);
  other->SetOnline(false);
  // Reaching this line is the main result, since a leftover delegate would have been called on a
  // deleted engine. The value shows that the property itself still changes.
  EXPECT_FALSE(kept->GetOnline());
}

TEST(ParseArea, ReadsHexPairs) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  };
  // With an odd number of digits the first digit forms a byte on its own, so "abc" is 0A BC and
  // not AB 0C. A character that is not a hex digit empties the whole result wherever it stands:
  // "12g4" gives nothing, not the 12 already read. Leading zero bytes are kept.
  const Case cases[] = {
      {"1", {0x01}},
      {"000001", {0x00, 0x00, 0x01}},
      {"abc", {0x0A, 0xBC}},
      {"ABcd", {0xAB, 0xCD}},
      {"4g", {}},
      {"12g4", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(IsisProtocolConfigImpl::ParseArea(c.text), c.bytes) << c.text;
}

// An interface reply for a port whose entries the test sets up by hand.
class InterfaceReplyTest : public ConfigEngineTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because it destroys all objects and would take the port
    // and router created below with it.
    ConfigEngineTest::SetUp();
    port = dynamic_cast<CPort*>(Create(CPort::CLASS_ID, CProject::GetCurrentActiveInstance()));
    auto* router = Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
    cfg = dynamic_cast<CIsisRouterConfig*>(Create(CIsisRouterConfig::CLASS_ID, router));
    ipv4 = Create(qor::core::CIpv4If::CLASS_ID, router);
    // One pending interface means that a matching reply carries exactly one handle. The tests vary
    // the number of handles against this single entry.
    Engine().PendingInterfaces[port] = {{cfg, ipv4, false}};
    Engine().InterfaceReplyDone[port] = false;
    // Handle 7 is the one the port already knows. A reply of 7 therefore means unchanged, and any
    // other value means replaced.
    Engine().Ipv4IfHandles[port][cfg] = {ipv4, 7};
  }
  // Builds a reply whose only member is the list of handles. The default type 1 is accepted by the
  // parser, and a test passes 0 to have the reply rejected.
  static Message Reply(const std::vector<uint32_t>& handles, int type = 1) {
    Message m;
    m.clear(1);
    m.set_msg_type(type);
    m.set_request_name("ngc_1.ConfigInterfaces");
    auto* list = new Tm_array;
    for (uint32_t h : handles) list->add_member(h);
    // The message takes ownership of the list, so it must not be deleted here.
    m.add_member_and_own(1, "ilHandleList", list);
    return m;
  }
  CPort* port = nullptr;
  CIsisRouterConfig* cfg = nullptr;
  CScriptable* ipv4 = nullptr;
};

TEST_F(InterfaceReplyTest, ReplacedHandleIsQueuedUnlessThePortHandsBackTheSameOne) {
  Engine().ParseResponseConfigIf(0, Reply({7}), port);
  EXPECT_TRUE(Engine().HandlesToDelete[port].empty());
  EXPECT_TRUE(Engine().InterfaceReplyDone[port]);

  // The first reply set the flag to true, so it is reset to show that the second reply sets it
  // again. The pending entry from the set-up is not added anew and serves both replies.
  Engine().InterfaceReplyDone[port] = false;
  Engine().ParseResponseConfigIf(0, Reply({9}), port);
  // The replaced handle 7 is queued for deletion under its port, and 9 takes its place in the map.
  // Without the queue, nothing here would remember 7 once the map is overwritten.
  EXPECT_EQ(Engine().HandlesToDelete[port], (std::vector<uint32_t>{7}));
  EXPECT_EQ(Engine().Ipv4IfHandles[port][cfg].Handle, 9u);
  EXPECT_EQ(Engine().LastHandleLists[port], (std::vector<uint32_t>{9}));
}

TEST_F(InterfaceReplyTest, BadReplyStillEndsTheWaitForItsPort) {
  // Two handles answer one pending interface, so they cannot be matched up and the parser throws.
  // The flag is set even so, because otherwise a caller waiting for this port would go on waiting.
  EXPECT_THROW(Engine().ParseResponseConfigIf(0, Reply({9, 10}), port), CQorException);
  EXPECT_TRUE(Engine().InterfaceReplyDone[port]);
  // The handles are kept as the last reply, the handle maps are untouched.
  EXPECT_EQ(Engine().LastHandleLists[port], (std::vector<uint32_t>{9, 10}));
  EXPECT_EQ(Engine().Ipv4IfHandles[port][cfg].Handle, 7u);

  Engine().InterfaceReplyDone[port] = false;
  // Here the count is right and just the message type is wrong, which shows that this kind of
  // failure ends the wait too.
  EXPECT_THROW(Engine().ParseResponseConfigIf(0, Reply({9}, 0), port), CQorException);
  EXPECT_TRUE(Engine().InterfaceReplyDone[port]);
}

TEST_F(InterfaceReplyTest, ReplyWithoutContextOrForAnUnknownPortThrows) {
  // The exception is caught by hand because its text is checked as well. FAIL is reached only when
  // nothing was thrown.
  try {
    Engine().ParseResponseConfigIf(0, Reply({9}), nullptr);
    FAIL();
  } catch (const CQorException& e) {
    EXPECT_STREQ(e.what(), "Invalid userContext in parse_response for configuring interfaces");
  }
  // A port is known to the parser by its entry in InterfaceReplyDone, so clearing that map makes
  // this one unknown although its pending entry is still there.
  Engine().InterfaceReplyDone.clear();
  try {
    Engine().ParseResponseConfigIf(0, Reply({9}), port);
    FAIL();
  } catch (const CQorException& e) {
    EXPECT_STREQ(e.what(), "ConfigInterface parse_response callback on unknown port");
  }
  // The new handle is stored even though the call threw: the check for an unknown port comes after
  // the handle map is updated. A reply with the wrong number of handles, by contrast, leaves the
  // map at 7.
  EXPECT_EQ(Engine().Ipv4IfHandles[port][cfg].Handle, 9u);
}

// Relinking a configuration to its router's primary interfaces.
class RelinkTest : public ConfigEngineTest {
 protected:
  void SetUp() override {
    ConfigEngineTest::SetUp();
    router = Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
    cfg = dynamic_cast<CIsisRouterConfig*>(Create(CIsisRouterConfig::CLASS_ID, router));
  }
  // The two flags set independent links: primary ties the interface to the router as a top-level
  // interface, bound ties it to the configuration as one it uses. Relinking reads the first kind
  // and rewrites the second.
  CScriptable* Ipv6(const char* address, bool primary, bool bound) {
    auto* i = dynamic_cast<qor::core::CIpv6If*>(Create(qor::core::CIpv6If::CLASS_ID, router));
    i->SetAddress(qor::common::CIpv6Address(address));
    if (primary) router->AddObject(*i, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
    if (bound) cfg->AddObject(*i, RelationType(qor::core::RELATION_USES_IF));
    return i;
  }
  // Filtering by class keeps IPv4 and IPv6 bindings apart, since both use the same relation.
  ScriptableVec Bound(uint32_t cls) const {
    return cfg->GetObjects(ClassId(cls), RelationType(qor::core::RELATION_USES_IF));
  }
  CScriptable* router = nullptr;
  CIsisRouterConfig* cfg = nullptr;
};

TEST_F(RelinkTest, Ipv4KeepsABoundInterfaceAndBindsThePrimaryOtherwise) {
  CScriptable* primary = Create(qor::core::CIpv4If::CLASS_ID, router);
  router->AddObject(*primary, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  ScriptableVec slots;
  EXPECT_TRUE(Engine().RelinkInterfaces(1, cfg, slots));
  // The slots are filled by position, with the IPv4 interface in slot 0, and the size is asserted
  // before that slot is read.
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0], primary);
  EXPECT_EQ(Bound(qor::core::CIpv4If::CLASS_ID), ScriptableVec{primary});

  // Repeating the call with the interface already bound keeps it and adds no second link, so
  // relinking can be run again without piling up bindings.
  EXPECT_TRUE(Engine().RelinkInterfaces(1, cfg, slots));
  EXPECT_EQ(slots[0], primary);
  EXPECT_EQ(Bound(qor::core::CIpv4If::CLASS_ID).size(), 1u);
}

TEST_F(RelinkTest, Ipv6ReplacesBindingsOnlyWithTheRoutersTwoPrimaries) {
  CScriptable* a = Ipv6("2001:db8::a", false, true);
  CScriptable* b = Ipv6("2001:db8::b", false, true);
  CScriptable* c = Ipv6("fe80::c", false, true);
  CScriptable* p1 = Ipv6("2001:db8::1", true, false);
  ScriptableVec slots;

  // One primary only: the three bindings stay as they are.
  EXPECT_FALSE(Engine().RelinkInterfaces(2, cfg, slots));
  EXPECT_EQ(Bound(qor::core::CIpv6If::CLASS_ID), (ScriptableVec{a, b, c}));

  CScriptable* p2 = Ipv6("fe80::2", true, false);
  // With the second primary present, all three old bindings go and the two primaries take their
  // place, p1 before p2.
  EXPECT_TRUE(Engine().RelinkInterfaces(2, cfg, slots));
  EXPECT_EQ(Bound(qor::core::CIpv6If::CLASS_ID), (ScriptableVec{p1, p2}));
  // The bindings are now the primaries themselves, and the call still reports success.
  EXPECT_TRUE(Engine().RelinkInterfaces(2, cfg, slots));
}

}  // namespace
