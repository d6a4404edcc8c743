#pragma once
// Validation of a test configuration before it is applied: validators that
// protocol libraries register per operating level (port, port group,
// project), and the context that collects their findings.
#include <string>
#include <vector>

#include "qor/framework/Delegate.h"
#include "qor/framework/Scriptable.h"

namespace qor::core {

class ValidationContext;

using ValidateDelegate = qor::framework::Delegate<void(ValidationContext&)>;

class Validator {
 public:
  void SetName(const std::string& name) { name_ = name; }
  const std::string& GetName() const { return name_; }
  void SetCategoryName(const std::string& category) { category_ = category; }
  const std::string& GetCategoryName() const { return category_; }
  // The class of the objects the validator runs on (port, port group, project).
  void SetOperatingLevelClassId(qor::framework::ClassId cls) { level_ = cls; }
  qor::framework::ClassId GetOperatingLevelClassId() const { return level_; }
  void SetValidateDelegate(const ValidateDelegate& d) { delegate_ = d; }
  const ValidateDelegate& GetValidateDelegate() const { return delegate_; }
  void SetUnregisterOnDelete(bool on) { unregisterOnDelete_ = on; }
  bool GetUnregisterOnDelete() const { return unregisterOnDelete_; }

 private:
  std::string name_;
  std::string category_;
  qor::framework::ClassId level_;
  ValidateDelegate delegate_;
  bool unregisterOnDelete_ = true;
};

struct ValidationFinding {
  enum Kind { ERROR, WARNING };
  Kind kind = ERROR;
  std::string validator;  // name of the validator that reported it
  std::string location;   // source path immediately followed by the line number
  std::string message;
};

class ValidationContext {
 public:
  // The port, port group or project under validation.
  qor::framework::CScriptable* GetCurrentObject() const { return current_; }
  void SetCurrentObject(qor::framework::CScriptable* obj) { current_ = obj; }
  void SetCurrentValidator(const std::string& name) { validator_ = name; }

  void AddError(const std::string& location, const std::string& message);
  void AddWarning(const std::string& location, const std::string& message);

  const std::vector<ValidationFinding>& GetFindings() const { return findings_; }
  bool HasErrors() const;

 private:
  qor::framework::CScriptable* current_ = nullptr;
  std::string validator_;
  std::vector<ValidationFinding> findings_;
};

class ValidatorRegistry {
 public:
  static ValidatorRegistry& Instance();
  // The registry keeps a copy; validators run in registration order.
  void RegisterValidator(const Validator& validator);
  const std::vector<Validator>& GetValidators() const { return validators_; }

  // Runs every validator on each object of its level in the project (the
  // project itself, or the objects of that class below it, in tree order)
  // and returns the findings.
  std::vector<ValidationFinding> Validate(qor::framework::CProject& project) const;
  // Runs the validators whose level the object is of (a port, a port group
  // or the project) on that object alone and returns the findings.
  std::vector<ValidationFinding> ValidateObject(qor::framework::CScriptable& object) const;

 private:
  friend class ValidationTestInterface;
  std::vector<Validator> validators_;
};

}  // namespace qor::core
