/*
 * Declares a parameters object whose values are read by property id through typed getters, and the
 * configurer that CreateConfigurer hands to the caller. The configurer's hooks take the generator
 * and the parameters by their base types, so an implementation that wants GetSystemId or GetArea
 * has to cast down first. Values stay with the parameters object; the one thing the configurer
 * holds itself is a pointer to its system id property, whose lifetime belongs to the base.
 */
#pragma once
// IS-IS in the host's device wizard: the parameters under a router-
// generation template, and the configurer that gives every generated
// device an IS-IS router with the system id stepped from device to device.
#include <string>

#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/common/MacAddress.h"
#include "qor/core/DeviceGen.h"

namespace qor::isis {

class CIsisDeviceGenProtocolParams : public qor::core::CDeviceGenProtocolParams {
 public:
  // The constants repeat those in IsisIds.h, so a number is changed there and not here.
  static constexpr uint32_t CLASS_ID = ids::isis_device_gen_protocol_params::CLASS_ID;
  static constexpr uint32_t REL_PARENT_ROUTER_GEN_PARAMS =
      ids::isis_device_gen_protocol_params::REL_PARENT_ROUTER_GEN_PARAMS;
  static constexpr qor::framework::PropId PROP_IP_VERSION =
      ids::isis_device_gen_protocol_params::PROP_IP_VERSION;
  static constexpr qor::framework::PropId PROP_LEVEL = ids::isis_device_gen_protocol_params::PROP_LEVEL;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID =
      ids::isis_device_gen_protocol_params::PROP_SYSTEM_ID;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID_STEP =
      ids::isis_device_gen_protocol_params::PROP_SYSTEM_ID_STEP;
  static constexpr qor::framework::PropId PROP_AREA = ids::isis_device_gen_protocol_params::PROP_AREA;
  static constexpr qor::framework::PropId PROP_METRIC_MODE =
      ids::isis_device_gen_protocol_params::PROP_METRIC_MODE;
  static constexpr qor::framework::PropId PROP_ENABLE_GRACEFUL_RESTART =
      ids::isis_device_gen_protocol_params::PROP_ENABLE_GRACEFUL_RESTART;
  static constexpr qor::framework::PropId PROP_ENABLE_BFD =
      ids::isis_device_gen_protocol_params::PROP_ENABLE_BFD;

  // A reference to the one description shared by the instances; GetMetaClass gives the same kind
  // of answer through a virtual call.
  static qor::framework::CMetaClass& GetMetaClassStatic();
  ~CIsisDeviceGenProtocolParams() override = default;
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }
  // A new configurer; the caller owns it.
  qor::core::CDeviceGenProtoConfigurer* CreateConfigurer() override;

  qor::common::CMacAddress GetSystemId() const { return GetMac(PROP_SYSTEM_ID); }
  qor::common::CMacAddress GetSystemIdStep() const { return GetMac(PROP_SYSTEM_ID_STEP); }
  std::string GetArea() const { return GetString(PROP_AREA); }

 protected:
  // Protected, with meta::Access as a friend, so that outside code cannot construct one directly.
  CIsisDeviceGenProtocolParams() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis

// Declared after namespace qor::isis has closed, so it is a global class: definitions and uses
// must not qualify it with qor::isis.
class CIsisDeviceGenProtoConfigurer : public qor::core::CDeviceGenProtoConfigurer {
 public:
  ~CIsisDeviceGenProtoConfigurer() override = default;
  std::string GetProtocolName() const override { return "Isis"; }
  void InitializeProperties(qor::core::CDeviceGen& gen, qor::core::CDeviceGenProtocolParams* params) override;
  // Deliberately empty body: nothing is done to a device at this step.
  void PrepareDevice(qor::core::CDeviceGen&, qor::framework::CScriptable*) override {}
  qor::framework::CScriptable* CreateProtocolConfig(qor::core::CDeviceGen& gen,
                                                    qor::core::CDeviceGenProtocolParams* params,
                                                    qor::framework::CScriptable* device,
                                                    qor::framework::CScriptable* unused) override;

 private:
  // Owned by the base (handed over with AddProperty).
  qor::core::DeviceGenProp<qor::common::CMacAddress>* systemId_ = nullptr;
};
