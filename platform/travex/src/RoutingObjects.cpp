/*
 * Builds the host's runtime class descriptions for the routing base classes, each on first
 * request, and hands the same one back on later calls. Asking for a class first asks for its
 * parent's description, so a parent is built before its children whatever the order of calls.
 * CTeParams alone is built with a factory and a deleter; the others can only serve as parents.
 */
#include "qor/travex/RoutingObjects.h"

#include "qor/framework/ClassBuilder.h"

namespace qor::travex {

using namespace qor::framework;

namespace {
// The two null arguments stand where CTeParams passes its factory and deleter, and the canCreate
// tag is set to "false" to match.
CMetaClass& Abstract(uint32_t id, const char* name, CMetaClass& parent) {
  return HostClassBuilder(id, name, &parent, nullptr, nullptr).Tag("canCreate", "false").Build();
}
}  // namespace

CMetaClass& CRouterConfig::GetMetaClassStatic() {
  // The function-local static runs the builder once, even when several threads make the first call
  // together, so the class id is not built twice.
  static CMetaClass& c = Abstract(CLASS_ID, "RouterConfig", qor::core::CProtocolConfig::GetMetaClassStatic());
  return c;
}
CMetaClass& CRouterConfig::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CChildObjectConfig::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(CLASS_ID, "ChildObjectConfig", CScriptable::GetMetaClassStatic());
  return c;
}
CMetaClass& CChildObjectConfig::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CRouteParams::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(CLASS_ID, "RouteParams", CScriptable::GetMetaClassStatic());
  return c;
}
CMetaClass& CRouteParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CTeParams::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "TeParams", &CScriptable::GetMetaClassStatic(),
                                          &HostFactory<CTeParams>, &HostDeleter)
                             .Build();
  return c;
}
CMetaClass& CTeParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CRoutingResult::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(CLASS_ID, "RoutingResult", qor::core::CResult::GetMetaClassStatic());
  return c;
}
CMetaClass& CRoutingResult::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CRoutingStateSummary::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(CLASS_ID, "RoutingStateSummary", qor::core::CResult::GetMetaClassStatic());
  return c;
}
CMetaClass& CRoutingStateSummary::GetMetaClass() const { return CScriptable::GetMetaClass(); }

}  // namespace qor::travex
