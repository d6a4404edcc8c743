// The router configuration's life cycle, its protocol state and which of
// the IS-IS commands may run on it and on the LSPs, neighbours and route
// blocks under it.
#include <sstream>

#include "BllAssert.h"
#include "IsisIds.h"
#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "IsisStateSummary.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"
#include "qor/travex/RoutingObjects.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::PropertyChangeDelegate;
using qor::framework::PropId;
using qor::framework::RelationChangeDelegate;
using qor::framework::RelationType;
using qor::framework::ScriptableVec;

namespace {

// Each kind of object logs under its own source name, although the code for all four sits here
// together.
constexpr const char* kRouterSource = ".\\src\\IsisRouterConfig";
constexpr const char* kLspSource = ".\\src\\IsisLspConfig";
constexpr const char* kNeighborSource = ".\\src\\IsisLspNeighborConfig";
constexpr const char* kRouteSource = ".\\src\\IsisRouteParams";

#define STATE_DEBUG(file, streamExpr) \
  TRAVEX_LOG_AT(DevLogger(), ::qor::framework::LOG_DEBUG, Debug, file, streamExpr)
#define STATE_ASSERT(cond, message, expression, file) TRAVEX_ASSERT(cond, message, expression, file)

// Availability is not kept in the object but in a process-wide manager, keyed by object handle and
// command id. The same command can therefore be on for a router and off for one of its LSPs.
void SetStatus(const CScriptable* obj, uint32_t command, bool on) {
  qor::framework::CCommandStatusManager::Instance().SetCommandStatus(obj->GetObjectHandle(), ClassId(command),
                                                                     on);
}
// Reads back what SetStatus stored. Several methods below use this as their memory, for example to
// learn whether hellos were stopped or a readvertise is pending.
bool GetStatus(const CScriptable* obj, uint32_t command) {
  return qor::framework::CCommandStatusManager::Instance().GetCommandStatus(obj->GetObjectHandle(),
                                                                            ClassId(command));
}

// What a walk over a router's children met.
struct ChildrenMet {
  // The flags are only ever raised during a walk, so one neighbour under one of many LSPs is
  // enough to leave neighbor true.
  bool lsp = false;
  bool neighbor = false;
  bool route = false;
};

// The assertion texts of a walk; the state-change walk has its own.
struct WalkMessages {
  const char* lsp;
  const char* neighbor;
  const char* ipv4;
  const char* ipv6;
};
// Used when a command or a start or stop triggers the walk.
constexpr WalkMessages kCommandWalk{"Invalid LSP for update router command state.",
                                    "Invalid LSP neighbor for update router command state.",
                                    "Invalid IPv4 router for update router command state.",
                                    "Invalid IPv6 router for update router command state."};
// Used when a change of the router state triggers it.
constexpr WalkMessages kStateWalk{
    "Invalid LSP for update router state.", "Invalid LSP neighbor update router state.",
    "Invalid IPv4 route update router state.", "Invalid IPv6 route update router state."};

// Sets the child commands of one LSP and of everything under it: the LSP's
// zero-age, each neighbour's remove, then each IPv4 and each IPv6 block's
// withdraw.
void SetLspChildren(CScriptable* lspObj, bool on, const WalkMessages& msgs, ChildrenMet& met) {
  auto* lsp = dynamic_cast<CIsisLspConfig*>(lspObj);
  STATE_ASSERT(lsp, msgs.lsp, "lsp", kRouterSource);
  // Raised whatever the value of on, since it records presence and not availability. Callers that
  // switch off must combine it with their own flag.
  met.lsp = true;
  SetStatus(lsp, ids::isis_zero_age_lsp_command::CLASS_ID, on);
  for (CScriptable* n : lsp->GetObjects(ClassId(CIsisLspNeighborConfig::CLASS_ID))) {
    STATE_ASSERT(dynamic_cast<CIsisLspNeighborConfig*>(n), msgs.neighbor, "neighbor", kRouterSource);
    met.neighbor = true;
    SetStatus(n, ids::isis_remove_lsp_neighbor_command::CLASS_ID, on);
  }
  // IPv4 and IPv6 blocks are fetched by separate classes but share one withdraw command and one
  // flag, so the router does not tell the families apart.
  for (CScriptable* b : lsp->GetObjects(ClassId(CIpv4IsisRoutesConfig::CLASS_ID))) {
    STATE_ASSERT(dynamic_cast<CIpv4IsisRoutesConfig*>(b), msgs.ipv4, "ipv4Route", kRouterSource);
    met.route = true;
    SetStatus(b, ids::isis_withdraw_ip_routes_command::CLASS_ID, on);
  }
  for (CScriptable* b : lsp->GetObjects(ClassId(CIpv6IsisRoutesConfig::CLASS_ID))) {
    STATE_ASSERT(dynamic_cast<CIpv6IsisRoutesConfig*>(b), msgs.ipv6, "ipv6Route", kRouterSource);
    met.route = true;
    SetStatus(b, ids::isis_withdraw_ip_routes_command::CLASS_ID, on);
  }
}

// Runs SetLspChildren over each LSP and gathers the flags in one result. A router without LSPs
// gets all three false.
ChildrenMet SetAllChildren(CIsisRouterConfig* rtr, bool on, const WalkMessages& msgs) {
  ChildrenMet met;
  for (CScriptable* lsp : rtr->GetObjects(ClassId(CIsisLspConfig::CLASS_ID)))
    SetLspChildren(lsp, on, msgs, met);
  return met;
}

const qor::framework::CMetaProperty* FindMetaProperty(PropId id) {
  return CIsisRouterConfig::GetMetaClassStatic().FindProperty(id);
}

// A restart needs both the UP state and the graceful restart option. The rule is asked again
// whenever the state or the option changes and after a restart command, so it is kept in one
// place.
bool RestartAllowed(const CIsisRouterConfig* rtr) {
  return rtr->GetRouterState() == CIsisRouterConfig::UP && rtr->GetEnableGracefulRestart();
}

}  // namespace

