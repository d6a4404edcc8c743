/*
 * Links the host's result subscriptions to the ports that deliver statistics, and gathers results
 * at the end of a test. Subscribing and unsubscribing only change the subscription maps;
 * UpdateSubscription then carries the change out. It resolves handles to configurations and ports,
 * lets UpdateResultSet create and report result objects, and registers or unregisters the ports.
 * ProtocolResultImpl owns the handler and serves as its collector: a port's end-of-test reply is
 * decoded there, passed to the routing core's handler, and records from that handler arrive
 * through OnAsyncResult in ProcessResults.
 */
#pragma once
// The routing core's generic result engine of one protocol: the result
// handler that keeps the host's result subscriptions (giving every covered
// router configuration its result object and registering the ports for
// statistics) and the collector that asks the ports for their end-of-test
// results and takes the decoded records back from the routing core.
//
// T is the protocol's router-configuration class, R its result class,
// PROTOCOL_FLAG the routing core's protocol flag and DAEMON the daemon number.
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BllAssert.h"
#include "CachedLogger.h"
#include "ngc1/ProtocolResultVecStruct.h"
#include "ngc_1_bll/Messages.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/ResultHandler.h"
#include "qor/core/Router.h"
#include "qor/core/RpcManager.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Logger.h"
#include "qor/framework/Scriptable.h"
#include "qor/framework/System.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "zimlink/Message.h"

namespace qor::travex {

// The source path that the result engine's log lines and assertions name.
inline constexpr const char* kProtocolResultImplSource = "../../travex/bll/include\\ProtocolResultImpl";

using PortSet = std::set<qor::core::CPort*>;

#define TRAVEX_PRI_LOG(loggerExpr, level, method, streamExpr) \
  TRAVEX_LOG_AT(loggerExpr, level, method, ::qor::travex::kProtocolResultImplSource, streamExpr)
#define PRI_ASSERT(cond, message, expression) \
  TRAVEX_ASSERT(cond, message, expression, ::qor::travex::kProtocolResultImplSource)

// C is the collector, which the handler calls for logging, protocol flag, daemon number,
// end-of-test requests and the hook run for each configuration. The handler keeps a plain pointer
// to it and does not own it, so the collector must outlive the handler's use.
template <typename T, typename R, typename C>
class ProtocolResultHandler : public qor::core::CResultHandler {
 public:
  using ScriptableVec = qor::framework::ScriptableVec;
  using ResultSubscription = qor::core::ResultSubscription;
  using SubscriptionMap = std::map<uint32_t, ResultSubscription>;

  ProtocolResultHandler(std::string name, C* collector) : name_(std::move(name)), collector_(collector) {}
  ~ProtocolResultHandler() override = default;

  std::string GetName() const override { return name_; }
  std::vector<qor::core::ResultType> GetResultTypes() const override {
    return {GetResultType(qor::framework::ClassId(T::CLASS_ID))};
  }

  // A handle already in active_ keeps its first subscription; the second is logged and dropped.
  // Ports and result objects follow only with the next UpdateSubscription.
  void HandleSubscribe(const ResultSubscription& sub, uint32_t handle) override {
    if (!active_.emplace(handle, sub).second)
      TRAVEX_PRI_LOG(collector_->DevLog(), qor::framework::LOG_ERROR, Error,
                     "Unable to register result subscription");
  }

  // The subscription is kept in release_ because its handles are still needed to find the ports to
  // unregister. An unknown handle changes nothing.
  void HandleUnsubscribe(uint32_t handle) override {
    auto it = active_.find(handle);
    if (it != active_.end()) release_.emplace(handle, it->second);
    active_.erase(handle);
  }

  // Pausing handle 7 moves it from active_ to both release_ and paused_: the first gets its ports
  // unregistered, the second remembers it until resuming puts it back into active_. Unlike
  // subscribing and unsubscribing, this applies the change at once. For an unknown handle the maps
  // stay as they are and only the update runs.
  void PauseSubscription(uint32_t handle, bool pause) override {
    if (pause) {
      auto it = active_.find(handle);
      if (it != active_.end()) {
        release_.emplace(handle, it->second);
        paused_.emplace(handle, it->second);
      }
      active_.erase(handle);
    } else {
      auto it = paused_.find(handle);
      if (it != paused_.end()) active_.emplace(handle, it->second);
      paused_.erase(handle);
    }
    UpdateSubscription();
  }

