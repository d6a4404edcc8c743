/*
 * Gathers the description of a class through chained calls and turns it into a registered meta
 * class in Build. Until then the properties, relations and attributes sit in the builder and no
 * registry knows of them. Build moves the owned parts into process-wide storage, because the meta
 * class keeps working with them after the builder is gone. A parent class has to be built before
 * its children, as its archetype store supplies the inherited properties.
 */
#include "qor/framework/ClassBuilder.h"

#include "qor/framework/Scriptable.h"

namespace qor::framework {

namespace {
// Keeps what host classes are built from until the process ends.
struct HostClassStorage {
  std::vector<std::unique_ptr<CMetaClass>> classes;
  std::vector<std::unique_ptr<CMetaProperty>> props;
  std::vector<std::unique_ptr<CMetaAttribute>> attrs;
  std::vector<std::unique_ptr<CowDataStore>> archetypes;
};
HostClassStorage& Storage() {
  static HostClassStorage* s = new HostClassStorage();  // never destroyed: objects may outlive statics
  return *s;
}
}  // namespace

void HostDeleter(CScriptable* obj) { delete obj; }

HostClassBuilder::HostClassBuilder(ClassId id, std::string name, CMetaClass* parent,
                                   ScriptableFactory factory, ScriptableDeleter deleter)
    : parent_(parent), factory_(factory), deleter_(deleter) {
  info_.id = id;
  info_.name = std::move(name);
  info_.tagInfo = {{"name", info_.name}, {"id", FormatId(id.GetAsInt())}};
}

// Replaces the value of an existing key in place, so each key occurs once and a caller can
// override the "name" and "id" tags set by the constructor.
HostClassBuilder& HostClassBuilder::Tag(const std::string& key, const std::string& value) {
  for (auto& kv : info_.tagInfo) {
    if (kv.first == key) {
      kv.second = value;
      return *this;
    }
  }
  info_.tagInfo.emplace_back(key, value);
  return *this;
}

HostClassBuilder& HostClassBuilder::Enumeration(const std::string& name,
                                                std::vector<std::pair<std::string, uint32_t>> entries,
                                                bool isFlags) {
  MetaEnumerationInfo e;
  e.isFlags = isFlags;
  e.entries = std::move(entries);
  info_.enumerations[name] = std::move(e);
  return *this;
}

// An unknown type name throws before anything is added. An enumeration name is stored with the id
// of the class being built, so it refers to this class's own enumerations.
HostClassBuilder& HostClassBuilder::Property(const HostPropertyDef& def) {
  MetaPropertyInfo info;
  info.id = def.id;
  info.name = def.name;
  info.typeName = def.type;
  if (!PropTypeFromName(def.type, info.type))
    throw CQorLogicError(std::string("Unknown property type ") + def.type);
  info.minOccurs = def.minOccurs;
  info.maxOccurs = def.maxOccurs;
  info.nullable = def.nullable;
  info.isReadOnly = def.readOnly;
  if (def.enumName) {
    info.enumClassId = info_.id;
    info.enumName = def.enumName;
  }
  info.tagInfo = {{"category", def.category}, {"name", def.name}, {"default", def.defaultText},
                  {"format", def.format},     {"type", def.type}, {"id", FormatId(def.id)}};
  auto p = std::make_unique<CMetaProperty>();
  p->SetMetaInfo(info);
  props_.push_back(std::move(p));
  return *this;
}

HostClassBuilder& HostClassBuilder::RegExp(const std::string& expression, const std::string& message) {
  return Validator(std::make_unique<RegExpValidator>(expression, message));
}

// Applies to the property added last, so it must directly follow that Property call; a second
// validator for the same property replaces the first.
HostClassBuilder& HostClassBuilder::Validator(std::unique_ptr<PropValidatorImpl> v) {
  if (props_.empty()) throw CQorLogicError("Validator before any property of " + info_.name);
  props_.back()->GetValidator().SetImpl(std::move(v));
  return *this;
}

HostClassBuilder& HostClassBuilder::Relation(uint32_t id, const std::string& name, RelationTypeId type,
                                             ClassId src, ClassId dst, int minOccurs, int maxOccurs) {
  MetaRelationInfo r;
  r.id = id;
  r.name = name;
  r.typeCode = type;
  // Only the framework's two relation types have a name here; other types are known by their code
  // alone.
  r.typeName = type == PARENT_CHILD   ? "framework.ParentChild"
               : type == RESULT_CHILD ? "framework.ResultChild"
                                      : "";
  r.srcClassId = src;
  r.dstClassId = dst;
  r.minOccurs = minOccurs;
  r.maxOccurs = maxOccurs;
  relations_.push_back(std::move(r));
  return *this;
}

HostClassBuilder& HostClassBuilder::Attribute(std::unique_ptr<CMetaAttribute> attr) {
  attrs_.push_back(std::move(attr));
  return *this;
}

// Call once per builder: properties and attributes are moved out, leaving null pointers behind.
CMetaClass& HostClassBuilder::Build() {
  auto& st = Storage();
  st.classes.push_back(std::make_unique<CMetaClass>(info_, parent_, factory_, deleter_));
  // The reference stays valid when later builds grow the vector, because the vector holds pointers
  // and the class itself does not move.
  CMetaClass& cls = *st.classes.back();
  CMetaClassManager::Instance().Register(cls);
  auto archetype = std::make_unique<CowDataStore>();
  for (auto& p : props_) {
    cls.AddProperty(*p);
    archetype->Add(p->CreateProperty());
    st.props.push_back(std::move(p));
  }
  for (const auto& r : relations_) CRelationManager::Instance().AddRelation(r);
  for (auto& a : attrs_) {
    cls.AddAttribute(*a);
    st.attrs.push_back(std::move(a));
  }
  // Merge only adds ids that are still absent, so the class's own properties go in first and the
  // nearest ancestor wins. If the parent and grandparent both define property 7, the parent's is
  // taken.
  for (const CMetaClass* c = parent_; c; c = c->GetParent())
    if (c->GetArchetypeDataStore()) archetype->Merge(*c->GetArchetypeDataStore());
  cls.SetArchetypeDataStore(archetype.get());
  st.archetypes.push_back(std::move(archetype));
  return cls;
}

}  // namespace qor::framework
