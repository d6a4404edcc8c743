#pragma once
// Scriptable objects: handle, name, class, property values, relations to
// other objects and their state since the last apply.
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qor/framework/MetaClass.h"

namespace qor::framework {

// Called after a relation of the object it is registered on changed:
// (that object, the other object, the relation as seen from that object, added).
using RelationChangeDelegate = Delegate<void(CScriptable*, CScriptable*, RelationType, bool)>;

class CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x00001000;
  static CMetaClass& GetMetaClassStatic();
  virtual CMetaClass& GetMetaClass() const;
  virtual ~CScriptable();
  CScriptable(const CScriptable&) = delete;
  CScriptable& operator=(const CScriptable&) = delete;

  // ---- identity
  Handle GetObjectHandle() const { return handle_; }
  Handle GetHandle() const { return handle_; }
  ClassId GetClassId() const { return Meta().GetClassId(); }
  bool IsTypeOf(ClassId id) const { return Meta().IsTypeOf(id); }
  const std::string& GetName() const { return name_ ? *name_ : DefaultName(); }
  void SetName(std::string name) { name_ = std::make_unique<std::string>(std::move(name)); }
  virtual bool IsSingleton() const { return false; }

  // ---- state since the last apply (as the apply under way sees it: see ApplyView)
  int GetObjectState() const;
  bool IsDeleted() const { return state_ == STATE_DELETED; }
  // True when neither this object nor anything below it (parent-child)
  // changed since the last apply: every state unchanged, no link made or
  // undone. Status and result values do not count, as for the states.
  // While an apply view is set it answers false, as the view may show the
  // objects otherwise. It costs one compare: a change marks its ancestors.
  bool IsUnchangedBelow() const;
  // True when this object and everything below it (parent-child) were made
  // since the last apply, by the real states (an apply view does not
  // count): such a subtree holds nothing older to look for.
  bool IsNewThroughout() const { return fresh_ && !olderBelow_; }

  // ---- typed property access; an unknown id or a value of the wrong type
  // throws CQorInvalidArgument, a refused value the validator's message.
  uint8_t GetU8(PropId id) const;
  uint16_t GetU16(PropId id) const;
  uint32_t GetU32(PropId id) const;
  uint64_t GetU64(PropId id) const;
  bool GetBool(PropId id) const;
  std::string GetString(PropId id) const;
  qor::common::CIpAddress GetIp(PropId id) const;
  qor::common::CIpv6Address GetIpv6(PropId id) const;
  qor::common::CMacAddress GetMac(PropId id) const;
  Handle GetHandleProp(PropId id) const { return GetU32(id); }

  // Integers go to any integer property whose width holds them.
  void Set(PropId id, uint8_t v);
  void Set(PropId id, uint16_t v);
  void Set(PropId id, uint32_t v);
  void Set(PropId id, uint64_t v);
  void Set(PropId id, int32_t v);
  void Set(PropId id, int64_t v);
  void Set(PropId id, bool v);
  void Set(PropId id, const std::string& v);
  void Set(PropId id, const char* v);
  void Set(PropId id, const qor::common::CIpAddress& v);
  void Set(PropId id, const qor::common::CIpv6Address& v);
  void Set(PropId id, const qor::common::CMacAddress& v);

  bool GetNullableHasValue(PropId id) const;
  void SetNullableHasValue(PropId id, bool has);

  // Text access (enumeration names, "null", lists joined by ",").
  std::string GetAsString(PropId id) const;
  void SetFromString(PropId id, const std::string& text);
  // The value of a property, or null when the object has none of that id.
  const Property* FindProperty(PropId id) const { return store_.Find(id); }

  CowDataStore& GetDataStore() { return store_; }
  const CowDataStore& GetDataStore() const { return store_; }
  // A list property for writing, bound to this object: changes through it
  // are validated and count as changes of this object.
  template <typename T>
  VectorProperty<T>& GetCollection(PropId id) {
    auto* p = dynamic_cast<VectorProperty<T>*>(store_.FindForWrite(id, this));
    if (!p) ThrowNoCollection(id);
    return *p;
  }
  template <typename T>
  const VectorProperty<T>& GetConstCollection(PropId id) const {
    auto* p = store_.FindVector<T>(id);
    if (!p) ThrowNoCollection(id);
    return *p;
  }

