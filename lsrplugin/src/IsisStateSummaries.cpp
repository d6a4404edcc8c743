// Counting the router configurations by protocol state in their port's
// and the project's IS-IS state summaries.
#include <sstream>
#include <vector>

#include "BllAssert.h"
#include "IsisLogging.h"
#include "IsisRouterConfig.h"
#include "IsisStateSummary.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::RelationDir;
using qor::framework::RelationType;

namespace {

constexpr const char* kSummarySource = ".\\src\\IsisRouterConfig";

// The do/while wrapper makes the macro a single statement, so it can stand as the body of an if
// without braces. The text is evaluated only when debug logging is on, and __LINE__ gives the line
// of the call.
#define SUMMARY_DEBUG(text)                                                    \
  do {                                                                         \
    ::qor::framework::BLLLogger* isisLogger_ = DevLogger();                    \
    if (isisLogger_ && isisLogger_->IsEnabledFor(::qor::framework::LOG_DEBUG)) \
      isisLogger_->Debug(text, kSummarySource, __LINE__);                      \
  } while (0)

constexpr RelationType kRouterToPort{qor::core::RELATION_DEVICE_PORT, RelationDir::DESTINATION};

// Goes from the configuration to its parent router and from there over the device-port relation.
// The result is null when the parent is not a router or the router has no port, so callers must
// expect null.
qor::core::CPort* PortOf(const CIsisRouterConfig* cfg) {
  auto* router = dynamic_cast<qor::core::CRouter*>(cfg->GetParent());
  if (!router) return nullptr;
  return dynamic_cast<qor::core::CPort*>(
      router->GetObject(ClassId(qor::core::CPort::CLASS_ID), kRouterToPort));
}

// Accepts a null owner, which lets callers pass the result of PortOf or the active project
// straight in without a check of their own.
CIsisStateSummary* SummaryOf(const CScriptable* owner) {
  if (!owner) return nullptr;
  return dynamic_cast<CIsisStateSummary*>(owner->GetObject(ClassId(CIsisStateSummary::CLASS_ID)));
}

CIsisStateSummary* ProjectSummary() {
  return SummaryOf(qor::framework::CProject::GetCurrentActiveInstance());
}

// The state row of a state, or 0 for a state outside the enumeration.
qor::framework::PropId StateRow(uint16_t state) {
  switch (state) {
    // Not-started routers are counted in a row inherited from CRoutingStateSummary; the other
    // states have rows of their own in CIsisStateSummary.
    case CIsisRouterConfig::NONE:
      return qor::travex::CRoutingStateSummary::PROP_NOT_STARTED_COUNT;
    case CIsisRouterConfig::IDLE:
      return CIsisStateSummary::PROP_IDLE_COUNT;
    case CIsisRouterConfig::INIT:
      return CIsisStateSummary::PROP_INIT_COUNT;
    case CIsisRouterConfig::UP:
      return CIsisStateSummary::PROP_UP_COUNT;
    case CIsisRouterConfig::GR:
      return CIsisStateSummary::PROP_GR_COUNT;
    case CIsisRouterConfig::GR_HELPER:
      return CIsisStateSummary::PROP_GR_HELPER_COUNT;
    default:
      return 0;
  }
}

// Counts are unsigned and wrap like the host's (no clamping).
void Add(CIsisStateSummary* s, qor::framework::PropId row, int32_t delta) {
  // A delta of -1 becomes 4294967295, so a count of 3 turns into 2 modulo 2^32. A count of 0 would
  // turn into 4294967295, so every subtraction must match an earlier addition.
  s->Set(row, static_cast<uint32_t>(s->GetU32(row) + static_cast<uint32_t>(delta)));
}

// Adds `delta` to the state row; false for a state outside the enumeration.
bool AddToStateRow(CIsisStateSummary* s, uint16_t state, int32_t delta) {
  const qor::framework::PropId row = StateRow(state);
  // Row 0 means that no row exists; the summary is left untouched and the caller decides what to
  // log.
  if (!row) return false;
  Add(s, row, delta);
  return true;
}

// Only UP counts as up. Every other value goes to the down row, including GR, GR_HELPER and states
// outside the enumeration, so this row moves even when AddToStateRow returned false.
void AddToUpDownRow(CIsisStateSummary* s, uint16_t state, int32_t delta) {
  Add(s,
      state == CIsisRouterConfig::UP ? qor::travex::CRoutingStateSummary::PROP_ROUTER_UP_COUNT
                                     : qor::travex::CRoutingStateSummary::PROP_ROUTER_DOWN_COUNT,
      delta);
}

// Covers the three inherited counts as well as the five IS-IS ones. A count row added to the
// summary must be tested here too, or a summary still in use could be taken for empty.
bool AllZero(const CIsisStateSummary* s) {
  return s->GetNotStartedCount() == 0 && s->GetRouterUpCount() == 0 && s->GetRouterDownCount() == 0 &&
         s->GetIdleCount() == 0 && s->GetInitCount() == 0 && s->GetUpCount() == 0 && s->GetGrCount() == 0 &&
         s->GetGrHelperCount() == 0;
}

void DeleteWhenEmpty(CIsisStateSummary* s) {
  if (AllZero(s)) s->MarkDelete(true, true);
}

}  // namespace

