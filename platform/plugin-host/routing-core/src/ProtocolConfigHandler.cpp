// The routing core's per-port protocol services and the "RoutingApply"
// sub-context.
#include "qor/travex/ProtocolConfigHandler.h"

#include "qor/core/Port.h"
#include "qor/framework/Task.h"
#include "qor/travex/MplsResultsHandler.h"
#include "qor/travex/RoutingApply.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace qor::travex {

using namespace qor::framework;
using qor::core::CPort;

namespace {

// Allocated once and never deleted, so a call recorded while other statics are being destroyed
// still finds a valid list.
std::vector<ProtocolHandlerCall>& Calls() {
  static auto* calls = new std::vector<ProtocolHandlerCall>();
  return *calls;
}

bool& KeepCalls() {
  static bool keep = true;
  return keep;
}

// Test switch: a reconfiguration completes as soon as it starts.
bool& ReconfigAtOnce() {
  static bool atOnce = false;
  return atOnce;
}

// What Control answers for an online port. It stays in force for later calls until it is set again
// or Reset puts it back to 0.
int32_t& ControlStatus() {
  static int32_t status = 0;
  return status;
}

std::function<void(const ProtocolHandlerCall&)>& CallListener() {
  static auto* listener = new std::function<void(const ProtocolHandlerCall&)>();
  return *listener;
}

// The services call this before they look at the port or change their own state. A listener
// therefore sees the state from before the call, and GetCalls() does not yet hold the call it is
// told about. The listener runs even when the log is switched off.
void Record(const char* name, CPort* port, int daemon, uint32_t flag, int64_t value,
            const std::vector<uint32_t>& handles = {}) {
  ProtocolHandlerCall call{name, port, daemon, flag, value, handles};
  if (CallListener()) CallListener()(call);
  if (KeepCalls()) Calls().push_back(std::move(call));
}

// State is kept by object handle, not by pointer. A null port gives NULL_HANDLE, for which no
// entry is made since the writers return early on null, so lookups for it take their not-found
// answer.
Handle KeyOf(CPort* port) { return port ? port->GetObjectHandle() : NULL_HANDLE; }

// The initializer runs while the library's statics are set up, and the bool exists only to make
// that happen. What is registered is a factory: each call of it builds a new
// RoutingApplySubContext.
[[maybe_unused]] const bool gSubContextRegistered = [] {
  qor::core::ApplyToILHandlerRegistry::Instance().RegisterApplySubContext(
      kRoutingApplySubContextName, [] { return std::make_unique<RoutingApplySubContext>(); });
  return true;
}();

}  // namespace

// Never deleted. Tasks posted by ReconfigStack capture this pointer and may run late, so the
// instance has to outlive them.
CProtocolConfigHandler& CProtocolConfigHandler::Instance() {
  static auto* instance = new CProtocolConfigHandler();
  return *instance;
}

// The common path of the four stack commands. The kind is an index into kNames, so the numbers 0
// to 3 passed by the wrappers below must keep the order of that array. With a control status of 5
// set, an online port answers 5, while a null or offline port answers 1.
StatusCode_t CProtocolConfigHandler::Control(int kind, CPort* port, int daemon, uint32_t protocolFlag,
                                             const std::vector<uint32_t>& handles) {
  static const char* const kNames[] = {"StartStack", "StopStack", "EstablishStack", "AdvertiseStack"};
  // Recorded before the port is checked, so refused commands show up in the log too.
  Record(kNames[kind], port, daemon, protocolFlag, 0, handles);
  if (!port || !port->GetOnline()) return 1;
  return ControlStatus();
}

// The message and the last flag are not used, here or in the three wrappers that follow; the
// outcome depends on the port and the control status alone.
StatusCode_t CProtocolConfigHandler::StartStack(CPort* port, int daemon, Message&, uint32_t protocolFlag,
                                                const std::vector<uint32_t>& handles, bool) {
  return Control(0, port, daemon, protocolFlag, handles);
}
StatusCode_t CProtocolConfigHandler::StopStack(CPort* port, int daemon, Message&, uint32_t protocolFlag,
                                               const std::vector<uint32_t>& handles, bool) {
  return Control(1, port, daemon, protocolFlag, handles);
}
StatusCode_t CProtocolConfigHandler::EstablishStack(CPort* port, int daemon, Message&, uint32_t protocolFlag,
                                                    const std::vector<uint32_t>& handles, bool) {
  return Control(2, port, daemon, protocolFlag, handles);
}
StatusCode_t CProtocolConfigHandler::AdvertiseStack(CPort* port, int daemon, Message&, uint32_t protocolFlag,
                                                    const std::vector<uint32_t>& handles, bool) {
  return Control(3, port, daemon, protocolFlag, handles);
}

