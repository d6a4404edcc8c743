#pragma once
// The simulated test ports behind the message manager: each port's ngc_1
// engine with its database and faults, and the kept traffic.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qor/core/RpcManager.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Types.h"

namespace qor::core {

struct FaultEntry {
  PortFault fault;
  std::string request;  // "" any
  int times;            // -1 for ever
};

struct TestPortState {
  TestPortDatabase db;
  std::vector<FaultEntry> faults;
  // Never reset, not even by a restart: a handle of the port's earlier life
  // must not name something of its new one.
  uint32_t nextInterfaceHandle = 1;
  // While the port is offline a deletion of what it does not hold is taken:
  // the engine's clean-up names everything of the port, applied or not.
  bool offline = false;
};

// What the port does with one request.
struct PortOutcome {
  bool sent = true;     // false: the send failed, nothing reached the port
  bool replies = true;  // false: no reply comes
  bool dropUserContext = false;
  bool goOffline = false;
  Message reply;
};

class TestPortHub {
 public:
  static TestPortHub& Instance();

  // The port's engine takes the request (faults included) and says what follows.
  PortOutcome Handle(CPort& port, const Message& request, bool sync);

  void Keep(CPort& port, bool isRequest, bool sync, const Message& message);

  TestPortState& StateOf(CPort& port) { return ports_[PortKey(port)]; }
  const TestPortState* FindState(CPort& port) const;

  std::vector<MessageRecord> traffic;
  std::function<void(const MessageRecord&)> listener;
  bool keepTraffic = true;
  uint64_t sequence = 0;

  void ClearFaults();
  void Reset();
  // The port starts again empty, as after the host re-initialised it: no
  // interfaces, no objects, no events. Its faults and the results a test
  // set stay.
  void Restart(CPort& port);

 private:
  static qor::framework::Handle PortKey(CPort& port);
  // A fault switched on for this request, taken (its count goes down); false when none.
  // A fault that cannot happen to the request (a short handle list outside an
  // interface reply, a lost user context in a synchronous one) waits for one
  // it can happen to.
  bool TakeFault(TestPortState& st, const std::string& request, bool sync, PortFault& out);
  std::map<qor::framework::Handle, TestPortState> ports_;
};

// The elements of an array of uint32 values (a list of handles).
std::vector<uint32_t> U32List(const Tm_array& a);

// The engine proper: applies one request to a database. Answers the reply
// members (group 1) and whether the request was accepted; a refused request
// leaves the database as it was.
bool ApplyToDatabase(TestPortState& st, const Message& request, Message& reply, bool shortHandleList);

// Takes an "ngc_1.PerformEvent" request: checks every event against the
// database, then makes what they mean (TestPortObjectEvents). Answers why it
// refused, or "" when it took them; a refused request changes nothing.
std::string PerformEvents(TestPortDatabase& db, const Message& request);

}  // namespace qor::core