// Adds one to the port's summary only; the project's is not touched. Each call counts the
// configuration again, so it must run once for each time the router gains a port.
void CIsisRouterConfig::CreateAndUpdatePortSummaryResult() {
  // A deleted configuration was taken out of the summaries and stays out.
  if (IsDeleted()) return;
  qor::core::CPort* port = PortOf(this);
  if (!port) return;
  CIsisStateSummary* summary = SummaryOf(port);
  if (!summary) {
    // The first IS-IS router on a port creates the summary. It is created with the port as parent
    // and then also attached as a result child, matching the two port relations that the summary's
    // metaclass declares.
    qor::framework::CScriptableCreator creator;
    summary = dynamic_cast<CIsisStateSummary*>(
        creator.Create(ClassId(CIsisStateSummary::CLASS_ID), port, true, true, 0));
    TRAVEX_ASSERT(summary, "Unable to create ISISStateSummary", "isisStateSummary", kSummarySource);
    port->AddObject(*summary, RelationType::ResultChild());
  }
  const uint16_t state = GetRouterState();
  if (!AddToStateRow(summary, state, 1))
    SUMMARY_DEBUG("IsisCreatAndUpdatePortState GetRouterState() witch statement default reached");
  // Done for unknown states too, so up plus down covers each configuration added here, while the
  // state rows may add up to less.
  AddToUpDownRow(summary, state, 1);
}

