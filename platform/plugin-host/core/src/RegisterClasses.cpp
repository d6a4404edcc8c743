// The core's classes are known from the moment the library loads.
#include "qor/core/CoreObjects.h"
#include "qor/core/DeviceGen.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"

namespace qor::core {
namespace {
// Runs during static initialization and asks for each meta class once, which builds it. A core
// class left out here stays unknown until something else calls its GetMetaClassStatic; the PHY and
// tunnel classes have their own such block.
[[maybe_unused]] const bool gRegistered = [] {
  CProtocolConfig::GetMetaClassStatic();
  CResult::GetMetaClassStatic();
  CDeviceGenProtocolParams::GetMetaClassStatic();
  CRouterGenParams::GetMetaClassStatic();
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
  // The two protocol commands are registered by id and name directly, with no meta class call of
  // their own in this block.
  qor::framework::CCommand::RegisterHostCommand(START_PROTOCOL_COMMAND, "StartProtocolCommand",
                                                "Start Protocol");
  qor::framework::CCommand::RegisterHostCommand(STOP_PROTOCOL_COMMAND, "StopProtocolCommand",
                                                "Stop Protocol");
  // A port holds the devices placed on it.
  qor::framework::CCommand::RegisterInputContainment(
      qor::framework::ClassId(CPort::CLASS_ID),
      qor::framework::RelationType(RELATION_DEVICE_PORT, qor::framework::RelationDir::SOURCE));
  // The value only gives the initializer something to store; the work is in the calls above.
  return true;
}();
}  // namespace
}  // namespace qor::core
