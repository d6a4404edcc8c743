/*
 * Turns a list of handles into objects, groups those by port, sends one control message per port
 * and then records which commands may be issued next. Command status, kept per object handle in
 * the command status manager, is the shared state: it filters objects while handles are resolved,
 * gates each send, and is rewritten only after a send has succeeded. Start goes directly to the
 * running state, while establish followed by advertise reaches it in two steps. A refused or
 * failed send surfaces as an exception, so the ports still waiting in the same call are not
 * reached.
 */
#pragma once
// Protocol control of the configuration engine: start, stop, establish and
// advertise per port, and the resolution of a command's target handles
// into objects grouped by port. Included by ProtocolConfigImpl.h after the
// class; not to be included on its own.
#include <initializer_list>

#include "qor/core/CoreObjects.h"
#include "qor/framework/System.h"
#include "qor/travex/UserMessages.h"

namespace qor::travex {

// Formats a message template with its arguments and writes it to the user log. The arguments are
// streamed into the formatter strictly left to right, because a braced initializer list fixes the
// evaluation order, so their order must match the template's placeholders.
template <typename T, uint32_t F, int D>
template <typename... Args>
void ProtocolConfigImpl<T, F, D>::UserLine(int level, uint64_t templateId, int line, const Args&... args) {
  qor::framework::BLLLogger* user = UserLog();
  // Leaving before the formatter is built means that a missing log or a disabled level costs no
  // formatting.
  if (!user || !user->IsEnabledFor(level)) return;
  qor::framework::ResourceFormatter formatter(templateId);
  (void)std::initializer_list<int>{((void)(formatter << args), 0)...};
  const std::string text = formatter.ToString();
  switch (level) {
    case qor::framework::LOG_INFO:
      user->Info(text, kProtocolConfigImplSource, line);
      break;
    case qor::framework::LOG_WARN:
      user->Warn(text, kProtocolConfigImplSource, line);
      break;
    // A level other than info or warn is written as an error.
    default:
      user->Error(text, kProtocolConfigImplSource, line);
      break;
  }
}

// Walks up from the object to the nearest ancestor of class T. The walk begins with the object
// itself, so a protocol configuration yields itself. A null object or a chain without a T ends
// with a null parent and trips the assertion, whose text gives handle 0 for a null object.
template <typename T, uint32_t F, int D>
qor::framework::CScriptable* ProtocolConfigImpl<T, F, D>::FindProtocolParent(CScriptable* obj) {
  CScriptable* parent = obj;
  bool foundProto = false;
  while (parent) {
    if (parent->IsTypeOf(ClassId(T::CLASS_ID))) {
      foundProto = true;
      break;
    }
    parent = parent->GetParent();
  }
  PCI_ASSERT(foundProto && parent,
             "Failed to find Protocol parent for " + std::to_string(obj ? obj->GetObjectHandle() : 0),
             "(foundProto && parent)");
  return parent;
}

// Sorts objects into one list per port, which lets the callers send a single message for each
// port. The lists hold the objects as passed in, not the protocol configurations found above them.
// Entries are appended to whatever the map already holds.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::BuildPortCfgListMap(PortConfigListMap& map, const ScriptableVec& objects) {
  for (CScriptable* obj : objects) {
    PCI_ASSERT(obj, "Invalid object in BuildPortCfgListMap.", "obj");
    CScriptable* cfg = FindProtocolParent(obj);
    CScriptable* rtr = cfg->GetParent();
    PCI_ASSERT(rtr, "Invalid router while building config list pport map.", "rtr");
    // The configuration may sit directly on a port; otherwise its parent is taken as a router and
    // the port is reached through the device-port relation.
    CPort* port = dynamic_cast<CPort*>(rtr);
    if (!port)
      port = dynamic_cast<CPort*>(
          rtr->GetObject(ClassId(CPort::CLASS_ID), RelationType(qor::core::RELATION_DEVICE_PORT)));
    PCI_ASSERT(port, "Invalid port while building config list port map.", "port");
    // Objects on an offline port are left out without a message unless the system is simulating,
    // so the map can end up empty although objects were given.
    if (port->GetOnline() || qor::framework::CQorSystem::GetInSimulationMode()) map[port].push_back(obj);
  }
}

