// Protocol control: start, stop, establish, advertise.
#include "Script.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/Protocol.h"
#include "qor/framework/Command.h"
#include "qor/framework/Exceptions.h"
#include "qor/travex/RoutingObjects.h"

namespace isishost {

using namespace qor::framework;

// Binds the commands to the base configuration class. ShowCommandAvailability walks up the
// parents, so derived configurations list them too. The last argument is the initial state: start
// and establish on, stop and advertise off.
void ScriptRunner::RegisterHostProtocolCommands() {
  auto& status = CCommandStatusManager::Instance();
  const ClassId config(qor::core::CProtocolConfig::CLASS_ID);
  status.RegisterCommand(config, ClassId(qor::core::START_PROTOCOL_COMMAND), true);
  status.RegisterCommand(config, ClassId(qor::core::STOP_PROTOCOL_COMMAND), false);
  status.RegisterCommand(config, ClassId(qor::travex::ESTABLISH_PROTOCOL_COMMAND), true);
  status.RegisterCommand(config, ClassId(qor::travex::ADVERTISE_PROTOCOL_COMMAND), false);
}

namespace {

// Serves four verbs and tells them apart by a[0]. RunWords matches verb names exactly, so the last
// branch below can only be advertise.
void Control(ScriptRunner& s, const Args& a) {
  const std::string& verb = a[0];
  const bool startStop = verb == "start" || verb == "stop";
  // Start and stop take one or more objects, the other two exactly one.
  if (a.size() < 2 || (!startStop && a.size() != 2))
    s.Fail("usage: " + verb + (startStop ? " <object> [...]" : " <config>"));
  // All words are resolved and checked before the first control call, so an unknown third name
  // leaves the first two objects untouched.
  std::vector<CScriptable*> objs;
  for (size_t i = 1; i < a.size(); ++i) objs.push_back(&s.Resolve(a[i]));
  for (CScriptable* obj : objs)
    if (!startStop && !dynamic_cast<qor::core::CProtocolConfig*>(obj))
      s.Fail(s.Describe(*obj) + " is not a protocol configuration");
  try {
    // Configurations are controlled at once, in the order given, while other objects are gathered
    // and handed over together after the loop. Thus "start p1 rc1" controls rc1 before p1.
    std::vector<Handle> others;
    std::string names;
    for (size_t i = 0; i < objs.size(); ++i) {
      CScriptable* obj = objs[i];
      auto* cfg = dynamic_cast<qor::core::CProtocolConfig*>(obj);
      if (!cfg) {
        others.push_back(obj->GetObjectHandle());
        // The offset skips the verb: objs[0] came from a[1]. The words are printed as the script
        // wrote them, not as object names.
        names += (names.empty() ? "" : " ") + a[i + 1];
        continue;
      }
      bool done = false;
      if (verb == "start")
        done = cfg->StartProtocol();
      else if (verb == "stop")
        done = cfg->StopProtocol();
      else if (verb == "establish")
        done = cfg->EstablishProtocol();
      else
        done = cfg->AdvertiseProtocol();
      // False is a printed result, not an error, and the loop goes on to the next object.
      s.Out() << verb << " " << cfg->GetName() << ": " << (done ? "true" : "false") << "\n";
    }
    if (!others.empty()) {
      // Each registered protocol gets the whole list of handles. The "done" line says that no call
      // threw, not that something was started or stopped.
      for (qor::core::CProtocol* p : qor::core::CProtocolModule::Instance().GetProtocols())
        p->StartStopProtocol(verb == "start", others);
      s.Out() << verb << " " << names << ": done\n";
    }
  } catch (const CQorException& e) {
    // An exception ends the line at once: later objects are not controlled and Settle is not
    // reached, though results already printed stay in the output.
    s.Fail(verb + " failed: " + e.what());
  }
  ScriptRunner::Settle();
}

}  // namespace

const VerbFamily kControlVerbs = {
    R"(  start <object> [...]  /  stop <object> [...]
      Starts or stops the protocol. A protocol configuration (e.g. an
      IsisRouterConfig) is controlled by itself and 'start rc1: true' (or
      false when nothing was done) is printed; any other object (a port, a
      router, the project) is handed to every registered protocol, which
      controls the configurations below it, and 'start <names>: done' is
      printed. A refused control call stops the script with its text
      ('start failed: start ISIS failed.').
  establish <config>  /  advertise <config>
      Establishes or advertises the protocol of one protocol configuration
      and prints 'establish rc1: true' or false.
)",
    {{"start", Control}, {"stop", Control}, {"establish", Control}, {"advertise", Control}}};

}  // namespace isishost
