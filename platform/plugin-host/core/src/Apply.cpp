// Apply handler registry, apply context and the apply driver.
#include "qor/core/Apply.h"

#include <set>

#include "PortSync.h"
#include "qor/core/Port.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Logger.h"
#include "qor/framework/Task.h"

namespace qor::core {

using namespace qor::framework;

ApplySubContext* ApplyContext::GetApplySubContextInstance(const std::string& name) {
  auto it = subContexts_.find(name);
  if (it != subContexts_.end()) return it->second.get();
  const ApplySubContextFactory* factory = ApplyToILHandlerRegistry::Instance().FindApplySubContext(name);
  if (!factory || !*factory) return nullptr;
  std::unique_ptr<ApplySubContext> sub = (*factory)();
  ApplySubContext* raw = sub.get();
  if (raw) subContexts_.emplace(name, std::move(sub));
  return raw;
}

void ApplyContext::AddProcessedObject(CScriptable* obj, bool) {
  if (obj) processed_.push_back(obj);
}

ApplyToILHandlerRegistry& ApplyToILHandlerRegistry::Instance() {
  // Never destroyed: plug-ins register from their static initialisers and
  // may be unloaded after this library's statics are gone.
  static ApplyToILHandlerRegistry* instance = new ApplyToILHandlerRegistry();
  return *instance;
}

void ApplyToILHandlerRegistry::RegisterOnApplyObjectHandler(const ApplyObjectHandler& handler) {
  onApply_.push_back(handler);
}

void ApplyToILHandlerRegistry::RegisterPostApplyObjectHandler(const ApplyObjectHandler& handler) {
  postApply_.push_back(handler);
}

void ApplyToILHandlerRegistry::RegisterApplySubContext(const std::string& name,
                                                       ApplySubContextFactory factory) {
  subContexts_[name] = std::move(factory);
}

const ApplySubContextFactory* ApplyToILHandlerRegistry::FindApplySubContext(const std::string& name) const {
  auto it = subContexts_.find(name);
  return it == subContexts_.end() ? nullptr : &it->second;
}

CApplyDriver& CApplyDriver::Instance() {
  static CApplyDriver* instance = new CApplyDriver();
  return *instance;
}

namespace {

std::string TextOf(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}

// Runs the handlers of `handlers` whose class the object has, in order.
void RunHandlers(const std::vector<ApplyObjectHandler>& handlers, CScriptable* obj, ApplyContext& ctx,
                 std::string& where) {
  for (const ApplyObjectHandler& h : handlers) {
    if (!obj->IsTypeOf(h.GetClassId()) || !h.GetApplyDelegate()) continue;
    where = h.GetName() + " on " + obj->GetName();
    ctx.SetCurrentObject(obj);
    h.GetApplyDelegate()(ctx);
  }
}

// Shows the object queries one port's view while that port's handlers run.
class ViewScope {
 public:
  explicit ViewScope(const ApplyView* view) {
    if (view) CObjectChangeTracker::Instance().SetView(view);
  }
  ~ViewScope() { CObjectChangeTracker::Instance().SetView(nullptr); }
  ViewScope(const ViewScope&) = delete;
  ViewScope& operator=(const ViewScope&) = delete;
};

}  // namespace

void CApplyDriver::ReportReplyError(const std::string& where, const std::exception_ptr& error) {
  ReportPortError(nullptr, where, error);
}

void CApplyDriver::ReportPortError(CPort* port, const std::string& where, const std::exception_ptr& error) {
  ApplyError e{where, TextOf(error), error, port ? port->GetName() : std::string()};
  if (restarting_) {
    // A port being restarted is emptied whatever its clean-up could not do.
    if (BLLLogger* log = BLLLoggerFactory::GetInstance()->GetLogger("host.ports");
        log && log->IsEnabledFor(LOG_WARN))
      log->Warn("While restarting " + e.port + ": " + e.text + " (" + where + ")", __FILE__, __LINE__);
    return;
  }
  if (current_) {
    if (port) PortSync::MarkOutOfStep(*port, "failed: " + e.text);
    current_->errors.push_back(std::move(e));
  } else {
    lateErrors_.push_back(std::move(e));
  }
}

ApplyResult CApplyDriver::Apply(CProject& project) {
  ApplyResult result;
  if (current_) {
    // An apply handler that applies again would see half-applied states.
    result.errors.push_back({"apply", "An apply is already running", nullptr, {}});
    return result;
  }
  current_ = &result;
  ApplyContext ctx;
  ScriptableVec ports;
  project.GetObjects(ports, ClassId(CPort::CLASS_ID), RelationType::ParentChild());

  const ApplyToILHandlerRegistry& registry = ApplyToILHandlerRegistry::Instance();
  // Copies: a handler may register further handlers.
  const std::vector<ApplyObjectHandler> onApply = registry.GetOnApplyHandlers();
  const std::vector<ApplyObjectHandler> postApply = registry.GetPostApplyHandlers();

  std::map<CPort*, ApplyView> views;
  try {
    views = PortSync::Prepare(ports);
  } catch (...) {
    restarting_ = false;
    std::exception_ptr e = std::current_exception();
    result.errors.push_back({"restart", TextOf(e), e, {}});
  }

  // Each object's handlers end at its own failure; the others go on.
  std::set<CScriptable*> failed;
  auto run = [&](const std::vector<ApplyObjectHandler>& handlers, CScriptable* obj) {
    auto* port = dynamic_cast<CPort*>(obj);
    // A port that is offline is not applied; it is restarted once it is back.
    if (failed.count(obj) || (port && !port->GetOnline())) return;
    auto view = port ? views.find(port) : views.end();
    std::string where;
    // The libraries work with the port now, and again after a going offline
    // that comes while its handlers run: a restart must tell them again.
    if (port) PortSync::NoteApplying(*port);
    try {
      ViewScope scope(view != views.end() && !view->second.IsEmpty() ? &view->second : nullptr);
      RunHandlers(handlers, obj, ctx, where);
    } catch (...) {
      failed.insert(obj);
      std::exception_ptr e = std::current_exception();
      result.errors.push_back({where, TextOf(e), e, port ? port->GetName() : std::string()});
      if (port) PortSync::MarkOutOfStep(*port, "failed to apply: " + TextOf(e));
    }
    if (port) PortSync::NoteApplying(*port);
  };
  for (CScriptable* port : ports) run(onApply, port);
  run(onApply, &project);
  for (CScriptable* port : ports) run(postApply, port);
  run(postApply, &project);

  // Replies of this apply still on their way arrive before it ends. Work
  // may queue more work; a port that keeps answering forever is a fault
  // of the port, so the number of rounds is bounded.
  CTaskManager& tm = CTaskManager::Instance();
  for (int round = 0; round < 1000 && tm.GetPendingCount() > 0; ++round) {
    try {
      CTaskManager::CtmYield(0, nullptr, false);
    } catch (...) {
      std::exception_ptr e = std::current_exception();
      result.errors.push_back({"reply", TextOf(e), e, {}});
    }
  }

  PortSync::Finish(ports, result);
  current_ = nullptr;
  // The ports in step took what they were sent; the others get everything
  // again at the next apply. So the apply is committed whatever failed.
  CObjectChangeTracker::Instance().Commit();
  result.committed = true;
  return result;
}

std::vector<ApplyError> ApplyTestInterface::TakeLateReplyErrors() {
  std::vector<ApplyError> out;
  out.swap(CApplyDriver::Instance().lateErrors_);
  return out;
}

}  // namespace qor::core
