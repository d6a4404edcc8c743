// Operations of the IS-IS objects whose behaviour belongs to the state
// handling, command availability, state summaries and router control.
// These weak definitions stand until the files that build that behaviour
// define them (the linker then takes those): the life-cycle hooks that the
// host calls on every object keep their base's behaviour, every other
// operation reports that it is not built in rather than pretend to work.
#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "qor/framework/Exceptions.h"

#define ISIS_DEFERRED __attribute__((weak))

namespace qor::isis {

using namespace qor::framework;

namespace {
[[noreturn]] void NotBuiltIn(const char* operation) {
  throw CQorLogicError(std::string(operation) + " is not built into this library");
}
}  // namespace

// ---- life cycle: the base's behaviour ---------------------------------------------
ISIS_DEFERRED CIsisRouterConfig::~CIsisRouterConfig() {}
ISIS_DEFERRED bool CIsisRouterConfig::OnInit() {
  if (!CRouterConfig::OnInit()) return false;
  IsRtrChildAttrDirty = false;
  return true;
}
ISIS_DEFERRED bool CIsisRouterConfig::OnMarkDelete() { return CRouterConfig::OnMarkDelete(); }
ISIS_DEFERRED void CIsisRouterConfig::OnPortStateChangeOffline(CScriptable* self) {
  CRouterConfig::OnPortStateChangeOffline(self);
}

// ---- state and command availability ------------------------------------------------
ISIS_DEFERRED void CIsisRouterConfig::SetCommandStatusOnStartStopProtocol(bool) {
  NotBuiltIn("IsisRouterConfig::SetCommandStatusOnStartStopProtocol");
}
ISIS_DEFERRED void CIsisRouterConfig::SetProtoState(std::vector<uint16_t>) {
  NotBuiltIn("IsisRouterConfig::SetProtoState");
}
ISIS_DEFERRED void CIsisRouterConfig::UpdateCommandStatus(uint32_t) {
  NotBuiltIn("IsisRouterConfig::UpdateCommandStatus");
}
ISIS_DEFERRED void CIsisRouterConfig::OnUpdateState(CScriptable*, PropId) {
  NotBuiltIn("IsisRouterConfig::OnUpdateState");
}
ISIS_DEFERRED void CIsisRouterConfig::OnUpdateEnableGracefulRestart(CScriptable*, PropId) {
  NotBuiltIn("IsisRouterConfig::OnUpdateEnableGracefulRestart");
}
ISIS_DEFERRED void CIsisRouterConfig::OnUpdateMetricMode(CScriptable*, PropId) {
  NotBuiltIn("IsisRouterConfig::OnUpdateMetricMode");
}
ISIS_DEFERRED void CIsisLspConfig::UpdateCommandStatus(uint32_t) { NotBuiltIn("IsisLspConfig::UpdateCommandStatus"); }
ISIS_DEFERRED void CIsisLspNeighborConfig::UpdateCommandStatus(uint32_t) {
  NotBuiltIn("IsisLspNeighborConfig::UpdateCommandStatus");
}
ISIS_DEFERRED void CIsisRouteParams::UpdateCommandStatus(uint32_t) {
  NotBuiltIn("IsisRouteParams::UpdateCommandStatus");
}

// ---- state summaries ---------------------------------------------------------------
ISIS_DEFERRED void CIsisRouterConfig::CreateAndUpdatePortSummaryResult() {
  NotBuiltIn("IsisRouterConfig::CreateAndUpdatePortSummaryResult");
}
ISIS_DEFERRED void CIsisRouterConfig::UpdateSummaryState(Handle) { NotBuiltIn("IsisRouterConfig::UpdateSummaryState"); }
ISIS_DEFERRED void CIsisRouterConfig::DecrementStateSummaryCounts() {
  NotBuiltIn("IsisRouterConfig::DecrementStateSummaryCounts");
}
ISIS_DEFERRED void CIsisRouterConfig::OnRouterPortRelationAdded(CScriptable*, CScriptable*, RelationType, bool) {
  NotBuiltIn("IsisRouterConfig::OnRouterPortRelationAdded");
}

// ---- router control, event log and endpoints ---------------------------------------
ISIS_DEFERRED bool CIsisRouterConfig::StartProtocol() { NotBuiltIn("IsisRouterConfig::StartProtocol"); }
ISIS_DEFERRED bool CIsisRouterConfig::StopProtocol() { NotBuiltIn("IsisRouterConfig::StopProtocol"); }
ISIS_DEFERRED bool CIsisRouterConfig::EstablishProtocol() { NotBuiltIn("IsisRouterConfig::EstablishProtocol"); }
ISIS_DEFERRED bool CIsisRouterConfig::AdvertiseProtocol() { NotBuiltIn("IsisRouterConfig::AdvertiseProtocol"); }
ISIS_DEFERRED bool CIsisRouterConfig::StartStopMultipleRouters(bool, const ScriptableVec&) {
  NotBuiltIn("IsisRouterConfig::StartStopMultipleRouters");
}
ISIS_DEFERRED uint32_t CIsisRouterConfig::RoutingSetEventLog(bool) { NotBuiltIn("IsisRouterConfig::RoutingSetEventLog"); }
ISIS_DEFERRED void CIsisRouterConfig::GetAssociatedEndpoints(std::vector<qor::core::ProtocolConfigEndpoints_t>&) const {
  NotBuiltIn("IsisRouterConfig::GetAssociatedEndpoints");
}
ISIS_DEFERRED bool CIsisRouterConfig::GetAdvertiseRouterFromEndpoint(CScriptable*,
                                                                     std::vector<qor::common::CIpAddress>&) {
  NotBuiltIn("IsisRouterConfig::GetAdvertiseRouterFromEndpoint");
}

}  // namespace qor::isis
