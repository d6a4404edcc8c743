#pragma once
// The scenario-script interpreter of isis-host.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace isishost {

// A script error: the message names the line and what went wrong.
struct ScriptError {
  std::string message;
};

class ScriptRunner {
 public:
  explicit ScriptRunner(std::ostream& out) : out_(out) {}

  // Runs every line; stops at the first error (ScriptError).
  void Run(std::istream& in, const std::string& sourceName);
  // One line (no comment handling needed by callers).
  void RunLine(const std::string& line);

  // The verbs, for --help and the README.
  static const char* HelpText();
  // As the host does at start: the availability of its four protocol
  // commands on a new protocol configuration (start and establish on).
  static void RegisterHostProtocolCommands();

 private:
  using Args = std::vector<std::string>;
  void Create(const Args& a);
  void Set(const Args& a);
  void Show(const Args& a);
  void Registered(const Args& a);
  void Relate(const Args& a, bool link);
  void Delete(const Args& a);
  void Apply(const Args& a);
  void Validate(const Args& a);
  void SetPortOnline(const Args& a, bool online);
  void Control(const Args& a);

  qor::framework::CScriptable& Resolve(const std::string& ref);
  void Assign(qor::framework::CScriptable& obj, const std::string& assignment);
  std::string Describe(const qor::framework::CScriptable& obj) const;
  [[noreturn]] void Fail(const std::string& message) const;

  std::ostream& out_;
  std::map<std::string, qor::framework::Handle> names_;
  std::string source_ = "<script>";
  int line_ = 0;
};

// Splits a line into words; double quotes group words, backslash escapes
// the next character inside quotes. Throws ScriptError on an open quote.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace isishost
