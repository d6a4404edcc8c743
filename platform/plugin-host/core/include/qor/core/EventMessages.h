#pragma once
// The host's event-message subscriptions: which objects users subscribed to
// which event types.
#include <string>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::core {

using EventMessageType = std::string;

struct EventSubscriptionEntry {
  qor::framework::CScriptable* object = nullptr;
};

class CEventMessageResultHandler {
 public:
  static CEventMessageResultHandler& Instance();

  // Subscribes (or unsubscribes) the object to an event type.
  void Subscribe(qor::framework::CScriptable& obj, const EventMessageType& type);
  void Unsubscribe(qor::framework::CScriptable& obj, const EventMessageType& type);

  // The objects subscribed to any of the types, in subscription order, and
  // those whose subscription to one of them was dropped and not renewed.
  // Objects that no longer exist, or are deleted, are left out.
  static void GetSubscriptionInfo(const std::vector<EventMessageType>& types,
                                  std::vector<EventSubscriptionEntry>& subscribed,
                                  std::vector<EventSubscriptionEntry>& unsubscribed);

  // Forgets every subscription (tests).
  void Clear();

 private:
  struct Entry {
    qor::framework::Handle object;
    EventMessageType type;
    bool subscribed;
  };
  std::vector<Entry> entries_;
};

}  // namespace qor::core
