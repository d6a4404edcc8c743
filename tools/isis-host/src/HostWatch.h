#pragma once
// What the host sees of the plug-in: every port message and every call the
// plug-in makes of the routing core. Both go to the trace as they happen;
// verbs take what happened while they ran to print it.
#include <ostream>
#include <string>
#include <vector>

namespace qor::core {
struct MessageRecord;
}
namespace qor::travex {
struct ProtocolHandlerCall;
}

namespace isishost {

class HostWatch {
 public:
  static HostWatch& Instance();
  // Listens from now on; `trace` (null for none) gets each message, and each
  // routing-core call too when `traceCalls`.
  void Start(std::ostream* trace, bool traceCalls);
  void Stop();

  // A routing-core call, one JSON object ({"call":"StartStack","port":"p1",...}).
  static std::string CallAsJson(const qor::travex::ProtocolHandlerCall& call);
  // The same for people: "StartStack p1 daemon 0 flags 8 handles 6".
  static std::string CallAsText(const qor::travex::ProtocolHandlerCall& call);

 private:
  friend class HostCapture;
  void OnMessage(const qor::core::MessageRecord& record);
  void OnCall(const qor::travex::ProtocolHandlerCall& call);

  std::ostream* trace_ = nullptr;
  bool traceCalls_ = false;
  std::vector<class HostCapture*> captures_;
};

// While it lives: the routing-core calls (as text) and the names of the
// requests sent to each port, in order.
class HostCapture {
 public:
  HostCapture();
  ~HostCapture();
  HostCapture(const HostCapture&) = delete;
  HostCapture& operator=(const HostCapture&) = delete;

  struct Request {
    std::string port;
    std::string name;
  };
  const std::vector<std::string>& Calls() const { return calls_; }
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  friend class HostWatch;
  std::vector<std::string> calls_;
  std::vector<Request> requests_;
};

}  // namespace isishost