  // Release runs first so that a port shared by a released and a remaining subscription is
  // registered again in the second pass; the other way round, the unregistration would come last.
  // The release map is emptied at the end, so a subscription is released once, and an exception
  // before that point leaves it for the next call.
  void UpdateSubscription() override {
    PortSet ports;
    CollectAndUpdateResultSet(ports, true);
    RegisterStatsResults(PortSet(ports), true);
    ports.clear();
    CollectAndUpdateResultSet(ports, false);
    RegisterStatsResults(PortSet(ports), false);
    release_.clear();
  }

  // End of test: asks each online port that holds router configurations.
  void CollectAndSave() override {
    qor::framework::CProject* project = qor::framework::CProject::GetCurrentActiveInstance();
    if (!project) return;
    ScriptableVec portObjs;
    project->GetObjects(portObjs, qor::framework::ClassId(qor::core::CPort::CLASS_ID));
    ScriptableVec configs;
    PortSet ports;
    CollectPortConfigs(portObjs, configs, ports);
    // A send failure thrown by the collector ends this loop, so the ports after the failing one
    // are not asked.
    for (qor::core::CPort* port : ports)
      if (port->GetOnline()) collector_->GetProtocolResult(*port);
  }

  // Whatever class is given, the results are of class R.
  virtual qor::core::ResultType GetResultType(qor::framework::ClassId cls) const {
    return {cls, qor::framework::ClassId(R::CLASS_ID)};
  }

  // Gives every covered configuration its result object and tells the
  // subscription what it now has and what went away.
  virtual void UpdateResultSet(const ResultSubscription& sub, const ScriptableVec& configs, bool release);

  void CollectAndUpdateResultSet(PortSet& ports, bool release);
  void CollectPortConfigs(const ScriptableVec& portObjs, ScriptableVec& configs, PortSet& ports) const;
  void RegisterStatsResults(PortSet ports, bool release);

  // Test and inspection access to the subscription maps.
  const SubscriptionMap& GetActiveSubscriptions() const { return active_; }
  const SubscriptionMap& GetReleaseSubscriptions() const { return release_; }
  const SubscriptionMap& GetPausedSubscriptions() const { return paused_; }

 private:
  // Has to add to configs without clearing it: callers pass one list through several calls and
  // compare its size before and after to see whether anything was found.
  static void AppendChildConfigs(const qor::framework::CScriptable& parent, ScriptableVec& configs,
                                 bool removed) {
    if (removed)
      parent.GetRemovedObjects(configs, qor::framework::ClassId(T::CLASS_ID));
    else
      parent.GetObjects(configs, qor::framework::ClassId(T::CLASS_ID));
  }

  std::string name_;
  C* collector_;
  SubscriptionMap active_;
  SubscriptionMap release_;
  SubscriptionMap paused_;
};

template <typename T, typename R, uint32_t PROTOCOL_FLAG, uint32_t DAEMON>
class ProtocolResultImpl {
 public:
  using Handler = ProtocolResultHandler<T, R, ProtocolResultImpl>;

  // Registers the handler with the host's result module and the result
  // delegate with the routing core; nothing is ever unregistered.
  ProtocolResultImpl(const std::string& name, std::string devLoggerCategory)
      : handler_(name, this), devLog_(std::move(devLoggerCategory)) {
    // Both registrations hand out the address of this object or of its member, so it must stay in
    // one place and live as long as they may call it. Copying, deleted below, would give a second
    // object that was never registered.
    qor::core::CResultModule::Instance().RegisterResultHandler(&handler_, false);
    CProtocolAsyncResultsHandler::Instance().RegisterAsyncResultHandler(
        PROTOCOL_FLAG, AsyncResultDelegate(this, &ProtocolResultImpl::OnAsyncResult));
    eotReplyDelegate_ = qor::core::ReplyDelegate(
        [this](uint16_t flag, const Message& reply, void* userContext) {
          GetEotResultMsgHandler(flag, &reply, userContext);
        },
        this, "GetEotResultMsgHandler");
  }
  virtual ~ProtocolResultImpl() = default;
  ProtocolResultImpl(const ProtocolResultImpl&) = delete;
  ProtocolResultImpl& operator=(const ProtocolResultImpl&) = delete;

