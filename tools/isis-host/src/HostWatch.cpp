/*
 * Listens to the messages and protocol handler calls that the qor test interfaces report, and
 * passes them to two kinds of consumer. One is an optional trace stream, which gets one JSON
 * object per line; the other is every live HostCapture, which collects requests and calls in
 * memory. All of it runs through a single shared HostWatch: Start installs the listeners and Stop
 * removes them. Captures enter and leave its list by their own construction and destruction,
 * whether or not a trace is being written.
 */
#include "HostWatch.h"

#include <algorithm>

#include "qor/core/Port.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"
#include "zimlink/Tm_value.h"

namespace isishost {

using qor::travex::ProtocolHandlerCall;

namespace {

// As the message library quotes texts, so the whole trace is valid JSON
// whatever bytes a name holds.
std::string JsonString(const std::string& s) { return tm_to_json(Tm_string(s)); }

// A call without a port gives an empty name, so the formatters test the port themselves to tell
// "no port" from a port with an empty name.
std::string PortName(const ProtocolHandlerCall& call) { return call.port ? call.port->GetName() : ""; }

bool Is(const ProtocolHandlerCall& call, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return call.name == n; });
}

// These groups decide which fields of a call are printed. A name in none of them gets only its
// name and port, unless a formatter singles it out.
bool IsStackControl(const ProtocolHandlerCall& c) {
  return Is(c, {"StartStack", "StopStack", "EstablishStack", "AdvertiseStack"});
}
bool IsRegistration(const ProtocolHandlerCall& c) {
  return Is(c, {"RegisterStatsResult", "SetRegisterStateResult"});
}
bool HasDaemon(const ProtocolHandlerCall& c) {
  return IsStackControl(c) || IsRegistration(c) || Is(c, {"ReconfigStack", "SetEstimatedReconfigTimeout"});
}

}  // namespace

HostWatch& HostWatch::Instance() {
  static HostWatch watch;
  return watch;
}

// A null trace is allowed and leaves only the captures being fed. The stream is not owned and must
// live until Stop.
void HostWatch::Start(std::ostream* trace, bool traceCalls) {
  trace_ = trace;
  traceCalls_ = traceCalls;
  qor::core::TestPortTestInterface::SetTrafficListener(
      [this](const qor::core::MessageRecord& r) { OnMessage(r); });
  qor::travex::ProtocolHandlerTestInterface::SetCallListener(
      [this](const ProtocolHandlerCall& c) { OnCall(c); });
}

void HostWatch::Stop() {
  qor::core::TestPortTestInterface::SetTrafficListener(nullptr);
  qor::travex::ProtocolHandlerTestInterface::SetCallListener(nullptr);
  trace_ = nullptr;
}

// Written as it happens, so a trace survives a script that stops.
void HostWatch::OnMessage(const qor::core::MessageRecord& record) {
  if (trace_) {
    *trace_ << record.ToJson() << '\n';
    trace_->flush();
  }
  // The trace gets every message, but captures keep only requests, as port and request name.
  if (record.isRequest)
    for (HostCapture* c : captures_) c->requests_.push_back({record.port, record.message.get_request_name()});
}

void HostWatch::OnCall(const ProtocolHandlerCall& call) {
  // The traceCalls_ flag silences calls in the trace only; captures receive them regardless.
  if (trace_ && traceCalls_) {
    *trace_ << CallAsJson(call) << '\n';
    trace_->flush();
  }
  for (HostCapture* c : captures_) c->calls_.push_back(CallAsText(call));
}

std::string HostWatch::CallAsJson(const ProtocolHandlerCall& call) {
  // The object stays open until the return, so each later field brings its own leading comma.
  std::string out =
      "{\"call\":" + JsonString(call.name) + ",\"port\":" + (call.port ? JsonString(PortName(call)) : "null");
  if (HasDaemon(call)) out += ",\"daemon\":" + std::to_string(call.daemon);
  if (IsStackControl(call) || IsRegistration(call))
    out += ",\"protocolFlags\":" + std::to_string(call.protocolFlag);
  if (IsStackControl(call)) {
    out += ",\"handles\":[";
    for (size_t i = 0; i < call.handles.size(); ++i) out += (i ? "," : "") + std::to_string(call.handles[i]);
    out += "]";
  }
  if (call.name == "SetEstimatedReconfigTimeout") out += ",\"seconds\":" + std::to_string(call.value);
  // The meaning of value depends on the call: on or off here, seconds or a number of entries in
  // the lines around it.
  if (IsRegistration(call)) out += std::string(",\"on\":") + (call.value ? "true" : "false");
  if (call.name == "ParseResult") out += ",\"entries\":" + std::to_string(call.value);
  return out + "}";
}

// Same fields in the same order as CallAsJson, so a change to one usually belongs in both. A
// StartStack on port p with daemon 1, flags 2 and handles 3 and 4 reads "StartStack p daemon 1
// flags 2 handles 3,4".
std::string HostWatch::CallAsText(const ProtocolHandlerCall& call) {
  std::string out = call.name + " " + (call.port ? PortName(call) : "(no port)");
  if (HasDaemon(call)) out += " daemon " + std::to_string(call.daemon);
  if (IsStackControl(call) || IsRegistration(call)) out += " flags " + std::to_string(call.protocolFlag);
  if (IsStackControl(call)) {
    out += " handles";
    for (size_t i = 0; i < call.handles.size(); ++i) out += (i ? "," : " ") + std::to_string(call.handles[i]);
  }
  if (call.name == "SetEstimatedReconfigTimeout") out += " seconds " + std::to_string(call.value);
  if (IsRegistration(call)) out += call.value ? " on" : " off";
  if (call.name == "ParseResult") out += " entries " + std::to_string(call.value);
  return out;
}

// The watch stores this object's address, so the capture must stay where it was built until it is
// destroyed.
HostCapture::HostCapture() { HostWatch::Instance().captures_.push_back(this); }

HostCapture::~HostCapture() {
  auto& v = HostWatch::Instance().captures_;
  // Removal goes by address and not from the end, so overlapping captures may end in any order.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

}  // namespace isishost
