/*
 * Implements objects with properties and links, from creation through change to deletion. A setter
 * clones the stored property, alters the clone and hands it to Commit, which validates, stores and
 * announces it. AddObject and RemoveObject change a link at both ends before telling either one.
 * Touch puts a changed object on the tracker's list, and the tracker's Commit clears the change
 * records, makes the surviving objects clean and destroys the deleted ones. A deleted object
 * therefore remains readable, and findable by its handle, until that commit.
 */
#include "qor/framework/Scriptable.h"

#include <algorithm>

#include "qor/framework/ClassBuilder.h"

namespace qor::framework {

namespace {

// Asks for an object's first bytes ahead of their use.
inline void Prefetch(const CScriptable* obj) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(obj);
#else
  (void)obj;
#endif
}

// Calls f with each of n objects in turn, having asked for the one `ahead`
// places on (the objects lie apart in memory, so their waits overlap);
// stops at the first f that answers false.
template <typename F>
void EachFetchingAhead(CScriptable* const* objects, size_t n, size_t ahead, F f) {
  // With six objects and ahead 4, objects 0 to 3 are asked for here; visiting 0 then asks for 4,
  // and visiting 1 for 5. Each is requested once.
  for (size_t i = 0; i < n && i < ahead; ++i) Prefetch(objects[i]);
  for (size_t i = 0; i < n; ++i) {
    if (i + ahead < n) Prefetch(objects[i + ahead]);
    if (!f(objects[i])) return;
  }
}
// Set by CProject::Instance and cleared when the tracker destroys that project. It does not own
// the object.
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
// Properties in these categories report state rather than configuration; PropertyChanged does not
// count a change to them as a modification.
bool IsStatusProperty(const Property& p) {
  const std::string* cat = p.GetMetaProperty().GetMetaInfo().FindTag("category");
  return cat && (*cat == "state" || *cat == "result");
}
}  // namespace

