// Operations of the router configuration whose behaviour belongs to the
// router control, event log and endpoints. These weak definitions stand
// until the file that builds that behaviour defines them (the linker then
// takes those): each reports that it is not built in rather than pretend
// to work. State handling, command availability and the state summaries
// are in IsisRouterState.cpp and IsisStateSummaries.cpp.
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
