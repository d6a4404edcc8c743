/*
 * Describes IPv4 route objects to the framework's meta system: their base class, the three
 * properties they add, and their links to an owning LSP and a network block. The description is
 * built once, on the first request for the meta class, and later requests share that result,
 * whether they come from an object or from the load function.
 */
#include "IsisLspConfig.h"
#include "IsisRouteParams.h"
#include "qor/core/NetworkBlock.h"

namespace qor::isis {

using namespace qor::framework;

namespace {
// The same values as the route type.
const MetaEnumerationInfo::Entry kEnumIsisMetricType[] = {{"INTERNAL", 1}, {"EXTERNAL", 2}, {nullptr, 0}};
}  // namespace

namespace load {
void Ipv4IsisRoutesConfig() { CIpv4IsisRoutesConfig::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIpv4IsisRoutesConfig::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIpv4IsisRoutesConfig::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIpv4IsisRoutesConfig::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "Ipv4IsisRoutesConfig", "IsisRouteParams",
                    &CIsisRouteParams::GetMetaClassStatic, &meta::Factory<CIpv4IsisRoutesConfig>);
  d.enums = {{"EnumIsisMetricType", kEnumIsisMetricType}};
  // Only properties that IPv4 routes add belong here. A narrow metric has six bits, hence the
  // upper limit of 63.
  d.props = {
      Prop(PROP_METRIC_TYPE, "MetricType", "u8", "INTERNAL", "Metric Type").Enum("EnumIsisMetricType"),
      Prop(PROP_METRIC, "Metric", "u8", "1", "Narrow Metric").Range(1, 63),
      Prop(PROP_ADMIN_TAG, "AdminTag", "u32", "0", "Admin Tag").List(0, 10),
  };
  // The withdraw command depends on both links: it climbs through the LSP to the router and reads
  // the network count from the child block.
  d.relations = {
      meta::ParentChild(REL_PARENT_ISIS_ROUTE_PARAMS, "ParentIsisRouteParams", "IsisLspConfig",
                        CIsisLspConfig::CLASS_ID, "Ipv4IsisRoutesConfig", CLASS_ID, 0, -1),
      meta::ParentChild(REL_CHILD_NETWORK_BLOCK, "ChildNetworkBlock", "Ipv4IsisRoutesConfig", CLASS_ID,
                        "core.Ipv4NetworkBlock", qor::core::CIpv4NetworkBlock::CLASS_ID, 1, 1),
  };
  return d;
}

}  // namespace qor::isis
