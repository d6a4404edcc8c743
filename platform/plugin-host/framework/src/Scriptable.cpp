#include "qor/framework/Scriptable.h"

#include <algorithm>

#include "qor/framework/ClassBuilder.h"

namespace qor::framework {

namespace {
CProject* gProject = nullptr;

// Per-class counters for default object names ("Port 1", "Port 2", ...).
std::unordered_map<uint32_t, uint32_t>& NameCounters() {
  static auto* counters = new std::unordered_map<uint32_t, uint32_t>();
  return *counters;
}

template <typename V>
void EraseOne(V& v, CScriptable* obj) {
  auto it = std::find(v.begin(), v.end(), obj);
  if (it != v.end()) v.erase(it);
}
bool Contains(const ScriptableVec& v, const CScriptable* obj) {
  return std::find(v.begin(), v.end(), obj) != v.end();
}
bool IsStatusProperty(const Property& p) {
  const std::string* cat = p.GetMetaProperty().GetMetaInfo().FindTag("category");
  return cat && (*cat == "state" || *cat == "result");
}
}  // namespace

namespace detail {
void ResetProjectPointer() {
  gProject = nullptr;
  NameCounters().clear();
}
}  // namespace detail

// ---- meta class -------------------------------------------------------------

CMetaClass& CScriptable::GetMetaClassStatic() {
  static CMetaClass& cls =
      HostClassBuilder(CLASS_ID, "Scriptable", nullptr, nullptr, nullptr).Tag("canCreate", "false").Build();
  return cls;
}

CMetaClass& CScriptable::GetMetaClass() const { return meta_ ? *meta_ : GetMetaClassStatic(); }

CScriptable::CScriptable() = default;

CScriptable::~CScriptable() {
  if (handle_ != NULL_HANDLE) CHandleRegistry::Instance().Remove(handle_);
  if (tracked_) EraseOne(CObjectChangeTracker::Instance().changed_, this);
}

void CScriptable::Attach(CMetaClass& cls) {
  meta_ = &cls;
  store_.SetBase(cls.GetArchetypeDataStore());
  handle_ = CHandleRegistry::Instance().Add(this);
}

namespace {
const ApplyView* CurrentView() { return CObjectChangeTracker::Instance().GetView(); }
}  // namespace

int CScriptable::GetObjectState() const {
  const ApplyView* view = CurrentView();
  if (view && state_ != STATE_DELETED && view->IsFresh(this)) return STATE_NEW;
  return state_;
}

void CScriptable::RefuseIfDeleted(PropId id) const {
  if (!IsDeleted()) return;
  const Property* p = store_.Find(id);
  throw CQorInvalidArgument("Cannot set " + (p ? p->GetName() : FormatId(id)) + " of deleted " +
                            GetMetaClass().GetName() + " " + GetName());
}

void CScriptable::Touch() {
  if (!tracked_) {
    tracked_ = true;
    CObjectChangeTracker::Instance().Track(this);
  }
}

// ---- properties -------------------------------------------------------------

const Property& CScriptable::GetProp(PropId id, PropType, PropType, bool) const {
  const Property* p = store_.Find(id);
  if (!p) {
    throw CQorInvalidArgument(GetMetaClass().GetName() + " has no property " + FormatId(id));
  }
  return *p;
}

template <typename T>
const T& CScriptable::GetTyped(PropId id) const {
  const Property& p = GetProp(id, PropType::STRING);
  auto* t = dynamic_cast<const PropertyT<T>*>(&p);
  if (!t) {
    throw CQorInvalidArgument("Property " + p.GetName() + " of " + GetMetaClass().GetName() + " is of type " +
                              PropTypeName(p.GetType()));
  }
  return t->GetValue();
}

uint8_t CScriptable::GetU8(PropId id) const { return GetTyped<uint8_t>(id); }
uint16_t CScriptable::GetU16(PropId id) const { return GetTyped<uint16_t>(id); }
uint32_t CScriptable::GetU32(PropId id) const { return GetTyped<uint32_t>(id); }
uint64_t CScriptable::GetU64(PropId id) const { return GetTyped<uint64_t>(id); }
bool CScriptable::GetBool(PropId id) const { return GetTyped<bool>(id); }
std::string CScriptable::GetString(PropId id) const { return GetTyped<std::string>(id); }
qor::common::CIpAddress CScriptable::GetIp(PropId id) const { return GetTyped<qor::common::CIpAddress>(id); }
qor::common::CIpv6Address CScriptable::GetIpv6(PropId id) const {
  return GetTyped<qor::common::CIpv6Address>(id);
}
qor::common::CMacAddress CScriptable::GetMac(PropId id) const {
  return GetTyped<qor::common::CMacAddress>(id);
}

void CScriptable::Commit(std::unique_ptr<Property> candidate, Property& current) {
  candidate->Validate();
  if (candidate->Equals(current)) return;
  const PropId id = candidate->GetPropertyId();
  candidate->Bind(this);
  store_.Add(std::move(candidate));
  PropertyChanged(id);
}

template <typename T>
void CScriptable::SetTyped(PropId id, const T& v) {
  RefuseIfDeleted(id);
  const Property& p = GetProp(id, PropType::STRING);
  auto* t = dynamic_cast<const PropertyT<T>*>(&p);
  if (!t) {
    throw CQorInvalidArgument("Property " + p.GetName() + " of " + GetMetaClass().GetName() + " is of type " +
                              PropTypeName(p.GetType()));
  }
  if (t->HasValue() && t->GetValue() == v) return;
  auto candidate = p.Clone();
  static_cast<PropertyT<T>&>(*candidate).SetValue(v);
  Commit(std::move(candidate), const_cast<Property&>(p));
}

void CScriptable::SetUnsigned(PropId id, uint64_t v, bool negative) {
  const Property& p = GetProp(id, PropType::STRING);
  auto refuse = [&]() {
    throw CQorInvalidArgument("Value " + (negative ? "-" + std::to_string(v) : std::to_string(v)) + " of " +
                              p.GetName() + " does not fit type " + PropTypeName(p.GetType()));
  };
  if (negative) refuse();
  switch (p.GetType()) {
    case PropType::U8:
      if (v > 0xFF) refuse();
      return SetTyped<uint8_t>(id, static_cast<uint8_t>(v));
    case PropType::U16:
      if (v > 0xFFFF) refuse();
      return SetTyped<uint16_t>(id, static_cast<uint16_t>(v));
    case PropType::U32:
    case PropType::HANDLE:
      if (v > 0xFFFFFFFFull) refuse();
      return SetTyped<uint32_t>(id, static_cast<uint32_t>(v));
    case PropType::U64:
      return SetTyped<uint64_t>(id, v);
    default:
      throw CQorInvalidArgument("Property " + p.GetName() + " of " + GetMetaClass().GetName() +
                                " is of type " + PropTypeName(p.GetType()));
  }
}

void CScriptable::Set(PropId id, uint8_t v) { SetUnsigned(id, v, false); }
void CScriptable::Set(PropId id, uint16_t v) { SetUnsigned(id, v, false); }
void CScriptable::Set(PropId id, uint32_t v) { SetUnsigned(id, v, false); }
void CScriptable::Set(PropId id, uint64_t v) { SetUnsigned(id, v, false); }
void CScriptable::Set(PropId id, int32_t v) {
  SetUnsigned(id, v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v), v < 0);
}
void CScriptable::Set(PropId id, int64_t v) {
  SetUnsigned(id, v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v), v < 0);
}
void CScriptable::Set(PropId id, bool v) { SetTyped<bool>(id, v); }
void CScriptable::Set(PropId id, const std::string& v) { SetTyped<std::string>(id, v); }
void CScriptable::Set(PropId id, const char* v) {
  SetTyped<std::string>(id, v ? std::string(v) : std::string());
}
void CScriptable::Set(PropId id, const qor::common::CIpAddress& v) { SetTyped(id, v); }
void CScriptable::Set(PropId id, const qor::common::CIpv6Address& v) { SetTyped(id, v); }
void CScriptable::Set(PropId id, const qor::common::CMacAddress& v) { SetTyped(id, v); }

