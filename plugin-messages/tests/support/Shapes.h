/*
 * Builds, by plain string concatenation, the nested "{name:type}" texts that describe whole
 * messages. Small pieces come first (addresses, then the HEAD part shared by the interfaces), and
 * larger ones such as STACK, ROUTER and EVENT_ENTRY paste them in, so an edit to a small piece
 * changes each text built from it. The constants are initialised at run time from top to bottom,
 * so a piece has to stay above its users: one moved below them would be read before it is
 * constructed. They are const at namespace scope, so each source file that includes the header
 * gets its own copies.
 */
#pragma once

// Expected shapes (see MessageDump.h) of the ngc_1 structures, with one
// element in every list.

#include <string>

namespace shapes {

// Joins n copies of item with commas and no trailing comma: Repeat("uint8", 3) gives
// "uint8,uint8,uint8". An n of zero or less gives an empty string.
inline std::string Repeat(const std::string& item, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

// Address bytes are spelled out one by one, so the text fixes their number: 4 here, 16 for V6 and
// 6 for MAC. A "[uint8]" elsewhere is a list shown with its single element, not an array of one
// byte.
const std::string V4 = "{address:[" + Repeat("uint8", 4) + "]}";
const std::string V6 = "{address:[" + Repeat("uint8", 16) + "]}";
const std::string MAC = "{address:[" + Repeat("uint8", 6) + "]}";

// A member without enclosing braces, not a complete structure. Each user opens the brace before it
// and goes on with a comma, so HEAD must neither start nor end with one.
const std::string HEAD =
    "NetworkInterface:{EmulatedIf:{NetworkEndpoint:{},IsRange:bool,IsDirectlyConnected:bool},"
    "IfCountPerLowerIf:uint32,IfRecycleCount:uint32,TotalCount:uint32,BllHandle:uint32,AffiliatedInterface:"
    "uint32}";

// The members follow one another in a fixed order, which is not quite that of IPV4_IF: here
// GatewayList comes before GatewayRecycleCount, there after it. Copying a run of members from one
// to the other would change the text.
const std::string IPV6_IF =
    "{" + HEAD + ",Address:" + V6 + ",AddrStep:" + V6 + ",AddrStepMask:" + V6 +
    ",SkipReserved:bool,AddrList:[" + V6 +
    "],AddrRepeatCount:uint32,PrefixLength:uint8,EnableGatewayLearning:bool,Gateway:" + V6 +
    ",GatewayStep:" + V6 + ",GatewayRepeatCount:uint32,GatewayList:[" + V6 +
    "],GatewayRecycleCount:uint32,GatewayMac:" + MAC + ",HopLimit:uint8,TrafficClass:uint8,FlowLabel:uint32}";
// Ends in Ttl and Tos, both uint8, where IPV6_IF has HopLimit, TrafficClass and a uint32
// FlowLabel.
const std::string IPV4_IF =
    "{" + HEAD + ",Address:" + V4 + ",AddrStep:" + V4 + ",AddrStepMask:" + V4 +
    ",SkipReserved:bool,AddrList:[" + V4 +
    "],AddrRepeatCount:uint32,PrefixLength:uint8,EnableGatewayLearning:bool,Gateway:" + V4 +
    ",GatewayStep:" + V4 + ",GatewayRepeatCount:uint32,GatewayRecycleCount:uint32,GatewayList:[" + V4 +
    "],GatewayMac:" + MAC + ",Ttl:uint8,Tos:uint8}";
// SrcMacList stands between the step and its mask, unlike the IP shapes, where the mask follows
// the step directly. WIMAX_IF uses the same order as here.
const std::string ETH_IF = "{" + HEAD + ",SourceMac:" + MAC + ",SrcMacStep:" + MAC + ",SrcMacList:[" + MAC +
                           "],SrcMacStepMask:" + MAC + ",SrcMacRepeatCount:uint32}";
// The step is signed while the id and its list are unsigned, so a step can also count downwards.
// The MPLS, PPPoE, L2TP and ITAG shapes pair their types in the same way.
const std::string VLAN_IF =
    "{" + HEAD +
    ",VlanId:uint16,IdStep:int16,IdList:[uint16],IdRepeatCount:uint16,Priority:uint8,Cfi:uint8,"
    "Tpid:uint16}";
// The repeat count is only uint16 although the label, its step and its list are 32 bits wide.
const std::string MPLS_IF =
    "{" + HEAD +
    ",Label:uint32,LabelResolveState:uint8,LabelStep:int32,LabelList:[uint32],"
    "LabelRepeatCount:uint16,ExperimentalBits:uint8,TTL:uint8,StackBit:uint8,DstMac:" +
    MAC + ",BindCount:uint32}";
const std::string PPP_IF = "{" + HEAD + ",ProtocolId:uint16}";
const std::string PPPOE_IF =
    "{" + HEAD +
    ",SessionId:uint16,SessionIdStep:int16,SessionIdList:[uint16],SessionIdRepeatCount:uint16,"
    "PeerMacAddr:" +
    MAC + ",PeerMacAddrList:[" + MAC + "]}";
// Both remote end points are present side by side, one of each address family; no member of this
// shape says which one applies.
const std::string GRE_IF =
    "{" + HEAD +
    ",ChecksumEnabled:bool,InFlowKeyFieldEnabled:bool,RxFlowKeyField:uint32,"
    "OutFlowKeyFieldEnabled:bool,TxFlowKeyField:uint32,SeqNumEnabled:bool,RemoteTunnelEndPointV4:" +
    V4 + ",RemoteTunnelEndPointV6:" + V6 + "}";
const std::string HDLC_IF = "{" + HEAD + ",ProtocolType:uint16}";
const std::string WIMAX_IF = "{" + HEAD + ",SsMac:" + MAC + ",SsMacStep:" + MAC + ",SsMacList:[" + MAC +
                             "],SsMacStepMask:" + MAC + ",SsMacRepeatCount:uint32,TransceiverMac:" + MAC +
                             ",SecondMgmtCid:uint16}";
// Repeat counts are uint32 here even for the uint16 ids and ports, whereas VLAN_IF and PPPOE_IF
// count in uint16.
const std::string L2TP_IF =
    "{" + HEAD + ",RemoteIpv4Addr:" + V4 + ",RemoteIpv4AddrStep:" + V4 + ",RemoteIpv4AddrStepMask:" + V4 +
    ",RemoteIpv4AddrRepeatCount:uint32,RemoteIpv4AddrList:[" + V4 +
    "],LocalTunnelId:uint16,LocalTunnelIdStep:int16,LocalTunnelIdRepeatCount:uint32,"
    "LocalTunnelIdList:[uint16],LocalSessionId:uint16,LocalSessionIdStep:int16,"
    "LocalSessionIdRepeatCount:uint32,LocalSessionIdList:[uint16],RemoteTunnelIdList:[uint16],"
    "RemoteSessionIdList:[uint16],UdpChecksumEnabled:bool,UdpSrcPort:uint16,UdpSrcPortStep:int16,"
    "UdpSrcPortRepeatCount:uint32,UdpSrcPortList:[uint16],UdpDstPortList:[uint16],UseSeq:bool,"
    "UseLength:bool,UseOffset:bool,UsePriority:bool}";
const std::string ITAG_IF =
    "{" + HEAD +
    ",Isid:uint32,IsidStep:int32,IsidList:[uint32],IsidRepeatCount:uint32,Priority:uint8,"
    "DropEligible:bool,NoCustomerAddresses:bool,ReservedBits1:uint8,ReservedBits2:uint8,"
    "BackboneDstMac:" +
    MAC + "}";
// One list for each interface kind, each with a single complete interface in it, after the
// ifDescriptors list that pairs a type string with an index. A new interface kind needs its own
// constant above this one and its list in the right place here.
const std::string STACK = "{ifDescriptors:[{ifType:string,indexInList:uint32}],Ipv6InterfaceList:[" +
                          IPV6_IF + "],Ipv4InterfaceList:[" + IPV4_IF + "],EthIIInterfaceList:[" + ETH_IF +
                          "],VlanInterfaceList:[" + VLAN_IF + "],MplsInterfaceList:[" + MPLS_IF +
                          "],PppInterfaceList:[" + PPP_IF + "],PppoeInterfaceList:[" + PPPOE_IF +
                          "],GreInterfaceList:[" + GRE_IF + "],HdlcInterfaceList:[" + HDLC_IF +
                          "],WimaxInterfaceList:[" + WIMAX_IF + "],L2tpv2InterfaceList:[" + L2TP_IF +
                          "],ItagInterfaceList:[" + ITAG_IF + "]}";
const std::string DELETE_ENTRY = "{objectType:uint32,parentIdList:[uint32],blockIdList:[uint32]}";

// The eight unreserved bandwidths are separate numbered members, 0 to 7, not a list, so all of
// them are written out.
const std::string TE =
    "{SubTlv:uint16,BandwidthUnit:uint8,TeLocalIpv4Addr:" + V4 + ",TeRemoteIpv4Addr:" + V4 +
    ",TeGroup:uint32,TeMaxBandwidth:uint32,TeRsvrBandwidth:uint32,TeUnRsvrBandwidth0:uint32,"
    "TeUnRsvrBandwidth1:uint32,TeUnRsvrBandwidth2:uint32,TeUnRsvrBandwidth3:uint32,"
    "TeUnRsvrBandwidth4:uint32,TeUnRsvrBandwidth5:uint32,TeUnRsvrBandwidth6:uint32,"
    "TeUnRsvrBandwidth7:uint32}";
// Neighbouring literals are joined before any + is applied, so "Level:" and "uint8," on separate
// rows still read "Level:uint8,". HasTeRouterId is a list of uint32 despite its flag-like name,
// here and in LSP.
const std::string ROUTER_INFO =
    "{RouterConfig:{IfChange:uint16,BlockId:uint32,ParentId:uint32,RouterId:uint32},IpVersion:uint8,Level:"
    "uint8,"
    "SystemId:" +
    MAC +
    ",CircuitId:uint8,HelloInterval:uint16,HelloMultiplier:uint16,PsnInterval:uint16,FloodDelay:uint16,"
    "LspRefreshTime:uint16,RetransmissionInterval:uint16,LspSize:uint16,TeRouterId:" +
    V4 +
    ",MetricMode:uint8,L1Metric:uint8,L1WideMetric:uint32,L2Metric:uint8,L2WideMetric:uint32,"
    "EnableGracefulRestart:bool,T1Timer:uint16,RemainingTime:uint16,EnableEventLog:bool,EnableBfd:bool,"
    "RouterState:uint16,Area1:[uint8],Area2:[uint8],Area3:[uint8],HasTeRouterId:[uint32]}";
// TE is used twice, each time wrapped in a TeParams member; NEIGHBOR puts it directly under
// teInfo. The gateway comes before the prefix length in the IPv4 entry and after it in the IPv6
// entry.
const std::string ROUTER = "{interfaceInfo:{ipv4IfList:[{ipv4Address:" + V4 + ",ipv4Gateway:" + V4 +
                           ",ipv4PrefixLength:uint8}],ipv6IfList:[{ipv6Address:" + V6 +
                           ",ipv6LinkLocal:" + V6 + ",ipv6PrefixLength:uint8,ipv6Gateway:" + V6 +
                           "}]},routerInfo:" + ROUTER_INFO + ",level1TeInfo:{TeParams:" + TE +
                           "},level2TeInfo:{TeParams:" + TE + "}}";
// Parents are a list here, while RouterConfig in ROUTER_INFO has a single ParentId.
const std::string CHILD = "{BlockId:uint32,ParentIdList:[uint32]}";
// The two braces at the end close lspInfo and then the message around it.
const std::string LSP =
    "{lspInfo:{ChildObjectConfig:" + CHILD + ",Level:uint8,SystemId:" + MAC +
    ",NeighborPseudonodeId:uint8,Lifetime:uint16,SeqNum:uint32,Att:bool,Ol:bool,CheckSum:uint8,"
    "TeRouterId:" +
    V4 + ",HasTeRouterId:[uint32]}}";
const std::string NEIGHBOR = "{neighborInfo:{ChildObjectConfig:" + CHILD + ",NeighborSystemId:" + MAC +
                             ",NeighborPseudonodeId:uint8,Metric:uint8,WideMetric:uint32},teInfo:" + TE + "}";
const std::string NETWORK_BLOCK = "{NetworkEndpoint:{},NetworkCount:uint32,AddrIncrement:uint32}";
const std::string ROUTE_PARAMS =
    "{RouteParams:{RouteCategory:uint8,BlockId:uint32,ParentIdList:[uint32]},RouteType:uint8,WideMetric:"
    "uint32,"
    "UpDown:uint8}";
// Adds MetricType, Metric and AdminTag after the shared route parameters; V6_ROUTE has none of
// these and ends with the parameters themselves.
const std::string V4_ROUTE = "{prefixInfo:{NetworkBlock:" + NETWORK_BLOCK + ",StartIpList:[" + V4 +
                             "],PrefixLength:uint8},routeInfo:{IsisRouteParams:" + ROUTE_PARAMS +
                             ",MetricType:uint8,Metric:uint8,AdminTag:[uint32]}}";
const std::string V6_ROUTE = "{prefixInfo:{NetworkBlock:" + NETWORK_BLOCK + ",StartIpList:[" + V6 +
                             "],PrefixLength:uint8},routeInfo:{IsisRouteParams:" + ROUTE_PARAMS + "}}";

// The exception to one element per list: these event groups are expected with their lists present
// but empty, and EVENT_ENTRY embeds them that way.
const std::string EMPTY_BGP = "{breakTcpSessions:[]}";
const std::string EMPTY_OSPFV3 = "{ageLsas:[],removeRouterLsaInterfaces:[],removeNetworkLsaRouterIds:[]}";
const std::string EMPTY_OSPF =
    "{ageLsas:[],readvertiseLsas:[],ageRouterLsas:[],removeRouterLsaLinks:[],ageTeLsas:[],ageNetworkLsas:[],"
    "removeNetworkLsaLinks:[]}";
// The IS-IS events nest two lists: each zeroAgeLsp entry is an object whose only member is another
// list, hence the "}]}]" endings.
const std::string EVENT_ENTRY =
    "{controlEvents:[{eventType:string,protocolBits:uint32,entityList:[uint32]}],"
    "withdrawRoutesEvents:[{protocol:string,withdrawRoutesList:[{routerBlockId:uint32,routeBlockId:uint32,"
    "routeCount:uint32}]}],bgpEvents:" +
    EMPTY_BGP +
    ",isisEvents:{zeroAgeLsp:[{zeroAgeLspList:[{routerBlockId:uint32,lspBlockId:uint32}]}],"
    "removeLspNeighbor:[{removeLspNeighborList:[{routerBlockId:uint32,lspBlockId:uint32,neighborBlockId:"
    "uint32}]}],"
    "withdrawIpRoute:[{withdrawIpRouteList:[{ipRouteCount:uint32,routerBlockId:uint32,lspBlockId:uint32,"
    "ipRouteBlockId:uint32}]}]},ospfv3Events:" +
    EMPTY_OSPFV3 + ",ospfEvents:" + EMPTY_OSPF + "}";

}  // namespace shapes