// ---- life cycle ---------------------------------------------------------------------

bool CIsisRouterConfig::OnInit() {
  CRouterConfig::OnInit();
  // Nothing needs resending yet. OnUpdateMetricMode raises the flag later.
  IsRtrChildAttrDirty = false;

  const auto* state = FindMetaProperty(PROP_ROUTER_STATE);
  STATE_ASSERT(state, "Unable to find property when registering ISIS router state delegate.", "prop",
               kRouterSource);
  // The delegate holds this object's pointer, so each of the three registrations made here has its
  // counterpart in the destructor. A new one needs both.
  state->RegisterOnModified(this, PropertyChangeDelegate(this, &CIsisRouterConfig::OnUpdateState));
  const auto* gr = FindMetaProperty(PROP_ENABLE_GRACEFUL_RESTART);
  STATE_ASSERT(gr, "Unable to find property when registering ISIS router graceful restart delegate.", "prop",
               kRouterSource);
  gr->RegisterOnModified(this,
                         PropertyChangeDelegate(this, &CIsisRouterConfig::OnUpdateEnableGracefulRestart));
  const auto* metric = FindMetaProperty(PROP_METRIC_MODE);
  STATE_ASSERT(metric, "Unable to find property when registering ISIS router metric type delegate.", "prop",
               kRouterSource);
  metric->RegisterOnModified(this, PropertyChangeDelegate(this, &CIsisRouterConfig::OnUpdateMetricMode));

  // Under a parent that is not a router the registration is left out.
  if (auto* router = dynamic_cast<qor::core::CRouter*>(GetParent()))
    router->RegisterRelationChangeDelegate(
        RelationChangeDelegate(this, &CIsisRouterConfig::OnRouterPortRelationAdded));

  CreateAndUpdatePortSummaryResult();

  qor::framework::CProject* project = qor::framework::CProject::GetCurrentActiveInstance();
  // One summary serves the whole project. The first router creates it and links it as a result
  // child; a second router finds it here and adds to the same counts.
  auto* summary = dynamic_cast<CIsisStateSummary*>(project->GetObject(ClassId(CIsisStateSummary::CLASS_ID)));
  if (!summary) {
    qor::framework::CScriptableCreator creator;
    summary = dynamic_cast<CIsisStateSummary*>(
        creator.Create(ClassId(CIsisStateSummary::CLASS_ID), project, true, true, 0));
    STATE_ASSERT(summary, "Unable to create IsisStateSummary", "isisStateSummary", kRouterSource);
    project->AddObject(*summary, RelationType::ResultChild());
  }
  // A new router counts as both not started and down. OnMarkDelete calls the matching decrement,
  // so the counts must be raised once for each router.
  summary->SetNotStartedCount(summary->GetNotStartedCount() + 1);
  summary->SetRouterDownCount(summary->GetRouterDownCount() + 1);

  SetCacheRouterState(GetRouterState());
  return true;
}

