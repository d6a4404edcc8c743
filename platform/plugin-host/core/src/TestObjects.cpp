// Meta classes of the core's test objects: ports, emulated devices,
// network interfaces and network blocks.
#include "PortSync.h"
#include "qor/core/Apply.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

using namespace qor::framework;

namespace {
// Registers the classes of a test setup with the framework, and adds a port's offline reaction and
// an interface stack's dirty check. Each GetMetaClassStatic takes its base class's description as
// an argument, so bases are built before the classes derived from them. The relations declared
// here are the paths the logic walks: a port going offline reaches its devices through
// RELATION_DEVICE_PORT and then their protocol configurations, while the stack check follows
// RELATION_STACKED_ON downwards. The constant below stands for no upper limit in the counts of
// relations and properties.
constexpr int kUnbounded = -1;
}

CMetaClass& CPort::GetMetaClassStatic() {
  // A function-local static: the chain runs on the first call only, even with several threads
  // calling, and later calls return the same object.
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Port", &CScriptable::GetMetaClassStatic(), &HostFactory<CPort>,
                       &HostDeleter)
          .Property({PROP_ONLINE, "Online", "bool", "true", nullptr, 1, 1, false, false, "state"})
          .Relation(0x01028001, "ParentProject", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, kUnbounded)
          .Build();
  return c;
}
// The qualified name calls the base's version directly; an unqualified call would recurse into
// this override.
CMetaClass& CPort::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Reacts only to the port going offline. The port is noted offline before any configuration is
// told, so a reaction already runs with that note made.
void CPort::OnPropertyModified(PropId id) {
  if (id != PROP_ONLINE || GetOnline()) return;
  // Nobody knows what a port that went away still holds.
  PortSync::NoteOffline(*this);
  // Collected first: a configuration's reaction may change the tree.
  ScriptableVec configs;
  // The relation is declared with the device as source and the port as target, so from the port
  // the devices are at the SOURCE end. Several devices may share one port; their configurations
  // all gather in the one vector.
  for (CScriptable* device : GetObjects(ClassId(CEmulatedDevice::CLASS_ID),
                                        RelationType(RELATION_DEVICE_PORT, RelationDir::SOURCE)))
    device->GetObjects(configs, ClassId(CProtocolConfig::CLASS_ID));
  for (CScriptable* c : configs) {
    // The query returns plain CScriptable pointers; one that is not a CProtocolConfig gives null
    // and is skipped.
    auto* cfg = dynamic_cast<CProtocolConfig*>(c);
    if (!cfg) continue;
    // Caught per configuration, so one that throws does not keep those after it from being told.
    // The id is PROP_ONLINE here, so the handler reports the error and does not rethrow it.
    try {
      cfg->OnPortStateChangeOffline(cfg);
    } catch (...) {
      OnPropertyDelegateFailed(id, std::current_exception());
    }
  }
}

// Only errors of the online property are turned into a report; for another property the original
// exception goes on to the caller. The report names the state the port has now: a port named P1
// that went away gives "offline P1".
void CPort::OnPropertyDelegateFailed(PropId id, std::exception_ptr error) {
  if (id != PROP_ONLINE) std::rethrow_exception(error);
  CApplyDriver::Instance().ReportPortError(this, (GetOnline() ? "online " : "offline ") + GetName(), error);
}

