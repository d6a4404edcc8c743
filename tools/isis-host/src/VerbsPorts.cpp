// Test ports going offline and coming back.
#include "Script.h"
#include "qor/core/Port.h"
#include "qor/core/testing/ApplyTestInterface.h"

namespace isishost {

using namespace qor::framework;

namespace {

void SetPortOnline(ScriptRunner& s, const Args& a) {
  const bool online = a[0] == "online";
  const std::string& verb = a[0];
  if (a.size() != 2) s.Fail("usage: " + verb + " <port>");
  qor::core::CPort* port = &s.ResolvePort(a[1]);
  if (port->GetOnline() == online) s.Fail(s.Describe(*port) + " is already " + verb);
  port->SetOnline(online);
  // Replies to what the port was told arrive before the next line, as after an apply.
  ScriptRunner::Settle();
  // The host reports what the plug-in's reaction to the change threw; so does the script.
  const std::vector<qor::core::ApplyError> errors = qor::core::ApplyTestInterface::TakeLateReplyErrors();
  if (!errors.empty()) {
    std::string text = verb + " " + port->GetName() + ":";
    for (const qor::core::ApplyError& e : errors) text += " " + e.text + " (" + e.where + ");";
    text.pop_back();
    s.Fail(text);
  }
  s.Out() << verb << " " << port->GetName() << "\n";
}

}  // namespace

const VerbFamily kPortVerbs = {
    R"(  offline <port>
      Takes the test port offline: the plug-in tells the port to delete its
      IS-IS router configurations (and its interfaces, once the port has
      finished reconfiguring); the objects stay in the project.
  online <port>
      Brings the test port back online; nothing is sent until the next
      apply.
)",
    {{"offline", SetPortOnline}, {"online", SetPortOnline}}};

}  // namespace isishost
