/*
 * Keeps the interface handles assigned by a port in step with the configurations that use them.
 * ConfigureInterfaces queues the handles of removed configurations, then sends changed interface
 * stacks and stores a pending list in the same order. ParseResponseConfigIf pairs the returned
 * handles with that list by position and queues replaced ones for deletion; SendDeleteInterfaces
 * sends such a list and empties it. The per-port maps and lists are shared state, so a reply makes
 * sense only after its request has filled them. RelinkInterfaces stands apart and changes only
 * object relations.
 */
#pragma once
// Interfaces of the configuration engine: the interface handles kept per
// port, the ngc_1.ConfigInterfaces and ngc_1.DeleteInterfaces requests and
// their replies, and relinking a configuration to its router's primary
// interfaces.
// Included at the end of ProtocolConfigImpl.h; not to be included on its own.
#include <map>
#include <sstream>
#include <vector>

namespace qor::travex {

// Chooses the handle map by address kind: IPv4, IPv6 link-local or IPv6 global. Null means the
// interface is none of these or is itself null, and callers then record no handle for it.
// RouterIdIfHandles is never returned, so callers that want it must name it.
template <typename T, uint32_t F, int D>
typename ProtocolConfigImpl<T, F, D>::PortHandleMaps* ProtocolConfigImpl<T, F, D>::HandleMapFor(
    CScriptable* iface) {
  if (!iface) return nullptr;
  if (iface->IsTypeOf(ClassId(qor::core::CIpv4If::CLASS_ID))) return &Ipv4IfHandles;
  if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(iface))
    return v6->GetAddress().IsLinkLocalAddr() ? &Ipv6LinkLocalIfHandles : &Ipv6GlobalIfHandles;
  return nullptr;
}

