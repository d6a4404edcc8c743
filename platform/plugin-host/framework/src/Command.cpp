/*
 * Supports commands from input to execution. Input handles are resolved to the objects a command
 * works on, a status lookup decides whether a command is enabled for an object, and the handler
 * registry runs the command. Status and dispatch both walk from the concrete class up to its
 * ancestors, so a registration on a base class also covers derived classes until a nearer one
 * takes precedence. Registrations live in process-wide tables.
 */
#include "qor/framework/Command.h"

#include <algorithm>
#include <unordered_set>

#include "qor/framework/ClassBuilder.h"
#include "qor/framework/Exceptions.h"

namespace qor::framework {

CMetaClass& CCommand::GetMetaClassStatic() {
  static CMetaClass& cls =
      HostClassBuilder(CLASS_ID, "Command", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Build();
  return cls;
}

CMetaClass& CCommand::GetMetaClass() const { return CScriptable::GetMetaClass(); }

namespace {
struct Containment {
  ClassId containerClass;
  RelationType linked;
};
std::vector<Containment>& Containments() {
  static auto* v = new std::vector<Containment>();
  return *v;
}
}  // namespace

// Registering the same class, relation and direction again changes nothing; the same relation in
// the opposite direction is a separate entry.
void CCommand::RegisterInputContainment(ClassId containerClass, RelationType linked) {
  for (const auto& c : Containments())
    if (c.containerClass == containerClass && c.linked.id == linked.id && c.linked.dir == linked.dir) return;
  Containments().push_back({containerClass, linked});
}

// The new class is a child of the general command class, so a handler registered for that class
// also serves this command as long as it has none of its own.
void CCommand::RegisterHostCommand(uint32_t id, const char* name, const char* displayName) {
  HostClassBuilder(id, name, &GetMetaClassStatic(), nullptr, nullptr)
      .Tag("displayName", displayName)
      .Tag("canCreate", "false")
      .Build();
}

// Appends to out, skipping objects already in it, and keeps the order in which objects are found.
// Unknown handles and deleted objects are passed over. Given a matching object A and then a
// container holding A and B, the result is A, B.
void CCommand::ProcessInputHandleVec(ClassId cls, const std::vector<Handle>& handles, ScriptableVec& out) {
  std::unordered_set<const CScriptable*> seen(out.begin(), out.end());
  auto take = [&](CScriptable* f) {
    if (seen.insert(f).second) out.push_back(f);
  };
  for (Handle h : handles) {
    CScriptable* obj = CHandleRegistry::Instance().Find(h);
    if (!obj || obj->IsDeleted()) continue;
    // An object that matches is taken as it stands; nothing below it is searched.
    if (obj->IsTypeOf(cls)) {
      take(obj);
      continue;
    }
    ScriptableVec found;
    CScriptableLocator::Instance().GetObjects(found, cls, obj);
    // Objects reached through a registered relation count as contents of the container: a linked
    // object is taken if it matches, otherwise the search goes on beneath it. The same object may
    // turn up by several routes, which take() filters out.
    for (const auto& c : Containments()) {
      if (!obj->IsTypeOf(c.containerClass)) continue;
      ScriptableVec linked;
      obj->GetObjects(linked, CScriptable::CLASS_ID, c.linked);
      for (CScriptable* l : linked) {
        if (l->IsDeleted()) continue;
        if (l->IsTypeOf(cls))
          found.push_back(l);
        else
          CScriptableLocator::Instance().GetObjects(found, cls, l);
      }
    }
    for (CScriptable* f : found) take(f);
  }
}

CCommandStatusManager& CCommandStatusManager::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CCommandStatusManager* instance = new CCommandStatusManager();
  return *instance;
}

// Binding the same command again only updates its default and keeps its place in the list.
void CCommandStatusManager::RegisterCommand(ClassId objectClass, ClassId commandClass,
                                            bool enabledByDefault) {
  auto& v = bindings_[objectClass];
  for (auto& b : v) {
    if (b.commandClass == commandClass) {
      b.enabledByDefault = enabledByDefault;
      return;
    }
  }
  v.push_back({commandClass, enabledByDefault});
}

std::vector<ClassId> CCommandStatusManager::GetCommands(ClassId objectClass) const {
  std::vector<ClassId> out;
  auto it = bindings_.find(objectClass);
  if (it != bindings_.end())
    for (const auto& b : it->second) out.push_back(b.commandClass);
  return out;
}

std::vector<ClassId> CCommandStatusManager::GetBoundClasses() const {
  std::vector<ClassId> out;
  for (const auto& kv : bindings_) out.push_back(kv.first);
  return out;
}

void CCommandStatusManager::SetCommandStatus(Handle obj, ClassId commandClass, bool enabled) {
  status_[{obj, commandClass.GetAsInt()}] = enabled;
}

// Lists commands with an explicit status, whether enabled or disabled. Keys sort by handle first,
// so {obj, 0} is the lowest possible key for obj and its entries are adjacent: with keys (5,16),
// (5,32), (6,16), handle 5 yields 16 and 32.
std::vector<ClassId> CCommandStatusManager::GetCommandsSetOn(Handle obj) const {
  std::vector<ClassId> out;
  for (auto it = status_.lower_bound({obj, 0}); it != status_.end() && it->first.first == obj; ++it)
    out.push_back(ClassId(it->first.second));
  return out;
}

// An explicit status wins over class defaults. Otherwise the nearest class that binds this command
// decides: enabled on a base but disabled on the derived class gives false for a derived object. A
// class with bindings for other commands only does not stop the walk. Without a binding, or for an
// unknown handle, the answer is false.
bool CCommandStatusManager::GetCommandStatus(Handle obj, ClassId commandClass) const {
  auto it = status_.find({obj, commandClass.GetAsInt()});
  if (it != status_.end()) return it->second;
  if (CScriptable* o = CHandleRegistry::Instance().Find(obj)) {
    for (const CMetaClass* c = &o->GetMetaClass(); c; c = c->GetParent()) {
      auto b = bindings_.find(c->GetClassId());
      if (b == bindings_.end()) continue;
      for (const auto& bind : b->second)
        if (bind.commandClass == commandClass) return bind.enabledByDefault;
    }
  }
  return false;
}

CCommandHandlerRegistry& CCommandHandlerRegistry::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CCommandHandlerRegistry* instance = new CCommandHandlerRegistry();
  return *instance;
}

