#pragma once
// Meta classes: what the framework knows of a class (id, name, parent,
// factory, properties, attributes, archetype), and the registries of
// classes and relation descriptions.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "qor/framework/DataStore.h"
#include "qor/framework/Delegate.h"
#include "qor/framework/MetaInfo.h"
#include "qor/framework/Validator.h"

namespace qor::framework {

class CMetaClass;
class CScriptable;

// Called after a property of an object changed: (object, property id).
using PropertyChangeDelegate = Delegate<void(CScriptable*, PropId)>;

class CMetaProperty {
 public:
  CMetaProperty() = default;
  CMetaProperty(const CMetaProperty&) = delete;
  CMetaProperty& operator=(const CMetaProperty&) = delete;

  void SetMetaInfo(const MetaPropertyInfo& info) { info_ = info; }
  const MetaPropertyInfo& GetMetaInfo() const { return info_; }
  PropId GetPropertyId() const { return info_.id; }
  const std::string& GetName() const { return info_.name; }
  PropType GetType() const { return info_.type; }
  bool IsCollection() const { return info_.IsCollection(); }
  bool IsHex() const { return info_.GetTag("format") == "hex"; }

  PropValidator& GetValidator() { return validator_; }
  const PropValidator& GetValidator() const { return validator_; }

  // The class that added this property.
  CMetaClass* GetMetaClass() const { return owner_; }
  void SetMetaClass(CMetaClass* owner) { owner_ = owner; }
  // The enumeration named by the info (owning class id and name), or null.
  const MetaEnumerationInfo* GetEnumeration() const;

  // A value built from the tag default ("null" leaves a nullable empty; a
  // collection starts empty with the default as element default).
  std::unique_ptr<Property> CreateProperty() const;

  // Delegate called after `obj`'s value of this property changed.
  void RegisterOnModified(CScriptable* obj, const PropertyChangeDelegate& d) const;
  void UnregisterOnModified(CScriptable* obj, const PropertyChangeDelegate& d) const;

 private:
  MetaPropertyInfo info_;
  PropValidator validator_;
  CMetaClass* owner_ = nullptr;
  mutable const MetaEnumerationInfo* enum_ = nullptr;
  mutable bool enumResolved_ = false;
};

using ScriptableFactory = CScriptable* (*)();
using ScriptableDeleter = void (*)(CScriptable*);

class CMetaClass {
 public:
  CMetaClass(const MetaClassInfo& info, CMetaClass* parent, ScriptableFactory factory,
             ScriptableDeleter deleter);
  CMetaClass(const CMetaClass&) = delete;
  CMetaClass& operator=(const CMetaClass&) = delete;

  const MetaClassInfo& GetMetaInfo() const { return info_; }
  ClassId GetClassId() const { return info_.id; }
  const std::string& GetName() const { return info_.name; }
  // "displayName" tag, else the name.
  std::string GetDisplayName() const;
  CMetaClass* GetParent() const { return parent_; }
  // This class or an ancestor has the id. Most answers come from one bit
  // test of the class's ancestry signature; a possible yes is checked in the
  // class's own list of its ids, no walk up the parents.
  bool IsTypeOf(ClassId id) const {
    if (!(ancestrySignature_ & SignatureBit(id.GetAsInt()))) return false;
    for (uint32_t a : ancestry_)
      if (a == id.GetAsInt()) return true;
    return false;
  }
  // "canCreate" is not "false".
  bool CanCreate() const;

  void AddProperty(CMetaProperty& prop);          // not owned
  void AddAttribute(const CMetaAttribute& attr);  // not owned
  // Own properties first, then the ancestors'; null when none has the id.
  const CMetaProperty* FindProperty(PropId id) const;
  // By name, case-insensitively.
  const CMetaProperty* FindProperty(const std::string& name) const;
  const std::vector<CMetaProperty*>& GetProperties() const { return props_; }
  // Every property readable on an object: ancestors' first, each class in id order.
  std::vector<const CMetaProperty*> GetAllProperties() const;
  const std::vector<const CMetaAttribute*>& GetAttributes() const { return attrs_; }
  const CMetaAttribute* FindAttribute(const std::string& name) const;         // own, then ancestors'
  const MetaEnumerationInfo* FindEnumeration(const std::string& name) const;  // own, then ancestors'

  const CowDataStore* GetArchetypeDataStore() const { return archetype_; }
  void SetArchetypeDataStore(const CowDataStore* store) { archetype_ = store; }  // not owned

  ScriptableFactory GetFactory() const { return factory_; }
  ScriptableDeleter GetDeleter() const { return deleter_; }

 private:
  MetaClassInfo info_;
  CMetaClass* parent_;
  ScriptableFactory factory_;
  ScriptableDeleter deleter_;
  static uint64_t SignatureBit(uint32_t id) { return uint64_t(1) << ((id * 0x9E3779B1u) >> 26); }
  std::vector<uint32_t> ancestry_;  // this class's id, then its parent's, ...
  uint64_t ancestrySignature_ = 0;  // one bit per id of ancestry_
  std::vector<CMetaProperty*> props_;
  std::vector<const CMetaAttribute*> attrs_;
  const CowDataStore* archetype_ = nullptr;
};

// Host-wide registry of meta classes; remembers the registration order.
class CMetaClassManager {
 public:
  static CMetaClassManager& Instance();
  // A second class with the same id is refused (CQorLogicError).
  void Register(CMetaClass& cls);
  CMetaClass* GetClass(ClassId id) const;
  // By name, case-insensitively; a library prefix ("core.Port") is ignored.
  CMetaClass* GetClass(const std::string& name) const;
  const std::vector<CMetaClass*>& GetRegistrationOrder() const { return order_; }

 private:
  std::unordered_map<uint32_t, CMetaClass*> byId_;
  std::vector<CMetaClass*> order_;
};

// Host-wide registry of relation descriptions. For a relation type that has
// descriptions, a link between two objects must match one of them (source
// and destination classes by IsTypeOf) and stay within its maximum count.
class CRelationManager {
 public:
  static CRelationManager& Instance();
  void AddRelation(const MetaRelationInfo& info);
  const std::deque<MetaRelationInfo>& GetRelations() const { return relations_; }
  bool HasRelationsOfType(RelationTypeId type) const;
  // The description that a link of `type` from src to dst matches, or null.
  const MetaRelationInfo* FindMatch(RelationTypeId type, const CMetaClass& src, const CMetaClass& dst) const;
  // Descriptions of `type` whose source is `src` or an ancestor, in registration order.
  std::vector<const MetaRelationInfo*> FindFromSource(RelationTypeId type, const CMetaClass& src) const;
  const MetaRelationInfo* FindById(uint32_t id) const;

 private:
  std::deque<MetaRelationInfo> relations_;  // stable addresses
  mutable std::map<std::tuple<uint32_t, uint32_t, uint32_t>, const MetaRelationInfo*> matchCache_;
  mutable std::unordered_map<uint32_t, bool> typeCache_;
};

}  // namespace qor::framework