  // ---- relations. AddObject links this object and `other`: with a
  // DESTINATION direction this object is the source (parent), with SOURCE
  // the destination. Linking twice answers false; a link that no relation
  // description allows, or a second parent, throws CQorInvalidArgument.
  virtual bool AddObject(CScriptable& other, RelationType type = RelationType::ParentChild());
  virtual bool RemoveObject(CScriptable& other, RelationType type = RelationType::ParentChild());
  bool ContainsObject(const CScriptable& other, RelationType type = RelationType::ParentChild()) const;
  // First related object of the class (IsTypeOf), or null.
  virtual CScriptable* GetObject(ClassId cls, RelationType type = RelationType::ParentChild()) const;
  // Appends the related objects of the class, in link order.
  virtual void GetObjects(ScriptableVec& out, ClassId cls = CLASS_ID,
                          RelationType type = RelationType::ParentChild()) const;
  ScriptableVec GetObjects(ClassId cls = CLASS_ID, RelationType type = RelationType::ParentChild()) const {
    ScriptableVec v;
    GetObjects(v, cls, type);
    return v;
  }
  // Objects linked or unlinked since the last apply (appended to `out`).
  // A link made and undone before the apply appears in neither. An apply
  // view set by the host may show more (see ApplyView).
  void GetAddedObjects(ScriptableVec& out, ClassId cls,
                       RelationType type = RelationType::ParentChild()) const;
  void GetRemovedObjects(ScriptableVec& out, ClassId cls,
                         RelationType type = RelationType::ParentChild()) const;
  // A deleted object answers the parent it was removed from until the commit.
  CScriptable* GetParent() const { return parent_ ? parent_ : RemovedFromParent(); }

  // Marks the object and its children deleted: the object's OnMarkDelete
  // runs first, then its children are marked, then it is unlinked from every
  // relation. It keeps its handle until the apply commits. A hook that
  // throws stops the deletion (nothing is changed). The flags are
  // accepted for callers' sake; children always go with their parent.
  void MarkDelete(bool genEvent = true, bool deleteChildren = true);

  // ---- delegates
  void RegisterPropertyChangeDelegate(PropId id, const PropertyChangeDelegate& d);
  void UnregisterPropertyChangeDelegate(PropId id, const PropertyChangeDelegate& d);
  void RegisterRelationChangeDelegate(const RelationChangeDelegate& d);
  void UnregisterRelationChangeDelegate(const RelationChangeDelegate& d);

  // ---- hooks for derived classes
  // After creation under the parent and after the required children exist.
  virtual bool OnInit() { return true; }
  // Before MarkDelete unlinks the object.
  virtual bool OnMarkDelete() { return true; }
  // After a property value changed (before the delegates run).
  virtual void OnPropertyModified(PropId) {}
  // Before a link is made or undone; false refuses it.
  virtual bool OnPreValidateRelationChange(RelationType, CScriptable&, bool) { return true; }
  // A property-change delegate threw: by default the error leaves the
  // setter (and the delegates after it do not run). An object whose changes
  // come from the host rather than from a user (a port's link state)
  // reports the error instead and lets the other delegates run.
  virtual void OnPropertyDelegateFailed(PropId, std::exception_ptr error) {
    std::rethrow_exception(std::move(error));
  }
  // After a link was made or undone, on both objects.
  virtual void OnRelationModified(RelationType, CScriptable&, bool) {}

 protected:
  CScriptable();

