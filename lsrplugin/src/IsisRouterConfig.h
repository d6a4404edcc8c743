/*
 * Keeps the settings and the protocol state of one router as properties of the framework's object
 * model, and answers the routing framework's calls on them. The typed accessors are thin: each
 * passes a property id to the inherited getters and setters, so the values live in the base object
 * and the ids tie an accessor to its entry in the metaclass description. The metaclass is built on
 * first demand and shared by all instances. Start, stop and state changes arrive through the
 * virtual overrides, and the state queries read the same router-state property. The only data
 * member declared here is a flag kept outside the property system.
 */
#pragma once
// The IS-IS router: the protocol configuration placed under an emulated
// router. It owns the level-1 and level-2 TE parameters and the LSPs.
#include <string>
#include <vector>

#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"
#include "qor/framework/MetaInfo.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

// Enumerations the device-wizard parameters share with the router.
extern const qor::framework::MetaEnumerationInfo::Entry kEnumIsisIpVersion[];
// The extern declaration gives the const array external linkage, which it would otherwise lack.
// Its size is unknown to users of the header, so they must walk it to the entry with a null name
// and cannot use sizeof.
extern const qor::framework::MetaEnumerationInfo::Entry kEnumIsisLevel[];
extern const qor::framework::MetaEnumerationInfo::Entry kEnumIsisMetricMode[];

// Objects are not constructed directly, since the constructor is protected; creation goes through
// the metaclass machinery, which is given access as a friend.
class CIsisRouterConfig : public qor::travex::CRouterConfig {
 public:
  // The same id identifies the class in its own description and at its end of each relation, so it
  // is taken from one definition.
  static constexpr uint32_t CLASS_ID = ids::isis_router_config::CLASS_ID;
  // Relations.
  static constexpr uint32_t REL_PARENT_ROUTER = ids::isis_router_config::REL_PARENT_ROUTER;
  // Each level has its own relation and its own child class, so the parameters of one level can be
  // looked up without inspecting the other's.
  static constexpr uint32_t REL_CHILD_LEVEL1_TE_PARAMS = ids::isis_router_config::REL_CHILD_LEVEL1_TE_PARAMS;
  static constexpr uint32_t REL_CHILD_LEVEL2_TE_PARAMS = ids::isis_router_config::REL_CHILD_LEVEL2_TE_PARAMS;
  // Properties.
  static constexpr qor::framework::PropId PROP_IP_VERSION = ids::isis_router_config::PROP_IP_VERSION;
  // An id only selects the property; its width is fixed by the description. A new accessor has to
  // use the getter of that width, as GetU8 for an entry declared u8.
  static constexpr qor::framework::PropId PROP_LEVEL = ids::isis_router_config::PROP_LEVEL;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID = ids::isis_router_config::PROP_SYSTEM_ID;
  static constexpr qor::framework::PropId PROP_CIRCUIT_ID = ids::isis_router_config::PROP_CIRCUIT_ID;
  static constexpr qor::framework::PropId PROP_AREA1 = ids::isis_router_config::PROP_AREA1;
  static constexpr qor::framework::PropId PROP_AREA2 = ids::isis_router_config::PROP_AREA2;
  static constexpr qor::framework::PropId PROP_AREA3 = ids::isis_router_config::PROP_AREA3;
  static constexpr qor::framework::PropId PROP_HELLO_INTERVAL = ids::isis_router_config::PROP_HELLO_INTERVAL;
  static constexpr qor::framework::PropId PROP_HELLO_MULTIPLIER =
      ids::isis_router_config::PROP_HELLO_MULTIPLIER;
  static constexpr qor::framework::PropId PROP_PSN_INTERVAL = ids::isis_router_config::PROP_PSN_INTERVAL;
  static constexpr qor::framework::PropId PROP_FLOOD_DELAY = ids::isis_router_config::PROP_FLOOD_DELAY;
  static constexpr qor::framework::PropId PROP_LSP_REFRESH_TIME =
      ids::isis_router_config::PROP_LSP_REFRESH_TIME;
  static constexpr qor::framework::PropId PROP_RETRANSMISSION_INTERVAL =
      ids::isis_router_config::PROP_RETRANSMISSION_INTERVAL;
  static constexpr qor::framework::PropId PROP_LSP_SIZE = ids::isis_router_config::PROP_LSP_SIZE;
  // This property and the remaining time are the two that may have no value, which is why they
  // have HasValue accessors as well.
  static constexpr qor::framework::PropId PROP_TE_ROUTER_ID = ids::isis_router_config::PROP_TE_ROUTER_ID;
  static constexpr qor::framework::PropId PROP_METRIC_MODE = ids::isis_router_config::PROP_METRIC_MODE;
  static constexpr qor::framework::PropId PROP_L1_METRIC = ids::isis_router_config::PROP_L1_METRIC;
  static constexpr qor::framework::PropId PROP_L1_WIDE_METRIC = ids::isis_router_config::PROP_L1_WIDE_METRIC;
  static constexpr qor::framework::PropId PROP_L2_METRIC = ids::isis_router_config::PROP_L2_METRIC;
  static constexpr qor::framework::PropId PROP_L2_WIDE_METRIC = ids::isis_router_config::PROP_L2_WIDE_METRIC;
  static constexpr qor::framework::PropId PROP_ENABLE_GRACEFUL_RESTART =
      ids::isis_router_config::PROP_ENABLE_GRACEFUL_RESTART;
  static constexpr qor::framework::PropId PROP_T1_TIMER = ids::isis_router_config::PROP_T1_TIMER;
  static constexpr qor::framework::PropId PROP_REMAINING_TIME = ids::isis_router_config::PROP_REMAINING_TIME;
  static constexpr qor::framework::PropId PROP_ENABLE_EVENT_LOG =
      ids::isis_router_config::PROP_ENABLE_EVENT_LOG;
  static constexpr qor::framework::PropId PROP_ENABLE_BFD = ids::isis_router_config::PROP_ENABLE_BFD;
  static constexpr qor::framework::PropId PROP_ROUTER_STATE = ids::isis_router_config::PROP_ROUTER_STATE;