namespace detail {
// Forgets the project without deleting it, and default names start again from 1.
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

// Before Attach there is no class yet, so the base class answers.
CMetaClass& CScriptable::GetMetaClass() const { return meta_ ? *meta_ : GetMetaClassStatic(); }

CScriptable::CScriptable()
    : tracked_(false), deleting_(false), olderBelow_(false), linksChanged_(false), freshLinked_(false) {}

CScriptable::~CScriptable() {
  if (handle_ != NULL_HANDLE) CHandleRegistry::Instance().Remove(handle_);
  // Takes the object off the tracker's list, which would otherwise keep a dangling pointer. The
  // tracker clears tracked_ before it destroys an object, which spares this linear search during a
  // commit. Links held by other objects are not cut here; that is MarkDelete's work.
  if (tracked_) EraseOne(CObjectChangeTracker::Instance().changed_, this);
}

void CScriptable::Attach(CMetaClass& cls) {
  // Set first because the base GetMetaClass reads meta_; the second assignment then lets an
  // override have its say.
  meta_ = &cls;
  // A class of its own answers its own meta class; keep that one.
  meta_ = &GetMetaClass();
  // Defaults come from the class passed in, even where the object answers a different meta class.
  store_.SetBase(cls.GetArchetypeDataStore());
  handle_ = CHandleRegistry::Instance().Add(this);
}

void CScriptable::RefuseIfDeleted(PropId id) const {
  if (!IsDeleted()) return;
  const Property* p = store_.Find(id);
  throw CQorInvalidArgument("Cannot set " + (p ? p->GetName() : FormatId(id)) + " of deleted " +
                            GetMetaClass().GetName() + " " + GetName());
}

// Builds the name on demand and stores it, so it does not follow a later change of the display
// name. Number 3 of a class displayed as "Port" becomes "Port 3"; number 0 means no default name,
// and the result is empty.
const std::string& CScriptable::DefaultName() const {
  name_ = std::make_unique<std::string>(
      nameNumber_ ? Meta().GetDisplayName() + " " + std::to_string(nameNumber_) : std::string());
  return *name_;
}

void CScriptable::MarkChangedBelow() {
  const uint32_t now = CObjectChangeTracker::commits_;
  // Stops at the first object already marked for this round, because whoever marked it went on
  // upwards. A new parent link does not break this, as Link touches the parent as well as the
  // child.
  for (CScriptable* o = this; o && o->changedIn_ != now; o = o->parent_) o->changedIn_ = now;
}

void CScriptable::Touch() {
  MarkChangedBelow();
  // An object must stand on the list once: a second entry would have a deleted object destroyed
  // twice at commit.
  if (!tracked_) {
    tracked_ = true;
    CObjectChangeTracker::Instance().Track(this);
  }
}

// ---- properties -------------------------------------------------------------

const Property& CScriptable::GetProp(PropId id, PropType, PropType, bool) const {
  // The type arguments are unnamed and ignored, which is why callers pass PropType::STRING for any
  // property. The real type check is the callers' comparison of value kinds.
  const Property* p = store_.Find(id);
  if (!p) {
    throw CQorInvalidArgument(GetMetaClass().GetName() + " has no property " + FormatId(id));
  }
  return *p;
}

void CScriptable::ThrowWrongType(const Property& p) const {
  throw CQorInvalidArgument("Property " + p.GetName() + " of " + GetMetaClass().GetName() + " is of type " +
                            PropTypeName(p.GetType()));
}

template <typename T>
const T& CScriptable::GetTyped(PropId id) const {
  const Property& p = GetProp(id, PropType::STRING);
  // The cast below is unchecked, so the kind must be compared first.
  if (p.GetValueKind() != KindOf<T>()) ThrowWrongType(p);
  return static_cast<const PropertyT<T>&>(p).GetValue();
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

// Validation comes first, so a refused value leaves the stored property untouched. An equal value
// ends here without marking the object or calling delegates.
void CScriptable::Commit(std::unique_ptr<Property> candidate, Property& current) {
  candidate->Validate();
  if (candidate->Equals(current)) return;
  // Read before the candidate is moved into the store. Neither candidate nor current is used after
  // that.
  const PropId id = candidate->GetPropertyId();
  candidate->Bind(this);
  store_.Add(std::move(candidate));
  PropertyChanged(id);
}

template <typename T>
void CScriptable::SetTyped(PropId id, const T& v) {
  RefuseIfDeleted(id);
  const Property& p = GetProp(id, PropType::STRING);
  if (p.GetValueKind() != KindOf<T>()) ThrowWrongType(p);
  const auto* t = static_cast<const PropertyT<T>*>(&p);
  // Setting the present value again costs no clone and no validation. A property without a value
  // goes on, even if its underlying value happens to be equal.
  if (t->HasValue() && t->GetValue() == v) return;
  auto candidate = p.Clone();
  static_cast<PropertyT<T>&>(*candidate).SetValue(v);
  Commit(std::move(candidate), const_cast<Property&>(p));
}

// The integer overloads meet here, so the property's own width decides and not the caller's type:
// 200 given as a 64-bit number fits a U8 property, 300 is refused rather than cut to 44.
void CScriptable::SetUnsigned(PropId id, uint64_t v, bool negative) {
  const Property& p = GetProp(id, PropType::STRING);
  auto refuse = [&]() {
    throw CQorInvalidArgument("Value " + (negative ? "-" + std::to_string(v) : std::to_string(v)) + " of " +
                              p.GetName() + " does not fit type " + PropTypeName(p.GetType()));
  };
  // v holds the magnitude, so -5 arrives as 5 with this flag set. A negative number is refused
  // whatever the property's type.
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
  // Widened before it is negated, because -2147483648 has no positive counterpart in 32 bits.
  SetUnsigned(id, v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v), v < 0);
}
void CScriptable::Set(PropId id, int64_t v) {
  // Negating the lowest 64-bit value directly would overflow. Adding one first gives
  // -9223372036854775807, which negates cleanly, and the last one is added back as unsigned.
  SetUnsigned(id, v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v), v < 0);
}
void CScriptable::Set(PropId id, bool v) { SetTyped<bool>(id, v); }
void CScriptable::Set(PropId id, const std::string& v) { SetTyped<std::string>(id, v); }
void CScriptable::Set(PropId id, const char* v) {
  // A null pointer sets the empty string; it does not clear a nullable property.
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
  // Text that does not parse throws while only the clone is affected, so the stored value stands.
  candidate->FromString(text);
  Commit(std::move(candidate), const_cast<Property&>(p));
}

