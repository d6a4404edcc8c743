/*
 * Turns class and relation metadata into live lookups and default property objects. CreateProperty
 * picks the C++ value type for a declared type and passes the "default" tag to MakeValue, which
 * parses it into the new property. Class lookups walk from a class up its parent chain, so the
 * nearest declaration hides one further up. The two managers are process-wide: classes are
 * registered by id and found by id or name, while relations are matched against the classes at
 * both ends, with the answers cached until another relation is added.
 */
#include "qor/framework/MetaClass.h"

#include <algorithm>
#include <cctype>

#include "qor/framework/Scriptable.h"

namespace qor::framework {

namespace {
bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// For a list, text that does not parse is swallowed and the element default stays T{}; for a
// single value the exception from FromString reaches the caller.
template <typename T>
std::unique_ptr<Property> MakeValue(const CMetaProperty& meta, const std::string& text, bool isEnum) {
  const auto& info = meta.GetMetaInfo();
  if (info.IsCollection()) {
    T element{};
    auto v = std::make_unique<VectorProperty<T>>(meta, element);
    if (!text.empty() && text != "null") {
      // The tag default of a list is its element default.
      PropertyT<T> tmp(meta, element);
      try {
        tmp.FromString(text);
        // The element default is given at construction, so a parsed one means building the list
        // anew.
        v = std::make_unique<VectorProperty<T>>(meta, tmp.GetValue());
      } catch (const CQorInvalidArgument&) {
      }
    }
    // A list that must hold values starts with that many element defaults.
    if (info.minOccurs > 0)
      v->SetValuesRaw(std::vector<T>(static_cast<size_t>(info.minOccurs), v->GetElementDefault()));
    return v;
  }
  std::unique_ptr<PropertyT<T>> p;
  if (isEnum)
    p = std::make_unique<EnumProperty<T>>(meta, T{});
  else
    p = std::make_unique<PropertyT<T>>(meta, T{});
  // Three cases: a nullable property with empty or "null" text starts without a value, non-empty
  // text is parsed, and empty text leaves T{} except for strings, where the empty text itself is
  // assigned.
  if (info.nullable && (text == "null" || text.empty())) {
    p->SetHasValue(false);
  } else if (!text.empty() || std::is_same_v<T, std::string>) {
    p->FromString(text);
  }
  return p;
}
}  // namespace

// ---- CMetaProperty ---------------------------------------------------------

const MetaEnumerationInfo* CMetaProperty::GetEnumeration() const {
  if (!enumResolved_) {
    if (!info_.enumName.empty()) {
      // A class id of zero means the enumeration is looked up from the owning class. So does an id
      // that is not registered yet, and a match found that way is kept from then on.
      CMetaClass* cls =
          info_.enumClassId.GetAsInt() ? CMetaClassManager::Instance().GetClass(info_.enumClassId) : owner_;
      if (!cls) cls = owner_;
      if (cls) enum_ = cls->FindEnumeration(info_.enumName);
      // Resolve again later if the owning class is not registered yet.
      enumResolved_ = enum_ != nullptr;
    } else {
      enumResolved_ = true;
    }
  }
  return enum_;
}

std::unique_ptr<Property> CMetaProperty::CreateProperty() const {
  const std::string def = info_.GetTag("default");
  // Strings, booleans and addresses pass false instead, so an enumeration name on them does not
  // change the kind of property that is built.
  const bool isEnum = !info_.enumName.empty();
  switch (info_.type) {
    case PropType::STRING:
      return MakeValue<std::string>(*this, def, false);
    case PropType::U8:
      return MakeValue<uint8_t>(*this, def, isEnum);
    case PropType::U16:
      return MakeValue<uint16_t>(*this, def, isEnum);
    case PropType::U32:
    case PropType::HANDLE:
      return MakeValue<uint32_t>(*this, def, isEnum);
    case PropType::U64:
      return MakeValue<uint64_t>(*this, def, isEnum);
    case PropType::BOOL:
      return MakeValue<bool>(*this, def, false);
    case PropType::IP:
      return MakeValue<qor::common::CIpAddress>(*this, def, false);
    case PropType::MAC:
      return MakeValue<qor::common::CMacAddress>(*this, def, false);
    case PropType::IPV6:
      return MakeValue<qor::common::CIpv6Address>(*this, def, false);
  }
  // Reached only by a type value that no case names, since each case returns.
  throw CQorLogicError("Unknown type of property " + info_.name);
}

void CMetaProperty::RegisterOnModified(CScriptable* obj, const PropertyChangeDelegate& d) const {
  if (obj) obj->RegisterPropertyChangeDelegate(info_.id, d);
}

void CMetaProperty::UnregisterOnModified(CScriptable* obj, const PropertyChangeDelegate& d) const {
  if (obj) obj->UnregisterPropertyChangeDelegate(info_.id, d);
}

// ---- CMetaClass ------------------------------------------------------------

CMetaClass::CMetaClass(const MetaClassInfo& info, CMetaClass* parent, ScriptableFactory factory,
                       ScriptableDeleter deleter)
    : info_(info), parent_(parent), factory_(factory), deleter_(deleter) {
  // Own id first, then the parent's finished list: class 5 under 3 under 1 gives 5, 3, 1. The
  // parent's list is copied here, so the parent must be fully constructed before its children.
  ancestry_.push_back(info_.id.GetAsInt());
  if (parent_) ancestry_.insert(ancestry_.end(), parent_->ancestry_.begin(), parent_->ancestry_.end());
  for (uint32_t a : ancestry_) ancestrySignature_ |= SignatureBit(a);
}

std::string CMetaClass::GetDisplayName() const {
  const std::string* d = info_.FindTag("displayName");
  return d && !d->empty() ? *d : info_.name;
}

// Only the exact text "false" forbids creation; a different spelling such as "False" does not.
bool CMetaClass::CanCreate() const { return info_.GetTag("canCreate") != "false"; }

// Keeps the address, so the property must outlive the class. Setting the owner is what lets
// GetEnumeration find enumerations declared on this class or its parents.
void CMetaClass::AddProperty(CMetaProperty& prop) {
  prop.SetMetaClass(this);
  props_.push_back(&prop);
}

void CMetaClass::AddAttribute(const CMetaAttribute& attr) { attrs_.push_back(&attr); }

// Own properties are searched before the parent's, so a class can redeclare an id and hide the
// inherited property.
const CMetaProperty* CMetaClass::FindProperty(PropId id) const {
  for (const CMetaClass* c = this; c; c = c->parent_)
    for (const CMetaProperty* p : c->props_)
      if (p->GetPropertyId() == id) return p;
  return nullptr;
}

const CMetaProperty* CMetaClass::FindProperty(const std::string& name) const {
  for (const CMetaClass* c = this; c; c = c->parent_)
    for (const CMetaProperty* p : c->props_)
      if (EqualsNoCase(p->GetName(), name)) return p;
  return nullptr;
}

// Root class first, then each derived class, with every class's own properties sorted by id. A
// root with ids 7 and 3 and a child class with 5 gives 3, 7, 5, not one list sorted as a whole.
std::vector<const CMetaProperty*> CMetaClass::GetAllProperties() const {
  std::vector<const CMetaClass*> chain;
  for (const CMetaClass* c = this; c; c = c->parent_) chain.push_back(c);
  std::vector<const CMetaProperty*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    std::vector<const CMetaProperty*> own((*it)->props_.begin(), (*it)->props_.end());
    std::stable_sort(own.begin(), own.end(), [](const CMetaProperty* a, const CMetaProperty* b) {
      return a->GetPropertyId() < b->GetPropertyId();
    });
    out.insert(out.end(), own.begin(), own.end());
  }
  return out;
}

