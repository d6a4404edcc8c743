// Looking at what the host holds: show, registered.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Script.h"
#include "qor/core/Port.h"
#include "qor/core/Protocol.h"
#include "qor/core/ResultHandler.h"
#include "qor/framework/Command.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/Resource.h"
#include "qor/travex/UserMessages.h"

namespace isishost {

using namespace qor::framework;

namespace {

// Prints from the general to the specific: identity, parent, properties, children, other links,
// and last the commands, results and test port contents, which helpers outside this function
// print.
void Show(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: show <object>");
  CScriptable& obj = s.Resolve(a[1]);
  std::ostream& out = s.Out();
  out << s.Describe(obj) << " handle=" << obj.GetObjectHandle() << " class=" << obj.GetClassId()
      << " state=" << ObjectStateName(obj.GetObjectState()) << "\n";
  if (CScriptable* p = obj.GetParent()) out << "  parent: " << s.Describe(*p) << "\n";
  for (const CMetaProperty* mp : obj.GetMetaClass().GetAllProperties()) {
    // The class describes every property it can have, but the object need not hold a value for
    // each; those without one are left out.
    const Property* value = obj.FindProperty(mp->GetPropertyId());
    if (!value) continue;
    std::string text = value->ToString();
    // Only a single string is quoted. A collection of strings keeps the form that ToString gives
    // it.
    if (mp->GetType() == PropType::STRING && !mp->IsCollection()) text = Quote(text);
    out << "  " << mp->GetName() << " = " << text << "\n";
  }
  ScriptableVec children;
  // Asking for the base class id takes in children of whatever class.
  obj.GetObjects(children, CScriptable::CLASS_ID, RelationType::ParentChild());
  for (CScriptable* c : children) out << "  child: " << s.Describe(*c) << "\n";
  // Links of the host's other relation types, each type once, both ends.
  std::vector<RelationTypeId> seen;
  for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
    // Several described relations can share a type code, for different classes at their ends.
    // GetObjects goes by the code, so handling a code twice would print its links twice. Parent
    // and child links were already printed above.
    if (r.typeCode == PARENT_CHILD || std::find(seen.begin(), seen.end(), r.typeCode) != seen.end()) continue;
    seen.push_back(r.typeCode);
    // DESTINATION finds objects for which this one is the source, SOURCE those for which it is the
    // destination; both are needed to see a link from either end.
    for (RelationDir dir : {RelationDir::DESTINATION, RelationDir::SOURCE}) {
      ScriptableVec related;
      obj.GetObjects(related, CScriptable::CLASS_ID, RelationType(r.typeCode, dir));
      for (CScriptable* o : related) {
        const bool fromObj = dir == RelationDir::DESTINATION;
        // The description is looked up again for the actual pair, source first, because the one in
        // r may belong to other classes with the same code. After "relate r1 AffiliatedPort p1",
        // showing r1 gives "AffiliatedPort: " and p1, and showing p1 gives "AffiliatedPort of: "
        // and r1. Without a match the id is printed instead of a name.
        const MetaRelationInfo* m = CRelationManager::Instance().FindMatch(
            r.typeCode, (fromObj ? obj : *o).GetMetaClass(), (fromObj ? *o : obj).GetMetaClass());
        out << "  " << (m ? m->name : FormatId(r.typeCode)) << (fromObj ? ": " : " of: ") << s.Describe(*o)
            << "\n";
      }
    }
  }
  ShowCommandAvailability(s, obj);
  ShowResults(s, obj);
  if (auto* port = dynamic_cast<qor::core::CPort*>(&obj)) ShowTestPort(s, *port);
}

// Prints one section per kind, each headed by its count. Without an argument what stays empty and
// every section is printed.
void Registered(ScriptRunner& s, const Args& a) {
  if (a.size() > 2) s.Fail("usage: registered [classes|templates|commands|protocols|results]");
  const std::string what = a.size() == 2 ? a[1] : "";
  static const char* const kKinds[] = {"classes", "templates", "commands", "protocols", "results"};
  // Checked before anything is written, so an unknown kind leaves no partial listing. A new
  // section needs its word in kKinds as well as a want test below.
  if (!what.empty() && std::find(std::begin(kKinds), std::end(kKinds), what) == std::end(kKinds)) {
    s.Fail("unknown kind \"" + what + "\"");
  }
  std::ostream& out = s.Out();
  auto want = [&](const char* k) { return what.empty() || what == k; };
  if (want("classes")) {
    const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
    out << "classes: " << order.size() << "\n";
    for (CMetaClass* c : order) {
      out << "  " << c->GetClassId() << " " << c->GetName();
      // A class without a parent is printed with its id and name alone.
      if (c->GetParent()) out << " : " << c->GetParent()->GetName();
      out << "\n";
    }
  }
  if (want("templates")) {
    // The plug-in's templates; the host's own texts are not its registrations.
    std::vector<uint64_t> ids;
    const auto& hostTexts = qor::travex::GetUserMessageTexts();
    // Keeps the ids that are absent from the host's own texts, in registration order. They are
    // gathered into a list first because the count is printed ahead of the entries and must not
    // include the host's texts.
    for (uint64_t id : CResourceManager::Instance().GetRegistrationOrder())
      if (std::none_of(hostTexts.begin(), hostTexts.end(), [id](const auto& t) { return t.first == id; }))
        ids.push_back(id);
    out << "templates: " << ids.size() << "\n";
    for (uint64_t id : ids) {
      char buf[24];
      // Pads to eight hexadecimal digits, so 26 becomes 0x0000001A; a larger id is printed in
      // full. The longest case, two characters of prefix, sixteen digits and the terminating zero,
      // takes 19 of the 24 bytes.
      std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(id));
      // Relies on every id in the registration order having a string resource, since the result is
      // dereferenced directly.
      out << "  " << buf << " " << Quote(*CResourceManager::Instance().GetStringResource(id)) << "\n";
    }
  }
  if (want("commands")) {
    const auto& sm = CCommandStatusManager::Instance();
    // The bindings are grouped by the class they apply to, so a command bound to several classes
    // appears under each of them.
    for (ClassId cls : sm.GetBoundClasses()) {
      const auto cmds = sm.GetCommands(cls);
      out << "commands of " << cls << " " << cls.GetDisplayName() << ": " << cmds.size() << "\n";
      for (ClassId c : cmds) out << "  " << c << " " << c.GetDisplayName() << "\n";
    }
  }
  if (want("protocols")) {
    const auto& ps = qor::core::CProtocolModule::Instance().GetProtocols();
    out << "protocols: " << ps.size() << "\n";
    for (auto* p : ps) out << "  " << p->GetProtocolName() << " (" << p->GetProtocolCategory() << ")\n";
  }
  if (want("results")) {
    const auto& hs = qor::core::CResultModule::Instance().GetResultHandlers();
    out << "results handlers: " << hs.size() << "\n";
    for (auto* h : hs) {
      out << "  " << h->GetName();
      // Each result type is a pair, printed as its two parts with a slash between them, on the
      // same line as the handler that takes it.
      for (const auto& t : h->GetResultTypes()) out << " " << t.first << "/" << t.second;
      out << "\n";
    }
  }
}

}  // namespace

// The words listed in the help for "registered" repeat those in kKinds and in its usage message;
// the three have to change together.
const VerbFamily kInspectVerbs = {
    R"(  show <object>
      Prints the object's class, handle, state, parent, properties,
      children and other related objects; then, where there are any, the
      commands enabled and disabled on it and its result objects with
      their counts; for a port, then what its test port holds and what
      commands did there.
  registered [classes|templates|commands|protocols|results]
      Prints what the host knows: meta classes in registration order,
      the plug-in's message templates, command bindings, protocols and results handlers
      (all of them without an argument).
)",
    {{"show", Show}, {"registered", Registered}}};

}  // namespace isishost
