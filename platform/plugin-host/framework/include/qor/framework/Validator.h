/*
 * A meta property carries one validator slot, which passes the whole property to the validator it
 * holds. Refusal is an exception, so a normal return means the value was accepted, and an empty
 * slot accepts everything. The numeric validator handles single and vector properties of its own
 * element type; the text validator keeps its compiled regex beside the expression and message it
 * was given.
 */
#pragma once
// Validators refuse property values: a numeric range (both ends allowed) or
// a regular expression that the whole text must match.
#include <memory>
#include <regex>
#include <string>

#include "qor/framework/Property.h"

namespace qor::framework {

class PropValidatorImpl {
 public:
  virtual ~PropValidatorImpl() = default;
  // Throws CQorInvalidArgument when the property's value is refused.
  virtual void Validate(const Property& value) const = 0;
};

// The validator slot of a meta property.
class PropValidator {
 public:
  // Destroys a validator owned so far. The caller keeps impl alive for as long as the slot may use
  // it; null empties the slot.
  void SetImpl(const PropValidatorImpl* impl) {  // not owned
    owned_.reset();
    impl_ = impl;
  }
  void SetImpl(std::unique_ptr<PropValidatorImpl> impl) {
    owned_ = std::move(impl);
    impl_ = owned_.get();
  }
  const PropValidatorImpl* GetImpl() const { return impl_; }
  void Validate(const Property& value) const {
    if (impl_) impl_->Validate(value);
  }

 private:
  const PropValidatorImpl* impl_ = nullptr;
  std::unique_ptr<PropValidatorImpl> owned_;
};

namespace detail {
[[noreturn]] void ThrowOutOfRange(const Property& p, const std::string& value, const std::string& min,
                                  const std::string& max);
}

template <typename T>
class NumericValidator : public PropValidatorImpl {
 public:
  NumericValidator(T minimum, T maximum) : min_(minimum), max_(maximum) {}
  T GetMin() const { return min_; }
  T GetMax() const { return max_; }
  // A single property without a value passes, and so does an empty vector, since each element is
  // checked on its own. With the range 1 to 10, 10 passes and 11 throws. A property of another
  // type means the class was set up wrongly, not that the value is bad, hence the different
  // exception.
  void Validate(const Property& value) const override {
    if (auto* p = dynamic_cast<const PropertyT<T>*>(&value)) {
      if (p->HasValue()) Check(value, p->GetValue());
    } else if (auto* v = dynamic_cast<const VectorProperty<T>*>(&value)) {
      for (const T& x : v->GetValues()) Check(value, x);
    } else {
      throw CQorLogicError("Numeric validator of wrong width on property " + value.GetName());
    }
  }

 private:
  void Check(const Property& p, T x) const {
    if (x < min_ || x > max_) {
      detail::ThrowOutOfRange(p, ConvertToString(x), ConvertToString(min_), ConvertToString(max_));
    }
  }
  T min_;
  T max_;
};

class RegExpValidator : public PropValidatorImpl {
 public:
  RegExpValidator(std::string expression, std::string message);
  const std::string& GetExpression() const { return expression_; }
  const std::string& GetMessage() const { return message_; }
  void Validate(const Property& value) const override;

 private:
  std::string expression_;
  std::string message_;
  std::regex regex_;
};

}  // namespace qor::framework