 private:
  friend class CScriptableCreator;
  friend class CObjectChangeTracker;
  friend class Property;
  friend class ObjectTestInterface;
  // Objects of one relation seen from this object, in link order: a single
  // object in place, more in an array of their own.
  class LinkList {
   public:
    LinkList() : one_(nullptr) {}
    LinkList(LinkList&& o) noexcept : one_(o.one_), size_(o.size_), cap_(o.cap_) {
      o.one_ = nullptr;
      o.size_ = 0;
      o.cap_ = 1;
    }
    LinkList& operator=(LinkList&& o) noexcept;
    LinkList(const LinkList&) = delete;
    LinkList& operator=(const LinkList&) = delete;
    ~LinkList() {
      if (cap_ > 1) delete[] many_;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    CScriptable* const* begin() const { return cap_ > 1 ? many_ : &one_; }
    CScriptable* const* end() const { return begin() + size_; }
    void push_back(CScriptable* o);
    bool erase(const CScriptable* o);  // its first place; false when not there

   private:
    union {
      CScriptable* one_;
      CScriptable** many_;
    };
    uint32_t size_ = 0;
    uint32_t cap_ = 1;
  };
  // The objects of a relation type other than parent-child, seen from this
  // object (each direction is a type of its own).
  struct RelationSlot {
    RelationType type;
    LinkList objects;
  };
  // Links made and undone since the last commit. Only links between two
  // objects that were there at the last commit are written down: every link
  // of an object created since counts as made, and undoing such a link is
  // no change at all.
  struct LinkChange {
    RelationType type;
    CScriptable* other;
  };
  struct LinkChanges {
    std::vector<LinkChange> added;
    std::vector<LinkChange> removed;
  };
  struct PropDelegate {
    PropId id;
    PropertyChangeDelegate d;
  };
  struct Delegates {
    std::vector<PropDelegate> props;
    std::vector<RelationChangeDelegate> relations;
  };

  void Attach(CMetaClass& cls);  // called by the creator
  // The class GetMetaClass answers, kept since creation.
  const CMetaClass& Meta() const { return meta_ ? *meta_ : GetMetaClass(); }
  const Property& GetProp(PropId id, PropType t1, PropType t2 = PropType::STRING, bool any = false) const;
  template <typename T>
  const T& GetTyped(PropId id) const;
  template <typename T>
  void SetTyped(PropId id, const T& v);
  void SetUnsigned(PropId id, uint64_t v, bool negative);
  void Commit(std::unique_ptr<Property> candidate, Property& target);
  void PropertyChanged(PropId id);
  // A deleted object is gone for its users: its values cannot be set.
  void RefuseIfDeleted(PropId id) const;
  [[noreturn]] void ThrowNoCollection(PropId id) const;
  [[noreturn]] void ThrowWrongType(const Property& p) const;
  // The objects linked over a type other than child-to-parent (null when none).
  const LinkList* Linked(RelationType type) const {
    return type == RelationType::ParentChild() ? &children_ : LinkedOther(type);
  }
  const LinkList* LinkedOther(RelationType type) const;
  static uint8_t OthersBit(RelationType type) {
    return static_cast<uint8_t>(1U << ((type.id * 2U + static_cast<uint32_t>(type.dir)) & 7U));
  }
  LinkList& LinkedForWrite(RelationType type);
  template <typename F>
  void ForEachLinked(RelationType type, F&& f) const;
  bool InChanges(const std::vector<LinkChange>& list, RelationType type, const CScriptable* other) const;
  void RecordLink(CScriptable& other, RelationType type, bool made);
  const std::string& DefaultName() const;
  Delegates& GetDelegates();
  void Link(CScriptable& other, RelationType type);
  void Unlink(CScriptable& other, RelationType type);
  void NotifyRelation(CScriptable& other, RelationType type, bool added);
  void Touch();
  void MarkChangedBelow();
  // GetParent of an object without one: the parent a deleted object was removed from.
  CScriptable* RemovedFromParent() const;
  void MarkDeleteImpl(bool callHook);