// Attribute names must match in case, unlike property names.
const CMetaAttribute* CMetaClass::FindAttribute(const std::string& name) const {
  for (const CMetaClass* c = this; c; c = c->parent_)
    for (const CMetaAttribute* a : c->attrs_)
      if (a->GetName() == name) return a;
  return nullptr;
}

// The result points into the info of the class that declares the enumeration and lives as long as
// that entry does.
const MetaEnumerationInfo* CMetaClass::FindEnumeration(const std::string& name) const {
  for (const CMetaClass* c = this; c; c = c->parent_) {
    auto it = c->info_.enumerations.find(name);
    if (it != c->info_.enumerations.end()) return &it->second;
  }
  return nullptr;
}

// ---- CMetaClassManager -----------------------------------------------------

CMetaClassManager& CMetaClassManager::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CMetaClassManager* instance = new CMetaClassManager();
  return *instance;
}

void CMetaClassManager::Register(CMetaClass& cls) {
  const uint32_t id = cls.GetClassId().GetAsInt();
  auto it = byId_.find(id);
  // Registering the same object again does nothing, so a repeated call is harmless. A different
  // object under a known id throws before either container is changed.
  if (it != byId_.end()) {
    if (it->second == &cls) return;
    throw CQorLogicError("Class id " + FormatId(id) + " registered twice (" + it->second->GetName() + ", " +
                         cls.GetName() + ")");
  }
  byId_.emplace(id, &cls);
  // Keeps the order of registration, which decides the match when two classes share a name.
  order_.push_back(&cls);
}

