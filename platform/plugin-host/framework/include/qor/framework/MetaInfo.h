#pragma once
// Plain descriptions that a library fills to describe its classes,
// properties, enumerations and relations to the framework.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "qor/framework/Types.h"

namespace qor::framework {

// Property value types; the numbers are the framework's type codes.
enum class PropType : int {
  STRING = 0,
  U8 = 1,
  U16 = 3,
  U32 = 4,
  U64 = 5,
  BOOL = 12,
  IP = 15,
  MAC = 16,
  HANDLE = 17,
  IPV6 = 18,
};
const char* PropTypeName(PropType type);
// Type from its name ("u8", "ip", ...); false for an unknown name.
bool PropTypeFromName(const std::string& name, PropType& type);

enum class NotifyMode : int { NONE = 0, QUEUED = 2, PERIODIC = 3 };

// Key/value text pairs in the order given.
using TagInfo = std::vector<std::pair<std::string, std::string>>;

struct MetaInfo {
  TagInfo tagInfo;

  // pairs: {key, value} rows ended by a row whose key is null.
  static void InitializeTagInfo(TagInfo& tags, const char* const (*pairs)[2]);
  void InitializeTagInfo(const char* const (*pairs)[2]) { InitializeTagInfo(tagInfo, pairs); }
  // The value of a tag, or null.
  const std::string* FindTag(const std::string& key) const;
  std::string GetTag(const std::string& key, const std::string& fallback = {}) const;
};

struct MetaEnumerationInfo {
  struct Entry {
    const char* name;
    uint32_t value;
  };
  bool isFlags = false;  // values may be or-ed together
  std::vector<std::pair<std::string, uint32_t>> entries;

  // table: rows ended by a row whose name is null.
  void Initialize(const Entry* table);
  bool FindValue(const std::string& name, uint32_t& value) const;  // case-sensitive
  const std::string* FindName(uint32_t value) const;
  bool IsValid(uint32_t value) const;
};

struct MetaClassInfo : MetaInfo {
  ClassId id;
  std::string name;
  std::string description;
  bool isReadOnly = false;
  bool isInternal = false;
  bool noSave = false;
  std::map<std::string, MetaEnumerationInfo> enumerations;
};

struct MetaPropertyInfo : MetaInfo {
  PropId id = 0;
  std::string name;
  std::string typeName;
  PropType type = PropType::STRING;
  std::string description;
  int minOccurs = 1;
  int maxOccurs = 1;  // -1: unbounded
  bool isInternal = false;
  bool isDeprecated = false;
  bool isDataStream = false;
  bool noSave = false;
  bool isReadOnly = false;
  bool nullable = false;
  NotifyMode onModifyNotifyMode = NotifyMode::NONE;
  ClassId enumClassId;   // owner of the enumeration, 0 when not enumerated
  std::string enumName;  // empty when not enumerated

  // A collection property holds a list rather than one value.
  bool IsCollection() const { return !(minOccurs == 1 && maxOccurs == 1); }
};

struct MetaRelationInfo : MetaInfo {
  std::string name;
  std::string typeName;  // "framework.ParentChild", ...
  RelationTypeId typeCode = PARENT_CHILD;
  ClassId srcClassId;
  uint32_t id = 0;
  ClassId dstClassId;
  int minOccurs = 0;
  int maxOccurs = -1;  // -1: unbounded
  std::string description;
  bool isInternal = false;
  bool saveAtSource = true;
  bool allowDuplicate = false;
};

// A typed record attached to a class (a command's description and the like).
class CMetaAttribute {
 public:
  CMetaAttribute(uint32_t typeId, std::string name) : typeId_(typeId), name_(std::move(name)) {}
  virtual ~CMetaAttribute() = default;
  uint32_t GetTypeId() const { return typeId_; }
  const std::string& GetName() const { return name_; }
  virtual std::string GetValueAsString() const = 0;

 private:
  uint32_t typeId_;
  std::string name_;
};

template <typename T>
class CMetaAttributeT : public CMetaAttribute {
 public:
  CMetaAttributeT(uint32_t typeId, std::string name, T value)
      : CMetaAttribute(typeId, std::move(name)), value_(std::move(value)) {}
  const T& GetValue() const { return value_; }
  std::string GetValueAsString() const override {
    if constexpr (std::is_same_v<T, bool>) {
      return value_ ? "true" : "false";
    } else if constexpr (std::is_same_v<T, std::string>) {
      return value_;
    } else {
      return ConvertToString(value_);
    }
  }

 private:
  T value_;
};

// The framework's own attribute records.
struct AttributeCommandDescription : CMetaAttributeT<std::string> {
  static constexpr uint32_t TYPE_ID = 3;
  explicit AttributeCommandDescription(std::string v)
      : CMetaAttributeT(TYPE_ID, "CommandDescription", std::move(v)) {}
};
struct AttributeCommandCategory : CMetaAttributeT<std::string> {
  static constexpr uint32_t TYPE_ID = 4;
  explicit AttributeCommandCategory(std::string v)
      : CMetaAttributeT(TYPE_ID, "CommandCategory", std::move(v)) {}
};
struct AttributeEventMessageAllTypes : CMetaAttributeT<std::string> {
  static constexpr uint32_t TYPE_ID = 7;
  explicit AttributeEventMessageAllTypes(std::string v)
      : CMetaAttributeT(TYPE_ID, "EventMessageAllTypes", std::move(v)) {}
};
struct AttributeEventMessageDefaultTypes : CMetaAttributeT<std::string> {
  static constexpr uint32_t TYPE_ID = 8;
  explicit AttributeEventMessageDefaultTypes(std::string v)
      : CMetaAttributeT(TYPE_ID, "EventMessageDefaultTypes", std::move(v)) {}
};

}  // namespace qor::framework