// Works in a fixed order: queue the handles of removed configurations, drop queued handles from
// the port's last list, rebuild the pending list, send. The return value is always true; a failed
// send is thrown.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::ConfigureInterfaces(const ConfigList& configs, const ConfigList& removed,
                                                      CPort* port) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_DEBUG("Delete interfaces for deleted protocol configs, count = " << removed.size() << " on port "
                                                                       << NameOf(port));
  const ClassId netIf(qor::core::CNetworkInterface::CLASS_ID);

  // Handles of the interfaces that removed configurations no longer use.
  auto takeHandle = [&](PortHandleMaps& maps, CScriptable* owner, CScriptable* iface) {
    // The handle is taken only if the owner has an entry on this port and that entry belongs to
    // this same interface. Otherwise nothing changes and the result is false, so an owner since
    // bound to another interface keeps its handle.
    auto portIt = maps.find(port);
    if (portIt == maps.end()) return false;
    auto it = portIt->second.find(owner);
    if (it == portIt->second.end() || it->second.Interface != iface) return false;
    HandlesToDelete[port].push_back(it->second.Handle);
    portIt->second.erase(it);
    return true;
  };
  for (T* r : removed) {
    if (!IsProtocolActive(r)) continue;
    ScriptableVec gone;
    r->GetRemovedObjects(gone, netIf, RelationType(qor::core::RELATION_USES_IF));
    PCI_DEBUG("Removed network IF count = " << gone.size() << " for protocol config " << r->GetName()
                                            << " on port " << NameOf(port));
    for (CScriptable* i : gone) {
      PortHandleMaps* maps = HandleMapFor(i);
      if (!maps) {
        PCI_DEBUG("Delete interface on protocol delete: non-IP network interface class id "
                  << i->GetClassId() << " for " << r->GetName());
        continue;
      }
      // One interface can be recorded under its address kind and again in RouterIdIfHandles, so
      // both maps are tried.
      takeHandle(*maps, r, i);
      if (takeHandle(RouterIdIfHandles, r, i))
        PCI_DEBUG("Delete interface for routerid on protocol delete: " << i->GetClassId() << " for "
                                                                       << r->GetName());
    }
  }

  // Queued handles leave the port's last list: one occurrence per queued handle.
  auto queuedIt = HandlesToDelete.find(port);
  if (queuedIt != HandlesToDelete.end()) {
    PCI_DEBUG("DeletedHndVec sz =: " << queuedIt->second.size());
    auto lastIt = LastHandleLists.find(port);
    if (lastIt != LastHandleLists.end()) {
      HandleList& last = lastIt->second;
      PCI_DEBUG("HndVec sz =: " << last.size());
      // Counts occurrences instead of testing for presence. With a last list of 5, 7, 7, 9 and 7
      // queued once, the first 7 is dropped and the second stays, giving 5, 7, 9.
      std::map<uint32_t, size_t> toErase;
      for (uint32_t h : queuedIt->second) ++toErase[h];
      HandleList kept;
      kept.reserve(last.size());
      for (uint32_t h : last) {
        auto it = toErase.find(h);
        if (it != toErase.end() && it->second > 0) {
          --it->second;
          PCI_DEBUG("Delete  Hnd=: " << h);
        } else {
          kept.push_back(h);
        }
      }
      last.swap(kept);
      PCI_DEBUG("New HndVec sz =: " << last.size());
    }
  }

  // Cleared before the new list is built, so that an exception on the way leaves no old list for a
  // reply to be paired with.
  PendingInterfaces.erase(port);
  (void)IsConfigRouterIdRequired();

  std::vector<ngc_1_bll::NetworkInterfaceStack_t> stacks;
  std::vector<PendingInterface> pending;
  for (T* c : configs) {
    if (!IsProtocolActive(c)) continue;
    ScriptableVec used;
    c->GetObjects(used, netIf, RelationType(qor::core::RELATION_USES_IF));
    ScriptableVec added;
    c->GetAddedObjects(added, netIf, RelationType(qor::core::RELATION_USES_IF));
    // One added interface is enough to send the configuration's whole set of used interfaces
    // again, not just the new one.
    const bool bound = !added.empty();
    CScriptable* router = c->GetParent();
    const bool indirect =
        router && router->GetObject(ClassId(qor::core::CRouter::CLASS_ID),
                                    RelationType(qor::core::RELATION_LINKED_ROUTER)) != nullptr;
    for (CScriptable* x : used) {
      auto* emulated = dynamic_cast<qor::core::CEmulatedIf*>(x);
      if (indirect && emulated) emulated->SetIsDirectlyConnected(false);
      if (!((emulated && emulated->IsIfStackDirty()) || bound)) continue;
      if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(x)) {
        // This has to come before the stack is built, because the stack is taken from the
        // interface a few lines further on.
        if (v6->GetAddress().IsLinkLocalAddr() && v6->GetPrefixLength() != 128) {
          PCI_DEBUG("Changing IPv6 LL prefix to 128.");
          v6->SetPrefixLength(128);
        }
      }
      auto* netInterface = dynamic_cast<qor::core::CNetworkInterface*>(x);
      if (!netInterface) continue;
      ngc_1_bll::NetworkInterfaceStack_t stack;
      netInterface->GetNetworkInterfaceStackAsILStructs(stack, nullptr, ClassId());
      // The two lists grow together: the stack and the pending entry at position n belong to the
      // same interface, and the reply is matched by that position.
      stacks.push_back(stack);
      pending.push_back(PendingInterface{c, x, false});
      static const char* const kTypeNames[] = {"IPv6", "IPv4", "ETHII", "VLAN",
                                               "MPLS", "PPP",  "PPPOE", "GRE"};
      PCI_DEBUG("Configuring stack for " << c->GetName() << " : " << [&] {
        std::ostringstream os;
        for (const auto& d : stack.ifDescriptors)
          os << "(" << (d.ifType >= 0 && d.ifType < 8 ? kTypeNames[d.ifType] : "???") << "," << d.indexInList
             << ") ";
        return os.str();
      }());
    }
  }
  // Stored before the send, since the reply handler reads it, and stored even when empty.
  PendingInterfaces[port] = pending;

  if (!stacks.empty()) {
    PCI_INFO("Sending Async message to configure If on port " << NameOf(port));
    Message request;
    ngc_1_bll::create_req_ConfigInterfaces(request, stacks, true);
    const int16_t status = qor::core::CRpcManager::SendAsyncMessage(port->GetMessenger(), request,
                                                                    ConfigIfReplyDelegate, port, 0);
    if (status < 0) {
      // No reply will come: the port is not waited for, and the failure is the caller's.
      PCI_ERROR("Error while sending async configure interface message on port " << NameOf(port));
      throw qor::framework::CQorException("Error while sending async configure interface message");
    }
    // Made only after the request went out; a port without stacks gets no entry here.
    // ParseResponseConfigIf turns the flag to true.
    InterfaceReplyDone.emplace(port, false);
    PCI_INFO("Sent Async message to configure If on port " << NameOf(port));
  }
  return true;
}

