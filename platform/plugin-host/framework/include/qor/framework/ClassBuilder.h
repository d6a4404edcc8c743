#pragma once
// Table-style description of the host libraries' own classes (project,
// command, ports, routing-core bases...). Everything built here lives for
// the life of the process.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qor/framework/MetaClass.h"
#include "qor/framework/Scriptable.h"

namespace qor::framework {

struct HostPropertyDef {
  PropId id = 0;
  const char* name = "";
  const char* type = "u32";      // "string", "u8", "u16", "u32", "u64", "bool", "ip", "mac", "handle", "ipv6"
  const char* defaultText = "";  // as the "default" tag; "null" for a nullable without value
  const char* enumName = nullptr;
  int minOccurs = 1;
  int maxOccurs = 1;  // -1 unbounded
  bool nullable = false;
  bool readOnly = false;
  const char* category = "config";  // "state" and "result" values do not mark the object modified
  const char* format = "number";
};

class HostClassBuilder {
 public:
  HostClassBuilder(ClassId id, std::string name, CMetaClass* parent, ScriptableFactory factory,
                   ScriptableDeleter deleter);
  HostClassBuilder& Tag(const std::string& key, const std::string& value);
  HostClassBuilder& Enumeration(const std::string& name,
                                std::vector<std::pair<std::string, uint32_t>> entries, bool isFlags = false);
  HostClassBuilder& Property(const HostPropertyDef& def);
  // Validators for the property added last.
  template <typename T>
  HostClassBuilder& Range(T minimum, T maximum) {
    return Validator(std::make_unique<NumericValidator<T>>(minimum, maximum));
  }
  HostClassBuilder& RegExp(const std::string& expression, const std::string& message);
  HostClassBuilder& Validator(std::unique_ptr<PropValidatorImpl> v);
  HostClassBuilder& Relation(uint32_t id, const std::string& name, RelationTypeId type, ClassId src,
                             ClassId dst, int minOccurs, int maxOccurs);
  HostClassBuilder& Attribute(std::unique_ptr<CMetaAttribute> attr);
  // Registers the class, its properties, relations and attributes and builds
  // its archetype (own defaults merged with the ancestors').
  CMetaClass& Build();

 private:
  MetaClassInfo info_;
  CMetaClass* parent_;
  ScriptableFactory factory_;
  ScriptableDeleter deleter_;
  std::vector<std::unique_ptr<CMetaProperty>> props_;
  std::vector<MetaRelationInfo> relations_;
  std::vector<std::unique_ptr<CMetaAttribute>> attrs_;
};

// Factory and deleter for a host class with a default constructor.
template <typename T>
CScriptable* HostFactory() {
  return new T();
}
void HostDeleter(CScriptable* obj);

}  // namespace qor::framework
