#pragma once
// Table-driven description of the plug-in's classes to the host.
//
// A class gives its description in InitStaticMetaClass and builds its meta
// class on the first GetMetaClassStatic:
//
//   CMetaClass& CIsisFoo::GetMetaClassStatic() {
//     static meta::BuiltMetaClass built(InitStaticMetaClass());
//     return built.Get();
//   }
//   meta::ClassDesc CIsisFoo::InitStaticMetaClass() {
//     meta::ClassDesc d(0x0E0nn000, "IsisFoo", "routing.travex.RouterConfig",
//                       &CRouterConfig::GetMetaClassStatic, &meta::Factory<CIsisFoo>);
//     d.enums = {{"EnumFoo", kEnumFoo}};
//     d.props = {meta::Prop(0x0E0nn001, "Level", "u8", "LEVEL2", "Level").Enum("EnumFoo"),
//                meta::Prop(0x0E0nn002, "Size", "u16", "1492", "LSP Size").Range(100, 1492)};
//     d.relations = {meta::ParentChild(0x0E0nn003, "ParentRouter", "core.Router", 0x01007000,
//                                      "IsisFoo", 0x0E0nn000, 0, 1)};
//     d.attributes = {&FooAttribute};
//     return d;
//   }
//
// Building follows the fixed order: class description, enumerations,
// parent's meta class, construction and registration, own properties in
// id order (with validators), relations in id order, attributes in the
// order given, archetype (own defaults merged with the ancestors').
#include <memory>
#include <string>
#include <vector>

#include "qor/framework/MetaClass.h"
#include "qor/framework/Scriptable.h"

namespace qor::isis::meta {

using qor::framework::ClassId;
using qor::framework::CMetaAttribute;
using qor::framework::CMetaClass;
using qor::framework::CScriptable;
using qor::framework::PropId;

struct PropertyDesc {
  enum class Check { NONE, RANGE, REGEX };

  PropId id = 0;
  std::string name;
  std::string type;         // "string", "u8", "u16", "u32", "u64", "bool", "ip", "mac", "handle", "ipv6"
  std::string defaultText;  // the "default" tag: "null" for a nullable without value
  std::string displayName;
  std::string enumName;
  Check check = Check::NONE;
  uint64_t min = 0;
  uint64_t max = 0;
  std::string regex;
  std::string message;
  int minOccurs = 1;
  int maxOccurs = 1;  // -1 unbounded
  std::string category = "config";
  std::string format = "number";
  bool isInternal = false;
  bool isDeprecated = false;
  bool isDataStream = false;
  bool noSave = false;
  bool isReadOnly = false;
  bool nullable = false;
  std::string notify = "periodic";  // "periodic", "queued" or "none"
  bool mapped = true;               // "idlMapped" and "ilMapped"

