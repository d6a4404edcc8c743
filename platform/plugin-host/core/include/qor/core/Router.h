#pragma once
// Emulated devices: what protocol configurations are placed under.
#include "qor/common/IpAddress.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

// Base of emulated devices. A device runs on one port (relation
// RELATION_DEVICE_PORT), holds its interfaces as children and names its
// top-level interfaces over RELATION_TOP_LEVEL_IF.
class CEmulatedDevice : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01004000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // Tells the host's views that the device's state (for example the
  // availability of its commands) changed; counted, as no view runs here.
  void Update() { ++updates_; }
  uint64_t GetUpdateCount() const { return updates_; }

 protected:
  CEmulatedDevice() = default;

 private:
  uint64_t updates_ = 0;
};

class CRouter : public CEmulatedDevice {
 public:
  static constexpr uint32_t CLASS_ID = 0x01007000;
  static constexpr qor::framework::PropId PROP_ROUTER_ID = 0x01007001;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::common::CIpAddress GetRouterId() const { return GetIp(PROP_ROUTER_ID); }
  void SetRouterId(const qor::common::CIpAddress& id) { Set(PROP_ROUTER_ID, id); }

 protected:
  CRouter() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CRouter>();
};

}  // namespace qor::core
