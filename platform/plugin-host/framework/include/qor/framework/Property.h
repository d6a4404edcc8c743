#pragma once
// Property values: one typed value (possibly nullable) or a list of values.
// A property refers to its meta property for its id, type, enumeration and
// validator.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/MetaInfo.h"
#include "qor/framework/Types.h"

namespace qor::framework {

class CMetaProperty;
class CScriptable;

// Text form of values: numbers in decimal (or "0x.." for hex-formatted
// properties), bools "true"/"false", addresses in their usual forms.
template <typename T>
struct ValueTraits;

namespace detail {
bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& out);
std::string FormatUnsigned(uint64_t v, bool hex);
}  // namespace detail

template <typename T>
struct UnsignedTraits {
  static std::string ToText(const T& v, bool hex) { return detail::FormatUnsigned(v, hex); }
  static bool FromText(const std::string& s, T& v) {
    uint64_t x = 0;
    if (!detail::ParseUnsigned(s, static_cast<uint64_t>(std::numeric_limits<T>::max()), x)) return false;
    v = static_cast<T>(x);
    return true;
  }
};
template <>
struct ValueTraits<uint8_t> : UnsignedTraits<uint8_t> {};
template <>
struct ValueTraits<uint16_t> : UnsignedTraits<uint16_t> {};
template <>
struct ValueTraits<uint32_t> : UnsignedTraits<uint32_t> {};
template <>
struct ValueTraits<uint64_t> : UnsignedTraits<uint64_t> {};

template <>
struct ValueTraits<bool> {
  static std::string ToText(bool v, bool) { return v ? "true" : "false"; }
  static bool FromText(const std::string& s, bool& v);
};
template <>
struct ValueTraits<std::string> {
  static std::string ToText(const std::string& v, bool) { return v; }
  static bool FromText(const std::string& s, std::string& v) {
    v = s;
    return true;
  }
};
template <typename A>
struct AddressTraits {
  static std::string ToText(const A& v, bool) { return v.ToString(); }
  static bool FromText(const std::string& s, A& v) {
    A tmp;
    if (!tmp.CopyFromString(s)) return false;
    v = tmp;
    return true;
  }
};
template <>
struct ValueTraits<qor::common::CIpAddress> : AddressTraits<qor::common::CIpAddress> {};
template <>
struct ValueTraits<qor::common::CIpv6Address> : AddressTraits<qor::common::CIpv6Address> {};
template <>
struct ValueTraits<qor::common::CMacAddress> : AddressTraits<qor::common::CMacAddress> {};

// What a property value holds, fixed by its C++ type, so a typed read
// checks one tag instead of casting.
enum class ValueKind : uint8_t { OTHER, U8, U16, U32, U64, BOOL, STRING, IP, IPV6, MAC, LIST };
template <typename T>
constexpr ValueKind KindOf() {
  if constexpr (std::is_same_v<T, uint8_t>)
    return ValueKind::U8;
  else if constexpr (std::is_same_v<T, uint16_t>)
    return ValueKind::U16;
  else if constexpr (std::is_same_v<T, uint32_t>)
    return ValueKind::U32;
  else if constexpr (std::is_same_v<T, uint64_t>)
    return ValueKind::U64;
  else if constexpr (std::is_same_v<T, bool>)
    return ValueKind::BOOL;
  else if constexpr (std::is_same_v<T, std::string>)
    return ValueKind::STRING;
  else if constexpr (std::is_same_v<T, qor::common::CIpAddress>)
    return ValueKind::IP;
  else if constexpr (std::is_same_v<T, qor::common::CIpv6Address>)
    return ValueKind::IPV6;
  else if constexpr (std::is_same_v<T, qor::common::CMacAddress>)
    return ValueKind::MAC;
  else
    return ValueKind::OTHER;
}

class Property {
 public:
  explicit Property(const CMetaProperty& meta, ValueKind kind = ValueKind::OTHER);
  virtual ~Property() = default;
  Property(const Property&) = default;
  Property& operator=(const Property&) = default;

  const CMetaProperty& GetMetaProperty() const { return *meta_; }
  PropId GetPropertyId() const { return id_; }
  // PropertyT<T> of the kind's T (for every kind but OTHER and LIST).
  ValueKind GetValueKind() const { return kind_; }
  PropType GetType() const;
  const std::string& GetName() const;
  bool IsNullable() const;

  // A nullable property may hold no value; others always hold one.
  bool HasValue() const { return hasValue_; }
  void SetHasValue(bool has) { hasValue_ = has; }

  virtual bool IsCollection() const { return false; }
  // Number of values held: a list's length; 0 or 1 for a single value.
  virtual size_t GetCount() const { return hasValue_ ? 1 : 0; }
  // Text of the value: enumeration names, "null" for a nullable without a
  // value, a list as its elements joined by ",".
  virtual std::string ToString() const = 0;
  // Parses text into this property (no validation); throws CQorInvalidArgument.
  virtual void FromString(const std::string& text) = 0;
  virtual std::unique_ptr<Property> Clone() const = 0;
  virtual bool Equals(const Property& other) const = 0;

  // Enumeration membership, list length and the meta property's validator;
  // throws CQorInvalidArgument with the validator's message.
  void Validate() const;

  // A bound property reports changes made through it to its object.
  void Bind(CScriptable* owner) { owner_ = owner; }
  CScriptable* GetOwner() const { return owner_; }

