/*
 * Turns records into Tm_prenamed_struct members. The write overloads at the end pass their record
 * to codec::write_all and return its result. The write_to overloads in codec cover the four
 * records that need more than plain adds: three have an enumeration that goes with a name table,
 * and one has a limit on its list.
 */
#include "ngc_1_bll/Writers.h"

#include "Codec.h"
#include "ngc_1_bll/EnumMaps.h"

namespace ngc_1_bll {

namespace codec {

// MemberWriter is given no names, so the calls must follow the order of the record's row in
// NameTables.h: ifType, then indexInList. The map pairs an ifType of 1 with "IPv4".
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const IfDescriptor_t& r, bool copy, Tm_room& room) {
  MemberWriter w(s, copy, room);
  w.add_enum(r.ifType, interface_type_map);
  w.add(r.indexInList);
  return s;
}

// MetricType goes through plain add, with no name table. A list of exactly kMaxAdminTags entries
// is still written; a longer one ends the write after Metric.
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const IsisIpv4RouteInfo& r, bool copy, Tm_room& room) {
  MemberWriter w(s, copy, room);
  w.add(r.IsisRouteParams);
  w.add(r.MetricType);
  w.add(r.Metric);
  if (r.AdminTag.size() > kMaxAdminTags) return s;  // the object model never allows more
  w.add(r.AdminTag);
  return s;
}

Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const ControlEvent& r, bool copy, Tm_room& room) {
  MemberWriter w(s, copy, room);
  w.add_enum(r.eventType, control_event_type_map);
  w.add(r.protocolBits);
  w.add(r.entityList);
  return s;
}

// Only protocol needs its map here; the nested entries go through the ordinary add.
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const WithdrawRoutesEvent& r, bool copy, Tm_room& room) {
  MemberWriter w(s, copy, room);
  w.add_enum(r.protocol, withdraw_protocol_map);
  w.add(r.withdrawRoutesList);
  return s;
}

}  // namespace codec

using codec::write_all;

// Overloads on the record type let callers use one name, write, for every record listed below. A
// new record needs a line here.
#define NGC1_WRITER(Type) \
  Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Type& r, bool copy) { return write_all(s, r, copy); }

NGC1_WRITER(Ipv4Address_t)
NGC1_WRITER(Ipv6Address_t)
NGC1_WRITER(MacAddress_t)
NGC1_WRITER(NetworkEndpoint)

NGC1_WRITER(IfDescriptor_t)
NGC1_WRITER(EmulatedIf_t)
NGC1_WRITER(NetworkInterface_t)
NGC1_WRITER(Ipv6If_t)
NGC1_WRITER(Ipv4If_t)
NGC1_WRITER(EthIIIf_t)
NGC1_WRITER(VlanIf_t)
NGC1_WRITER(MplsIf_t)
NGC1_WRITER(PppIf_t)
NGC1_WRITER(PppoeIf_t)
NGC1_WRITER(GreIf_t)
NGC1_WRITER(HdlcIf_t)
NGC1_WRITER(WimaxIf_t)
NGC1_WRITER(L2tpv2If_t)
NGC1_WRITER(ItagIf_t)
NGC1_WRITER(NetworkInterfaceStack_t)
NGC1_WRITER(DeleteObjectEntry)

NGC1_WRITER(Ipv4IfInfo)
NGC1_WRITER(Ipv6IfInfo)
NGC1_WRITER(InterfaceInfo)
NGC1_WRITER(RouterConfig_t)
NGC1_WRITER(IsisRouterInfo)
NGC1_WRITER(IsisTeParams)
NGC1_WRITER(IsisLevel1TeInfo)
NGC1_WRITER(IsisLevel2TeInfo)
NGC1_WRITER(IsisRouterObject)
NGC1_WRITER(ChildObjectConfig_t)
NGC1_WRITER(IsisLspInfo)
NGC1_WRITER(IsisLspObject)
NGC1_WRITER(IsisLspNeighborInfo)
NGC1_WRITER(IsisLspNeighborObject)
NGC1_WRITER(NetworkBlock_t)
NGC1_WRITER(Ipv4NetworkBlock)
NGC1_WRITER(Ipv6NetworkBlock)
NGC1_WRITER(RouteParams_t)
NGC1_WRITER(IsisRouteParams_t)
NGC1_WRITER(IsisIpv4RouteInfo)
NGC1_WRITER(IsisIpv6RouteInfo)
NGC1_WRITER(IsisIpv4RouteObject)
NGC1_WRITER(IsisIpv6RouteObject)

NGC1_WRITER(ControlEvent)
NGC1_WRITER(WithdrawRoutesEntry)
NGC1_WRITER(WithdrawRoutesEvent)
NGC1_WRITER(BgpEvents)
NGC1_WRITER(Ospfv3Events)
NGC1_WRITER(OspfEvents)
NGC1_WRITER(IsisZeroAgeLspEntry)
NGC1_WRITER(IsisZeroAgeLspEvent)
NGC1_WRITER(IsisRemoveLspNeighborEntry)
NGC1_WRITER(IsisRemoveLspNeighborEvent)
NGC1_WRITER(IsisWithdrawIpRouteEntry)
NGC1_WRITER(IsisWithdrawIpRouteEvent)
NGC1_WRITER(IsisEvents)
NGC1_WRITER(EventListEntry)

#undef NGC1_WRITER

}  // namespace ngc_1_bll