// Marks the port as reconfiguring and posts a task that clears the mark, so IsReconfigCompleted
// answers false until the task has run.
void CProtocolConfigHandler::ReconfigStack(CPort* port, int daemon) {
  Record("ReconfigStack", port, daemon, 0, 0);
  if (!port) return;
  Handle key = KeyOf(port);
  PortState& st = ports_[key];
  // With the at-once switch on, the mark is not raised at all and no task is posted. A held port
  // takes the normal path, or the hold would have nothing to keep unfinished.
  if (ReconfigAtOnce() && !st.held) return;
  st.reconfiguring = true;
  // The stack finishes reconfiguring in the background; here at the next yield.
  CTaskManager::Instance().Post([this, key] {
    // The task carries the handle and looks the entry up again, because Reset or the end of the
    // port may come before it runs. A reference to st could dangle by then.
    auto it = ports_.find(key);
    // The hold is checked when the task runs, so one placed after ReconfigStack still counts. The
    // mark of a held port is then cleared by SetReconfigHeld.
    if (it != ports_.end() && !it->second.held) it->second.reconfiguring = false;
  });
}

// A port that was never reconfigured, or a null one, counts as completed. The daemon is ignored:
// the state is per port.
bool CProtocolConfigHandler::IsReconfigCompleted(CPort* port, int) const {
  auto it = ports_.find(KeyOf(port));
  return it == ports_.end() || !it->second.reconfiguring;
}

void CProtocolConfigHandler::SetEstimatedReconfigTimeout(CPort* port, int daemon, int32_t seconds) {
  Record("SetEstimatedReconfigTimeout", port, daemon, 0, seconds);
  if (port) ports_[KeyOf(port)].estimate = seconds;
}

// Answers -1 when the port has no entry at all.
int32_t CProtocolConfigHandler::GetEstimatedReconfigTimeout(CPort* port, int) const {
  auto it = ports_.find(KeyOf(port));
  return it == ports_.end() ? -1 : it->second.estimate;
}

CProtocolAsyncResultsHandler& CProtocolAsyncResultsHandler::Instance() {
  static auto* instance = new CProtocolAsyncResultsHandler();
  return *instance;
}

// One delegate per flag value: registering the same value again replaces the earlier delegate.
void CProtocolAsyncResultsHandler::RegisterAsyncResultHandler(uint32_t protocolFlag,
                                                              const AsyncResultDelegate& delegate) {
  delegates_[protocolFlag] = delegate;
}

void CProtocolAsyncResultsHandler::ParseResult(const ProtocolResultVecStruct& records, CPort* port) {
  Record("ParseResult", port, 0, 0, static_cast<int64_t>(records.ngc1Results.size()));
  // The statistics and state flags together, read once. Statistics flags 1 and state flags 4 give
  // 5, so the delegates under 1 and 4 both run, and a registration changed by a delegate counts
  // from the next delivery.
  uint32_t flags = GetResultProtocolFlag(port);
  for (const auto& [flag, delegate] : delegates_) {
    if (!(flags & flag) || !delegate) continue;
    CScriptableCreator creator;
    delegate(records, creator, 0.0);
  }
}

void CProtocolAsyncResultsHandler::RegisterStatsResult(uint32_t protocolFlag, int daemon, CPort* port,
                                                       bool on) {
  Record("RegisterStatsResult", port, daemon, protocolFlag, on);
  if (!port) return;
  uint32_t& f = ports_[KeyOf(port)].statsFlags;
  // Only the given bits change: with flags 6, turning 2 off leaves 4, and turning 1 on gives 7.
  f = on ? (f | protocolFlag) : (f & ~protocolFlag);
}

void CProtocolAsyncResultsHandler::SetRegisterStateResult(uint32_t protocolFlag, int daemon, CPort* port,
                                                          bool on) {
  Record("SetRegisterStateResult", port, daemon, protocolFlag, on);
  if (!port) return;
  uint32_t& f = ports_[KeyOf(port)].stateFlags;
  f = on ? (f | protocolFlag) : (f & ~protocolFlag);
}