void CScriptable::PropertyChanged(PropId id) {
  // Only a clean object becomes modified. A new one stays new until the commit, and a deleted one
  // stays deleted.
  if (state_ == STATE_CLEAN) {
    const Property* p = store_.Find(id);
    if (p && !IsStatusProperty(*p)) {
      state_ = STATE_MODIFIED;
      Touch();
    }
  }
  OnPropertyModified(id);
  if (!delegates_) return;
  // Works on a copy, so a delegate may register or unregister others while it runs. One removed
  // meanwhile is still called this time.
  std::vector<PropertyChangeDelegate> todo;
  for (const auto& pd : delegates_->props)
    if (pd.id == id) todo.push_back(pd.d);
  for (const auto& d : todo) {
    try {
      d(this, id);
    } catch (...) {
      // A failing delegate is reported to this hook, and the remaining delegates still run unless
      // the hook itself throws.
      OnPropertyDelegateFailed(id, std::current_exception());
    }
  }
}

void CScriptable::ThrowNoCollection(PropId id) const {
  throw CQorInvalidArgument(GetMetaClass().GetName() + " has no list property " + FormatId(id) +
                            " of that type");
}

// ---- delegates --------------------------------------------------------------

CScriptable::Delegates& CScriptable::GetDelegates() {
  // Created at the first registration. The notifying methods take a null pointer to mean that
  // nobody listens.
  if (!delegates_) delegates_ = std::make_unique<Delegates>();
  return *delegates_;
}

void CScriptable::RegisterPropertyChangeDelegate(PropId id, const PropertyChangeDelegate& d) {
  GetDelegates().props.push_back({id, d});
}

void CScriptable::UnregisterPropertyChangeDelegate(PropId id, const PropertyChangeDelegate& d) {
  if (!delegates_) return;
  auto& props = delegates_->props;
  // Removes one registration, so a delegate registered twice for the same property needs two
  // calls.
  auto it = std::find_if(props.begin(), props.end(),
                         [&](const PropDelegate& pd) { return pd.id == id && pd.d == d; });
  if (it != props.end()) props.erase(it);
}

void CScriptable::RegisterRelationChangeDelegate(const RelationChangeDelegate& d) {
  GetDelegates().relations.push_back(d);
}

void CScriptable::UnregisterRelationChangeDelegate(const RelationChangeDelegate& d) {
  if (!delegates_) return;
  auto& rels = delegates_->relations;
  auto it = std::find(rels.begin(), rels.end(), d);
  if (it != rels.end()) rels.erase(it);
}

// ---- relations --------------------------------------------------------------

CScriptable::LinkList& CScriptable::LinkList::operator=(LinkList&& o) noexcept {
  // With cap_ at 1 the list keeps its single pointer inside itself in one_; with a larger cap_ it
  // owns the array many_.
  if (this != &o) {
    if (cap_ > 1) delete[] many_;
    // Carries over whichever is in use, the single pointer or the array. Resetting the source
    // afterwards leaves the array with one owner.
    one_ = o.one_;
    size_ = o.size_;
    cap_ = o.cap_;
    o.one_ = nullptr;
    o.size_ = 0;
    o.cap_ = 1;
  }
  return *this;
}

void CScriptable::LinkList::push_back(CScriptable* o) {
  // Asks for cap_ 1 as well, since a list emptied after growing still keeps its array.
  if (size_ == 0 && cap_ == 1) {
    one_ = o;
    size_ = 1;
    return;
  }
  if (size_ == cap_) {
    // Capacity goes from 1 to 4, 8, 16 and so on, so repeated adding copies each pointer a bounded
    // number of times on average.
    const uint32_t cap = cap_ < 4 ? 4 : 2 * cap_;
    auto** bigger = new CScriptable*[cap];
    // Must come before many_ is replaced, as begin() and end() still describe the old storage.
    std::copy(begin(), end(), bigger);
    if (cap_ > 1) delete[] many_;
    many_ = bigger;
    cap_ = cap;
  }
  many_[size_++] = o;
}

