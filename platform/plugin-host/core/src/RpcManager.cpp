// The message manager: sends requests to the simulated test ports, queues
// asynchronous replies for the task manager and keeps all traffic.
#include "qor/core/RpcManager.h"

#include "PortSync.h"
#include "TestPortHub.h"
#include "qor/core/Apply.h"
#include "qor/core/Port.h"
#include "qor/framework/Task.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace qor::core {

using namespace qor::framework;

namespace {

// Wrapping the text in a Tm_string leaves quoting to the same JSON writer that handles message
// members.
std::string JsonString(const std::string& s) { return tm_to_json(Tm_string(s)); }

}  // namespace

std::string MessageRecord::ToJson() const {
  std::string out = "{\"seq\":" + std::to_string(sequence) + ",\"port\":" + JsonString(port) +
                    ",\"direction\":" + (isRequest ? "\"request\"" : "\"reply\"") +
                    ",\"name\":" + JsonString(message.get_request_name()) +
                    ",\"mode\":" + (isSync ? "\"sync\"" : "\"async\"") +
                    ",\"type\":" + std::to_string(message.get_msg_type()) +
                    ",\"members\":" + message.get_group(TMG_DEFAULT).to_json() + "}";
  return out;
}

TestPortHub& TestPortHub::Instance() {
  // Never destroyed: replies may still be queued when the process ends.
  static TestPortHub* instance = new TestPortHub();
  return *instance;
}

// Keyed by handle and not by address, so the state belongs to the object and not to a place in
// memory.
Handle TestPortHub::PortKey(CPort& port) { return port.GetObjectHandle(); }

// Looks up without creating a state. Null means the hub keeps nothing for this port yet, which
// GetDatabase turns into an empty database.
const TestPortState* TestPortHub::FindState(CPort& port) const {
  auto it = ports_.find(PortKey(port));
  return it == ports_.end() ? nullptr : &it->second;
}

void TestPortHub::ClearFaults() {
  for (auto& entry : ports_) entry.second.faults.clear();
}

// Empties the port's database but carries over the router results set by tests, which no apply
// would send again. They are moved out first because the assignment wipes them. Faults lie outside
// the database, so those still waiting stay.
void TestPortHub::Restart(CPort& port) {
  TestPortState& st = StateOf(port);
  std::map<uint32_t, TestPortRouterResult> results = std::move(st.db.routerResults);
  st.db = TestPortDatabase{};
  st.db.routerResults = std::move(results);
}

// The listener and the keepTraffic setting survive; only states, traffic and numbering start over.
void TestPortHub::Reset() {
  ports_.clear();
  traffic.clear();
  sequence = 0;
}

// The first entry that fits is taken, in the order of injection; an empty request name fits every
// request. A positive `times` counts down and the entry goes at zero, so 2 hits two requests. A
// negative one is never used up.
bool TestPortHub::TakeFault(TestPortState& st, const std::string& request, bool sync, PortFault& out) {
  for (auto it = st.faults.begin(); it != st.faults.end(); ++it) {
    if (!it->request.empty() && it->request != request) continue;
    // A short handle list only exists in an interface reply; a user context
    // only travels with an asynchronous one.
    if (it->fault == PortFault::SHORT_HANDLE_LIST && request != "ngc_1.ConfigInterfaces") continue;
    if (it->fault == PortFault::MISSING_USER_CONTEXT && sync) continue;
    out = it->fault;
    if (it->times > 0 && --it->times == 0) st.faults.erase(it);
    return true;
  }
  return false;
}

// The number advances only for messages that are kept or listened to, so it does not count the
// others. The listener is called before the record is moved into the traffic, while it is still
// whole.
void TestPortHub::Keep(CPort& port, bool isRequest, bool sync, const Message& message) {
  if (!keepTraffic && !listener) return;
  MessageRecord rec;
  rec.sequence = ++sequence;
  rec.port = port.GetName();
  rec.isRequest = isRequest;
  rec.isSync = sync;
  rec.message = message;
  if (listener) listener(rec);
  if (keepTraffic) traffic.push_back(std::move(rec));
}