 protected:
  // Element text, honouring the enumeration and the hex format.
  template <typename T>
  std::string ElementToText(const T& v) const;
  template <typename T>
  T ElementFromText(const std::string& text) const;
  void CheckEnumValue(uint64_t v) const;
  void NotifyOwner();
  // The bound object is deleted: its values cannot be set.
  void RefuseIfOwnerDeleted() const;
  [[noreturn]] void ThrowBadText(const std::string& text) const;

 private:
  const CMetaProperty* meta_;
  PropId id_;
  ValueKind kind_;
  bool hasValue_ = true;
  CScriptable* owner_ = nullptr;
};

template <typename T>
class PropertyT : public Property {
 public:
  PropertyT(const CMetaProperty& meta, T value) : Property(meta, KindOf<T>()), value_(std::move(value)) {}
  const T& GetValue() const { return value_; }
  // Raw store without validation or notification: objects set values through
  // CScriptable::Set, which validates and notifies.
  void SetValue(T v) {
    value_ = std::move(v);
    SetHasValue(true);
  }
  std::string ToString() const override {
    if (IsNullable() && !HasValue()) return "null";
    return ElementToText(value_);
  }
  void FromString(const std::string& text) override {
    if (IsNullable() && text == "null") {
      SetHasValue(false);
      return;
    }
    SetValue(ElementFromText<T>(text));
  }
  std::unique_ptr<Property> Clone() const override { return std::make_unique<PropertyT<T>>(*this); }
  bool Equals(const Property& other) const override {
    auto* o = dynamic_cast<const PropertyT<T>*>(&other);
    if (!o || o->HasValue() != HasValue()) return false;
    return !HasValue() || o->value_ == value_;
  }

 private:
  T value_;
};

// An enumerated property keeps the number; its text is the enumeration name.
template <typename T>
class EnumProperty : public PropertyT<T> {
 public:
  using PropertyT<T>::PropertyT;
  std::unique_ptr<Property> Clone() const override { return std::make_unique<EnumProperty<T>>(*this); }
};

template <typename T>
class VectorProperty : public Property {
 public:
  VectorProperty(const CMetaProperty& meta, T elementDefault)
      : Property(meta, ValueKind::LIST), elementDefault_(std::move(elementDefault)) {}

  bool IsCollection() const override { return true; }
  size_t GetCount() const override { return values_.size(); }
  const std::vector<T>& GetValues() const { return values_; }
  size_t Count() const { return values_.size(); }
  size_t size() const { return values_.size(); }
  const T& GetAt(size_t i) const { return values_.at(i); }
  const T& GetElementDefault() const { return elementDefault_; }

  // Changes are validated first (nothing changes when refused) and reach
  // the bound object as a modification.
  void Add(const T& v) {
    auto next = values_;
    next.push_back(v);
    Replace(std::move(next));
  }
  void SetAt(size_t i, const T& v) {
    auto next = values_;
    next.at(i) = v;
    Replace(std::move(next));
  }
  void RemoveAt(size_t i) {
    auto next = values_;
    if (i >= next.size()) throw CQorInvalidArgument("List index out of range for " + GetName());
    next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
    Replace(std::move(next));
  }
  void Clear() { Replace({}); }
  void SetValues(std::vector<T> v) { Replace(std::move(v)); }
  // Raw store without validation or notification.
  void SetValuesRaw(std::vector<T> v) { values_ = std::move(v); }

  std::string ToString() const override {
    std::string out;
    for (size_t i = 0; i < values_.size(); ++i) {
      if (i) out += ",";
      out += ElementToText(values_[i]);
    }
    return out;
  }
  void FromString(const std::string& text) override;
  std::unique_ptr<Property> Clone() const override { return std::make_unique<VectorProperty<T>>(*this); }
  bool Equals(const Property& other) const override {
    auto* o = dynamic_cast<const VectorProperty<T>*>(&other);
    return o && o->values_ == values_;
  }

 private:
  void Replace(std::vector<T> next) {
    RefuseIfOwnerDeleted();
    if (next == values_) return;
    VectorProperty<T> candidate(*this);
    candidate.values_ = std::move(next);
    candidate.Validate();
    values_ = std::move(candidate.values_);
    NotifyOwner();
  }

  std::vector<T> values_;
  T elementDefault_;
};

// ---- inline parts that need CMetaProperty -------------------------------
bool MetaPropertyIsHex(const CMetaProperty& meta);
const MetaEnumerationInfo* MetaPropertyEnumeration(const CMetaProperty& meta);
std::vector<std::string> SplitList(const std::string& text);

template <typename T>
std::string Property::ElementToText(const T& v) const {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (const auto* e = MetaPropertyEnumeration(*meta_)) {
      if (const auto* name = e->FindName(static_cast<uint32_t>(v))) return *name;
    }
  }
  return ValueTraits<T>::ToText(v, MetaPropertyIsHex(*meta_));
}

template <typename T>
T Property::ElementFromText(const std::string& text) const {
  T v{};
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (const auto* e = MetaPropertyEnumeration(*meta_)) {
      uint32_t ev = 0;
      if (e->FindValue(text, ev)) {
        if (ev > std::numeric_limits<T>::max()) ThrowBadText(text);
        return static_cast<T>(ev);
      }
    }
  }
  if (!ValueTraits<T>::FromText(text, v)) ThrowBadText(text);
  return v;
}

template <typename T>
void VectorProperty<T>::FromString(const std::string& text) {
  std::vector<T> out;
  for (const auto& item : SplitList(text)) out.push_back(ElementFromText<T>(item));
  values_ = std::move(out);
}

}  // namespace qor::framework
