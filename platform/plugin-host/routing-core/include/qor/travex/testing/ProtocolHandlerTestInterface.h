#pragma once
// Test-only access to the routing core's protocol services: what was asked
// of them, and switches for what they answer. Deliverables never include this.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qor::core {
class CPort;
}

namespace qor::travex {

struct ProtocolResultVecStruct;

struct ProtocolHandlerCall {
  std::string name;  // "ReconfigStack", "StartStack", "SetRegisterStateResult", ...
  qor::core::CPort* port = nullptr;
  int daemon = 0;
  uint32_t protocolFlag = 0;
  int64_t value = 0;  // seconds of an estimate, the flag of a registration
  std::vector<uint32_t> handles;
};

class ProtocolHandlerTestInterface {
 public:
  // Every call of CProtocolConfigHandler, CProtocolAsyncResultsHandler and
  // CMplsResultsHandler, in order.
  static const std::vector<ProtocolHandlerCall>& GetCalls();
  static void ClearCalls();
  // Called with every call as it is made, kept or not (null to stop).
  static void SetCallListener(std::function<void(const ProtocolHandlerCall&)> listener);
  // Whether calls are kept (a benchmark turns it off); on by default and after Reset.
  static void SetKeepCalls(bool keep);
  // Keeps the port's reconfiguration unfinished (true) until released.
  static void SetReconfigHeld(qor::core::CPort* port, bool held);
  // Makes every reconfiguration complete as soon as it starts (true), as a
  // stack that reconfigures while the deletion is answered; held ports stay held.
  static void SetReconfigCompletesAtOnce(bool atOnce);
  // Makes the next stack-control calls answer this status (0: success again).
  static void SetControlStatus(int32_t status);
  // The routing core's statistics notification: hands the records to the
  // delegates of the flags the port is registered for with RegisterStatsResult.
  static void DeliverStatistics(qor::core::CPort* port, const ProtocolResultVecStruct& records);
  // The routing core's state notification: the same for the flags the port
  // is registered for with SetRegisterStateResult (a port reports its
  // routers' protocol states while state results are registered).
  static void DeliverStates(qor::core::CPort* port, const ProtocolResultVecStruct& records);
  // Forgets calls, registrations, estimates and switches (not the listener).
  static void Reset();
};

}  // namespace qor::travex
