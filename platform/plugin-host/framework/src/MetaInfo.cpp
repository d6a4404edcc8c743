/*
 * Holds the tables behind the metadata: names of property types, tags and enumeration entries.
 * Tags and entries are loaded from arrays ended by a null name, replacing what was there before.
 * Lookups scan in table order, so the first of two equal keys wins, and those that return pointers
 * refer into the loaded data, which the next load invalidates.
 */
#include "qor/framework/MetaInfo.h"

namespace qor::framework {

namespace {
struct TypeName {
  PropType type;
  const char* name;
};
constexpr TypeName kTypes[] = {
    {PropType::STRING, "string"}, {PropType::U8, "u8"},     {PropType::U16, "u16"}, {PropType::U32, "u32"},
    {PropType::U64, "u64"},       {PropType::BOOL, "bool"}, {PropType::IP, "ip"},   {PropType::MAC, "mac"},
    {PropType::HANDLE, "handle"}, {PropType::IPV6, "ipv6"},
};
}  // namespace

const char* PropTypeName(PropType type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t.name;
  return "?";
}

// On an unknown name the output argument keeps its old value.
bool PropTypeFromName(const std::string& name, PropType& type) {
  for (const auto& t : kTypes) {
    if (name == t.name) {
      type = t.type;
      return true;
    }
  }
  return false;
}

void MetaInfo::InitializeTagInfo(TagInfo& tags, const char* const (*pairs)[2]) {
  tags.clear();
  if (!pairs) return;
  // A null key ends the table, while a null value is stored as empty text.
  for (; (*pairs)[0] != nullptr; ++pairs) tags.emplace_back((*pairs)[0], (*pairs)[1] ? (*pairs)[1] : "");
}

const std::string* MetaInfo::FindTag(const std::string& key) const {
  for (const auto& kv : tagInfo)
    if (kv.first == key) return &kv.second;
  return nullptr;
}

std::string MetaInfo::GetTag(const std::string& key, const std::string& fallback) const {
  const std::string* v = FindTag(key);
  return v ? *v : fallback;
}

void MetaEnumerationInfo::Initialize(const Entry* table) {
  entries.clear();
  if (!table) return;
  for (; table->name != nullptr; ++table) entries.emplace_back(table->name, table->value);
}

bool MetaEnumerationInfo::FindValue(const std::string& name, uint32_t& value) const {
  for (const auto& e : entries) {
    if (e.first == name) {
      value = e.second;
      return true;
    }
  }
  return false;
}

const std::string* MetaEnumerationInfo::FindName(uint32_t value) const {
  for (const auto& e : entries)
    if (e.second == value) return &e.first;
  return nullptr;
}

// Flags may be combined: entries 1, 2 and 4 give a mask of 7, so 5 passes and 8 fails. Zero passes
// for flags even without an entry of its own, but otherwise needs one.
bool MetaEnumerationInfo::IsValid(uint32_t value) const {
  if (!isFlags) return FindName(value) != nullptr;
  uint32_t all = 0;
  for (const auto& e : entries) all |= e.second;
  return (value & ~all) == 0;
}

}  // namespace qor::framework