CMetaClass& CPhysicalPortGroup::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "PhysicalPortGroup", &CScriptable::GetMetaClassStatic(),
                       &HostFactory<CPhysicalPortGroup>, &HostDeleter)
          .Relation(0x01065001, "ParentProject", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, kUnbounded)
          .Build();
  return c;
}
CMetaClass& CPhysicalPortGroup::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// A member belongs to a group as its child but only refers to its port, through a separate
// relation with an upper bound of 1.
CMetaClass& CPortGroupMember::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "PortGroupMember", &CScriptable::GetMetaClassStatic(),
                                          &HostFactory<CPortGroupMember>, &HostDeleter)
                             .Relation(0x01066001, "ParentGroup", PARENT_CHILD, CPhysicalPortGroup::CLASS_ID,
                                       CLASS_ID, 0, kUnbounded)
                             .Relation(RELATION_GROUP_MEMBER_PORT, "MemberPort", RELATION_GROUP_MEMBER_PORT,
                                       CLASS_ID, CPort::CLASS_ID, 0, 1)
                             .Build();
  return c;
}
CMetaClass& CPortGroupMember::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Has neither factory nor deleter and is tagged as not creatable; a concrete class such as CRouter
// supplies its own pair. Relations name the other class by CLASS_ID, not by its meta class, so
// building this one does not start building those of ports or interfaces.
CMetaClass& CEmulatedDevice::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "EmulatedDevice", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Relation(0x01004001, "ParentProject", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, kUnbounded)
          .Relation(0x01004002, "ChildInterface", PARENT_CHILD, CLASS_ID, CNetworkInterface::CLASS_ID, 0,
                    kUnbounded)
          .Relation(RELATION_DEVICE_PORT, "AffiliatedPort", RELATION_DEVICE_PORT, CLASS_ID, CPort::CLASS_ID,
                    0, 1)
          .Relation(RELATION_TOP_LEVEL_IF, "TopLevelIf", RELATION_TOP_LEVEL_IF, CLASS_ID,
                    CNetworkInterface::CLASS_ID, 0, kUnbounded)
          .Build();
  return c;
}
CMetaClass& CEmulatedDevice::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// LinkedRouter has this class at both ends, so direction matters when following it: from the
// source end there is at most one linked router.
CMetaClass& CRouter::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Router", &CEmulatedDevice::GetMetaClassStatic(), &HostFactory<CRouter>,
                       &HostDeleter)
          .Property({PROP_ROUTER_ID, "RouterId", "ip", "192.0.0.1"})
          .Relation(RELATION_LINKED_ROUTER, "LinkedRouter", RELATION_LINKED_ROUTER, CLASS_ID, CLASS_ID, 0, 1)
          .Build();
  return c;
}
CMetaClass& CRouter::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// StackedOn leads from an interface to the one directly below it, at most one, which makes a stack
// a chain that IsIfStackDirty can walk. UsesIf is declared here although its source is the
// protocol configuration and the interface is its target.
CMetaClass& CNetworkInterface::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "NetworkInterface", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Relation(RELATION_USES_IF, "UsesIf", RELATION_USES_IF, CProtocolConfig::CLASS_ID, CLASS_ID, 0,
                    kUnbounded)
          .Relation(RELATION_STACKED_ON, "StackedOn", RELATION_STACKED_ON, CLASS_ID, CLASS_ID, 0, 1)
          .Build();
  return c;
}
CMetaClass& CNetworkInterface::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CEmulatedIf::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "EmulatedIf", &CNetworkInterface::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Build();
  return c;
}
CMetaClass& CEmulatedIf::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Walks from this interface to the bottom and stops at the first level that is changed itself or
// whose link downwards changed. Interfaces stacked above this one are not looked at, so a caller
// wanting the whole stack must start at its top.
bool CEmulatedIf::IsIfStackDirty() const {
  const RelationType down(RELATION_STACKED_ON);
  int guard = 0;  // a stack is short; a cycle must not hang the walk
  // Looks at no more than 64 interfaces, with guard running from 0 to 63. In a clean cycle of two,
  // each is visited 32 times and the result is false.
  for (const CScriptable* i = this; i && guard < 64;
       i = i->GetObject(CNetworkInterface::CLASS_ID, down), ++guard) {
    if (i->GetObjectState() != STATE_CLEAN) return true;
    // Added and removed links go into one list, new for each level, because either kind makes the
    // stack dirty. Replacing the lower interface counts even when the object's own state is clean.
    ScriptableVec changed;
    i->GetAddedObjects(changed, CNetworkInterface::CLASS_ID, down);
    i->GetRemovedObjects(changed, CNetworkInterface::CLASS_ID, down);
    if (!changed.empty()) return true;
  }
  return false;
}

