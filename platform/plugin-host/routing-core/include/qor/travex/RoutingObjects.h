#pragma once
// The routing core's base classes of protocol objects. Each has a meta
// class that plug-in classes name as their parent.
#include <cstdint>
#include <string>
#include <vector>

#include "qor/common/IpAddress.h"
#include "qor/core/CoreObjects.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::travex {

// Class ids of the routing core's establish and advertise protocol
// commands, whose status is kept per router configuration.
inline constexpr uint32_t ESTABLISH_PROTOCOL_COMMAND = 0x06012000;
inline constexpr uint32_t ADVERTISE_PROTOCOL_COMMAND = 0x06013000;

// Base of a routing protocol's router configuration, placed under an
// emulated router. Besides the host's protocol-configuration operations
// it keeps two values beside the properties: the interface-change flags
// that the configuration engine sets when it compares a router's
// interfaces, and the router state last counted in the state summaries.
class CRouterConfig : public qor::core::CProtocolConfig {
 public:
  static constexpr uint32_t CLASS_ID = 0x06002000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // Interface-change flags: 0x01 stack or binding, 0x02 IPv4, 0x04 IPv6
  // global, 0x08 IPv6 link-local.
  uint16_t GetIfChange() const { return ifChange_; }
  void SetIfChange(uint16_t flags) { ifChange_ = flags; }
  uint16_t GetCacheRouterState() const { return cacheRouterState_; }
  void SetCacheRouterState(uint16_t state) { cacheRouterState_ = state; }

  // Creates the BFD configuration of this configuration's emulated router
  // (or finds the one it has); false when there is no router or the core
  // cannot create it.
  bool CreateBfdRouterConfig();

  // ---- the routing core's protocol operations (defaults are the core's)
  virtual void SetCommandStatusOnStartStopProtocol(bool start) { (void)start; }
  // Switches event logging; answers the port's event-log limit.
  virtual uint32_t RoutingSetEventLog(bool on) {
    (void)on;
    return 0;
  }
  // 1 when the protocol is up, 2 otherwise.
  virtual uint8_t GetIsProtoStateUp() const { return 2; }
  virtual uint16_t GetProtoState() const { return 0; }
  // By value, as the host declares it.
  virtual void SetProtoState(std::vector<uint16_t> states) {  // NOLINT(performance-unnecessary-value-param)
    (void)states;
  }
  virtual uint32_t GetDaemon() const { return 0; }
  virtual std::string GetFecInfo(uint32_t fec) const {
    (void)fec;
    return {};
  }
  virtual void ForceUnbind(qor::framework::CScriptable* endpoint) { (void)endpoint; }
  virtual bool GetAdvertiseRouterFromEndpoint(qor::framework::CScriptable* endpoint,
                                              std::vector<qor::common::CIpAddress>& out) {
    (void)endpoint;
    (void)out;
    return false;
  }
  virtual void UpdateCommandStatus(uint32_t commandClassId) { (void)commandClassId; }
  virtual void SetEnableBfd(bool enable) { (void)enable; }
  virtual bool GetEnableBfd() const { return false; }
  // A relation of the configuration's router changed (router, other end,
  // relation as seen from the router, added).
  virtual void OnRouterPortRelationAdded(qor::framework::CScriptable* router,
                                         qor::framework::CScriptable* other,
                                         qor::framework::RelationType type, bool added) {
    (void)router;
    (void)other;
    (void)type;
    (void)added;
  }
  virtual std::string GetProtocolName() const { return {}; }

 protected:
  CRouterConfig() = default;

 private:
  uint16_t ifChange_ = 0;
  uint16_t cacheRouterState_ = 0;
};

// The BFD configuration of an emulated router.
class CBfdRouterConfig : public qor::core::CProtocolConfig {
 public:
  static constexpr uint32_t CLASS_ID = 0x06005000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CBfdRouterConfig() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CBfdRouterConfig>();
};

