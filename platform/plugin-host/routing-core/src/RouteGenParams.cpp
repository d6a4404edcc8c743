/*
 * Describes the parameter objects of route generation to the host's class system and carries out
 * their work on the selected routers. A protocol's parameters are the parent of the topology and
 * route generation parameters, and reach their routers through a relation. Through those routers
 * they find the protocol configurations whose objects they delete or look for. Generated routes go
 * the other way: SetRouteParams copies each one into the network block of a route object. Each
 * metaclass is built on first use and names its parent's, so parents are built first.
 */
#include "qor/travex/RouteGenParams.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "StatusUpdater.h"
#include "WizRouteGen.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::travex {

using namespace qor::framework;

namespace {

// The stand-in's test ports all run at one line rate.
constexpr double kPortBitsPerSec = 1e9;

// Finishes the description of a class that is only a base. Its three users also pass a null
// factory and deleter, so objects come from the subclasses' own metaclasses.
template <typename B>
CMetaClass& Abstract(B&& b) {
  return b.Tag("canCreate", "false").Build();
}

// The selected routers' configurations of the class, each once.
std::vector<CScriptable*> SelectedConfigs(const CScriptable& params, uint32_t configClass, size_t* routers) {
  std::vector<CScriptable*> configs;
  ScriptableVec selected;
  params.GetObjects(selected, qor::core::CRouter::CLASS_ID,
                    RelationType(RELATION_SELECTED_ROUTERS, RelationDir::DESTINATION));
  // Counts the routers selected, not the configurations found, so a router without a configuration
  // of the class is included. The count is optional.
  if (routers) *routers = selected.size();
  for (CScriptable* r : selected) {
    // A fresh vector for each router, so the insert below adds only this router's configurations.
    ScriptableVec found;
    r->GetObjects(found, ClassId(configClass));
    configs.insert(configs.end(), found.begin(), found.end());
  }
  return configs;
}

}  // namespace

// ---- protocol parameters --------------------------------------------------------------

CProtocolRouteGenParams::CProtocolRouteGenParams()
    : statusUpdater_(std::make_unique<CStatusUpdaterProxy>()) {}
// Defined here, where StatusUpdater.h is included, because destroying the object owned by
// statusUpdater_ needs its complete class.
CProtocolRouteGenParams::~CProtocolRouteGenParams() = default;

CMetaClass& CProtocolRouteGenParams::GetMetaClassStatic() {
  static CMetaClass& c =
      Abstract(HostClassBuilder(CLASS_ID, "ProtocolRouteGenParams", &CScriptable::GetMetaClassStatic(),
                                nullptr, nullptr)
                   .Relation(0x06027001, "ParentProject", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, -1)
                   .Relation(RELATION_SELECTED_ROUTERS, "SelectedRouters", RELATION_SELECTED_ROUTERS,
                             CLASS_ID, qor::core::CRouter::CLASS_ID, 0, -1));
  return c;
}
// The answer comes from CScriptable for the object at hand and not from GetMetaClassStatic()
// above. The other classes below do the same.
CMetaClass& CProtocolRouteGenParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Removes the topology and route generation children and creates nothing in their place; a default
// topology is made by CreateDefaultTopology.
void CProtocolRouteGenParams::SetDefaults() {
  for (uint32_t cls : {CTopologyGenParams::CLASS_ID, CRouteGenParams::CLASS_ID}) {
    // The children are collected first, so marking them does not disturb the list being walked.
    // Those already marked are passed over.
    ScriptableVec children;
    GetObjects(children, ClassId(cls));
    for (CScriptable* c : children)
      if (!c->IsDeleted()) c->MarkDelete(true, true);
  }
}

// Does nothing if a topology is present, so repeated calls do not add a second one. The defaults
// declared for the class are a GRID of 3 rows and 3 columns.
void CProtocolRouteGenParams::CreateDefaultTopology() {
  if (GetObject(CTopologyGenParams::CLASS_ID)) return;
  CScriptableCreator creator;
  creator.Create(CTopologyGenParams::GetMetaClassStatic(), this, true, true, 0);
}

