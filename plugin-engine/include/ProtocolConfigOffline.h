#pragma once
// A test port that goes offline: the engine forgets what it kept for the
// port and tells the port to delete its router configurations and, once
// the routing core has finished reconfiguring it, its interfaces.
// Included at the end of ProtocolConfigImpl.h.
#include "ProtocolConfigImpl.h"
#include "qor/travex/MplsResultsHandler.h"

namespace qor::travex {

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::OnPortStatusChanged(CScriptable* obj, PropId prop) {
  // Placed for the online property only.
  (void)prop;
  CPort* port = dynamic_cast<CPort*>(obj);
  if (!port || port->GetOnline()) return;
  PCI_DEBUG("Clear Vecs. PortStatus OffLine on port " << NameOf(port) << " protocol " << ProtocolName);
  auto clearList = [&](auto& maps) {
    auto it = maps.find(port);
    if (it != maps.end()) it->second.clear();
  };
  // Queued handles are dropped, not sent: the deletion below covers the port.
  clearList(HandlesToDelete);
  clearList(PendingInterfaces);
  clearList(Ipv4IfHandles);
  clearList(Ipv6GlobalIfHandles);
  clearList(Ipv6LinkLocalIfHandles);
  clearList(RouterIdIfHandles);
  // An offline port answers nothing more: it leaves the post-apply wait.
  InterfaceReplyDone.erase(port);
  CMplsResultsHandler::Instance().ClearNotify(port);
  DeleteAllProtocolObjects(port);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::DeleteAllProtocolObjects(CPort* port) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_ASSERT(port, "Invalid port while deleting all protocol objects.", "pPort");
  PCI_DEBUG("DeleteAllProtocolObjects on port " << NameOf(port));

  OperationBuckets buckets;
  InitOperationBuckets(buckets);
  ScriptableVec processed;
  ConfigList configs;
  ConfigList removed;
  CollectProtocolConfigs(port, configs, removed);
  // Only the router configurations are listed: the port deletes what is
  // configured under them with them.
  for (T* r : removed) RemoveProtocolConfig(buckets, processed, r);
  for (T* c : configs) RemoveProtocolConfig(buckets, processed, c);
  if (configs.empty() && removed.empty()) {
    PCI_WARN("Nothing to delete for DeleteAll on port " << NameOf(port) << " protocol " << ProtocolName);
    return;
  }

  CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
  const int32_t seconds = ReconfigTimeoutEstimate(configs, removed, buckets, port);
  handler.SetEstimatedReconfigTimeout(port, D, seconds);
  DeleteProtocolObjects(port, buckets[DELETE], handler);

  auto last = LastHandleLists.find(port);
  if (last != LastHandleLists.end()) {
    if (handler.IsReconfigCompleted(port, D)) {
      PCI_DEBUG("Sending delete Interfaces, Count = " << last->second.size() << " on port " << NameOf(port));
      SendDeleteInterfaces(port, last->second);
    } else {
      PCI_DEBUG("Reconfig not finished skip delete interfaces: Count = " << last->second.size() << " on port "
                                                                         << NameOf(port));
    }
  }
  CProtocolAsyncResultsHandler::Instance().UnregisterForResultNotification(port);
}

}  // namespace qor::travex
