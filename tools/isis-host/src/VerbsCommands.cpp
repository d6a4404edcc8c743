// Running protocol commands, which commands an object offers, and what a
// test port holds after commands.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "Script.h"
#include "qor/core/Port.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Command.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/MetaClass.h"

namespace isishost {

using namespace qor::framework;
using qor::core::CPort;
using qor::core::TestPortDatabase;
using qor::core::TestPortObject;

namespace {

// Walks from the class itself up through its parents, so CCommand counts as a command class too. A
// null class gives false.
bool IsCommandClass(const CMetaClass* cls) {
  for (const CMetaClass* c = cls; c; c = c->GetParent())
    if (c->GetClassId() == ClassId(CCommand::CLASS_ID)) return true;
  return false;
}

// A command class by id (0x0E011000), display name ("Stop Hellos") or
// class name ("IsisStopHellosCommand").
CMetaClass* FindCommandClass(ScriptRunner& s, const std::string& ref) {
  CMetaClass* cls = nullptr;
  // A leading digit selects the lookup by id, and such a word is not tried as a name afterwards.
  if (!ref.empty() && std::isdigit(static_cast<unsigned char>(ref[0]))) {
    char* end = nullptr;
    // Base 0 accepts hexadecimal with 0x, octal with a leading 0 and decimal, so "010" means 8.
    // The number must fill the whole word: "12x" leaves cls null and ends in the failure below.
    const unsigned long id = std::strtoul(ref.c_str(), &end, 0);
    if (end && *end == '\0') cls = CMetaClassManager::Instance().GetClass(ClassId(static_cast<uint32_t>(id)));
  } else {
    // The first match in registration order wins when two commands share a display name. Case is
    // ignored for both kinds of name.
    for (CMetaClass* c : CMetaClassManager::Instance().GetRegistrationOrder())
      if (IsCommandClass(c) && (SameText(c->GetDisplayName(), ref) || SameText(c->GetName(), ref))) {
        cls = c;
        break;
      }
  }
  // The class is tested again for the lookup by id, where a valid id may belong to a class that is
  // no command.
  if (!cls || !IsCommandClass(cls)) s.Fail("no command \"" + ref + "\"");
  return cls;
}

// The command's list of target handles.
const CMetaProperty* TargetList(const CMetaClass& cls) {
  // The first collection of handles is taken as the target list, so a command class with several
  // such lists gets its targets in the first. Null tells the caller that the command takes no
  // targets.
  for (const CMetaProperty* mp : cls.GetAllProperties())
    if (mp->GetType() == PropType::HANDLE && mp->IsCollection()) return mp;
  return nullptr;
}

// The command class and all targets are resolved before the command object is created, so a
// misspelt name stops the line before anything is run. The object is held by a local holder and
// used through a plain pointer, which must not outlive this call.
void RunCommandVerb(ScriptRunner& s, const Args& a) {
  if (a.size() < 2) s.Fail("usage: command <command> [<target> ...]");
  CMetaClass* cls = FindCommandClass(s, a[1]);
  const std::string name = cls->GetDisplayName();
  std::vector<Handle> targets;
  for (size_t i = 2; i < a.size(); ++i) targets.push_back(s.Resolve(a[i]).GetObjectHandle());

  CScriptableCreator creator;
  ScriptableHolder<CScriptable> holder;
  try {
    holder = creator.CreateOwned(cls->GetClassId(), nullptr);
  } catch (const CQorException& e) {
    // Caught here so that the message names the command. A CQorException from the later calls is
    // turned into a script error by RunWords, without that prefix.
    s.Fail("cannot run \"" + name + "\": " + e.what());
  }
  auto* command = dynamic_cast<CCommand*>(holder.get());
  if (!command) s.Fail("cannot run \"" + name + "\"");
  // Without targets the list stays as the creator left it.
  if (!targets.empty()) {
    const CMetaProperty* list = TargetList(*cls);
    if (!list) s.Fail("\"" + name + "\" takes no targets");
    std::string text;
    // Builds the text form of a list that SetFromString takes: handles 12 and 15 become "12,15".
    for (Handle h : targets) text += (text.empty() ? "" : ",") + std::to_string(h);
    command->SetFromString(list->GetPropertyId(), text);
  }
  const CommandOutcome outcome = CCommandHandlerRegistry::Instance().Execute(*command);
  // Settling comes before the outcome is looked at, because Fail throws and would otherwise leave
  // pending tasks undelivered after a failed command.
  ScriptRunner::Settle();
  if (outcome.status == CommandOutcome::NO_HANDLER) s.Fail("nothing runs \"" + name + "\"");
  if (outcome.status == CommandOutcome::FAILED) s.Fail("command failed: " + outcome.error);
  s.Out() << "command " << name << ": passed\n";
}

// The number is printed in decimal, the form Resolve reads after '#'. A handle that finds no
// object still gets a line, as in "? (#57)".
std::string NameOfHandle(uint32_t handle) {
  CScriptable* obj = CHandleRegistry::Instance().Find(handle);
  return (obj ? obj->GetName() : std::string("?")) + " (#" + std::to_string(handle) + ")";
}

// A block without a record, or one whose record lacks a member on this path, counts as 0 routes,
// so `show` goes on to the next block instead of stopping.
uint32_t AdvertisedRoutes(const TestPortObject& block) {
  if (!block.record) return 0;
  try {
    return block.record->get_member_struct("prefixInfo")
        .get_member_struct("NetworkBlock")
        .get_member_uint32("NetworkCount");
  } catch (const Tm_exception&) {
    return 0;
  }
}

}  // namespace

void ShowCommandAvailability(ScriptRunner& s, const CScriptable& obj) {
  const CCommandStatusManager& status = CCommandStatusManager::Instance();
  // The host's commands (bound to base classes) before the protocol's.
  std::vector<const CMetaClass*> chain;
  // Inserting at the front reverses the walk from the class to its root, which puts the base class
  // first.
  for (const CMetaClass* c = &obj.GetMetaClass(); c; c = c->GetParent()) chain.insert(chain.begin(), c);
  std::vector<ClassId> commands;
  auto add = [&commands](ClassId cmd) {
    // A vector with a search, not a set, keeps the order in which commands were first seen. A
    // command bound to both a base and a derived class is listed once.
    if (std::find(commands.begin(), commands.end(), cmd) == commands.end()) commands.push_back(cmd);
  };
  for (const CMetaClass* c : chain)
    for (ClassId cmd : status.GetCommands(c->GetClassId())) add(cmd);
  // Objects without bindings of their own (LSPs, neighbours, route blocks)
  // have the commands their router switched on them.
  for (ClassId cmd : status.GetCommandsSetOn(obj.GetObjectHandle())) add(cmd);
  // Objects without commands print nothing, not even two lines of "none".
  if (commands.empty()) return;
  std::string enabled, disabled;
  for (ClassId cmd : commands) {
    // The state is asked for this object's handle, so two objects of one class can show different
    // lists.
    std::string& list = status.GetCommandStatus(obj.GetObjectHandle(), cmd) ? enabled : disabled;
    // The first name gets a leading blank because the label ends in a colon, giving "commands
    // enabled: A, B".
    list += (list.empty() ? " " : ", ") + cmd.GetDisplayName();
  }
  s.Out() << "  commands enabled:" << (enabled.empty() ? " none" : enabled) << "\n";
  s.Out() << "  commands disabled:" << (disabled.empty() ? " none" : disabled) << "\n";
}

// Prints the totals, then walks the database's child lists from router to LSP to neighbour or
// route block. Names come from the handle registry, while states and counts come from the test
// port.
void ShowTestPort(ScriptRunner& s, CPort& port) {
  using namespace qor::core;
  const TestPortDatabase& db = TestPortTestInterface::GetDatabase(&port);
  std::ostream& out = s.Out();
  out << "  test port: " << db.interfaces.size() << " interface stacks, " << db.Of(kTestPortRouterType).size()
      << " routers, " << db.Of(kTestPortLspType).size() << " LSPs, " << db.Of(kTestPortNeighborType).size()
      << " neighbours, " << db.Of(kTestPortIpv4RouteType).size() + db.Of(kTestPortIpv6RouteType).size()
      << " route blocks, " << db.events.size() << " event requests taken\n";
  // Each list in handle order.
  auto childrenOf = [&db](uint32_t parent) {
    // Copying into a map sorts the children by handle and keeps a repeated handle once. A parent
    // without an entry gives an empty map, so its loop prints nothing.
    std::map<uint32_t, uint32_t> out;
    auto it = db.children.find(parent);
    if (it != db.children.end())
      for (const TestPortChild& c : it->second) out.emplace(c.handle, c.type);
    return out;
  };
  // Sorts the routers by handle as well. The map holds pointers into the database, which must
  // therefore stay unchanged while it is printed.
  const std::map<uint32_t, const TestPortObject*> routers = [&db] {
    std::map<uint32_t, const TestPortObject*> out;
    for (const auto& [h, router] : db.Of(kTestPortRouterType)) out.emplace(h, &router);
    return out;
  }();
  for (const auto& [h, routerPtr] : routers) {
    const TestPortObject& router = *routerPtr;
    const TestPortObjectEvents& e = router.events;
    out << "    router " << NameOfHandle(h) << ": hellos " << (e.hellosStopped ? "stopped" : "sent")
        << ", overload bit " << (e.overloadBitSet ? "set" : "clear") << ", LSPs readvertised "
        << e.readvertised << ", graceful restarts " << e.gracefulRestarts << "\n";
    for (const auto& [l, lspType] : childrenOf(h)) {
      // Children of a router that are not LSPs are passed over here.
      if (lspType != kTestPortLspType) continue;
      // The lookup relies on the child lists and the tables by type agreeing: a listed LSP must
      // also be in the LSP table.
      const TestPortObject& lsp = db.Of(kTestPortLspType).at(l);
      out << "      LSP " << NameOfHandle(l) << ": " << (lsp.events.zeroAged ? "zero-aged" : "advertised")
          << "\n";
      for (const auto& [c, type] : childrenOf(l)) {
        const TestPortObject& child = db.Of(type).at(c);
        if (type == kTestPortNeighborType) {
          out << "        neighbour " << NameOfHandle(c) << ": "
              << (child.events.removed ? "removed" : "advertised") << "\n";
          // Neighbours are finished here, and whatever else hangs below an LSP is printed as a
          // route block, IPv4 unless its type is the IPv6 one.
          continue;
        }
        const uint32_t advertised = AdvertisedRoutes(child);
        out << "        " << (type == kTestPortIpv6RouteType ? "IPv6" : "IPv4") << " route block "
            << NameOfHandle(c) << ": ";
        // With 10 routes in the block and 3 withdrawn this prints "3 of 10 routes withdrawn"; with
        // none withdrawn, "10 routes advertised".
        if (child.events.withdrawnRoutes)
          out << child.events.withdrawnRoutes << " of " << advertised << " routes withdrawn\n";
        else
          out << advertised << " routes advertised\n";
      }
    }
  }
}

const VerbFamily kCommandVerbs = {
    R"(  command <command> [<target> ...]
      Runs a command as the host does: <command> is its display name
      ("Stop Hellos", quoted), its class name (IsisStopHellosCommand) or its
      class id (0x0E011000); the targets replace the command's target list,
      which otherwise holds the project. Prints 'command Stop Hellos:
      passed'; a command that fails stops the script with its text
      ('command failed: Stop Hellos on port p1 failed.').
)",
    {{"command", RunCommandVerb}}};

}  // namespace isishost
