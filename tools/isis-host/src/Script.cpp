#include "Script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "qor/core/Apply.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/Port.h"
#include "qor/core/Protocol.h"
#include "qor/core/ResultHandler.h"
#include "qor/core/Validation.h"
#include "qor/framework/Command.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/Resource.h"
#include "qor/framework/Task.h"

namespace isishost {

using namespace qor::framework;

const char* ScriptRunner::HelpText() {
  return R"(Scenario scripts: one command a line; a word starting with '#' (other
than #<handle>) starts a comment that runs to the end of the line; words are
separated by blanks; "double quotes" keep blanks in a word (\" and \\
inside quotes stand for " and \, \n for a line feed).

Objects are named by the name given when they were created, by 'project'
(the active project) or by '#<handle>'; <object>/<Class> names the object's
first child of that class (e.g. rb1/Ipv4NetworkBlock, rc1/IsisLevel1TeParams). Properties are named as the class
declares them (case does not matter); values are written as `show` prints
them: numbers, true/false, addresses, enumeration names, "null" for a
nullable property without a value, lists as 1,2,3.

  create <Class> [<name>] [under <object>] [<Property>=<value> ...]
      Creates an object of the class (its name as registered, e.g.
      IsisRouterConfig) under the object (default: the project), with the
      children the class requires, then sets the properties in order.
  set <object> <Property>=<value> [...]
      Sets properties in order. A refused value stops the script.
  relate <object> <Relation> <object>
      Links the two objects by the relation the host describes under that
      name, the first object at its source end: 'relate r1 AffiliatedPort
      p1' places router r1 on port p1, 'relate ip1 StackedOn eth1' stacks
      an interface on another, 'relate r1 TopLevelIf ip1' and 'relate rc1
      UsesIf ip1' bind interfaces. A relation id (0x01000003) also works.
  unrelate <object> <Relation> <object>
      Undoes such a link.
  delete <object>
      Marks the object and its children deleted.
  apply
      Applies the project: the plug-in sends the changes since the last
      apply to the test ports. A failed apply stops the script and names
      what failed; nothing is committed then.
  validate [<object>]
      Runs the host's validators (each protocol's port, port-group and
      project validators) on the whole project, or on the one port, port
      group or project named, and prints each finding as 'error' or
      'warning', the validator, the message and [where it was reported],
      then 'validated: <n> errors, <n> warnings'. Nothing is applied.
  offline <port>
      Takes the test port offline: the plug-in tells the port to delete its
      IS-IS router configurations (and its interfaces, once the port has
      finished reconfiguring); the objects stay in the project.
  online <port>
      Brings the test port back online; nothing is sent until the next
      apply.
  start <object> [...]  /  stop <object> [...]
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
  show <object>
      Prints the object's class, handle, state, parent, properties,
      children and other related objects.
  registered [classes|templates|commands|protocols|results]
      Prints what the host knows: meta classes in registration order,
      message templates, command bindings, protocols and results handlers
      (all of them without an argument).
)";
}

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size()) {
        const char n = line[++i];
        cur += n == 'n' ? '\n' : n;
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) words.push_back(cur);
      cur.clear();
      inWord = false;
    } else if (c == '#' && !inWord &&
               !(i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
      break;  // a comment; "#12" is a handle
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (quoted) throw ScriptError{"unterminated quote"};
  if (inWord) words.push_back(cur);
  return words;
}

void ScriptRunner::Fail(const std::string& message) const {
  throw ScriptError{source_ + ":" + std::to_string(line_) + ": " + message};
}

void ScriptRunner::Run(std::istream& in, const std::string& sourceName) {
  source_ = sourceName;
  line_ = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++line_;
    RunLine(line);
  }
}

