#pragma once
// Command objects and the registries that bind commands to object classes
// and to their handlers.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::framework {

// What a command object runs as; its states are the host's.
class CRunnable {
 public:
  virtual ~CRunnable() = default;
};

class CCommand : public CScriptable, public CRunnable {
 public:
  static constexpr uint32_t CLASS_ID = 0x00005000;
  static CMetaClass& GetMetaClassStatic();
  CMetaClass& GetMetaClass() const override;

  // The objects of class `cls` that the handles name or contain (the
  // object itself when it is of the class, else its descendants of the
  // class), each once, in handle order then tree order. Unknown handles
  // are skipped.
  // Objects linked to a container over a registered relation count as
  // contained too (after its descendants, with their own descendants).
  static void ProcessInputHandleVec(ClassId cls, const std::vector<Handle>& handles, ScriptableVec& out);
  // Host libraries declare such containment, e.g. a port holds the devices
  // placed on it. Registering the same pair twice keeps one.
  static void RegisterInputContainment(ClassId containerClass, RelationType linked);
  // A command class the host runs itself: known by its name, never created
  // by a user.
  static void RegisterHostCommand(uint32_t id, const char* name, const char* displayName);

 protected:
  CCommand() = default;
};

// Which command classes apply to which object classes, and per object
// whether a command may run on it now.
class CCommandStatusManager {
 public:
  static CCommandStatusManager& Instance();
  void RegisterCommand(ClassId objectClass, ClassId commandClass, bool enabledByDefault = false);
  // Command classes bound to the class, in registration order.
  std::vector<ClassId> GetCommands(ClassId objectClass) const;
  // Object classes that have bindings, ascending.
  std::vector<ClassId> GetBoundClasses() const;
  void SetCommandStatus(Handle obj, ClassId commandClass, bool enabled);
  // The status set for the object, else the binding's default, else false.
  bool GetCommandStatus(Handle obj, ClassId commandClass) const;
  // Command classes whose status was set for the object, ascending.
  std::vector<ClassId> GetCommandsSetOn(Handle obj) const;

 private:
  struct Binding {
    ClassId commandClass;
    bool enabledByDefault;
  };
  std::map<ClassId, std::vector<Binding>> bindings_;
  std::map<std::pair<Handle, uint32_t>, bool> status_;
};

using CommandHandlerDelegate = Delegate<void(CCommand*)>;

// What running a command came to, as the host shows it to the user.
struct CommandOutcome {
  enum Status { PASSED, FAILED, NO_HANDLER };
  Status status = NO_HANDLER;
  std::string error;  // a failed command's text
};

class CCommandHandlerRegistry {
 public:
  static CCommandHandlerRegistry& Instance();
  void RegisterCommandHandler(ClassId commandClass, const CommandHandlerDelegate& handler);
  void UnregisterCommandHandler(ClassId commandClass);
  bool HasHandler(ClassId commandClass) const;
  // Runs the handler of the command's class (or of its nearest ancestor
  // class that has one); false when none is registered. Exceptions pass.
  bool Run(CCommand& command) const;
  // Runs the command as the host's command processor does: a
  // CCommandErrorException ends the command as failed with its text; any
  // other exception passes.
  CommandOutcome Execute(CCommand& command) const;
  std::vector<ClassId> GetRegisteredClasses() const;

 private:
  std::map<ClassId, CommandHandlerDelegate> handlers_;
};

}  // namespace qor::framework
