/*
 * Gives typed access to the properties of route blocks. Values live in the framework's property
 * store and the accessors read and write them by property id, so the classes add no data members
 * apart from the traffic endpoint helper. The constructors are protected, so a block is created
 * through the meta-class code and then filled by the route generator with metric, type and up/down
 * bit. The concrete class decides whether a narrow metric exists.
 */
#pragma once
// Route blocks under a simulated LSP. What IPv4 and IPv6 route blocks share
// is in the abstract CIsisRouteParams, which also makes every block a
// traffic endpoint; the prefixes are the host's network block child.
#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/TrafficEndpointHelper.h"

namespace qor::isis {

class CIsisRouteParams : public qor::travex::CRouteParams {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_route_params::CLASS_ID;
  static constexpr qor::framework::PropId PROP_ROUTE_TYPE = ids::isis_route_params::PROP_ROUTE_TYPE;
  static constexpr qor::framework::PropId PROP_WIDE_METRIC = ids::isis_route_params::PROP_WIDE_METRIC;
  static constexpr qor::framework::PropId PROP_UP_DOWN = ids::isis_route_params::PROP_UP_DOWN;
  // EnumIsisRouteType (and EnumIsisMetricType).
  enum RouteType : uint8_t { INTERNAL = 1, EXTERNAL = 2 };

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  ~CIsisRouteParams() override = default;
  // One LSP can hold many blocks, as AddRouteToLsp asks for a new one per route.
  bool IsSingleton() const override { return false; }

  // Relation changes go to the traffic-endpoint helper only.
  void OnRelationModified(qor::framework::RelationType type, qor::framework::CScriptable& other,
                          bool added) override;
  // Switches the withdraw command of this block after command `commandClassId` ran.
  virtual void UpdateCommandStatus(uint32_t commandClassId);

  uint8_t GetRouteType() const { return GetU8(PROP_ROUTE_TYPE); }
  void SetRouteType(uint8_t v) { Set(PROP_ROUTE_TYPE, v); }
  uint32_t GetWideMetric() const { return GetU32(PROP_WIDE_METRIC); }
  // The argument type is wider than the property's declared range, 0 to 16777214.
  void SetWideMetric(uint32_t v) { Set(PROP_WIDE_METRIC, v); }
  uint8_t GetUpDown() const { return GetU8(PROP_UP_DOWN); }
  // The declared range is 0 to 1; the route generator turns its bool into one of the two first.
  void SetUpDown(uint8_t v) { Set(PROP_UP_DOWN, v); }

  const qor::travex::CTrafficEndpointHelper& GetTrafficEndpointHelper() const { return endpointHelper_; }

 protected:
  // The helper is bound to this object during construction, before OnRelationModified can forward
  // a relation change to it.
  CIsisRouteParams() { endpointHelper_.SetEndpoint(this); }

 private:
  static meta::ClassDesc InitStaticMetaClass();
  qor::travex::CTrafficEndpointHelper endpointHelper_;
};

// Adds to the shared part the narrow metric, its type and the administrative tags. The route
// generator puts at most 63 into the narrow metric, so a larger route metric is exact only in the
// wide one.
class CIpv4IsisRoutesConfig : public CIsisRouteParams {
 public:
  static constexpr uint32_t CLASS_ID = ids::ipv4_isis_routes_config::CLASS_ID;
  static constexpr uint32_t REL_PARENT_ISIS_ROUTE_PARAMS =
      ids::ipv4_isis_routes_config::REL_PARENT_ISIS_ROUTE_PARAMS;
  static constexpr uint32_t REL_CHILD_NETWORK_BLOCK = ids::ipv4_isis_routes_config::REL_CHILD_NETWORK_BLOCK;
  static constexpr qor::framework::PropId PROP_METRIC_TYPE = ids::ipv4_isis_routes_config::PROP_METRIC_TYPE;
  static constexpr qor::framework::PropId PROP_METRIC = ids::ipv4_isis_routes_config::PROP_METRIC;
  static constexpr qor::framework::PropId PROP_ADMIN_TAG = ids::ipv4_isis_routes_config::PROP_ADMIN_TAG;

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint8_t GetMetricType() const { return GetU8(PROP_METRIC_TYPE); }
  void SetMetricType(uint8_t v) { Set(PROP_METRIC_TYPE, v); }
  uint8_t GetMetric() const { return GetU8(PROP_METRIC); }
  void SetMetric(uint8_t v) { Set(PROP_METRIC, v); }
  // Writable and bound: changes count as changes of this block.
  qor::framework::VectorProperty<uint32_t>& GetAdminTag() { return GetCollection<uint32_t>(PROP_ADMIN_TAG); }
  const qor::framework::VectorProperty<uint32_t>& GetConstAdminTag() const {
    return GetConstCollection<uint32_t>(PROP_ADMIN_TAG);
  }

 protected:
  CIpv4IsisRoutesConfig() = default;
  // Lets the meta-class code reach the protected constructor.
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

// Declares no metric of its own: an IPv6 block carries only the inherited wide metric, which the
// route generator sets without the cap of 63.
class CIpv6IsisRoutesConfig : public CIsisRouteParams {
 public:
  static constexpr uint32_t CLASS_ID = ids::ipv6_isis_routes_config::CLASS_ID;
  static constexpr uint32_t REL_PARENT_ISIS_ROUTE_PARAMS =
      ids::ipv6_isis_routes_config::REL_PARENT_ISIS_ROUTE_PARAMS;
  static constexpr uint32_t REL_CHILD_NETWORK_BLOCK = ids::ipv6_isis_routes_config::REL_CHILD_NETWORK_BLOCK;

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CIpv6IsisRoutesConfig() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
