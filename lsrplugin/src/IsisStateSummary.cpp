/*
 * Builds the metaclass that describes the summary's count properties and its place under a project
 * or a port. The load step calls GetMetaClassStatic, which builds the description on first use and
 * hands out the same object from then on; GetMetaClass gives instances that same object. The
 * not-started, up and down counts are not described here, as they belong to the base class.
 */
#include "IsisStateSummary.h"

#include "qor/core/Port.h"

namespace qor::isis {

using namespace qor::framework;

namespace load {
void IsisStateSummary() { CIsisStateSummary::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisStateSummary::GetMetaClassStatic() {
  // A function-local static is built on the first call, so the order in which source files are
  // initialised does not matter.
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisStateSummary::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisStateSummary::InitStaticMetaClass() {
  meta::ClassDesc d(CLASS_ID, "IsisStateSummary", "routing.travex.RoutingStateSummary",
                    &qor::travex::CRoutingStateSummary::GetMetaClassStatic,
                    &meta::Factory<CIsisStateSummary>);
  d.idlMapped = "na";
  d.ilMapped = "na";
  // Gives the five counts the same traits: unsigned, starting at 0, left out of saves and
  // read-only as properties.
  auto count = [](PropId id, const char* name, const char* display) {
    return meta::Prop(id, name, "u32", "0", display).Category("result").NoSave().ReadOnly();
  };
  d.props = {
      count(PROP_IDLE_COUNT, "IdleCount", "Idle Count"),
      count(PROP_INIT_COUNT, "InitCount", "Init Count"),
      count(PROP_UP_COUNT, "UpCount", "Up Count"),
      count(PROP_GR_COUNT, "GrCount", "GR Count"),
      count(PROP_GR_HELPER_COUNT, "GrHelperCount", "GR Helper Count"),
  };
  const uint32_t project = CProject::CLASS_ID;
  const uint32_t port = qor::core::CPort::CLASS_ID;
  // Project and port each get a parent-child and a result-child relation, because a summary can
  // hang under either owner and is attached to its port in both ways.
  d.relations = {
      meta::ParentChild(REL_SUMMARY_PARENT_PROJECT, "SummaryParentProject", "framework.Project", project,
                        "IsisStateSummary", CLASS_ID, 0, 1),
      meta::ResultChild(REL_PROJECT_SUMMARY_RESULT, "ProjectSummaryResult", "framework.Project", project,
                        "IsisStateSummary", CLASS_ID, 0, 1),
      meta::ParentChild(REL_SUMMARY_PARENT_PORT, "SummaryParentPort", "core.Port", port, "IsisStateSummary",
                        CLASS_ID, 0, 1),
      meta::ResultChild(REL_PORT_SUMMARY_RESULT, "PortSummaryResult", "core.Port", port, "IsisStateSummary",
                        CLASS_ID, 0, 1),
  };
  return d;
}

}  // namespace qor::isis
