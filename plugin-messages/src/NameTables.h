/*
 * Ties each record type to a compile-time list of its member names, so that generic code can find
 * the names from the type alone. NGC1_NAMES writes one specialisation of Names per record, and
 * name_count derives the number of members from the length of that list. The names are plain
 * string constants and nothing here is set up at run time. A new record needs its own row before
 * any code asks for its table. The macro is undefined after the last row, so it does not reach
 * files that include this header.
 */
#pragma once

// The member-name table of every ngc_1 structure, in the structure's order,
// ended by a null entry. Records keep their members in the same order.

#include <iterator>

#include "ngc1/Records.h"

namespace ngc_1_bll {

// Left without a body on purpose of lookup: asking for the table of a type that has no row is a
// compile error, not an empty list at run time. The match is on the exact type, so a derived
// record does not pick up the table of its base, and Names<const R> is a different type from
// Names<R>. A row must also come before the first use of its table, because a specialisation may
// not follow code that has already caused the template to be instantiated for that type.
template <class R>
struct Names;

// The names arrive as variadic arguments, commas included, and become the array initialiser, which
// also fixes the array length. For example, NGC1_NAMES(Ipv4Address_t, "address", nullptr) gives
// Names<Ipv4Address_t> a table of two pointers. The macro does not add the closing null, so each
// row has to write it. A static constexpr member is implicitly inline from C++17 on, the standard
// that std::size below also needs, so many source files can include the tables without a separate
// definition. The expansion ends in its own semicolon, hence none after the rows.
#define NGC1_NAMES(Type, ...)                                   \
  template <>                                                   \
  struct Names<Type> {                                          \
    static constexpr const char* const table[] = {__VA_ARGS__}; \
  };

// Do not copy a row from a similar record without checking its order. Ipv6If_t has GatewayList
// before GatewayRecycleCount and Ipv4If_t has them the other way round; Ospfv2Result starts its
// pairs with Tx, while Ospfv3Result mostly starts with Rx. Spelling differs too: TTL in MplsIf_t,
// Ttl in Ipv4If_t. A swap keeps the count the same, so the compiler stays silent while names land
// on the wrong members. A shared part such as NetworkInterface or RoutingResult takes one name,
// and its own members have their own row. NetworkEndpoint has no members, and its lone null keeps
// the array from being empty.
NGC1_NAMES(Ipv4Address_t, "address", nullptr)
NGC1_NAMES(Ipv6Address_t, "address", nullptr)
NGC1_NAMES(MacAddress_t, "address", nullptr)
NGC1_NAMES(NetworkEndpoint, nullptr)

NGC1_NAMES(IfDescriptor_t, "ifType", "indexInList", nullptr)
NGC1_NAMES(EmulatedIf_t, "NetworkEndpoint", "IsRange", "IsDirectlyConnected", nullptr)
NGC1_NAMES(NetworkInterface_t, "EmulatedIf", "IfCountPerLowerIf", "IfRecycleCount", "TotalCount", "BllHandle",
           "AffiliatedInterface", nullptr)
NGC1_NAMES(Ipv6If_t, "NetworkInterface", "Address", "AddrStep", "AddrStepMask", "SkipReserved", "AddrList",
           "AddrRepeatCount", "PrefixLength", "EnableGatewayLearning", "Gateway", "GatewayStep",
           "GatewayRepeatCount", "GatewayList", "GatewayRecycleCount", "GatewayMac", "HopLimit",
           "TrafficClass", "FlowLabel", nullptr)
NGC1_NAMES(Ipv4If_t, "NetworkInterface", "Address", "AddrStep", "AddrStepMask", "SkipReserved", "AddrList",
           "AddrRepeatCount", "PrefixLength", "EnableGatewayLearning", "Gateway", "GatewayStep",
           "GatewayRepeatCount", "GatewayRecycleCount", "GatewayList", "GatewayMac", "Ttl", "Tos", nullptr)
NGC1_NAMES(EthIIIf_t, "NetworkInterface", "SourceMac", "SrcMacStep", "SrcMacList", "SrcMacStepMask",
           "SrcMacRepeatCount", nullptr)
NGC1_NAMES(VlanIf_t, "NetworkInterface", "VlanId", "IdStep", "IdList", "IdRepeatCount", "Priority", "Cfi",
           "Tpid", nullptr)
NGC1_NAMES(MplsIf_t, "NetworkInterface", "Label", "LabelResolveState", "LabelStep", "LabelList",
           "LabelRepeatCount", "ExperimentalBits", "TTL", "StackBit", "DstMac", "BindCount", nullptr)
NGC1_NAMES(PppIf_t, "NetworkInterface", "ProtocolId", nullptr)
NGC1_NAMES(PppoeIf_t, "NetworkInterface", "SessionId", "SessionIdStep", "SessionIdList",
           "SessionIdRepeatCount", "PeerMacAddr", "PeerMacAddrList", nullptr)
NGC1_NAMES(GreIf_t, "NetworkInterface", "ChecksumEnabled", "InFlowKeyFieldEnabled", "RxFlowKeyField",
           "OutFlowKeyFieldEnabled", "TxFlowKeyField", "SeqNumEnabled", "RemoteTunnelEndPointV4",
           "RemoteTunnelEndPointV6", nullptr)
NGC1_NAMES(HdlcIf_t, "NetworkInterface", "ProtocolType", nullptr)
NGC1_NAMES(WimaxIf_t, "NetworkInterface", "SsMac", "SsMacStep", "SsMacList", "SsMacStepMask",
           "SsMacRepeatCount", "TransceiverMac", "SecondMgmtCid", nullptr)
NGC1_NAMES(L2tpv2If_t, "NetworkInterface", "RemoteIpv4Addr", "RemoteIpv4AddrStep", "RemoteIpv4AddrStepMask",
           "RemoteIpv4AddrRepeatCount", "RemoteIpv4AddrList", "LocalTunnelId", "LocalTunnelIdStep",
           "LocalTunnelIdRepeatCount", "LocalTunnelIdList", "LocalSessionId", "LocalSessionIdStep",
           "LocalSessionIdRepeatCount", "LocalSessionIdList", "RemoteTunnelIdList", "RemoteSessionIdList",
           "UdpChecksumEnabled", "UdpSrcPort", "UdpSrcPortStep", "UdpSrcPortRepeatCount", "UdpSrcPortList",
           "UdpDstPortList", "UseSeq", "UseLength", "UseOffset", "UsePriority", nullptr)
NGC1_NAMES(ItagIf_t, "NetworkInterface", "Isid", "IsidStep", "IsidList", "IsidRepeatCount", "Priority",
           "DropEligible", "NoCustomerAddresses", "ReservedBits1", "ReservedBits2", "BackboneDstMac", nullptr)
NGC1_NAMES(NetworkInterfaceStack_t, "ifDescriptors", "Ipv6InterfaceList", "Ipv4InterfaceList",
           "EthIIInterfaceList", "VlanInterfaceList", "MplsInterfaceList", "PppInterfaceList",
           "PppoeInterfaceList", "GreInterfaceList", "HdlcInterfaceList", "WimaxInterfaceList",
           "L2tpv2InterfaceList", "ItagInterfaceList", nullptr)
NGC1_NAMES(DeleteObjectEntry, "objectType", "parentIdList", "blockIdList", nullptr)

NGC1_NAMES(Ipv4IfInfo, "ipv4Address", "ipv4Gateway", "ipv4PrefixLength", nullptr)
NGC1_NAMES(Ipv6IfInfo, "ipv6Address", "ipv6LinkLocal", "ipv6PrefixLength", "ipv6Gateway", nullptr)
NGC1_NAMES(InterfaceInfo, "ipv4IfList", "ipv6IfList", nullptr)
NGC1_NAMES(RouterConfig_t, "IfChange", "BlockId", "ParentId", "RouterId", nullptr)
NGC1_NAMES(IsisRouterInfo, "RouterConfig", "IpVersion", "Level", "SystemId", "CircuitId", "HelloInterval",
           "HelloMultiplier", "PsnInterval", "FloodDelay", "LspRefreshTime", "RetransmissionInterval",
           "LspSize", "TeRouterId", "MetricMode", "L1Metric", "L1WideMetric", "L2Metric", "L2WideMetric",
           "EnableGracefulRestart", "T1Timer", "RemainingTime", "EnableEventLog", "EnableBfd", "RouterState",
           "Area1", "Area2", "Area3", "HasTeRouterId", nullptr)
NGC1_NAMES(IsisTeParams, "SubTlv", "BandwidthUnit", "TeLocalIpv4Addr", "TeRemoteIpv4Addr", "TeGroup",
           "TeMaxBandwidth", "TeRsvrBandwidth", "TeUnRsvrBandwidth0", "TeUnRsvrBandwidth1",
           "TeUnRsvrBandwidth2", "TeUnRsvrBandwidth3", "TeUnRsvrBandwidth4", "TeUnRsvrBandwidth5",
           "TeUnRsvrBandwidth6", "TeUnRsvrBandwidth7", nullptr)
NGC1_NAMES(IsisLevel1TeInfo, "TeParams", nullptr)
NGC1_NAMES(IsisLevel2TeInfo, "TeParams", nullptr)
NGC1_NAMES(IsisRouterObject, "interfaceInfo", "routerInfo", "level1TeInfo", "level2TeInfo", nullptr)
NGC1_NAMES(ChildObjectConfig_t, "BlockId", "ParentIdList", nullptr)
NGC1_NAMES(IsisLspInfo, "ChildObjectConfig", "Level", "SystemId", "NeighborPseudonodeId", "Lifetime",
           "SeqNum", "Att", "Ol", "CheckSum", "TeRouterId", "HasTeRouterId", nullptr)
NGC1_NAMES(IsisLspObject, "lspInfo", nullptr)
NGC1_NAMES(IsisLspNeighborInfo, "ChildObjectConfig", "NeighborSystemId", "NeighborPseudonodeId", "Metric",
           "WideMetric", nullptr)
NGC1_NAMES(IsisLspNeighborObject, "neighborInfo", "teInfo", nullptr)
NGC1_NAMES(NetworkBlock_t, "NetworkEndpoint", "NetworkCount", "AddrIncrement", nullptr)
NGC1_NAMES(Ipv4NetworkBlock, "NetworkBlock", "StartIpList", "PrefixLength", nullptr)
NGC1_NAMES(Ipv6NetworkBlock, "NetworkBlock", "StartIpList", "PrefixLength", nullptr)
NGC1_NAMES(RouteParams_t, "RouteCategory", "BlockId", "ParentIdList", nullptr)
NGC1_NAMES(IsisRouteParams_t, "RouteParams", "RouteType", "WideMetric", "UpDown", nullptr)
NGC1_NAMES(IsisIpv4RouteInfo, "IsisRouteParams", "MetricType", "Metric", "AdminTag", nullptr)
NGC1_NAMES(IsisIpv6RouteInfo, "IsisRouteParams", nullptr)
NGC1_NAMES(IsisIpv4RouteObject, "prefixInfo", "routeInfo", nullptr)
NGC1_NAMES(IsisIpv6RouteObject, "prefixInfo", "routeInfo", nullptr)

NGC1_NAMES(ControlEvent, "eventType", "protocolBits", "entityList", nullptr)
NGC1_NAMES(WithdrawRoutesEntry, "routerBlockId", "routeBlockId", "routeCount", nullptr)
NGC1_NAMES(WithdrawRoutesEvent, "protocol", "withdrawRoutesList", nullptr)
NGC1_NAMES(BgpEvents, "breakTcpSessions", nullptr)
NGC1_NAMES(Ospfv3Events, "ageLsas", "removeRouterLsaInterfaces", "removeNetworkLsaRouterIds", nullptr)
NGC1_NAMES(OspfEvents, "ageLsas", "readvertiseLsas", "ageRouterLsas", "removeRouterLsaLinks", "ageTeLsas",
           "ageNetworkLsas", "removeNetworkLsaLinks", nullptr)
NGC1_NAMES(IsisZeroAgeLspEntry, "routerBlockId", "lspBlockId", nullptr)
NGC1_NAMES(IsisZeroAgeLspEvent, "zeroAgeLspList", nullptr)
NGC1_NAMES(IsisRemoveLspNeighborEntry, "routerBlockId", "lspBlockId", "neighborBlockId", nullptr)
NGC1_NAMES(IsisRemoveLspNeighborEvent, "removeLspNeighborList", nullptr)
NGC1_NAMES(IsisWithdrawIpRouteEntry, "ipRouteCount", "routerBlockId", "lspBlockId", "ipRouteBlockId", nullptr)
NGC1_NAMES(IsisWithdrawIpRouteEvent, "withdrawIpRouteList", nullptr)
NGC1_NAMES(IsisEvents, "zeroAgeLsp", "removeLspNeighbor", "withdrawIpRoute", nullptr)
NGC1_NAMES(EventListEntry, "controlEvents", "withdrawRoutesEvents", "bgpEvents", "isisEvents", "ospfv3Events",
           "ospfEvents", nullptr)

NGC1_NAMES(RoutingResult_t, "BllHandle", "SecondaryHandle", "States", nullptr)
NGC1_NAMES(BgpResult, "RoutingResult", "TxAdvertisedRouteCount", "RxAdvertisedRouteCount",
           "TxWithdrawnRouteCount", "RxWithdrawnRouteCount", "TxNotificationCount", "RxNotificationCount",
           "TxAdvertisedUpdateCount", "RxAdvertisedUpdateCount", "TxWithdrawnUpdateCount", "TxKeepAliveCount",
           "RxKeepAliveCount", "TxOpenCount", "RxOpenCount", "TxRouteRefreshCount", "RxRouteRefreshCount",
           "OutstandingRouteCount", "LastRxUpdateRouteCount", "TxNotifyCode", "TxNotifySubCode",
           "RxNotifyCode", "RxNotifySubCode", nullptr)
NGC1_NAMES(IsisResult, "RoutingResult", "TxPtpHelloCount", "RxPtpHelloCount", "TxL1LanHelloCount",
           "RxL1LanHelloCount", "TxL1LspCount", "RxL1LspCount", "TxL1CsnpCount", "RxL1CsnpCount",
           "TxL1PsnpCount", "RxL1PsnpCount", "TxL2LanHelloCount", "RxL2LanHelloCount", "TxL2LspCount",
           "RxL2LspCount", "TxL2CsnpCount", "RxL2CsnpCount", "TxL2PsnpCount", "RxL2PsnpCount", nullptr)
NGC1_NAMES(RsvpResult, "RoutingResult", "EventInProgress", "TxPath", "RxPath", "TxReservation",
           "RxReservation", "TxPathError", "RxPathError", "TxReservationError", "RxReservationError",
           "TxReservationConfirmation", "RxReservationConfirmation", "TxPathTeardown", "RxPathTeardown",
           "TxReservationTeardown", "RxReservationTeardown", "LspUpCount", "LspDownCount",
           "LspConnectingCount", "MinLspSetupTime", "MaxLspSetupTime", "AvgLspSetupTime",
           "LastTxReservationErrorCode", "LastRxReservationErrorCode", "LastTxPathErrorCode",
           "LastRxPathErrorCode", "TxHello", "RxHello", "TxPathRecovery", "RxPathRecovery",
           "EgressLspUpCount", "Timestamp", nullptr)
NGC1_NAMES(RsvpLspResult, "RoutingResult", "TxReservationMsg", "RxReservationMsg", "RxPathMsg", "TxPathMsg",
           "DstIpAddr", "SrcIpAddr", "Label", "Direction", "LspId", "TunnelId", "ExtendedTunnelId",
           "TunnelState", "Timestamp", nullptr)
NGC1_NAMES(RipResult, "RoutingResult", "TxAdvertisedUpdateCount", "RxAdvertisedUpdateCount",
           "TxWithdrawnUpdateCount", "RxWithdrawnUpdateCount", nullptr)
NGC1_NAMES(Ospfv2Result, "RoutingResult", "TxHello", "RxHello", "TxDd", "RxDd", "TxRouterLsa", "RxRouterLsa",
           "TxNetworkLsa", "RxNetworkLsa", "TxSummaryLsa", "RxSummaryLsa", "TxAsbrSummaryLsa",
           "RxAsbrSummaryLsa", "TxAsExternalLsa", "RxAsExternalLsa", "TxNssaLsa", "RxNssaLsa", "TxAck",
           "RxAck", "TxRequest", "RxRequest", "TxUpdate", "RxUpdate", "TxTeLsa", "RxTeLsa", nullptr)
NGC1_NAMES(Ospfv3Result, "RoutingResult", "RxHello", "TxHello", "RxDd", "TxDd", "RxRouterLsa", "TxRouterLsa",
           "RxNetworkLsa", "TxNetworkLsa", "RxIntraAreaPrefixLsa", "TxIntraAreaPrefixLsa",
           "RxInterAreaPrefixLsa", "TxInterAreaPrefixLsa", "RxInterAreaRouterLsa", "TxInterAreaRouterLsa",
           "RxAsExternalLsa", "TxAsExternalLsa", "RxLinkLsa", "TxLinkLsa", "TxNssaLsa", "RxNssaLsa", "RxAck",
           "TxAck", "RxRequest", "TxRequest", "RxUpdate", "TxUpdate", nullptr)
NGC1_NAMES(LdpResult, "RoutingResult", "TxDirectHellosCount", "RxDirectHellosCount", "TxTargetedHellosCount",
           "RxTargetedHellosCount", "LspUpCount", "NumLspDownCount", "TxKeepAliveCount", "RxKeepAliveCount",
           "TxLabelRequestsCount", "RxLabelRequestsCount", "TxLabelMappingCount", "RxLabelMappingCount",
           "TxLabelAbortCount", "RxLabelAbortCount", "TxLabelWithdrawCount", "RxLabelWithdrawCount",
           "TxLabelReleaseCount", "RxLabelReleaseCount", "TxNotificationCount", "RxNotificationCount",
           "TxNotifyCode", "RxNotifyCode", nullptr)
NGC1_NAMES(LdpLspResult, "RoutingResult", "LspType", "LspMode", "LspFecType", "LspState", "LspLabel",
           "LspFecInfo", nullptr)
NGC1_NAMES(StatsNotificationEntry, "bgpResults", "isisResults", "rsvpResults", "rsvpLspResults", "ripResults",
           "ospfv2Results", "ospfv3Results", "ldpResults", "ldpLspResults", "deletedObjects", nullptr)

#undef NGC1_NAMES

// The table and the record agree member for member.
template <class R>
constexpr int name_count() {
  // std::size counts the closing null as well, so one is taken off: IfDescriptor_t has three
  // pointers and gives 2, NetworkEndpoint has one and gives 0. The length comes from the array
  // type, not from a search for the null. A row written without its terminator would therefore
  // come out one short, with two names giving 1, and a null in the middle would be counted as a
  // name. Being constexpr, the result can serve in a static_assert or as an array size. It says
  // how many names there are and nothing about their order.
  return int(std::size(Names<R>::table)) - 1;
}

}  // namespace ngc_1_bll
