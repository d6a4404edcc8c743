// Faults and timing: a test port's faults, the routing core's answers to
// stack control, a port's reconfiguration held, and lines expected to fail.
#include <cerrno>
#include <cstdlib>

#include "Script.h"
#include "qor/core/Port.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace isishost {

using namespace qor::framework;
using qor::core::CPort;
using qor::core::PortFault;

namespace {

// Ties the word a script types to the fault injected for it and to the phrase that the
// confirmation line prints about its effect.
struct FaultName {
  const char* name;
  PortFault fault;
  const char* what;
};

// Fault searches this table by exact name and builds its error message from it, so a new kind
// works as soon as it has a row here. The help text in kFaultVerbs spells the kinds out separately
// and has to be kept in step by hand.
const FaultName kFaults[] = {
    {"refuse", PortFault::REFUSE, "answers status \"Failure\" and changes nothing"},
    {"no-reply", PortFault::NO_REPLY, "takes the request and never answers"},
    {"wrong-type", PortFault::WRONG_MESSAGE_TYPE, "answers with a request instead of a reply"},
    {"no-context", PortFault::MISSING_USER_CONTEXT, "its reply loses the user context"},
    {"short-handles", PortFault::SHORT_HANDLE_LIST, "answers interfaces with one handle too few"},
    {"send-fails", PortFault::SEND_FAILS, "the send fails; nothing reaches the port"},
    {"go-offline", PortFault::GO_OFFLINE, "goes offline on the request"},
    {"no-status", PortFault::MISSING_STATUS, "answers without a status"},
};

// fault <port> <kind> [<request>] [<times>|always]
void Fault(ScriptRunner& s, const Args& a) {
  if (a.size() < 3 || a.size() > 5) s.Fail("usage: fault <port> <kind> [<request>] [<times>|always]");
  CPort& port = s.ResolvePort(a[1]);
  const FaultName* kind = nullptr;
  for (const FaultName& f : kFaults)
    if (a[2] == f.name) kind = &f;
  // The lines below dereference kind, so they count on Fail not returning. The message lists the
  // known names, joined with commas, so that a mistyped kind can be corrected from the output
  // alone.
  if (!kind) {
    std::string names;
    for (const FaultName& f : kFaults) names += (names.empty() ? "" : ", ") + std::string(f.name);
    s.Fail("no fault \"" + a[2] + "\" (" + names + ")");
  }
  // An empty request stands for a request of any name. The count defaults to one, and -1 is the
  // marker for "always".
  std::string request;
  int times = 1;
  // The optional words are told apart by form, not by position: in "fault p1 refuse 3" the word at
  // index 3 is a count, in "fault p1 refuse ngc_1.ConfigureIsisObjects 3" it is a request name and
  // the count follows.
  for (size_t i = 3; i < a.size(); ++i) {
    const std::string& w = a[i];
    char* end = nullptr;
    errno = 0;
    // Runs on names as well as numbers; n is used only when the whole word was consumed. errno is
    // cleared first because strtol sets it on overflow but does not reset it on success.
    const long n = std::strtol(w.c_str(), &end, 10);
    if (w == "always") {
      times = -1;
    } else if (!w.empty() && *end == '\0') {
      // Zero and negative counts are refused, which also keeps a typed -1 from being taken for the
      // "always" marker. The upper bound makes the cast to int below lossless.
      if (n < 1 || errno == ERANGE || n > 1000000) s.Fail("cannot take \"" + w + "\" times (1 to 1000000)");
      times = static_cast<int>(n);
    } else if (request.empty() && i == 3) {
      // A request name is accepted only as the first optional word, so "fault p1 refuse 2
      // ngc_1.ConfigureIsisObjects" ends in the usage message.
      request = w;
    } else {
      s.Fail("usage: fault <port> <kind> [<request>] [<times>|always]");
    }
  }
  qor::core::TestPortTestInterface::InjectFault(&port, kind->fault, request, times);
  s.Out() << "fault " << port.GetName() << " " << kind->name << ": " << kind->what << ", for "
          << (times < 0    ? std::string("every")
              : times == 1 ? std::string("the next")
                           : "the next " + std::to_string(times))
          << (request.empty() ? std::string(times == 1 ? " request" : " requests") : " " + request) << "\n";
}

void ClearFaults(ScriptRunner& s, const Args& a) {
  if (a.size() != 1) s.Fail("usage: clear-faults");
  qor::core::TestPortTestInterface::ClearFaults();
  s.Out() << "clear-faults\n";
}

void ControlStatus(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: control-status <status>");
  char* end = nullptr;
  errno = 0;
  // Base 0 accepts decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. The line printed
  // at the end shows the value in decimal.
  const long n = std::strtol(a[1].c_str(), &end, 0);
  // Where long has 64 bits, the range test matters before the cast: 4294967296 would otherwise be
  // cut to 0, which means success.
  if (a[1].empty() || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
    s.Fail("cannot answer status \"" + a[1] + "\"");
  qor::travex::ProtocolHandlerTestInterface::SetControlStatus(static_cast<int32_t>(n));
  s.Out() << "control-status " << n << (n == 0 ? ": stack control succeeds\n" : ": stack control fails\n");
}

// Serves both verbs. The word the line began with decides whether the reconfiguration is held or
// released, and it also appears in the usage and in the output.
void HoldRelease(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: " + a[0] + " <port>");
  CPort& port = s.ResolvePort(a[1]);
  const bool hold = a[0] == "hold";
  qor::travex::ProtocolHandlerTestInterface::SetReconfigHeld(&port, hold);
  ScriptRunner::Settle();
  s.Out() << a[0] << " " << port.GetName() << ": reconfiguration " << (hold ? "held\n" : "released\n");
}

// fails <command> ...: the line must fail; its message is printed and the
// script goes on.
void Fails(ScriptRunner& s, const Args& a) {
  if (a.size() < 2) s.Fail("usage: fails <command> [...]");
  // Drops the leading "fails", so that the rest runs exactly as a line of its own would.
  const Args line(a.begin() + 1, a.end());
  try {
    // Only a ScriptError counts as the expected failure; an exception of another type passes
    // through. What the command printed or changed before it failed is not undone here.
    s.RunWords(line);
  } catch (const ScriptError& e) {
    const std::string where = s.Location();
    // Cuts the script location off the front of the message when it is there, so the printed text
    // does not depend on where the line stands. A message shorter than the location simply does
    // not match.
    const bool here = e.message.compare(0, where.size(), where) == 0;
    s.Out() << "failed: " << (here ? e.message.substr(where.size()) : e.message) << "\n";
    return;
  }
  // Stands outside the try block on purpose: inside it, this failure would be caught by the
  // handler above and reported as the expected one.
  s.Fail("\"" + a[1] + "\" did not fail");
}

}  // namespace

// Holds the help text and the map from verb to function. "hold" and "release" share a function
// that compares a[0] with "hold", so renaming that verb means changing the comparison too.
const VerbFamily kFaultVerbs = {
    R"(  fault <port> <kind> [<request>] [<times>|always]
      Switches a fault on the port's simulated test port for its next
      request (or the next <times>, or every one), of any name or of the
      one named (e.g. ngc_1.ConfigureIsisObjects). Kinds: refuse (answers
      status "Failure", changes nothing), no-reply (lost: never answers),
      wrong-type (malformed: a request for a reply), no-context (the reply
      loses its user context), short-handles (an interface reply one handle
      short), send-fails (nothing reaches the port), go-offline, no-status
      (answers without a status).
  clear-faults
      Switches every port's faults off.
  control-status <status>
      The routing core answers the plug-in's stack-control calls (start,
      stop, establish, advertise) with this status; 0 is success again.
  hold <port>  /  release <port>
      Keeps the port's protocol-stack reconfiguration unfinished, or lets
      it finish.
  fails <command> [...]
      Runs the command, which must fail: prints 'failed: <message>' and
      goes on; a command that succeeds stops the script.
)",
    {{"fault", Fault},
     {"clear-faults", ClearFaults},
     {"control-status", ControlStatus},
     {"hold", HoldRelease},
     {"release", HoldRelease},
     {"fails", Fails}}};

}  // namespace isishost