bool CScriptable::GetNullableHasValue(PropId id) const { return GetProp(id, PropType::STRING).HasValue(); }

void CScriptable::SetNullableHasValue(PropId id, bool has) {
  RefuseIfDeleted(id);
  const Property& p = GetProp(id, PropType::STRING);
  if (!p.IsNullable()) throw CQorInvalidArgument("Property " + p.GetName() + " is not nullable");
  if (p.HasValue() == has) return;
  auto candidate = p.Clone();
  candidate->SetHasValue(has);
  Commit(std::move(candidate), const_cast<Property&>(p));
}

std::string CScriptable::GetAsString(PropId id) const { return GetProp(id, PropType::STRING).ToString(); }

void CScriptable::SetFromString(PropId id, const std::string& text) {
  RefuseIfDeleted(id);
  const Property& p = GetProp(id, PropType::STRING);
  auto candidate = p.Clone();
  candidate->FromString(text);
  Commit(std::move(candidate), const_cast<Property&>(p));
}

void CScriptable::PropertyChanged(PropId id) {
  if (state_ == STATE_CLEAN) {
    const Property* p = store_.Find(id);
    if (p && !IsStatusProperty(*p)) {
      state_ = STATE_MODIFIED;
      Touch();
    }
  }
  OnPropertyModified(id);
  std::vector<PropertyChangeDelegate> todo;
  for (const auto& pd : propDelegates_)
    if (pd.id == id) todo.push_back(pd.d);
  for (const auto& d : todo) {
    try {
      d(this, id);
    } catch (...) {
      OnPropertyDelegateFailed(id, std::current_exception());
    }
  }
}