bool CIsisRouterConfig::OnMarkDelete() {
  DecrementStateSummaryCounts();
  auto* router = dynamic_cast<qor::core::CRouter*>(GetParent());
  STATE_ASSERT(router, "In IsisRouterConfig::OnMarkDelete, unable to get router using GetParent()", "router",
               kRouterSource);
  // The delegate is built again from the same object and method as in OnInit to name the
  // registration to drop. The property delegates stay until the destructor.
  router->UnregisterRelationChangeDelegate(
      RelationChangeDelegate(this, &CIsisRouterConfig::OnRouterPortRelationAdded));
  return true;
}

CIsisRouterConfig::~CIsisRouterConfig() {
  // A destructor must not throw: a missing property here is impossible once
  // OnInit found all three, so the checks only guard the unregistering.
  if (const auto* p = FindMetaProperty(PROP_ROUTER_STATE))
    p->UnregisterOnModified(this, PropertyChangeDelegate(this, &CIsisRouterConfig::OnUpdateState));
  if (const auto* p = FindMetaProperty(PROP_ENABLE_GRACEFUL_RESTART))
    p->UnregisterOnModified(this,
                            PropertyChangeDelegate(this, &CIsisRouterConfig::OnUpdateEnableGracefulRestart));
  if (const auto* p = FindMetaProperty(PROP_METRIC_MODE))
    p->UnregisterOnModified(this, PropertyChangeDelegate(this, &CIsisRouterConfig::OnUpdateMetricMode));
}

void CIsisRouterConfig::OnPortStateChangeOffline(CScriptable* s) {
  // The state must change before protocolStarted is cleared. OnUpdateState listens to this
  // property and returns early for a stopped router, so with the order reversed it would not
  // switch off the hello, overload-bit and child commands.
  SetRouterState(NONE);
  STATE_ASSERT(s == this, "Invalid ISIS router when taking port offline and restting state.", "isisRtr",
               kRouterSource);
  protocolStarted = false;
  // Back to the position before a start: start and establish are offered, stop and advertise are
  // not.
  SetStatus(this, qor::core::STOP_PROTOCOL_COMMAND, false);
  SetStatus(this, qor::core::START_PROTOCOL_COMMAND, true);
  SetStatus(this, qor::travex::ESTABLISH_PROTOCOL_COMMAND, true);
  SetStatus(this, qor::travex::ADVERTISE_PROTOCOL_COMMAND, false);
}

// ---- state and command availability -------------------------------------------------

