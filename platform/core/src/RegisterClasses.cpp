// The core's classes are known from the moment the library loads.
#include "qor/core/CoreObjects.h"

namespace qor::core {
namespace {
[[maybe_unused]] const bool gRegistered = [] {
  CProtocolConfig::GetMetaClassStatic();
  CResult::GetMetaClassStatic();
  CDeviceGenProtocolParams::GetMetaClassStatic();
  return true;
}();
}  // namespace
}  // namespace qor::core
