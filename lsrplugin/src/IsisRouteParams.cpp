/*
 * Describes to the meta-class system the properties that IPv4 and IPv6 route blocks have in
 * common, and hands relation changes to the traffic endpoint helper. The description is built
 * once, on the first call of GetMetaClassStatic, and the load function makes such a call.
 */
#include "IsisRouteParams.h"

namespace qor::isis {

using namespace qor::framework;

namespace {
const MetaEnumerationInfo::Entry kEnumIsisRouteType[] = {{"INTERNAL", 1}, {"EXTERNAL", 2}, {nullptr, 0}};
}  // namespace

namespace load {
void IsisRouteParams() { CIsisRouteParams::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisRouteParams::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisRouteParams::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisRouteParams::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisRouteParams", "routing.travex.RouteParams",
                    &qor::travex::CRouteParams::GetMetaClassStatic, &meta::AbstractFactory<CIsisRouteParams>);
  // The class is abstract: objects are made from its IPv4 and IPv6 subclasses instead.
  d.canCreate = false;
  d.enums = {{"EnumIsisRouteType", kEnumIsisRouteType}};
  // The wide metric stops at 16777214, one short of the 24-bit maximum 16777215, which IS-IS keeps
  // out of normal path computation.
  d.props = {
      Prop(PROP_ROUTE_TYPE, "RouteType", "u8", "INTERNAL", "Route Type").Enum("EnumIsisRouteType"),
      Prop(PROP_WIDE_METRIC, "WideMetric", "u32", "1", "Wide Metric").Range(0, 16777214),
      Prop(PROP_UP_DOWN, "UpDown", "u8", "0", "Up/Down Bit Set").Range(0, 1),
  };
  return d;
}

void CIsisRouteParams::OnRelationModified(RelationType type, CScriptable& other, bool added) {
  endpointHelper_.OnRelationModified(type, other, added);
}

}  // namespace qor::isis