void CScriptable::ThrowNoCollection(PropId id) const {
  throw CQorInvalidArgument(GetMetaClass().GetName() + " has no list property " + FormatId(id) +
                            " of that type");
}

// ---- delegates --------------------------------------------------------------

void CScriptable::RegisterPropertyChangeDelegate(PropId id, const PropertyChangeDelegate& d) {
  propDelegates_.push_back({id, d});
}

void CScriptable::UnregisterPropertyChangeDelegate(PropId id, const PropertyChangeDelegate& d) {
  auto it = std::find_if(propDelegates_.begin(), propDelegates_.end(),
                         [&](const PropDelegate& pd) { return pd.id == id && pd.d == d; });
  if (it != propDelegates_.end()) propDelegates_.erase(it);
}

void CScriptable::RegisterRelationChangeDelegate(const RelationChangeDelegate& d) {
  relDelegates_.push_back(d);
}

void CScriptable::UnregisterRelationChangeDelegate(const RelationChangeDelegate& d) {
  auto it = std::find(relDelegates_.begin(), relDelegates_.end(), d);
  if (it != relDelegates_.end()) relDelegates_.erase(it);
}

// ---- relations --------------------------------------------------------------

CScriptable::RelationSlot* CScriptable::FindSlot(RelationType type) {
  for (auto& s : relations_)
    if (s.type == type) return &s;
  return nullptr;
}

const CScriptable::RelationSlot* CScriptable::FindSlot(RelationType type) const {
  for (const auto& s : relations_)
    if (s.type == type) return &s;
  return nullptr;
}

CScriptable::RelationSlot& CScriptable::Slot(RelationType type) {
  if (RelationSlot* s = FindSlot(type)) return *s;
  relations_.push_back(RelationSlot{type, {}, {}, {}});
  return relations_.back();
}

void CScriptable::Link(CScriptable& other, RelationType type) {
  RelationSlot& s = Slot(type);
  s.objects.push_back(&other);
  if (Contains(s.removed, &other))
    EraseOne(s.removed, &other);
  else
    s.added.push_back(&other);
  Touch();
}

