// How the host controls one router configuration (start, stop, establish,
// advertise), how the protocol object starts or stops many, the router's
// event-log switch and the traffic endpoints of its route blocks. The
// control work itself is the configuration engine's.
#include <sstream>

#include "BllAssert.h"
#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Exceptions.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::RelationType;
using qor::framework::ScriptableVec;

namespace {

// Both router source files hand this same string to their log and assertion macros, so their
// messages appear under one source name whichever file they come from.
constexpr const char* kRouterSource = ".\\src\\IsisRouterConfig";

// The stream expression is passed on as unevaluated macro text, so callers may chain << inside it.
// The two wrappers below keep the logger method and its level paired.
#define CONTROL_LOG(method, level, streamExpr) \
  TRAVEX_LOG_AT(DevLogger(), level, method, kRouterSource, streamExpr)
#define CONTROL_DEBUG(streamExpr) CONTROL_LOG(Debug, ::qor::framework::LOG_DEBUG, streamExpr)
#define CONTROL_ERROR(streamExpr) CONTROL_LOG(Error, ::qor::framework::LOG_ERROR, streamExpr)

}  // namespace

// ---- single-router control ---------------------------------------------------------

bool CIsisRouterConfig::StartProtocol() {
  // The engine works on lists, so the router goes in as a list of one. Command states change only
  // after the engine reports success, and a failed start leaves them as they were.
  if (!GetIsisProtocolConfigImpl().StartStopProtocols(ScriptableVec{this}, true, std::string())) return false;
  SetCommandStatusOnStartStopProtocol(true);
  return true;
}

bool CIsisRouterConfig::StopProtocol() {
  // Same path as StartProtocol with the flag turned round. On success the hello, overload-bit and
  // child commands go off, unless the router state is NONE, in which case they are left alone.
  if (!GetIsisProtocolConfigImpl().StartStopProtocols(ScriptableVec{this}, false, std::string()))
    return false;
  SetCommandStatusOnStartStopProtocol(false);
  return true;
}

bool CIsisRouterConfig::EstablishProtocol() {
  // For command availability an establish counts as a start, hence the true.
  if (!GetIsisProtocolConfigImpl().EstablishProtocols(ScriptableVec{this})) return false;
  SetCommandStatusOnStartStopProtocol(true);
  return true;
}

bool CIsisRouterConfig::AdvertiseProtocol() {
  // Advertising changes no command state, so the engine's answer is returned as it is.
  return GetIsisProtocolConfigImpl().AdvertiseProtocols(ScriptableVec{this});
}

bool CIsisRouterConfig::StartStopMultipleRouters(bool start, const ScriptableVec& objects) {
  // A mixed list is refused before any port is asked.
  for (CScriptable* obj : objects) {
    // The check runs over the whole list first, because the loop after the engine call casts
    // without checking.
    auto* isis = dynamic_cast<CIsisRouterConfig*>(obj);
    TRAVEX_ASSERT(isis, "Invalid protocol in isis:StartStopMultipleRouters", "isis", kRouterSource);
  }
  // One engine call covers all routers and gives one answer. On failure no router in the list has
  // its command states touched.
  if (!GetIsisProtocolConfigImpl().StartStopProtocols(objects, start, std::string())) return false;
  for (CScriptable* obj : objects)
    static_cast<CIsisRouterConfig*>(obj)->SetCommandStatusOnStartStopProtocol(start);
  return true;
}

// ---- event log ---------------------------------------------------------------------

uint32_t CIsisRouterConfig::RoutingSetEventLog(bool on) {
  // Without a router on a port there is no capability to read: the default
  // limit applies.
  int32_t limit = 0;
  // The parent may be absent or of another type. The cast then yields null, the port stays null
  // too and the capability is not read.
  auto* router = dynamic_cast<qor::core::CRouter*>(GetParent());
  auto* port = router
                   ? dynamic_cast<qor::core::CPort*>(router->GetObject(
                         ClassId(qor::core::CPort::CLASS_ID), RelationType(qor::core::RELATION_DEVICE_PORT)))
                   : nullptr;
  if (port) limit = GetIsisProtocolConfigImpl().GetMaxEventLog("maxIsisEventLogCount", port);
  SetFromString(PROP_ENABLE_EVENT_LOG, on ? "true" : "false");
  // The limit is returned whether the log is switched on or off. Zero means no limit was found: 0
  // gives 10, while 500 gives 500.
  return limit != 0 ? static_cast<uint32_t>(limit) : 10u;
}

// ---- traffic endpoints -------------------------------------------------------------