void ScriptRunner::RunLine(const std::string& line) {
  Args words;
  try {
    words = SplitWords(line);
  } catch (const ScriptError& e) {
    Fail(e.message);
  }
  if (words.empty()) return;
  const std::string verb = words[0];
  try {
    if (verb == "create")
      Create(words);
    else if (verb == "set")
      Set(words);
    else if (verb == "show")
      Show(words);
    else if (verb == "registered")
      Registered(words);
    else if (verb == "relate")
      Relate(words, true);
    else if (verb == "unrelate")
      Relate(words, false);
    else if (verb == "delete")
      Delete(words);
    else if (verb == "apply")
      Apply(words);
    else if (verb == "validate")
      Validate(words);
    else if (verb == "offline")
      SetPortOnline(words, false);
    else if (verb == "online")
      SetPortOnline(words, true);
    else if (verb == "start" || verb == "stop" || verb == "establish" || verb == "advertise")
      Control(words);
    else
      Fail("unknown command \"" + verb + "\" (see isis-host --help)");
  } catch (const CQorException& e) {
    Fail(e.what());
  }
}

std::string ScriptRunner::Describe(const CScriptable& obj) const {
  return obj.GetMetaClass().GetName() + " \"" + obj.GetName() + "\"";
}

CScriptable& ScriptRunner::Resolve(const std::string& ref) {
  // <object>/<Class>/...: first child of each class in turn.
  const size_t slash = ref.find('/');
  if (slash != std::string::npos) {
    CScriptable* obj = &Resolve(ref.substr(0, slash));
    std::string rest = ref.substr(slash + 1);
    while (true) {
      const size_t next = rest.find('/');
      const std::string clsName = rest.substr(0, next);
      CMetaClass* cls = CMetaClassManager::Instance().GetClass(clsName);
      if (!cls) Fail("unknown class \"" + clsName + "\" in \"" + ref + "\"");
      CScriptable* child = obj->GetObject(cls->GetClassId(), RelationType::ParentChild());
      if (!child) Fail(Describe(*obj) + " has no child of class " + cls->GetName());
      obj = child;
      if (next == std::string::npos) return *obj;
      rest = rest.substr(next + 1);
    }
  }
  if (ref == "project") return *CProject::GetCurrentActiveInstance();
  CScriptable* obj = nullptr;
  if (!ref.empty() && ref[0] == '#') {
    char* end = nullptr;
    const unsigned long h = std::strtoul(ref.c_str() + 1, &end, 10);
    if (end && *end == '\0' && ref.size() > 1) obj = CHandleRegistry::Instance().Find(static_cast<Handle>(h));
  } else {
    auto it = names_.find(ref);
    if (it != names_.end()) obj = CHandleRegistry::Instance().Find(it->second);
  }
  if (!obj) Fail("no object \"" + ref + "\"");
  return *obj;
}

void ScriptRunner::Assign(CScriptable& obj, const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) Fail("expected <Property>=<value>, not \"" + assignment + "\"");
  const std::string name = assignment.substr(0, eq);
  const std::string value = assignment.substr(eq + 1);
  const CMetaProperty* mp = obj.GetMetaClass().FindProperty(name);
  if (!mp) Fail(Describe(obj) + " has no property " + name);
  if (mp->GetMetaInfo().isReadOnly) Fail(mp->GetName() + " of " + Describe(obj) + " is read-only");
  try {
    obj.SetFromString(mp->GetPropertyId(), value);
  } catch (const CQorException& e) {
    Fail("cannot set " + mp->GetName() + "=" + value + " on " + Describe(obj) + ": " + e.what());
  }
}

void ScriptRunner::Create(const Args& a) {
  if (a.size() < 2) Fail("usage: create <Class> [<name>] [under <object>] [<Property>=<value> ...]");
  CMetaClass* cls = CMetaClassManager::Instance().GetClass(a[1]);
  if (!cls) Fail("unknown class \"" + a[1] + "\"");
  size_t i = 2;
  std::string name;
  if (i < a.size() && a[i] != "under" && a[i].find('=') == std::string::npos) name = a[i++];
  if (!name.empty() && (name == "project" || name[0] == '#' || name.find('/') != std::string::npos)) {
    Fail("\"" + name + "\" cannot name an object");
  }
  if (!name.empty() && names_.count(name)) {
    CScriptable* old = CHandleRegistry::Instance().Find(names_[name]);
    if (old && !old->IsDeleted()) Fail("an object is already named \"" + name + "\"");
  }
  CScriptable* parent = CProject::GetCurrentActiveInstance();
  if (i < a.size() && a[i] == "under") {
    if (i + 1 >= a.size()) Fail("under what?");
    parent = &Resolve(a[i + 1]);
    i += 2;
  }
  CScriptableCreator creator;
  CScriptable* obj = creator.Create(*cls, parent, true, true, 0);
  if (!obj) Fail("the host could not create " + cls->GetName());
  if (!name.empty()) {
    obj->SetName(name);
    names_[name] = obj->GetObjectHandle();
  }
  for (; i < a.size(); ++i) Assign(*obj, a[i]);
}

