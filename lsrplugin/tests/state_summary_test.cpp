// The IS-IS state summaries of ports and the project: counts per state as
// router configurations are created, change state, move and are deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsisRouterConfig.h"
#include "IsisStateSummary.h"
#include "objects.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using qor::core::CPort;
using qor::core::CRouter;
using qor::isis::CIsisRouterConfig;
using qor::isis::CIsisStateSummary;
using S = CIsisRouterConfig;
using isis_test::Make;
using isis_test::MakePort;
using isis_test::Project;

// The eight counts in one comparable value.
struct Counts {
  // The order matters, because the tests fill this struct by position, as in {1, 1, 0, 0, 0, 0, 0,
  // 2}. The first six fields split the configurations by state. The last two split the same ones
  // again: UP counts as routerUp, any other state as routerDown, so both groups have the same sum.
  uint32_t notStarted = 0, idle = 0, init = 0, up = 0, gr = 0, grHelper = 0, routerUp = 0, routerDown = 0;
  bool operator==(const Counts& o) const {
    return notStarted == o.notStarted && idle == o.idle && init == o.init && up == o.up && gr == o.gr &&
           grHelper == o.grHelper && routerUp == o.routerUp && routerDown == o.routerDown;
  }
};
// gtest finds this overload through the argument's namespace and uses it to show both values when
// a comparison fails.
void PrintTo(const Counts& c, std::ostream* os) {
  *os << "{notStarted " << c.notStarted << ", idle " << c.idle << ", init " << c.init << ", up " << c.up
      << ", gr " << c.gr << ", grHelper " << c.grHelper << ", routerUp " << c.routerUp << ", routerDown "
      << c.routerDown << "}";
}

Counts Of(const CIsisStateSummary* s) {
  // No summary reads as all zeros. A test that cares whether the summary exists has to check the
  // pointer itself.
  if (!s) return {};
  return {s->GetNotStartedCount(), s->GetIdleCount(),     s->GetInitCount(),     s->GetUpCount(),
          s->GetGrCount(),         s->GetGrHelperCount(), s->GetRouterUpCount(), s->GetRouterDownCount()};
}

CIsisStateSummary* SummaryOf(const CScriptable* owner) {
  // Gives null when the owner has no summary, which includes the time after its summary was marked
  // deleted.
  return dynamic_cast<CIsisStateSummary*>(owner->GetObject(ClassId(CIsisStateSummary::CLASS_ID)));
}
CIsisStateSummary* ResultOf(const CScriptable* owner) {
  // Looks the summary up by the result relation instead of the default one. Both lookups are
  // expected to lead to the same object.
  return dynamic_cast<CIsisStateSummary*>(
      owner->GetObject(ClassId(CIsisStateSummary::CLASS_ID), RelationType::ResultChild()));
}

class StateSummary : public ::testing::Test {
 protected:
  void SetUp() override { ObjectTestInterface::DestroyAllObjects(); }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }

  // A router on the port (none: no port) with its IS-IS configuration.
  static CIsisRouterConfig* MakeRouter(CPort* port) {
    // The interface parts are left out since the counts depend only on configurations, their
    // states and their ports.
    isis_test::RouterSpec spec;
    spec.ethernet = false;
    spec.ipv4 = false;
    return isis_test::MakeRouter(port, spec).cfg;
  }
  static void Move(CIsisRouterConfig* cfg, CPort* from, CPort* to) {
    // The port relation belongs to the router, not to its configuration. The old port is removed
    // before the new one is added, so the counts move in two steps and the router has no port in
    // between.
    CScriptable* router = cfg->GetParent();
    router->RemoveObject(*from, RelationType(qor::core::RELATION_DEVICE_PORT));
    router->AddObject(*to, RelationType(qor::core::RELATION_DEVICE_PORT));
  }
};

TEST_F(StateSummary, NewRoutersCountAsNotStartedAndDown) {
  CPort* port = MakePort();
  // Creating the first configuration is what brings both summaries into being; the second one
  // below must reuse them.
  MakeRouter(port);
  CIsisStateSummary* portSummary = SummaryOf(port);
  ASSERT_NE(portSummary, nullptr);
  EXPECT_EQ(ResultOf(port), portSummary);
  ASSERT_NE(SummaryOf(Project()), nullptr);
  EXPECT_EQ(ResultOf(Project()), SummaryOf(Project()));
  MakeRouter(port);
  Counts two;
  two.notStarted = 2;
  two.routerDown = 2;
  EXPECT_EQ(Of(SummaryOf(port)), two);
  EXPECT_EQ(Of(SummaryOf(Project())), two);
  EXPECT_EQ(SummaryOf(port), portSummary);  // one summary per port
}