void CCommandHandlerRegistry::RegisterCommandHandler(ClassId commandClass,
                                                     const CommandHandlerDelegate& handler) {
  handlers_[commandClass] = handler;
}

void CCommandHandlerRegistry::UnregisterCommandHandler(ClassId commandClass) {
  handlers_.erase(commandClass);
}

bool CCommandHandlerRegistry::HasHandler(ClassId commandClass) const {
  return handlers_.count(commandClass) != 0;
}

// Runs at most one handler, that of the nearest class; false means no class in the chain has one.
bool CCommandHandlerRegistry::Run(CCommand& command) const {
  for (const CMetaClass* c = &command.GetMetaClass(); c; c = c->GetParent()) {
    auto it = handlers_.find(c->GetClassId());
    if (it != handlers_.end()) {
      // The copy keeps the delegate alive if the handler replaces or removes its own registration
      // while running.
      const CommandHandlerDelegate d = it->second;
      d(&command);
      return true;
    }
  }
  return false;
}

// Only CCommandErrorException becomes a FAILED outcome with its text; other exceptions pass on to
// the caller. A missing handler is reported separately from a failure.
CommandOutcome CCommandHandlerRegistry::Execute(CCommand& command) const {
  CommandOutcome outcome;
  try {
    outcome.status = Run(command) ? CommandOutcome::PASSED : CommandOutcome::NO_HANDLER;
  } catch (const CCommandErrorException& e) {
    outcome.status = CommandOutcome::FAILED;
    outcome.error = e.GetText();
  }
  return outcome;
}

std::vector<ClassId> CCommandHandlerRegistry::GetRegisteredClasses() const {
  std::vector<ClassId> out;
  for (const auto& kv : handlers_) out.push_back(kv.first);
  return out;
}

}  // namespace qor::framework