  // EnumIsisIpVersion (bit 0 IPv4, bit 1 IPv6).
  enum IpVersion : uint8_t { IPV4 = 1, IPV6 = 2, IPV4_AND_IPV6 = 3 };
  // EnumIsisLevel.
  enum Level : uint8_t { LEVEL1 = 1, LEVEL2 = 2, LEVEL1_AND_2 = 3 };
  // EnumIsisMetricMode.
  enum MetricMode : uint8_t { NARROW = 1, WIDE = 2, NARROW_AND_WIDE = 3 };
  // EnumIsisRouterState: the router's protocol state.
  enum RouterState : uint16_t { NONE = 0, IDLE = 1, INIT = 2, UP = 3, GR = 4, GR_HELPER = 5 };

  // Needs no instance, so it can serve for registration and for creating the first object. The
  // virtual form below returns the same metaclass for an object known only by a base pointer.
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  ~CIsisRouterConfig() override;

  // ---- life cycle and state handling
  bool OnInit() override;
  bool OnMarkDelete() override;
  bool IsSingleton() const override { return false; }

  // ---- protocol-configuration operations
  void OnInterfaceUpdate(qor::framework::CScriptable* iface) override;
  // Where only the weak definitions are linked, this call and the next three throw CQorLogicError
  // rather than return false, so the result alone does not cover every failure.
  bool StartProtocol() override;
  bool StopProtocol() override;
  bool EstablishProtocol() override;
  bool AdvertiseProtocol() override;
  void OnPortStateChangeOffline(qor::framework::CScriptable* self) override;
  void GetAssociatedEndpoints(std::vector<qor::core::ProtocolConfigEndpoints_t>& out) const override;
  bool CanDeleteUsesIf() const override { return true; }
  void SetCommandStatusOnStartStopProtocol(bool start) override;
  uint32_t RoutingSetEventLog(bool on) override;
  uint8_t GetIsProtoStateUp() const override;
  // Gives the raw state, 0 to 5, unlike GetIsProtoStateUp(), which reduces it to 1 or 2. For a
  // router that is UP the two return 3 and 1.
  uint16_t GetProtoState() const override { return GetRouterState(); }
  void SetProtoState(std::vector<uint16_t> states) override;
  uint32_t GetDaemon() const override { return 0; }
  std::string GetFecInfo(uint32_t fec) const override;
  void ForceUnbind(qor::framework::CScriptable* endpoint) override;
  bool GetAdvertiseRouterFromEndpoint(qor::framework::CScriptable* endpoint,
                                      std::vector<qor::common::CIpAddress>& out) override;
  void UpdateCommandStatus(uint32_t commandClassId) override;
  // Only stores the setting under its property; no BFD session is started or stopped in this call.
  void SetEnableBfd(bool enable) override { Set(PROP_ENABLE_BFD, enable); }
  bool GetEnableBfd() const override { return GetBool(PROP_ENABLE_BFD); }
  void OnRouterPortRelationAdded(qor::framework::CScriptable* router, qor::framework::CScriptable* other,
                                 qor::framework::RelationType type, bool added) override;
  // Differs in case from the metaclass display name, ISIS, so the two texts cannot be compared or
  // exchanged as they stand.
  std::string GetProtocolName() const override { return "Isis"; }

