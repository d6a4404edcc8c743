#include "Script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "qor/core/Port.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/Task.h"

namespace isishost {

using namespace qor::framework;

namespace {

// In the order --help and the README present them.
const VerbFamily* const kFamilies[] = {&kObjectVerbs,  &kApplyVerbs,   &kPortVerbs,     &kControlVerbs,
                                       &kCommandVerbs, &kResultVerbs,  &kEventLogVerbs, &kWizardVerbs,
                                       &kFaultVerbs,   &kInspectVerbs, &kGenerateVerbs};

const Verb* FindVerb(const std::string& name) {
  for (const VerbFamily* family : kFamilies)
    for (const Verb& v : family->verbs)
      if (name == v.name) return &v;
  return nullptr;
}

}  // namespace

std::string ScriptRunner::HelpText() {
  std::string text = R"(Scenario scripts: one command a line; a word starting with '#' (other
than #<handle>) starts a comment that runs to the end of the line; words are
separated by blanks; "double quotes" keep blanks in a word (\" and \\
inside quotes stand for " and \, \n for a line feed).

Objects are named by the name given when they were created, by 'project'
(the active project) or by '#<handle>'; <object>/<Class> names the object's
first child of that class (e.g. rb1/Ipv4NetworkBlock, rc1/IsisLevel1TeParams). Properties are named as the class
declares them (case does not matter); values are written as `show` prints
them: numbers, true/false, addresses, enumeration names, "null" for a
nullable property without a value, lists as 1,2,3.

)";
  for (const VerbFamily* family : kFamilies) text += family->help;
  return text;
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

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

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

void ScriptRunner::Fail(const std::string& message) const { throw ScriptError{Location() + message}; }

std::string ScriptRunner::Location() const { return source_ + ":" + std::to_string(line_) + ": "; }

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
  RunWords(words);
}

void ScriptRunner::RunWords(const Args& words) {
  if (words.empty()) return;
  const Verb* verb = FindVerb(words[0]);
  if (!verb) Fail("unknown command \"" + words[0] + "\" (see isis-host --help)");
  try {
    verb->run(*this, words);
  } catch (const CQorException& e) {
    Fail(e.what());
  }
}

std::string ScriptRunner::Describe(const CScriptable& obj) const {
  return obj.GetMetaClass().GetName() + " \"" + obj.GetName() + "\"";
}

qor::core::CPort& ScriptRunner::ResolvePort(const std::string& ref) {
  CScriptable& obj = Resolve(ref);
  auto* port = dynamic_cast<qor::core::CPort*>(&obj);
  if (!port) Fail(Describe(obj) + " is not a port");
  return *port;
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
    errno = 0;
    const unsigned long long h = std::strtoull(ref.c_str() + 1, &end, 10);
    const bool number = end && *end == '\0' && ref.size() > 1 && ref[1] != '-' && ref[1] != '+';
    // Handles have 32 bits: a larger number names nothing (it must not wrap onto a handle).
    if (number && (errno == ERANGE || h > 0xFFFFFFFFull))
      Fail("\"" + ref + "\" is no handle: handles have 32 bits");
    if (number) obj = CHandleRegistry::Instance().Find(static_cast<Handle>(h));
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

bool ScriptRunner::NameTaken(const std::string& name) const {
  auto it = names_.find(name);
  if (it == names_.end()) return false;
  CScriptable* old = CHandleRegistry::Instance().Find(it->second);
  return old && !old->IsDeleted();
}

void ScriptRunner::Name(CScriptable& obj, const std::string& name) {
  obj.SetName(name);
  names_[name] = obj.GetObjectHandle();
}

void ScriptRunner::Settle() {
  CTaskManager& tm = CTaskManager::Instance();
  for (int round = 0; round < 1000 && tm.GetPendingCount() > 0; ++round)
    CTaskManager::CtmYield(0, nullptr, false);
}

}  // namespace isishost