CMetaClass* CMetaClassManager::GetClass(ClassId id) const {
  auto it = byId_.find(id.GetAsInt());
  return it == byId_.end() ? nullptr : it->second;
}

CMetaClass* CMetaClassManager::GetClass(const std::string& name) const {
  std::string plain = name;
  // Drops a qualifier up to the last dot, so "a.b.Port" looks for "Port". A trailing dot leaves an
  // empty name.
  if (auto dot = plain.rfind('.'); dot != std::string::npos) plain = plain.substr(dot + 1);
  for (CMetaClass* c : order_)
    if (EqualsNoCase(c->GetName(), plain)) return c;
  return nullptr;
}

// ---- CRelationManager ------------------------------------------------------

CRelationManager& CRelationManager::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CRelationManager* instance = new CRelationManager();
  return *instance;
}

void CRelationManager::AddRelation(const MetaRelationInfo& info) {
  relations_.push_back(info);
  // Both caches also hold negative answers, which the new relation may overturn, and matchCache_
  // holds addresses of elements of relations_. Neither may survive a change to the list.
  matchCache_.clear();
  typeCache_.clear();
}

bool CRelationManager::HasRelationsOfType(RelationTypeId type) const {
  auto it = typeCache_.find(type);
  if (it != typeCache_.end()) return it->second;
  const bool has = std::any_of(relations_.begin(), relations_.end(),
                               [&](const MetaRelationInfo& r) { return r.typeCode == type; });
  typeCache_.emplace(type, has);
  return has;
}

// The first relation added wins when several fit, so a broad relation registered early hides a
// narrower one added later. IsTypeOf lets a relation declared for a base class match derived ones.
const MetaRelationInfo* CRelationManager::FindMatch(RelationTypeId type, const CMetaClass& src,
                                                    const CMetaClass& dst) const {
  const auto key = std::make_tuple(type, src.GetClassId().GetAsInt(), dst.GetClassId().GetAsInt());
  auto it = matchCache_.find(key);
  if (it != matchCache_.end()) return it->second;
  const MetaRelationInfo* found = nullptr;
  for (const auto& r : relations_) {
    if (r.typeCode == type && src.IsTypeOf(r.srcClassId) && dst.IsTypeOf(r.dstClassId)) {
      found = &r;
      break;
    }
  }
  // A null result is cached too, so an unrelated pair of classes costs one scan until the next
  // AddRelation.
  matchCache_.emplace(key, found);
  return found;
}

// Not cached: the list is scanned on each call, and the pointers returned refer to elements of
// relations_.
std::vector<const MetaRelationInfo*> CRelationManager::FindFromSource(RelationTypeId type,
                                                                      const CMetaClass& src) const {
  std::vector<const MetaRelationInfo*> out;
  for (const auto& r : relations_)
    if (r.typeCode == type && src.IsTypeOf(r.srcClassId)) out.push_back(&r);
  return out;
}

const MetaRelationInfo* CRelationManager::FindById(uint32_t id) const {
  for (const auto& r : relations_)
    if (r.id == id) return &r;
  return nullptr;
}

}  // namespace qor::framework
