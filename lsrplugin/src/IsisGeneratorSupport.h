#pragma once
// What the two halves of the topology generator share
// (IsisRouteTopologyGenerator.cpp and IsisRouteGeneration.cpp): the source
// their log lines name, an emulated router's IS-IS configuration, and a
// child object created under a parent.
#include <cstdint>

#include "IsisRouterConfig.h"
#include "qor/core/Router.h"
#include "qor/framework/Scriptable.h"

namespace qor::isis::generator {

inline constexpr const char* kGeneratorSource = ".\\src\\IsisRouteTopologyGenerator";

inline CIsisRouterConfig* IsisConfig(const qor::core::CRouter* router) {
  return router ? dynamic_cast<CIsisRouterConfig*>(router->GetObject(CIsisRouterConfig::CLASS_ID)) : nullptr;
}

// The new child of class cls, or null when none of type T was made.
template <typename T>
T* CreateUnder(uint32_t cls, qor::framework::CScriptable& parent) {
  qor::framework::CScriptableCreator creator;
  qor::framework::ScriptableHolder<qor::framework::CScriptable> holder =
      creator.CreateOwned(qor::framework::ClassId(cls), &parent, true, true, 0);
  T* obj = dynamic_cast<T*>(holder.get());
  if (obj) holder.release();
  return obj;
}

}  // namespace qor::isis::generator