void CIsisRouterConfig::GetAssociatedEndpoints(std::vector<qor::core::ProtocolConfigEndpoints_t>& out) const {
  // Cleared first and filled only at the very end, so an early return or an exception leaves the
  // list empty. At most one record is added.
  out.clear();
  auto* self = const_cast<CIsisRouterConfig*>(this);
  const uint8_t version = GetIpVersion();
  // One bit per address family: IPv4 gives 1, IPv6 gives 2 and both give 3. Any other version
  // value falls back to 1.
  const unsigned flags = version == IPV6 ? 2u : version == IPV4_AND_IPV6 ? 3u : 1u;
  ScriptableVec relinked;
  GetIsisProtocolConfigImpl().RelinkInterfaces(flags, self, relinked);

  const uint32_t handle = GetObjectHandle();
  CScriptable* usesIf =
      GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID), RelationType(qor::core::RELATION_USES_IF));
  // A router without a used interface is an error and throws, unlike a router without route
  // blocks, which just yields no record.
  if (!usesIf) {
    const std::string text = "Failed to find UsesIf for hnd(" + std::to_string(handle) + ")";
    CONTROL_ERROR(text);
    throw qor::framework::CQorRunTimeError(text, false);
  }
  // The upper-most interface: climb the stack while an interface sits on this one.
  CScriptable* upper = usesIf;
  // Reversing the stacked-on relation leads from an interface to the one above it. With B on A and
  // C on B, starting at A, the loop moves to B, then C, then finds nothing and leaves upper at C.
  // If nothing sits on A, upper stays A.
  for (CScriptable* above = upper->GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                             RelationType(qor::core::RELATION_STACKED_ON).ReverseDir());
       above; above = above->GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                       RelationType(qor::core::RELATION_STACKED_ON).ReverseDir()))
    upper = above;
  if (!upper) {
    const std::string text = "Failed to find UpperMostInterface for hnd(" + std::to_string(handle) + ")";
    CONTROL_ERROR(text);
    throw qor::framework::CQorRunTimeError(text, false);
  }

  qor::core::ProtocolConfigEndpoints_t record;
  record.kind = 2;
  // The record pairs the top interface's handle with the network blocks of all LSPs, not one
  // record for each LSP.
  record.handle = upper->GetObjectHandle();
  for (CScriptable* lsp : GetObjects(ClassId(CIsisLspConfig::CLASS_ID))) {
    for (CScriptable* block : lsp->GetObjects(ClassId(CIsisRouteParams::CLASS_ID))) {
      auto* isisRoute = dynamic_cast<CIsisRouteParams*>(block);
      TRAVEX_ASSERT(isisRoute, "Invalid RIPRouteParams", "isisRoute", kRouterSource);
      // Secondary route blocks are left out of the traffic endpoints, so a router that has no
      // other kind ends with an empty block list.
      if (isisRoute->IsRouteCategory(qor::travex::CRouteParams::SECONDARY)) {
        CONTROL_DEBUG("ISISRoute " << isisRoute->GetName() << " is Secondary. Skip Traffic wizard");
        continue;
      }
      isisRoute->GetObjects(record.blocks, ClassId(qor::core::CNetworkBlock::CLASS_ID));
    }
  }
  if (record.blocks.empty()) {
    CONTROL_DEBUG("Can't find any endpoints for for hnd(" << handle << ")");
    return;
  }
  out.push_back(record);
}

// Climbs from the endpoint to its IPv4 route block and on to the LSP, then searches all IPv4 route
// blocks of that LSP. A null endpoint or a parent of another type adds nothing. Results are
// appended to out, which is not cleared here, and entries already in it count towards the return
// value.
bool CIsisRouterConfig::GetAdvertiseRouterFromEndpoint(CScriptable* endpoint,
                                                       std::vector<qor::common::CIpAddress>& out) {
  CScriptable* routeBlock = endpoint ? endpoint->GetParent() : nullptr;
  CScriptable* lsp = routeBlock && routeBlock->IsTypeOf(ClassId(CIpv4IsisRoutesConfig::CLASS_ID))
                         ? routeBlock->GetParent()
                         : nullptr;
  if (lsp && lsp->IsTypeOf(ClassId(CIsisLspConfig::CLASS_ID))) {
    for (CScriptable* block : lsp->GetObjects(ClassId(CIpv4IsisRoutesConfig::CLASS_ID))) {
      auto* isisRoute = dynamic_cast<CIpv4IsisRoutesConfig*>(block);
      TRAVEX_ASSERT(isisRoute, "Invalid Ipv4 Route Params", "isisRoute", kRouterSource);
      for (CScriptable* nb : isisRoute->GetObjects(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID))) {
        auto* net = static_cast<qor::core::CIpv4NetworkBlock*>(nb);
        // Handles are compared so that the endpoint does not report its own address.
        if (net->GetObjectHandle() == endpoint->GetObjectHandle()) continue;
        // Only single host addresses qualify: a /32 with a count of 1 is taken, a /32 with a count
        // of 5 or a /24 is passed over.
        if (net->GetNetworkCount() != 1 || net->GetPrefixLength() != 32) continue;
        const auto& ipList = net->GetStartIpList();
        // Checked after the filter, so a block that was passed over may hold several start
        // addresses without tripping it.
        TRAVEX_ASSERT(ipList.Count() == 1, "Multiple IPv4 network blocks is not supported in ISIS.",
                      "(ipList.Count() == 1)", kRouterSource);
        out.push_back(ipList.GetAt(0));
      }
    }
  }
  return !out.empty();
}

}  // namespace qor::isis
