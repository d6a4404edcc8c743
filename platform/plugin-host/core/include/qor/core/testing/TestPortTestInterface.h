#pragma once
// Test-only access to the simulated test ports and the message traffic:
// each port's database, the check that it matches the project, switchable
// faults, the kept traffic, reset. Deliverables never include this.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "qor/core/RpcManager.h"
#include "qor/core/testing/HandleMap.h"
#include "zimlink/Message.h"

namespace qor::core {

class CPort;

// Object types of the port's IS-IS engine (the objectType of deletions).
inline constexpr uint32_t kTestPortRouterType = 0x0E003000;
inline constexpr uint32_t kTestPortLspType = 0x0E004000;
inline constexpr uint32_t kTestPortNeighborType = 0x0E005000;
inline constexpr uint32_t kTestPortIpv4RouteType = 0x0E007000;
inline constexpr uint32_t kTestPortIpv6RouteType = 0x0E008000;

// A record as a port keeps it: the structure as received, packed into
// bytes (member names are shared by all ports). Unpack gives the structure
// back: the same names, values and order (lists of simple values come back
// as the library's own arrays).
class TestPortRecord {
 public:
  // What `record->` reads: the structure, unpacked for the expression it is
  // in (a reference into it lasts that long).
  class Unpacked {
   public:
    explicit Unpacked(std::unique_ptr<Tm_struct> s) : s_(std::move(s)) {}
    const Tm_struct* operator->() const { return s_.get(); }
    const Tm_struct& operator*() const { return *s_; }

   private:
    std::unique_ptr<Tm_struct> s_;
  };

  TestPortRecord() = default;
  bool empty() const { return size_ == 0; }
  explicit operator bool() const { return !empty(); }
  size_t size() const { return size_; }  // bytes
  std::unique_ptr<Tm_struct> Unpack() const;
  Unpacked operator->() const { return Unpacked(Unpack()); }

 private:
  friend class TestPortRecordPacker;
  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t size_ = 0;
};

// The handles above an object: its router, then (for a neighbour or a route
// block) its LSP. A port takes no object with a longer list.
class TestPortParents {
 public:
  TestPortParents() = default;
  TestPortParents(std::initializer_list<uint32_t> handles);
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  uint32_t operator[](size_t i) const { return ids_[i]; }
  uint32_t back() const { return ids_[count_ - 1]; }
  void push_back(uint32_t handle);  // at most two
  std::vector<uint32_t> ToVector() const { return {ids_, ids_ + count_}; }

  friend bool operator==(const TestPortParents& a, const TestPortParents& b) {
    return a.count_ == b.count_ && (a.count_ < 1 || a.ids_[0] == b.ids_[0]) &&
           (a.count_ < 2 || a.ids_[1] == b.ids_[1]);
  }
  friend bool operator!=(const TestPortParents& a, const TestPortParents& b) { return !(a == b); }
  friend bool operator==(const TestPortParents& a, const std::vector<uint32_t>& b) {
    return a.count_ == b.size() && (a.count_ < 1 || a.ids_[0] == b[0]) && (a.count_ < 2 || a.ids_[1] == b[1]);
  }
  friend bool operator!=(const TestPortParents& a, const std::vector<uint32_t>& b) { return !(a == b); }
  friend std::ostream& operator<<(std::ostream& os, const TestPortParents& p);

 private:
  uint32_t count_ = 0;
  uint32_t ids_[2] = {0, 0};
};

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

// One configured object: its handle, the handles above it (empty for a
// router), its record as last received and what events did to it.
struct TestPortObject {
  uint32_t handle = 0;
  TestPortParents parents;
  TestPortRecord record;
  TestPortObjectEvents events;
};

// One configured interface stack: the handle the port gave it, the host
// handle of its top interface and the stack as received.
struct TestPortInterface {
  uint32_t handle = 0;
  uint32_t bllHandle = 0;
  TestPortRecord stack;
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

// An object configured under another: its handle and its object type.
struct TestPortChild {
  uint32_t handle = 0;
  uint32_t type = 0;
};

using TestPortObjects = HandleMap<TestPortObject>;  // by handle

// What a port holds: the configuration it took, request by request. A
// request is taken whole or not at all, so this is always what the accepted
// requests, in order, made of an empty port.
// - interfaces: each stack by the handle the port gave it; interfaceByBll
//   finds a stack by its top interface's host handle.
// - objects: routers, LSPs, neighbours and route blocks, per object type, by
//   handle. A router has no parents, an LSP names its router, a neighbour or
//   route block its router and its LSP; a port holds an object only while it
//   holds the objects it names. children lists what is configured directly
//   under each object, so deleting an object deletes what is under it.
//   What events did to an object is kept with it (a modification keeps it).
// - events: group 1 of every accepted "ngc_1.PerformEvent", in order.
// - routerResults: the end-of-test answers a test set, by router handle.
struct TestPortDatabase {
  std::map<uint32_t, TestPortInterface> interfaces;
  std::map<uint32_t, TestPortObjects> objects;  // object type -> its objects
  std::vector<TestPortRecord> events;
  std::map<uint32_t, TestPortRouterResult> routerResults;
  HandleMap<uint32_t> interfaceByBll;
  HandleMap<std::vector<TestPortChild>> children;  // by parent handle
  const TestPortObjects& Of(uint32_t type) const;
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
