#pragma once
// The host's message manager: requests to a test port's protocol engine
// and their replies. Asynchronous replies are queued and delivered while a
// caller yields (CTaskManager::CtmYield); synchronous sends return with the
// reply stored. Every request and reply is kept in send order.
#include <cstdint>
#include <string>
#include <vector>

#include "qor/core/Messenger.h"
#include "qor/framework/Delegate.h"
#include "zimlink/Message.h"

namespace qor::core {

// (value, reply, user context). The value is 0 for a reply the port sent.
using ReplyDelegate = qor::framework::Delegate<void(uint16_t, const Message&, void*)>;

class CRpcManager {
 public:
  // Sends the request; the reply reaches the delegate with the user
  // context at a later yield. Returns 0, or a negative status when the
  // message could not be sent (then no reply comes).
  static int16_t SendAsyncMessage(Messenger& messenger, const Message& request, const ReplyDelegate& reply,
                                  void* userContext, uint32_t flags);
  // Sends the request and returns once the reply is stored in `reply`.
  // Returns 0, or a negative status when nothing was sent or no reply came
  // (`reply` is then left empty).
  static int16_t SendSyncMessage(Messenger& messenger, const Message& request, Message& reply,
                                 uint32_t flags);
};

// One entry of the kept traffic.
struct MessageRecord {
  uint64_t sequence = 0;  // from 1, in send order
  std::string port;       // the port's name
  bool isRequest = true;  // request to the port, or the port's reply
  bool isSync = false;
  Message message;
  // {"seq":N,"port":"...","direction":"request"|"reply","name":"ngc_1.X","mode":"sync"|"async","members":{...}}
  std::string ToJson() const;
};

}  // namespace qor::core
