/*
 * Keeps properties in a vector sorted by id, so lookups are binary searches. The copy-on-write
 * store layers its own properties over a shared base: reads fall through to the base, and the
 * first write copies the property into the store.
 */
#include "qor/framework/DataStore.h"

#include <algorithm>

namespace qor::framework {

namespace {
template <typename V>
auto LowerBound(V& v, PropId id) {
  return std::lower_bound(v.begin(), v.end(), id, [](const auto& own, PropId x) { return own.id < x; });
}
}  // namespace

Property* DataStore::FindOwn(PropId id) const {
  auto it = LowerBound(own_, id);
  return it != own_.end() && it->id == id ? it->value.get() : nullptr;
}

const Property* DataStore::Find(PropId id) const { return FindOwn(id); }

// Replacing a property destroys the old one, so pointers to it become invalid; null is ignored.
void DataStore::Add(std::unique_ptr<Property> p) {
  if (!p) return;
  const PropId id = p->GetPropertyId();
  auto it = LowerBound(own_, id);
  if (it != own_.end() && it->id == id) {
    it->value = std::move(p);
  } else {
    own_.insert(it, Own{id, std::move(p)});
  }
}

void DataStore::Merge(const DataStore& other) {
  for (PropId id : other.GetPropertyIds()) {
    if (!Find(id)) Add(other.Find(id)->Clone());
  }
}

std::vector<PropId> DataStore::GetPropertyIds() const {
  std::vector<PropId> ids;
  ids.reserve(own_.size());
  for (const auto& own : own_) ids.push_back(own.id);
  return ids;
}

const Property* CowDataStore::Find(PropId id) const {
  if (const Property* p = FindOwn(id)) return p;
  return base_ ? base_->Find(id) : nullptr;
}

// The clone is bound to owner and the base stays unchanged. Null means that neither layer has the
// id.
Property* CowDataStore::FindForWrite(PropId id, CScriptable* owner) {
  if (Property* p = FindOwn(id)) return p;
  const Property* b = base_ ? base_->Find(id) : nullptr;
  if (!b) return nullptr;
  auto copy = b->Clone();
  copy->Bind(owner);
  Property* raw = copy.get();
  Add(std::move(copy));
  return raw;
}

std::vector<PropId> CowDataStore::GetPropertyIds() const {
  std::vector<PropId> ids = DataStore::GetPropertyIds();
  if (base_) {
    for (PropId id : base_->GetPropertyIds())
      if (!FindOwn(id)) ids.push_back(id);
    // Base ids are appended after the own ones, so order must be restored: own 1, 5 and base 3, 5
    // give 1, 5, 3, then 1, 3, 5.
    std::sort(ids.begin(), ids.end());
  }
  return ids;
}

}  // namespace qor::framework