class CBfdInstanceManager {
 public:
  // Whether the router (an emulated router) has a BFD configuration.
  static bool IsBfdRouterConfigPresent(const qor::framework::CScriptable* router);
  // Switches off, on the object, every command bound to BFD configurations.
  static void ClearCommandStatus(qor::framework::Handle handle);
};

// Base of objects configured under a router configuration (LSPs, neighbours).
class CChildObjectConfig : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06003000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CChildObjectConfig() = default;
};

// Base of route blocks, with the route category.
class CRouteParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06004000;
  static constexpr qor::framework::PropId PROP_ROUTE_CATEGORY = 0x06004001;
  enum RouteCategory : uint8_t { UNDEFINED = 0, PRIMARY = 1, SECONDARY = 2, UNIQUE = 3 };
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint8_t GetRouteCategory() const { return GetU8(PROP_ROUTE_CATEGORY); }
  void SetRouteCategory(uint8_t category) { Set(PROP_ROUTE_CATEGORY, category); }
  virtual bool IsRouteCategory(uint8_t category) const { return GetRouteCategory() == category; }

 protected:
  CRouteParams() = default;
};

// Traffic-engineering parameters.
class CTeParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06006000;
  static constexpr qor::framework::PropId PROP_SUB_TLV = 0x06006001;
  static constexpr qor::framework::PropId PROP_BANDWIDTH_UNIT = 0x06006002;
  static constexpr qor::framework::PropId PROP_TE_LOCAL_IPV4_ADDR = 0x06006003;
  static constexpr qor::framework::PropId PROP_TE_REMOTE_IPV4_ADDR = 0x06006004;
  static constexpr qor::framework::PropId PROP_TE_GROUP = 0x06006005;
  static constexpr qor::framework::PropId PROP_TE_MAX_BANDWIDTH = 0x06006006;
  static constexpr qor::framework::PropId PROP_TE_RSVR_BANDWIDTH = 0x06006007;
  // Unreserved bandwidth of priority n: PROP_TE_UNRSVR_BANDWIDTH0 + n.
  static constexpr qor::framework::PropId PROP_TE_UNRSVR_BANDWIDTH0 = 0x06006008;
  // Sub-TLV bits: which values are advertised.
  static constexpr uint16_t SUB_TLV_GROUP = 0x01;
  static constexpr uint16_t SUB_TLV_MAX_BW = 0x02;
  static constexpr uint16_t SUB_TLV_MAX_RSV_BW = 0x04;
  static constexpr uint16_t SUB_TLV_UNRESERVED_BW = 0x08;
  static constexpr uint16_t SUB_TLV_LOCAL_IP = 0x10;
  static constexpr uint16_t SUB_TLV_REMOTE_IP = 0x20;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint16_t GetSubTlv() const { return GetU16(PROP_SUB_TLV); }
  void SetSubTlv(uint16_t bits) { Set(PROP_SUB_TLV, bits); }
  uint8_t GetBandwidthUnit() const { return GetU8(PROP_BANDWIDTH_UNIT); }
  void SetBandwidthUnit(uint8_t unit) { Set(PROP_BANDWIDTH_UNIT, unit); }
  qor::common::CIpAddress GetTeLocalIpv4Addr() const { return GetIp(PROP_TE_LOCAL_IPV4_ADDR); }
  void SetTeLocalIpv4Addr(const qor::common::CIpAddress& a) { Set(PROP_TE_LOCAL_IPV4_ADDR, a); }
  qor::common::CIpAddress GetTeRemoteIpv4Addr() const { return GetIp(PROP_TE_REMOTE_IPV4_ADDR); }
  void SetTeRemoteIpv4Addr(const qor::common::CIpAddress& a) { Set(PROP_TE_REMOTE_IPV4_ADDR, a); }
  uint32_t GetTeGroup() const { return GetU32(PROP_TE_GROUP); }
  void SetTeGroup(uint32_t v) { Set(PROP_TE_GROUP, v); }
  uint32_t GetTeMaxBandwidth() const { return GetU32(PROP_TE_MAX_BANDWIDTH); }
  void SetTeMaxBandwidth(uint32_t v) { Set(PROP_TE_MAX_BANDWIDTH, v); }
  uint32_t GetTeRsvrBandwidth() const { return GetU32(PROP_TE_RSVR_BANDWIDTH); }
  void SetTeRsvrBandwidth(uint32_t v) { Set(PROP_TE_RSVR_BANDWIDTH, v); }
  // Priority 0 to 7; another priority throws CQorInvalidArgument.
  uint32_t GetTeUnRsvrBandwidth(unsigned priority) const;
  void SetTeUnRsvrBandwidth(unsigned priority, uint32_t v);
  uint32_t GetTeUnRsvrBandwidth0() const { return GetTeUnRsvrBandwidth(0); }
  uint32_t GetTeUnRsvrBandwidth1() const { return GetTeUnRsvrBandwidth(1); }
  uint32_t GetTeUnRsvrBandwidth2() const { return GetTeUnRsvrBandwidth(2); }
  uint32_t GetTeUnRsvrBandwidth3() const { return GetTeUnRsvrBandwidth(3); }
  uint32_t GetTeUnRsvrBandwidth4() const { return GetTeUnRsvrBandwidth(4); }
  uint32_t GetTeUnRsvrBandwidth5() const { return GetTeUnRsvrBandwidth(5); }
  uint32_t GetTeUnRsvrBandwidth6() const { return GetTeUnRsvrBandwidth(6); }
  uint32_t GetTeUnRsvrBandwidth7() const { return GetTeUnRsvrBandwidth(7); }

  // Takes every traffic-engineering value of `other`.
  void CopyProperties(const CTeParams& other);

 protected:
  CTeParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CTeParams>();
};

