/*
 * Deletes every object the handle registry lists, working from a copy of that list.
 */
#include <algorithm>

#include "qor/framework/Scriptable.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace qor::framework {

namespace detail {
void ResetProjectPointer();
}

void ObjectTestInterface::DestroyAllObjects() {
  // Newest first, so children go before their parents.
  const std::vector<CScriptable*> all = CHandleRegistry::Instance().AllNewestFirst();
  detail::ResetProjectPointer();
  CObjectChangeTracker::Instance().changed_.clear();
  // Done for all objects before the first delete, so no object is still flagged while others go.
  for (CScriptable* obj : all) obj->tracked_ = false;
  for (CScriptable* obj : all) {
    ScriptableDeleter del = obj->GetMetaClass().GetDeleter();
    if (del)
      del(obj);
    else
      delete obj;
  }
  // Emptied again in case a deletion recorded further changes.
  CObjectChangeTracker::Instance().changed_.clear();
}

}  // namespace qor::framework