void CIsisRouterConfig::SetCommandStatusOnStartStopProtocol(bool start) {
  // With no state there is nothing to offer, so all commands stay as they are. When a state
  // arrives on a started router, OnUpdateState switches them on instead.
  if (GetRouterState() == NONE) {
    STATE_DEBUG(kRouterSource,
                "Can't reset command state on ISIS router " << GetName() << " with state set to NONE.");
    return;
  }
  STATE_DEBUG(kRouterSource, "Resetting command state on ISIS router " << GetName());
  // Hellos and the overload bit each have a pair of opposite commands. After a start the acting
  // half is on and the undoing half off; after a stop both halves are off.
  SetStatus(this, ids::isis_resume_hellos_command::CLASS_ID, false);
  SetStatus(this, ids::isis_stop_hellos_command::CLASS_ID, start);
  SetStatus(this, ids::isis_clear_overload_bit_command::CLASS_ID, false);
  SetStatus(this, ids::isis_set_overload_bit_command::CLASS_ID, start);
  // Dropping a pending readvertise matters to OnUpdateState, which leaves the children's commands
  // alone while this one is on.
  SetStatus(this, ids::isis_readvertise_lsps_command::CLASS_ID, false);
  SetStatus(this, ids::isis_restart_isis_router_command::CLASS_ID, false);
  SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, false);
  SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, false);
  SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, false);
  // The children are set first, because the router's own three commands depend on what the walk
  // met. A started router whose LSPs have route blocks but no neighbours ends with withdraw and
  // zero-age on and remove off.
  const ChildrenMet met = SetAllChildren(this, start, kCommandWalk);
  SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, start && met.neighbor);
  SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, start && met.route);
  SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, start && met.lsp);
}

// Takes the list of states reported for the router and stores the one that concerns it, ignoring
// lists and values it cannot use. A list of one entry changes nothing.
void CIsisRouterConfig::SetProtoState(std::vector<uint16_t> states) {
  // The router's state is the second entry; a record without one says nothing about it.
  if (states.size() < 2) {
    STATE_DEBUG(kRouterSource, "No router state in the protocol states of ISIS router " << GetName());
    return;
  }
  // A state IS-IS does not know (a port newer than the plug-in) says nothing
  // the router could hold; the record's counters still count.
  if (states[1] > GR_HELPER) {
    // GR_HELPER is taken as the highest known state, so a state added above it must move this
    // limit too.
    STATE_DEBUG(kRouterSource, "Unknown router state " << states[1] << " for ISIS router " << GetName());
    return;
  }
  // Written only when different, so a repeated report of the same state does not set the property
  // again.
  if (states[1] != GetRouterState()) SetRouterState(states[1]);
}

// Adjusts which commands are offered after cmd has been chosen for this router. For a pair of
// opposites, the one performed goes off and its counterpart comes on.
void CIsisRouterConfig::UpdateCommandStatus(uint32_t cmd) {
  STATE_DEBUG(kRouterSource,
              "Updating command state on ISIS router " << GetName() << " performing command " << cmd);
  switch (cmd) {
    case ids::isis_stop_hellos_command::CLASS_ID:
      SetStatus(this, ids::isis_resume_hellos_command::CLASS_ID, true);
      SetStatus(this, ids::isis_stop_hellos_command::CLASS_ID, false);
      break;
    case ids::isis_resume_hellos_command::CLASS_ID:
      SetStatus(this, ids::isis_resume_hellos_command::CLASS_ID, false);
      SetStatus(this, ids::isis_stop_hellos_command::CLASS_ID, true);
      break;
    case ids::isis_set_overload_bit_command::CLASS_ID:
      SetStatus(this, ids::isis_clear_overload_bit_command::CLASS_ID, true);
      SetStatus(this, ids::isis_set_overload_bit_command::CLASS_ID, false);
      break;
    case ids::isis_clear_overload_bit_command::CLASS_ID:
      SetStatus(this, ids::isis_clear_overload_bit_command::CLASS_ID, false);
      SetStatus(this, ids::isis_set_overload_bit_command::CLASS_ID, true);
      break;
    case ids::isis_readvertise_lsps_command::CLASS_ID: {
      // A readvertise brings back whatever was zero-aged, removed or withdrawn, so it is no longer
      // offered itself and the children's commands are all allowed again.
      SetStatus(this, ids::isis_readvertise_lsps_command::CLASS_ID, false);
      ChildrenMet met;
      for (CScriptable* lsp : GetObjects(ClassId(CIsisLspConfig::CLASS_ID))) {
        // The flags build up across the loop, so the last pass decides with everything met so far:
        // a neighbour under the first LSP keeps remove on even if the second has none. Without
        // LSPs the router's three commands are left as they were.
        SetLspChildren(lsp, true, kCommandWalk, met);
        SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, true);
        SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, met.neighbor);
        SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, met.route);
      }
      break;
    }
    case ids::isis_restart_isis_router_command::CLASS_ID:
      // A restart does not use itself up. It stays on offer as long as the router is UP with
      // graceful restart enabled.
      SetStatus(this, ids::isis_restart_isis_router_command::CLASS_ID, RestartAllowed(this));
      break;
    default:
      // Any other command puts the router back where nothing is stopped, overloaded or waiting for
      // a readvertise, with all children's commands allowed.
      SetStatus(this, ids::isis_clear_overload_bit_command::CLASS_ID, false);
      SetStatus(this, ids::isis_set_overload_bit_command::CLASS_ID, true);
      SetStatus(this, ids::isis_resume_hellos_command::CLASS_ID, false);
      SetStatus(this, ids::isis_stop_hellos_command::CLASS_ID, true);
      SetStatus(this, ids::isis_readvertise_lsps_command::CLASS_ID, false);
      SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, true);
      SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, true);
      SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, true);
      SetAllChildren(this, true, kCommandWalk);
      break;
  }
}