void ScriptRunner::Set(const Args& a) {
  if (a.size() < 3) Fail("usage: set <object> <Property>=<value> [...]");
  CScriptable& obj = Resolve(a[1]);
  for (size_t i = 2; i < a.size(); ++i) Assign(obj, a[i]);
}

namespace {
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}
}  // namespace

void ScriptRunner::Show(const Args& a) {
  if (a.size() != 2) Fail("usage: show <object>");
  CScriptable& obj = Resolve(a[1]);
  out_ << Describe(obj) << " handle=" << obj.GetObjectHandle() << " class=" << obj.GetClassId()
       << " state=" << ObjectStateName(obj.GetObjectState()) << "\n";
  if (CScriptable* p = obj.GetParent()) out_ << "  parent: " << Describe(*p) << "\n";
  for (const CMetaProperty* mp : obj.GetMetaClass().GetAllProperties()) {
    const Property* value = obj.FindProperty(mp->GetPropertyId());
    if (!value) continue;
    std::string text = value->ToString();
    if (mp->GetType() == PropType::STRING && !mp->IsCollection()) text = Quote(text);
    out_ << "  " << mp->GetName() << " = " << text << "\n";
  }
  ScriptableVec children;
  obj.GetObjects(children, CScriptable::CLASS_ID, RelationType::ParentChild());
  for (CScriptable* c : children) out_ << "  child: " << Describe(*c) << "\n";
  // Links of the host's other relation types, each type once, both ends.
  std::vector<RelationTypeId> seen;
  for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
    if (r.typeCode == PARENT_CHILD || std::find(seen.begin(), seen.end(), r.typeCode) != seen.end()) continue;
    seen.push_back(r.typeCode);
    for (RelationDir dir : {RelationDir::DESTINATION, RelationDir::SOURCE}) {
      ScriptableVec related;
      obj.GetObjects(related, CScriptable::CLASS_ID, RelationType(r.typeCode, dir));
      for (CScriptable* o : related) {
        const bool fromObj = dir == RelationDir::DESTINATION;
        const MetaRelationInfo* m = CRelationManager::Instance().FindMatch(
            r.typeCode, (fromObj ? obj : *o).GetMetaClass(), (fromObj ? *o : obj).GetMetaClass());
        out_ << "  " << (m ? m->name : FormatId(r.typeCode)) << (fromObj ? ": " : " of: ") << Describe(*o)
             << "\n";
      }
    }
  }
}

namespace {
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

void ScriptRunner::Relate(const Args& a, bool link) {
  if (a.size() != 4)
    Fail(std::string("usage: ") + (link ? "relate" : "unrelate") + " <object> <Relation> <object>");
  CScriptable& src = Resolve(a[1]);
  CScriptable& dst = Resolve(a[3]);
  RelationTypeId type = 0;
  const std::string& rel = a[2];
  if (rel.size() > 2 && rel[0] == '0' && (rel[1] == 'x' || rel[1] == 'X')) {
    char* end = nullptr;
    type = static_cast<RelationTypeId>(std::strtoul(rel.c_str() + 2, &end, 16));
    if (!end || *end != '\0' || type == 0) Fail("bad relation id \"" + rel + "\"");
  } else {
    bool named = false;
    for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
      if (!SameNoCase(r.name, rel)) continue;
      named = true;
      if (src.IsTypeOf(r.srcClassId) && dst.IsTypeOf(r.dstClassId)) {
        type = r.typeCode;
        break;
      }
    }
    if (!named) Fail("unknown relation \"" + rel + "\"");
    if (!type) Fail("no relation " + rel + " from " + Describe(src) + " to " + Describe(dst));
  }
  const RelationType t(type, RelationDir::DESTINATION);
  if (link) {
    if (!src.AddObject(dst, t))
      Fail(Describe(src) + " and " + Describe(dst) + " are already related by " + rel);
  } else if (!src.RemoveObject(dst, t)) {
    Fail(Describe(src) + " and " + Describe(dst) + " are not related by " + rel);
  }
}

