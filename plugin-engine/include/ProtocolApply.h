/*
 * Turns the changes on a port into operation buckets, sends them, and finishes the work once the
 * whole project has been applied. The port step gathers current and removed configurations,
 * configures interfaces, lets the protocol's hooks fill the buckets, and notes the port for the
 * routing apply if something was sent. The project step must come last: it waits on
 * InterfaceReplyDone until no port has a reply outstanding, and only then sends the deletions
 * collected in HandlesToDelete. These steps yield to other tasks, so the engine's per-port maps
 * can change in the middle of them.
 */
#pragma once
// Applying of the configuration engine: the port apply that collects the
// port's router configurations, their interface changes and operation
// buckets, the post-port hook, and the post-project apply that waits for the
// ports' interface replies and deletes the interfaces no longer used.
// Included at the end of ProtocolConfigImpl.h; not to be included on its own.
#include <algorithm>
#include <vector>

namespace qor::travex {

// The order matters here: interfaces are configured before the hooks write the configurations, and
// the buckets are sent only after both current and removed configurations have been put in. The
// buckets are local, so nothing carries over from one port to the next.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::OnApplyToIL(ApplyContext& context) {
  CPort* port = dynamic_cast<CPort*>(context.GetCurrentObject());
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_ASSERT(port, "Invalid port while applying protocol config.", "pPort");

  const uint32_t portHandle = port->GetObjectHandle();
  // Registers the online delegate once per port however often the port is applied. The key is the
  // handle, which the destructor uses to find the port again.
  if (StatusDelegatePorts.find(portHandle) == StatusDelegatePorts.end()) {
    port->RegisterPropertyChangeDelegate(qor::core::CPort::PROP_ONLINE, PortStatusDelegate);
    StatusDelegatePorts[portHandle] = true;
  }

  OperationBuckets buckets;
  InitOperationBuckets(buckets);
  ScriptableVec processed;
  ConfigList configs;
  ConfigList removed;
  CollectProtocolConfigs(port, configs, removed);

  ConfigureInterfaces(configs, removed, port);
  if (!configs.empty()) ApplyEventLogSubscriptions();

  bool written = false;
  for (T* cfg : configs) {
    const uint8_t flags = GetInterfaceChangeFlags(cfg);
    // A result of 0 leaves the configuration's stored value alone, while the hook below is still
    // given 0. Any other result replaces the stored value rather than merging with it: old 0x02
    // and new 0x05 give 0x05.
    if (flags != 0) {
      PCI_ASSERT(cfg, "Invalid router config while setting interface change.", "routerCfg");
      const uint16_t old = cfg->GetIfChange();
      if (old != flags) {
        PCI_DEBUG("Interface has changed, old: " << old << "; new: " << static_cast<unsigned>(flags));
        cfg->SetIfChange(flags);
      }
    }
    // The hook runs for each configuration, even after one has already reported a write; results
    // false, true, false leave written true.
    if (WritePrtclCfg(buckets, processed, cfg, flags)) written = true;
  }
  bool wasRemoved = false;
  for (T* r : removed) {
    RemoveProtocolConfig(buckets, processed, r);
    wasRemoved = true;
  }

  if (!configs.empty() || !removed.empty()) {
    // The estimate gets buckets of its own, so a hook that fills them to measure the work cannot
    // add to what is sent below.
    OperationBuckets estimateBuckets;
    const int32_t seconds = ReconfigTimeoutEstimate(configs, removed, estimateBuckets, port);
    CProtocolConfigHandler::Instance().SetEstimatedReconfigTimeout(port, D, seconds);
  }

  // Only a port that was really sent something joins the routing apply's list. Sorting and
  // dropping repeats keeps the port there once, even if it was already listed.
  if (SendOperationBuckets(context, port, buckets, processed)) {
    auto* routingCtx =
        dynamic_cast<RoutingApplySubContext*>(context.GetApplySubContextInstance("RoutingApply"));
    PCI_ASSERT(routingCtx, "Cannot find Routing Apply sub context.", "routingCtx");
    auto& ports = routingCtx->GetPortList();
    ports.push_back(port);
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  }

  // With a removal the result is registered either way, carrying whether anything was also
  // written, so a port with only removals registers false. Without a removal it is registered only
  // after a write.
  if (wasRemoved)
    CProtocolAsyncResultsHandler::Instance().SetRegisterStateResult(F, D, port, written);
  else if (written)
    CProtocolAsyncResultsHandler::Instance().SetRegisterStateResult(F, D, port, true);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::PostPortApply(ApplyContext& context) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CPort* port = dynamic_cast<CPort*>(context.GetCurrentObject());
  DoPostPortApply(context, port);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::PostProjectApply(ApplyContext& context) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CScriptable* project = context.GetCurrentObject();
  PCI_DEBUG("PostProjectApply called");
  PCI_DEBUG("Check InterfaceConfig");

  // Each pass looks at every port again. With port A answered and port B not, A is skipped, B
  // costs a yield of 500, and another pass follows; the loop ends on the first pass that finds
  // nothing outstanding.
  while (!InterfaceReplyDone.empty()) {
    PCI_DEBUG("Waiting for InterfaceConfig to finish on " << InterfaceReplyDone.size() << " ports ");
    // Entries may go while yielding (a port going offline): walk a copy of the keys.
    std::vector<CPort*> ports;
    ports.reserve(InterfaceReplyDone.size());
    for (const auto& entry : InterfaceReplyDone) ports.push_back(entry.first);
    bool allDone = true;
    for (CPort* p : ports) {
      // The lookup is repeated because an earlier yield in this pass may have removed the entry; a
      // missing entry counts as answered.
      auto it = InterfaceReplyDone.find(p);
      if (it == InterfaceReplyDone.end() || it->second) continue;
      allDone = false;
      PCI_DEBUG("ConfigInterface callback not yet processed on port " << NameOf(p));
      qor::framework::CTaskManager::CtmYield(500, nullptr, false);
    }
    if (allDone) break;
  }
  InterfaceReplyDone.clear();
  PCI_DEBUG("InterfaceConfig done");
  PCI_DEBUG("Delete Interfaces ");

