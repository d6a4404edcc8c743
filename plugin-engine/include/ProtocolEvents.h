/*
 * Turns one router command into at most one message per port: RunControlCommand resolves the
 * handles to a port map, SendControlProtocolEvent picks a port's active routers and puts their
 * handles into the event, and PerformEvent sends it and reads the answer. Ports are served one
 * after another, and the first failure ends the command with an exception. A port with nothing to
 * send counts as a success, so command status is updated there as well.
 */
#pragma once
// Control events of the configuration engine: a router command resolved to
// its routers, grouped by port and sent to each port as one
// ngc_1.PerformEvent, after which each router updates its command
// availability. Included by ProtocolConfigImpl.h after the class; not to be
// included on its own.
#include <string>
#include <vector>

#include "qor/travex/CommandMarker.h"

namespace qor::travex {

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::RunControlCommand(const std::vector<uint32_t>& handles,
                                                    const ngc_1_bll::ControlEvent& event,
                                                    const ngc_1_bll::EventListEntry& entry, ClassId cfgClass,
                                                    qor::framework::CCommand* command) {
  using namespace messages;
  PCI_DEBUG("***************START " << ProtocolName << " RunControlCommand() for Router***************");
  const ClassId commandClass = command->GetClassId();
  const std::string commandName = commandClass.GetDisplayName();
  PortConfigListMap map;
  ScriptableVec objects;
  if (!GetPortCfgListMapFromHndList(map, objects, handles, commandName, cfgClass, commandClass)) return false;
  CCommandMarkerHelper::MarkFlapBegin(command, commandName);
  // Stays false when the map comes back empty, so a command that reached no port is reported as
  // not done.
  bool done = false;
  for (auto& [port, portObjects] : map) {
    UserLine(qor::framework::LOG_INFO, kControlStarting, __LINE__, commandName, NameOf(port));
    if (!SendControlProtocolEvent(port, portObjects, event, entry)) {
      UserLine(qor::framework::LOG_ERROR, kControlFailed, __LINE__, commandName, NameOf(port));
      // Ports handled before this one keep their event and their updated status; ports after it in
      // the map get nothing.
      throw qor::framework::CCommandErrorException(commandName + " on port " + NameOf(port) + " failed.");
    }
    done = true;
    for (CScriptable* obj : portObjects) {
      T* cfg = dynamic_cast<T*>(obj);
      // A child object fails the cast and an inactive router fails the second test; both are left
      // out of the status update.
      if (cfg && IsProtocolActive(cfg))
        cfg->UpdateCommandStatus(commandClass.GetAsInt());
      else
        PCI_DEBUG("This is a child command, status should be set later.");
    }
    UserLine(qor::framework::LOG_INFO, kControlFinished, __LINE__, commandName, NameOf(port));
  }
  PCI_DEBUG("***************END " << ProtocolName << " RunControlCommand() for Router***************");
  return done;
}

// Event and entry are taken by value because they are filled in here: handles added for one port
// must not show up in the next port's request.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::SendControlProtocolEvent(CPort* port, const ScriptableVec& objects,
                                                           ngc_1_bll::ControlEvent event,
                                                           ngc_1_bll::EventListEntry entry) {
  PCI_DEBUG("***************START " << ProtocolName
                                    << " SendControlProtocolEvent() for Router***************");
  ScriptableVec selected;
  if (event.eventType == ngc_1_bll::CE_GracefulRestart)
    GetGracefulRestartRouters(port, objects, selected);
  else
    selected = objects;
  if (selected.empty()) {
    PCI_WARN("No valid " << ProtocolName << " routers were selected, command was not performed, returning.");
    return true;
  }
  for (CScriptable* obj : selected) {
    T* cfg = dynamic_cast<T*>(obj);
    // The object may be a child of the router configuration. Its parent then decides whether it
    // counts, but the child's own handle is sent.
    if (!cfg) cfg = dynamic_cast<T*>(obj->GetParent());
    if (!cfg) continue;
    if (IsProtocolActive(cfg)) event.entityList.push_back(obj->GetObjectHandle());
  }
  std::vector<ngc_1_bll::EventListEntry> events;
  entry.controlEvents.clear();
  // With three routers of which one is inactive, two handles are added and go out as one entry
  // with one event. If no handle was added, events stays empty and PerformEvent sends nothing.
  if (!event.entityList.empty()) {
    entry.controlEvents.push_back(event);
    events.push_back(entry);
  }
  PCI_DEBUG("***************END " << ProtocolName << " SendControlProtocolEvent() for Router***************");
  return PerformEvent(port, events);
}

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::PerformEvent(CPort* port,
                                               const std::vector<ngc_1_bll::EventListEntry>& events) {
  PCI_DEBUG("***************START " << ProtocolName << " PerformEvent() for Router***************");
  if (events.empty()) {
    PCI_DEBUG("No objects found; Perform event not sent for protocol " << ProtocolName);
    return true;
  }
  Message request;
  ngc_1_bll::create_req_PerformEvent(request, events, true);
  Message reply;
  const int16_t sent = qor::core::CRpcManager::SendSyncMessage(port->GetMessenger(), request, reply, 0);
  // Only a reply that says "Success" is success: no reply, a message that
  // is not a reply, or one without a status is a failed event.
  int status = 1;
  if (sent == 0 && reply.get_msg_type() == TMT_REPLY)
    ngc_1_bll::parse_resp_status(reply, status);
  else
    PCI_ERROR("No valid reply to PerformEvent from port " << NameOf(port));
  PCI_DEBUG("***************END " << ProtocolName << " PerformEvent() for Router***************");
  return status == 0;
}

}  // namespace qor::travex
