/*
 * Drives one routing protocol's configuration from the host's callbacks. Construction registers
 * apply handlers and validators bound to this object, so the host's calls enter through the apply
 * and validation members, which ask the virtual hooks for whatever is particular to the protocol.
 * Maps keyed by port carry interface handles and outstanding replies from the port apply to the
 * project apply, which waits for the replies before it deletes interfaces. The default hooks lean
 * towards doing more validation, and a protocol overrides them to skip work. Destruction takes the
 * online delegate off the ports that still exist.
 */
#pragma once
// The routing core's generic configuration engine of one protocol. It ties
// the protocol to the host's apply and validation machinery, keeps per test
// port the interface handles and the replies still outstanding, and calls
// its virtual hooks wherever the protocol has something to say.
//
// T is the protocol's router-configuration class, PROTOCOL_FLAG the flag
// given to the routing core's result registration and DAEMON the daemon
// number given to every routing-core call that takes one.
//
// This header holds the class, its construction and its default hooks; the
// headers included at its end define the rest of its members by concern
// (apply, interfaces, sending, validation, protocol control, event log,
// port offline).
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BllAssert.h"
#include "CachedLogger.h"
#include "OperationObjectSet.h"
#include "ngc_1_bll/Messages.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/RpcManager.h"
#include "qor/core/Validation.h"
#include "qor/framework/Command.h"
#include "qor/framework/Logger.h"
#include "qor/framework/Resource.h"
#include "qor/framework/Scriptable.h"
#include "qor/framework/Task.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "qor/travex/RoutingApply.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/UserMessages.h"
#include "zimlink/Message.h"

// Argument appenders of the host's formatter; the plug-in that builds this
// engine defines them.
namespace qor::framework {
// These sit in the formatter's own namespace so that argument-dependent lookup finds them from the
// templates in qor::travex.
ResourceFormatter& operator<<(ResourceFormatter& f, const char* text);
ResourceFormatter& operator<<(ResourceFormatter& f, const std::string& text);
ResourceFormatter& operator<<(ResourceFormatter& f, int32_t value);
ResourceFormatter& operator<<(ResourceFormatter& f, uint32_t value);
}  // namespace qor::framework

namespace qor::travex {

// The source path that the engine's log lines and assertions name.
inline constexpr const char* kProtocolConfigImplSource = "../../travex/bll/include\\ProtocolConfigImpl";

// The values fix the order of a walk over OperationBuckets, which is an ordered map: DELETE comes
// first, then MODIFY, then ADD.
enum OperationType : int { DELETE = 0, MODIFY = 1, ADD = 2 };

// Class id (as an integer) to objects.
using OperationBucket = std::map<int32_t, OperationObjectSet>;
using OperationBuckets = std::map<OperationType, OperationBucket>;

// Indexing creates the three empty entries, so later code can look up any operation and find a
// bucket, if only an empty one.
inline void InitOperationBuckets(OperationBuckets& buckets) {
  buckets.clear();
  buckets[DELETE];
  buckets[MODIFY];
  buckets[ADD];
}

// A class entry can be present with an empty set, so the map's own size does not answer this. The
// sets' empty() does not sort their tails, which keeps the test cheap before the buckets are read.
inline bool BucketHasObjects(const OperationBucket& bucket) {
  for (const auto& entry : bucket)
    if (!entry.second.empty()) return true;
  return false;
}

#define TRAVEX_PCI_LOG(loggerExpr, level, method, streamExpr) \
  TRAVEX_LOG_AT(loggerExpr, level, method, ::qor::travex::kProtocolConfigImplSource, streamExpr)
// These four need `this`, so they work only inside non-static members of the engine. The stream
// expression is evaluated only when the level is on, so it must not have side effects the code
// depends on.
#define PCI_DEBUG(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_DEBUG, Debug, streamExpr)
#define PCI_INFO(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_INFO, Info, streamExpr)
#define PCI_WARN(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_WARN, Warn, streamExpr)
#define PCI_ERROR(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_ERROR, Error, streamExpr)
// The expression argument is text given by the caller, not taken from the condition, so it may
// differ from the variable's name in the code: the port check reports pPort.
#define PCI_ASSERT(cond, message, expression) \
  TRAVEX_ASSERT(cond, message, expression, ::qor::travex::kProtocolConfigImplSource)

// A protocol derives from this class and supplies at least the pure virtual hooks. The base
// constructor registers with the host before the derived part exists, so no apply or validation
// may run until the derived constructor has finished. T needs a CLASS_ID, the interface-change
// accessors and the host's object interface.
template <typename T, uint32_t PROTOCOL_FLAG, int DAEMON>
class ProtocolConfigImpl {
 public:
  using CScriptable = qor::framework::CScriptable;
  using ScriptableVec = qor::framework::ScriptableVec;
  using ClassId = qor::framework::ClassId;
  using PropId = qor::framework::PropId;
  using RelationType = qor::framework::RelationType;
  using RelationDir = qor::framework::RelationDir;
  using CPort = qor::core::CPort;
  using ApplyContext = qor::core::ApplyContext;
  using ValidationContext = qor::core::ValidationContext;
  using ConfigList = std::vector<T*>;

