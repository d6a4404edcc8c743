// The core's classes are known from the moment the library loads.
#include "qor/core/CoreObjects.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"

namespace qor::core {
namespace {
// The initializer runs during static initialization for the sake of its calls; the bool merely
// gives it something to store, and maybe_unused is there because nothing reads it.
[[maybe_unused]] const bool gRegistered = [] {
  // A class added to the core needs its own call here to have its meta class requested at load.
  CProtocolConfig::GetMetaClassStatic();
  CResult::GetMetaClassStatic();
  CDeviceGenProtocolParams::GetMetaClassStatic();
  CPort::GetMetaClassStatic();
  CPhysicalPortGroup::GetMetaClassStatic();
  CPortGroupMember::GetMetaClassStatic();
  CEmulatedDevice::GetMetaClassStatic();
  CRouter::GetMetaClassStatic();
  CNetworkInterface::GetMetaClassStatic();
  CEmulatedIf::GetMetaClassStatic();
  CEthIIIf::GetMetaClassStatic();
  CIpv4If::GetMetaClassStatic();
  CIpv6If::GetMetaClassStatic();
  CNetworkBlock::GetMetaClassStatic();
  CIpv4NetworkBlock::GetMetaClassStatic();
  CIpv6NetworkBlock::GetMetaClassStatic();
  return true;
}();
}  // namespace
}  // namespace qor::core