bool CScriptable::LinkList::erase(const CScriptable* o) {
  CScriptable** first = cap_ > 1 ? many_ : &one_;
  CScriptable** last = first + size_;
  CScriptable** it = std::find(first, last, o);
  if (it == last) return false;
  // Closes the gap and keeps the order of the rest, which the lookups by link order depend on. The
  // capacity is not given back.
  std::copy(it + 1, last, it);
  --size_;
  return true;
}

const CScriptable::LinkList* CScriptable::LinkedOther(RelationType type) const {
  if (firstOther_.type == type) return &firstOther_.objects;
  // A clear bit proves that others_ has no such slot; a set bit still needs the search. The slot
  // in firstOther_ is not part of the mask.
  if (!(othersMask_ & OthersBit(type))) return nullptr;
  for (const auto& s : others_)
    if (s.type == type) return &s.objects;
  return nullptr;
}

CScriptable::LinkList& CScriptable::LinkedForWrite(RelationType type) {
  if (type == RelationType::ParentChild()) return children_;
  if (firstOther_.type == type) return firstOther_.objects;
  // ParentChild as the type marks this slot as unused, because children have a list of their own.
  // A slot once taken keeps its type even when its list runs empty.
  if (firstOther_.type == RelationType::ParentChild()) {
    firstOther_.type = type;
    return firstOther_.objects;
  }
  for (auto& s : others_)
    if (s.type == type) return s.objects;
  // Adding a slot may move the existing ones, so a returned reference should be used at once and
  // not kept. ChildParent must not come here: the parent is a single pointer, handled by Link and
  // Unlink.
  others_.push_back(RelationSlot{type, {}});
  othersMask_ |= OthersBit(type);
  return others_.back().objects;
}

template <typename F>
void CScriptable::ForEachLinked(RelationType type, F&& f) const {
  // The live list is walked, so f must not add or remove links of this type.
  if (type == RelationType::ChildParent()) {
    if (parent_) f(parent_);
    return;
  }
  if (const LinkList* v = Linked(type))
    for (CScriptable* o : *v) f(o);
}

bool CScriptable::InChanges(const std::vector<LinkChange>& list, RelationType type,
                            const CScriptable* other) const {
  for (const LinkChange& c : list)
    if (c.other == other && c.type == type) return true;
  return false;
}

void CScriptable::RecordLink(CScriptable& other, RelationType type, bool made) {
  // Links with a fresh object at either end are not listed: the fresh flag already tells that they
  // are new. An older object only notes that it has gained such a link, so GetAddedObjects knows
  // that it must look.
  if (fresh_ || other.fresh_) {
    if (made && other.fresh_) freshLinked_ = true;
    return;
  }
  if (!changes_) changes_ = std::make_unique<LinkChanges>();
  // Set together with changes_, so readers may follow that pointer whenever the flag is set. It
  // stays set when an undone change empties both lists.
  linksChanged_ = true;
  // Looks in the opposite list first. A link removed and made again before the commit drops out of
  // removed and is not entered in added, so the net change is nothing.
  std::vector<LinkChange>& undo = made ? changes_->removed : changes_->added;
  for (auto it = undo.begin(); it != undo.end(); ++it) {
    if (it->other == &other && it->type == type) {
      undo.erase(it);  // undone again: no change
      return;
    }
  }
  (made ? changes_->added : changes_->removed).push_back({type, &other});
}

