// The framework's own classes are known from the moment the library loads.
#include "qor/framework/Command.h"
#include "qor/framework/Scriptable.h"

namespace qor::framework {
namespace {
[[maybe_unused]] const bool gRegistered = [] {
  CScriptable::GetMetaClassStatic();
  CProject::GetMetaClassStatic();
  CCommand::GetMetaClassStatic();
  return true;
}();
}  // namespace
}  // namespace qor::framework