void CScriptable::Unlink(CScriptable& other, RelationType type) {
  RelationSlot* s = FindSlot(type);
  if (!s) return;
  EraseOne(s->objects, &other);
  if (Contains(s->added, &other))
    EraseOne(s->added, &other);
  else
    s->removed.push_back(&other);
  Touch();
}

void CScriptable::NotifyRelation(CScriptable& other, RelationType type, bool added) {
  OnRelationModified(type, other, added);
  const auto todo = relDelegates_;
  for (const auto& d : todo) d(this, &other, type, added);
}

bool CScriptable::ContainsObject(const CScriptable& other, RelationType type) const {
  const RelationSlot* mine = FindSlot(type);
  const RelationSlot* theirs = other.FindSlot(type.ReverseDir());
  if (!mine || !theirs) return false;
  // Every link is kept at both ends: search the shorter list (a child's one
  // parent rather than a parent's thousands of children).
  return theirs->objects.size() < mine->objects.size() ? Contains(theirs->objects, this)
                                                       : Contains(mine->objects, &other);
}

bool CScriptable::AddObject(CScriptable& other, RelationType type) {
  if (&other == this) throw CQorInvalidArgument(GetName() + " cannot be related to itself");
  if (IsDeleted() || other.IsDeleted()) {
    throw CQorInvalidArgument("Cannot relate deleted object " + (IsDeleted() ? GetName() : other.GetName()));
  }
  if (ContainsObject(other, type)) return false;
  CScriptable& src = type.dir == RelationDir::DESTINATION ? *this : other;
  CScriptable& dst = type.dir == RelationDir::DESTINATION ? other : *this;
  const auto& rm = CRelationManager::Instance();
  // A relation is known by its descriptions; an id nobody described is refused.
  if (!rm.HasRelationsOfType(type.id)) throw CQorInvalidArgument("Unknown relation " + FormatId(type.id));
  {
    const MetaRelationInfo* m = rm.FindMatch(type.id, src.GetMetaClass(), dst.GetMetaClass());
    if (!m) {
      throw CQorInvalidArgument(dst.GetMetaClass().GetName() + " " + dst.GetName() +
                                " cannot be related to " + src.GetMetaClass().GetName() + " " +
                                src.GetName() + " by relation " + FormatId(type.id));
    }
    if (m->maxOccurs >= 0) {
      ScriptableVec existing;
      src.GetObjects(existing, m->dstClassId, RelationType(type.id, RelationDir::DESTINATION));
      if (existing.size() >= static_cast<size_t>(m->maxOccurs)) {
        throw CQorInvalidArgument(src.GetMetaClass().GetName() + " " + src.GetName() + " can hold at most " +
                                  std::to_string(m->maxOccurs) + " " +
                                  ClassId(m->dstClassId).GetDisplayName() + " (" + m->name + ")");
      }
    }
  }
  if (type.id == PARENT_CHILD) {
    if (CScriptable* p = dst.GetParent()) {
      throw CQorInvalidArgument(dst.GetMetaClass().GetName() + " " + dst.GetName() + " already has parent " +
                                p->GetName());
    }
  }
  if (!OnPreValidateRelationChange(type, other, true) ||
      !other.OnPreValidateRelationChange(type.ReverseDir(), *this, true)) {
    return false;
  }
  Link(other, type);
  other.Link(*this, type.ReverseDir());
  NotifyRelation(other, type, true);
  other.NotifyRelation(*this, type.ReverseDir(), true);
  return true;
}

bool CScriptable::RemoveObject(CScriptable& other, RelationType type) {
  if (!ContainsObject(other, type)) return false;
  if (!IsDeleted() && !other.IsDeleted() &&
      (!OnPreValidateRelationChange(type, other, false) ||
       !other.OnPreValidateRelationChange(type.ReverseDir(), *this, false))) {
    return false;
  }
  Unlink(other, type);
  other.Unlink(*this, type.ReverseDir());
  NotifyRelation(other, type, false);
  other.NotifyRelation(*this, type.ReverseDir(), false);
  return true;
}

CScriptable* CScriptable::GetObject(ClassId cls, RelationType type) const {
  if (const RelationSlot* s = FindSlot(type))
    for (CScriptable* o : s->objects)
      if (o->IsTypeOf(cls)) return o;
  return nullptr;
}