// Handles this end alone; the caller must link the other end with the reversed type. Checks such
// as a second parent belong to AddObject, as an existing parent_ would simply be overwritten.
void CScriptable::Link(CScriptable& other, RelationType type) {
  if (type == RelationType::ChildParent()) {
    parent_ = &other;
  } else {
    LinkedForWrite(type).push_back(&other);
    // An older child, or one holding older objects, ends the fresh parents'
    // new-throughout (a marked parent's fresh parents are marked already).
    if (type == RelationType::ParentChild() && (!other.fresh_ || other.olderBelow_))
      for (CScriptable* p = this; p && p->fresh_ && !p->olderBelow_; p = p->parent_) p->olderBelow_ = true;
  }
  RecordLink(other, type, true);
  Touch();
}

void CScriptable::Unlink(CScriptable& other, RelationType type) {
  if (type == RelationType::ChildParent()) {
    // A link that is not there is left alone, with nothing recorded and the object not touched.
    if (parent_ != &other) return;
    parent_ = nullptr;
  } else {
    if (!LinkedForWrite(type).erase(&other)) return;
  }
  RecordLink(other, type, false);
  Touch();
}

void CScriptable::NotifyRelation(CScriptable& other, RelationType type, bool added) {
  OnRelationModified(type, other, added);
  if (!delegates_ || delegates_->relations.empty()) return;
  // Copied, so a delegate may change the registrations. Unlike with property delegates, an
  // exception here goes to the caller, with the link already changed.
  const auto todo = delegates_->relations;
  for (const auto& d : todo) d(this, &other, type, added);
}

bool CScriptable::ContainsObject(const CScriptable& other, RelationType type) const {
  // A child has one parent pointer, so the hierarchy is answered without a search in either
  // direction.
  if (type == RelationType::ParentChild()) return other.parent_ == this;
  if (type == RelationType::ChildParent()) return parent_ == &other;
  const LinkList* mine = Linked(type);
  const LinkList* theirs = other.Linked(type.ReverseDir());
  if (!mine || !theirs) return false;
  // Every link is kept at both ends: search the shorter list (a router's
  // one port rather than the port's thousands of routers).
  return theirs->size() < mine->size() ? std::find(theirs->begin(), theirs->end(), this) != theirs->end()
                                       : std::find(mine->begin(), mine->end(), &other) != mine->end();
}

// Returns false when the link exists already or a hook declines it, and throws when the link is
// not allowed. The checks come before the first change, so both outcomes leave the objects
// unlinked as before.
bool CScriptable::AddObject(CScriptable& other, RelationType type) {
  if (&other == this) throw CQorInvalidArgument(GetName() + " cannot be related to itself");
  if (IsDeleted() || other.IsDeleted()) {
    throw CQorInvalidArgument("Cannot relate deleted object " + (IsDeleted() ? GetName() : other.GetName()));
  }
  if (ContainsObject(other, type)) return false;
  // Relations are described from source to destination, while type.dir says which of the two other
  // is. A child adding its parent and a parent adding its child thus meet the same checks.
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
    // The limit counts what the source already holds, derived classes included: with a maximum of
    // 2 and two linked, the third is refused. A negative maximum sets no limit.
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
    // Moving a child takes two steps, since it must be removed from its old parent before it can
    // be added to a new one.
    if (CScriptable* p = dst.GetParent()) {
      throw CQorInvalidArgument(dst.GetMetaClass().GetName() + " " + dst.GetName() + " already has parent " +
                                p->GetName());
    }
  }
  // Both ends are asked before either is changed, so a refusal leaves nothing to undo. If this end
  // declines, the other is not asked.
  if (!OnPreValidateRelationChange(type, other, true) ||
      !other.OnPreValidateRelationChange(type.ReverseDir(), *this, true)) {
    return false;
  }
  // Both ends are linked before either is notified, so a hook or delegate sees the link from both
  // sides.
  Link(other, type);
  other.Link(*this, type.ReverseDir());
  NotifyRelation(other, type, true);
  other.NotifyRelation(*this, type.ReverseDir(), true);
  return true;
}

