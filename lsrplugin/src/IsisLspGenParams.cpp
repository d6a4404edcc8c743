/*
 * Registers the metaclass of the LSP generation parameters and carries out the wizard's calls on
 * them. SetDefaults fills a new object with a topology and four route children, each carrying its
 * own IS-IS attribute object. CreateRoutes hands this whole object to a
 * CIsisRouteTopologyGenerator and keeps the resulting text, which GetSummaryInformation returns
 * later. The existence test and the deletion name the same pair of classes, so both work on LSP
 * configurations of router configurations.
 */
#include "IsisLspGenParams.h"

#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisRouteTopologyGenerator.h"
#include "IsisRouterConfig.h"
#include "qor/travex/RoutingObjects.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

using namespace qor::framework;

namespace load {
// Calling the getter is enough to build the metaclass; the returned reference is not needed here.
void IsisLspGenParams() { CIsisLspGenParams::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisLspGenParams::GetMetaClassStatic() {
  // A function-local static is initialised once, on the first call, even when threads race for it.
  // Later calls return the same object, so references to it stay valid while the program runs.
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLspGenParams::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisLspGenParams::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisLspGenParams", "routing.travex.ProtocolRouteGenParams",
                    &qor::travex::CProtocolRouteGenParams::GetMetaClassStatic,
                    &meta::Factory<CIsisLspGenParams>);
  d.profile = "none";
  d.idlMapped = "na";
  d.ilMapped = "na";
  d.enums = {{"EnumIsisLevel", kEnumIsisLevel}};
  // Defaults are given as text next to a type name, so the two have to agree: a "mac" default has
  // six groups, an "ip" default four numbers.
  d.props = {
      Prop(PROP_LEVEL, "Level", "u8", "LEVEL2", "Level").Enum("EnumIsisLevel"),
      Prop(PROP_IPV4_ADDR_START, "Ipv4AddrStart", "ip", "1.0.0.0", "Start IPv4 prefix"),
      Prop(PROP_IPV4_ADDR_END, "Ipv4AddrEnd", "ip", "223.255.255.255", "End IPv4 prefix"),
      Prop(PROP_IPV6_ADDR_START, "Ipv6AddrStart", "ipv6", "2000::", "Start IPv6 prefix"),
      Prop(PROP_IPV6_ADDR_END, "Ipv6AddrEnd", "ipv6", "3ffe::", "End IPv6 prefix"),
      Prop(PROP_SYSTEM_ID_START, "SystemIdStart", "mac", "10:00:00:00:00:01", "Starting system ID"),
      Prop(PROP_SYSTEM_ID_STEP, "SystemIdStep", "mac", "00:00:00:00:00:01", "System ID step"),
      Prop(PROP_ROUTER_ID_START, "RouterIdStart", "ip", "1.0.0.1", "Starting router ID"),
      Prop(PROP_ROUTER_ID_STEP, "RouterIdStep", "ip", "0.0.0.1", "Router ID step"),
      Prop(PROP_TE_ENABLED, "TeEnabled", "bool", "false", "Enable traffic engineering options"),
      Prop(PROP_ENABLE_LOOPBACK_ADVERTISEMENT, "EnableLoopbackAdvertisement", "bool", "false",
           "Advertise routes for loopback addresses"),
  };
  d.relations = {meta::ParentChild(REL_TE_PARAMS, "TeParams", "IsisLspGenParams", CLASS_ID,
                                   "routing.travex.TeParams", qor::travex::CTeParams::CLASS_ID, 0, -1)};
  return d;
}

void CIsisLspGenParams::SetDefaults() {
  CProtocolRouteGenParams::SetDefaults();
  CreateDefaultTopology();
  struct Child {
    uint32_t cls;
    uint8_t routeType;
    uint16_t primary;
    uint16_t secondary;
  };
  // One row per address family and route type. Internal routes start with metrics 1 and 2,
  // external ones with 10 and 20, replacing the 1 and 2 that the attribute class declares for
  // both.
  static const Child kChildren[] = {
      {qor::travex::CIpv4RouteGenParams::CLASS_ID, CIsisLspGenRouteAttrParams::INTERNAL, 1, 2},
      {qor::travex::CIpv4RouteGenParams::CLASS_ID, CIsisLspGenRouteAttrParams::EXTERNAL, 10, 20},
      {qor::travex::CIpv6RouteGenParams::CLASS_ID, CIsisLspGenRouteAttrParams::INTERNAL, 1, 2},
      {qor::travex::CIpv6RouteGenParams::CLASS_ID, CIsisLspGenRouteAttrParams::EXTERNAL, 10, 20},
  };
  CScriptableCreator creator;
  for (const Child& c : kChildren) {
    CScriptable* child = creator.CreateOwned(ClassId(c.cls), this, true, true, 0).release();
    // A child that cannot be created is skipped alone; the remaining rows are still tried.
    if (!child) continue;
    // The attributes are created with the route child, not this object, as their parent, which is
    // where GetFromRouteGenParams looks for them.
    auto attrHolder = creator.CreateFromClassId(CIsisLspGenRouteAttrParams::CLASS_ID, child, true, true, 0);
    if (auto* routeGen = dynamic_cast<qor::travex::CRouteGenParams*>(child))
      routeGen->SetEnableIpAddrOverride(false);
    // The cast also covers a null holder: the metrics and type are then simply not set.
    if (auto* attr = dynamic_cast<CIsisLspGenRouteAttrParams*>(attrHolder.get())) {
      attr->SetRouteType(c.routeType);
      attr->SetPrimaryMetric(c.primary);
      attr->SetSecondaryMetric(c.secondary);
    }
    // Gives up the holder's ownership, so that the attributes are not destroyed when it goes out
    // of scope at the end of the iteration.
    attrHolder.release();
  }
}

void CIsisLspGenParams::CreateRoutes() {
  CIsisRouteTopologyGenerator generator(*this);
  generator.CreateLsps();
  // Read only after CreateLsps has run; each run replaces the summary of the one before.
  summary_ = generator.GetSummary();
}

void CIsisLspGenParams::DeleteRoutes() {
  DeleteObjects("ISIS LSPs", CIsisRouterConfig::CLASS_ID, {CIsisLspConfig::CLASS_ID}, DevLogger());
}

bool CIsisLspGenParams::RoutesExist() {
  return ObjectsExist(CIsisRouterConfig::CLASS_ID, {CIsisLspConfig::CLASS_ID});
}

std::string CIsisLspGenParams::DeleteRoutesPromptString() {
  return "Delete existing LSPs on selected ISIS routers?";
}

std::string CIsisLspGenParams::GetSummaryInformation() { return summary_; }

}  // namespace qor::isis