  PropertyDesc& Enum(const char* e) {
    enumName = e;
    return *this;
  }
  PropertyDesc& Range(uint64_t lo, uint64_t hi) {
    check = Check::RANGE;
    min = lo;
    max = hi;
    return *this;
  }
  PropertyDesc& RegExp(const char* expr, const char* msg) {
    check = Check::REGEX;
    regex = expr;
    message = msg;
    return *this;
  }
  PropertyDesc& List(int lo, int hi) {
    minOccurs = lo;
    maxOccurs = hi;
    return *this;
  }
  PropertyDesc& Category(const char* c) {
    category = c;
    return *this;
  }
  PropertyDesc& Hex() {
    format = "hex";
    return *this;
  }
  PropertyDesc& Internal() {
    isInternal = true;
    return *this;
  }
  PropertyDesc& NoSave() {
    noSave = true;
    return *this;
  }
  PropertyDesc& ReadOnly() {
    isReadOnly = true;
    return *this;
  }
  PropertyDesc& Nullable() {
    nullable = true;
    return *this;
  }
  PropertyDesc& Notify(const char* n) {
    notify = n;
    return *this;
  }
  PropertyDesc& NotMapped() {
    mapped = false;
    return *this;
  }
};

inline PropertyDesc Prop(PropId id, const char* name, const char* type, const char* defaultText,
                         const char* displayName) {
  PropertyDesc p;
  p.id = id;
  p.name = name;
  p.type = type;
  p.defaultText = defaultText;
  p.displayName = displayName;
  return p;
}

struct RelationDesc {
  uint32_t id = 0;
  std::string name;
  qor::framework::RelationTypeId type = qor::framework::PARENT_CHILD;
  std::string srcRef;  // "core.Router", "IsisRouterConfig", ...
  uint32_t srcId = 0;
  std::string dstRef;
  uint32_t dstId = 0;
  int min = 0;
  int max = -1;  // -1 unbounded
};

inline RelationDesc ParentChild(uint32_t id, const char* name, const char* srcRef, uint32_t srcId,
                                const char* dstRef, uint32_t dstId, int min, int max) {
  return {id, name, qor::framework::PARENT_CHILD, srcRef, srcId, dstRef, dstId, min, max};
}
inline RelationDesc ResultChild(uint32_t id, const char* name, const char* srcRef, uint32_t srcId,
                                const char* dstRef, uint32_t dstId, int min, int max) {
  return {id, name, qor::framework::RESULT_CHILD, srcRef, srcId, dstRef, dstId, min, max};
}

struct EnumDesc {
  std::string name;
  const qor::framework::MetaEnumerationInfo::Entry* entries;  // ended by a null name
};

// Attribute getters: each returns its function-local static attribute.
using AttributeGetter = const CMetaAttribute& (*)();

struct ClassDesc {
  ClassDesc(uint32_t classId, const char* className, const char* base, CMetaClass& (*parentMeta)(),
            qor::framework::ScriptableFactory make)
      : id(classId), name(className), baseClass(base), parent(parentMeta), factory(make) {}

  uint32_t id;
  std::string name;       // without the leading "C"
  std::string baseClass;  // "baseClass" tag
  CMetaClass& (*parent)();
  qor::framework::ScriptableFactory factory;
  bool canCreate = true;
  std::string displayName;  // tag only when not empty
  std::string profile = "isis";
  std::string idlMapped = "isis";
  std::string ilMapped = "default";
  std::vector<EnumDesc> enums;
  std::vector<PropertyDesc> props;
  std::vector<RelationDesc> relations;
  std::vector<AttributeGetter> attributes;
};

// A built meta class with everything it refers to; a function-local static
// of its class, destroyed at unload.
class BuiltMetaClass {
 public:
  explicit BuiltMetaClass(const ClassDesc& desc);
  ~BuiltMetaClass();
  BuiltMetaClass(const BuiltMetaClass&) = delete;
  BuiltMetaClass& operator=(const BuiltMetaClass&) = delete;
  CMetaClass& Get() const { return *cls_; }

 private:
  std::unique_ptr<CMetaClass> cls_;
  std::vector<std::unique_ptr<qor::framework::CMetaProperty>> props_;
  std::unique_ptr<qor::framework::CowDataStore> archetype_;
};

// Lets the factories reach protected constructors:
//   friend struct qor::isis::meta::Access;
struct Access {
  template <typename T>
  static T* New() {
    return new T();
  }
};

template <typename T>
CScriptable* Factory() {
  return Access::New<T>();
}

// Factory of an abstract class: always refuses.
[[noreturn]] void ThrowAbstract(const std::string& className);
template <typename T>
CScriptable* AbstractFactory() {
  ThrowAbstract("C" + T::GetMetaClassStatic().GetName());
}

// The deleter given with every factory.
void DestroyScriptable(CScriptable* obj);

// Tag texts.
std::string IdText(uint32_t id);  // "0x0E003000"
inline const char* BoolText(bool b) { return b ? "true" : "false"; }

}  // namespace qor::isis::meta
