// The routing core's classes are known from the moment the library loads.
#include "qor/framework/Command.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::travex {
namespace {
// Runs at static initialization. Calling GetMetaClassStatic is enough, as it builds the class on
// its first call and the returned reference is not needed. A class left out of this list would
// become known only when something else first asks for it.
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
  // These two commands are registered by id and names instead of through a metaclass call.
  qor::framework::CCommand::RegisterHostCommand(ESTABLISH_PROTOCOL_COMMAND, "EstablishProtocolCommand",
                                                "Establish Protocol");
  qor::framework::CCommand::RegisterHostCommand(ADVERTISE_PROTOCOL_COMMAND, "AdvertiseProtocolCommand",
                                                "Advertise Protocol");
  return true;
}();
}  // namespace
}  // namespace qor::travex