// Base of per-router results.
class CRoutingResult : public qor::core::CResult {
 public:
  static constexpr uint32_t CLASS_ID = 0x06007000;
  static constexpr qor::framework::PropId PROP_BLL_HANDLE = 0x06007001;
  static constexpr qor::framework::PropId PROP_SECONDARY_HANDLE = 0x06007002;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // The configuration the results are of, and a second related object.
  qor::framework::Handle GetBllHandle() const { return GetU32(PROP_BLL_HANDLE); }
  void SetBllHandle(qor::framework::Handle h) { Set(PROP_BLL_HANDLE, h); }
  qor::framework::Handle GetSecondaryHandle() const { return GetU32(PROP_SECONDARY_HANDLE); }
  void SetSecondaryHandle(qor::framework::Handle h) { Set(PROP_SECONDARY_HANDLE, h); }

 protected:
  CRoutingResult() = default;
};

// Base of per-port and per-project router-state summaries.
class CRoutingStateSummary : public qor::core::CResult {
 public:
  static constexpr uint32_t CLASS_ID = 0x06008000;
  static constexpr qor::framework::PropId PROP_NOT_STARTED_COUNT = 0x06008001;
  static constexpr qor::framework::PropId PROP_ROUTER_UP_COUNT = 0x06008002;
  static constexpr qor::framework::PropId PROP_ROUTER_DOWN_COUNT = 0x06008003;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint32_t GetNotStartedCount() const { return GetU32(PROP_NOT_STARTED_COUNT); }
  void SetNotStartedCount(uint32_t n) { Set(PROP_NOT_STARTED_COUNT, n); }
  uint32_t GetRouterUpCount() const { return GetU32(PROP_ROUTER_UP_COUNT); }
  void SetRouterUpCount(uint32_t n) { Set(PROP_ROUTER_UP_COUNT, n); }
  uint32_t GetRouterDownCount() const { return GetU32(PROP_ROUTER_DOWN_COUNT); }
  void SetRouterDownCount(uint32_t n) { Set(PROP_ROUTER_DOWN_COUNT, n); }

 protected:
  CRoutingStateSummary() = default;
};

}  // namespace qor::travex
