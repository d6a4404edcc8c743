// Event logging: a port's capability values, the host's event-message
// subscriptions and a configuration's event-log switch.
#include <cerrno>
#include <cstdlib>

#include "Script.h"
#include "qor/core/EventMessages.h"
#include "qor/core/Port.h"
#include "qor/core/testing/RcmTestInterface.h"
#include "qor/travex/RoutingObjects.h"

namespace isishost {

using namespace qor::framework;
using qor::core::CPort;

namespace {

// An integer when the whole word is one in 32 bits, else a text.
std::variant<int32_t, std::string> CapabilityValue(const std::string& word) {
  // Base 0 reads "0x10" as 16 and "010" as 8. A word with anything left over, such as "3a", stays
  // a text.
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(word.c_str(), &end, 0);
  // The empty word needs its own test, since strtol stops at its end and would make it 0. ERANGE
  // covers numbers too big for long, and the bounds cover those that fit a 64-bit long but not 32
  // bits: 3000000000 is kept as a text.
  if (!word.empty() && *end == '\0' && errno != ERANGE && n >= INT32_MIN && n <= INT32_MAX)
    return static_cast<int32_t>(n);
  return word;
}

// The word's form decides the stored type, and a script cannot force a text: quotes are gone once
// the line is split, so "3" in quotes is still stored as an integer.
void Capability(ScriptRunner& s, const Args& a) {
  if (a.size() != 5) s.Fail("usage: capability <port> <group> <name> <value>");
  CPort& port = s.ResolvePort(a[1]);
  const auto value = CapabilityValue(a[4]);
  qor::core::RcmTestInterface::SetCapability(port, a[2], a[3], value);
  // Texts are printed in quotes and integers bare, so the output shows which type was stored.
  s.Out() << "capability " << port.GetName() << " " << a[2] << " " << a[3] << " = "
          << (std::holds_alternative<int32_t>(value) ? std::to_string(std::get<int32_t>(value))
                                                     : Quote(std::get<std::string>(value)))
          << "\n";
}

// The port is resolved first, so a name that is no port fails the line before the database is
// touched. The group and name are passed on as written.
void RemoveCapability(ScriptRunner& s, const Args& a) {
  if (a.size() != 4) s.Fail("usage: remove-capability <port> <group> <name>");
  CPort& port = s.ResolvePort(a[1]);
  qor::core::RcmTestInterface::RemoveCapability(port, a[2], a[3]);
  s.Out() << "remove-capability " << port.GetName() << " " << a[2] << " " << a[3] << "\n";
}

// The type used when the script names none, for subscribing and unsubscribing alike.
constexpr const char* kAllEvents = "AllEvents";

// Serves both verbs, with a[0] choosing the direction. The object's class is not checked here, and
// the event type is handed on without a check of its spelling.
void EventSubscription(ScriptRunner& s, const Args& a) {
  const bool subscribe = a[0] == "subscribe-events";
  if (a.size() < 2 || a.size() > 3) s.Fail("usage: " + a[0] + " <object> [<event type>]");
  CScriptable& obj = s.Resolve(a[1]);
  const std::string type = a.size() == 3 ? a[2] : kAllEvents;
  auto& events = qor::core::CEventMessageResultHandler::Instance();
  if (subscribe)
    events.Subscribe(obj, type);
  else
    events.Unsubscribe(obj, type);
  // Prints the type really used, so a line without one shows AllEvents.
  s.Out() << a[0] << " " << obj.GetName() << ": " << type << "\n";
}

// The switch words must be lower case: "On" gives the usage error.
void EventLog(ScriptRunner& s, const Args& a) {
  if (a.size() != 3 || (a[2] != "on" && a[2] != "off")) s.Fail("usage: event-log <config> on|off");
  CScriptable& obj = s.Resolve(a[1]);
  auto* cfg = dynamic_cast<qor::travex::CRouterConfig*>(&obj);
  // The test is for a router configuration, which is the class that declares the call below; other
  // protocol configurations are refused.
  if (!cfg) s.Fail(s.Describe(obj) + " is not a router configuration");
  // The switch is made directly on the configuration, with no apply in between. The returned limit
  // is printed for off as well as on.
  const uint32_t limit = cfg->RoutingSetEventLog(a[2] == "on");
  s.Out() << "event-log " << obj.GetName() << " " << a[2] << ": limit " << limit << "\n";
}

}  // namespace

const VerbFamily kEventLogVerbs = {
    R"(  capability <port> <group> <name> <value>
      Sets a value of the port's capability database (an integer, else a
      text), e.g. 'capability p1 Routing ISIS/maxIsisEventLogCount 3'.
  remove-capability <port> <group> <name>
      Removes the value.
  subscribe-events <object> [<event type>]  /  unsubscribe-events ...
      Subscribes the object (a protocol configuration) to the host's event
      messages of the type (default AllEvents), or drops the subscription;
      the next apply switches event logging on or off accordingly, within
      the limit.
  event-log <config> on|off
      Switches the configuration's event log as an apply does and prints
      the limit it returns ('event-log rc1 on: limit 10').
)",
    {{"capability", Capability},
     {"remove-capability", RemoveCapability},
     {"subscribe-events", EventSubscription},
     {"unsubscribe-events", EventSubscription},
     {"event-log", EventLog}}};

}  // namespace isishost