// Drops the port's statistics and state flags for all protocols at once. The delegates stay, as
// they belong to flags and not to ports.
void CProtocolAsyncResultsHandler::UnregisterForResultNotification(CPort* port) {
  Record("UnregisterForResultNotification", port, 0, 0, 0);
  ports_.erase(KeyOf(port));
}

uint32_t CProtocolAsyncResultsHandler::GetResultProtocolFlag(CPort* port) const {
  auto it = ports_.find(KeyOf(port));
  return it == ports_.end() ? 0 : (it->second.statsFlags | it->second.stateFlags);
}

// One shared bit is enough, so a mask of several flags answers true when just one of them is
// registered.
bool CProtocolAsyncResultsHandler::IsStatsResultRegistered(CPort* port, uint32_t protocolFlag) const {
  auto it = ports_.find(KeyOf(port));
  return it != ports_.end() && (it->second.statsFlags & protocolFlag);
}

bool CProtocolAsyncResultsHandler::IsStateResultRegistered(CPort* port, uint32_t protocolFlag) const {
  auto it = ports_.find(KeyOf(port));
  return it != ports_.end() && (it->second.stateFlags & protocolFlag);
}

CMplsResultsHandler& CMplsResultsHandler::Instance() {
  static auto* instance = new CMplsResultsHandler();
  return *instance;
}

// This stand-in keeps no MPLS notifications: the call is only recorded.
void CMplsResultsHandler::ClearNotify(CPort* port) { Record("ClearNotify", port, 0, 0, 0); }

// ---- test interface

const std::vector<ProtocolHandlerCall>& ProtocolHandlerTestInterface::GetCalls() { return Calls(); }
void ProtocolHandlerTestInterface::ClearCalls() { Calls().clear(); }
void ProtocolHandlerTestInterface::SetCallListener(std::function<void(const ProtocolHandlerCall&)> listener) {
  CallListener() = std::move(listener);
}
void ProtocolHandlerTestInterface::SetKeepCalls(bool keep) { KeepCalls() = keep; }

namespace {
// Hands records to the delegates of the flags; `delegates` is a copy, as a
// delegate may register another.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void DeliverTo(std::map<uint32_t, AsyncResultDelegate> delegates, uint32_t flags,
               const ProtocolResultVecStruct& records) {
  for (const auto& [flag, delegate] : delegates) {
    if (!(flags & flag) || !delegate) continue;
    CScriptableCreator creator;
    delegate(records, creator, 0.0);
  }
}
}  // namespace

// Uses the statistics flags alone, where ParseResult joins both sets. A port without an entry has
// flags 0 and reaches no delegate.
void ProtocolHandlerTestInterface::DeliverStatistics(CPort* port, const ProtocolResultVecStruct& records) {
  auto& h = CProtocolAsyncResultsHandler::Instance();
  auto it = h.ports_.find(KeyOf(port));
  DeliverTo(h.delegates_, it == h.ports_.end() ? 0 : it->second.statsFlags, records);
}

void ProtocolHandlerTestInterface::DeliverStates(CPort* port, const ProtocolResultVecStruct& records) {
  auto& h = CProtocolAsyncResultsHandler::Instance();
  auto it = h.ports_.find(KeyOf(port));
  DeliverTo(h.delegates_, it == h.ports_.end() ? 0 : it->second.stateFlags, records);
}

void ProtocolHandlerTestInterface::SetReconfigHeld(CPort* port, bool held) {
  if (!port) return;
  auto& st = CProtocolConfigHandler::Instance().ports_[KeyOf(port)];
  st.held = held;
  // Releasing completes the reconfiguration here, since the posted task may already have run and
  // left the mark because of the hold. Holding an idle port does not raise the mark; that takes a
  // ReconfigStack call.
  if (!held) st.reconfiguring = false;
}

// Affects later ReconfigStack calls only; a reconfiguration already under way still waits for its
// task.
void ProtocolHandlerTestInterface::SetReconfigCompletesAtOnce(bool atOnce) { ReconfigAtOnce() = atOnce; }

void ProtocolHandlerTestInterface::SetControlStatus(int32_t status) { ControlStatus() = status; }

// The result delegates stay registered, so a test that follows needs only to register its ports
// again.
void ProtocolHandlerTestInterface::Reset() {
  Calls().clear();
  KeepCalls() = true;
  ControlStatus() = 0;
  ReconfigAtOnce() = false;
  CProtocolConfigHandler::Instance().ports_.clear();
  CProtocolAsyncResultsHandler::Instance().ports_.clear();
}

}  // namespace qor::travex
