/*
 * Lets the device generator create IS-IS routers from one set of parameters. The first half
 * describes the parameter class to the framework and hands out a configurer, and the second half
 * is that configurer. It works in two steps: InitializeProperties sets up a system id that is
 * stepped per device, and CreateProtocolConfig then reads its current value for each new router
 * configuration. The other settings are copied unchanged to every device.
 */
#include "IsisDeviceGenProtocolParams.h"

#include "BllAssert.h"
#include "IsisRouterConfig.h"

namespace qor::isis {

using namespace qor::framework;

namespace load {
// Asking for the meta class builds it, so the class is known to the framework before any object of
// it exists.
void IsisDeviceGenProtocolParams() { CIsisDeviceGenProtocolParams::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisDeviceGenProtocolParams::GetMetaClassStatic() {
  // Built on the first call and shared by all later ones, so the description is put together only
  // once.
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisDeviceGenProtocolParams::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisDeviceGenProtocolParams::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisDeviceGenProtocolParams", "core.DeviceGenProtocolParams",
                    &qor::core::CDeviceGenProtocolParams::GetMetaClassStatic,
                    &meta::Factory<CIsisDeviceGenProtocolParams>);
  d.idlMapped = "na";
  d.ilMapped = "na";
  // The properties below refer to these enums by name, so a renamed entry has to be changed in
  // both places.
  d.enums = {{"EnumIsisIpVersion", kEnumIsisIpVersion},
             {"EnumIsisLevel", kEnumIsisLevel},
             {"EnumIsisMetricMode", kEnumIsisMetricMode}};
  // Defaults are given as text and have to fit their own property: the area default 000001 has
  // exactly the 6 digits that the pattern demands as a minimum.
  d.props = {
      Prop(PROP_IP_VERSION, "IpVersion", "u8", "IPV4", "IP Version").Enum("EnumIsisIpVersion"),
      Prop(PROP_LEVEL, "Level", "u8", "LEVEL2", "Level").Enum("EnumIsisLevel"),
      Prop(PROP_SYSTEM_ID, "SystemId", "mac", "00:00:00:00:00:01", "System ID"),
      Prop(PROP_SYSTEM_ID_STEP, "SystemIdStep", "mac", "00:00:00:00:00:01", "System ID Step"),
      Prop(PROP_AREA, "Area", "string", "000001", "Area")
          .RegExp("^[a-fA-F0-9]{6,28}$", "Area must contain 6 - 28 HEX values"),
      Prop(PROP_METRIC_MODE, "MetricMode", "u8", "NARROW_AND_WIDE", "Metric Mode").Enum("EnumIsisMetricMode"),
      Prop(PROP_ENABLE_GRACEFUL_RESTART, "EnableGracefulRestart", "bool", "false", "Enable Graceful Restart"),
      Prop(PROP_ENABLE_BFD, "EnableBfd", "bool", "false", "Enable BFD"),
  };
  d.relations = {meta::ParentChild(REL_PARENT_ROUTER_GEN_PARAMS, "ParentRouterGenParams",
                                   "core.RouterGenParams", qor::core::CRouterGenParams::CLASS_ID,
                                   "IsisDeviceGenProtocolParams", CLASS_ID, 0, -1)};
  return d;
}

// Every call allocates a new configurer and keeps no pointer to it, so its lifetime is up to the
// caller.
qor::core::CDeviceGenProtoConfigurer* CIsisDeviceGenProtocolParams::CreateConfigurer() {
  return new CIsisDeviceGenProtoConfigurer();
}

}  // namespace qor::isis

namespace {
constexpr const char* kSource = "src\\IsisDeviceGenProtocolParams";

// Turns the generic parameters into the IS-IS ones for both steps. The assertion stands before the
// dereference and also covers a null argument.
qor::isis::CIsisDeviceGenProtocolParams& IsisParams(qor::core::CDeviceGenProtocolParams* params) {
  auto* protoParams = dynamic_cast<qor::isis::CIsisDeviceGenProtocolParams*>(params);
  TRAVEX_ASSERT(protoParams != nullptr, "Failed getting protocol parameters.", "protoParams != 0", kSource);
  return *protoParams;
}
}  // namespace

void CIsisDeviceGenProtoConfigurer::InitializeProperties(qor::core::CDeviceGen&,
                                                         qor::core::CDeviceGenProtocolParams* params) {
  using qor::common::CMacAddress;
  auto& p = IsisParams(params);
  // The pointer is registered as a property and also kept in systemId_, because
  // CreateProtocolConfig reads the stepped value from it later.
  systemId_ = new qor::core::DeviceGenProp<CMacAddress>("SystemId", p.GetSystemId());
  AddProperty(systemId_, true);
  // With the default start and step, both ending in 01, one step leads to an id ending in 02. A
  // step of zero would give the devices the same system id.
  AddStepper("device", new qor::core::DeviceGenStepper<CMacAddress>(systemId_, p.GetSystemIdStep()));
}

qor::framework::CScriptable* CIsisDeviceGenProtoConfigurer::CreateProtocolConfig(
    qor::core::CDeviceGen& gen, qor::core::CDeviceGenProtocolParams* params,
    qor::framework::CScriptable* device, qor::framework::CScriptable*) {
  using qor::isis::CIsisDeviceGenProtocolParams;
  using qor::isis::CIsisRouterConfig;
  auto& p = IsisParams(params);
  // Guards the order of calls, since the system id exists only after InitializeProperties.
  TRAVEX_ASSERT(systemId_ != nullptr, "InitializeProperties has not run.", "systemId_ != 0", kSource);
  auto* cfg = dynamic_cast<CIsisRouterConfig*>(
      gen.CreateProtocol(device, qor::framework::ClassId(CIsisRouterConfig::CLASS_ID)));
  // Covers both a failed creation and an object of another class, before any setter is called.
  if (!cfg) return nullptr;
  cfg->SetSystemId(systemId_->GetValue());
  cfg->SetLevel(p.GetU8(CIsisDeviceGenProtocolParams::PROP_LEVEL));
  cfg->SetIpVersion(p.GetU8(CIsisDeviceGenProtocolParams::PROP_IP_VERSION));
  cfg->SetMetricMode(p.GetU8(CIsisDeviceGenProtocolParams::PROP_METRIC_MODE));
  cfg->SetArea1(p.GetArea());
  cfg->SetEnableGracefulRestart(p.GetBool(CIsisDeviceGenProtocolParams::PROP_ENABLE_GRACEFUL_RESTART));
  // The order matters: the BFD configuration is created only if BFD is wanted, and the flag is set
  // only if that creation succeeded. Otherwise the router keeps its own default and is still
  // returned.
  if (p.GetBool(CIsisDeviceGenProtocolParams::PROP_ENABLE_BFD) && cfg->CreateBfdRouterConfig())
    cfg->SetEnableBfd(true);
  return cfg;
}