// Marks the objects of the given classes under the selected routers' configurations and returns
// how many were newly marked. If two routers are selected and only one has a configuration, with
// three objects of which one is already deleted, the result is 2 and the log says "on 2 routers."
uint32_t CProtocolRouteGenParams::DeleteObjects(const std::string& what, uint32_t configClass,
                                                const std::vector<uint32_t>& classes, BLLLogger* logger) {
  size_t routers = 0;
  uint32_t deleted = 0;
  GetStatusUpdater().SetStatus("Deleting " + what + "...");
  for (CScriptable* cfg : SelectedConfigs(*this, configClass, &routers)) {
    for (uint32_t cls : classes) {
      for (CScriptable* obj : cfg->GetObjects(ClassId(cls))) {
        // Objects already marked are neither marked again nor counted.
        if (obj->IsDeleted()) continue;
        obj->MarkDelete(true, true);
        ++deleted;
      }
    }
  }
  GetStatusUpdater().SetStatus("");
  // The logger may be null, and the text is put together only if it will be logged.
  if (logger && logger->IsEnabledFor(LOG_INFO)) {
    std::ostringstream os;
    os << "Deleted " << deleted << " " << what << " on " << routers
       << (routers == 1 ? " router." : " routers.");
    logger->Info(os.str(), __FILE__, __LINE__);
  }
  return deleted;
}

// Stops at the first object found. With no routers selected, or an empty list of classes, the
// answer is false.
bool CProtocolRouteGenParams::ObjectsExist(uint32_t configClass, const std::vector<uint32_t>& classes) const {
  for (CScriptable* cfg : SelectedConfigs(*this, configClass, nullptr))
    for (uint32_t cls : classes)
      if (cfg->GetObject(ClassId(cls))) return true;
  return false;
}

// The argument is not used: the port data gets the same line rate whatever is passed. The caller
// owns the result.
std::unique_ptr<CWizRouteGenPortDataRouterList> CProtocolRouteGenParams::CreateWizRouteGenPortData(
    CScriptable&) {
  auto port = std::make_unique<CWizRouteGenPortDataRouterList>();
  port->SetBitsPerSec(kPortBitsPerSec);
  return port;
}

bool CProtocolRouteGenParams::SetRouteParams(const CWizRouteGenRouteData& route, CRouteParams& block) {
  if (route.GetType() == CWizRouteGenRouteData::IPV4) {
    auto* nb =
        dynamic_cast<qor::core::CIpv4NetworkBlock*>(block.GetObject(qor::core::CIpv4NetworkBlock::CLASS_ID));
    if (!nb) return false;
    // The start address is held by the version-specific class, so the static_cast relies on the
    // GetType check above. A type that does not match the real class would make it undefined
    // behaviour.
    nb->GetStartIpList().SetValues({static_cast<const CWizRouteGenIpv4RouteData&>(route).GetStartAddress()});
    nb->SetPrefixLength(route.GetPrefixLength());
    nb->SetNetworkCount(route.GetRouteCount());
    nb->SetAddrIncrement(route.GetAddrIncrement());
    return true;
  }
  // The same steps for IPv6. The two branches differ in the block class and the address type, so a
  // change to one usually belongs in both.
  if (route.GetType() == CWizRouteGenRouteData::IPV6) {
    auto* nb =
        dynamic_cast<qor::core::CIpv6NetworkBlock*>(block.GetObject(qor::core::CIpv6NetworkBlock::CLASS_ID));
    if (!nb) return false;
    nb->GetStartIpList().SetValues({static_cast<const CWizRouteGenIpv6RouteData&>(route).GetStartAddress()});
    nb->SetPrefixLength(route.GetPrefixLength());
    nb->SetNetworkCount(route.GetRouteCount());
    nb->SetAddrIncrement(route.GetAddrIncrement());
    return true;
  }
  // A route of another type leaves the block as it was.
  return false;
}

// ---- route attributes ---------------------------------------------------------------

