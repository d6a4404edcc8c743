/*
 * Describes IPv6 route objects to the framework's meta system, building the description on first
 * request and sharing it afterwards. Unlike the IPv4 class it adds no properties of its own, so
 * only its relations set it apart from the common route base.
 */
#include "IsisLspConfig.h"
#include "IsisRouteParams.h"
#include "qor/core/NetworkBlock.h"

namespace qor::isis {

using namespace qor::framework;

namespace load {
void Ipv6IsisRoutesConfig() { CIpv6IsisRoutesConfig::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIpv6IsisRoutesConfig::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIpv6IsisRoutesConfig::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIpv6IsisRoutesConfig::InitStaticMetaClass() {
  meta::ClassDesc d(CLASS_ID, "Ipv6IsisRoutesConfig", "IsisRouteParams",
                    &CIsisRouteParams::GetMetaClassStatic, &meta::Factory<CIpv6IsisRoutesConfig>);
  // The child must be an IPv6 block: the withdraw command looks for that class when it finds no
  // IPv4 block.
  d.relations = {
      meta::ParentChild(REL_PARENT_ISIS_ROUTE_PARAMS, "ParentIsisRouteParams", "IsisLspConfig",
                        CIsisLspConfig::CLASS_ID, "Ipv6IsisRoutesConfig", CLASS_ID, 0, -1),
      meta::ParentChild(REL_CHILD_NETWORK_BLOCK, "ChildNetworkBlock", "Ipv6IsisRoutesConfig", CLASS_ID,
                        "core.Ipv6NetworkBlock", qor::core::CIpv6NetworkBlock::CLASS_ID, 1, 1),
  };
  return d;
}

}  // namespace qor::isis