  // Plain pointers: an entry does not keep either object alive.
  struct PendingInterface {
    CScriptable* Owner = nullptr;
    CScriptable* Interface = nullptr;
    bool IsRouterId = false;
  };
  // A Handle of 0 is the state before one is filled in.
  struct OwnedInterfaceHandle {
    CScriptable* Interface = nullptr;
    uint32_t Handle = 0;
  };
  using HandleList = std::vector<uint32_t>;
  using OwnedHandleMap = std::map<CScriptable*, OwnedInterfaceHandle>;
  using PortHandleMaps = std::map<CPort*, OwnedHandleMap>;

  // The name is used in two forms: lower-cased in the developer logger's category and unchanged in
  // the user logger's.
  ProtocolConfigImpl(const std::string& category, const std::string& name);
  virtual ~ProtocolConfigImpl();
  // Handlers, validators and delegates are bound to this object's address, so a copy's callbacks
  // would still run on the object it was copied from.
  ProtocolConfigImpl(const ProtocolConfigImpl&) = delete;
  ProtocolConfigImpl& operator=(const ProtocolConfigImpl&) = delete;

  // ---- hooks, in slot order
  virtual int32_t GetMaxEventLog(const std::string& key, CPort* port);
  // The lists come by value, so an override may sort or trim them without touching those of the
  // port apply. The result is in seconds and is passed to the routing core as the port's estimate
  // for this daemon.
  virtual int32_t ReconfigTimeoutEstimate(ConfigList configs, ConfigList removed, OperationBuckets& buckets,
                                          CPort* port);
  virtual bool IsProtocolUp(T* config) = 0;
  // Returning false keeps a configuration out of the removed list and out of the default
  // validation checks. Current configurations are still collected and written, so WritePrtclCfg
  // has to deal with inactive ones itself.
  virtual bool IsProtocolActive(T* config) {
    (void)config;
    return true;
  }
  // The default is the same integer that AddObjectToDelete uses as its bucket key.
  virtual int32_t GetConfigObjectType(T* config) {
    return static_cast<int32_t>(config->GetClassId().GetAsInt());
  }
  virtual std::vector<ClassId> GetConfigClassOrder() = 0;
  virtual bool IsConfigRouterIdRequired() { return false; }
  // ifChange holds the bits from GetInterfaceChangeFlags, with 0 for no change. Return true when
  // something was written, since that decides whether and how the port's state result is
  // registered.
  virtual bool WritePrtclCfg(OperationBuckets& buckets, ScriptableVec& processed, T* config,
                             uint8_t ifChange) = 0;
  virtual int32_t AddModifyCfgObject(OperationType op, OperationBucket& bucket, CPort* port) = 0;
  // Queues the configuration object alone; a protocol whose child objects must be deleted
  // separately has to add them in an override. The port apply ignores the result.
  virtual bool RemoveProtocolConfig(OperationBuckets& buckets, ScriptableVec& processed, T* config) {
    return AddObjectToDelete(buckets, processed, config);
  }
  // The caller does not check its cast, so port is null if the context's current object is not a
  // port.
  virtual void DoPostPortApply(ApplyContext& context, CPort* port) {
    (void)context;
    (void)port;
  }
  // Runs after the interface replies are in and the interface deletions have been sent.
  virtual void DoPostProjectApply(ApplyContext& context, CScriptable* project) {
    (void)context;
    (void)project;
  }
  // The removed list is separate because those configurations are no longer among the current
  // ones, yet can still affect a finding.
  virtual void DoValidatePort(ValidationContext& context, CPort* port, const ConfigList& configs,
                              const ConfigList& removed) = 0;
  virtual void DoValidatePortGroup(ValidationContext& context, CScriptable* portGroup,
                                   const ConfigList& configs, const ConfigList& removed) = 0;
  virtual void DoValidateProject(ValidationContext& context, CScriptable* project, const ConfigList& configs,
                                 const ConfigList& removed) {
    (void)context;
    (void)project;
    (void)configs;
    (void)removed;
  }
  virtual bool IsRouterInterfaceValidationRequired(const ConfigList& configs, const ConfigList& removed);
  virtual bool IsProtocolConfigValidationRequired(const ConfigList& configs, const ConfigList& removed);
  virtual bool IsProtocolConfigChildrenDirty(CPort* port, const ConfigList& configs,
                                             const ConfigList& removed);
  virtual void ValidateActivePortPhy(ValidationContext& context) { (void)context; }
  virtual bool IsPortGroupValidationRequired(ValidationContext& context, const ConfigList& configs,
                                             const ConfigList& removed);
  virtual bool IsProjectValidationRequired(ValidationContext& context, const ConfigList& configs,
                                           const ConfigList& removed);
  // obj must not be null. Queuing the same object twice leaves it once in the bucket, whose set
  // drops repeats, but twice in processed, which is a plain list.
  virtual bool AddObjectToDelete(OperationBuckets& buckets, ScriptableVec& processed, CScriptable* obj) {
    buckets[DELETE][static_cast<int32_t>(obj->GetClassId().GetAsInt())].insert(obj);
    processed.push_back(obj);
    return true;
  }
  // The default leaves out as it was, so the caller sees no routers added.
  virtual void GetGracefulRestartRouters(CPort* port, const ScriptableVec& configs, ScriptableVec& out) {
    (void)port;
    (void)configs;
    (void)out;
  }
  // The default adds no routes and reports failure; a protocol that can show its routes overrides
  // it.
  virtual bool ViewRoutes(CScriptable* target, ScriptableVec& routes) {
    (void)target;
    (void)routes;
    TRAVEX_PCI_LOG(DevLog(), qor::framework::LOG_ERROR, Error,
                   ProtocolName << " does not support View Routes command.");
    return false;
  }