TEST_F(StateSummary, CountsFollowTheStates) {
  CPort* port = MakePort();
  CIsisRouterConfig* a = MakeRouter(port);
  // The second router stays in NONE throughout. It accounts for the 1 in notStarted and for one of
  // the routerDown counts in each step.
  MakeRouter(port);
  struct Step {
    uint16_t state;
    Counts expected;  // notStarted idle init up gr grHelper routerUp routerDown
  };
  // Each step takes the first router out of its old count and adds it to the new one. From {2, 0,
  // ...} the change to IDLE gives {1, 1, ...} with both still down, and UP then moves it from idle
  // to up and from routerDown to routerUp. The final NONE returns to the starting counts.
  const Step steps[] = {
      {S::IDLE, {1, 1, 0, 0, 0, 0, 0, 2}}, {S::UP, {1, 0, 0, 1, 0, 0, 1, 1}},
      {S::GR, {1, 0, 0, 0, 1, 0, 0, 2}},   {S::GR_HELPER, {1, 0, 0, 0, 0, 1, 0, 2}},
      {S::INIT, {1, 0, 1, 0, 0, 0, 0, 2}}, {S::UP, {1, 0, 0, 1, 0, 0, 1, 1}},
      {S::NONE, {2, 0, 0, 0, 0, 0, 0, 2}},
  };
  for (const Step& s : steps) {
    a->SetRouterState(s.state);  // the router is not started: counts move all the same
    EXPECT_EQ(Of(SummaryOf(port)), s.expected) << "state " << s.state;
    EXPECT_EQ(Of(SummaryOf(Project())), s.expected) << "state " << s.state;
    EXPECT_EQ(a->GetCacheRouterState(), s.state);
  }
}