// Completes what ConfigureInterfaces began for the port carried in the user context. A wrong
// message type, a wrong handle count or an unknown port throws; in the last two cases the reply's
// handles have already replaced the port's entry in LastHandleLists.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ParseResponseConfigIf(uint16_t value, const Message& reply,
                                                        void* userContext) {
  (void)value;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CPort* port = PortOfContext(userContext);
  if (!port) {
    PCI_ERROR("Invalid userContext in parse_response for configuring interfaces");
    throw qor::framework::CQorException("Invalid userContext in parse_response for configuring interfaces");
  }
  // However this reply ends, the post-apply wait no longer waits for it.
  struct ReplyProcessed {
    std::map<CPort*, bool>& done;
    CPort* port;
    ~ReplyProcessed() {
      auto it = done.find(port);
      if (it != done.end()) it->second = true;
    }
  } processedGuard{InterfaceReplyDone, port};

  PCI_DEBUG("ParseResponseConfigIf() on port " << NameOf(port));
  if (reply.get_msg_type() != 1) {
    PCI_ERROR("Invalid response type in parse_response for configuring interfaces");
    throw qor::framework::CQorException("Invalid response type in parse_response for configuring interfaces");
  }
  HandleList handles;
  ngc_1_bll::parse_resp_ConfigInterfaces(reply, handles);
  PCI_DEBUG("Received " << handles.size() << " interface handles"
                        << " on port " << NameOf(port));
  LastHandleLists[port] = handles;
  Ipv4IfHandles[port];
  Ipv6GlobalIfHandles[port];
  Ipv6LinkLocalIfHandles[port];
  RouterIdIfHandles[port];
  HandlesToDelete[port];

  const std::vector<PendingInterface>& pending = PendingInterfaces[port];
  // Pairing by position needs equal counts. With 3 pending entries and 2 handles it would be
  // unclear which interface was left out, so none is recorded in the maps.
  if (pending.size() != handles.size()) {
    PCI_ERROR("ParseResponseConfigIf: Unmatched interface-handle sizes, proto size "
              << pending.size() << " hndvec size " << handles.size());
    PCI_ERROR("ParseResponseConfigIf: Unmatched interface-handle sizes");
    throw qor::framework::CQorException("ParseResponseConfigIf: Unmatched interface-handle sizes");
  }
  for (size_t n = 0; n < pending.size(); ++n) {
    const PendingInterface& e = pending[n];
    const uint32_t h = handles[n];
    // The IsRouterId mark wins over the address kind, which keeps such a handle apart from the one
    // the same owner may have in an address map.
    PortHandleMaps* maps = e.IsRouterId ? &RouterIdIfHandles : HandleMapFor(e.Interface);
    if (!maps) {
      PCI_DEBUG("ParseResponseConfigIf: non-IP network interface class id "
                << (e.Interface ? e.Interface->GetClassId() : ClassId()) << " for " << NameOf(e.Owner));
      continue;
    }
    PCI_DEBUG("Received interface handle = " << h << " on port " << NameOf(port));
    OwnedHandleMap& owned = (*maps)[port];
    // The key is the owner alone, so a map holds one handle per owner and port. If 12 was stored
    // and 15 arrives, 15 replaces it and 12 is queued for deletion; if 12 arrives again, nothing
    // is queued.
    auto it = owned.find(e.Owner);
    if (it == owned.end()) {
      owned.emplace(e.Owner, OwnedInterfaceHandle{e.Interface, h});
    } else {
      const uint32_t older = it->second.Handle;
      it->second = OwnedInterfaceHandle{e.Interface, h};
      // A handle the port handed back again is still in use.
      if (older != h) HandlesToDelete[port].push_back(older);
    }
  }

  auto doneIt = InterfaceReplyDone.find(port);
  if (doneIt == InterfaceReplyDone.end()) {
    PCI_ERROR("ConfigInterface parse_response callback on unknown port");
    throw qor::framework::CQorException("ConfigInterface parse_response callback on unknown port");
  }
  doneIt->second = true;
  PCI_DEBUG("ParseResponseConfigIf() on port " << NameOf(port) << " End");
}

