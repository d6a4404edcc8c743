/*
 * Turns a ClassDesc into a live host meta class: the BuiltMetaClass constructor fills a
 * MetaClassInfo, fetches the parent's meta class, registers the new class, then adds properties,
 * relations, attributes and an archetype store. The two Describe overloads translate one property
 * or relation into the host's info structures, giving most facts both as typed fields and as text
 * tags. The class, its properties and its archetype stay owned by the BuiltMetaClass, because the
 * host is handed references and a raw pointer. An unknown property type, or a numeric range on a
 * property that is not a number, ends the build with CQorLogicError.
 */
#include "MetaClassBuilder.h"

#include <algorithm>

#include "qor/framework/Exceptions.h"
#include "qor/framework/Validator.h"

namespace qor::isis::meta {

using namespace qor::framework;

std::string IdText(uint32_t id) { return FormatId(id); }

// Must not return: AbstractFactory calls it as its last statement and has no object to give back.
void ThrowAbstract(const std::string& className) {
  throw CQorLogicError("Trying to create an abstract class : " + className);
}

// Counterpart of the `new T()` in Access::New, so objects are freed by the library that allocated
// them. Null is accepted and ignored.
void DestroyScriptable(CScriptable* obj) {
  if (!obj) return;
  delete obj;
}

namespace {

// Texts other than "periodic" and "queued" give NONE without an error, while the
// onModifyNotifyMode tag still shows the text as written.
NotifyMode ParseNotify(const std::string& n) {
  if (n == "periodic") return NotifyMode::PERIODIC;
  if (n == "queued") return NotifyMode::QUEUED;
  return NotifyMode::NONE;
}

// The bounds are cast to the property's own width, so they must fit it: 1492 on a "u8" would
// become 212 (1492 - 5 * 256). A handle is checked as a 32-bit number.
std::unique_ptr<PropValidatorImpl> MakeRange(PropType type, uint64_t lo, uint64_t hi) {
  switch (type) {
    case PropType::U8:
      return std::make_unique<NumericValidator<uint8_t>>(uint8_t(lo), uint8_t(hi));
    case PropType::U16:
      return std::make_unique<NumericValidator<uint16_t>>(uint16_t(lo), uint16_t(hi));
    case PropType::U32:
    case PropType::HANDLE:
      return std::make_unique<NumericValidator<uint32_t>>(uint32_t(lo), uint32_t(hi));
    case PropType::U64:
      return std::make_unique<NumericValidator<uint64_t>>(lo, hi);
    default:
      throw CQorLogicError("Numeric range on a property that is not a number");
  }
}

MetaPropertyInfo Describe(const ClassDesc& cls, const PropertyDesc& p) {
  MetaPropertyInfo info;
  info.id = p.id;
  info.name = p.name;
  info.typeName = p.type;
  // Resolved here because the constructor later passes info.type to MakeRange to choose the
  // validator.
  if (!PropTypeFromName(p.type, info.type))
    throw CQorLogicError("Unknown type \"" + p.type + "\" of " + p.name);
  info.description = "";
  info.minOccurs = p.minOccurs;
  info.maxOccurs = p.maxOccurs;
  info.isInternal = p.isInternal;
  info.isDeprecated = p.isDeprecated;
  info.isDataStream = p.isDataStream;
  info.noSave = p.noSave;
  info.isReadOnly = p.isReadOnly;
  info.nullable = p.nullable;
  info.onModifyNotifyMode = ParseNotify(p.notify);
  // An enumeration is referred to by class id plus name, and the class id is that of the class
  // being described. Without an enumName both fields keep their defaults.
  if (!p.enumName.empty()) {
    info.enumClassId = ClassId(cls.id);
    info.enumName = p.enumName;
  }
  const char* mapped = BoolText(p.mapped);
  // The unbounded limit looks different in the two forms: a maxOccurs of -1 stays -1 in the typed
  // field but reads "unbounded" as a tag, whereas 1 reads "1".
  info.tagInfo = {
      {"category", p.category},
      {"collectionType", "vector"},
      {"displayName", p.displayName},
      {"name", p.name},
      {"minOccurs", std::to_string(p.minOccurs)},
      {"format", p.format},
      {"default", p.defaultText},
      {"isInternal", BoolText(p.isInternal)},
      {"isDeprecated", BoolText(p.isDeprecated)},
      {"isDataStream", BoolText(p.isDataStream)},
      {"noSave", BoolText(p.noSave)},
      {"isReadOnly", BoolText(p.isReadOnly)},
      {"nullable", BoolText(p.nullable)},
      {"maxOccurs", p.maxOccurs < 0 ? std::string("unbounded") : std::to_string(p.maxOccurs)},
      {"idlMapped", mapped},
      {"onModifyNotifyMode", p.notify},
      {"type", p.type},
      {"id", IdText(p.id)},
      {"ilMapped", mapped},
  };
  return info;
}

MetaRelationInfo Describe(const RelationDesc& r) {
  MetaRelationInfo info;
  info.name = r.name;
  info.typeCode = r.type;
  info.typeName = r.type == RESULT_CHILD ? "ResultChild" : "ParentChild";
  info.srcClassId = ClassId(r.srcId);
  info.id = r.id;
  info.dstClassId = ClassId(r.dstId);
  info.minOccurs = r.min;
  info.maxOccurs = r.max;
  info.description = "";
  info.isInternal = false;
  info.saveAtSource = true;
  info.allowDuplicate = false;
  // Negative counts mean no limit: -1 gives "unbounded", 0 gives "0".
  auto count = [](int n) { return n < 0 ? std::string("unbounded") : std::to_string(n); };
  info.tagInfo = {
      {"srcName", "none"},
      {"dstName", "none"},
      {"srcClassRef", r.srcRef},
      {"dstClassRef", r.dstRef},
      {"minOccurs", count(r.min)},
      {"maxOccurs", count(r.max)},
      {"isInternal", "false"},
      {"embedDstInIlClass", "false"},
      {"embedSrcInIlClass", "false"},
      {"allowDuplicate", "false"},
      {"saveAtSource", "true"},
      {"type", r.type == RESULT_CHILD ? "framework.ResultChild" : "framework.ParentChild"},
      {"id", IdText(r.id)},
      {"name", r.name},
  };
  return info;
}

}  // namespace

BuiltMetaClass::BuiltMetaClass(const ClassDesc& desc) {
  // 1. Class description.
  MetaClassInfo info;
  info.id = ClassId(desc.id);
  info.name = desc.name;
  info.description = "";
  info.tagInfo.emplace_back("profile", desc.profile);
  if (!desc.displayName.empty()) info.tagInfo.emplace_back("displayName", desc.displayName);
  info.tagInfo.emplace_back("name", desc.name);
  info.tagInfo.emplace_back("isReadOnly", "false");
  info.tagInfo.emplace_back("isInternal", "false");
  info.tagInfo.emplace_back("noSave", "false");
  info.tagInfo.emplace_back("isSingleton", "false");
  info.tagInfo.emplace_back("idlMapped", desc.idlMapped);
  info.tagInfo.emplace_back("canCreate", BoolText(desc.canCreate));
  info.tagInfo.emplace_back("baseClass", desc.baseClass);
  info.tagInfo.emplace_back("id", IdText(desc.id));
  info.tagInfo.emplace_back("ilMapped", desc.ilMapped);
  // 2. Enumerations.
  for (const auto& e : desc.enums) {
    MetaEnumerationInfo en;
    en.isFlags = false;
    en.Initialize(e.entries);
    // Enumerations are keyed by name, so names must be unique within a class.
    info.enumerations[e.name] = std::move(en);
  }
  // 3. Parent first: builds it when it is one of ours.
  CMetaClass* parent = desc.parent ? &desc.parent() : nullptr;
  // 4. Construct and register.
  cls_ = std::make_unique<CMetaClass>(info, parent, desc.factory, &DestroyScriptable);
  CMetaClassManager::Instance().Register(*cls_);
  // 5. Own properties in id order.
  std::vector<const PropertyDesc*> props;
  for (const auto& p : desc.props) props.push_back(&p);
  // Sorts pointers, which leaves the const description untouched; entries with equal ids keep
  // their listed order.
  std::stable_sort(props.begin(), props.end(), [](auto* a, auto* b) { return a->id < b->id; });
  for (const PropertyDesc* p : props) {
    // Each property has its own heap object, so the reference given to AddProperty stays valid
    // when props_ grows.
    auto mp = std::make_unique<CMetaProperty>();
    MetaPropertyInfo pinfo = Describe(desc, *p);
    if (p->check == PropertyDesc::Check::RANGE) {
      mp->GetValidator().SetImpl(MakeRange(pinfo.type, p->min, p->max));
    } else if (p->check == PropertyDesc::Check::REGEX) {
      mp->GetValidator().SetImpl(std::make_unique<RegExpValidator>(p->regex, p->message));
    }
    mp->SetMetaInfo(pinfo);
    cls_->AddProperty(*mp);
    props_.push_back(std::move(mp));
  }
  // 6. Relations in id order.
  std::vector<const RelationDesc*> rels;
  for (const auto& r : desc.relations) rels.push_back(&r);
  std::stable_sort(rels.begin(), rels.end(), [](auto* a, auto* b) { return a->id < b->id; });
  for (const RelationDesc* r : rels) CRelationManager::Instance().AddRelation(Describe(*r));
  // 7. Attributes in the order given.
  for (AttributeGetter a : desc.attributes) cls_->AddAttribute(a());
  // 8. Archetype: own values, then the ancestors' nearest first.
  archetype_ = std::make_unique<CowDataStore>();
  // props_ is already in id order, so the archetype receives its own values in that order.
  for (const auto& mp : props_) archetype_->Add(mp->CreateProperty());
  for (const CMetaClass* c = parent; c; c = c->GetParent())
    if (c->GetArchetypeDataStore()) archetype_->Merge(*c->GetArchetypeDataStore());
  // The class gets a plain pointer, so archetype_ has to stay alive for as long as the class is
  // used.
  cls_->SetArchetypeDataStore(archetype_.get());
}

BuiltMetaClass::~BuiltMetaClass() = default;

}  // namespace qor::isis::meta