  // ---- apply
  void OnApplyToIL(ApplyContext& context);
  void PostPortApply(ApplyContext& context);
  void PostProjectApply(ApplyContext& context);
  void CollectProtocolConfigs(CScriptable* obj, ConfigList& configs, ConfigList& removed);
  uint8_t GetInterfaceChangeFlags(T* config);

  // ---- interfaces
  bool ConfigureInterfaces(const ConfigList& configs, const ConfigList& removed, CPort* port);
  void ParseResponseConfigIf(uint16_t value, const Message& reply, void* userContext);
  void SendDeleteInterfaces(CPort* port, HandleList& handles);
  void ParseResponseDeleteConfigIf(uint16_t value, const Message& reply, void* userContext);
  bool RelinkInterfaces(unsigned ipVersionBits, T* config, ScriptableVec& relinked);

  // ---- sending
  bool SendOperationBuckets(ApplyContext& context, CPort* port, OperationBuckets& buckets,
                            ScriptableVec& processed);
  void DeleteProtocolObjects(CPort* port, OperationBucket& bucket, CProtocolConfigHandler& handler);
  int32_t SendDeleteObjects(CPort* port, Message& request,
                            const std::vector<ngc_1_bll::DeleteObjectEntry>& entries);
  void ResetInterfaceChange(OperationBucket& bucket);
  void MarkObjectsProcessed(ApplyContext& context, const ScriptableVec& objects, bool flag);
  [[noreturn]] void ReportConfigFailure(const std::string& portName);

  // ---- event logging (switching each configuration's event log)
  void ApplyEventLogSubscriptions();

