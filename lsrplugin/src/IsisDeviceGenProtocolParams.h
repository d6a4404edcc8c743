#pragma once
// IS-IS in the host's device wizard: the parameters under a router-
// generation template, and the configurer that gives every generated
// device an IS-IS router with the system id stepped from device to device.
#include <string>

#include "MetaClassBuilder.h"
#include "qor/common/MacAddress.h"
#include "qor/core/DeviceGen.h"

namespace qor::isis {

class CIsisDeviceGenProtocolParams : public qor::core::CDeviceGenProtocolParams {
 public:
  static constexpr uint32_t CLASS_ID = 0x0E009000;
  static constexpr uint32_t REL_PARENT_ROUTER_GEN_PARAMS = 0x0E009001;
  static constexpr qor::framework::PropId PROP_IP_VERSION = 0x0E009002;
  static constexpr qor::framework::PropId PROP_LEVEL = 0x0E009003;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID = 0x0E009004;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID_STEP = 0x0E009005;
  static constexpr qor::framework::PropId PROP_AREA = 0x0E009006;
  static constexpr qor::framework::PropId PROP_METRIC_MODE = 0x0E009007;
  static constexpr qor::framework::PropId PROP_ENABLE_GRACEFUL_RESTART = 0x0E009008;
  static constexpr qor::framework::PropId PROP_ENABLE_BFD = 0x0E009009;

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
  CIsisDeviceGenProtocolParams() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis

class CIsisDeviceGenProtoConfigurer : public qor::core::CDeviceGenProtoConfigurer {
 public:
  ~CIsisDeviceGenProtoConfigurer() override = default;
  std::string GetProtocolName() const override { return "Isis"; }
  void InitializeProperties(qor::core::CDeviceGen& gen, qor::core::CDeviceGenProtocolParams* params) override;
  void PrepareDevice(qor::core::CDeviceGen&, qor::framework::CScriptable*) override {}
  qor::framework::CScriptable* CreateProtocolConfig(qor::core::CDeviceGen& gen,
                                                    qor::core::CDeviceGenProtocolParams* params,
                                                    qor::framework::CScriptable* device,
                                                    qor::framework::CScriptable* unused) override;

 private:
  // Owned by the base (handed over with AddProperty).
  qor::core::DeviceGenProp<qor::common::CMacAddress>* systemId_ = nullptr;
};