CMetaClass& CEthIIIf::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "EthIIIf", &CEmulatedIf::GetMetaClassStatic(),
                                          &HostFactory<CEthIIIf>, &HostDeleter)
                             .Property({PROP_SOURCE_MAC, "SourceMac", "mac", "00:00:01:00:00:01"})
                             .Build();
  return c;
}
CMetaClass& CEthIIIf::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CIpv4If::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "Ipv4If", &CEmulatedIf::GetMetaClassStatic(),
                                          &HostFactory<CIpv4If>, &HostDeleter)
                             .Property({PROP_ADDRESS, "Address", "ip", "192.0.2.2"})
                             .Property({PROP_GATEWAY, "Gateway", "ip", "192.0.2.1"})
                             .Property({PROP_PREFIX_LENGTH, "PrefixLength", "u8", "24"})
                             .Range<uint8_t>(0, 32)
                             .Build();
  return c;
}
CMetaClass& CIpv4If::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Same property ids as CIpv4If, but with IPv6 types and a prefix of up to 128 bits. The default
// address and gateway agree in their first 64 bits, so they are on one link.
CMetaClass& CIpv6If::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "Ipv6If", &CEmulatedIf::GetMetaClassStatic(),
                                          &HostFactory<CIpv6If>, &HostDeleter)
                             .Property({PROP_ADDRESS, "Address", "ipv6", "2001:db8::2"})
                             .Property({PROP_GATEWAY, "Gateway", "ipv6", "2001:db8::1"})
                             .Property({PROP_PREFIX_LENGTH, "PrefixLength", "u8", "64"})
                             .Range<uint8_t>(0, 128)
                             .Build();
  return c;
}
CMetaClass& CIpv6If::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// Each Range bounds the property above it. Both start at 1, which rules out an empty block and a
// step of zero; the upper bound is the largest value a u32 holds.
CMetaClass& CNetworkBlock::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "NetworkBlock", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Property({PROP_NETWORK_COUNT, "NetworkCount", "u32", "1"})
          .Range<uint32_t>(1, 0xFFFFFFFFu)
          .Property({PROP_ADDR_INCREMENT, "AddrIncrement", "u32", "1"})
          .Range<uint32_t>(1, 0xFFFFFFFFu)
          .Build();
  return c;
}
CMetaClass& CNetworkBlock::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// StartIpList holds one or more addresses, without an upper limit. The prefix starts at 1 here,
// whereas an IPv4 interface also accepts 0.
CMetaClass& CIpv4NetworkBlock::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Ipv4NetworkBlock", &CNetworkBlock::GetMetaClassStatic(),
                       &HostFactory<CIpv4NetworkBlock>, &HostDeleter)
          .Property({PROP_START_IP_LIST, "StartIpList", "ip", "192.0.1.0", nullptr, 1, kUnbounded})
          .Property({PROP_PREFIX_LENGTH, "PrefixLength", "u8", "24"})
          .Range<uint8_t>(1, 32)
          .Build();
  return c;
}
CMetaClass& CIpv4NetworkBlock::GetMetaClass() const { return CScriptable::GetMetaClass(); }

// The IPv6 counterpart keeps the property ids of the IPv4 block, so code can read either by the
// same id but must expect "ipv6" values and prefixes from 1 to 128.
CMetaClass& CIpv6NetworkBlock::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Ipv6NetworkBlock", &CNetworkBlock::GetMetaClassStatic(),
                       &HostFactory<CIpv6NetworkBlock>, &HostDeleter)
          .Property({PROP_START_IP_LIST, "StartIpList", "ipv6", "2000::", nullptr, 1, kUnbounded})
          .Property({PROP_PREFIX_LENGTH, "PrefixLength", "u8", "64"})
          .Range<uint8_t>(1, 128)
          .Build();
  return c;
}
CMetaClass& CIpv6NetworkBlock::GetMetaClass() const { return CScriptable::GetMetaClass(); }

}  // namespace qor::core
