// The routing core's classes are known from the moment the library loads.
#include "qor/framework/ClassBuilder.h"
#include "qor/framework/Command.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::travex {
namespace {
// A command the host runs itself: known by its name, never created here.
void HostCommand(uint32_t id, const char* name, const char* displayName) {
  qor::framework::HostClassBuilder(id, name, &qor::framework::CCommand::GetMetaClassStatic(), nullptr,
                                   nullptr)
      .Tag("displayName", displayName)
      .Tag("canCreate", "false")
      .Build();
}

[[maybe_unused]] const bool gRegistered = [] {
  CRouterConfig::GetMetaClassStatic();
  CBfdRouterConfig::GetMetaClassStatic();
  CChildObjectConfig::GetMetaClassStatic();
  CRouteParams::GetMetaClassStatic();
  CTeParams::GetMetaClassStatic();
  CRoutingResult::GetMetaClassStatic();
  CRoutingStateSummary::GetMetaClassStatic();
  CProtocolRouteGenParams::GetMetaClassStatic();
  CTopologyGenParams::GetMetaClassStatic();
  CTopologyLinkParams::GetMetaClassStatic();
  CRouteGenParams::GetMetaClassStatic();
  CIpv4RouteGenParams::GetMetaClassStatic();
  CIpv6RouteGenParams::GetMetaClassStatic();
  CRouteGenRouteAttrParams::GetMetaClassStatic();
  HostCommand(ESTABLISH_PROTOCOL_COMMAND, "EstablishProtocolCommand", "Establish Protocol");
  HostCommand(ADVERTISE_PROTOCOL_COMMAND, "AdvertiseProtocolCommand", "Advertise Protocol");
  return true;
}();
}  // namespace
}  // namespace qor::travex
