/*
 * Registers the route attribute class and supplies its two lookups through the object tree.
 * GetLabel goes up to the route-generation parent for the first part of its text, while
 * GetFromRouteGenParams goes down from such a parent to its attributes.
 */
#include "IsisLspGenParams.h"

namespace qor::isis {

using namespace qor::framework;

namespace {
// The null name ends the table. The values repeat the RouteType enum in the header, including the
// step from 0 to 2, and must change together with it.
const MetaEnumerationInfo::Entry kEnumRouteType[] = {{"INTERNAL", 0}, {"EXTERNAL", 2}, {nullptr, 0}};
}  // namespace

namespace load {
void IsisLspGenRouteAttrParams() { CIsisLspGenRouteAttrParams::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisLspGenRouteAttrParams::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLspGenRouteAttrParams::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisLspGenRouteAttrParams::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisLspGenRouteAttrParams", "routing.travex.RouteGenRouteAttrParams",
                    &qor::travex::CRouteGenRouteAttrParams::GetMetaClassStatic,
                    &meta::Factory<CIsisLspGenRouteAttrParams>);
  d.idlMapped = "na";
  d.ilMapped = "na";
  d.enums = {{"EnumRouteType", kEnumRouteType}};
  d.props = {
      Prop(PROP_ROUTE_TYPE, "RouteType", "u8", "EXTERNAL", "Route type").Enum("EnumRouteType"),
      Prop(PROP_PRIMARY_METRIC, "PrimaryMetric", "u16", "1", "Primary Metric").Range(1, 65535),
      Prop(PROP_SECONDARY_METRIC, "SecondaryMetric", "u16", "2", "Secondary Metric").Range(1, 65535),
  };
  return d;
}

std::string CIsisLspGenRouteAttrParams::GetLabel() const {
  std::string label;
  // Without a parent the label is just the route type; with a parent labelled "A" an external
  // object reads "A External Routes".
  if (const qor::travex::CRouteGenParams* params = GetRouteGenParams()) label = params->GetLabel() + " ";
  switch (GetRouteType()) {
    case INTERNAL:
      return label + "Internal Routes";
    case EXTERNAL:
      return label + "External Routes";
    default:
      // An unknown type gives an empty string, dropping the parent's label as well.
      return {};
  }
}

CIsisLspGenRouteAttrParams* CIsisLspGenRouteAttrParams::GetFromRouteGenParams(
    const qor::travex::CRouteGenParams* params) {
  // Null comes back for null parameters, for a child without attributes and for attributes of
  // another class, so callers need a single check.
  return params ? dynamic_cast<CIsisLspGenRouteAttrParams*>(params->GetRouteAttrParams()) : nullptr;
}

}  // namespace qor::isis
