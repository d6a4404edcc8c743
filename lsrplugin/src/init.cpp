// Library entry points: PluginRegister and PluginUnregister.
#include "IsisIds.h"
#include "IsisLogging.h"
#include "IsisMessages.h"
#include "IsisProtocol.h"
#include "qor/core/Protocol.h"
#include "qor/core/ResultHandler.h"
#include "qor/framework/Command.h"
#include "qor/framework/Resource.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

const std::vector<MessageTemplate>& GetMessageTemplates() {
  using namespace msg;
  // PluginRegister walks this table, so a new message needs nothing but its id and an entry here
  // to be registered with the host.
  static const std::vector<MessageTemplate> templates = {
      {kArea2BeforeArea3, "Area 2 on ISIS router {1} and port {2} must be present before Area 3 can be set."},
      {kPortGroupDuplicateSystemId,
       "ISIS Routers on port group with ports: {1} have duplicated System IDs {2}."},
      {kLspLevelMismatch, "LSP {1} level must be equal to the ISIS router {2} level on port {3}."},
      {kPseudonodeWithRoutes,
       "LSP {1} with non-zero pseudonode cannot have routes on ISIS router {2} and port {3}."},
      {kDuplicateLspSystemId,
       "ISIS LSP {1} on ISIS router {2} port {3} level {4} and pseudonode {5} have duplicated System IDs "
       "{6}."},
      {kPortGroupDuplicateIpv4,
       "ISIS Routers on port group with ports: {1} have duplicated IPv4 Network Addresses {2}."},
      {kPortGroupDuplicateIpv6,
       "ISIS Routers on port group with ports: {1} have duplicated IPv6 Network Addresses {2}."},
      {kTeRouterIdMismatch,
       "ISIS router {1} and LSP {2} with system ID {3} must have identical TE router IDs on port {4}."},
      {kIpv4RouterWithIpv6Routes, "ISIS IPv4 router {1} cannot have IPv6 routes on port {2}."},
      {kIpv6RouterWithIpv4Routes, "ISIS IPv6 router {1} cannot have IPv4 routes on port {2}."},
      {kCommandOnPort, "{1} on port {2}."},
      {kCommandOnPortComplete, "{1} on port {2} complete."},
      {kCommandOnPortFailed, "{1} on port {2} failed."},
      {kValidatingPort, "Validating ISIS configuration on port {1}."},
      {kValidatingPortComplete, "Validating ISIS configuration on port {1} complete."},
      {kValidatingPortGroup, "Validating ISIS configuration on port group with port(s) {1}."},
      {kValidatingPortGroupComplete,
       "Validating ISIS configuration on port group with port(s) {1} complete."},
      {kGracefulRestartNotPerformed, "Graceful restart was not performed on ISIS router {1} on port {2}."},
      {kPortGroupDuplicateLinkLocal,
       "ISIS Routers on port group with ports: {1} have duplicated Link-Local Addresses {2}."},
      {kPortGroupDuplicateMac,
       "ISIS Routers on port group with ports: {1} have duplicated MAC Addresses {2}."},
      {kNarrowMetricWithIpv6Routes,
       "Metric mode for ISIS IPv6 router {1} with IPv6 routes cannont be set to Narrow on port {2}."},
      {kLspSizeTooSmall,
       "{1}'s lsp size {2} on {3} too small to carry all the information for {4}. \n"
       "Please increase the lsp size or delete some routes/neighbors from the lsp."},
      {kArea1Length, "Area1 ({1}) on ISIS Router {2} and port {3} must contain 3 - 14 bytes."},
      {kArea2Length, "Area2 ({1}) on ISIS Router {2} and port {3} must contain 3 - 14 bytes."},
      {kArea3Length, "Area3 ({1}) on ISIS Router {2} and port {3} must contain 3 - 14 bytes."},
      {kOneRouterOnSonet, "Only one ISIS Router is allowed on SONET card with port {1}."},
      {kCommandNotPerformed,
       "Command to {1} not performed on ISIS router. Check router state or targeted objects."},
      {kNoIpv4Interface, "IPv4 interface not configured for router {1}"},
      {kNoIpv6Interface, "IPv6 interface not configured for router {1}"},
      {kNoIpv6LinkLocalInterface, "IPv6 link local interface not configured for router {1}"},
  };
  return templates;
}

}  // namespace qor::isis

// C linkage and default visibility keep the name unmangled and exported, so it can be looked up in
// the loaded library. The steps run from texts to protocol to commands to results handler, and the
// single return reports 0.
extern "C" __attribute__((visibility("default"))) int PluginRegister() {
  using namespace qor::framework;
  using namespace qor::isis;
  // Texts go in first, so they are available before the host learns of the protocol and the
  // commands that use them.
  for (const MessageTemplate& t : GetMessageTemplates())
    CResourceManager::Instance().AddStringResource(t.id, t.text);
  // DevLogger() may give null, so the pointer is tested before its level is asked for.
  if (BLLLogger* log = DevLogger(); log && log->IsEnabledFor(LOG_INFO)) {
    log->Info("Registering Isis", __FILE__, __LINE__);
  }
  // Registered by address: the protocol object has to outlive this call.
  qor::core::CProtocolModule::Instance().RegisterProtocol(&GetIsisProtocol());
  // A further command of the router configuration has to be added to this list, or it will not be
  // registered here.
  for (uint32_t cmd :
       {ids::isis_stop_hellos_command::CLASS_ID, ids::isis_resume_hellos_command::CLASS_ID,
        ids::isis_set_overload_bit_command::CLASS_ID, ids::isis_clear_overload_bit_command::CLASS_ID,
        ids::isis_zero_age_lsp_command::CLASS_ID, ids::isis_remove_lsp_neighbor_command::CLASS_ID,
        ids::isis_readvertise_lsps_command::CLASS_ID, ids::isis_withdraw_ip_routes_command::CLASS_ID,
        ids::isis_restart_isis_router_command::CLASS_ID}) {
    // All commands are tied to the router configuration class, including those named after LSPs,
    // neighbors or routes. The class id comes first and the command id second; both are ClassId,
    // so the compiler would not notice a swap.
    CCommandStatusManager::Instance().RegisterCommand(ClassId(ids::isis_router_config::CLASS_ID),
                                                      ClassId(cmd), false);
  }
  // Comes last, and passes an address like the protocol registration, so the handler must outlive
  // the call too.
  qor::core::CResultModule::Instance().RegisterResultHandler(&GetIsisResultsHandler(), false);
  return 0;
}

// Exported in the same way as PluginRegister. It undoes none of the registrations and reports 0.
extern "C" __attribute__((visibility("default"))) int PluginUnregister() { return 0; }
