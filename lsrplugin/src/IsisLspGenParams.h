/*
 * Declares two classes whose settings live in the framework's property store under the PROP ids,
 * not in fields, so that the accessors are thin typed wrappers around Set and the Get functions.
 * The first takes the wizard's calls and holds the settings for the topology as a whole. The
 * second holds the metrics and type of one kind of route and sits below a route-generation child;
 * GetFromRouteGenParams leads from that child to it. Both have protected constructors and are
 * created through their metaclass factories.
 */
#pragma once
// What a user gives the host's route-generation wizard to generate a
// simulated IS-IS topology: the LSP-generation parameters (levels, address
// and id ranges, TE and loopback switches) and, under each of their
// route-generation children, the IS-IS route attributes.
#include <string>

#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"
#include "qor/travex/RouteGenParams.h"

namespace qor::isis {

// Besides its properties it keeps one plain field, the summary text, which is not declared as a
// property and so has no id, type name or default in the metaclass.
class CIsisLspGenParams : public qor::travex::CProtocolRouteGenParams {
 public:
  // The class, relation and property ids are aliases of the constants in IsisIds.h. Change a value
  // there, not here, so that code using either name keeps agreeing.
  static constexpr uint32_t CLASS_ID = ids::isis_lsp_gen_params::CLASS_ID;
  static constexpr uint32_t REL_TE_PARAMS = ids::isis_lsp_gen_params::REL_TE_PARAMS;
  static constexpr qor::framework::PropId PROP_LEVEL = ids::isis_lsp_gen_params::PROP_LEVEL;
  static constexpr qor::framework::PropId PROP_IPV4_ADDR_START =
      ids::isis_lsp_gen_params::PROP_IPV4_ADDR_START;
  static constexpr qor::framework::PropId PROP_IPV4_ADDR_END = ids::isis_lsp_gen_params::PROP_IPV4_ADDR_END;
  static constexpr qor::framework::PropId PROP_IPV6_ADDR_START =
      ids::isis_lsp_gen_params::PROP_IPV6_ADDR_START;
  static constexpr qor::framework::PropId PROP_IPV6_ADDR_END = ids::isis_lsp_gen_params::PROP_IPV6_ADDR_END;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID_START =
      ids::isis_lsp_gen_params::PROP_SYSTEM_ID_START;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID_STEP = ids::isis_lsp_gen_params::PROP_SYSTEM_ID_STEP;
  static constexpr qor::framework::PropId PROP_ROUTER_ID_START =
      ids::isis_lsp_gen_params::PROP_ROUTER_ID_START;
  static constexpr qor::framework::PropId PROP_ROUTER_ID_STEP = ids::isis_lsp_gen_params::PROP_ROUTER_ID_STEP;
  static constexpr qor::framework::PropId PROP_TE_ENABLED = ids::isis_lsp_gen_params::PROP_TE_ENABLED;
  static constexpr qor::framework::PropId PROP_ENABLE_LOOPBACK_ADVERTISEMENT =
      ids::isis_lsp_gen_params::PROP_ENABLE_LOOPBACK_ADVERTISEMENT;

  // Builds the metaclass on the first call and returns the same one afterwards.
  static qor::framework::CMetaClass& GetMetaClassStatic();
  ~CIsisLspGenParams() override = default;
  // Virtual, so that code holding only a base pointer still reaches the metaclass of this class.
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }

  // ---- the wizard's calls
  // The routing core's defaults, its default topology and four route
  // children: IPv4 and IPv6, internal and external.
  void SetDefaults() override;
  // Generates LSPs, neighbours and routes on the selected routers and keeps the summary.
  void CreateRoutes() override;
  // Deletes the LSPs of the selected routers' IS-IS configurations.
  void DeleteRoutes() override;
  // Tests for the same parent and child classes that DeleteRoutes names. Keep the two in step, or
  // the wizard could ask about objects that the deletion does not touch.
  bool RoutesExist() override;
  std::string DeleteRoutesPromptString() override;
  // Empty until CreateRoutes has run on this object.
  std::string GetSummaryInformation() override;

