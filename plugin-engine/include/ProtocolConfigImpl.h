#pragma once
// The routing core's generic configuration engine of one protocol. It ties
// the protocol to the host's apply and validation machinery, keeps per test
// port the interface handles and the replies still outstanding, and calls
// its virtual hooks wherever the protocol has something to say.
//
// T is the protocol's router-configuration class, PROTOCOL_FLAG the flag
// given to the routing core's result registration and DAEMON the daemon
// number given to every routing-core call that takes one.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BllAssert.h"
#include "CachedLogger.h"
#include "ngc_1_bll/Messages.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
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
#include "zimlink/Message.h"

// Argument appenders of the host's formatter; the plug-in that builds this
// engine defines them.
namespace qor::framework {
ResourceFormatter& operator<<(ResourceFormatter& f, const char* text);
ResourceFormatter& operator<<(ResourceFormatter& f, const std::string& text);
ResourceFormatter& operator<<(ResourceFormatter& f, int32_t value);
ResourceFormatter& operator<<(ResourceFormatter& f, uint32_t value);
}  // namespace qor::framework

namespace qor::travex {

// The source path that the engine's log lines and assertions name.
inline constexpr const char* kProtocolConfigImplSource = "../../travex/bll/include\\ProtocolConfigImpl";

// Routing-core message templates (texts in the host).
inline constexpr uint64_t kConfigRefusedTemplate = 0x06000015;
inline constexpr uint64_t kDeleteRefusedTemplate = 0x06000026;

enum OperationType : int { DELETE = 0, MODIFY = 1, ADD = 2 };

// The objects of one class in one bucket, each once, ordered by object.
using OperationObjectSet = std::set<qor::framework::CScriptable*>;
// Class id (as an integer) to objects.
using OperationBucket = std::map<int32_t, OperationObjectSet>;
using OperationBuckets = std::map<OperationType, OperationBucket>;

inline void InitOperationBuckets(OperationBuckets& buckets) {
  buckets.clear();
  buckets[DELETE];
  buckets[MODIFY];
  buckets[ADD];
}

inline bool BucketHasObjects(const OperationBucket& bucket) {
  for (const auto& entry : bucket)
    if (!entry.second.empty()) return true;
  return false;
}

// Host property of a port whose change tells the engine to look at its online state.
inline constexpr qor::framework::PropId kPortOnlineProperty = 0x01028004;

namespace pci_ids {
inline constexpr uint32_t kRouterClass = 0x01007000;
inline constexpr uint32_t kNetworkInterfaceClass = 0x0100B000;
inline constexpr uint32_t kIpv4IfClass = 0x01016000;
inline constexpr uint32_t kIpv6IfClass = 0x01017000;
inline constexpr qor::framework::RelationTypeId kRouterPortRelation = 0x01000003;
inline constexpr qor::framework::RelationTypeId kUsesIfRelation = 0x01000005;
inline constexpr qor::framework::RelationTypeId kStackedOnRelation = 0x01000007;
inline constexpr qor::framework::RelationTypeId kTopLevelIfRelation = 0x01000009;
inline constexpr qor::framework::RelationTypeId kIndirectRouterRelation = 0x0100000C;
}  // namespace pci_ids

#define TRAVEX_PCI_LOG(loggerExpr, level, method, streamExpr)                                 \
  do {                                                                                        \
    ::qor::framework::BLLLogger* pciLogger_ = (loggerExpr);                                   \
    if (pciLogger_ && pciLogger_->IsEnabledFor(level)) {                                      \
      std::ostringstream pciText_;                                                            \
      pciText_ << streamExpr;                                                                 \
      pciLogger_->method(pciText_.str(), ::qor::travex::kProtocolConfigImplSource, __LINE__); \
    }                                                                                         \
  } while (0)
#define PCI_DEBUG(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_DEBUG, Debug, streamExpr)
#define PCI_INFO(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_INFO, Info, streamExpr)
#define PCI_WARN(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_WARN, Warn, streamExpr)
#define PCI_ERROR(streamExpr) TRAVEX_PCI_LOG(this->DevLog(), ::qor::framework::LOG_ERROR, Error, streamExpr)
#define PCI_ASSERT(cond, message, expression) \
  TRAVEX_ASSERT(cond, message, expression, ::qor::travex::kProtocolConfigImplSource)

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