bool CScriptable::RemoveObject(CScriptable& other, RelationType type) {
  if (!ContainsObject(other, type)) return false;
  // The hooks can veto a removal only while both objects are alive; a deleted object cannot be
  // held by its partner.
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
  if (type == RelationType::ChildParent()) return parent_ && parent_->IsTypeOf(cls) ? parent_ : nullptr;
  const LinkList* v = Linked(type);
  if (!v) return nullptr;
  // The linked objects' classes are read in turn until one matches: a few
  // fetched ahead, so a router's interfaces and configuration are waited for
  // once rather than one after the other.
  CScriptable* found = nullptr;
  EachFetchingAhead(v->begin(), v->size(), 4, [&](CScriptable* o) {
    // Answering false stops the walk, so the first match in link order is returned.
    if (o->IsTypeOf(cls)) found = o;
    return !found;
  });
  return found;
}

// Appends to out without clearing it, so callers can gather from several objects into one vector.
void CScriptable::GetObjects(ScriptableVec& out, ClassId cls, RelationType type) const {
  if (type == RelationType::ChildParent()) {
    if (parent_ && parent_->IsTypeOf(cls)) out.push_back(parent_);
    return;
  }
  const LinkList* v = Linked(type);
  if (!v || v->empty()) return;
  // Every object is a CScriptable: all of them, none read.
  if (cls == ClassId(CLASS_ID)) {
    out.insert(out.end(), v->begin(), v->end());
    return;
  }
  // Each linked object's class is read in turn: up to sixteen fetched
  // ahead, an LSP's children all at once.
  constexpr size_t kAhead = 16;
  // Room for the matches at once (not for every linked object: a project's
  // few ports among its thousands of routers), growing geometrically for
  // callers that gather from many objects. The second pass reads classes
  // the first has just brought in.
  size_t matches = 0;
  EachFetchingAhead(v->begin(), v->size(), kAhead, [&](CScriptable* o) {
    matches += o->IsTypeOf(cls) ? 1 : 0;
    return true;
  });
  if (matches == 0) return;
  // With 8 entries, capacity 10 and 5 matches, 13 are needed, so max(13, 20) reserves 20.
  // Reserving exactly 13 would copy the vector again on nearly each further call.
  if (out.capacity() < out.size() + matches) out.reserve(std::max(out.size() + matches, 2 * out.capacity()));
  EachFetchingAhead(v->begin(), v->size(), kAhead, [&](CScriptable* o) {
    if (o->IsTypeOf(cls)) out.push_back(o);
    return true;
  });
}

void CScriptable::GetAddedObjects(ScriptableVec& out, ClassId cls, RelationType type) const {
  const ApplyView* view = CObjectChangeTracker::view_;
  // While an apply view is set, an object it calls gone has no added links, and one it calls fresh
  // reports all its links as added.
  if (view && view->IsGone(this)) return;
  const bool all = fresh_ || (view && view->IsFresh(this));
  // Nothing linked since the last commit: the links need not be read.
  if (!all && !linksChanged_ && !freshLinked_) return;
  ForEachLinked(type, [&](CScriptable* o) {
    // A link is new if this object is, if the other object is, or if it was recorded since the
    // last commit. The three tests together cover the links that RecordLink leaves unlisted.
    if ((all || o->fresh_ || (changes_ && InChanges(changes_->added, type, o))) && o->IsTypeOf(cls))
      out.push_back(o);
  });
}

void CScriptable::GetRemovedObjects(ScriptableVec& out, ClassId cls, RelationType type) const {
  const ApplyView* view = CObjectChangeTracker::view_;
  if (view && view->IsFresh(this)) return;
  // The flag guarantees that changes_ exists.
  if (linksChanged_)
    for (const LinkChange& c : changes_->removed)
      if (c.type == type && c.other->IsTypeOf(cls)) out.push_back(c.other);
  // For an object gone in the view, the links it still has count as removed, next to those
  // recorded above.
  if (view && view->IsGone(this))
    ForEachLinked(type, [&](CScriptable* o) {
      if (o->IsTypeOf(cls)) out.push_back(o);
    });
}