  // What a walk over the tree reads (parent, class, change mark, state,
  // children) comes first, in the object's first 64 bytes. The heap aligns
  // objects to 16 bytes, so each 16 bytes here lie in one cache line: what
  // a walk reads of every object it passes (class, change mark, state)
  // shares one.
  CScriptable* parent_ = nullptr;  // the parent-child relation, both ways
  CMetaClass* meta_ = nullptr;
  // The tracker's apply count when this object or one below it last
  // changed. A change marks the chain of parents up to the first one marked
  // since the last commit; as every link change marks both ends, a marked
  // object's parent is marked too.
  uint32_t changedIn_ = 0;
  uint8_t state_ = STATE_NEW;
  bool tracked_ : 1;
  bool deleting_ : 1;
  // Set on a fresh object (and its fresh parents) when an older object is
  // linked below it; cleared with fresh_.
  bool olderBelow_ : 1;
  // What the link queries ask before reading further, kept here rather than
  // beside the links: changes_ holds link changes, or a fresh object was
  // linked to this one, since the last commit (the second may stay set
  // after that link is gone: it only sends the query on to the links).
  bool linksChanged_ : 1;
  bool freshLinked_ : 1;
  bool fresh_ = true;  // created since the last commit
  // One bit per relation type kept in others_ (OthersBit; types may share
  // a bit): a query for a type the object has no links of, the common
  // case, is answered here, without reading others_ (two cache lines on)
  // or its array (apart).
  uint8_t othersMask_ = 0;
  LinkList children_;
  Handle handle_ = NULL_HANDLE;
  // The first relation type other than parent-child is kept here, next to
  // what a walk reads (most objects link over one or two types, and a walk
  // asks for them object after object); the others in a list apart. Its
  // type is ParentChild() while unused (that type is never kept here).
  RelationSlot firstOther_;
  uint32_t nameNumber_ = 0;  // of the default name, made when first asked for
  CowDataStore store_;
  mutable std::unique_ptr<std::string> name_;
  std::vector<RelationSlot> others_;
  std::unique_ptr<LinkChanges> changes_;  // null while there are none
  std::unique_ptr<Delegates> delegates_;  // null while there are none
};

// Objects by handle. A deleted object stays findable until the apply commits.
class CHandleRegistry {
 public:
  static CHandleRegistry& Instance();
  CScriptable* Find(Handle h) const;
  CScriptable* Get(Handle h) const { return Find(h); }
  size_t GetCount() const { return count_; }

