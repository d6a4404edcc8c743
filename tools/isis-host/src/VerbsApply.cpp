// Applying and validating the project.
#include "Script.h"
#include "qor/core/Apply.h"
#include "qor/core/Port.h"
#include "qor/core/Validation.h"

namespace isishost {

using namespace qor::framework;

namespace {

// A failed apply becomes one script error that lists each error as its text and then its place in
// brackets. Fail throws, so "applied" is printed just when r.ok() holds.
void Apply(ScriptRunner& s, const Args& a) {
  if (a.size() != 1) s.Fail("usage: apply");
  qor::core::ApplyResult r = qor::core::CApplyDriver::Instance().Apply(*CProject::GetCurrentActiveInstance());
  if (!r.ok()) {
    std::string text = "apply failed:";
    for (const qor::core::ApplyError& e : r.errors) text += " " + e.text + " (" + e.where + ");";
    // Each entry ends in ";", so the last one is cut: two errors read "apply failed: x (p1); y
    // (p2)".
    text.pop_back();
    s.Fail(text);
  }
  s.Out() << "applied\n";
}

// Findings never fail the line: even with errors the verb returns normally and the script goes on.
// The line stops on a wrong word count, an unknown object or one of the wrong type.
void Validate(ScriptRunner& s, const Args& a) {
  if (a.size() > 2) s.Fail("usage: validate [<object>]");
  auto& registry = qor::core::ValidatorRegistry::Instance();
  std::vector<qor::core::ValidationFinding> findings;
  if (a.size() == 2) {
    CScriptable& obj = s.Resolve(a[1]);
    // Classes derived from these three should pass as well, as the test asks for the type rather
    // than comparing class ids.
    if (!obj.IsTypeOf(ClassId(qor::core::CPort::CLASS_ID)) &&
        !obj.IsTypeOf(ClassId(qor::core::CPhysicalPortGroup::CLASS_ID)) &&
        !obj.IsTypeOf(ClassId(CProject::CLASS_ID)))
      s.Fail(s.Describe(obj) + " is not a port, port group or project");
    findings = registry.ValidateObject(obj);
  } else {
    findings = registry.Validate(*CProject::GetCurrentActiveInstance());
  }
  size_t errors = 0;
  for (const qor::core::ValidationFinding& f : findings) {
    // Any kind other than ERROR is printed and counted as a warning.
    const bool isError = f.kind == qor::core::ValidationFinding::ERROR;
    if (isError) ++errors;
    s.Out() << (isError ? "error " : "warning ") << f.validator << ": " << f.message << " [" << f.location
            << "]\n";
  }
  // The errors are a subset of the findings, so the unsigned subtraction cannot wrap: 3 findings
  // with 1 error give "1 errors, 2 warnings".
  s.Out() << "validated: " << errors << " errors, " << findings.size() - errors << " warnings\n";
}

}  // namespace

const VerbFamily kApplyVerbs = {
    R"(  apply
      Applies the project: the plug-in sends the changes since the last
      apply to the test ports. A failed apply stops the script and names
      what failed. The ports that took their part keep it; a port on which
      something went wrong (or that went offline) is restarted and given
      its whole configuration at the next apply that finds it online. An
      offline port is not applied.
  validate [<object>]
      Runs the host's validators (each protocol's port, port-group and
      project validators) on the whole project, or on the one port, port
      group or project named, and prints each finding as 'error' or
      'warning', the validator, the message and [where it was reported],
      then 'validated: <n> errors, <n> warnings'. Nothing is applied.
)",
    {{"apply", Apply}, {"validate", Validate}}};

}  // namespace isishost