TEST_F(StateSummary, EachPortCountsItsOwnRoutersAndTheProjectAll) {
  CPort* p1 = MakePort();
  CPort* p2 = MakePort();
  CIsisRouterConfig* a = MakeRouter(p1);
  CIsisRouterConfig* b = MakeRouter(p2);
  a->SetRouterState(S::UP);
  b->SetRouterState(S::IDLE);
  EXPECT_EQ(Of(SummaryOf(p1)), (Counts{0, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(Of(SummaryOf(p2)), (Counts{0, 1, 0, 0, 0, 0, 0, 1}));
  // Field by field this is the sum of the two ports above.
  EXPECT_EQ(Of(SummaryOf(Project())), (Counts{0, 1, 0, 1, 0, 0, 1, 1}));
}

TEST_F(StateSummary, DeletingTheLastRoutersMarksTheSummariesDeleted) {
  CPort* port = MakePort();
  CIsisRouterConfig* a = MakeRouter(port);
  CIsisRouterConfig* b = MakeRouter(port);
  a->SetRouterState(S::UP);
  // Both pointers are kept because SummaryOf() no longer finds a summary once it is deleted, while
  // IsDeleted() and the counts are still read from it.
  CIsisStateSummary* portSummary = SummaryOf(port);
  CIsisStateSummary* projectSummary = SummaryOf(Project());
  a->MarkDelete();
  EXPECT_EQ(Of(portSummary), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Of(projectSummary), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_FALSE(portSummary->IsDeleted());
  // This takes out the last configuration, which leaves both summaries at zero, and a summary at
  // zero is marked deleted.
  b->MarkDelete();
  EXPECT_TRUE(portSummary->IsDeleted());
  EXPECT_TRUE(projectSummary->IsDeleted());
  EXPECT_EQ(SummaryOf(port), nullptr);
  // The next router starts both over.
  MakeRouter(port);
  ASSERT_NE(SummaryOf(port), nullptr);
  // The deleted summary is not revived; a new object takes its place and counts from zero.
  EXPECT_NE(SummaryOf(port), portSummary);
  EXPECT_EQ(Of(SummaryOf(Project())), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(StateSummary, DeletingTheEmulatedRouterTakesItsConfigurationOut) {
  CPort* port = MakePort();
  CIsisRouterConfig* a = MakeRouter(port);
  MakeRouter(port);
  a->SetRouterState(S::GR);
  // Only the parent is deleted here. The configuration must still leave the count of its current
  // state, GR, and not that of a new router.
  a->GetParent()->MarkDelete();
  EXPECT_EQ(Of(SummaryOf(port)), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Of(SummaryOf(Project())), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(StateSummary, MovingARouterMovesItsPortCountsOnly) {
  CPort* p1 = MakePort();
  CPort* p2 = MakePort();
  CIsisRouterConfig* a = MakeRouter(p1);
  a->SetRouterState(S::UP);
  CIsisStateSummary* old = SummaryOf(p1);
  // Taken before the move, since the project's counts must be the same afterwards.
  const Counts project = Of(SummaryOf(Project()));
  Move(a, p1, p2);
  EXPECT_TRUE(old->IsDeleted());  // that left it all-zero
  EXPECT_EQ(SummaryOf(p1), nullptr);
  // The new port counts the router by its current state, UP, and not as a newly created one.
  EXPECT_EQ(Of(SummaryOf(p2)), (Counts{0, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(ResultOf(p2), SummaryOf(p2));
  EXPECT_EQ(Of(SummaryOf(Project())), project);
  // Later changes count on the new port.
  a->SetRouterState(S::IDLE);
  EXPECT_EQ(Of(SummaryOf(p2)), (Counts{0, 1, 0, 0, 0, 0, 0, 1}));
}

TEST_F(StateSummary, MovingOneOfTwoRoutersKeepsTheOldSummary) {
  CPort* p1 = MakePort();
  CPort* p2 = MakePort();
  CIsisRouterConfig* a = MakeRouter(p1);
  MakeRouter(p1);
  a->SetRouterState(S::UP);
  // Before this the first port has {1, 0, 0, 1, 0, 0, 1, 1}. Taking out the UP router leaves the
  // one not started, so the summary is not zero and stays.
  Move(a, p1, p2);
  ASSERT_NE(SummaryOf(p1), nullptr);
  EXPECT_EQ(Of(SummaryOf(p1)), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Of(SummaryOf(p2)), (Counts{0, 0, 0, 1, 0, 0, 1, 0}));
}

TEST_F(StateSummary, OtherRelationsOfTheRouterCountNothing) {
  CPort* port = MakePort();
  CIsisRouterConfig* a = MakeRouter(port);
  const Counts before = Of(SummaryOf(port));
  CScriptable* eth = Make(qor::core::CEthIIIf::CLASS_ID, a->GetParent());
  // Adds and removes a relation on the same router, but not the one to its port, which is the only
  // relation that may move counts.
  a->GetParent()->AddObject(*eth, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  a->GetParent()->RemoveObject(*eth, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  EXPECT_EQ(Of(SummaryOf(port)), before);
}

// The project counts every configuration by its state, with a port or
// without; deleting one without a port takes it out of the project again.
TEST_F(StateSummary, RouterWithoutAPortCountsInTheProjectOnly) {
  CIsisRouterConfig* a = MakeRouter(nullptr);
  CPort* port = MakePort();
  // A port without routers has no summary at all, rather than one filled with zeros.
  EXPECT_EQ(SummaryOf(port), nullptr);
  EXPECT_EQ(Of(SummaryOf(Project())), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
  a->SetRouterState(S::UP);
  EXPECT_EQ(Of(SummaryOf(Project())), (Counts{0, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(SummaryOf(port), nullptr);
  EXPECT_EQ(a->GetCacheRouterState(), S::UP);
  // Fetched before the deletion, because the project's summary can no longer be looked up once its
  // last configuration is gone.
  CIsisStateSummary* project = SummaryOf(Project());
  a->MarkDelete();
  EXPECT_EQ(Of(project), Counts{});
  EXPECT_TRUE(project->IsDeleted());
}

// Once taken out by its deletion, a configuration counts nowhere: whatever
// still reaches its state delegate or its router's relation delegate moves
// no count (the host refuses a new state for it anyway).
TEST_F(StateSummary, ADeletedConfigurationChangesNoSummary) {
  CPort* port = MakePort();
  CIsisRouterConfig* a = MakeRouter(port);
  CIsisRouterConfig* b = MakeRouter(port);
  b->SetRouterState(S::UP);
  // Fetched while the configuration is still in place, since the delegates below need the router
  // after the deletion.
  CScriptable* router = a->GetParent();
  a->MarkDelete();
  const Counts left{0, 0, 0, 1, 0, 0, 1, 0};
  ASSERT_EQ(Of(SummaryOf(port)), left);
  EXPECT_THROW(a->SetRouterState(S::IDLE), CQorInvalidArgument);
  a->SetCacheRouterState(S::IDLE);  // as if a change had been on its way
  a->OnUpdateState(a, CIsisRouterConfig::PROP_ROUTER_STATE);
  // Called directly with both values of the last argument, so neither direction of the relation
  // change may move a count.
  a->OnRouterPortRelationAdded(router, port, RelationType(qor::core::RELATION_DEVICE_PORT), false);
  a->OnRouterPortRelationAdded(router, port, RelationType(qor::core::RELATION_DEVICE_PORT), true);
  // MarkDelete() has already taken this configuration out, so a further call must not subtract it
  // a second time.
  a->DecrementStateSummaryCounts();
  EXPECT_EQ(Of(SummaryOf(port)), left);
  EXPECT_EQ(Of(SummaryOf(Project())), left);
}

TEST_F(StateSummary, PortOfflineCountsTheRouterAsNotStarted) {
  CPort* port = MakePort();
  CIsisRouterConfig* a = MakeRouter(port);
  a->protocolStarted = true;
  a->SetRouterState(S::UP);
  // Going offline sets the state to NONE, and the counts follow as for any other state change: up
  // and routerUp drop to 0, notStarted and routerDown rise to 1.
  port->SetOnline(false);
  EXPECT_EQ(Of(SummaryOf(port)), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Of(SummaryOf(Project())), (Counts{1, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
