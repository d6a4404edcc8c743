#pragma once
// The scenario-script interpreter of isis-host. The runner reads lines and
// dispatches each to a verb; verbs come in families, one source file each
// (Verbs*.cpp), listed in Script.cpp.
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::core {
class CPort;
}

namespace isishost {

// A script error: the message names the line and what went wrong.
struct ScriptError {
  std::string message;
};

class ScriptRunner;
using Args = std::vector<std::string>;

// One verb of the language: a[0] is the verb itself.
struct Verb {
  const char* name;
  void (*run)(ScriptRunner& script, const Args& a);
};

// A family of verbs and the help text that documents them.
struct VerbFamily {
  const char* help;
  std::vector<Verb> verbs;
};

class ScriptRunner {
 public:
  explicit ScriptRunner(std::ostream& out) : out_(out) {}

  // Runs every line; stops at the first error (ScriptError).
  void Run(std::istream& in, const std::string& sourceName);
  // One line (no comment handling needed by callers).
  void RunLine(const std::string& line);
  // One command already split into words.
  void RunWords(const Args& words);

  // The language, for --help and the README.
  static std::string HelpText();
  // As the host does at start: the availability of its four protocol
  // commands on a new protocol configuration (start and establish on).
  static void RegisterHostProtocolCommands();

  // What verbs share.
  std::ostream& Out() { return out_; }
  qor::framework::CScriptable& Resolve(const std::string& ref);
  // The same, failing the line when the object is no port.
  qor::core::CPort& ResolvePort(const std::string& ref);
  void Assign(qor::framework::CScriptable& obj, const std::string& assignment);
  std::string Describe(const qor::framework::CScriptable& obj) const;
  // Names an object so later lines can refer to it; false when the name
  // cannot be an object's name.
  void Name(qor::framework::CScriptable& obj, const std::string& name);
  // True when a live object already carries the name.
  bool NameTaken(const std::string& name) const;
  // Lets the host's task manager deliver what is still on its way, as the
  // host does between two user actions.
  static void Settle();
  [[noreturn]] void Fail(const std::string& message) const;
  // What Fail puts before a message: "<file>:<line>: ".
  std::string Location() const;

 private:
  std::ostream& out_;
  std::map<std::string, qor::framework::Handle> names_;
  std::string source_ = "<script>";
  int line_ = 0;
};

// Splits a line into words; double quotes group words, backslash escapes
// the next character inside quotes. Throws ScriptError on an open quote.
std::vector<std::string> SplitWords(const std::string& line);

// Equal but for the case of letters.
bool SameText(const std::string& a, const std::string& b);

// Quotes a text the way `show` prints strings.
std::string Quote(const std::string& s);

// The verb families (Verbs*.cpp).
extern const VerbFamily kObjectVerbs;
extern const VerbFamily kApplyVerbs;
extern const VerbFamily kPortVerbs;
extern const VerbFamily kControlVerbs;
extern const VerbFamily kInspectVerbs;
extern const VerbFamily kCommandVerbs;
extern const VerbFamily kResultVerbs;
extern const VerbFamily kEventLogVerbs;
extern const VerbFamily kWizardVerbs;
extern const VerbFamily kFaultVerbs;
extern const VerbFamily kGenerateVerbs;

// What the port's simulated test port holds and what commands did there
// (VerbsCommands.cpp); `show` of a port ends with it.
void ShowTestPort(ScriptRunner& s, qor::core::CPort& port);
// Which of the commands bound to the object's class, or switched on or off
// on it, are enabled (VerbsCommands.cpp); `show` prints it for every object
// that has any.
void ShowCommandAvailability(ScriptRunner& s, const qor::framework::CScriptable& obj);
// The object's result objects with their counts (VerbsResults.cpp); `show`
// prints them for every object that has any.
void ShowResults(ScriptRunner& s, const qor::framework::CScriptable& obj);

}  // namespace isishost