  // ---- protocol control (ProtocolControl.h)
  // Test port to the objects on it, in input order; only online ports (every
  // port in simulation mode) get an entry.
  using PortConfigListMap = std::map<CPort*, ScriptableVec>;
  CScriptable* FindProtocolParent(CScriptable* obj);
  void BuildPortCfgListMap(PortConfigListMap& map, const ScriptableVec& objects);
  void GetScriptableCfgListFromHndList(ScriptableVec& out, const std::vector<uint32_t>& handles,
                                       ClassId cfgClass, ClassId cmdClass);
  bool GetPortCfgListMapFromHndList(PortConfigListMap& map, ScriptableVec& objects,
                                    const std::vector<uint32_t>& handles, const std::string& commandName,
                                    ClassId cfgClass, ClassId cmdClass);
  bool IsControlCommandEnabled(const ScriptableVec& objects, const std::string& commandName,
                               ClassId cmdClass);
  bool SendProtocolControlMessage(CPort* port, const ScriptableVec& objects, int kind, uint32_t flags);
  bool StartStopProtocolOnPort(CPort* port, const ScriptableVec& objects, bool start);
  bool EstablishProtocolOnPort(CPort* port, const ScriptableVec& objects);
  bool AdvertiseProtocolOnPort(CPort* port, const ScriptableVec& objects);
  bool StartStopProtocols(const ScriptableVec& objects, bool start, const std::string& commandName);
  bool EstablishProtocols(const ScriptableVec& objects);
  bool AdvertiseProtocols(const ScriptableVec& objects);
  void SetCommandPairStatus(const ScriptableVec& objects, bool value, ClassId commandA, ClassId commandB,
                            bool refresh);
  void SetCommandStatusOnConfigs(const ScriptableVec& objects, bool value, ClassId command, bool refresh);
  void SetProtocolStarting(const ScriptableVec& objects, bool value);

  // ---- control events (ProtocolEvents.h)
  // Sends each port of the command's targets one control event with the
  // handles of its selected routers; true when at least one port was sent it.
  bool RunControlCommand(const std::vector<uint32_t>& handles, const ngc_1_bll::ControlEvent& event,
                         const ngc_1_bll::EventListEntry& entry, ClassId cfgClass,
                         qor::framework::CCommand* command);
  bool SendControlProtocolEvent(CPort* port, const ScriptableVec& objects, ngc_1_bll::ControlEvent event,
                                ngc_1_bll::EventListEntry entry);
  // One synchronous ngc_1.PerformEvent; false only when the port did not
  // answer success.
  bool PerformEvent(CPort* port, const std::vector<ngc_1_bll::EventListEntry>& events);

  // ---- port offline
  void OnPortStatusChanged(CScriptable* obj, PropId prop);
  // Deletes the port's router configurations and its interfaces (ProtocolConfigOffline.h).
  void DeleteAllProtocolObjects(CPort* port);

  // ---- validation (ProtocolValidation.h)
  void OnValidatePort(ValidationContext& context);
  void OnValidatePortGroup(ValidationContext& context);
  void OnValidateProject(ValidationContext& context);
  bool ValidateBfd(ValidationContext& context, CPort* port, T* config);
  void CheckRouterGatewaysAndLinkLayer(ValidationContext& context, CPort* port, T* config);
  qor::core::CIpv6If* GetIpv6If(T* config);
  bool CheckRouterInterfaces(ValidationContext& context, T* config, unsigned ipVersionBits);
  // Hands a finding to the context: location = source path + line, message = the template's text.
  void AddFinding(ValidationContext& context, bool isError, int line,
                  qor::framework::ResourceFormatter& message);
  // The names of a port group's ports for the user's texts: ", " before each member's port but
  // the first member's; a member without a port adds nothing.
  static std::string PortListText(CScriptable* group);

  const std::string& GetProtocolName() const { return ProtocolName; }

 protected:
  // Can be null while the host has no factory or no such logger. The log macros test for that, and
  // code that calls the logger directly must do the same.
  qor::framework::BLLLogger* DevLog() const { return devLog_.Get(); }
  qor::framework::BLLLogger* UserLog() const { return userLog_.Get(); }

  // A reply's port, from its user context (null when there is none).
  static CPort* PortOfContext(void* userContext) {
    if (!userContext) return nullptr;
    // The pointer must have been stored as a CScriptable*, because a void pointer may only be cast
    // back to the type it came from. The dynamic_cast then finds the port, or gives null for an
    // object of another class.
    return dynamic_cast<CPort*>(static_cast<CScriptable*>(userContext));
  }
  // A null object gives an empty name, so log lines can use this without a check.
  static std::string NameOf(const CScriptable* obj) { return obj ? obj->GetName() : std::string(); }