  // By value: the collector gets its own copy of the subscription.
  // NOLINTNEXTLINE(performance-unnecessary-value-param)
  virtual bool IsSubscriptionAccepted(qor::core::ResultSubscription) { return true; }
  virtual bool SkipRelationChangeDelegate() { return true; }
  // The flag and the daemon number are asked for per port, so a subclass can vary them in
  // registrations and requests. The constructor registers the result delegate under PROTOCOL_FLAG
  // itself, whatever an override returns.
  virtual uint32_t GetProtocolFlag(qor::core::CPort*) const { return protocolFlag_; }
  virtual uint32_t GetDaemon(qor::core::CPort*) const { return daemon_; }
  // Runs for each configuration after its results are gathered and before the subscription is
  // told. Both lists come by reference, so an override can add or drop entries.
  virtual void OnUpdateResultSet(T*, qor::framework::ScriptableVec&, std::vector<uint32_t>&) {}

  // Sends the port its end-of-test request; the reply comes to
  // GetEotResultMsgHandler.
  virtual void GetProtocolResult(qor::core::CPort& port) {
    if (!port.GetOnline()) return;
    Message msg;
    ngc_1_bll::create_req_GetEndOfTestResults(msg, GetProtocolFlag(&port));
    if (qor::core::CRpcManager::SendAsyncMessage(port.GetMessenger(), msg, eotReplyDelegate_, &port, 0) !=
        0) {
      TRAVEX_PRI_LOG(DevLog(), qor::framework::LOG_ERROR, Error,
                     "ngc_1_bll::create_req_GetEndOfTestResults Failed to send message");
      throw qor::framework::CQorRunTimeError(
          "ngc_1_bll::create_req_GetEndOfTestResults Failed to send message");
    }
  }

  // Protocol-specific work goes into an override; the default drops the records. OnAsyncResult
  // ignores the returned number.
  virtual int ProcessResults(const ProtocolResultVecStruct&, qor::framework::CScriptableCreator&, double) {
    return 0;
  }

  void OnAsyncResult(const ProtocolResultVecStruct& results, qor::framework::CScriptableCreator& creator,
                     double time) {
    ProcessResults(results, creator, time);
  }

  // The port's end-of-test reply (the user context is the port asked).
  // Logs and drops what it cannot use; throws nothing.
  void GetEotResultMsgHandler(uint16_t, const Message* reply, void* userContext) {
    ProtocolResultVecStruct results;
    // A reply that names no port cannot be attributed, message or not.
    auto* port = userContext
                     ? dynamic_cast<qor::core::CPort*>(static_cast<qor::framework::CScriptable*>(userContext))
                     : nullptr;
    if (!port) {
      TRAVEX_PRI_LOG(DevLog(), qor::framework::LOG_ERROR, Error,
                     "Invalid userContext. ProtocolResult ignored.");
      return;
    }
    if (!reply || reply->get_msg_type() != TMT_REPLY) {
      TRAVEX_PRI_LOG(DevLog(), qor::framework::LOG_ERROR, Error, "Invalid protocol stats notification");
      return;
    }
    // Covers decoding as well as the processing done under ParseResult, so a standard exception
    // from either ends in the log and not in the messaging code that called.
    try {
      ngc_1_bll::parse_notif_StatsNotification(*reply, results.ngc1Results);
      TRAVEX_PRI_LOG(DevLog(), qor::framework::LOG_DEBUG, Debug,
                     "Received ncg_1.StatsNotification of size "
                         << static_cast<unsigned long>(results.ngc1Results.size()));
      // The records are not processed here directly. They go to the object with which the
      // constructor registered OnAsyncResult, together with the port they came from.
      CProtocolAsyncResultsHandler::Instance().ParseResult(results, port);
      TRAVEX_PRI_LOG(DevLog(), qor::framework::LOG_DEBUG, Debug,
                     "Finished processing ngc_1.StatsNotification");
    } catch (const std::exception& e) {
      TRAVEX_PRI_LOG(DevLog(), qor::framework::LOG_ERROR, Error,
                     "Invalid protocol stats notification: " << e.what());
    }
  }

