#pragma once
// Property values of an object or an archetype. A copy-on-write store reads
// through to its base (the class's archetype) until a value is written, so
// objects cost only what they change.
#include <memory>
#include <vector>

#include "qor/framework/Property.h"

namespace qor::framework {

class DataStore {
 public:
  DataStore() = default;
  virtual ~DataStore() = default;
  DataStore(const DataStore&) = delete;
  DataStore& operator=(const DataStore&) = delete;

  // The value of a property (this layer, then the base), or null.
  virtual const Property* Find(PropId id) const;
  // Adds a value; a value of the same id is replaced.
  void Add(std::unique_ptr<Property> p);
  // Adds a copy of every value of `other` (and its bases) that this store
  // does not hold yet.
  void Merge(const DataStore& other);
  // Ids of every value readable here, ascending.
  virtual std::vector<PropId> GetPropertyIds() const;

 protected:
  Property* FindOwn(PropId id) const;
  // Each id beside its value, so a search reads one block rather than a
  // value per step.
  struct Own {
    PropId id;
    std::unique_ptr<Property> value;
  };
  std::vector<Own> own_;  // sorted by id
};

class CowDataStore : public DataStore {
 public:
  explicit CowDataStore(const DataStore* base = nullptr) : base_(base) {}
  const DataStore* GetBase() const { return base_; }
  void SetBase(const DataStore* base) { base_ = base; }

  const Property* Find(PropId id) const override;
  // The value in this layer, copied from the base on first use; null when
  // neither holds the id. The copy is bound to `owner`.
  Property* FindForWrite(PropId id, CScriptable* owner = nullptr);
  std::vector<PropId> GetPropertyIds() const override;
  size_t GetOwnCount() const { return own_.size(); }

  template <typename T>
  const VectorProperty<T>* FindVector(PropId id) const {
    return dynamic_cast<const VectorProperty<T>*>(Find(id));
  }

 private:
  const DataStore* base_;
};

}  // namespace qor::framework