  // Starts or stops the given router configurations together.
  static bool StartStopMultipleRouters(bool start, const qor::framework::ScriptableVec& objects);

  // ---- state summaries
  void CreateAndUpdatePortSummaryResult();
  void DecrementStateSummaryCounts();

  // ---- property delegates (registered by OnInit)
  void OnUpdateState(qor::framework::CScriptable* obj, qor::framework::PropId id);
  // Delegates receive the object and the property id but not the new value, which has to be read
  // back from the object.
  void OnUpdateEnableGracefulRestart(qor::framework::CScriptable* obj, qor::framework::PropId id);
  void OnUpdateMetricMode(qor::framework::CScriptable* obj, qor::framework::PropId id);

  // ---- typed accessors
  uint8_t GetIpVersion() const { return GetU8(PROP_IP_VERSION); }
  // The value is handed on as a plain number, so callers should pass one of the enum's values, 1
  // to 3.
  void SetIpVersion(uint8_t v) { Set(PROP_IP_VERSION, v); }
  // Test a level with a mask, not by equality: for LEVEL1_AND_2, 3 & LEVEL2 is non-zero, whereas
  // comparing with LEVEL2 would miss it.
  uint8_t GetLevel() const { return GetU8(PROP_LEVEL); }
  void SetLevel(uint8_t v) { Set(PROP_LEVEL, v); }
  // The declared range is the full 0 to 255 of the type, which leaves no spare number to mean that
  // the circuit id is unset.
  uint8_t GetCircuitId() const { return GetU8(PROP_CIRCUIT_ID); }
  void SetCircuitId(uint8_t v) { Set(PROP_CIRCUIT_ID, v); }
  uint8_t GetMetricMode() const { return GetU8(PROP_METRIC_MODE); }
  void SetMetricMode(uint8_t v) { Set(PROP_METRIC_MODE, v); }
  // This is the narrow metric, limited to 1 to 63 because the narrow IS-IS field has six bits. The
  // wide metric is a separate property, and setting one does not change the other here.
  uint8_t GetL1Metric() const { return GetU8(PROP_L1_METRIC); }
  void SetL1Metric(uint8_t v) { Set(PROP_L1_METRIC, v); }
  uint8_t GetL2Metric() const { return GetU8(PROP_L2_METRIC); }
  void SetL2Metric(uint8_t v) { Set(PROP_L2_METRIC, v); }

  uint16_t GetHelloInterval() const { return GetU16(PROP_HELLO_INTERVAL); }
  void SetHelloInterval(uint16_t v) { Set(PROP_HELLO_INTERVAL, v); }
  uint16_t GetHelloMultiplier() const { return GetU16(PROP_HELLO_MULTIPLIER); }
  void SetHelloMultiplier(uint16_t v) { Set(PROP_HELLO_MULTIPLIER, v); }
  uint16_t GetPsnInterval() const { return GetU16(PROP_PSN_INTERVAL); }
  void SetPsnInterval(uint16_t v) { Set(PROP_PSN_INTERVAL, v); }
  // In milliseconds, while the hello, PSN and retransmission intervals are in seconds. The
  // defaults show the difference: 33 here is 0.033 s, against a hello interval of 10 s.
  uint16_t GetFloodDelay() const { return GetU16(PROP_FLOOD_DELAY); }
  void SetFloodDelay(uint16_t v) { Set(PROP_FLOOD_DELAY, v); }
  uint16_t GetLspRefreshTime() const { return GetU16(PROP_LSP_REFRESH_TIME); }
  void SetLspRefreshTime(uint16_t v) { Set(PROP_LSP_REFRESH_TIME, v); }
  uint16_t GetRetransmissionInterval() const { return GetU16(PROP_RETRANSMISSION_INTERVAL); }
  void SetRetransmissionInterval(uint16_t v) { Set(PROP_RETRANSMISSION_INTERVAL, v); }
  uint16_t GetLspSize() const { return GetU16(PROP_LSP_SIZE); }
  void SetLspSize(uint16_t v) { Set(PROP_LSP_SIZE, v); }
  uint16_t GetT1Timer() const { return GetU16(PROP_T1_TIMER); }
  void SetT1Timer(uint16_t v) { Set(PROP_T1_TIMER, v); }
  // Check GetRemainingTimeHasValue() first. Zero lies within the declared range, so a returned 0
  // cannot be taken to mean that no time was given.
  uint16_t GetRemainingTime() const { return GetU16(PROP_REMAINING_TIME); }
  void SetRemainingTime(uint16_t v) { Set(PROP_REMAINING_TIME, v); }
  uint16_t GetRouterState() const { return GetU16(PROP_ROUTER_STATE); }
  // The property is described as read-only and not saved, so this belongs to protocol state
  // handling rather than to configuration. GetProtoState() and GetIsProtoStateUp() both read what
  // is stored here.
  void SetRouterState(uint16_t v) { Set(PROP_ROUTER_STATE, v); }