// Expands each handle into objects of cfgClass and appends those for which cmdClass is enabled. A
// project, port, router or protocol handle stands for what lies beneath it, and a handle of
// cfgClass stands for itself. A cmdClass of 0 switches the filter off. Duplicates are kept: a
// router's handle together with that of its own configuration lists the configuration twice.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::GetScriptableCfgListFromHndList(ScriptableVec& out,
                                                                  const std::vector<uint32_t>& handles,
                                                                  ClassId cfgClass, ClassId cmdClass) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  auto& status = qor::framework::CCommandStatusManager::Instance();
  auto& locator = qor::framework::CScriptableLocator::Instance();
  for (size_t i = 0; i < handles.size(); ++i) {
    CScriptable* obj = qor::framework::CHandleRegistry::Instance().Find(handles[i]);
    PCI_ASSERT(obj, "Invalid object in GetScriptableCfgListFromHndList.", "obj");
    ScriptableVec found;
    // Stays null when the handle names the wanted object itself; otherwise it marks a container
    // and supplies the wording for the error raised when nothing is found in it.
    const char* under = nullptr;
    if (obj->IsTypeOf(ClassId(qor::framework::CProject::CLASS_ID))) {
      under = " under project ";
      if (cfgClass > ClassId(0))
        locator.GetObjects(found, cfgClass, qor::framework::CProject::GetCurrentActiveInstance());
    } else if (obj->IsTypeOf(ClassId(CPort::CLASS_ID))) {
      under = " under port ";
      if (cfgClass > ClassId(0)) {
        // The routers placed on the port, then their configurations.
        ScriptableVec routers;
        // The relation leads from router to port, as BuildPortCfgListMap follows it, so finding
        // the routers of a port needs the reverse direction.
        obj->GetObjects(routers, ClassId(qor::core::CRouter::CLASS_ID),
                        RelationType(qor::core::RELATION_DEVICE_PORT).ReverseDir());
        for (CScriptable* r : routers) locator.GetObjects(found, cfgClass, r);
        locator.GetObjects(found, cfgClass, obj);
      }
    } else if (obj->IsTypeOf(ClassId(qor::core::CRouter::CLASS_ID))) {
      // A router in this state is passed over before the emptiness check, so it raises no error.
      if (obj->GetObjectState() == 2) continue;
      under = " under router ";
      if (cfgClass > ClassId(0)) locator.GetObjects(found, cfgClass, obj);
    } else if (cfgClass > ClassId(0) && obj->IsTypeOf(cfgClass)) {
      found.push_back(obj);
    } else if (obj->IsTypeOf(ClassId(T::CLASS_ID))) {
      under = " under protocol ";
      if (cfgClass > ClassId(0)) locator.GetObjects(found, cfgClass, obj);
    } else {
      // Handles of other classes are ignored without an error.
      continue;
    }
    // An empty container aborts the whole command. The test comes before the status filter, so a
    // container whose objects all have the command disabled adds nothing and does not throw.
    if (under && found.empty()) {
      std::ostringstream text;
      text << "Failed to find object " << cfgClass << under << handles[i];
      PCI_ERROR(text.str());
      throw qor::framework::CCommandErrorException(text.str());
    }
    for (CScriptable* o : found)
      if (cmdClass == ClassId(0) || status.GetCommandStatus(o->GetObjectHandle(), cmdClass)) out.push_back(o);
  }
}

// Resolves the handles and groups the result by port. False means no object had the command
// enabled, and the user has been warned. True promises objects but not a filled map, since offline
// ports are dropped during grouping.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::GetPortCfgListMapFromHndList(PortConfigListMap& map, ScriptableVec& objects,
                                                               const std::vector<uint32_t>& handles,
                                                               const std::string& commandName,
                                                               ClassId cfgClass, ClassId cmdClass) {
  GetScriptableCfgListFromHndList(objects, handles, cfgClass, cmdClass);
  if (objects.empty()) {
    UserLine(qor::framework::LOG_WARN, messages::kCommandNotEnabled, __LINE__, commandName, ProtocolName);
    return false;
  }
  BuildPortCfgListMap(map, objects);
  return true;
}

// One enabled configuration is enough to let the command through for the whole list. The status is
// read from the protocol configuration above each object, not from the object. An empty list
// counts as not enabled and gives the warning.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsControlCommandEnabled(const ScriptableVec& objects,
                                                          const std::string& commandName, ClassId cmdClass) {
  auto& status = qor::framework::CCommandStatusManager::Instance();
  for (CScriptable* obj : objects) {
    PCI_ASSERT(obj, "Invalid object while sending protocol control message.", "obj");
    CScriptable* cfg = FindProtocolParent(obj);
    if (status.GetCommandStatus(cfg->GetObjectHandle(), cmdClass)) return true;
  }
  UserLine(qor::framework::LOG_WARN, messages::kCommandNotEnabled, __LINE__, commandName, ProtocolName);
  return false;
}

