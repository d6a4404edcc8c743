// Library entry points: PluginRegister and PluginUnregister.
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
  static const std::vector<MessageTemplate> templates = {
      {0x0E000000, "Area 2 on ISIS router {1} and port {2} must be present before Area 3 can be set."},
      {0x0E000001, "ISIS Routers on port group with ports: {1} have duplicated System IDs {2}."},
      {0x0E000002, "LSP {1} level must be equal to the ISIS router {2} level on port {3}."},
      {0x0E000003, "LSP {1} with non-zero pseudonode cannot have routes on ISIS router {2} and port {3}."},
      {0x0E000004,
       "ISIS LSP {1} on ISIS router {2} port {3} level {4} and pseudonode {5} have duplicated System IDs "
       "{6}."},
      {0x0E000005, "ISIS Routers on port group with ports: {1} have duplicated IPv4 Network Addresses {2}."},
      {0x0E000006, "ISIS Routers on port group with ports: {1} have duplicated IPv6 Network Addresses {2}."},
      {0x0E000007,
       "ISIS router {1} and LSP {2} with system ID {3} must have identical TE router IDs on port {4}."},
      {0x0E000008, "ISIS IPv4 router {1} cannot have IPv6 routes on port {2}."},
      {0x0E000009, "ISIS IPv6 router {1} cannot have IPv4 routes on port {2}."},
      {0x0E00000A, "{1} on port {2}."},
      {0x0E00000B, "{1} on port {2} complete."},
      {0x0E00000C, "{1} on port {2} failed."},
      {0x0E00000D, "Validating ISIS configuration on port {1}."},
      {0x0E00000E, "Validating ISIS configuration on port {1} complete."},
      {0x0E00000F, "Validating ISIS configuration on port group with port(s) {1}."},
      {0x0E000010, "Validating ISIS configuration on port group with port(s) {1} complete."},
      {0x0E000011, "Graceful restart was not performed on ISIS router {1} on port {2}."},
      {0x0E000012, "ISIS Routers on port group with ports: {1} have duplicated Link-Local Addresses {2}."},
      {0x0E000013, "ISIS Routers on port group with ports: {1} have duplicated MAC Addresses {2}."},
      {0x0E000014,
       "Metric mode for ISIS IPv6 router {1} with IPv6 routes cannont be set to Narrow on port {2}."},
      {0x0E000016,
       "{1}'s lsp size {2} on {3} too small to carry all the information for {4}. \n"
       "Please increase the lsp size or delete some routes/neighbors from the lsp."},
      {0x0E000017, "Area1 ({1}) on ISIS Router {2} and port {3} must contain 3 - 14 bytes."},
      {0x0E000018, "Area2 ({1}) on ISIS Router {2} and port {3} must contain 3 - 14 bytes."},
      {0x0E000019, "Area3 ({1}) on ISIS Router {2} and port {3} must contain 3 - 14 bytes."},
      {0x0E00001A, "Only one ISIS Router is allowed on SONET card with port {1}."},
      {0x0E00001B, "Command to {1} not performed on ISIS router. Check router state or targeted objects."},
      {0x0E00001C, "IPv4 interface not configured for router {1}"},
      {0x0E00001D, "IPv6 interface not configured for router {1}"},
      {0x0E00001E, "IPv6 link local interface not configured for router {1}"},
  };
  return templates;
}

}  // namespace qor::isis

extern "C" __attribute__((visibility("default"))) int PluginRegister() {
  using namespace qor::framework;
  using namespace qor::isis;
  for (const MessageTemplate& t : GetMessageTemplates())
    CResourceManager::Instance().AddStringResource(t.id, t.text);
  if (BLLLogger* log = DevLogger(); log && log->IsEnabledFor(LOG_INFO)) {
    log->Info("Registering Isis", __FILE__, __LINE__);
  }
  qor::core::CProtocolModule::Instance().RegisterProtocol(&GetIsisProtocol());
  for (uint32_t cmd = 0x0E011000; cmd <= 0x0E019000; cmd += 0x1000) {
    CCommandStatusManager::Instance().RegisterCommand(ClassId(kIsisRouterConfigClassId), ClassId(cmd), false);
  }
  qor::core::CResultModule::Instance().RegisterResultHandler(&GetIsisResultsHandler(), false);
  return 0;
}

extern "C" __attribute__((visibility("default"))) int PluginUnregister() { return 0; }
