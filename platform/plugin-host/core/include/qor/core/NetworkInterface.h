#pragma once
// Network interfaces of emulated devices. An interface stack is a chain of
// interfaces, each linked to the one below it over RELATION_STACKED_ON
// (for example IPv4 over Ethernet II); protocol configurations use
// interfaces over RELATION_USES_IF.
#include "ngc1/Interfaces.h"
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

class CNetworkInterface : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x0100B000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // Fills the record of the stack from the bottom interface up to this one
  // (descriptors bottom to top, each interface in its type's list; each
  // record's BllHandle is the interface's handle). The route descriptor and
  // class id narrow what is filled; null and 0 fill the whole stack.
  // False (and the record emptied) when an interface of the stack has no
  // record type.
  bool GetNetworkInterfaceStackAsILStructs(ngc_1_bll::NetworkInterfaceStack_t& stack,
                                           const void* routeDescriptor = nullptr,
                                           qor::framework::ClassId classId = qor::framework::ClassId()) const;

 protected:
  CNetworkInterface() = default;
  // A stack link that would put an interface below itself is refused
  // (CQorInvalidArgument): a stack is a chain from the top down to the port.
  bool OnPreValidateRelationChange(qor::framework::RelationType type, qor::framework::CScriptable& other,
                                   bool added) override;
  // Appends this interface's record to its type's list of the stack and
  // answers its descriptor; false for an interface without a record type.
  virtual bool AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack,
                              ngc_1_bll::IfDescriptor_t& descriptor) const;
};

// An interface of an emulated device's stack.
class CEmulatedIf : public CNetworkInterface {
 public:
  static constexpr uint32_t CLASS_ID = 0x0100D000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // True when this interface or one below it changed since the last apply
  // (new, modified, deleted, or its stack link changed).
  bool IsIfStackDirty() const;
  // Whether the device reaches the port directly rather than through
  // another emulated router.
  bool GetIsDirectlyConnected() const { return directlyConnected_; }
  void SetIsDirectlyConnected(bool direct) { directlyConnected_ = direct; }

 protected:
  CEmulatedIf() = default;

 private:
  bool directlyConnected_ = true;
};

class CEthIIIf : public CEmulatedIf {
 public:
  static constexpr uint32_t CLASS_ID = 0x0100E000;
  static constexpr qor::framework::PropId PROP_SOURCE_MAC = 0x0100E001;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::common::CMacAddress GetSourceMac() const { return GetMac(PROP_SOURCE_MAC); }
  void SetSourceMac(const qor::common::CMacAddress& mac) { Set(PROP_SOURCE_MAC, mac); }

 protected:
  CEthIIIf() = default;
  bool AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack,
                      ngc_1_bll::IfDescriptor_t& descriptor) const override;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CEthIIIf>();
};

class CIpv4If : public CEmulatedIf {
 public:
  static constexpr uint32_t CLASS_ID = 0x01016000;
  static constexpr qor::framework::PropId PROP_ADDRESS = 0x01016001;
  static constexpr qor::framework::PropId PROP_GATEWAY = 0x01016002;
  static constexpr qor::framework::PropId PROP_PREFIX_LENGTH = 0x01016003;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::common::CIpAddress GetAddress() const { return GetIp(PROP_ADDRESS); }
  void SetAddress(const qor::common::CIpAddress& a) { Set(PROP_ADDRESS, a); }
  qor::common::CIpAddress GetGateway() const { return GetIp(PROP_GATEWAY); }
  void SetGateway(const qor::common::CIpAddress& a) { Set(PROP_GATEWAY, a); }
  uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
  void SetPrefixLength(uint8_t len) { Set(PROP_PREFIX_LENGTH, len); }

  // The address as the port's record holds it (network order).
  static void ToIdlIpv4Type(const qor::common::CIpAddress& in, ngc_1_bll::Ipv4Address_t& out);

 protected:
  CIpv4If() = default;
  bool AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack,
                      ngc_1_bll::IfDescriptor_t& descriptor) const override;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CIpv4If>();
};

class CIpv6If : public CEmulatedIf {
 public:
  static constexpr uint32_t CLASS_ID = 0x01017000;
  static constexpr qor::framework::PropId PROP_ADDRESS = 0x01017001;
  static constexpr qor::framework::PropId PROP_GATEWAY = 0x01017002;
  static constexpr qor::framework::PropId PROP_PREFIX_LENGTH = 0x01017003;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::common::CIpv6Address GetAddress() const { return GetIpv6(PROP_ADDRESS); }
  void SetAddress(const qor::common::CIpv6Address& a) { Set(PROP_ADDRESS, a); }
  qor::common::CIpv6Address GetGateway() const { return GetIpv6(PROP_GATEWAY); }
  void SetGateway(const qor::common::CIpv6Address& a) { Set(PROP_GATEWAY, a); }
  uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
  void SetPrefixLength(uint8_t len) { Set(PROP_PREFIX_LENGTH, len); }

  static void ToIdlIpv6Type(const qor::common::CIpv6Address& in, ngc_1_bll::Ipv6Address_t& out);

 protected:
  CIpv6If() = default;
  bool AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack,
                      ngc_1_bll::IfDescriptor_t& descriptor) const override;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CIpv6If>();
};

}  // namespace qor::core
