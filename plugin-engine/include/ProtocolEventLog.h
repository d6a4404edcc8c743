#pragma once
// Event logging of the configuration engine: switching each configuration's
// event log from the host's subscriptions, within the port's event-log
// limit. Included by ProtocolConfigImpl.h after the class.
#include <map>
#include <set>

#include "qor/core/Capabilities.h"
#include "qor/core/EventMessages.h"

namespace qor::travex {

template <typename T, uint32_t F, int D>
int32_t ProtocolConfigImpl<T, F, D>::GetMaxEventLog(const std::string& key, CPort* port) {
  // A port that is missing has no capability to read, like one that is offline.
  if (!port || !port->GetOnline()) return -1;
  int32_t result = 0;
  PCI_DEBUG("GetMaxEventLog for " << key << " on port " << NameOf(port));
  const std::string name = ProtocolName + "/" + key;
  qor::core::RcmKey lookup;
  qor::core::RcmKeyMgr::GetLookupKey(port->GetRcmContext(), "Routing", lookup);
  bool found = false;
  int32_t value = 0;
  {
    qor::core::RcmDBMgr& db = qor::core::RcmDBMgr::Instance();
    qor::framework::CLock lock(db.GetMutex());
    const qor::core::RcmCapability* cap = db.GetCapabilityPtr_(lookup, name);
    if (cap && cap->HoldsInt()) {
      found = true;
      value = cap->GetInt();
    }
  }
  if (found) {
    PCI_DEBUG("RCM based limit for event log " << name << "= " << value);
    result = value >= 0 ? value : 0;
  } else {
    PCI_WARN("No RCM based limit found for event log " << name);
  }
  PCI_DEBUG("Return MaxEventLog for " << key << " = " << result);
  return result;
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::ApplyEventLogSubscriptions() {
  std::vector<qor::core::EventSubscriptionEntry> subscribed;
  std::vector<qor::core::EventSubscriptionEntry> unsubscribed;
  qor::core::CEventMessageResultHandler::GetSubscriptionInfo({qor::core::EventMessageType("AllEvents")},
                                                             subscribed, unsubscribed);
  // Only routing configurations keep an event log; anything else is passed over.
  for (const auto& entry : unsubscribed)
    if (auto* cfg = dynamic_cast<CRouterConfig*>(entry.object)) (void)cfg->RoutingSetEventLog(false);

  struct ClassCount {
    std::set<CScriptable*> counted;
    bool warnOnce = true;
  };
  std::map<uint32_t, ClassCount> perClass;
  uint32_t limit = 10;
  for (const auto& entry : subscribed) {
    auto* cfg = dynamic_cast<CRouterConfig*>(entry.object);
    if (!cfg) continue;
    ClassCount& count = perClass[cfg->GetClassId().GetAsInt()];
    count.counted.insert(cfg);
    if (count.counted.size() > limit) {
      if (count.warnOnce) {
        count.warnOnce = false;
        UserLine(qor::framework::LOG_WARN, messages::kEventLogLimit, __LINE__, limit);
      }
      continue;
    }
    limit = cfg->RoutingSetEventLog(true);
  }
}

}  // namespace qor::travex