  // Handles of a port whose reconfiguration has not completed are not sent and stay in the map.
  for (auto& entry : HandlesToDelete) {
    if (entry.second.empty()) continue;
    if (CProtocolConfigHandler::Instance().IsReconfigCompleted(entry.first, D))
      SendDeleteInterfaces(entry.first, entry.second);
  }
  PCI_DEBUG("DONE InterfaceConfig/Delete interface");
  DoPostProjectApply(context, project);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::CollectProtocolConfigs(CScriptable* obj, ConfigList& configs,
                                                         ConfigList& removed) {
  const ClassId cfgClass(T::CLASS_ID);
  // Takes only the first removed configuration under the holder, and drops it if it is of another
  // type or the protocol calls it inactive.
  auto firstRemoved = [&](CScriptable* holder) {
    ScriptableVec gone;
    holder->GetRemovedObjects(gone, cfgClass, RelationType::ParentChild());
    if (gone.empty()) return;
    T* r = dynamic_cast<T*>(gone.front());
    if (r && IsProtocolActive(r)) removed.push_back(r);
  };

  // A configuration directly under the object hides a removed one there. Under a router both are
  // taken, so a replaced configuration puts the new one in configs and the old one in removed.
  if (T* own = dynamic_cast<T*>(obj->GetObject(cfgClass, RelationType::ParentChild())))
    configs.push_back(own);
  else
    firstRemoved(obj);

  const RelationType routersOfPort(qor::core::RELATION_DEVICE_PORT, RelationDir::SOURCE);
  ScriptableVec routers;
  obj->GetObjects(routers, ClassId(qor::core::CRouter::CLASS_ID), routersOfPort);
  configs.reserve(configs.size() + routers.size());  // mostly one configuration per router
  for (CScriptable* router : routers) {
    if (T* cfg = dynamic_cast<T*>(router->GetObject(cfgClass, RelationType::ParentChild())))
      configs.push_back(cfg);
    firstRemoved(router);
  }
  ScriptableVec goneRouters;
  obj->GetRemovedObjects(goneRouters, ClassId(qor::core::CRouter::CLASS_ID), routersOfPort);
  for (CScriptable* router : goneRouters) firstRemoved(router);
}

// Returns a bit set: 0x01 for the layer below, 0x02 for IPv4, 0x04 for IPv6 that is not link-local
// and 0x08 for link-local IPv6. A changed IPv4 and a changed link-local interface with no stacking
// change give 0x0A. With no interface in use the result is 0.
template <typename T, uint32_t F, int D>
uint8_t ProtocolConfigImpl<T, F, D>::GetInterfaceChangeFlags(T* cfg) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  uint8_t flags = 0;
  const ClassId netIf(qor::core::CNetworkInterface::CLASS_ID);
  ScriptableVec used;
  cfg->GetObjects(used, netIf, RelationType(qor::core::RELATION_USES_IF));
  // Interfaces newly bound to or unbound from the configuration; one of them is enough to set 0x01
  // for a used interface that has a layer below.
  ScriptableVec binding;
  cfg->GetAddedObjects(binding, netIf, RelationType(qor::core::RELATION_USES_IF));
  cfg->GetRemovedObjects(binding, netIf, RelationType(qor::core::RELATION_USES_IF));

  auto* router = dynamic_cast<qor::core::CRouter*>(cfg->GetParent());
  CScriptable* linked = router ? router->GetObject(ClassId(qor::core::CRouter::CLASS_ID),
                                                   RelationType(qor::core::RELATION_LINKED_ROUTER))
                               : nullptr;
  if (linked && !dynamic_cast<qor::core::CRouter*>(linked)) linked = nullptr;

  ScriptableVec stackLinks;
  for (CScriptable* i : used) {
    i->GetAddedObjects(stackLinks, netIf, RelationType(qor::core::RELATION_STACKED_ON));
    i->GetRemovedObjects(stackLinks, netIf, RelationType(qor::core::RELATION_STACKED_ON));
    CScriptable* below = i->GetObject(netIf, RelationType(qor::core::RELATION_STACKED_ON));
    // When the linked router has a top-level interface, the layer below that one is checked in
    // place of the interface's own; without one, the interface's own lower layer stands.
    if (linked) {
      if (CScriptable* top = linked->GetObject(netIf, RelationType(qor::core::RELATION_TOP_LEVEL_IF)))
        below = top->GetObject(netIf, RelationType(qor::core::RELATION_STACKED_ON));
    }
    if (below) {
      auto* emulated = dynamic_cast<qor::core::CEmulatedIf*>(below);
      if ((emulated && emulated->IsIfStackDirty()) || !binding.empty() || !stackLinks.empty()) flags |= 0x01;
    }
    if (i->GetObjectState() != qor::framework::STATE_CLEAN || !stackLinks.empty()) {
      // An interface that is neither IPv4 nor IPv6 sets no address bit, even when it has changed.
      if (i->IsTypeOf(ClassId(qor::core::CIpv4If::CLASS_ID))) {
        flags |= 0x02;
      } else if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(i)) {
        flags |= v6->GetAddress().IsLinkLocalAddr() ? 0x08 : 0x04;
      }
    }
  }
  return flags;
}

}  // namespace qor::travex
