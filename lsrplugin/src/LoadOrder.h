#pragma once
// What the library builds when it is loaded, in its fixed order.
//
// The steps run from one static initialiser (LoadOrder.cpp), so the order
// does not depend on the order in which the linker places source files.
// A step is a function qor::isis::load::<Name>() declared weak in
// LoadOrder.cpp; the source file that owns the class defines it:
//
//   namespace qor::isis::load {
//   void IsisRouterConfig() { CIsisRouterConfig::GetMetaClassStatic(); }
//   }
//
// A step that no file defines yet is skipped. Class files keep no
// non-local objects with dynamic initialisation (use function-local
// statics), since a step may run before such objects are constructed.
#include <cstdint>
#include <vector>

namespace qor::isis {

struct LoadStep {
  int number;
  const char* what;  // the class or engine built by the step
  uint32_t classId;  // 0 for steps that build no class
  void (*run)();     // null when not built into this library
};

// The table in load order.
const std::vector<LoadStep>& GetLoadSteps();
// True once the steps have run (at load).
bool IsLoaded();

}  // namespace qor::isis