void CScriptable::GetObjects(ScriptableVec& out, ClassId cls, RelationType type) const {
  if (const RelationSlot* s = FindSlot(type))
    for (CScriptable* o : s->objects)
      if (o->IsTypeOf(cls)) out.push_back(o);
}

void CScriptable::GetAddedObjects(ScriptableVec& out, ClassId cls, RelationType type) const {
  const RelationSlot* s = FindSlot(type);
  if (!s) return;
  const ScriptableVec* added = &s->added;
  if (const ApplyView* view = CurrentView()) {
    if (view->IsGone(this)) return;
    if (view->IsFresh(this)) added = &s->objects;
  }
  for (CScriptable* o : *added)
    if (o->IsTypeOf(cls)) out.push_back(o);
}

void CScriptable::GetRemovedObjects(ScriptableVec& out, ClassId cls, RelationType type) const {
  const RelationSlot* s = FindSlot(type);
  if (!s) return;
  const ApplyView* view = CurrentView();
  if (view && view->IsFresh(this)) return;
  for (CScriptable* o : s->removed)
    if (o->IsTypeOf(cls)) out.push_back(o);
  if (view && view->IsGone(this))
    for (CScriptable* o : s->objects)
      if (o->IsTypeOf(cls)) out.push_back(o);
}

CScriptable* CScriptable::GetParent() const {
  const RelationSlot* s = FindSlot(RelationType::ChildParent());
  if (!s) return nullptr;
  if (!s->objects.empty()) return s->objects.front();
  // A deleted object still names the parent it was removed from until the
  // apply commits, so what it was under can be told to the ports.
  if (IsDeleted() && !s->removed.empty()) return s->removed.back();
  return nullptr;
}

void CScriptable::MarkDelete(bool, bool) { MarkDeleteImpl(true); }

void CScriptable::MarkDeleteImpl(bool callHook) {
  if (IsDeleted() || deleting_) return;
  deleting_ = true;
  if (callHook) {
    try {
      OnMarkDelete();
    } catch (...) {
      deleting_ = false;  // a hook that throws stops the deletion
      throw;
    }
  }
  ScriptableVec children;
  GetObjects(children, CLASS_ID, RelationType::ParentChild());
  for (CScriptable* c : children) c->MarkDeleteImpl(callHook);
  state_ = STATE_DELETED;
  Touch();
  std::vector<std::pair<RelationType, CScriptable*>> links;
  for (const auto& s : relations_)
    for (CScriptable* o : s.objects) links.emplace_back(s.type, o);
  for (const auto& [type, other] : links) {
    if (!ContainsObject(*other, type)) continue;
    Unlink(*other, type);
    other->Unlink(*this, type.ReverseDir());
    NotifyRelation(*other, type, false);
    other->NotifyRelation(*this, type.ReverseDir(), false);
  }
  deleting_ = false;
}

// ---- handle registry ----------------------------------------------------------

CHandleRegistry& CHandleRegistry::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CHandleRegistry* instance = new CHandleRegistry();
  return *instance;
}

CScriptable* CHandleRegistry::Find(Handle h) const {
  auto it = objects_.find(h);
  return it == objects_.end() ? nullptr : it->second;
}

Handle CHandleRegistry::Add(CScriptable* obj) {
  const Handle h = next_++;
  objects_.emplace(h, obj);
  return h;
}

void CHandleRegistry::Remove(Handle h) { objects_.erase(h); }

// ---- creator -----------------------------------------------------------------

CScriptable* CScriptableCreator::Create(ClassId cls, CScriptable* parent, bool createDefaults, bool init,
                                        int count) {
  CMetaClass* mc = CMetaClassManager::Instance().GetClass(cls);
  if (!mc) return nullptr;
  return Create(*mc, parent, createDefaults, init, count);
}

