// Building the configuration: create, set, relate, unrelate, delete.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "Script.h"
#include "qor/framework/MetaClass.h"

namespace isishost {

using namespace qor::framework;

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// unsigned char casts keep tolower defined for characters outside ASCII.
bool SameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Reads the words from left to right with the index i: class, optional name, optional "under"
// clause, then assignments. Naming errors and an unknown parent stop the line before the object is
// created.
void Create(ScriptRunner& s, const Args& a) {
  if (a.size() < 2) s.Fail("usage: create <Class> [<name>] [under <object>] [<Property>=<value> ...]");
  CMetaClass* cls = CMetaClassManager::Instance().GetClass(a[1]);
  if (!cls) s.Fail("unknown class \"" + a[1] + "\"");
  size_t i = 2;
  std::string name;
  // The second word is a name unless it is "under" or contains '='. In "create IsisRouterConfig
  // under r1" the name stays empty and i stays at 2, so the clause below finds "under". This is
  // also why the check on names does not need to look for '='.
  if (i < a.size() && a[i] != "under" && a[i].find('=') == std::string::npos) name = a[i++];
  if (!name.empty() && (name == "project" || name[0] == '#' || name.find('/') != std::string::npos)) {
    s.Fail("\"" + name + "\" cannot name an object");
  }
  if (!name.empty() && s.NameTaken(name)) s.Fail("an object is already named \"" + name + "\"");
  // The project is the parent unless an "under" clause replaces it.
  CScriptable* parent = CProject::GetCurrentActiveInstance();
  if (i < a.size() && a[i] == "under") {
    if (i + 1 >= a.size()) s.Fail("under what?");
    parent = &s.Resolve(a[i + 1]);
    i += 2;
  }
  CScriptableCreator creator;
  CScriptable* obj = creator.Create(*cls, parent, true, true, 0);
  if (!obj) s.Fail("the host could not create " + cls->GetName());
  if (!name.empty()) s.Name(*obj, name);
  // Whatever words are left are taken as assignments. If one is refused, the object remains, with
  // its name and the properties set so far.
  for (; i < a.size(); ++i) s.Assign(*obj, a[i]);
}

void Set(ScriptRunner& s, const Args& a) {
  if (a.size() < 3) s.Fail("usage: set <object> <Property>=<value> [...]");
  CScriptable& obj = s.Resolve(a[1]);
  // Applied one by one in the order written, so those before a refused value stay in effect.
  for (size_t i = 2; i < a.size(); ++i) s.Assign(obj, a[i]);
}

// Serves relate and unrelate: both find the relation type in the same way and differ only in the
// last step, where the link is added or removed.
void Relate(ScriptRunner& s, const Args& a) {
  const bool link = a[0] == "relate";
  if (a.size() != 4) s.Fail("usage: " + a[0] + " <object> <Relation> <object>");
  CScriptable& src = s.Resolve(a[1]);
  CScriptable& dst = s.Resolve(a[3]);
  // Zero means that no type was found. It is free to serve as that marker because an id of zero is
  // refused below.
  RelationTypeId type = 0;
  const std::string& rel = a[2];
  // A word starting with 0x and at least one more character is read as an id. An id skips the
  // class check that a named relation goes through.
  if (rel.size() > 2 && rel[0] == '0' && (rel[1] == 'x' || rel[1] == 'X')) {
    char* end = nullptr;
    errno = 0;
    // strtoull accepts a sign and would turn "-1" into a huge number, so the condition below also
    // refuses a sign right after the prefix.
    const unsigned long long id = std::strtoull(rel.c_str() + 2, &end, 16);
    // Relation ids have 32 bits: a larger number must not wrap onto another id.
    if (!end || *end != '\0' || id == 0 || errno == ERANGE || id > 0xFFFFFFFFull || rel[2] == '-' ||
        rel[2] == '+')
      s.Fail("bad relation id \"" + rel + "\"");
    type = static_cast<RelationTypeId>(id);
  } else {
    bool named = false;
    // One name may belong to several relations with different classes at their ends, so the search
    // goes on until both ends fit. named remembers that the name exists, which separates an
    // unknown relation from one that does not apply to these two objects.
    for (const MetaRelationInfo& r : CRelationManager::Instance().GetRelations()) {
      if (!SameNoCase(r.name, rel)) continue;
      named = true;
      // Direction counts: the first object must fit the source end and the second the destination
      // end. With the two swapped, the line fails unless some relation of that name also fits that
      // way round.
      if (src.IsTypeOf(r.srcClassId) && dst.IsTypeOf(r.dstClassId)) {
        type = r.typeCode;
        break;
      }
    }
    if (!named) s.Fail("unknown relation \"" + rel + "\"");
    if (!type) s.Fail("no relation " + rel + " from " + s.Describe(src) + " to " + s.Describe(dst));
  }
  const RelationType t(type, RelationDir::DESTINATION);
  if (link) {
    // A false result is treated as a link that already exists, or in the unrelate branch as one
    // that is absent. Either stops the script, so a line that changes nothing does not go
    // unnoticed.
    if (!src.AddObject(dst, t))
      s.Fail(s.Describe(src) + " and " + s.Describe(dst) + " are already related by " + rel);
  } else if (!src.RemoveObject(dst, t)) {
    s.Fail(s.Describe(src) + " and " + s.Describe(dst) + " are not related by " + rel);
  }
}

void Delete(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: delete <object>");
  CScriptable& obj = s.Resolve(a[1]);
  // The project is the default parent for create and lsp-gen, so deleting it is refused.
  if (&obj == CProject::GetCurrentActiveInstance()) s.Fail("the project cannot be deleted");
  // Deleting only marks the object, so a repeated delete has to be detected by its mark.
  if (obj.IsDeleted()) s.Fail(s.Describe(obj) + " is already deleted");
  obj.MarkDelete(true, true);
}

}  // namespace

// "relate" and "unrelate" map to the same function, which tells them apart by the verb in a[0].
const VerbFamily kObjectVerbs = {
    R"(  create <Class> [<name>] [under <object>] [<Property>=<value> ...]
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
)",
    {{"create", Create}, {"set", Set}, {"relate", Relate}, {"unrelate", Relate}, {"delete", Delete}}};

}  // namespace isishost
