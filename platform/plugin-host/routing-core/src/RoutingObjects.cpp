/*
 * Builds the host metadata of the routing objects and implements the few operations on them that
 * need more than property access. Each GetMetaClassStatic builds its class on the first call into
 * a function-local static and asks for the base's metaclass while doing so, which makes the base
 * exist first. Classes that serve only as bases go through Abstract and have no factory; the
 * creatable ones bring a factory and a deleter. A router configuration can also add a BFD
 * configuration beside itself, under the same parent router.
 */
#include "qor/travex/RoutingObjects.h"

#include <algorithm>

#include "qor/core/NetworkBlock.h"
#include "qor/core/Router.h"
#include "qor/framework/ClassBuilder.h"
#include "qor/framework/Command.h"
#include "qor/travex/TrafficEndpointHelper.h"
#include "qor/travex/testing/RoutingTestInterface.h"

namespace qor::travex {

using namespace qor::framework;

namespace {
// Finishes the builder of a class that cannot be instantiated: the tag goes with the null factory
// and deleter its callers pass. The forwarding reference accepts both a temporary builder and the
// result of a call chain.
template <typename B>
CMetaClass& Abstract(B&& b) {
  return b.Tag("canCreate", "false").Build();
}

// Shared by the whole process and kept until set back, so a test that turns it on affects later
// calls as well.
bool gCreateBfdFails = false;

// Describes a result property: a read-only u32 starting at 0. One helper keeps the flag and
// category the same for the results below.
HostPropertyDef Result(PropId id, const char* name) {
  HostPropertyDef d{id, name, "u32", "0"};
  d.readOnly = true;
  d.category = "result";
  return d;
}
}  // namespace

void RoutingTestInterface::SetCreateBfdRouterConfigFails(bool fails) { gCreateBfdFails = fails; }

// ---- router configurations ---------------------------------------------------

CMetaClass& CRouterConfig::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(HostClassBuilder(
      CLASS_ID, "RouterConfig", &qor::core::CProtocolConfig::GetMetaClassStatic(), nullptr, nullptr));
  return c;
}
CMetaClass& CRouterConfig::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Returns true when the parent router ends up with a BFD configuration, whether it was made here
// or was already there, so repeated calls add no second one.
bool CRouterConfig::CreateBfdRouterConfig() {
  CScriptable* router = GetParent();
  // The test switch comes first, so a forced failure also applies to a router that already has a
  // BFD configuration.
  if (gCreateBfdFails || !router || !router->IsTypeOf(qor::core::CRouter::CLASS_ID)) return false;
  if (CBfdInstanceManager::IsBfdRouterConfigPresent(router)) return true;
  CScriptableCreator creator;
  // The router is passed, not this object: the presence check above looks among the router's
  // objects.
  return creator.Create(CBfdRouterConfig::GetMetaClassStatic(), router, true, true, 0) != nullptr;
}

CMetaClass& CBfdRouterConfig::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "BfdRouterConfig", &qor::core::CProtocolConfig::GetMetaClassStatic(),
                       &HostFactory<CBfdRouterConfig>, &HostDeleter)
          .Relation(0x06005001, "ParentRouter", PARENT_CHILD, qor::core::CRouter::CLASS_ID, CLASS_ID, 0, 1)
          .Build();
  return c;
}
CMetaClass& CBfdRouterConfig::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// A null router counts as having none.
bool CBfdInstanceManager::IsBfdRouterConfigPresent(const CScriptable* router) {
  return router && router->GetObject(CBfdRouterConfig::CLASS_ID) != nullptr;
}

// Sets the status to false, under this handle, of each command listed for the BFD configuration
// class; other classes' commands keep theirs.
void CBfdInstanceManager::ClearCommandStatus(Handle handle) {
  auto& status = CCommandStatusManager::Instance();
  for (ClassId cmd : status.GetCommands(ClassId(CBfdRouterConfig::CLASS_ID)))
    status.SetCommandStatus(handle, cmd, false);
}

// ---- children of router configurations ------------------------------------------