CScriptable* CScriptableCreator::Create(CMetaClass& cls, CScriptable* parent, bool createDefaults, bool init,
                                        int) {
  if (!cls.GetFactory()) {
    throw CQorLogicError("Trying to create an abstract class : " + cls.GetName());
  }
  CScriptable* obj = cls.GetFactory()();
  if (!obj) return nullptr;
  obj->Attach(cls);
  obj->name_ = cls.GetDisplayName() + " " + std::to_string(++NameCounters()[cls.GetClassId().GetAsInt()]);
  obj->state_ = STATE_NEW;
  obj->Touch();
  try {
    if (parent && !parent->AddObject(*obj, RelationType::ParentChild())) {
      throw CQorInvalidArgument(parent->GetName() + " refused child " + obj->GetName());
    }
    if (createDefaults) {
      for (const MetaRelationInfo* r : CRelationManager::Instance().FindFromSource(PARENT_CHILD, cls)) {
        if (r->minOccurs <= 0) continue;
        ScriptableVec have;
        obj->GetObjects(have, r->dstClassId);
        for (size_t n = have.size(); n < static_cast<size_t>(r->minOccurs); ++n) {
          if (!Create(r->dstClassId, obj, true, true, 0)) {
            throw CQorLogicError("Cannot create required child " + ClassId(r->dstClassId).ToString() +
                                 " of " + cls.GetName());
          }
        }
      }
    }
    if (init && !obj->OnInit()) {
      obj->MarkDeleteImpl(false);
      return nullptr;
    }
  } catch (...) {
    obj->MarkDeleteImpl(false);
    throw;
  }
  return obj;
}

// ---- locator -----------------------------------------------------------------

CScriptableLocator& CScriptableLocator::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CScriptableLocator* instance = new CScriptableLocator();
  return *instance;
}

void CScriptableLocator::GetObjects(ScriptableVec& out, ClassId cls, const CScriptable* root,
                                    RelationType type) const {
  if (!root) return;
  std::vector<const CScriptable*> stack{root};
  // Depth first, children in link order.
  while (!stack.empty()) {
    const CScriptable* cur = stack.back();
    stack.pop_back();
    ScriptableVec children;
    cur->GetObjects(children, CScriptable::CLASS_ID, type);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    if (cur != root && cur->IsTypeOf(cls)) out.push_back(const_cast<CScriptable*>(cur));
  }
}

// ---- project -----------------------------------------------------------------

CScriptable* CreateProjectObject() { return new CProject(); }
namespace {
void DestroyObject(CScriptable* obj) { delete obj; }
}  // namespace

CMetaClass& CProject::GetMetaClassStatic() {
  static CMetaClass& cls = HostClassBuilder(CLASS_ID, "Project", &CScriptable::GetMetaClassStatic(),
                                            &CreateProjectObject, &DestroyObject)
                               .Tag("isSingleton", "true")
                               .Build();
  return cls;
}

CProject& CProject::Instance() {
  if (!gProject || gProject->IsDeleted()) {
    CScriptableCreator creator;
    gProject = static_cast<CProject*>(creator.Create(GetMetaClassStatic(), nullptr));
  }
  return *gProject;
}

// ---- change tracker ------------------------------------------------------------

CObjectChangeTracker& CObjectChangeTracker::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CObjectChangeTracker* instance = new CObjectChangeTracker();
  return *instance;
}

void CObjectChangeTracker::Track(CScriptable* obj) { changed_.push_back(obj); }

void CObjectChangeTracker::Commit() {
  ScriptableVec changed;
  changed.swap(changed_);
  ScriptableVec doomed;
  for (CScriptable* o : changed) {
    o->tracked_ = false;
    for (auto& s : o->relations_) {
      s.added.clear();
      s.removed.clear();
    }
    if (o->IsDeleted())
      doomed.push_back(o);
    else
      o->state_ = STATE_CLEAN;
  }
  for (CScriptable* o : doomed) {
    if (o == gProject) gProject = nullptr;
    ScriptableDeleter del = o->GetMetaClass().GetDeleter();
    if (del)
      del(o);
    else
      delete o;
  }
}

}  // namespace qor::framework