  struct PendingInterface {
    CScriptable* Owner = nullptr;
    CScriptable* Interface = nullptr;
    bool IsRouterId = false;
  };
  struct OwnedInterfaceHandle {
    CScriptable* Interface = nullptr;
    uint32_t Handle = 0;
  };
  using HandleList = std::vector<uint32_t>;
  using OwnedHandleMap = std::map<CScriptable*, OwnedInterfaceHandle>;
  using PortHandleMaps = std::map<CPort*, OwnedHandleMap>;

  ProtocolConfigImpl(const std::string& category, const std::string& name);
  virtual ~ProtocolConfigImpl();
  ProtocolConfigImpl(const ProtocolConfigImpl&) = delete;
  ProtocolConfigImpl& operator=(const ProtocolConfigImpl&) = delete;

  // ---- hooks, in slot order
  virtual int32_t GetMaxEventLog(const std::string& key, CPort* port);
  virtual int32_t ReconfigTimeoutEstimate(ConfigList configs, ConfigList removed, OperationBuckets& buckets,
                                          CPort* port);
  virtual bool IsProtocolUp(T* config) = 0;
  virtual bool IsProtocolActive(T* config) {
    (void)config;
    return true;
  }
  virtual int32_t GetConfigObjectType(T* config) {
    return static_cast<int32_t>(config->GetClassId().GetAsInt());
  }
  virtual std::vector<ClassId> GetConfigClassOrder() = 0;
  virtual bool IsConfigRouterIdRequired() { return false; }
  virtual bool WritePrtclCfg(OperationBuckets& buckets, ScriptableVec& processed, T* config,
                             uint8_t ifChange) = 0;
  virtual int32_t AddModifyCfgObject(OperationType op, OperationBucket& bucket, CPort* port) = 0;
  virtual bool RemoveProtocolConfig(OperationBuckets& buckets, ScriptableVec& processed, T* config) {
    return AddObjectToDelete(buckets, processed, config);
  }
  virtual void DoPostPortApply(ApplyContext& context, CPort* port) {
    (void)context;
    (void)port;
  }
  virtual void DoPostProjectApply(ApplyContext& context, CScriptable* project) {
    (void)context;
    (void)project;
  }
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
  virtual bool AddObjectToDelete(OperationBuckets& buckets, ScriptableVec& processed, CScriptable* obj) {
    buckets[DELETE][static_cast<int32_t>(obj->GetClassId().GetAsInt())].insert(obj);
    processed.push_back(obj);
    return true;
  }
  virtual void GetGracefulRestartRouters(CPort* port, const ScriptableVec& configs, ScriptableVec& out) {
    (void)port;
    (void)configs;
    (void)out;
  }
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

  const std::string& GetProtocolName() const { return ProtocolName; }

 protected:
  qor::framework::BLLLogger* DevLog() const { return devLog_.Get(); }
  qor::framework::BLLLogger* UserLog() const { return userLog_.Get(); }

  // A reply's port, from its user context (null when there is none).
  static CPort* PortOfContext(void* userContext) {
    if (!userContext) return nullptr;
    return dynamic_cast<CPort*>(static_cast<CScriptable*>(userContext));
  }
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
  std::map<uint32_t, bool> StatusDelegatePorts;
  std::map<CPort*, HandleList> LastHandleLists;
  std::map<CPort*, HandleList> HandlesToDelete;
  std::map<CPort*, std::vector<PendingInterface>> PendingInterfaces;
  PortHandleMaps Ipv4IfHandles;
  PortHandleMaps Ipv6GlobalIfHandles;
  PortHandleMaps Ipv6LinkLocalIfHandles;
  PortHandleMaps RouterIdIfHandles;
  std::map<CPort*, bool> InterfaceReplyDone;
  qor::core::ApplyObjectHandler PortApplyHandler;
  qor::core::ApplyObjectHandler PortPostApplyHandler;
  qor::core::ApplyObjectHandler ProjectPostApplyHandler;
  qor::core::Validator PortValidator;
  qor::core::Validator PortGroupValidator;
  qor::core::Validator ProjectValidator;
  qor::core::ReplyDelegate ConfigIfReplyDelegate;
  qor::core::ReplyDelegate DeleteIfReplyDelegate;
  qor::framework::PropertyChangeDelegate PortStatusDelegate;