void CIsisRouterConfig::OnUpdateEnableGracefulRestart(CScriptable* s, PropId) {
  STATE_ASSERT(s == this, "Invalid ISIS router for updating graceful restart.", "isisRtr", kRouterSource);
  STATE_DEBUG(kRouterSource,
              "Updating command state on ISIS router " << GetName() << " when modifing graceful restart");
  // Turning the option on while the router is not UP still leaves restart off; OnUpdateState asks
  // again when the state changes.
  SetStatus(this, ids::isis_restart_isis_router_command::CLASS_ID, RestartAllowed(this));
}

void CIsisRouterConfig::OnUpdateMetricMode(CScriptable* s, PropId) {
  STATE_ASSERT(s == this, "Invalid ISIS router for updating metric mode.", "isisRtr", kRouterSource);
  // The writer resends the route blocks and neighbours with the new metrics.
  IsRtrChildAttrDirty = true;
}

void CIsisRouterConfig::OnUpdateState(CScriptable* s, PropId) {
  STATE_ASSERT(s == this, "Invalid ISIS router for updating state.", "isisRtr", kRouterSource);
  // Done before the started check, so the project summary follows the state of stopped routers as
  // well.
  UpdateSummaryState(s->GetObjectHandle());
  // Commands of a stopped router are not touched by late state reports.
  if (!protocolStarted) {
    STATE_DEBUG(kRouterSource, "Can't update state on stopped ISIS router " << GetName());
    return;
  }
  const uint16_t state = GetRouterState();
  STATE_DEBUG(kRouterSource, "Updating ISIS state on router " << GetName() << " to " << state);
  // Asked for every state, NONE included. NONE is not UP and gives false, which is why the list at
  // the end of this method does not name the restart command.
  SetStatus(this, ids::isis_restart_isis_router_command::CLASS_ID, RestartAllowed(this));
  if (state != NONE) {
    // Resume being on means hellos were stopped by command. Offering stop again would lose that,
    // so a state change switches stop on only when resume is off. The overload bit below follows
    // the same rule.
    if (!GetStatus(this, ids::isis_resume_hellos_command::CLASS_ID))
      SetStatus(this, ids::isis_stop_hellos_command::CLASS_ID, true);
    if (!GetStatus(this, ids::isis_clear_overload_bit_command::CLASS_ID))
      SetStatus(this, ids::isis_set_overload_bit_command::CLASS_ID, true);
    // While a readvertise is pending, what was zero-aged, removed or
    // withdrawn stays so until the readvertise.
    if (!GetStatus(this, ids::isis_readvertise_lsps_command::CLASS_ID)) {
      // No flag needs combining here, as the router has a state and the children are being
      // switched on.
      const ChildrenMet met = SetAllChildren(this, true, kStateWalk);
      SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, met.route);
      SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, met.lsp);
      SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, met.neighbor);
    }
    return;
  }
  // In state NONE the remembered choices are dropped too: resume, clear overload and readvertise
  // go off, so the next real state starts from the acting halves.
  for (uint32_t cmd :
       {ids::isis_stop_hellos_command::CLASS_ID, ids::isis_resume_hellos_command::CLASS_ID,
        ids::isis_set_overload_bit_command::CLASS_ID, ids::isis_clear_overload_bit_command::CLASS_ID,
        ids::isis_readvertise_lsps_command::CLASS_ID, ids::isis_zero_age_lsp_command::CLASS_ID,
        ids::isis_remove_lsp_neighbor_command::CLASS_ID, ids::isis_withdraw_ip_routes_command::CLASS_ID})
    SetStatus(this, cmd, false);
  // What the walk met is of no interest here, because the router's own three commands are already
  // off.
  SetAllChildren(this, false, kStateWalk);
}