// Answers null for an object that was fresh when it lost its parent, as no removal was recorded
// for it. An older object moved from A to B and then deleted names A: its stay under B was made
// and undone between commits and left no entry.
CScriptable* CScriptable::RemovedFromParent() const {
  // A deleted object still names the parent it was removed from until the
  // apply commits, so what it was under can be told to the ports.
  if (IsDeleted() && linksChanged_)
    for (auto it = changes_->removed.rbegin(); it != changes_->removed.rend(); ++it)
      if (it->type == RelationType::ChildParent()) return it->other;
  return nullptr;
}

// Both arguments are ignored; the hook is run in any case.
void CScriptable::MarkDelete(bool, bool) { MarkDeleteImpl(true); }

void CScriptable::MarkDeleteImpl(bool callHook) {
  // deleting_ stops a second entry while the first is still running, for instance from the hook or
  // from a child's deletion.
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
  // Copied because each child unlinks itself from children_ while it is being deleted. Children go
  // before their parent, so their hooks still find a parent that is not marked deleted.
  const ScriptableVec children(children_.begin(), children_.end());
  for (CScriptable* c : children) c->MarkDeleteImpl(callHook);
  // Set before the links are cut, so hooks and delegates called below see a deleted object, and
  // AddObject refuses to link it again.
  state_ = STATE_DELETED;
  Touch();
  // A snapshot across the link lists, since Unlink edits those lists during the loop.
  std::vector<std::pair<RelationType, CScriptable*>> links;
  if (parent_) links.emplace_back(RelationType::ChildParent(), parent_);
  for (CScriptable* o : children_) links.emplace_back(RelationType::ParentChild(), o);
  for (CScriptable* o : firstOther_.objects) links.emplace_back(firstOther_.type, o);
  for (const auto& s : others_)
    for (CScriptable* o : s.objects) links.emplace_back(s.type, o);
  for (const auto& [type, other] : links) {
    // A hook or delegate called for an earlier link may have cut this one already. The validation
    // hooks are not consulted, so a partner cannot block a deletion.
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
  // The upper bits of a handle select the page and the lower bits the slot. A page without slots
  // holds no object, so the answer is null, as it is for a handle past the last page.
  const size_t page = h >> kPageBits;
  if (page >= pages_.size() || !pages_[page].slots) return nullptr;
  return pages_[page].slots[h & kPageMask];
}

Handle CHandleRegistry::Add(CScriptable* obj) {
  // Handles are given out in rising order and a removed one is not handed out again, so an old
  // handle finds nothing rather than a newer object. AllNewestFirst relies on this order.
  const Handle h = next_++;
  const size_t page = h >> kPageBits;
  if (page >= pages_.size()) pages_.resize(page + 1);
  Page& p = pages_[page];
  // The array starts out filled with null, which marks a free slot. A page released by Remove gets
  // a new array here if the next handle still falls on it.
  if (!p.slots) p.slots = std::make_unique<CScriptable*[]>(kPageSize);
  p.slots[h & kPageMask] = obj;
  ++p.used;
  ++count_;
  return h;
}

void CHandleRegistry::Remove(Handle h) {
  const size_t page = h >> kPageBits;
  if (page >= pages_.size() || !pages_[page].slots) return;
  Page& p = pages_[page];
  CScriptable*& slot = p.slots[h & kPageMask];
  // A handle already removed changes neither count, so used still matches the occupied slots and
  // the page is not released early.
  if (!slot) return;
  slot = nullptr;
  --count_;
  if (--p.used == 0) p.slots.reset();  // a page of handles all gone costs nothing
}

std::vector<CScriptable*> CHandleRegistry::AllNewestFirst() const {
  std::vector<CScriptable*> out;
  out.reserve(count_);
  // Comparing before the decrement lets the unsigned index reach 0 and end there without wrapping.
  for (size_t page = pages_.size(); page-- > 0;) {
    if (!pages_[page].slots) continue;
    for (size_t i = kPageSize; i-- > 0;)
      if (CScriptable* o = pages_[page].slots[i]) out.push_back(o);
  }
  return out;
}

// ---- creator -----------------------------------------------------------------

CScriptable* CScriptableCreator::Create(ClassId cls, CScriptable* parent, bool createDefaults, bool init,
                                        int count) {
  CMetaClass* mc = CMetaClassManager::Instance().GetClass(cls);
  // An unknown id answers null, while a known class without a factory throws in the overload
  // below.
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
  // Must come before naming and linking: the relation checks ask for the object's class, and the
  // messages ask for its name.
  obj->Attach(cls);
  // A new map entry is 0, so the first object of a class gets 1. The number is used up even if
  // creation fails later.
  obj->nameNumber_ = ++NameCounters()[cls.GetClassId().GetAsInt()];
  obj->state_ = STATE_NEW;
  obj->Touch();
  try {
    if (parent && !parent->AddObject(*obj, RelationType::ParentChild())) {
      throw CQorInvalidArgument(parent->GetName() + " refused child " + obj->GetName());
    }
    if (createDefaults) {
      for (const MetaRelationInfo* r : CRelationManager::Instance().FindFromSource(PARENT_CHILD, cls)) {
        // Creates only what is lacking: with a minimum of 2 and one child present, one is added.
        // Each required child creates its own in turn, so the minimums must not lead back to the
        // same class.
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
    // Runs last, when the parent and the required children are in place.
    if (init && !obj->OnInit()) {
      // The object is marked without running the deletion hooks, and its children with it. Its
      // memory is released at the tracker's next commit, not here.
      obj->MarkDeleteImpl(false);
      return nullptr;
    }
  } catch (...) {
    // Undoes the link to the parent and any children made so far before the error goes on to the
    // caller.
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
  // Visited objects are not remembered: one reachable by two paths is returned twice, and the
  // links followed must not form a cycle.
  std::vector<const CScriptable*> stack{root};
  // Depth first, children in link order.
  while (!stack.empty()) {
    const CScriptable* cur = stack.back();
    stack.pop_back();
    ScriptableVec children;
    cur->GetObjects(children, CScriptable::CLASS_ID, type);
    // Pushed in reverse because the stack hands out the last entry first: for children a and b, b
    // is pushed and then a, so a and what lies below it come before b.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    // The root is the starting point and is never part of the result, even if its class fits.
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
  // A project marked deleted lives on until the next commit, so a new one takes its place here
  // instead.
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

const ApplyView* CObjectChangeTracker::view_ = nullptr;
// Counts from 1, so an object that never changed is never marked.
uint32_t CObjectChangeTracker::commits_ = 1;

// Does not look for duplicates; Touch keeps them out with tracked_.
void CObjectChangeTracker::Track(CScriptable* obj) { changed_.push_back(obj); }

void CObjectChangeTracker::Commit() {
  // Every change mark is of an earlier apply now. Should the count come
  // round, a mark of that old value would read as a change: a walk too many.
  if (++commits_ == 0) commits_ = 1;
  ScriptableVec changed;
  // Emptied before the work starts, so anything touched while objects are being destroyed goes on
  // the list for the next commit.
  changed.swap(changed_);
  ScriptableVec doomed;
  // Every changed object is written, with little work each: fetched well
  // ahead.
  EachFetchingAhead(changed.data(), changed.size(), 32, [&doomed](CScriptable* o) {
    o->tracked_ = false;
    // Links of a fresh object are never written down, so its first bytes
    // are all a new object's commit touches.
    if (!o->fresh_) o->changes_.reset();
    o->linksChanged_ = false;
    o->freshLinked_ = false;
    o->fresh_ = false;
    o->olderBelow_ = false;
    // Deleted objects are only collected here. Destroying them waits until the walk is over, so
    // nothing on the list is freed while it may still be read.
    if (o->IsDeleted())
      doomed.push_back(o);
    else
      o->state_ = STATE_CLEAN;
    return true;
  });
  for (CScriptable* o : doomed) {
    // Compared first, because Instance may already have put a new project in place of this one.
    if (o == gProject) gProject = nullptr;
    // Fetched while the object still exists. A class without a deleter falls back to plain delete.
    ScriptableDeleter del = o->GetMetaClass().GetDeleter();
    if (del)
      del(o);
    else
      delete o;
  }
}

}  // namespace qor::framework
