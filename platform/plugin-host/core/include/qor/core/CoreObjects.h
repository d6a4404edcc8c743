#pragma once
// Base classes of the test-object core that plug-in objects derive from.
#include <cstdint>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::core {

class CDeviceGenProtoConfigurer;

// What a protocol configuration tells the traffic wizard about one of its
// traffic endpoints: the kind, the network blocks and the interface that
// carries the traffic.
struct ProtocolConfigEndpoints_t {
  int32_t kind = 0;
  qor::framework::ScriptableVec blocks;
  uint32_t handle = 0;
};

// Class ids of the host's start and stop protocol commands, whose status
// is kept per protocol configuration.
inline constexpr uint32_t START_PROTOCOL_COMMAND = 0x010A9000;
inline constexpr uint32_t STOP_PROTOCOL_COMMAND = 0x010AA000;

// Base of protocol configurations (a router's protocol settings). The
// virtual operations are those the host calls on every configuration; the
// bodies here are the host's defaults.
class CProtocolConfig : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01050000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  bool OnInit() override { return true; }

  // An interface the configuration uses changed.
  virtual void OnInterfaceUpdate(qor::framework::CScriptable* iface) { (void)iface; }
  virtual bool StartProtocol() { return false; }
  virtual bool StopProtocol() { return false; }
  virtual bool EstablishProtocol() { return false; }
  virtual bool AdvertiseProtocol() { return false; }
  // The port of the configuration went offline; `self` is the configuration.
  virtual void OnPortStateChangeOffline(qor::framework::CScriptable* self) { (void)self; }
  virtual void OnInterfacePartialUpdate(qor::framework::CScriptable* iface) { (void)iface; }
  virtual void GetAssociatedEndpoints(std::vector<ProtocolConfigEndpoints_t>& out) const { out.clear(); }
  // Whether the interfaces the configuration uses may be deleted under it.
  virtual bool CanDeleteUsesIf() const { return false; }
  virtual void SetEventLog(bool on) { (void)on; }

  // Set by protocol control after a successful start or establish, cleared
  // after a stop; written directly by the control code.
  bool protocolStarted = false;

 protected:
  CProtocolConfig() = default;
};

// Base of result objects.
class CResult : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01051000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CResult() = default;
};

// Base of a protocol's device-wizard parameters.
class CDeviceGenProtocolParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01052000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  // The device wizard's configurer of the protocol (qor/core/DeviceGen.h);
  // the caller owns it. Null: the protocol takes no part.
  virtual CDeviceGenProtoConfigurer* CreateConfigurer() { return nullptr; }

 protected:
  CDeviceGenProtocolParams() = default;
};

}  // namespace qor::core
