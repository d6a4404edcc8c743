#pragma once

// One writer per structure of the ngc_1 requests: each takes a new, empty
// prenamed structure, the record and the copy flag, fills the structure with
// the record's members in the structure's order and returns it. With the copy
// flag every scalar list and address is copied into the message; without it
// they are views into the record, which must then outlive the message.
//
// One reader per structure of the replies: each fills the record from the
// message structure by member name.

#include "ngc1/Records.h"
#include "zimlink/Tm_value.h"

namespace ngc_1_bll {

// Addresses and the empty endpoint.
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv4Address_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv6Address_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const MacAddress_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const NetworkEndpoint& r, bool copy);

// Interfaces and object deletion.
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IfDescriptor_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const EmulatedIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const NetworkInterface_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv6If_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv4If_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const EthIIIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const VlanIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const MplsIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const PppIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const PppoeIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const GreIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const HdlcIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const WimaxIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const L2tpv2If_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const ItagIf_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const NetworkInterfaceStack_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const DeleteObjectEntry& r, bool copy);

// IS-IS configuration.
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv4IfInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv6IfInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const InterfaceInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const RouterConfig_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisRouterInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisTeParams& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisLevel1TeInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisLevel2TeInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisRouterObject& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const ChildObjectConfig_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisLspInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisLspObject& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisLspNeighborInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisLspNeighborObject& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const NetworkBlock_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv4NetworkBlock& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ipv6NetworkBlock& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const RouteParams_t& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisRouteParams_t& r, bool copy);
// Leaves AdminTag out when it holds more than kMaxAdminTags entries.
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisIpv4RouteInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisIpv6RouteInfo& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisIpv4RouteObject& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisIpv6RouteObject& r, bool copy);

// Events. The BGP and OSPF structures always go out with empty lists.
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const ControlEvent& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const WithdrawRoutesEntry& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const WithdrawRoutesEvent& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const BgpEvents& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const Ospfv3Events& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const OspfEvents& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisZeroAgeLspEntry& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisZeroAgeLspEvent& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisRemoveLspNeighborEntry& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisRemoveLspNeighborEvent& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisWithdrawIpRouteEntry& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisWithdrawIpRouteEvent& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const IsisEvents& r, bool copy);
Tm_prenamed_struct* write(Tm_prenamed_struct* s, const EventListEntry& r, bool copy);

// Readers of the end-of-test results. An "address" array of another length
// than the record's fills at most the record's width; missing bytes read as 0.
void read(const Tm_struct& s, Ipv4Address_t& r);
void read(const Tm_struct& s, RoutingResult_t& r);
void read(const Tm_struct& s, ChildObjectConfig_t& r);
void read(const Tm_struct& s, BgpResult& r);
void read(const Tm_struct& s, IsisResult& r);
void read(const Tm_struct& s, RsvpResult& r);
void read(const Tm_struct& s, RsvpLspResult& r);
void read(const Tm_struct& s, RipResult& r);
void read(const Tm_struct& s, Ospfv2Result& r);
void read(const Tm_struct& s, Ospfv3Result& r);
void read(const Tm_struct& s, LdpResult& r);
void read(const Tm_struct& s, LdpLspResult& r);
void read(const Tm_struct& s, StatsNotificationEntry& r);

}  // namespace ngc_1_bll