// ---- the children's commands -------------------------------------------------------

void CIsisLspConfig::UpdateCommandStatus(uint32_t cmd) {
  STATE_DEBUG(kLspSource,
              "Updating command state on ISIS LSP " << GetName() << " performing command " << cmd);
  // The LSP's command also changes the router's, so the parent must be a router configuration.
  auto* rtr = dynamic_cast<CIsisRouterConfig*>(GetParent());
  STATE_ASSERT(rtr, "Invalid ISIS router while updating route command status.", "isisRtr", kLspSource);
  // Anything but a zero-age means the LSP is advertised again: its zero-age comes back, the router
  // offers zero-age too and the readvertise is withdrawn.
  if (cmd != ids::isis_zero_age_lsp_command::CLASS_ID) {
    SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, true);
    SetStatus(rtr, ids::isis_readvertise_lsps_command::CLASS_ID, false);
    SetStatus(rtr, ids::isis_zero_age_lsp_command::CLASS_ID, true);
    return;
  }
  // This LSP's own command must go off before the siblings are looked at, since the loop below
  // visits this LSP as well.
  SetStatus(this, ids::isis_zero_age_lsp_command::CLASS_ID, false);
  SetStatus(rtr, ids::isis_readvertise_lsps_command::CLASS_ID, true);
  // Off first, then on again if some LSP still allows it. With three LSPs, zero-aging the first
  // leaves the router's command on because two remain; zero-aging the last one leaves it off.
  SetStatus(rtr, ids::isis_zero_age_lsp_command::CLASS_ID, false);
  for (CScriptable* sibling : rtr->GetObjects(ClassId(CIsisLspConfig::CLASS_ID))) {
    STATE_ASSERT(dynamic_cast<CIsisLspConfig*>(sibling),
                 "Invalid ISIS Route for update router command state.", "lsp", kLspSource);
    if (GetStatus(sibling, ids::isis_zero_age_lsp_command::CLASS_ID)) {
      SetStatus(rtr, ids::isis_zero_age_lsp_command::CLASS_ID, true);
      break;
    }
  }
}

