#pragma once
// Test-only access to the simulated test ports and the message traffic:
// each port's database, the check that it matches the project, switchable
// faults, the kept traffic, reset. Deliverables never include this.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qor/core/RpcManager.h"
#include "zimlink/Message.h"

namespace qor::core {

class CPort;

// Object types of the port's IS-IS engine (the objectType of deletions).
inline constexpr uint32_t kTestPortRouterType = 0x0E003000;
inline constexpr uint32_t kTestPortLspType = 0x0E004000;
inline constexpr uint32_t kTestPortNeighborType = 0x0E005000;
inline constexpr uint32_t kTestPortIpv4RouteType = 0x0E007000;
inline constexpr uint32_t kTestPortIpv6RouteType = 0x0E008000;

// What the port's events did to one object ("ngc_1.PerformEvent"). A
// router's hellos and overload bit, and how often its LSPs were
// readvertised and it restarted gracefully; an LSP's age, a neighbour's
// removal and a route block's withdrawal last until the router's LSPs are
// readvertised. A modification of the object keeps it.
struct TestPortObjectEvents {
  bool hellosStopped = false;     // router
  bool overloadBitSet = false;    // router
  uint32_t readvertised = 0;      // router: LSP readvertisements taken
  uint32_t gracefulRestarts = 0;  // router
  bool zeroAged = false;          // LSP
  bool removed = false;           // neighbour
  uint32_t withdrawnRoutes = 0;   // route block: routes withdrawn (0: advertised)
};

// One configured object: its handle, the handles above it (router first;
// empty for a router), the record as last received and what events did to it.
struct TestPortObject {
  uint32_t handle = 0;
  std::vector<uint32_t> parents;
  std::shared_ptr<const Tm_struct> record;
  TestPortObjectEvents events;
};

// One configured interface stack: the handle the port gave it, the host
// handle of its top interface and the stack as received.
struct TestPortInterface {
  uint32_t handle = 0;
  uint32_t bllHandle = 0;
  std::shared_ptr<const Tm_struct> stack;
};

// The IS-IS counters of a router record, in record order.
inline constexpr const char* kTestPortIsisCounters[] = {
    "TxPtpHelloCount",   "RxPtpHelloCount",   "TxL1LanHelloCount", "RxL1LanHelloCount", "TxL1LspCount",
    "RxL1LspCount",      "TxL1CsnpCount",     "RxL1CsnpCount",     "TxL1PsnpCount",     "RxL1PsnpCount",
    "TxL2LanHelloCount", "RxL2LanHelloCount", "TxL2LspCount",      "RxL2LspCount",      "TxL2CsnpCount",
    "RxL2CsnpCount",     "TxL2PsnpCount",     "RxL2PsnpCount"};

// What a port reports for one router at end of test: its protocol states and
// its 18 IS-IS counters in record order (kTestPortIsisCounters).
struct TestPortRouterResult {
  uint32_t secondaryHandle = 0;
  std::vector<uint16_t> states;
  std::vector<uint64_t> counters;  // missing counters are 0
};

// What a port holds. Objects by handle, per object type.
struct TestPortDatabase {
  std::map<uint32_t, TestPortInterface> interfaces;
  std::map<uint32_t, std::map<uint32_t, TestPortObject>> objects;  // type -> handle -> object
  // Group 1 of every accepted "ngc_1.PerformEvent", in order.
  std::vector<std::shared_ptr<const Tm_struct>> events;
  // End-of-test answers set by a test, by router handle (zeroed otherwise).
  std::map<uint32_t, TestPortRouterResult> routerResults;
  // Indexes kept by the engine: the handle of each configured interface's
  // stack by its top interface, the children of each object.
  std::map<uint32_t, uint32_t> interfaceByBll;
  std::map<uint32_t, std::map<uint32_t, uint32_t>> children;  // parent -> child handle -> type
  const std::map<uint32_t, TestPortObject>& Of(uint32_t type) const;
};

// Faults a port can be switched to, each for the next `times` requests of
// a name ("" any request; times -1 for ever).
enum class PortFault {
  REFUSE,                // answers with status "Failure" and changes nothing
  NO_REPLY,              // takes the request, applies it, never answers
  WRONG_MESSAGE_TYPE,    // answers with message type 0 (request)
  MISSING_USER_CONTEXT,  // the reply reaches the delegate without the user context
  SHORT_HANDLE_LIST,     // an interface reply with one handle fewer than stacks
  SEND_FAILS,            // the send fails: negative status, nothing reaches the port
  GO_OFFLINE,            // the port goes offline on the request: no reply; offline at the next yield
  MISSING_STATUS,        // takes the request, applies it, answers without "status"
};

class TestPortTestInterface {
 public:
  // The port's database (empty for a port that never got a request).
  static const TestPortDatabase& GetDatabase(CPort* port);
  // Empty when the port's database equals what the project configures on
  // it; otherwise one line per difference.
  static std::vector<std::string> CompareWithProject(CPort* port);

  // What the port answers for the router at end of test (only while the
  // port holds that router; a router without one reports zeros).
  static void SetRouterResult(CPort* port, uint32_t routerHandle, const TestPortRouterResult& result);

  static void InjectFault(CPort* port, PortFault fault, const std::string& request = "", int times = 1);
  static void ClearFaults();

  // Every request and reply, in send order.
  static const std::vector<MessageRecord>& GetTraffic();
  static void ClearTraffic();
  // One JSON line per message, each ended by a newline.
  static std::string TrafficAsJsonLines();
  // Whether messages are kept (a benchmark turns it off); on by default.
  static void SetKeepTraffic(bool keep);
  // Called with every message as it is kept (null to stop).
  static void SetTrafficListener(std::function<void(const MessageRecord&)> listener);

  // Forgets every port's database and faults, the traffic and the
  // replies still queued; handles start again from the first.
  static void Reset();
};

}  // namespace qor::core