namespace {

// The reply without its "status" member, everything else kept.
void DropStatus(Message& reply) {
  Message stripped;
  stripped.clear(TMG_DEFAULT);
  stripped.set_request_name(reply.get_request_name());
  stripped.set_msg_type(reply.get_msg_type());
  // Members are cloned because the new message owns what it is given, while the old one keeps its
  // own until it is replaced at the end.
  const Tm_struct& g = reply.get_group(TMG_DEFAULT);
  for (int i = 0; i < g.get_member_count(); ++i)
    if (g.get_member_name(i) != "status")
      stripped.add_member_and_own(TMG_DEFAULT, g.get_member_name(i), g.get_member(i).clone());
  reply = std::move(stripped);
}

// What the host learns of a fault of the port (the port's own report, or the
// host's message manager noticing): the port no longer holds what it was told.
const char* FaultReport(PortFault fault) {
  switch (fault) {
    case PortFault::REFUSE:
      return "refused ";
    case PortFault::NO_REPLY:
      return "did not answer ";
    case PortFault::WRONG_MESSAGE_TYPE:
      return "answered with no reply message to ";
    case PortFault::MISSING_USER_CONTEXT:
      return "answered without its user context to ";
    case PortFault::SHORT_HANDLE_LIST:
      return "answered with too few handles to ";
    case PortFault::SEND_FAILS:
      return "could not be sent ";
    case PortFault::GO_OFFLINE:
      return "went offline on ";
    case PortFault::MISSING_STATUS:
      return "answered without a status to ";
  }
  return "failed on ";
}

}  // namespace

// Plays the port's side of one request. At most one fault is taken, at the start, and where it
// acts decides what is left behind: it can stop the request before it is recorded, before it
// reaches the database, or spoil only the reply.
PortOutcome TestPortHub::Handle(CPort& port, const Message& request, bool sync) {
  PortOutcome out;
  TestPortState& st = StateOf(port);
  st.offline = !port.GetOnline();
  const std::string& name = request.get_request_name();
  PortFault fault{};
  const bool faulted = TakeFault(st, name, sync, fault);
  if (faulted) PortSync::NotePortFault(port, FaultReport(fault) + name);
  // A request that could not be sent leaves no trace in the traffic or the database.
  if (faulted && fault == PortFault::SEND_FAILS) {
    out.sent = false;
    out.replies = false;
    return out;
  }
  Keep(port, true, sync, request);
  // The request is recorded but not applied. The caller does the actual switch to offline, through
  // PostGoOffline.
  if (faulted && fault == PortFault::GO_OFFLINE) {
    out.replies = false;
    out.goOffline = true;
    return out;
  }
  out.reply.clear(TMG_DEFAULT);
  out.reply.set_request_name(name.empty() ? "ngc_1.Unknown" : name);
  out.reply.set_msg_type(TMT_REPLY);
  // A refusal answers "Failure" and skips ApplyToDatabase, so the database keeps its content. An
  // interface request still gets its handle list, but an empty one.
  if (faulted && fault == PortFault::REFUSE) {
    if (name == "ngc_1.ConfigInterfaces")
      out.reply.add_member_and_own(TMG_DEFAULT, "ilHandleList", new Tm_array);
    out.reply.add_member(TMG_DEFAULT, "status", "Failure");
  } else if (!ApplyToDatabase(st, request, out.reply, faulted && fault == PortFault::SHORT_HANDLE_LIST)) {
    PortSync::NotePortFault(port, "refused " + name);
  }
  // Checked after the request was applied: the port holds the new configuration although the
  // sender hears nothing.
  if (faulted && fault == PortFault::NO_REPLY) {
    out.replies = false;
    return out;
  }
  // These faults change only the answer, since the database has been updated by now. The reply is
  // recorded afterwards, so the traffic shows it as altered.
  if (faulted && fault == PortFault::WRONG_MESSAGE_TYPE) out.reply.set_msg_type(TMT_REQUEST);
  if (faulted && fault == PortFault::MISSING_USER_CONTEXT) out.dropUserContext = true;
  if (faulted && fault == PortFault::MISSING_STATUS) DropStatus(out.reply);
  Keep(port, false, sync, out.reply);
  return out;
}

namespace {

// The port goes offline the way a chassis reports it: at a later yield
// (the port reports what the libraries' reactions throw).
void PostGoOffline(CPort& port) {
  // The handle is captured instead of the pointer because the port may be deleted before the task
  // runs; a lookup that finds nothing then does nothing.
  Handle h = port.GetObjectHandle();
  CTaskManager::Instance().Post([h] {
    if (CPort* p = dynamic_cast<CPort*>(CHandleRegistry::Instance().Find(h))) p->SetOnline(false);
  });
}

}  // namespace

