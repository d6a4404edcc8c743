#pragma once
// Applying a project to the test ports: the apply handlers that protocol
// libraries register, the context they are called with, and the driver
// that runs one apply.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qor/framework/Delegate.h"
#include "qor/framework/Scriptable.h"

namespace qor::core {

class ApplyContext;
class CPort;
class PortSync;

using ApplyDelegate = qor::framework::Delegate<void(ApplyContext&)>;

// One handler: called for every object of its class during an apply.
class ApplyObjectHandler {
 public:
  void SetName(const std::string& name) { name_ = name; }
  const std::string& GetName() const { return name_; }
  void SetCategoryName(const std::string& category) { category_ = category; }
  const std::string& GetCategoryName() const { return category_; }
  void SetClassId(qor::framework::ClassId cls) { classId_ = cls; }
  qor::framework::ClassId GetClassId() const { return classId_; }
  void SetApplyDelegate(const ApplyDelegate& d) { delegate_ = d; }
  const ApplyDelegate& GetApplyDelegate() const { return delegate_; }
  // Whether the registry drops the handler when its owner object goes; kept for the host.
  void SetUnregisterOnDelete(bool on) { unregisterOnDelete_ = on; }
  bool GetUnregisterOnDelete() const { return unregisterOnDelete_; }

 private:
  std::string name_;
  std::string category_;
  qor::framework::ClassId classId_;
  ApplyDelegate delegate_;
  bool unregisterOnDelete_ = true;
};

// Per-apply state that a library keeps in the apply context under a name.
class ApplySubContext {
 public:
  virtual ~ApplySubContext() = default;
};

// What an apply handler is called with. One context lives for one apply.
class ApplyContext {
 public:
  ApplyContext() = default;
  ApplyContext(const ApplyContext&) = delete;
  ApplyContext& operator=(const ApplyContext&) = delete;

  // The port or project being applied.
  qor::framework::CScriptable* GetCurrentObject() const { return current_; }
  void SetCurrentObject(qor::framework::CScriptable* obj) { current_ = obj; }

  // The sub-context of that name, created on first request from the
  // factory registered for the name; null when no library registered one.
  ApplySubContext* GetApplySubContextInstance(const std::string& name);

  // An object that a handler sent to its port in this apply (may repeat).
  void AddProcessedObject(qor::framework::CScriptable* obj, bool flag);
  const qor::framework::ScriptableVec& GetProcessedObjects() const { return processed_; }

 private:
  qor::framework::CScriptable* current_ = nullptr;
  std::map<std::string, std::unique_ptr<ApplySubContext>> subContexts_;
  qor::framework::ScriptableVec processed_;
};

using ApplySubContextFactory = std::function<std::unique_ptr<ApplySubContext>()>;

class ApplyToILHandlerRegistry {
 public:
  static ApplyToILHandlerRegistry& Instance();

  // The registry keeps a copy; handlers run in registration order.
  void RegisterOnApplyObjectHandler(const ApplyObjectHandler& handler);
  void RegisterPostApplyObjectHandler(const ApplyObjectHandler& handler);
  const std::vector<ApplyObjectHandler>& GetOnApplyHandlers() const { return onApply_; }
  const std::vector<ApplyObjectHandler>& GetPostApplyHandlers() const { return postApply_; }

  // A library's per-apply sub-context (the routing core registers "RoutingApply").
  void RegisterApplySubContext(const std::string& name, ApplySubContextFactory factory);
  const ApplySubContextFactory* FindApplySubContext(const std::string& name) const;

 private:
  friend class ApplyTestInterface;
  std::vector<ApplyObjectHandler> onApply_;
  std::vector<ApplyObjectHandler> postApply_;
  std::map<std::string, ApplySubContextFactory> subContexts_;
};

// One failure of an apply: which handler (or reply) and what it threw.
struct ApplyError {
  std::string where;  // handler name and object name, or "reply" with the port name
  std::string text;   // what() of the exception
  std::exception_ptr error;
  std::string port;  // the name of the port it concerns; empty for the project
};

struct ApplyResult {
  bool committed = false;
  std::vector<ApplyError> errors;
  bool ok() const { return errors.empty(); }
};

// Runs an apply of a project. First every online port that the last apply
// did not leave in step is restarted: taken offline (so each library
// forgets what it kept for it and deletes what it put there), emptied and
// brought back, then applied as if it had never been. Then each online
// port's apply handlers (ports in the project's order; an offline port is
// skipped), the project's, each port's post-apply handlers and the
// project's; then the replies still queued are delivered; then the object
// states are committed (everything unchanged afterwards, deleted objects
// destroyed). A handler that throws ends its own object's apply, not the
// others'; a reply delegate that throws is recorded and the apply goes on.
// Whatever went wrong on a port (a handler or reply of it failed, it refused
// or did not answer a request, it went offline) leaves that port out of
// step, so the next apply gives it its whole configuration again; the other
// ports took their changes and are committed with them.
class CApplyDriver {
 public:
  static CApplyDriver& Instance();
  ApplyResult Apply(qor::framework::CProject& project);
  ApplyResult Apply() { return Apply(qor::framework::CProject::Instance()); }

  // Whether an apply is running; reply errors are recorded against it.
  bool IsApplying() const { return current_ != nullptr; }
  // Called by the message manager when a reply delegate threw.
  void ReportReplyError(const std::string& where, const std::exception_ptr& error);
  // The same for an error that concerns a port (a reply of it, its going
  // offline): during an apply the port is left out of step.
  void ReportPortError(CPort* port, const std::string& where, const std::exception_ptr& error);

 private:
  ApplyResult* current_ = nullptr;
  bool restarting_ = false;             // a port is being restarted: its clean-up errors do not count
  std::vector<ApplyError> lateErrors_;  // reply errors outside any apply
  friend class ApplyTestInterface;
  friend class PortSync;
};

}  // namespace qor::core