// Works on the configuration found from the handle, not on this object. It moves that
// configuration from the cached state's row to the current one's and then brings the cache up to
// date.
void CIsisRouterConfig::UpdateSummaryState(qor::framework::Handle handle) {
  CIsisStateSummary* projectSummary = ProjectSummary();
  auto* isisRtr = dynamic_cast<CIsisRouterConfig*>(qor::framework::CHandleRegistry::Instance().Find(handle));
  TRAVEX_ASSERT(isisRtr, "In IsisRouterConfig::UpdateSummaryState unable to get IsisRouterConfig from Handle",
                "isisRtr", kSummarySource);
  // A deleted configuration was taken out of the summaries: its state moves no count.
  CIsisStateSummary* portSummary = isisRtr->IsDeleted() ? nullptr : SummaryOf(PortOf(isisRtr));
  if (isisRtr->IsDeleted()) projectSummary = nullptr;
  // The project counts every configuration, with a port or without: each
  // summary that counts this one moves it from the cached state to the
  // current one (port first, then project).
  std::vector<CIsisStateSummary*> summaries;
  // Null summaries are dropped, so the front entry is the port's when there is one and otherwise
  // the project's.
  for (CIsisStateSummary* s : {portSummary, projectSummary})
    if (s) summaries.push_back(s);
  if (!summaries.empty()) {
    const uint16_t current = isisRtr->GetRouterState();
    const uint16_t cached = isisRtr->GetCacheRouterState();
    // Whether a state has a row depends on the state alone, so the answer for the front summary
    // holds for the rest and an unknown state is logged once.
    if (!AddToStateRow(summaries.front(), current, 1)) {
      SUMMARY_DEBUG("IsisUpdateState isisRtr->GetRouterState() witch statement default reached");
    } else {
      for (size_t i = 1; i < summaries.size(); ++i) AddToStateRow(summaries[i], current, 1);
    }
    // The up and down rows move only when UP is entered or left. INIT to UP gives up +1 and down
    // -1; IDLE to INIT changes neither. NONE serves here just to select the down row.
    if (current == UP) {
      for (CIsisStateSummary* s : summaries) {
        AddToUpDownRow(s, UP, 1);
        AddToUpDownRow(s, NONE, -1);
      }
    }
    if (!AddToStateRow(summaries.front(), cached, -1)) {
      SUMMARY_DEBUG("IsisUpdateState isisRtr->GetCacheRouterState() witch statement default reached");
    } else {
      for (size_t i = 1; i < summaries.size(); ++i) AddToStateRow(summaries[i], cached, -1);
    }
    // If both states are UP, this cancels the step above and the totals stay as they were. UP to
    // GR gives up -1 and down +1.
    if (cached == UP) {
      for (CIsisStateSummary* s : summaries) {
        AddToUpDownRow(s, UP, -1);
        AddToUpDownRow(s, NONE, 1);
      }
    }
  }
  // Also done when no summary was moved, so the next call starts from this state and not from an
  // older one.
  isisRtr->SetCacheRouterState(isisRtr->GetRouterState());
}

// Must run while the configuration is not yet marked deleted, because the first check makes it do
// nothing afterwards.
void CIsisRouterConfig::DecrementStateSummaryCounts() {
  if (IsDeleted()) return;
  // Out of each summary that counts it: the port's when it has one, and the
  // project's, which counted it from its creation on, port or no port.
  std::vector<CIsisStateSummary*> summaries;
  for (CIsisStateSummary* s : {SummaryOf(PortOf(this)), ProjectSummary()})
    if (s) summaries.push_back(s);
  if (summaries.empty()) return;
  const uint16_t state = GetRouterState();
  if (!AddToStateRow(summaries.front(), state, -1)) {
    SUMMARY_DEBUG("IsisDecrementStateCount GetRouterState() witch statement default reached");
  } else {
    for (size_t i = 1; i < summaries.size(); ++i) AddToStateRow(summaries[i], state, -1);
  }
  // Mirrors the addition, which also counted a state without a row as down.
  for (CIsisStateSummary* s : summaries) AddToUpDownRow(s, state, -1);
  // Emptiness is tested after both the state row and the up/down row have been reduced; before
  // that, a count could still be non-zero.
  for (CIsisStateSummary* s : summaries) DeleteWhenEmpty(s);
}

void CIsisRouterConfig::OnRouterPortRelationAdded(CScriptable* source, CScriptable* target, RelationType type,
                                                  bool added) {
  // Reacts to the router-to-port direction of the relation only, and ignores deleted
  // configurations.
  if (type != kRouterToPort || IsDeleted()) return;
  if (!dynamic_cast<qor::core::CRouter*>(source) || !dynamic_cast<qor::core::CPort*>(target)) return;
  if (added) {
    CreateAndUpdatePortSummaryResult();
    return;
  }
  // On removal the port is taken from the target argument instead of PortOf, so the lookup does
  // not depend on the relation still being there. The project's counts stay, since the
  // configuration exists without a port as well.
  CIsisStateSummary* summary = SummaryOf(target);
  if (!summary) return;
  const uint16_t state = GetRouterState();
  if (!AddToStateRow(summary, state, -1))
    SUMMARY_DEBUG("IsisRouterPortRelationAdded GetRouterState() witch statement default reached");
  AddToUpDownRow(summary, state, -1);
  DeleteWhenEmpty(summary);
}

}  // namespace qor::isis