void ScriptRunner::RegisterHostProtocolCommands() {
  auto& status = CCommandStatusManager::Instance();
  const ClassId config(qor::core::CProtocolConfig::CLASS_ID);
  status.RegisterCommand(config, ClassId(0x010A9000), true);   // start
  status.RegisterCommand(config, ClassId(0x010AA000), false);  // stop
  status.RegisterCommand(config, ClassId(0x06012000), true);   // establish
  status.RegisterCommand(config, ClassId(0x06013000), false);  // advertise
}

void ScriptRunner::Control(const Args& a) {
  const std::string& verb = a[0];
  const bool startStop = verb == "start" || verb == "stop";
  if (a.size() < 2 || (!startStop && a.size() != 2))
    Fail("usage: " + verb + (startStop ? " <object> [...]" : " <config>"));
  std::vector<CScriptable*> objs;
  for (size_t i = 1; i < a.size(); ++i) objs.push_back(&Resolve(a[i]));
  for (CScriptable* obj : objs)
    if (!startStop && !dynamic_cast<qor::core::CProtocolConfig*>(obj))
      Fail(Describe(*obj) + " is not a protocol configuration");
  try {
    std::vector<Handle> others;
    std::string names;
    for (size_t i = 0; i < objs.size(); ++i) {
      CScriptable* obj = objs[i];
      auto* cfg = dynamic_cast<qor::core::CProtocolConfig*>(obj);
      if (!cfg) {
        others.push_back(obj->GetObjectHandle());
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
      out_ << verb << " " << cfg->GetName() << ": " << (done ? "true" : "false") << "\n";
    }
    if (!others.empty()) {
      for (qor::core::CProtocol* p : qor::core::CProtocolModule::Instance().GetProtocols())
        p->StartStopProtocol(verb == "start", others);
      out_ << verb << " " << names << ": done\n";
    }
  } catch (const CQorException& e) {
    Fail(verb + " failed: " + e.what());
  }
  CTaskManager& tm = CTaskManager::Instance();
  for (int round = 0; round < 1000 && tm.GetPendingCount() > 0; ++round)
    CTaskManager::CtmYield(0, nullptr, false);
}

void ScriptRunner::Delete(const Args& a) {
  if (a.size() != 2) Fail("usage: delete <object>");
  CScriptable& obj = Resolve(a[1]);
  if (&obj == CProject::GetCurrentActiveInstance()) Fail("the project cannot be deleted");
  if (obj.IsDeleted()) Fail(Describe(obj) + " is already deleted");
  obj.MarkDelete(true, true);
}

void ScriptRunner::Apply(const Args& a) {
  if (a.size() != 1) Fail("usage: apply");
  qor::core::ApplyResult r = qor::core::CApplyDriver::Instance().Apply(*CProject::GetCurrentActiveInstance());
  if (!r.ok()) {
    std::string text = "apply failed:";
    for (const qor::core::ApplyError& e : r.errors) text += " " + e.text + " (" + e.where + ");";
    text.pop_back();
    Fail(text);
  }
  out_ << "applied\n";
}

void ScriptRunner::Validate(const Args& a) {
  if (a.size() > 2) Fail("usage: validate [<object>]");
  auto& registry = qor::core::ValidatorRegistry::Instance();
  std::vector<qor::core::ValidationFinding> findings;
  if (a.size() == 2) {
    CScriptable& obj = Resolve(a[1]);
    if (!obj.IsTypeOf(ClassId(qor::core::CPort::CLASS_ID)) &&
        !obj.IsTypeOf(ClassId(qor::core::CPhysicalPortGroup::CLASS_ID)) &&
        !obj.IsTypeOf(ClassId(CProject::CLASS_ID)))
      Fail(Describe(obj) + " is not a port, port group or project");
    findings = registry.ValidateObject(obj);
  } else {
    findings = registry.Validate(*CProject::GetCurrentActiveInstance());
  }
  size_t errors = 0;
  for (const qor::core::ValidationFinding& f : findings) {
    const bool isError = f.kind == qor::core::ValidationFinding::ERROR;
    if (isError) ++errors;
    out_ << (isError ? "error " : "warning ") << f.validator << ": " << f.message << " [" << f.location
         << "]\n";
  }
  out_ << "validated: " << errors << " errors, " << findings.size() - errors << " warnings\n";
}

void ScriptRunner::SetPortOnline(const Args& a, bool online) {
  const char* verb = online ? "online" : "offline";
  if (a.size() != 2) Fail(std::string("usage: ") + verb + " <port>");
  auto* port = dynamic_cast<qor::core::CPort*>(&Resolve(a[1]));
  if (!port) Fail(Describe(Resolve(a[1])) + " is not a port");
  if (port->GetOnline() == online) Fail(Describe(*port) + " is already " + verb);
  port->SetOnline(online);
  // Replies to what the port was told arrive before the next line, as after an apply.
  CTaskManager& tm = CTaskManager::Instance();
  for (int round = 0; round < 1000 && tm.GetPendingCount() > 0; ++round)
    CTaskManager::CtmYield(0, nullptr, false);
  out_ << verb << " " << port->GetName() << "\n";
}

void ScriptRunner::Registered(const Args& a) {
  if (a.size() > 2) Fail("usage: registered [classes|templates|commands|protocols|results]");
  const std::string what = a.size() == 2 ? a[1] : "";
  static const char* const kKinds[] = {"classes", "templates", "commands", "protocols", "results"};
  if (!what.empty() && std::find(std::begin(kKinds), std::end(kKinds), what) == std::end(kKinds)) {
    Fail("unknown kind \"" + what + "\"");
  }
  auto want = [&](const char* k) { return what.empty() || what == k; };
  if (want("classes")) {
    const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
    out_ << "classes: " << order.size() << "\n";
    for (CMetaClass* c : order) {
      out_ << "  " << c->GetClassId() << " " << c->GetName();
      if (c->GetParent()) out_ << " : " << c->GetParent()->GetName();
      out_ << "\n";
    }
  }
  if (want("templates")) {
    const auto& ids = CResourceManager::Instance().GetRegistrationOrder();
    out_ << "templates: " << ids.size() << "\n";
    for (uint64_t id : ids) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(id));
      out_ << "  " << buf << " " << Quote(*CResourceManager::Instance().GetStringResource(id)) << "\n";
    }
  }
  if (want("commands")) {
    const auto& sm = CCommandStatusManager::Instance();
    for (ClassId cls : sm.GetBoundClasses()) {
      const auto cmds = sm.GetCommands(cls);
      out_ << "commands of " << cls << " " << cls.GetDisplayName() << ": " << cmds.size() << "\n";
      for (ClassId c : cmds) out_ << "  " << c << " " << c.GetDisplayName() << "\n";
    }
  }
  if (want("protocols")) {
    const auto& ps = qor::core::CProtocolModule::Instance().GetProtocols();
    out_ << "protocols: " << ps.size() << "\n";
    for (auto* p : ps) out_ << "  " << p->GetProtocolName() << " (" << p->GetProtocolCategory() << ")\n";
  }
  if (want("results")) {
    const auto& hs = qor::core::CResultModule::Instance().GetResultHandlers();
    out_ << "results handlers: " << hs.size() << "\n";
    for (auto* h : hs) {
      out_ << "  " << h->GetName();
      for (const auto& t : h->GetResultTypes()) out_ << " " << t.first << "/" << t.second;
      out_ << "\n";
    }
  }
}

}  // namespace isishost
