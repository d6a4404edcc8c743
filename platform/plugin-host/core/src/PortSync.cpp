// Which test ports are in step with the project, and bringing back those
// that are not (the decision is written down in PortSync.h).
#include "PortSync.h"

#include <algorithm>

#include "TestPortHub.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Logger.h"

namespace qor::core {

using namespace qor::framework;

namespace {

const RelationType kDevicesOfPort(RELATION_DEVICE_PORT, RelationDir::SOURCE);

BLLLogger* HostLog() { return BLLLoggerFactory::GetInstance()->GetLogger("host.ports"); }

// The object and everything below it in the tree, as far as `enter` lets
// the walk go: an object it refuses is passed over with all below it.
template <typename Enter>
void WalkSubtree(CScriptable& root, Enter enter) {
  std::vector<CScriptable*> todo{&root};
  while (!todo.empty()) {
    CScriptable* obj = todo.back();
    todo.pop_back();
    if (!enter(*obj)) continue;
    obj->GetObjects(todo, CScriptable::CLASS_ID, RelationType::ParentChild());
  }
}

}  // namespace

void PortSync::MarkOutOfStep(CPort& port, const std::string& reason) {
  if (port.inStep_) {
    port.inStep_ = false;
    port.outOfStepReason_ = reason;
  }
  if (CApplyDriver::Instance().IsApplying()) port.markedInThisApply_ = true;
}

void PortSync::NoteOffline(CPort& port) {
  MarkOutOfStep(port, "went offline");
  port.forgotten_ = true;
}

void PortSync::NotePortFault(CPort& port, const std::string& what) {
  const CApplyDriver& driver = CApplyDriver::Instance();
  if (driver.IsApplying() && !driver.restarting_) MarkOutOfStep(port, what);
}

void PortSync::Restart(CPort& port) {
  if (BLLLogger* log = HostLog(); log && log->IsEnabledFor(LOG_INFO))
    log->Info("Restarting port " + port.GetName() + " (it " + port.outOfStepReason_ +
                  "): its whole configuration follows",
              __FILE__, __LINE__);
  CApplyDriver& driver = CApplyDriver::Instance();
  driver.restarting_ = true;
  // Offline first, so every library forgets what it kept for the port and
  // deletes what it put there (unless they were told so since they last
  // worked with it); what that clean-up cannot reach, the emptied port no
  // longer holds anyway.
  const bool tell = !port.forgotten_;
  if (tell) port.SetOnline(false);
  TestPortHub::Instance().Restart(port);
  if (tell) port.SetOnline(true);
  driver.restarting_ = false;
  port.inStep_ = true;
  port.outOfStepReason_.clear();
  port.markedInThisApply_ = false;
}

std::map<CPort*, ApplyView> PortSync::Prepare(const ScriptableVec& ports) {
  std::map<CPort*, ApplyView> views;
  for (CScriptable* obj : ports) {
    auto* port = dynamic_cast<CPort*>(obj);
    if (!port || !port->GetOnline()) continue;
    port->markedInThisApply_ = false;
    // An object made since the last apply reads as new anyway: the views
    // name only the older ones, and a part made since then throughout is not
    // walked (a new router of a large configuration costs no walk).
    auto fresh = [&views, port](CScriptable& o) {
      if (o.IsNewThroughout()) return false;
      if (o.GetObjectState() != STATE_NEW) views[port].AddFresh(o);
      return true;
    };
    if (!port->inStep_) {
      Restart(*port);
      WalkSubtree(*port, fresh);
      for (CScriptable* device : port->GetObjects(ClassId(CEmulatedDevice::CLASS_ID), kDevicesOfPort))
        WalkSubtree(*device, fresh);
      continue;
    }
    // Devices that moved: one that left reads as removed here, one that
    // came (from another port, or from none) as new.
    ScriptableVec left;
    ScriptableVec came;
    port->GetRemovedObjects(left, ClassId(CEmulatedDevice::CLASS_ID), kDevicesOfPort);
    port->GetAddedObjects(came, ClassId(CEmulatedDevice::CLASS_ID), kDevicesOfPort);
    for (CScriptable* device : left)
      if (!device->IsDeleted())
        WalkSubtree(*device, [&](CScriptable& o) {
          views[port].AddGone(o);
          return true;
        });
    for (CScriptable* device : came)
      if (!device->IsDeleted()) WalkSubtree(*device, fresh);
  }
  return views;
}

void PortSync::Finish(const ScriptableVec& ports, ApplyResult& result) {
  for (CScriptable* obj : ports) {
    auto* port = dynamic_cast<CPort*>(obj);
    if (!port || !port->markedInThisApply_) continue;
    port->markedInThisApply_ = false;
    if (port->inStep_) continue;
    const std::string& name = port->GetName();
    const bool named = std::any_of(result.errors.begin(), result.errors.end(),
                                   [&](const ApplyError& e) { return e.port == name; });
    if (named) continue;
    const std::string text = "Port " + name + " " + port->outOfStepReason_ +
                             " (its whole configuration goes again at the next apply)";
    result.errors.push_back({"port " + name, text, std::make_exception_ptr(CQorRunTimeError(text)), name});
  }
}

}  // namespace qor::core
