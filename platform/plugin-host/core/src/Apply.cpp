// Apply handler registry, apply context and the apply driver.
#include "qor/core/Apply.h"

#include "qor/core/Port.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/framework/Exceptions.h"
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

std::string TextOf(std::exception_ptr e) {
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

}  // namespace

void CApplyDriver::ReportReplyError(const std::string& where, std::exception_ptr error) {
  ApplyError e{where, TextOf(error), error};
  if (current_)
    current_->errors.push_back(std::move(e));
  else
    lateErrors_.push_back(std::move(e));
}

ApplyResult CApplyDriver::Apply(CProject& project) {
  ApplyResult result;
  if (current_) {
    // An apply handler that applies again would see half-applied states.
    result.errors.push_back({"apply", "An apply is already running", nullptr});
    return result;
  }
  current_ = &result;
  ApplyContext ctx;
  ScriptableVec order;
  project.GetObjects(order, ClassId(CPort::CLASS_ID), RelationType::ParentChild());
  order.push_back(&project);

  const ApplyToILHandlerRegistry& registry = ApplyToILHandlerRegistry::Instance();
  std::string where;
  try {
    // Copies: a handler may register further handlers.
    const std::vector<ApplyObjectHandler> onApply = registry.GetOnApplyHandlers();
    const std::vector<ApplyObjectHandler> postApply = registry.GetPostApplyHandlers();
    for (CScriptable* obj : order) RunHandlers(onApply, obj, ctx, where);
    for (CScriptable* obj : order) RunHandlers(postApply, obj, ctx, where);
  } catch (...) {
    std::exception_ptr e = std::current_exception();
    result.errors.push_back({where, TextOf(e), e});
  }

  // Replies of this apply still on their way arrive before it ends. Work
  // may queue more work; a port that keeps answering forever is a fault
  // of the port, so the number of rounds is bounded.
  CTaskManager& tm = CTaskManager::Instance();
  for (int round = 0; round < 1000 && tm.GetPendingCount() > 0; ++round) {
    try {
      CTaskManager::CtmYield(0, nullptr, false);
    } catch (...) {
      std::exception_ptr e = std::current_exception();
      result.errors.push_back({"reply", TextOf(e), e});
    }
  }

  current_ = nullptr;
  if (result.errors.empty()) {
    CObjectChangeTracker::Instance().Commit();
    result.committed = true;
  }
  return result;
}

std::vector<ApplyError> ApplyTestInterface::TakeLateReplyErrors() {
  std::vector<ApplyError> out;
  out.swap(CApplyDriver::Instance().lateErrors_);
  return out;
}

}  // namespace qor::core
