/*
 * Parses and prints property values and checks them before they are stored. Validate runs the
 * shared checks, list length and enumeration membership, and then the validator attached to the
 * metadata; each reports a refusal by throwing. A property also passes changes and the question
 * whether it may still be changed to the object that owns it, and a property without an owner
 * skips both.
 */
#include "qor/framework/Property.h"

#include <cctype>
#include <cstdio>

#include "qor/framework/MetaClass.h"
#include "qor/framework/Scriptable.h"
#include "qor/framework/Validator.h"

namespace qor::framework {

namespace detail {

// Accepts surrounding blanks, decimal digits and a 0x prefix, but no sign. The output is written
// only on success. A bare "0x" is too short to count as hexadecimal, so its x is refused as a
// decimal digit.
bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& out) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t end = text.size();
  while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  if (i == end) return false;
  unsigned base = 10;
  if (end - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  uint64_t v = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    // Tests before multiplying, so v never overflows. With max 255 and v 25, the digit 5 gives
    // (255 - 5) / 10 = 25 and is taken, while 6 gives 24 and is refused. max must be at least base
    // - 1, or max - d would wrap.
    if (v > (max - d) / base) return false;  // would exceed max
    v = v * base + d;
  }
  out = v;
  return true;
}

std::string FormatUnsigned(uint64_t v, bool hex) {
  if (!hex) return std::to_string(v);
  // The longest result is 0x, sixteen digits and the closing zero, 19 characters.
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

void ThrowOutOfRange(const Property& p, const std::string& value, const std::string& min,
                     const std::string& max) {
  throw CQorInvalidArgument("Value " + value + " of " + p.GetName() + " is out of range " + min + " to " +
                            max);
}

}  // namespace detail

// Case does not matter, but blanks are not trimmed, so " true" is refused. The output stays as it
// was on failure.
bool ValueTraits<bool>::FromText(const std::string& s, bool& v) {
  std::string l;
  for (char c : s) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (l == "true" || l == "1") {
    v = true;
    return true;
  }
  if (l == "false" || l == "0") {
    v = false;
    return true;
  }
  return false;
}

Property::Property(const CMetaProperty& meta, ValueKind kind)
    : meta_(&meta), id_(meta.GetPropertyId()), kind_(kind) {}

PropType Property::GetType() const { return meta_->GetType(); }
const std::string& Property::GetName() const { return meta_->GetName(); }
bool Property::IsNullable() const { return meta_->GetMetaInfo().nullable; }

bool MetaPropertyIsHex(const CMetaProperty& meta) { return meta.IsHex(); }
const MetaEnumerationInfo* MetaPropertyEnumeration(const CMetaProperty& meta) {
  return meta.GetEnumeration();
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  auto trim = [](std::string s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
  };
  // Blank text is an empty list, not a list with one empty element. Past this point empty elements
  // are kept: "a,,b" gives three and "a," gives two.
  if (trim(text).empty()) return out;
  while (true) {
    size_t comma = text.find(',', start);
    out.push_back(trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

void Property::ThrowBadText(const std::string& text) const {
  std::string what = PropTypeName(GetType());
  if (MetaPropertyEnumeration(*meta_)) what = "enumeration " + meta_->GetMetaInfo().enumName;
  throw CQorInvalidArgument("Invalid value \"" + text + "\" for " + GetName() + " (" + what + ")");
}

void Property::CheckEnumValue(uint64_t v) const {
  const auto* e = MetaPropertyEnumeration(*meta_);
  // Larger values are refused before the cast, which would otherwise cut 0x100000001 down to 1 and
  // might find an entry for it.
  if (e && (v > 0xFFFFFFFFu || !e->IsValid(static_cast<uint32_t>(v)))) {
    throw CQorInvalidArgument("Value " + std::to_string(v) + " of " + GetName() + " is not in enumeration " +
                              meta_->GetMetaInfo().enumName);
  }
}

void Property::Validate() const {
  const auto& info = meta_->GetMetaInfo();
  if (IsCollection()) {
    // A negative maxOccurs sets no limit, whereas zero allows just the empty list.
    if (info.maxOccurs >= 0) {
      const size_t n = GetCount();
      if (n > static_cast<size_t>(info.maxOccurs)) {
        throw CQorInvalidArgument(GetName() + " holds at most " + std::to_string(info.maxOccurs) +
                                  " values, not " + std::to_string(n));
      }
    }
  }
  if (MetaPropertyEnumeration(*meta_)) {
    // The enumeration check needs the concrete number type, which the base class does not offer,
    // so the types are tried in turn. EnumProperty derives from PropertyT and is found by the same
    // casts.
    if (auto* p8 = dynamic_cast<const PropertyT<uint8_t>*>(this))
      CheckEnumValue(p8->GetValue());
    else if (auto* p16 = dynamic_cast<const PropertyT<uint16_t>*>(this))
      CheckEnumValue(p16->GetValue());
    else if (auto* p32 = dynamic_cast<const PropertyT<uint32_t>*>(this))
      CheckEnumValue(p32->GetValue());
    else if (auto* p64 = dynamic_cast<const PropertyT<uint64_t>*>(this))
      CheckEnumValue(p64->GetValue());
    else if (auto* v8 = dynamic_cast<const VectorProperty<uint8_t>*>(this))
      for (auto x : v8->GetValues()) CheckEnumValue(x);
    else if (auto* v16 = dynamic_cast<const VectorProperty<uint16_t>*>(this))
      for (auto x : v16->GetValues()) CheckEnumValue(x);
    else if (auto* v32 = dynamic_cast<const VectorProperty<uint32_t>*>(this))
      for (auto x : v32->GetValues()) CheckEnumValue(x);
  }
  meta_->GetValidator().Validate(*this);
}

void Property::RefuseIfOwnerDeleted() const {
  if (owner_) owner_->RefuseIfDeleted(id_);
}

void Property::NotifyOwner() {
  if (owner_) owner_->PropertyChanged(GetPropertyId());
}

// regex_ is built from the member expression_, as the parameter has been moved from by then;
// expression_ must therefore stay declared ahead of regex_. A malformed expression throws
// std::regex_error here.
RegExpValidator::RegExpValidator(std::string expression, std::string message)
    : expression_(std::move(expression)),
      message_(std::move(message)),
      regex_(expression_, std::regex::ECMAScript) {}

void RegExpValidator::Validate(const Property& value) const {
  auto check = [&](const std::string& s) {
    // The whole text must match, so "[0-9]+" refuses "12a". A configured message replaces the
    // generated one entirely.
    if (!std::regex_match(s, regex_)) {
      if (!message_.empty()) throw CQorInvalidArgument(message_);
      throw CQorInvalidArgument("Value \"" + s + "\" of " + value.GetName() + " does not match " +
                                expression_);
    }
  };
  // A string without a value is not checked, a list is checked element by element, and other types
  // are checked in their text form.
  if (auto* p = dynamic_cast<const PropertyT<std::string>*>(&value)) {
    if (p->HasValue()) check(p->GetValue());
  } else if (auto* v = dynamic_cast<const VectorProperty<std::string>*>(&value)) {
    for (const auto& s : v->GetValues()) check(s);
  } else {
    check(value.ToString());
  }
}

}  // namespace qor::framework