  Handler& GetHandler() { return handler_; }
  qor::framework::BLLLogger* DevLog() const { return devLog_.Get(); }

 private:
  Handler handler_;
  uint32_t protocolFlag_ = PROTOCOL_FLAG;
  uint32_t daemon_ = DAEMON;
  qor::core::ReplyDelegate eotReplyDelegate_;
  CachedLogger devLog_;
};

// ---- handler, out of line

template <typename T, typename R, typename C>
void ProtocolResultHandler<T, R, C>::CollectAndUpdateResultSet(PortSet& ports, bool release) {
  using namespace qor::framework;
  // A copy, since UpdateResultSet runs subscription callbacks, and a callback that subscribes or
  // unsubscribes would otherwise change the map being walked.
  const SubscriptionMap subs = release ? release_ : active_;
  CHandleRegistry& registry = CHandleRegistry::Instance();
  for (const auto& [handle, sub] : subs) {
    (void)handle;
    ScriptableVec configs;
    for (Handle h : sub.handles) {
      CScriptable* obj = registry.Find(h);
      if (!obj) continue;
      if (obj->IsTypeOf(ClassId(CProject::CLASS_ID))) {
        ScriptableVec portObjs;
        obj->GetObjects(portObjs, ClassId(qor::core::CPort::CLASS_ID));
        obj->GetRemovedObjects(portObjs, ClassId(qor::core::CPort::CLASS_ID));
        CollectPortConfigs(portObjs, configs, ports);
      } else if (obj->IsTypeOf(ClassId(qor::core::CPort::CLASS_ID))) {
        CollectPortConfigs(ScriptableVec{obj}, configs, ports);
      } else {
        // The configurations above the object (the object itself included).
        ScriptableVec found;
        if (obj->IsTypeOf(ClassId(T::CLASS_ID))) {
          found.push_back(obj);
        } else {
          // Climbs to the nearest configuration and stops there, so the handle of an object
          // somewhere below a configuration leads to that configuration. If the top is reached
          // without finding one, the handle is of an unsupported kind and the exception below
          // aborts the whole update.
          for (CScriptable* up = obj->GetParent(); up; up = up->GetParent())
            if (up->IsTypeOf(ClassId(T::CLASS_ID))) {
              found.push_back(up);
              break;
            }
        }
        if (found.empty()) throw CQorInvalidArgument("Unsupported ResultQuery Handle.");
        for (CScriptable* proto : found) {
          PRI_ASSERT(dynamic_cast<T*>(proto) != nullptr,
                     "Invalid protocol while collect and update result set.", "proto");
          configs.push_back(proto);
          CScriptable* parent = proto->GetParent();
          if (!parent) continue;
          CScriptable* portObj = parent;
          // A configuration sits either on an emulated device, whose port is reached through a
          // relation, or directly under the port.
          if (parent->IsTypeOf(ClassId(qor::core::CEmulatedDevice::CLASS_ID)))
            portObj = parent->GetObject(ClassId(qor::core::CPort::CLASS_ID),
                                        RelationType(qor::core::RELATION_DEVICE_PORT));
          auto* port = dynamic_cast<qor::core::CPort*>(portObj);
          PRI_ASSERT(port != nullptr, "Invalid port while collect and update result set.", "port");
          // Added whatever state the configuration is in, unlike in CollectPortConfigs, where only
          // current configurations bring in their port. Being a set, ports names a port once even
          // if handles overlap, whereas configs keeps repeats.
          ports.insert(port);
        }
      }
    }
    UpdateResultSet(sub, configs, release);
  }
}

template <typename T, typename R, typename C>
void ProtocolResultHandler<T, R, C>::CollectPortConfigs(const ScriptableVec& portObjs, ScriptableVec& configs,
                                                        PortSet& ports) const {
  using namespace qor::framework;
  const RelationType devicePort(qor::core::RELATION_DEVICE_PORT, RelationDir::SOURCE);
  for (CScriptable* obj : portObjs) {
    auto* port = dynamic_cast<qor::core::CPort*>(obj);
    if (!port) continue;
    // The growth of configs shows whether current configurations were found. With none current and
    // two removed, both go into configs for their results to be reported, but they do not put the
    // port into ports.
    size_t before = configs.size();
    AppendChildConfigs(*port, configs, false);
    if (configs.size() > before) ports.insert(port);
    AppendChildConfigs(*port, configs, true);
    ScriptableVec routers;
    port->GetObjects(routers, ClassId(qor::core::CRouter::CLASS_ID), devicePort);
    for (CScriptable* router : routers) {
      before = configs.size();
      AppendChildConfigs(*router, configs, false);
      if (configs.size() > before) ports.insert(port);
      AppendChildConfigs(*router, configs, true);
    }
    // Routers taken off the port still answer for their removed configurations.
    port->GetRemovedObjects(routers, ClassId(qor::core::CRouter::CLASS_ID), devicePort);
    for (CScriptable* router : routers) AppendChildConfigs(*router, configs, true);
  }
}

// Works on its own copy of the port set.
template <typename T, typename R, typename C>
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void ProtocolResultHandler<T, R, C>::RegisterStatsResults(PortSet ports, bool release) {
  for (qor::core::CPort* port : ports) {
    // Outside simulation mode an offline port is skipped for unregistering as well as for
    // registering.
    if (!port->GetOnline() && !qor::framework::CQorSystem::GetInSimulationMode()) continue;
    CProtocolAsyncResultsHandler::Instance().RegisterStatsResult(
        collector_->GetProtocolFlag(port), static_cast<int>(collector_->GetDaemon(port)), port, !release);
  }
}

template <typename T, typename R, typename C>
void ProtocolResultHandler<T, R, C>::UpdateResultSet(const ResultSubscription& sub,
                                                     const ScriptableVec& configs, bool release) {
  using namespace qor::framework;
  // A release leaves the result objects alone and notifies nobody; its effect is that
  // RegisterStatsResults unregisters the ports.
  if (release) return;
  const qor::core::ResultType type = GetResultType(ClassId(T::CLASS_ID));
  ScriptableVec results;
  std::vector<uint32_t> removed;
  for (CScriptable* obj : configs) {
    collector_->IsSubscriptionAccepted(sub);
    if (obj->IsDeleted()) {
      ScriptableVec gone;
      obj->GetRemovedObjects(gone, ClassId(R::CLASS_ID));
      for (CScriptable* r : gone)
        if (r) removed.push_back(r->GetObjectHandle());
    } else {
      ScriptableVec have;
      obj->GetObjects(have, ClassId(R::CLASS_ID));
      size_t before = results.size();
      for (CScriptable* r : have)
        if (r) results.push_back(r);
      // The size is compared instead of testing have, because null entries are skipped: a list
      // with just a null still leads to a new result object. An existing result is reused, so
      // repeated updates do not pile up new ones.
      if (results.size() == before) {
        CScriptableCreator creator;
        ScriptableHolder<CScriptable> owned = creator.CreateOwned(ClassId(R::CLASS_ID), obj, true, true, 0);
        PRI_ASSERT(owned.get() != nullptr, "Invalid result while adding in update result set.", "result");
        // The configuration's result child too, so the object is found as its result later.
        obj->AddObject(*owned, RelationType::ResultChild());
        // The holder lets go only after the result has been attached to its configuration; until
        // then an exception leaves it with the holder.
        CScriptable* result = owned.release();
        results.push_back(result);
      }
    }
    if (T* config = dynamic_cast<T*>(obj)) collector_->OnUpdateResultSet(config, results, removed);
  }
  // The results list holds existing objects as well as new ones, so an update announces the
  // subscription's full set again and not just the difference. No callback is made for an empty
  // list.
  if (!results.empty()) sub.onResultsAdded(type, results);
  if (!removed.empty()) sub.onResultsRemoved(type, removed);
}

}  // namespace qor::travex