// Sends one control message for the port, carrying the handles of the objects given. Kind 0
// starts, 1 stops, 2 advertises and any other value establishes; the callers here use 3 for that.
// Failure is only returned, and the callers turn it into an exception.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::SendProtocolControlMessage(CPort* port, const ScriptableVec& objects,
                                                             int kind, uint32_t flags) {
  CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
  // Nothing is sent while the port's reconfiguration for this protocol is unfinished. The user
  // then sees two errors: this one and the caller's own failure message.
  if (!handler.IsReconfigCompleted(port, D)) {
    UserLine(qor::framework::LOG_ERROR, messages::kReconfigUnfinished, __LINE__, NameOf(port));
    return false;
  }
  std::vector<uint32_t> handles;
  handles.reserve(objects.size());
  for (CScriptable* o : objects) handles.push_back(o->GetObjectHandle());
  PCI_DEBUG("Sending protocol control message of type:  " << kind << " protocol flags:  " << flags);
  Message message;
  StatusCode_t status = 0;
  switch (kind) {
    case 0:
      status = handler.StartStack(port, D, message, flags, handles, true);
      break;
    case 1:
      status = handler.StopStack(port, D, message, flags, handles, true);
      break;
    case 2:
      status = handler.AdvertiseStack(port, D, message, flags, handles, true);
      break;
    default:
      status = handler.EstablishStack(port, D, message, flags, handles, true);
      break;
  }
  PCI_DEBUG("Finished sending protocol control message of type:  " << kind << " protocol flags:  " << flags);
  return status == 0;
}

// Updates the emulated device that is the object's direct parent; with any other parent nothing is
// updated.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::RefreshObject(CScriptable* obj) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  if (auto* device = dynamic_cast<qor::core::CEmulatedDevice*>(obj->GetParent())) device->Update();
}

// Sets two commands to opposite states: with value false, commandA is switched off and commandB
// on. A caller that makes several status changes in a row can pass refresh as false until the last
// one, so the device is updated once, with the final state.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::SetCommandPairStatus(const ScriptableVec& objects, bool value,
                                                       ClassId commandA, ClassId commandB, bool refresh) {
  auto& status = qor::framework::CCommandStatusManager::Instance();
  for (CScriptable* o : objects) {
    status.SetCommandStatus(o->GetObjectHandle(), commandA, value);
    status.SetCommandStatus(o->GetObjectHandle(), commandB, !value);
    if (refresh) RefreshObject(o);
  }
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::SetCommandStatusOnConfigs(const ScriptableVec& objects, bool value,
                                                            ClassId command, bool refresh) {
  auto& status = qor::framework::CCommandStatusManager::Instance();
  for (CScriptable* o : objects) {
    status.SetCommandStatus(o->GetObjectHandle(), command, value);
    if (refresh) RefreshObject(o);
  }
}

// Marks the configurations as started or stopped. Objects that are not protocol configurations are
// skipped with a debug line.
template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::SetProtocolStarting(const ScriptableVec& objects, bool value) {
  for (CScriptable* o : objects) {
    if (auto* cfg = dynamic_cast<qor::core::CProtocolConfig*>(o))
      cfg->protocolStarted = value;
    else
      PCI_DEBUG("Protocol config not found while setting protocol starting.");
  }
}

// Starts or stops the protocol on one port. A start leaves only stop enabled among the four
// commands; a stop leaves start and establish enabled.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::StartStopProtocolOnPort(CPort* port, const ScriptableVec& objects,
                                                          bool start) {
  using namespace messages;
  const ClassId command(start ? qor::core::START_PROTOCOL_COMMAND : qor::core::STOP_PROTOCOL_COMMAND);
  // A disabled command counts as success here, whereas establish and advertise return false in the
  // same case.
  if (!IsControlCommandEnabled(objects, start ? "Start Protocol" : "Stop Protocol", command)) return true;
  if (!SendProtocolControlMessage(port, objects, start ? 0 : 1, F)) {
    const std::string verb = start ? "start " : "stop ";
    UserLine(qor::framework::LOG_ERROR, kStartStopFailed, __LINE__, verb, ProtocolName);
    // Thrown before any status is touched, so a failed send leaves the commands as they were.
    throw qor::framework::CCommandErrorException(verb + ProtocolName + " failed.");
  }
  if (start) {
    SetCommandPairStatus(objects, false, ClassId(qor::core::START_PROTOCOL_COMMAND),
                         ClassId(qor::core::STOP_PROTOCOL_COMMAND), true);
    SetProtocolStarting(objects, true);
    SetCommandStatusOnConfigs(objects, false, ClassId(ESTABLISH_PROTOCOL_COMMAND), true);
    SetCommandStatusOnConfigs(objects, false, ClassId(ADVERTISE_PROTOCOL_COMMAND), true);
  } else {
    SetCommandPairStatus(objects, true, ClassId(qor::core::START_PROTOCOL_COMMAND),
                         ClassId(qor::core::STOP_PROTOCOL_COMMAND), true);
    SetProtocolStarting(objects, false);
    SetCommandStatusOnConfigs(objects, true, ClassId(ESTABLISH_PROTOCOL_COMMAND), true);
    SetCommandStatusOnConfigs(objects, false, ClassId(ADVERTISE_PROTOCOL_COMMAND), true);
  }
  return true;
}