// Returns -1 when there is no port or the send failed. 0 means only that the request was sent,
// also when no reply will ever come. The reply handler runs from a posted task.
int16_t CRpcManager::SendAsyncMessage(Messenger& messenger, const Message& request,
                                      const ReplyDelegate& reply, void* userContext, uint32_t) {
  CPort* port = messenger.GetPort();
  if (!port) return -1;
  PortOutcome out = TestPortHub::Instance().Handle(*port, request, false);
  if (!out.sent) return -1;
  if (out.goOffline) PostGoOffline(*port);
  if (!out.replies) return 0;
  void* ctx = out.dropUserContext ? nullptr : userContext;
  std::string where = "reply to " + request.get_request_name() + " from " + port->GetName();
  Handle portHandle = port->GetObjectHandle();
  // The task carries its own copies of the delegate, message and port handle, so it does not
  // depend on the caller's request or messenger. The user context stays a plain pointer and must
  // remain valid until the reply has run.
  CTaskManager::Instance().Post([reply, msg = std::move(out.reply), ctx, where, portHandle] {
    if (!reply) return;
    try {
      reply(0, msg, ctx);
    } catch (...) {
      // The host's dispatcher catches what a reply handler throws and
      // reports it against the apply under way.
      CApplyDriver::Instance().ReportPortError(
          dynamic_cast<CPort*>(CHandleRegistry::Instance().Find(portHandle)), where,
          std::current_exception());
    }
  });
  return 0;
}

int16_t CRpcManager::SendSyncMessage(Messenger& messenger, const Message& request, Message& reply, uint32_t) {
  // Cleared before any check, so a failed call does not leave an earlier answer in `reply`.
  reply.clear();
  CPort* port = messenger.GetPort();
  if (!port) return -1;
  PortOutcome out = TestPortHub::Instance().Handle(*port, request, true);
  if (!out.sent) return -1;
  // A port going offline also gives no reply, so this call returns -1 below while the switch
  // itself waits for its task.
  if (out.goOffline) PostGoOffline(*port);
  if (!out.replies) return -1;  // the wait for the reply timed out
  reply = std::move(out.reply);
  return 0;
}

// ---- test interface

const TestPortDatabase& TestPortTestInterface::GetDatabase(CPort* port) {
  // Shared by null ports and ports without a state, so a caller always gets a reference it can
  // read.
  static const TestPortDatabase empty;
  if (!port) return empty;
  const TestPortState* st = TestPortHub::Instance().FindState(*port);
  return st ? st->db : empty;
}

const TestPortObjects& TestPortDatabase::Of(uint32_t type) const {
  static const TestPortObjects empty;
  auto it = objects.find(type);
  return it == objects.end() ? empty : it->second;
}

// Faults queue up behind those already waiting for the port. A `times` of 0 adds nothing, since
// TakeFault would treat it as endless.
void TestPortTestInterface::InjectFault(CPort* port, PortFault fault, const std::string& request, int times) {
  if (!port || times == 0) return;
  TestPortHub::Instance().StateOf(*port).faults.push_back({fault, request, times});
}

// Stored in the port's database under the router's handle; a later result for the same router
// replaces it.
void TestPortTestInterface::SetRouterResult(CPort* port, uint32_t routerHandle,
                                            const TestPortRouterResult& result) {
  if (!port) return;
  TestPortHub::Instance().StateOf(*port).db.routerResults[routerHandle] = result;
}

void TestPortTestInterface::ClearFaults() {
  // Faults only; databases stay.
  TestPortHub::Instance().ClearFaults();
}

// This is the live list, not a copy: it grows with further messages, and ClearTraffic or Reset
// empties it.
const std::vector<MessageRecord>& TestPortTestInterface::GetTraffic() {
  return TestPortHub::Instance().traffic;
}

void TestPortTestInterface::ClearTraffic() { TestPortHub::Instance().traffic.clear(); }

std::string TestPortTestInterface::TrafficAsJsonLines() {
  std::string out;
  for (const MessageRecord& r : TestPortHub::Instance().traffic) out += r.ToJson() + "\n";
  return out;
}

// The listener gets each message even when keepTraffic is off; an empty function turns it off.
void TestPortTestInterface::SetTrafficListener(std::function<void(const MessageRecord&)> listener) {
  TestPortHub::Instance().listener = std::move(listener);
}

void TestPortTestInterface::SetKeepTraffic(bool keep) { TestPortHub::Instance().keepTraffic = keep; }

// The task queue is cleared too, so replies and offline switches posted before the reset do not
// run against the fresh state.
void TestPortTestInterface::Reset() {
  TestPortHub::Instance().Reset();
  TaskManagerTestInterface::ClearQueue();
}

}  // namespace qor::core
