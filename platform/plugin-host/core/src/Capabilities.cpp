/*
 * Holds two process-wide tables: capability values, found by a lookup key plus a name, and the
 * subscriptions of scriptable objects to event message types. The test interface fills and empties
 * the first one under the manager's mutex, building the key from a port's context and a group.
 * Subscriptions are stored by object handle with an on/off flag, and GetSubscriptionInfo turns the
 * handles back into live objects only when asked.
 */
#include "qor/core/Capabilities.h"

#include <algorithm>

#include "qor/core/EventMessages.h"
#include "qor/core/Port.h"
#include "qor/core/testing/RcmTestInterface.h"

namespace qor::core {

RcmDBMgr& RcmDBMgr::Instance() {
  static RcmDBMgr instance;
  return instance;
}

// Null means no value was set under this key and name. The pointer aims into the table itself, so
// it holds only until that entry is removed or Reset clears the table. No lock is taken here.
const RcmCapability* RcmDBMgr::GetCapabilityPtr_(const RcmKey& key, const std::string& name) const {
  auto it = values_.find({key, name});
  return it == values_.end() ? nullptr : &it->second;
}

void RcmTestInterface::SetCapability(CPort& port, const std::string& group, const std::string& name,
                                     std::variant<int32_t, std::string> value) {
  RcmDBMgr& db = RcmDBMgr::Instance();
  qor::framework::CLock lock(db.GetMutex());
  RcmKey key;
  RcmKeyMgr::GetLookupKey(port.GetRcmContext(), group, key);
  db.values_[{key, name}] = RcmCapability{std::move(value)};
}

void RcmTestInterface::RemoveCapability(CPort& port, const std::string& group, const std::string& name) {
  RcmDBMgr& db = RcmDBMgr::Instance();
  qor::framework::CLock lock(db.GetMutex());
  RcmKey key;
  RcmKeyMgr::GetLookupKey(port.GetRcmContext(), group, key);
  db.values_.erase({key, name});
}

void RcmTestInterface::Reset() {
  RcmDBMgr& db = RcmDBMgr::Instance();
  qor::framework::CLock lock(db.GetMutex());
  db.values_.clear();
}

// ---- event-message subscriptions ----------------------------------------------------

CEventMessageResultHandler& CEventMessageResultHandler::Instance() {
  static CEventMessageResultHandler instance;
  return instance;
}

void CEventMessageResultHandler::Subscribe(qor::framework::CScriptable& obj, const EventMessageType& type) {
  const qor::framework::Handle h = obj.GetObjectHandle();
  // Dropping the earlier entry first keeps one entry per object and type, so subscribing again
  // after an Unsubscribe leaves only the subscribed state.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.object == h && e.type == type; }),
                 entries_.end());
  entries_.push_back({h, type, true});
}

void CEventMessageResultHandler::Unsubscribe(qor::framework::CScriptable& obj, const EventMessageType& type) {
  const qor::framework::Handle h = obj.GetObjectHandle();
  // The entry stays with its flag cleared, because GetSubscriptionInfo reports such objects as
  // unsubscribed. A pair that was never subscribed gets no entry.
  for (Entry& e : entries_)
    if (e.object == h && e.type == type) e.subscribed = false;
}

void CEventMessageResultHandler::GetSubscriptionInfo(const std::vector<EventMessageType>& types,
                                                     std::vector<EventSubscriptionEntry>& subscribed,
                                                     std::vector<EventSubscriptionEntry>& unsubscribed) {
  std::vector<qor::framework::Handle> on;
  std::vector<qor::framework::Handle> off;
  // An object can land in both lists: subscribed to A and unsubscribed from B, it is in `on` and
  // `off` when asked for {A, B}, and the second fill then drops it from the unsubscribed ones.
  for (const Entry& e : Instance().entries_) {
    if (std::find(types.begin(), types.end(), e.type) == types.end()) continue;
    auto& list = e.subscribed ? on : off;
    if (std::find(list.begin(), list.end(), e.object) == list.end()) list.push_back(e.object);
  }
  auto fill = [](const std::vector<qor::framework::Handle>& handles, std::vector<EventSubscriptionEntry>& out,
                 const std::vector<qor::framework::Handle>* except) {
    for (qor::framework::Handle h : handles) {
      if (except && std::find(except->begin(), except->end(), h) != except->end()) continue;
      // A deleted object is gone for its users, though it keeps its handle until the commit.
      qor::framework::CScriptable* obj = qor::framework::CHandleRegistry::Instance().Find(h);
      if (obj && !obj->IsDeleted()) out.push_back({obj});
    }
  };
  fill(on, subscribed, nullptr);
  // An object still subscribed to another of the types is not unsubscribed.
  fill(off, unsubscribed, &on);
}

void CEventMessageResultHandler::Clear() { entries_.clear(); }

}  // namespace qor::core