  // Logs the routing core's failure template on the user logger and throws the command error.
  [[noreturn]] void FailCommand(uint64_t templateId, const std::string& text, const std::string& portName,
                                int line);
  // The map of handles for an interface of `cls`, or null for a non-IP interface.
  PortHandleMaps* HandleMapFor(CScriptable* iface);
  // A user-log line from a routing-core template and its arguments {1}, {2}, ...
  template <typename... Args>
  void UserLine(int level, uint64_t templateId, int line, const Args&... args);
  // Yield, then let the object's emulated device show its new state.
  void RefreshObject(CScriptable* obj);

 public:
  // ---- members, in declaration order
  int32_t DefaultReconfigTimeout = 3600;
  std::string ProtocolName;
  // Keyed by handle rather than by pointer, so that a port deleted in the meantime is simply not
  // found instead of being reached through a stale pointer.
  std::map<uint32_t, bool> StatusDelegatePorts;
  std::map<CPort*, HandleList> LastHandleLists;
  // Filled before the project apply, which sends a port's list only if it is not empty and the
  // port's reconfiguration has completed.
  std::map<CPort*, HandleList> HandlesToDelete;
  std::map<CPort*, std::vector<PendingInterface>> PendingInterfaces;
  // Each of the four maps holds at most one handle per port and key object. Keeping the kinds
  // apart lets one object have, for example, both a global and a link-local IPv6 handle on the
  // same port.
  PortHandleMaps Ipv4IfHandles;
  PortHandleMaps Ipv6GlobalIfHandles;
  PortHandleMaps Ipv6LinkLocalIfHandles;
  PortHandleMaps RouterIdIfHandles;
  // False means a reply is still awaited and true that it has been handled. The project apply
  // waits while any entry is false, then clears the map so that the next apply starts without
  // leftovers.
  std::map<CPort*, bool> InterfaceReplyDone;
  qor::core::ApplyObjectHandler PortApplyHandler;
  qor::core::ApplyObjectHandler PortPostApplyHandler;
  qor::core::ApplyObjectHandler ProjectPostApplyHandler;
  qor::core::Validator PortValidator;
  qor::core::Validator PortGroupValidator;
  qor::core::Validator ProjectValidator;
  // Made once in the constructor and bound to this engine, so the engine must outlive any request
  // whose reply they are to receive.
  qor::core::ReplyDelegate ConfigIfReplyDelegate;
  qor::core::ReplyDelegate DeleteIfReplyDelegate;
  // The same delegate is registered by the port apply and passed again by the destructor to
  // unregister it.
  qor::framework::PropertyChangeDelegate PortStatusDelegate;

