#include <algorithm>

#include "qor/framework/Scriptable.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace qor::framework {

namespace detail {
void ResetProjectPointer();
}

void ObjectTestInterface::DestroyAllObjects() {
  auto& reg = CHandleRegistry::Instance();
  std::vector<std::pair<Handle, CScriptable*>> all(reg.objects_.begin(), reg.objects_.end());
  // Newest first, so children go before their parents.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  detail::ResetProjectPointer();
  CObjectChangeTracker::Instance().changed_.clear();
  for (auto& kv : all) kv.second->tracked_ = false;
  for (auto& [h, obj] : all) {
    (void)h;
    ScriptableDeleter del = obj->GetMetaClass().GetDeleter();
    if (del)
      del(obj);
    else
      delete obj;
  }
  CObjectChangeTracker::Instance().changed_.clear();
}

}  // namespace qor::framework
