#pragma once
// A test port's message channel: what requests to the port are sent over
// (CPort::GetMessenger, CRpcManager).

namespace qor::core {

class CPort;

class Messenger {
 public:
  explicit Messenger(CPort* port) : port_(port) {}
  Messenger(const Messenger&) = delete;
  Messenger& operator=(const Messenger&) = delete;
  CPort* GetPort() const { return port_; }

 private:
  CPort* port_;
};

}  // namespace qor::core