CMetaClass& CRouteGenRouteAttrParams::GetMetaClassStatic() {
  static CMetaClass& c = Abstract(HostClassBuilder(CLASS_ID, "RouteGenRouteAttrParams",
                                                   &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
                                      .Relation(0x06025001, "ParentRouteGenParams", PARENT_CHILD,
                                                CRouteGenParams::CLASS_ID, CLASS_ID, 0, 1));
  return c;
}
CMetaClass& CRouteGenRouteAttrParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Null if the object has no parent, or one of another class, so callers have to check.
CRouteGenParams* CRouteGenRouteAttrParams::GetRouteGenParams() const {
  return dynamic_cast<CRouteGenParams*>(GetParent());
}

// The attributes have no label of their own and show that of the parent, or an empty one without a
// parent.
std::string CRouteGenRouteAttrParams::GetLabel() const {
  const CRouteGenParams* p = GetRouteGenParams();
  return p ? p->GetLabel() : std::string();
}

// ---- route generation -----------------------------------------------------------------

CMetaClass& CRouteGenParams::GetMetaClassStatic() {
  // Holds what IPv4 and IPv6 route generation share. Both name this metaclass as their parent, so
  // a property added here reaches both. The defaults of enumerated properties are given by name
  // and must match an entry of the enumeration, as "ALL" does.
  static CMetaClass& c = Abstract(
      HostClassBuilder(CLASS_ID, "RouteGenParams", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Enumeration("EnumRouteGenUsage",
                       {{"UNIQUE", UNIQUE}, {"PRIMARY_AND_SECONDARY", PRIMARY_AND_SECONDARY}})
          .Enumeration("EnumAdvertisingRouters",
                       {{"ALL", ALL}, {"SIMULATED", SIMULATED}, {"EMULATED", EMULATED}})
          .Property({PROP_COUNT, "Count", "u32", "10"})
          .Property({PROP_ROUTE_USAGE, "RouteUsage", "u8", "UNIQUE", "EnumRouteGenUsage"})
          .Property({PROP_ENABLE_IP_ADDR_OVERRIDE, "EnableIpAddrOverride", "bool", "false"})
          .Property({PROP_ADVERTISING_ROUTERS, "AdvertisingRouters", "u8", "ALL", "EnumAdvertisingRouters"})
          .Relation(0x06028001, "ParentProtocolRouteGenParams", PARENT_CHILD,
                    CProtocolRouteGenParams::CLASS_ID, CLASS_ID, 0, -1));
  return c;
}
CMetaClass& CRouteGenParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Passes only the object itself to the generator, none of its property values.
void CRouteGenParams::InitWizRouteGeneratorParams(CWizRouteGenerator& generator) {
  generator.SetCurrentRouteGenParams(this);
}

// Null when no attributes child exists.
CRouteGenRouteAttrParams* CRouteGenParams::GetRouteAttrParams() const {
  return dynamic_cast<CRouteGenRouteAttrParams*>(GetObject(CRouteGenRouteAttrParams::CLASS_ID));
}

// Adds the IPv4 address span and prefix length to the shared properties. Range takes no property
// id and applies to the property declared just before it, so the limits 1 to 32 must stay directly
// after PrefixLength.
CMetaClass& CIpv4RouteGenParams::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Ipv4RouteGenParams", &CRouteGenParams::GetMetaClassStatic(),
                       &HostFactory<CIpv4RouteGenParams>, &HostDeleter)
          .Property({PROP_IP_ADDR_START, "IpAddrStart", "ip", "1.0.0.0"})
          .Property({PROP_IP_ADDR_END, "IpAddrEnd", "ip", "223.255.255.255"})
          .Property({PROP_PREFIX_LENGTH, "PrefixLength", "u8", "24"})
          .Range<uint8_t>(1, 32)
          .Build();
  return c;
}
CMetaClass& CIpv4RouteGenParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// The IPv6 counterpart, with the same property names but IPv6 addresses and a prefix length of 1
// to 128.
CMetaClass& CIpv6RouteGenParams::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Ipv6RouteGenParams", &CRouteGenParams::GetMetaClassStatic(),
                       &HostFactory<CIpv6RouteGenParams>, &HostDeleter)
          .Property({PROP_IP_ADDR_START, "IpAddrStart", "ipv6", "2000::"})
          .Property({PROP_IP_ADDR_END, "IpAddrEnd", "ipv6", "3ffe::"})
          .Property({PROP_PREFIX_LENGTH, "PrefixLength", "u8", "64"})
          .Range<uint8_t>(1, 128)
          .Build();
  return c;
}
CMetaClass& CIpv6RouteGenParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// ---- topology ---------------------------------------------------------------------------