void CIsisLspNeighborConfig::UpdateCommandStatus(uint32_t cmd) {
  STATE_DEBUG(kNeighborSource,
              "Updating command state on ISIS LSP Neighbor " << GetName() << " performing command " << cmd);
  // A neighbour sits two levels below the router, so both the LSP and the router are looked up and
  // checked before any status changes.
  auto* lsp = dynamic_cast<CIsisLspConfig*>(GetParent());
  STATE_ASSERT(lsp, "Invalid ISIS Lsp while updating lsp command status.", "lsp", kNeighborSource);
  auto* rtr = dynamic_cast<CIsisRouterConfig*>(lsp->GetParent());
  STATE_ASSERT(rtr, "Invalid ISIS router while updating lsp command status.", "isisRtr", kNeighborSource);
  // Any command other than a remove makes the neighbour removable again and takes the readvertise
  // off the router.
  if (cmd != ids::isis_remove_lsp_neighbor_command::CLASS_ID) {
    SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, true);
    SetStatus(rtr, ids::isis_readvertise_lsps_command::CLASS_ID, false);
    SetStatus(rtr, ids::isis_remove_lsp_neighbor_command::CLASS_ID, true);
    return;
  }
  // Switched off ahead of the search, which would otherwise find this neighbour still allowed and
  // keep the router's command on.
  SetStatus(this, ids::isis_remove_lsp_neighbor_command::CLASS_ID, false);
  // Once something has been removed, a readvertise can bring it back. While it is on offer,
  // OnUpdateState does not re-enable the children.
  SetStatus(rtr, ids::isis_readvertise_lsps_command::CLASS_ID, true);
  SetStatus(rtr, ids::isis_remove_lsp_neighbor_command::CLASS_ID, false);
  // The router's command stays on while a neighbour of any of its LSPs allows it.
  for (CScriptable* anyLsp : rtr->GetObjects(ClassId(CIsisLspConfig::CLASS_ID))) {
    for (CScriptable* sibling : anyLsp->GetObjects(ClassId(CIsisLspNeighborConfig::CLASS_ID))) {
      STATE_ASSERT(dynamic_cast<CIsisLspNeighborConfig*>(sibling), "Invalid ISIS Route for update lsp state.",
                   "neighbor", kNeighborSource);
      if (GetStatus(sibling, ids::isis_remove_lsp_neighbor_command::CLASS_ID)) {
        SetStatus(rtr, ids::isis_remove_lsp_neighbor_command::CLASS_ID, true);
        // Returns out of both loops: one neighbour that can still be removed settles the router's
        // command.
        return;
      }
    }
  }
}

void CIsisRouteParams::UpdateCommandStatus(uint32_t cmd) {
  STATE_DEBUG(kRouteSource,
              "Updating command state on ISIS route " << GetName() << " performing command " << cmd);
  // Same two steps up as for a neighbour: the route block's parent is the LSP, and the LSP's
  // parent is the router.
  auto* lsp = dynamic_cast<CIsisLspConfig*>(GetParent());
  STATE_ASSERT(lsp, "Invalid ISIS LSP while updating route command status.", "lsp", kRouteSource);
  auto* rtr = dynamic_cast<CIsisRouterConfig*>(lsp->GetParent());
  STATE_ASSERT(rtr, "Invalid ISIS router while updating route command status.", "isisRtr", kRouteSource);
  // Any command but a withdraw counts the block as advertised again, so it can be withdrawn once
  // more and the router needs no readvertise on its account.
  if (cmd != ids::isis_withdraw_ip_routes_command::CLASS_ID) {
    SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, true);
    SetStatus(rtr, ids::isis_readvertise_lsps_command::CLASS_ID, false);
    SetStatus(rtr, ids::isis_withdraw_ip_routes_command::CLASS_ID, true);
    return;
  }
  // Cleared before the search for the same reason as with neighbours: the loops pass over this
  // block too.
  SetStatus(this, ids::isis_withdraw_ip_routes_command::CLASS_ID, false);
  SetStatus(rtr, ids::isis_readvertise_lsps_command::CLASS_ID, true);
  // Stays off only if no block under any LSP can still be withdrawn. With two LSPs of one block
  // each, withdrawing the first leaves the router's command on and withdrawing the second turns it
  // off.
  SetStatus(rtr, ids::isis_withdraw_ip_routes_command::CLASS_ID, false);
  // The router's command stays on while a route block of any of its LSPs allows it.
  for (CScriptable* anyLsp : rtr->GetObjects(ClassId(CIsisLspConfig::CLASS_ID))) {
    for (CScriptable* sibling : anyLsp->GetObjects(ClassId(CIsisRouteParams::CLASS_ID))) {
      STATE_ASSERT(dynamic_cast<CIsisRouteParams*>(sibling),
                   "Invalid ISIS Route for update router command state.", "route", kRouteSource);
      if (GetStatus(sibling, ids::isis_withdraw_ip_routes_command::CLASS_ID)) {
        SetStatus(rtr, ids::isis_withdraw_ip_routes_command::CLASS_ID, true);
        return;
      }
    }
  }
}

}  // namespace qor::isis