  // Needs 32 bits: the upper limit, 16777214, is far beyond the 65535 that a 16-bit accessor could
  // carry.
  uint32_t GetL1WideMetric() const { return GetU32(PROP_L1_WIDE_METRIC); }
  void SetL1WideMetric(uint32_t v) { Set(PROP_L1_WIDE_METRIC, v); }
  uint32_t GetL2WideMetric() const { return GetU32(PROP_L2_WIDE_METRIC); }
  void SetL2WideMetric(uint32_t v) { Set(PROP_L2_WIDE_METRIC, v); }

  bool GetEnableGracefulRestart() const { return GetBool(PROP_ENABLE_GRACEFUL_RESTART); }
  void SetEnableGracefulRestart(bool v) { Set(PROP_ENABLE_GRACEFUL_RESTART, v); }
  bool GetEnableEventLog() const { return GetBool(PROP_ENABLE_EVENT_LOG); }
  // Stores the flag only. RoutingSetEventLog() is a separate operation and is not called from
  // here.
  void SetEnableEventLog(bool v) { Set(PROP_ENABLE_EVENT_LOG, v); }

  // The area setters take their text by value (their published signature).
  // NOLINTBEGIN(performance-unnecessary-value-param)
  std::string GetArea1() const { return GetString(PROP_AREA1); }
  void SetArea1(std::string v) { Set(PROP_AREA1, v); }
  // May be empty, as may the third area, so code that gathers the router's areas has to skip empty
  // texts.
  std::string GetArea2() const { return GetString(PROP_AREA2); }
  void SetArea2(std::string v) { Set(PROP_AREA2, v); }
  std::string GetArea3() const { return GetString(PROP_AREA3); }
  void SetArea3(std::string v) { Set(PROP_AREA3, v); }
  // NOLINTEND(performance-unnecessary-value-param)

  qor::common::CMacAddress GetSystemId() const { return GetMac(PROP_SYSTEM_ID); }
  // Each new configuration starts with the same default, 00:00:00:00:00:01. IS-IS tells routers
  // apart by system id, so whoever creates several must give each its own.
  void SetSystemId(const qor::common::CMacAddress& v) { Set(PROP_SYSTEM_ID, v); }
  qor::common::CIpAddress GetTeRouterId() const { return GetIp(PROP_TE_ROUTER_ID); }
  void SetTeRouterId(const qor::common::CIpAddress& v) { Set(PROP_TE_ROUTER_ID, v); }

  // Presence is a question apart from the address itself; the property starts with no value, so
  // ask here before using GetTeRouterId().
  bool GetTeRouterIdHasValue() const { return GetNullableHasValue(PROP_TE_ROUTER_ID); }
  void SetTeRouterIdHasValue(bool has) { SetNullableHasValue(PROP_TE_ROUTER_ID, has); }
  bool GetRemainingTimeHasValue() const { return GetNullableHasValue(PROP_REMAINING_TIME); }
  void SetRemainingTimeHasValue(bool has) { SetNullableHasValue(PROP_REMAINING_TIME, has); }

  // Set when the metric mode changed since the children were last sorted
  // for sending; not a property.
  bool GetIsRtrChildAttrDirty() const { return IsRtrChildAttrDirty; }
  // Whoever acts on the flag has to pass false afterwards, as reading it does not clear it.
  void SetIsRtrChildAttrDirty(bool dirty) { IsRtrChildAttrDirty = dirty; }

 protected:
  CIsisRouterConfig() = default;
  friend struct meta::Access;

  // Moves the router of `handle` from its cached state to its current one
  // in the port's and the project's summaries.
  void UpdateSummaryState(qor::framework::Handle handle);

 private:
  // Returns the description by value for GetMetaClassStatic(), which consumes it once; editing a
  // later copy would not alter the metaclass already built.
  static meta::ClassDesc InitStaticMetaClass();

  // A plain member with no property id, so property access and the metaclass description do not
  // see it. It starts false in each new object.
  bool IsRtrChildAttrDirty = false;
};

}  // namespace qor::isis