CMetaClass& CTopologyGenParams::GetMetaClassStatic() {
  // The limits fit together: 1000 rows by 1000 columns make 1000000, the upper limit of
  // RouterCount and AttachRouter. Interface prefixes end at 30 for IPv4 and 126 for IPv6, which
  // leaves two host bits, or four addresses, on each link network. Each Range belongs to the
  // property right above it, so a new property must not come between them.
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "TopologyGenParams", &CScriptable::GetMetaClassStatic(),
                                          &HostFactory<CTopologyGenParams>, &HostDeleter)
                             .Enumeration("EnumTopologyType", {{"GRID", GRID},
                                                               {"RING", RING},
                                                               {"FULL_MESH", FULL_MESH},
                                                               {"TREE", TREE},
                                                               {"BROADCAST_LAN", BROADCAST_LAN},
                                                               {"LINKS", LINKS}})
                             .Property({PROP_TOPOLOGY_TYPE, "TopologyType", "u8", "GRID", "EnumTopologyType"})
                             .Property({PROP_ROWS, "Rows", "u16", "3"})
                             .Range<uint16_t>(1, 1000)
                             .Property({PROP_COLUMNS, "Columns", "u16", "3"})
                             .Range<uint16_t>(1, 1000)
                             .Property({PROP_ROUTER_COUNT, "RouterCount", "u32", "4"})
                             .Range<uint32_t>(1, 1000000)
                             .Property({PROP_FANOUT, "Fanout", "u16", "2"})
                             .Range<uint16_t>(1, 1000)
                             .Property({PROP_ATTACH_ROUTER, "AttachRouter", "u32", "1"})
                             .Range<uint32_t>(1, 1000000)
                             .Property({PROP_IPV4_IF_ADDR_START, "Ipv4IfAddrStart", "ip", "10.0.0.0"})
                             .Property({PROP_IPV4_IF_PREFIX_LENGTH, "Ipv4IfPrefixLength", "u8", "24"})
                             .Range<uint8_t>(1, 30)
                             .Property({PROP_IPV6_IF_ADDR_START, "Ipv6IfAddrStart", "ipv6", "2001:db8::"})
                             .Property({PROP_IPV6_IF_PREFIX_LENGTH, "Ipv6IfPrefixLength", "u8", "64"})
                             .Range<uint8_t>(1, 126)
                             .Relation(0x06026001, "ParentProtocolRouteGenParams", PARENT_CHILD,
                                       CProtocolRouteGenParams::CLASS_ID, CLASS_ID, 0, 1)
                             .Build();
  return c;
}
CMetaClass& CTopologyGenParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CTopologyLinkParams::GetMetaClassStatic() {
  // The lambda is there because the Routers property needs its occurrence limits set before it
  // goes to the builder. It still runs only once, as the initializer of the static.
  static CMetaClass& c = [&]() -> CMetaClass& {
    HostPropertyDef routers{PROP_ROUTERS, "Routers", "string", ""};
    // Routers holds a list of values, so both limits are set explicitly; the other properties keep
    // the defaults of HostPropertyDef.
    routers.minOccurs = 0;
    routers.maxOccurs = -1;
    return HostClassBuilder(CLASS_ID, "TopologyLinkParams", &CScriptable::GetMetaClassStatic(),
                            &HostFactory<CTopologyLinkParams>, &HostDeleter)
        .Enumeration("EnumTopologyLinkType", {{"PTP", PTP}, {"LAN", LAN}})
        .Property({PROP_LINK_TYPE, "LinkType", "u8", "PTP", "EnumTopologyLinkType"})
        .Property(routers)
        .Property({PROP_PSEUDONODE, "Pseudonode", "string", ""})
        .Relation(0x0602B001, "ParentTopologyGenParams", PARENT_CHILD, CTopologyGenParams::CLASS_ID, CLASS_ID,
                  0, -1)
        .Build();
  }();
  return c;
}
CMetaClass& CTopologyLinkParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

}  // namespace qor::travex