// The list belongs to the caller and is emptied only once the send was accepted. When the send
// throws, the handles are still there for another attempt.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::SendDeleteInterfaces(CPort* port, HandleList& handles) {
  PCI_DEBUG("Send Async message to delete interfaces on port " << NameOf(port));
  for (uint32_t h : handles) PCI_DEBUG("Delete interface handle = " << h << " on port " << NameOf(port));
  ngc_1_bll::InterfaceHandleList_t list;
  list.ilHandleList = handles;
  Message request;
  ngc_1_bll::create_req_DeleteInterfaces(request, list, true);
  const int16_t status =
      qor::core::CRpcManager::SendAsyncMessage(port->GetMessenger(), request, DeleteIfReplyDelegate, port, 0);
  if (status < 0) {
    PCI_ERROR("Error while sending async delete interface message");
    throw qor::framework::CQorException("Error while sending async delete interface message");
  }
  handles.clear();
}

// Checks the reply and changes no handle state. The list was already emptied when the request was
// sent, so a failed reply does not bring the handles back.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ParseResponseDeleteConfigIf(uint16_t value, const Message& reply,
                                                              void* userContext) {
  (void)value;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CPort* port = PortOfContext(userContext);
  if (!port) {
    PCI_ERROR("Invalid userContext in parse_response for configuring interfaces");
    throw qor::framework::CQorException("Invalid userContext in parse_response for configuring interfaces");
  }
  if (reply.get_msg_type() != 1) {
    PCI_ERROR("Error in async delete interfaces response");
    throw qor::framework::CQorException("Error in async delete interfaces response");
  }
  PCI_DEBUG("ParseResponseDeleteConfigIf() on port " << NameOf(port) << " end");
}

// Bit 0x1 asks for IPv4 and bit 0x2 for IPv6. The relinked list is reset to three null slots, and
// slot 0 receives the IPv4 interface found or newly bound, staying null if there is none.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::RelinkInterfaces(unsigned bits, T* cfg, ScriptableVec& relinked) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_DEBUG("calling RelinkInterfaces for " << cfg->GetName());
  auto* router = dynamic_cast<qor::core::CRouter*>(cfg->GetParent());
  PCI_ASSERT(router, "No parent router", "pRtr");
  relinked.assign(3, nullptr);
  bool result = true;
  const RelationType uses(qor::core::RELATION_USES_IF);
  const RelationType topLevel(qor::core::RELATION_TOP_LEVEL_IF);

  if (bits & 0x1) {
    CScriptable* ipv4If = cfg->GetObject(ClassId(qor::core::CIpv4If::CLASS_ID), uses);
    if (!ipv4If) {
      PCI_DEBUG("Relinking Ipv4 primary interface for " << cfg->GetName());
      if (CScriptable* primary = router->GetObject(ClassId(qor::core::CIpv4If::CLASS_ID), topLevel)) {
        if (!cfg->AddObject(*primary, uses)) {
          PCI_ERROR("Unable to relink " << router->GetName() << " to v4 interface");
          result = false;
        } else {
          PCI_DEBUG("Relinked " << router->GetName() << " to primary v4 interface");
          ipv4If = primary;
        }
      }
    }
    relinked[0] = ipv4If;
  }

  if (bits & 0x2) {
    result = false;
    ScriptableVec current;
    cfg->GetObjects(current, ClassId(qor::core::CIpv6If::CLASS_ID), uses);
    // Only the count is checked: two bound interfaces are taken as linked and left alone. With one
    // bound and two primaries offered, the one is removed and both primaries are added. If the
    // router offers any other number of primaries, nothing changes and the IPv6 part fails.
    if (current.size() == 2) {
      result = true;
    } else {
      PCI_DEBUG("Relinking Ipv6 primary interfaces for " << cfg->GetName());
      ScriptableVec primaries;
      router->GetObjects(primaries, ClassId(qor::core::CIpv6If::CLASS_ID), topLevel);
      // The bindings change only when the router offers its two primary
      // interfaces; a relink that fails part way restores what was bound.
      if (primaries.size() == 2) {
        for (CScriptable* i : current) cfg->RemoveObject(*i, uses);
        const bool first = cfg->AddObject(*primaries[0], uses);
        // If the first binding fails the second is not tried, so the undo below has at most the
        // first one to take back.
        const bool second = first && cfg->AddObject(*primaries[1], uses);
        if (first && second) {
          PCI_DEBUG("Relinked " << router->GetName() << " to v6 interfaces");
          result = true;
        } else {
          PCI_ERROR("Unable to relink " << router->GetName() << " to v6 interfaces");
          if (first) cfg->RemoveObject(*primaries[0], uses);
          for (CScriptable* i : current) cfg->AddObject(*i, uses);
        }
      }
    }
  }
  PCI_DEBUG("returning from RelinkInterfaces for " << cfg->GetName());
  return result;
}

}  // namespace qor::travex