 private:
  friend class CScriptable;
  friend class CScriptableCreator;
  friend class CObjectChangeTracker;
  friend class ObjectTestInterface;
  Handle Add(CScriptable* obj);
  void Remove(Handle h);
  std::vector<CScriptable*> AllNewestFirst() const;
  // Handles are given in ascending order: a table per 4096 of them, dropped
  // when none of its objects is left.
  static constexpr unsigned kPageBits = 12;
  static constexpr size_t kPageSize = size_t(1) << kPageBits;
  static constexpr Handle kPageMask = kPageSize - 1;
  struct Page {
    std::unique_ptr<CScriptable*[]> slots;
    uint32_t used = 0;
  };
  std::vector<Page> pages_;
  size_t count_ = 0;
  Handle next_ = 1;
};

// Owns an object under construction: dropped while still holding it, it
// marks the object deleted, so an object whose set-up failed leaves the tree.
template <typename T = CScriptable>
class ScriptableHolder {
 public:
  ScriptableHolder() = default;
  explicit ScriptableHolder(T* obj) : obj_(obj) {}
  ScriptableHolder(ScriptableHolder&& o) noexcept : obj_(o.release()) {}
  ScriptableHolder& operator=(ScriptableHolder&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  ScriptableHolder(const ScriptableHolder&) = delete;
  ScriptableHolder& operator=(const ScriptableHolder&) = delete;
  ~ScriptableHolder() {
    try {
      reset();
    } catch (...) {
      // A mark-delete hook that throws cannot be reported from a
      // destructor; the object then stays as it is.
    }
  }
  T* get() const { return obj_; }
  T* operator->() const { return obj_; }
  T& operator*() const { return *obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  T* release() {
    T* o = obj_;
    obj_ = nullptr;
    return o;
  }
  void reset(T* obj = nullptr) {
    if (obj_ && obj_ != obj && !obj_->IsDeleted()) obj_->MarkDelete(true, true);
    obj_ = obj;
  }

 private:
  T* obj_ = nullptr;
};

class CScriptableCreator {
 public:
  // Creates an object of the class linked under `parent` (when given):
  // factory, handle, archetype values, parent link, the children that the
  // class's relation descriptions require (minimum count), then OnInit.
  // An unknown class gives null; an abstract class's factory throws.
  // The flags and count are accepted for callers' sake.
  CScriptable* Create(ClassId cls, CScriptable* parent, bool createDefaults = true, bool init = true,
                      int count = 0);
  CScriptable* Create(CMetaClass& cls, CScriptable* parent, bool createDefaults = true, bool init = true,
                      int count = 0);

  // Create, held in an owning holder until the caller releases it.
  ScriptableHolder<CScriptable> CreateOwned(ClassId cls, CScriptable* parent, bool createDefaults = true,
                                            bool init = true, int count = 0) {
    return ScriptableHolder<CScriptable>(Create(cls, parent, createDefaults, init, count));
  }
  ScriptableHolder<CScriptable> CreateFromClassId(uint32_t cls, CScriptable* parent,
                                                  bool createDefaults = true, bool init = true,
                                                  int count = 0) {
    return CreateOwned(ClassId(cls), parent, createDefaults, init, count);
  }
};

class CScriptableLocator {
 public:
  static CScriptableLocator& Instance();
  // Appends every object of the class found below `root` (root excluded)
  // over the relation, depth first, in link order.
  void GetObjects(ScriptableVec& out, ClassId cls, const CScriptable* root,
                  RelationType type = RelationType::ParentChild()) const;
};

// The project: root of the user's object tree.
class CProject : public CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x00003000;
  static CMetaClass& GetMetaClassStatic();
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
  // The active project; the first call creates one (the host always has one).
  static CProject& Instance();
  static CProject* GetCurrentActiveInstance() { return &Instance(); }
  bool IsSingleton() const override { return true; }

 protected:
  CProject() = default;
  friend CScriptable* CreateProjectObject();
};

// What one port's apply sees of the objects' states, when the port must be
// given more than the changes since the last apply. The host sets it around
// that port's apply handlers. A port that starts again from empty sees its
// objects as fresh: new, every current link added, none removed. A port
// that a device left sees the device and what is under it as gone: every
// current link removed (so the device's configurations read as removed from
// it), none added. Real states are not touched; other queries see them.
class ApplyView {
 public:
  void AddFresh(const CScriptable& obj) { fresh_.insert(&obj); }
  void AddGone(const CScriptable& obj) { gone_.insert(&obj); }
  bool IsFresh(const CScriptable* obj) const { return fresh_.count(obj) != 0; }
  bool IsGone(const CScriptable* obj) const { return gone_.count(obj) != 0; }
  bool IsEmpty() const { return fresh_.empty() && gone_.empty(); }

 private:
  std::unordered_set<const CScriptable*> fresh_;
  std::unordered_set<const CScriptable*> gone_;
};

// Object states since the last apply. The host's apply ends with Commit:
// new and modified objects become unchanged, link changes are forgotten and
// deleted objects are destroyed (their handles are released).
class CObjectChangeTracker {
 public:
  static CObjectChangeTracker& Instance();
  void Commit();
  // Objects changed since the last commit, in the order they first changed.
  const ScriptableVec& GetChangedObjects() const { return changed_; }

  // The view the object queries answer through (null: the real states). Not
  // owned; the setter clears it before the view goes.
  void SetView(const ApplyView* view) { view_ = view; }
  const ApplyView* GetView() const { return view_; }

 private:
  friend class CScriptable;
  friend class CScriptableCreator;
  friend class ObjectTestInterface;
  void Track(CScriptable* obj);
  ScriptableVec changed_;
  // The one tracker's view and count of commits, read by every state query
  // without going through Instance().
  static const ApplyView* view_;
  static uint32_t commits_;
};

inline int CScriptable::GetObjectState() const {
  const ApplyView* view = CObjectChangeTracker::view_;
  if (view && state_ != STATE_DELETED && view->IsFresh(this)) return STATE_NEW;
  return state_;
}

inline bool CScriptable::IsUnchangedBelow() const {
  return changedIn_ != CObjectChangeTracker::commits_ && !CObjectChangeTracker::view_;
}

}  // namespace qor::framework