 private:
  // Lower-case protocol name, for the developer logger's category.
  static std::string LowerCase(std::string text) {
    // The character is taken as unsigned because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  }

  std::string category_;
  CachedLogger devLog_;
  CachedLogger userLog_;
};

// ---------------------------------------------------------------- construction

template <typename T, uint32_t F, int D>
ProtocolConfigImpl<T, F, D>::ProtocolConfigImpl(const std::string& category, const std::string& name)
    : ProtocolName(name),
      category_(category),
      devLog_("morvane.routing." + LowerCase(name)),
      userLog_("user." + name) {
  // The destructor looks ports up by handle, so the registry must outlive the engine.
  (void)qor::framework::CHandleRegistry::Instance();

  // Fills in a handler completely but does not register it, since the callers use two different
  // registration calls: one for the apply itself and one for the step after it.
  auto setUp = [&](qor::core::ApplyObjectHandler& h, ClassId cls,
                   void (ProtocolConfigImpl::*fn)(ApplyContext&)) {
    h.SetUnregisterOnDelete(false);
    h.SetName(ProtocolName);
    h.SetCategoryName(category_);
    h.SetClassId(cls);
    h.SetApplyDelegate(qor::core::ApplyDelegate(this, fn));
  };
  auto& registry = qor::core::ApplyToILHandlerRegistry::Instance();
  setUp(PortApplyHandler, ClassId(CPort::CLASS_ID), &ProtocolConfigImpl::OnApplyToIL);
  registry.RegisterOnApplyObjectHandler(PortApplyHandler);
  setUp(PortPostApplyHandler, ClassId(CPort::CLASS_ID), &ProtocolConfigImpl::PostPortApply);
  registry.RegisterPostApplyObjectHandler(PortPostApplyHandler);
  // The project has only this later step; there is no handler for it during the apply proper.
  setUp(ProjectPostApplyHandler, ClassId(qor::framework::CProject::CLASS_ID),
        &ProtocolConfigImpl::PostProjectApply);
  registry.RegisterPostApplyObjectHandler(ProjectPostApplyHandler);

  // Unlike the handlers, which share the plain protocol name, each validator gets a suffix: a
  // protocol named Abc has AbcPort, AbcPortGroup and AbcProject. Registration comes last, once the
  // level and the delegate are set.
  auto setUpValidator = [&](qor::core::Validator& v, const char* suffix, ClassId level,
                            void (ProtocolConfigImpl::*fn)(ValidationContext&)) {
    v.SetUnregisterOnDelete(false);
    v.SetName(ProtocolName + suffix);
    v.SetCategoryName(category_);
    v.SetOperatingLevelClassId(level);
    v.SetValidateDelegate(qor::core::ValidateDelegate(this, fn));
    qor::core::ValidatorRegistry::Instance().RegisterValidator(v);
  };
  setUpValidator(PortValidator, "Port", ClassId(CPort::CLASS_ID), &ProtocolConfigImpl::OnValidatePort);
  setUpValidator(PortGroupValidator, "PortGroup", ClassId(qor::core::CPhysicalPortGroup::CLASS_ID),
                 &ProtocolConfigImpl::OnValidatePortGroup);
  setUpValidator(ProjectValidator, "Project", ClassId(qor::framework::CProject::CLASS_ID),
                 &ProtocolConfigImpl::OnValidateProject);

  // The delegates are set here, before any apply can run, because the port apply already registers
  // PortStatusDelegate on the first port it meets.
  ConfigIfReplyDelegate = qor::core::ReplyDelegate(this, &ProtocolConfigImpl::ParseResponseConfigIf);
  DeleteIfReplyDelegate = qor::core::ReplyDelegate(this, &ProtocolConfigImpl::ParseResponseDeleteConfigIf);
  PortStatusDelegate = qor::framework::PropertyChangeDelegate(this, &ProtocolConfigImpl::OnPortStatusChanged);
  DefaultReconfigTimeout = 3600;
}

template <typename T, uint32_t F, int D>
ProtocolConfigImpl<T, F, D>::~ProtocolConfigImpl() {
  for (const auto& entry : StatusDelegatePorts) {
    // A port that is gone gives null, and the cast passes null on, so it is skipped. On a port
    // that remains, the delegate has to come off because it points into this object.
    CPort* port = dynamic_cast<CPort*>(qor::framework::CHandleRegistry::Instance().Find(entry.first));
    if (port) port->UnregisterPropertyChangeDelegate(qor::core::CPort::PROP_ONLINE, PortStatusDelegate);
  }
  StatusDelegatePorts.clear();
}

// ---------------------------------------------------------------- default hooks

template <typename T, uint32_t F, int D>
int32_t ProtocolConfigImpl<T, F, D>::ReconfigTimeoutEstimate(ConfigList configs, ConfigList removed,
                                                             OperationBuckets& buckets, CPort* port) {
  (void)configs;
  (void)removed;
  (void)buckets;
  (void)port;
  PCI_DEBUG("Use default ReconfigTimeoutEstimate " << DefaultReconfigTimeout
                                                   << " sec. for Protocol = " << ProtocolName);
  // One figure for the whole port, whatever the number of configurations: 3600 seconds, or an
  // hour, unless the protocol has changed the field.
  return DefaultReconfigTimeout;
}

// Looks for a single reason to validate and stops at the first one found: an interface removed
// from a configuration, a used interface that is not clean, or a changed stack beneath one.
// Removed configurations are not looked at, so a port with nothing but removals gives false.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsRouterInterfaceValidationRequired(const ConfigList& configs,
                                                                      const ConfigList& removed) {
  (void)removed;
  bool need = false;
  for (T* cfg : configs) {
    // Null entries and inactive configurations are passed over, so changes to their interfaces
    // alone do not ask for validation.
    if (!cfg || !IsProtocolActive(cfg)) continue;
    ScriptableVec gone;
    cfg->GetRemovedObjects(gone, ClassId(qor::core::CNetworkInterface::CLASS_ID),
                           RelationType(qor::core::RELATION_USES_IF));
    if (!gone.empty()) {
      need = true;
      break;
    }
    ScriptableVec used;
    cfg->GetObjects(used, ClassId(qor::core::CNetworkInterface::CLASS_ID),
                    RelationType(qor::core::RELATION_USES_IF));
    // A router may be linked to another whose top-level interface carries the stack. Each step
    // allows for null, so a configuration without a parent or a link falls back to its own
    // interfaces.
    CScriptable* router = cfg->GetParent();
    CScriptable* linked = router ? router->GetObject(ClassId(qor::core::CRouter::CLASS_ID),
                                                     RelationType(qor::core::RELATION_LINKED_ROUTER))
                                 : nullptr;
    CScriptable* linkedTop = linked ? linked->GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                                        RelationType(qor::core::RELATION_TOP_LEVEL_IF))
                                    : nullptr;
    for (CScriptable* i : used) {
      if (i->GetObjectState() != qor::framework::STATE_CLEAN) {
        need = true;
        break;
      }
      // With a linked top-level interface, the layer below it is the one checked for every used
      // interface; otherwise each interface's own lower layer is. If there is none, or it is not
      // an emulated one, the cast gives null and the check is passed over.
      CScriptable* lower = (linkedTop ? linkedTop : i)
                               ->GetObject(ClassId(qor::core::CNetworkInterface::CLASS_ID),
                                           RelationType(qor::core::RELATION_STACKED_ON));
      auto* emulated = dynamic_cast<qor::core::CEmulatedIf*>(lower);
      if (emulated && emulated->IsIfStackDirty()) {
        need = true;
        break;
      }
    }
    // The inner break leaves only the walk over interfaces; this one ends the walk over
    // configurations as well.
    if (need) break;
  }
  PCI_DEBUG("RouterInterface for protocol " << ProtocolName << ", needValidation = " << (need ? 1 : 0));
  return need;
}

