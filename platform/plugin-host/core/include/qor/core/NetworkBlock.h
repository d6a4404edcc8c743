/*
 * Models a run of networks as property-backed objects: the base class keeps the count and
 * increment shared by both address families, and the two derived classes add a typed start-address
 * list and a prefix length. The classes declare no data members; the accessors go through the
 * inherited property calls, keyed by property id.
 */
#pragma once
// Network blocks: a run of networks given by start addresses, prefix
// length, count and increment (route blocks hold one as their child).
#include "qor/common/IpAddress.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

class CNetworkBlock : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x0101B000;
  static constexpr qor::framework::PropId PROP_NETWORK_COUNT = 0x0101B001;
  static constexpr qor::framework::PropId PROP_ADDR_INCREMENT = 0x0101B002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  // Virtual, so a block held by base reference answers its real class; the static form answers for
  // the class it is named on.
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint32_t GetNetworkCount() const { return GetU32(PROP_NETWORK_COUNT); }
  void SetNetworkCount(uint32_t n) { Set(PROP_NETWORK_COUNT, n); }
  uint32_t GetAddrIncrement() const { return GetU32(PROP_ADDR_INCREMENT); }
  void SetAddrIncrement(uint32_t n) { Set(PROP_ADDR_INCREMENT, n); }

 protected:
  // Protected, with no factory friend as in the derived classes: it is there for them to build on.
  CNetworkBlock() = default;
};

class CIpv4NetworkBlock : public CNetworkBlock {
 public:
  static constexpr uint32_t CLASS_ID = 0x0101C000;
  static constexpr qor::framework::PropId PROP_START_IP_LIST = 0x0101C001;
  static constexpr qor::framework::PropId PROP_PREFIX_LENGTH = 0x0101C002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // Writable and bound: changes count as changes of the block.
  qor::framework::VectorProperty<qor::common::CIpAddress>& GetStartIpList() {
    return GetCollection<qor::common::CIpAddress>(PROP_START_IP_LIST);
  }
  // Chosen only through a const block; a reader holding a non-const one gets the writable overload
  // above.
  const qor::framework::VectorProperty<qor::common::CIpAddress>& GetStartIpList() const {
    return GetConstCollection<qor::common::CIpAddress>(PROP_START_IP_LIST);
  }
  uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
  void SetPrefixLength(uint8_t len) { Set(PROP_PREFIX_LENGTH, len); }

 protected:
  CIpv4NetworkBlock() = default;
  // Lets this one factory instantiation reach the protected constructor.
  friend qor::framework::CScriptable* qor::framework::HostFactory<CIpv4NetworkBlock>();
};

class CIpv6NetworkBlock : public CNetworkBlock {
 public:
  static constexpr uint32_t CLASS_ID = 0x0101D000;
  // Same name as in the IPv4 class but another id (0x0101D001, not 0x0101C001), so code handling
  // both families must pick the id by class.
  static constexpr qor::framework::PropId PROP_START_IP_LIST = 0x0101D001;
  static constexpr qor::framework::PropId PROP_PREFIX_LENGTH = 0x0101D002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::framework::VectorProperty<qor::common::CIpv6Address>& GetStartIpList() {
    return GetCollection<qor::common::CIpv6Address>(PROP_START_IP_LIST);
  }
  const qor::framework::VectorProperty<qor::common::CIpv6Address>& GetStartIpList() const {
    return GetConstCollection<qor::common::CIpv6Address>(PROP_START_IP_LIST);
  }
  uint8_t GetPrefixLength() const { return GetU8(PROP_PREFIX_LENGTH); }
  // Passed on as given; IPv6 prefix lengths run from 0 to 128.
  void SetPrefixLength(uint8_t len) { Set(PROP_PREFIX_LENGTH, len); }

 protected:
  CIpv6NetworkBlock() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CIpv6NetworkBlock>();
};

}  // namespace qor::core