CMetaClass& CChildObjectConfig::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(
      HostClassBuilder(CLASS_ID, "ChildObjectConfig", &CScriptable::GetMetaClassStatic(), nullptr, nullptr));
  return c;
}
CMetaClass& CChildObjectConfig::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CRouteParams::GetMetaClassStatic() {
  // The default is given by its enumeration name, so renaming that entry means changing both
  // places.
  static CMetaClass& c = Abstract(
      HostClassBuilder(CLASS_ID, "RouteParams", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Enumeration(
              "EnumRouteCategory",
              {{"UNDEFINED", UNDEFINED}, {"PRIMARY", PRIMARY}, {"SECONDARY", SECONDARY}, {"UNIQUE", UNIQUE}})
          .Property({PROP_ROUTE_CATEGORY, "RouteCategory", "u8", "UNDEFINED", "EnumRouteCategory"}));
  return c;
}
CMetaClass& CRouteParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// ---- traffic engineering -------------------------------------------------------------

CMetaClass& CTeParams::GetMetaClassStatic() {
  // The lambda lets a loop add properties before Build while the static is still initialized only
  // once.
  static CMetaClass& c = []() -> CMetaClass& {
    HostClassBuilder b(CLASS_ID, "TeParams", &CScriptable::GetMetaClassStatic(), &HostFactory<CTeParams>,
                       &HostDeleter);
    // The upper limit of SubTlv is the OR of its flags, so a new flag has to be added there too.
    b.Enumeration("EnumBandwidthUnit", {{"BYTES_PER_SEC", 0}, {"BITS_PER_SEC", 1}})
        .Property({PROP_SUB_TLV, "SubTlv", "u16", "0", nullptr, 1, 1, false, false, "config", "hex"})
        .Range<uint16_t>(0, SUB_TLV_GROUP | SUB_TLV_MAX_BW | SUB_TLV_MAX_RSV_BW | SUB_TLV_UNRESERVED_BW |
                                SUB_TLV_LOCAL_IP | SUB_TLV_REMOTE_IP)
        .Property({PROP_BANDWIDTH_UNIT, "BandwidthUnit", "u8", "BYTES_PER_SEC", "EnumBandwidthUnit"})
        .Property({PROP_TE_LOCAL_IPV4_ADDR, "TeLocalIpv4Addr", "ip", "0.0.0.0"})
        .Property({PROP_TE_REMOTE_IPV4_ADDR, "TeRemoteIpv4Addr", "ip", "0.0.0.0"})
        .Property({PROP_TE_GROUP, "TeGroup", "u32", "0", nullptr, 1, 1, false, false, "config", "hex"})
        .Property({PROP_TE_MAX_BANDWIDTH, "TeMaxBandwidth", "u32", "0"})
        .Property({PROP_TE_RSVR_BANDWIDTH, "TeRsvrBandwidth", "u32", "0"});
    static const char* const kUnreserved[8] = {
        "TeUnRsvrBandwidth0", "TeUnRsvrBandwidth1", "TeUnRsvrBandwidth2", "TeUnRsvrBandwidth3",
        "TeUnRsvrBandwidth4", "TeUnRsvrBandwidth5", "TeUnRsvrBandwidth6", "TeUnRsvrBandwidth7"};
    // Property ids must be consecutive from PROP_TE_UNRSVR_BANDWIDTH0, because the accessors below
    // do the same arithmetic: priority 3 is that id plus 3, named TeUnRsvrBandwidth3.
    for (unsigned i = 0; i < 8; ++i) b.Property({PROP_TE_UNRSVR_BANDWIDTH0 + i, kUnreserved[i], "u32", "0"});
    return b.Build();
  }();
  return c;
}
CMetaClass& CTeParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

uint32_t CTeParams::GetTeUnRsvrBandwidth(unsigned priority) const {
  // Checked before the id is computed, since priority 8 would address an id past the eight. A
  // negative argument turns into a large unsigned value and is refused as well.
  if (priority > 7)
    throw CQorInvalidArgument("Unreserved bandwidth priority " + std::to_string(priority) + " is not 0 to 7");
  return GetU32(PROP_TE_UNRSVR_BANDWIDTH0 + priority);
}

void CTeParams::SetTeUnRsvrBandwidth(unsigned priority, uint32_t v) {
  if (priority > 7)
    throw CQorInvalidArgument("Unreserved bandwidth priority " + std::to_string(priority) + " is not 0 to 7");
  Set(PROP_TE_UNRSVR_BANDWIDTH0 + priority, v);
}

// Copies value by value through the accessors, so a property added to the class needs a line here.
// Only these properties are taken over, not relations.
void CTeParams::CopyProperties(const CTeParams& other) {
  if (&other == this) return;
  SetSubTlv(other.GetSubTlv());
  SetBandwidthUnit(other.GetBandwidthUnit());
  SetTeLocalIpv4Addr(other.GetTeLocalIpv4Addr());
  SetTeRemoteIpv4Addr(other.GetTeRemoteIpv4Addr());
  SetTeGroup(other.GetTeGroup());
  SetTeMaxBandwidth(other.GetTeMaxBandwidth());
  SetTeRsvrBandwidth(other.GetTeRsvrBandwidth());
  for (unsigned i = 0; i < 8; ++i) SetTeUnRsvrBandwidth(i, other.GetTeUnRsvrBandwidth(i));
}

// ---- results -------------------------------------------------------------------------

CMetaClass& CRoutingResult::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(
      HostClassBuilder(CLASS_ID, "RoutingResult", &qor::core::CResult::GetMetaClassStatic(), nullptr, nullptr)
          .Property(Result(PROP_BLL_HANDLE, "BllHandle"))
          .Property(Result(PROP_SECONDARY_HANDLE, "SecondaryHandle")));
  return c;
}
CMetaClass& CRoutingResult::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CRoutingStateSummary::GetMetaClassStatic() {
  static CMetaClass& c =
      Abstract(HostClassBuilder(CLASS_ID, "RoutingStateSummary", &qor::core::CResult::GetMetaClassStatic(),
                                nullptr, nullptr)
                   .Property(Result(PROP_NOT_STARTED_COUNT, "NotStartedCount"))
                   .Property(Result(PROP_ROUTER_UP_COUNT, "RouterUpCount"))
                   .Property(Result(PROP_ROUTER_DOWN_COUNT, "RouterDownCount")));
  return c;
}
CMetaClass& CRoutingStateSummary::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// ---- traffic endpoints ---------------------------------------------------------------

void CTrafficEndpointHelper::OnRelationModified(RelationType type, CScriptable& other, bool added) {
  // Only network blocks attached as parent or child matter; other relations leave the list alone.
  if (type != RelationType::ParentChild() || !other.IsTypeOf(qor::core::CNetworkBlock::CLASS_ID)) return;
  // The search keeps each block in the list once, however often it is reported as added, and makes
  // the removal of an unlisted block do nothing. The list holds plain pointers, so the removal
  // notice is what keeps it from pointing to a block that is gone.
  auto it = std::find(blocks_.begin(), blocks_.end(), &other);
  if (added && it == blocks_.end()) blocks_.push_back(&other);
  if (!added && it != blocks_.end()) blocks_.erase(it);
}

}  // namespace qor::travex