// Looks only at the state of the configuration objects themselves. Changes in the objects below
// them are the business of IsProtocolConfigChildrenDirty.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsProtocolConfigValidationRequired(const ConfigList& configs,
                                                                     const ConfigList& removed) {
  (void)removed;
  bool need = false;
  for (T* cfg : configs)
    if (cfg && IsProtocolActive(cfg) && cfg->GetObjectState() != qor::framework::STATE_CLEAN) need = true;
  PCI_DEBUG("ProtocolConfig " << ProtocolName << ", needValidation = " << (need ? 1 : 0));
  return need;
}

// The base class does not know a protocol's child objects, so it answers true, which costs extra
// validation but misses no change. The warning is logged on each call until a protocol overrides
// this.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsProtocolConfigChildrenDirty(CPort* port, const ConfigList& configs,
                                                                const ConfigList& removed) {
  (void)port;
  (void)configs;
  (void)removed;
  PCI_WARN("Protocol "
           << ProtocolName
           << " need to override IsProtocolConfigChildrenDirty to avoid unnecessary config validation");
  return true;
}

// Answers true whatever the lists hold, even when both are empty; an override can look at them to
// rule out groups with nothing to check.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsPortGroupValidationRequired(ValidationContext& context,
                                                                const ConfigList& configs,
                                                                const ConfigList& removed) {
  (void)context;
  (void)configs;
  (void)removed;
  PCI_WARN("Protocol "
           << ProtocolName
           << " need to override IsPortGroupValidationRequired to avoid unnecessary config validation");
  return true;
}

// Has the same cautious default as the port-group hook, but for the whole project.
// DoValidateProject does nothing by default, so a protocol that leaves that hook alone can return
// false here without losing a check of its own.
template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsProjectValidationRequired(ValidationContext& context,
                                                              const ConfigList& configs,
                                                              const ConfigList& removed) {
  (void)context;
  (void)configs;
  (void)removed;
  PCI_WARN(
      "Protocol " << ProtocolName
                  << " need to override IsProjectValidationRequired to avoid unnecessary config validation");
  return true;
}

}  // namespace qor::travex

// The members defined out of the class, by concern.
#include "ProtocolApply.h"
#include "ProtocolConfigOffline.h"
#include "ProtocolControl.h"
#include "ProtocolEventLog.h"
#include "ProtocolEvents.h"
#include "ProtocolInterfaces.h"
#include "ProtocolSending.h"
#include "ProtocolValidation.h"