// First half of the two-step start: establish goes off, advertise and stop come on, and the start
// command's status is left alone.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::EstablishProtocolOnPort(CPort* port, const ScriptableVec& objects) {
  using namespace messages;
  if (!IsControlCommandEnabled(objects, "Establish Protocol", ClassId(ESTABLISH_PROTOCOL_COMMAND)))
    return false;
  if (!SendProtocolControlMessage(port, objects, 3, F)) {
    UserLine(qor::framework::LOG_ERROR, kEstablishFailed, __LINE__, ProtocolName);
    throw qor::framework::CCommandErrorException("Establish " + ProtocolName + " failed.");
  }
  // No refresh here, because the next call covers the same objects and does it.
  SetCommandPairStatus(objects, false, ClassId(ESTABLISH_PROTOCOL_COMMAND),
                       ClassId(ADVERTISE_PROTOCOL_COMMAND), false);
  SetCommandStatusOnConfigs(objects, true, ClassId(qor::core::STOP_PROTOCOL_COMMAND), true);
  SetProtocolStarting(objects, true);
  return true;
}

// Second half of the two-step start. Afterwards only stop is enabled, the same command state that
// a direct start leaves. The started flag is not touched here; establishing has its own call to
// set it.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::AdvertiseProtocolOnPort(CPort* port, const ScriptableVec& objects) {
  using namespace messages;
  if (!IsControlCommandEnabled(objects, "Advertise Protocol", ClassId(ADVERTISE_PROTOCOL_COMMAND)))
    return false;
  if (!SendProtocolControlMessage(port, objects, 2, F)) {
    UserLine(qor::framework::LOG_ERROR, kAdvertiseFailed, __LINE__, ProtocolName);
    throw qor::framework::CCommandErrorException("Advertise " + ProtocolName + " failed.");
  }
  SetCommandStatusOnConfigs(objects, false, ClassId(ESTABLISH_PROTOCOL_COMMAND), false);
  SetCommandStatusOnConfigs(objects, false, ClassId(ADVERTISE_PROTOCOL_COMMAND), false);
  SetCommandPairStatus(objects, false, ClassId(qor::core::START_PROTOCOL_COMMAND),
                       ClassId(qor::core::STOP_PROTOCOL_COMMAND), true);
  return true;
}

// Runs start or stop port by port, with a user message before and after each. The label uses
// commandName, or the protocol name when that is empty. If a port throws, its finishing message is
// not written.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::StartStopProtocols(const ScriptableVec& objects, bool start,
                                                     const std::string& commandName) {
  using namespace messages;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PortConfigListMap map;
  BuildPortCfgListMap(map, objects);
  bool result = true;
  const std::string label =
      std::string(start ? "Start " : "Stop ") + (commandName.empty() ? ProtocolName : commandName);
  for (auto& entry : map) {
    UserLine(qor::framework::LOG_INFO, kControlStarting, __LINE__, label, NameOf(entry.first));
    const bool done = StartStopProtocolOnPort(entry.first, entry.second, start);
    UserLine(qor::framework::LOG_INFO, kControlFinished, __LINE__, label, NameOf(entry.first));
    result = result && done;
  }
  return result;
}

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::EstablishProtocols(const ScriptableVec& objects) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PortConfigListMap map;
  BuildPortCfgListMap(map, objects);
  bool result = true;
  // The call stands to the left of && so that it runs for each port even after an earlier one
  // returned false; the other way round, short-circuiting would skip the rest.
  for (auto& entry : map) result = EstablishProtocolOnPort(entry.first, entry.second) && result;
  return result;
}

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::AdvertiseProtocols(const ScriptableVec& objects) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PortConfigListMap map;
  BuildPortCfgListMap(map, objects);
  bool result = true;
  // Same operand order as in EstablishProtocols, for the same reason.
  for (auto& entry : map) result = AdvertiseProtocolOnPort(entry.first, entry.second) && result;
  return result;
}

}  // namespace qor::travex
