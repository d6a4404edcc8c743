#pragma once
// The objects of one class in one operation bucket: each once, in object
// (pointer) order. A port's apply puts tens of thousands of objects into a
// few of these and reads each back once, so they live in one array rather
// than a node per object: an object above the last one is appended, any
// other goes to an unsorted tail that the first read sorts and merges in.
// Filling in any order costs O(n log n) in all.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::travex {

// Asks for an object's first two cache lines (where a framework object
// keeps its class, state, links and values) ahead of their use: the
// objects of a bucket lie apart in memory, and a walk over thousands of
// them would otherwise wait on each in turn.
inline void PrefetchObject(const void* obj) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(obj);
  __builtin_prefetch(static_cast<const char*>(obj) + 64);
#else
  (void)obj;
#endif
}

class OperationObjectSet {
 public:
  using value_type = qor::framework::CScriptable*;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  void insert(value_type obj) {
    if (sorted_ == items_.size()) {
      if (!items_.empty() && items_.back() == obj) return;  // the last one again
      if (items_.empty() || items_.back() < obj) ++sorted_;
    }
    items_.push_back(obj);
  }
  size_t count(const qor::framework::CScriptable* obj) const { return find(obj) == end() ? 0 : 1; }
  const_iterator find(const qor::framework::CScriptable* obj) const {
    Settle();
    auto it = std::lower_bound(items_.begin(), items_.end(), obj);
    return it != items_.end() && *it == obj ? it : items_.end();
  }
  size_t erase(const qor::framework::CScriptable* obj) {
    Settle();
    auto it = std::lower_bound(items_.begin(), items_.end(), obj);
    if (it == items_.end() || *it != obj) return 0;
    items_.erase(it);
    sorted_ = items_.size();
    return 1;
  }
  size_t size() const {
    Settle();
    return items_.size();
  }
  bool empty() const { return items_.empty(); }
  void clear() {
    items_.clear();
    sorted_ = 0;
  }
  void reserve(size_t n) { items_.reserve(n); }
  const_iterator begin() const {
    Settle();
    return items_.begin();
  }
  // Both ends settle, whichever a caller asks for first.
  const_iterator end() const {
    Settle();
    return items_.end();
  }

 private:
  // Sorts the tail into the ordered part and drops the repeats. Objects
  // made one after the other mostly lie in ascending memory, so the tail is
  // mostly a few ascending runs (one per stretch of reused memory): those
  // are merged in one by one; a tail of many runs is sorted first.
  void Settle() const {
    if (sorted_ == items_.size()) return;
    constexpr size_t kMaxRuns = 16;
    const auto first = items_.begin();
    const auto last = items_.end();
    auto run = first + static_cast<std::ptrdiff_t>(sorted_);
    size_t descents = 0;
    for (auto it = run + 1; it < last && descents <= kMaxRuns; ++it) descents += *it < *(it - 1) ? 1 : 0;
    if (descents > kMaxRuns) std::sort(run, last);
    while (run != last) {
      const auto runEnd = std::is_sorted_until(run, last);
      std::inplace_merge(first, run, runEnd);
      run = runEnd;
    }
    items_.erase(std::unique(items_.begin(), items_.end()), items_.end());
    sorted_ = items_.size();
  }

  // Reads settle the tail, so they may change the layout (never the contents).
  mutable std::vector<value_type> items_;
  mutable size_t sorted_ = 0;  // the first sorted_ items are ordered and unique
};

}  // namespace qor::travex