  // A plain number from EnumIsisLevel rather than an enum type; the declared default is LEVEL2.
  uint8_t GetLevel() const { return GetU8(PROP_LEVEL); }
  void SetLevel(uint8_t v) { Set(PROP_LEVEL, v); }
  qor::common::CIpAddress GetIpv4AddrStart() const { return GetIp(PROP_IPV4_ADDR_START); }
  void SetIpv4AddrStart(const qor::common::CIpAddress& v) { Set(PROP_IPV4_ADDR_START, v); }
  qor::common::CIpAddress GetIpv4AddrEnd() const { return GetIp(PROP_IPV4_ADDR_END); }
  void SetIpv4AddrEnd(const qor::common::CIpAddress& v) { Set(PROP_IPV4_ADDR_END, v); }
  // The default range runs from 2000:: to 3ffe::, inside the global unicast block 2000::/3. As
  // with IPv4, the bounds are stored independently.
  qor::common::CIpv6Address GetIpv6AddrStart() const { return GetIpv6(PROP_IPV6_ADDR_START); }
  void SetIpv6AddrStart(const qor::common::CIpv6Address& v) { Set(PROP_IPV6_ADDR_START, v); }
  qor::common::CIpv6Address GetIpv6AddrEnd() const { return GetIpv6(PROP_IPV6_ADDR_END); }
  void SetIpv6AddrEnd(const qor::common::CIpv6Address& v) { Set(PROP_IPV6_ADDR_END, v); }
  // An IS-IS system id is six bytes long, like a MAC address, hence the type. With the defaults,
  // start plus one step is 10:00:00:00:00:02.
  qor::common::CMacAddress GetSystemIdStart() const { return GetMac(PROP_SYSTEM_ID_START); }
  void SetSystemIdStart(const qor::common::CMacAddress& v) { Set(PROP_SYSTEM_ID_START, v); }
  qor::common::CMacAddress GetSystemIdStep() const { return GetMac(PROP_SYSTEM_ID_STEP); }
  void SetSystemIdStep(const qor::common::CMacAddress& v) { Set(PROP_SYSTEM_ID_STEP, v); }
  qor::common::CIpAddress GetRouterIdStart() const { return GetIp(PROP_ROUTER_ID_START); }
  void SetRouterIdStart(const qor::common::CIpAddress& v) { Set(PROP_ROUTER_ID_START, v); }
  qor::common::CIpAddress GetRouterIdStep() const { return GetIp(PROP_ROUTER_ID_STEP); }
  void SetRouterIdStep(const qor::common::CIpAddress& v) { Set(PROP_ROUTER_ID_STEP, v); }
  // Off by default, as is loopback advertisement.
  bool GetTeEnabled() const { return GetBool(PROP_TE_ENABLED); }
  void SetTeEnabled(bool v) { Set(PROP_TE_ENABLED, v); }
  bool GetEnableLoopbackAdvertisement() const { return GetBool(PROP_ENABLE_LOOPBACK_ADVERTISEMENT); }
  void SetEnableLoopbackAdvertisement(bool v) { Set(PROP_ENABLE_LOOPBACK_ADVERTISEMENT, v); }

 protected:
  // Protected, with meta::Access as a friend, so outside code creates objects through the
  // metaclass and its factory instead of directly.
  CIsisLspGenParams() = default;
  friend struct meta::Access;

 private:
  // Called from the static initialiser in GetMetaClassStatic, hence once per program run.
  static meta::ClassDesc InitStaticMetaClass();
  // Text taken from the generator at the end of CreateRoutes. It belongs to this object alone and
  // is returned by value.
  std::string summary_;
};

// Route attributes for a single route-generation child. SetDefaults of the parameters creates one
// for each of its four children, so internal and external routes of each address family can carry
// different metrics.
class CIsisLspGenRouteAttrParams : public qor::travex::CRouteGenRouteAttrParams {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_lsp_gen_route_attr_params::CLASS_ID;
  static constexpr qor::framework::PropId PROP_ROUTE_TYPE =
      ids::isis_lsp_gen_route_attr_params::PROP_ROUTE_TYPE;
  static constexpr qor::framework::PropId PROP_PRIMARY_METRIC =
      ids::isis_lsp_gen_route_attr_params::PROP_PRIMARY_METRIC;
  static constexpr qor::framework::PropId PROP_SECONDARY_METRIC =
      ids::isis_lsp_gen_route_attr_params::PROP_SECONDARY_METRIC;
  // EnumRouteType.
  enum RouteType : uint8_t { INTERNAL = 0, EXTERNAL = 2 };

  static qor::framework::CMetaClass& GetMetaClassStatic();
  ~CIsisLspGenRouteAttrParams() override = default;
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }
  // The parent's label and "Internal Routes" or "External Routes".
  std::string GetLabel() const override;

  // Holds a RouteType value as a plain number. The property's default is EXTERNAL, so code that
  // wants internal routes has to set it, as SetDefaults does.
  uint8_t GetRouteType() const { return GetU8(PROP_ROUTE_TYPE); }
  void SetRouteType(uint8_t v) { Set(PROP_ROUTE_TYPE, v); }
  // Both metrics are declared with the range 1 to 65535: zero is excluded, and the upper end is
  // the largest value a uint16_t holds.
  uint16_t GetPrimaryMetric() const { return GetU16(PROP_PRIMARY_METRIC); }
  void SetPrimaryMetric(uint16_t v) { Set(PROP_PRIMARY_METRIC, v); }
  uint16_t GetSecondaryMetric() const { return GetU16(PROP_SECONDARY_METRIC); }
  void SetSecondaryMetric(uint16_t v) { Set(PROP_SECONDARY_METRIC, v); }

  // The IS-IS attributes of a route-generation child, or null.
  static CIsisLspGenRouteAttrParams* GetFromRouteGenParams(const qor::travex::CRouteGenParams* params);

 protected:
  CIsisLspGenRouteAttrParams() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
