// Validator registry and validation context.
#include "qor/core/Validation.h"

namespace qor::core {

using namespace qor::framework;

void ValidationContext::AddError(const std::string& location, const std::string& message) {
  // The finding carries the validator name set last, so the registry sets it before it calls a
  // delegate.
  findings_.push_back({ValidationFinding::ERROR, validator_, location, message});
}

void ValidationContext::AddWarning(const std::string& location, const std::string& message) {
  findings_.push_back({ValidationFinding::WARNING, validator_, location, message});
}

// Warnings alone do not count.
bool ValidationContext::HasErrors() const {
  for (const ValidationFinding& f : findings_)
    if (f.kind == ValidationFinding::ERROR) return true;
  return false;
}

ValidatorRegistry& ValidatorRegistry::Instance() {
  // Never deleted, so it can still be used while other static objects are destroyed at exit.
  static ValidatorRegistry* instance = new ValidatorRegistry();
  return *instance;
}

void ValidatorRegistry::RegisterValidator(const Validator& validator) { validators_.push_back(validator); }

std::vector<ValidationFinding> ValidatorRegistry::Validate(CProject& project) const {
  ValidationContext ctx;
  // Iterates over a copy: a delegate that registers a validator would otherwise invalidate the
  // loop. The newcomer first runs at the next validation.
  const std::vector<Validator> validators = validators_;
  for (const Validator& v : validators) {
    if (!v.GetValidateDelegate()) continue;
    ScriptableVec targets;
    // A validator at project level runs once, on the project itself; others run on the objects the
    // locator finds for their class.
    if (project.IsTypeOf(v.GetOperatingLevelClassId()))
      targets.push_back(&project);
    else
      CScriptableLocator::Instance().GetObjects(targets, v.GetOperatingLevelClassId(), &project);
    ctx.SetCurrentValidator(v.GetName());
    for (CScriptable* obj : targets) {
      ctx.SetCurrentObject(obj);
      v.GetValidateDelegate()(ctx);
    }
  }
  return ctx.GetFindings();
}

std::vector<ValidationFinding> ValidatorRegistry::ValidateObject(CScriptable& object) const {
  ValidationContext ctx;
  ctx.SetCurrentObject(&object);
  const std::vector<Validator> validators = validators_;
  for (const Validator& v : validators) {
    // Only this object is checked, not what lies below it, and validators of other classes are
    // skipped.
    if (!v.GetValidateDelegate() || !object.IsTypeOf(v.GetOperatingLevelClassId())) continue;
    ctx.SetCurrentValidator(v.GetName());
    v.GetValidateDelegate()(ctx);
  }
  return ctx.GetFindings();
}

}  // namespace qor::core
