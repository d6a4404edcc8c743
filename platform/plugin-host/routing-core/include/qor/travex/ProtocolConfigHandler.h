#pragma once
// The routing core's per-port protocol services: stack control and
// reconfiguration (CProtocolConfigHandler) and the registration of a port's
// protocol results (CProtocolAsyncResultsHandler).
#include <cstdint>
#include <map>
#include <vector>

#include "ngc1/ProtocolResultVecStruct.h"
#include "qor/framework/Delegate.h"
#include "qor/framework/Scriptable.h"
#include "zimlink/Message.h"

namespace qor::core {
class CPort;
}

namespace qor::travex {

// 0 is success.
using StatusCode_t = int32_t;

class CProtocolConfigHandler {
 public:
  static CProtocolConfigHandler& Instance();

  // Protocol control of the port's stack (port, daemon, message, protocol
  // flag, the objects' handles, flag); 0 on success. The port must be
  // online: an offline port answers 1.
  StatusCode_t StartStack(qor::core::CPort* port, int daemon, Message& message, uint32_t protocolFlag,
                          const std::vector<uint32_t>& handles, bool flag);
  StatusCode_t StopStack(qor::core::CPort* port, int daemon, Message& message, uint32_t protocolFlag,
                         const std::vector<uint32_t>& handles, bool flag);
  StatusCode_t EstablishStack(qor::core::CPort* port, int daemon, Message& message, uint32_t protocolFlag,
                              const std::vector<uint32_t>& handles, bool flag);
  StatusCode_t AdvertiseStack(qor::core::CPort* port, int daemon, Message& message, uint32_t protocolFlag,
                              const std::vector<uint32_t>& handles, bool flag);

  // Starts reconfiguring the port's stack after a deletion; it completes at
  // the next yield of the host's task manager.
  void ReconfigStack(qor::core::CPort* port, int daemon);
  // False while a reconfiguration of the port is under way.
  bool IsReconfigCompleted(qor::core::CPort* port, int daemon) const;
  // How long the port's coming reconfiguration may take, in seconds.
  void SetEstimatedReconfigTimeout(qor::core::CPort* port, int daemon, int32_t seconds);
  // The last estimate given for the port, or -1 when none was given.
  int32_t GetEstimatedReconfigTimeout(qor::core::CPort* port, int daemon) const;

 private:
  friend class ProtocolHandlerTestInterface;
  struct PortState {
    bool reconfiguring = false;
    bool held = false;  // test switch: reconfiguration does not complete
    int32_t estimate = -1;
  };
  StatusCode_t Control(int kind, qor::core::CPort* port, int daemon, uint32_t protocolFlag,
                       const std::vector<uint32_t>& handles);
  std::map<qor::framework::Handle, PortState> ports_;
};

// (decoded results, creator for new result objects, time)
using AsyncResultDelegate = qor::framework::Delegate<void(const ProtocolResultVecStruct&,
                                                          qor::framework::CScriptableCreator&, double)>;

class CProtocolAsyncResultsHandler {
 public:
  static CProtocolAsyncResultsHandler& Instance();

  // One delegate per protocol flag; a later registration replaces it.
  void RegisterAsyncResultHandler(uint32_t protocolFlag, const AsyncResultDelegate& delegate);
  // Hands decoded end-of-test records of the port to the delegate of the
  // port's result protocol flag (nothing happens without one).
  void ParseResult(const ProtocolResultVecStruct& records, qor::core::CPort* port);
  // Statistics notifications of the port on (flag true) or off.
  void RegisterStatsResult(uint32_t protocolFlag, int daemon, qor::core::CPort* port, bool on);
  // State results of the port on (flag true) or off.
  void SetRegisterStateResult(uint32_t protocolFlag, int daemon, qor::core::CPort* port, bool on);
  // Forgets every registration of the port.
  void UnregisterForResultNotification(qor::core::CPort* port);
  // The protocol flags registered for the port's results (0 when none).
  uint32_t GetResultProtocolFlag(qor::core::CPort* port) const;

  bool IsStatsResultRegistered(qor::core::CPort* port, uint32_t protocolFlag) const;
  bool IsStateResultRegistered(qor::core::CPort* port, uint32_t protocolFlag) const;

 private:
  friend class ProtocolHandlerTestInterface;
  struct PortRegistration {
    uint32_t statsFlags = 0;
    uint32_t stateFlags = 0;
  };
  std::map<uint32_t, AsyncResultDelegate> delegates_;
  std::map<qor::framework::Handle, PortRegistration> ports_;
};

}  // namespace qor::travex