 private:
  // Lower-case protocol name, for the developer logger's category.
  static std::string LowerCase(std::string text) {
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
  setUp(ProjectPostApplyHandler, ClassId(qor::framework::CProject::CLASS_ID),
        &ProtocolConfigImpl::PostProjectApply);
  registry.RegisterPostApplyObjectHandler(ProjectPostApplyHandler);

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

  ConfigIfReplyDelegate = qor::core::ReplyDelegate(this, &ProtocolConfigImpl::ParseResponseConfigIf);
  DeleteIfReplyDelegate = qor::core::ReplyDelegate(this, &ProtocolConfigImpl::ParseResponseDeleteConfigIf);
  PortStatusDelegate = qor::framework::PropertyChangeDelegate(this, &ProtocolConfigImpl::OnPortStatusChanged);
  DefaultReconfigTimeout = 3600;
}

template <typename T, uint32_t F, int D>
ProtocolConfigImpl<T, F, D>::~ProtocolConfigImpl() {
  for (const auto& entry : StatusDelegatePorts) {
    CPort* port = dynamic_cast<CPort*>(qor::framework::CHandleRegistry::Instance().Find(entry.first));
    if (port) port->UnregisterPropertyChangeDelegate(kPortOnlineProperty, PortStatusDelegate);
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
  return DefaultReconfigTimeout;
}

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::IsRouterInterfaceValidationRequired(const ConfigList& configs,
                                                                      const ConfigList& removed) {
  (void)removed;
  using namespace pci_ids;
  bool need = false;
  for (T* cfg : configs) {
    if (!cfg || !IsProtocolActive(cfg)) continue;
    ScriptableVec gone;
    cfg->GetRemovedObjects(gone, ClassId(kNetworkInterfaceClass), RelationType(kUsesIfRelation));
    if (!gone.empty()) {
      need = true;
      break;
    }
    ScriptableVec used;
    cfg->GetObjects(used, ClassId(kNetworkInterfaceClass), RelationType(kUsesIfRelation));
    CScriptable* router = cfg->GetParent();
    CScriptable* linked =
        router ? router->GetObject(ClassId(kRouterClass), RelationType(kIndirectRouterRelation)) : nullptr;
    CScriptable* linkedTop =
        linked ? linked->GetObject(ClassId(kNetworkInterfaceClass), RelationType(kTopLevelIfRelation))
               : nullptr;
    for (CScriptable* i : used) {
      if (i->GetObjectState() != qor::framework::STATE_CLEAN) {
        need = true;
        break;
      }
      CScriptable* lower = (linkedTop ? linkedTop : i)
                               ->GetObject(ClassId(kNetworkInterfaceClass), RelationType(kStackedOnRelation));
      auto* emulated = dynamic_cast<qor::core::CEmulatedIf*>(lower);
      if (emulated && emulated->IsIfStackDirty()) {
        need = true;
        break;
      }
    }
    if (need) break;
  }
  PCI_DEBUG("RouterInterface for protocol " << ProtocolName << ", needValidation = " << (need ? 1 : 0));
  return need;
}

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

// ---------------------------------------------------------------- port apply

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::OnApplyToIL(ApplyContext& context) {
  CPort* port = dynamic_cast<CPort*>(context.GetCurrentObject());
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_ASSERT(port, "Invalid port while applying protocol config.", "pPort");

  const uint32_t portHandle = port->GetObjectHandle();
  if (StatusDelegatePorts.find(portHandle) == StatusDelegatePorts.end()) {
    port->RegisterPropertyChangeDelegate(kPortOnlineProperty, PortStatusDelegate);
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
    if (flags != 0) {
      PCI_ASSERT(cfg, "Invalid router config while setting interface change.", "routerCfg");
      const uint16_t old = cfg->GetIfChange();
      if (old != flags) {
        PCI_DEBUG("Interface has changed, old: " << old << "; new: " << static_cast<unsigned>(flags));
        cfg->SetIfChange(flags);
      }
    }
    if (WritePrtclCfg(buckets, processed, cfg, flags)) written = true;
  }
  bool wasRemoved = false;
  for (T* r : removed) {
    RemoveProtocolConfig(buckets, processed, r);
    wasRemoved = true;
  }

  if (!configs.empty() || !removed.empty()) {
    OperationBuckets estimateBuckets;
    const int32_t seconds = ReconfigTimeoutEstimate(configs, removed, estimateBuckets, port);
    CProtocolConfigHandler::Instance().SetEstimatedReconfigTimeout(port, D, seconds);
  }

  if (SendOperationBuckets(context, port, buckets, processed)) {
    auto* routingCtx =
        dynamic_cast<RoutingApplySubContext*>(context.GetApplySubContextInstance("RoutingApply"));
    PCI_ASSERT(routingCtx, "Cannot find Routing Apply sub context.", "routingCtx");
    auto& ports = routingCtx->GetPortList();
    ports.push_back(port);
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
  }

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
void ProtocolConfigImpl<T, F, D>::CollectProtocolConfigs(CScriptable* obj, ConfigList& configs,
                                                         ConfigList& removed) {
  using namespace pci_ids;
  const ClassId cfgClass(T::CLASS_ID);
  auto firstRemoved = [&](CScriptable* holder) {
    ScriptableVec gone;
    holder->GetRemovedObjects(gone, cfgClass, RelationType::ParentChild());
    if (gone.empty()) return;
    T* r = dynamic_cast<T*>(gone.front());
    if (r && IsProtocolActive(r)) removed.push_back(r);
  };

  if (T* own = dynamic_cast<T*>(obj->GetObject(cfgClass, RelationType::ParentChild())))
    configs.push_back(own);
  else
    firstRemoved(obj);

  const RelationType routersOfPort(kRouterPortRelation, RelationDir::SOURCE);
  ScriptableVec routers;
  obj->GetObjects(routers, ClassId(kRouterClass), routersOfPort);
  for (CScriptable* router : routers) {
    if (T* cfg = dynamic_cast<T*>(router->GetObject(cfgClass, RelationType::ParentChild())))
      configs.push_back(cfg);
    firstRemoved(router);
  }
  ScriptableVec goneRouters;
  obj->GetRemovedObjects(goneRouters, ClassId(kRouterClass), routersOfPort);
  for (CScriptable* router : goneRouters) firstRemoved(router);
}

template <typename T, uint32_t F, int D>
uint8_t ProtocolConfigImpl<T, F, D>::GetInterfaceChangeFlags(T* cfg) {
  using namespace pci_ids;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  uint8_t flags = 0;
  const ClassId netIf(kNetworkInterfaceClass);
  ScriptableVec used;
  cfg->GetObjects(used, netIf, RelationType(kUsesIfRelation));
  ScriptableVec binding;
  cfg->GetAddedObjects(binding, netIf, RelationType(kUsesIfRelation));
  cfg->GetRemovedObjects(binding, netIf, RelationType(kUsesIfRelation));

  auto* router = dynamic_cast<qor::core::CRouter*>(cfg->GetParent());
  CScriptable* linked =
      router ? router->GetObject(ClassId(kRouterClass), RelationType(kIndirectRouterRelation)) : nullptr;
  if (linked && !dynamic_cast<qor::core::CRouter*>(linked)) linked = nullptr;

  ScriptableVec stackLinks;
  for (CScriptable* i : used) {
    i->GetAddedObjects(stackLinks, netIf, RelationType(kStackedOnRelation));
    i->GetRemovedObjects(stackLinks, netIf, RelationType(kStackedOnRelation));
    CScriptable* below = i->GetObject(netIf, RelationType(kStackedOnRelation));
    if (linked) {
      if (CScriptable* top = linked->GetObject(netIf, RelationType(kTopLevelIfRelation)))
        below = top->GetObject(netIf, RelationType(kStackedOnRelation));
    }
    if (below) {
      auto* emulated = dynamic_cast<qor::core::CEmulatedIf*>(below);
      if ((emulated && emulated->IsIfStackDirty()) || !binding.empty() || !stackLinks.empty()) flags |= 0x01;
    }
    if (i->GetObjectState() != qor::framework::STATE_CLEAN || !stackLinks.empty()) {
      if (i->IsTypeOf(ClassId(kIpv4IfClass))) {
        flags |= 0x02;
      } else if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(i)) {
        flags |= v6->GetAddress().IsLinkLocalAddr() ? 0x08 : 0x04;
      }
    }
  }
  return flags;
}

// ---------------------------------------------------------------- interfaces

template <typename T, uint32_t F, int D>
typename ProtocolConfigImpl<T, F, D>::PortHandleMaps* ProtocolConfigImpl<T, F, D>::HandleMapFor(
    CScriptable* iface) {
  if (!iface) return nullptr;
  if (iface->IsTypeOf(ClassId(pci_ids::kIpv4IfClass))) return &Ipv4IfHandles;
  if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(iface))
    return v6->GetAddress().IsLinkLocalAddr() ? &Ipv6LinkLocalIfHandles : &Ipv6GlobalIfHandles;
  return nullptr;
}

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::ConfigureInterfaces(const ConfigList& configs, const ConfigList& removed,
                                                      CPort* port) {
  using namespace pci_ids;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_DEBUG("Delete interfaces for deleted protocol configs, count = " << removed.size() << " on port "
                                                                       << NameOf(port));
  const ClassId netIf(kNetworkInterfaceClass);

  // Handles of the interfaces that removed configurations no longer use.
  auto takeHandle = [&](PortHandleMaps& maps, CScriptable* owner, CScriptable* iface) {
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
    r->GetRemovedObjects(gone, netIf, RelationType(kUsesIfRelation));
    PCI_DEBUG("Removed network IF count = " << gone.size() << " for protocol config " << r->GetName()
                                            << " on port " << NameOf(port));
    for (CScriptable* i : gone) {
      PortHandleMaps* maps = HandleMapFor(i);
      if (!maps) {
        PCI_DEBUG("Delete interface on protocol delete: non-IP network interface class id "
                  << i->GetClassId() << " for " << r->GetName());
        continue;
      }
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

  PendingInterfaces.erase(port);
  (void)IsConfigRouterIdRequired();

  std::vector<ngc_1_bll::NetworkInterfaceStack_t> stacks;
  std::vector<PendingInterface> pending;
  for (T* c : configs) {
    if (!IsProtocolActive(c)) continue;
    ScriptableVec used;
    c->GetObjects(used, netIf, RelationType(kUsesIfRelation));
    ScriptableVec added;
    c->GetAddedObjects(added, netIf, RelationType(kUsesIfRelation));
    const bool bound = !added.empty();
    CScriptable* router = c->GetParent();
    const bool indirect =
        router && router->GetObject(ClassId(kRouterClass), RelationType(kIndirectRouterRelation)) != nullptr;
    for (CScriptable* x : used) {
      auto* emulated = dynamic_cast<qor::core::CEmulatedIf*>(x);
      if (indirect && emulated) emulated->SetIsDirectlyConnected(false);
      if (!((emulated && emulated->IsIfStackDirty()) || bound)) continue;
      if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(x)) {
        if (v6->GetAddress().IsLinkLocalAddr() && v6->GetPrefixLength() != 128) {
          PCI_DEBUG("Changing IPv6 LL prefix to 128.");
          v6->SetPrefixLength(128);
        }
      }
      auto* netInterface = dynamic_cast<qor::core::CNetworkInterface*>(x);
      if (!netInterface) continue;
      ngc_1_bll::NetworkInterfaceStack_t stack;
      netInterface->GetNetworkInterfaceStackAsILStructs(stack, nullptr, ClassId());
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
    InterfaceReplyDone.emplace(port, false);
    PCI_INFO("Sent Async message to configure If on port " << NameOf(port));
  }
  return true;
}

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
  if (pending.size() != handles.size()) {
    PCI_ERROR("ParseResponseConfigIf: Unmatched interface-handle sizes, proto size "
              << pending.size() << " hndvec size " << handles.size());
    PCI_ERROR("ParseResponseConfigIf: Unmatched interface-handle sizes");
    throw qor::framework::CQorException("ParseResponseConfigIf: Unmatched interface-handle sizes");
  }
  for (size_t n = 0; n < pending.size(); ++n) {
    const PendingInterface& e = pending[n];
    const uint32_t h = handles[n];
    PortHandleMaps* maps = e.IsRouterId ? &RouterIdIfHandles : HandleMapFor(e.Interface);
    if (!maps) {
      PCI_DEBUG("ParseResponseConfigIf: non-IP network interface class id "
                << (e.Interface ? e.Interface->GetClassId() : ClassId()) << " for " << NameOf(e.Owner));
      continue;
    }
    PCI_DEBUG("Received interface handle = " << h << " on port " << NameOf(port));
    OwnedHandleMap& owned = (*maps)[port];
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

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::PostProjectApply(ApplyContext& context) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CScriptable* project = context.GetCurrentObject();
  PCI_DEBUG("PostProjectApply called");
  PCI_DEBUG("Check InterfaceConfig");

  while (!InterfaceReplyDone.empty()) {
    PCI_DEBUG("Waiting for InterfaceConfig to finish on " << InterfaceReplyDone.size() << " ports ");
    // Entries may go while yielding (a port going offline): walk a copy of the keys.
    std::vector<CPort*> ports;
    ports.reserve(InterfaceReplyDone.size());
    for (const auto& entry : InterfaceReplyDone) ports.push_back(entry.first);
    bool allDone = true;
    for (CPort* p : ports) {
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

  for (auto& entry : HandlesToDelete) {
    if (entry.second.empty()) continue;
    if (CProtocolConfigHandler::Instance().IsReconfigCompleted(entry.first, D))
      SendDeleteInterfaces(entry.first, entry.second);
  }
  PCI_DEBUG("DONE InterfaceConfig/Delete interface");
  DoPostProjectApply(context, project);
}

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

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::RelinkInterfaces(unsigned bits, T* cfg, ScriptableVec& relinked) {
  using namespace pci_ids;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  PCI_DEBUG("calling RelinkInterfaces for " << cfg->GetName());
  auto* router = dynamic_cast<qor::core::CRouter*>(cfg->GetParent());
  PCI_ASSERT(router, "No parent router", "pRtr");
  relinked.assign(3, nullptr);
  bool result = true;
  const RelationType uses(kUsesIfRelation);
  const RelationType topLevel(kTopLevelIfRelation);

  if (bits & 0x1) {
    CScriptable* ipv4If = cfg->GetObject(ClassId(kIpv4IfClass), uses);
    if (!ipv4If) {
      PCI_DEBUG("Relinking Ipv4 primary interface for " << cfg->GetName());
      if (CScriptable* primary = router->GetObject(ClassId(kIpv4IfClass), topLevel)) {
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
    cfg->GetObjects(current, ClassId(kIpv6IfClass), uses);
    if (current.size() == 2) {
      result = true;
    } else {
      PCI_DEBUG("Relinking Ipv6 primary interfaces for " << cfg->GetName());
      ScriptableVec primaries;
      router->GetObjects(primaries, ClassId(kIpv6IfClass), topLevel);
      // The bindings change only when the router offers its two primary
      // interfaces; a relink that fails part way restores what was bound.
      if (primaries.size() == 2) {
        for (CScriptable* i : current) cfg->RemoveObject(*i, uses);
        const bool first = cfg->AddObject(*primaries[0], uses);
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

// ---------------------------------------------------------------- sending

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::SendOperationBuckets(ApplyContext& context, CPort* port,
                                                       OperationBuckets& buckets, ScriptableVec& processed) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CProtocolConfigHandler& handler = CProtocolConfigHandler::Instance();
  bool sent = false;
  for (OperationType op : {DELETE, MODIFY, ADD}) {
    OperationBucket& bucket = buckets[op];
    if (!BucketHasObjects(bucket)) continue;
    if (op == DELETE) {
      DeleteProtocolObjects(port, bucket, handler);
      continue;
    }
    const int32_t status = AddModifyCfgObject(op, bucket, port);
    ResetInterfaceChange(bucket);
    if (status != 0)
      FailCommand(kConfigRefusedTemplate, "Failed to configure " + ProtocolName + " on port " + NameOf(port),
                  NameOf(port), __LINE__);
    sent = true;
  }
  MarkObjectsProcessed(context, processed, false);
  return sent;
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::DeleteProtocolObjects(CPort* port, OperationBucket& bucket,
                                                        CProtocolConfigHandler& handler) {
  const ClassId cfgClass(T::CLASS_ID);
  std::vector<ngc_1_bll::DeleteObjectEntry> entries;
  for (ClassId c : GetConfigClassOrder()) {
    auto setIt = bucket.find(static_cast<int32_t>(c.GetAsInt()));
    if (setIt == bucket.end()) continue;
    for (CScriptable* o : setIt->second) {
      ngc_1_bll::DeleteObjectEntry entry;
      if (o->IsTypeOf(cfgClass)) {
        entry.objectType = static_cast<uint32_t>(GetConfigObjectType(static_cast<T*>(o)));
      } else {
        entry.objectType = c.GetAsInt();
        CScriptable* p = o;
        while (true) {
          if (p->IsTypeOf(cfgClass)) {
            if (p->GetName() == "Stp" && !entry.parentIdList.empty()) entry.parentIdList.pop_back();
            break;
          }
          p = p->GetParent();
          if (!p) break;
          entry.parentIdList.push_back(p->GetObjectHandle());
        }
        std::reverse(entry.parentIdList.begin(), entry.parentIdList.end());
      }
      entry.blockIdList.push_back(o->GetObjectHandle());
      entries.push_back(std::move(entry));
    }
  }
  if (entries.empty()) return;
  Message request;
  if (SendDeleteObjects(port, request, entries) != 0)
    FailCommand(kDeleteRefusedTemplate, "Failed to delete " + ProtocolName + " on port " + NameOf(port),
                NameOf(port), __LINE__);
  handler.ReconfigStack(port, D);
}

template <typename T, uint32_t F, int D>
int32_t ProtocolConfigImpl<T, F, D>::SendDeleteObjects(
    CPort* port, Message& request, const std::vector<ngc_1_bll::DeleteObjectEntry>& entries) {
  int status = 1;
  ngc_1_bll::create_req_DeleteObject(request, entries, true);
  Message reply;
  qor::core::CRpcManager::SendSyncMessage(port->GetMessenger(), request, reply, 0);
  ngc_1_bll::parse_resp_status(reply, status);
  return status;
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ResetInterfaceChange(OperationBucket& bucket) {
  auto setIt = bucket.find(static_cast<int32_t>(T::CLASS_ID));
  if (setIt == bucket.end()) return;
  for (CScriptable* o : setIt->second) {
    auto* routerCfg = dynamic_cast<CRouterConfig*>(o);
    PCI_ASSERT(routerCfg, "Invalid router config while setting interface change.", "routerCfg");
    const uint16_t old = routerCfg->GetIfChange();
    if (old != 0) {
      PCI_DEBUG("Reset IfChange, old: " << old << "; new: " << 0);
      routerCfg->SetIfChange(0);
    }
  }
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::MarkObjectsProcessed(ApplyContext& context, const ScriptableVec& objects,
                                                       bool flag) {
  for (CScriptable* o : objects) context.AddProcessedObject(o, flag);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::FailCommand(uint64_t templateId, const std::string& text,
                                              const std::string& portName, int line) {
  qor::framework::BLLLogger* user = UserLog();
  if (user && user->IsEnabledFor(qor::framework::LOG_FATAL)) {
    qor::framework::ResourceFormatter formatter(templateId);
    formatter << ProtocolName << portName;
    user->Fatal(formatter.ToString(), kProtocolConfigImplSource, line);
  }
  throw qor::framework::CCommandErrorException(text);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ReportConfigFailure(const std::string& portName) {
  FailCommand(kConfigRefusedTemplate, "Failed to configure " + ProtocolName + " on port " + portName,
              portName, __LINE__);
}

// ---------------------------------------------------------------- later work

}  // namespace qor::travex

#include "ProtocolValidation.h"

#include "ProtocolConfigOffline.h"
#include "ProtocolControl.h"
#include "ProtocolEventLog.h"
