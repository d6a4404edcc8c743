/*
 * Describes stacks of emulated network interfaces, and the requests that delete interfaces or
 * other objects. Each layer type has its own record, which starts with the shared
 * NetworkInterface_t, and a NetworkInterfaceStack_t keeps one list per type. Since separate lists
 * lose the layering, the IfDescriptor_t list restores it: each descriptor selects a list by type
 * and an element by position. The position of a member in NGC1_FIELDS is its position in the
 * message, so related records that order similar members differently must not be aligned with one
 * another.
 */
#pragma once

// Records of "ngc_1.ConfigInterfaces", "ngc_1.DeleteInterfaces" and
// "ngc_1.DeleteObject".

#include <cstdint>
#include <tuple>
#include <vector>

#include "ngc1/Addresses.h"
#include "ngc1/Compare.h"

namespace ngc_1_bll {

// Values of IfDescriptor_t::ifType (sent as names).
enum InterfaceType : int32_t {
  // The values 0 to 11 follow the order of the per-type lists in NetworkInterfaceStack_t, from
  // Ipv6InterfaceList to ItagInterfaceList. This one is also the default of ifType, so an unset
  // descriptor points at the IPv6 list.
  IF_TYPE_IPV6 = 0,
  IF_TYPE_IPV4 = 1,
  IF_TYPE_ETHII = 2,
  IF_TYPE_VLAN = 3,
  IF_TYPE_MPLS = 4,
  IF_TYPE_PPP = 5,
  IF_TYPE_PPPOE = 6,
  IF_TYPE_GRE = 7,
  IF_TYPE_HDLC = 8,
  IF_TYPE_WIMAX = 9,
  IF_TYPE_L2TPV2 = 10,
  IF_TYPE_ITAG = 11,
};

// Values of the "status" member of replies (sent as names).
enum Status : int32_t {
  STATUS_SUCCESS = 0,
  STATUS_FAILURE = 1,
  // One past the last real status, for bounds only.
  STATUS_MAX = 2,
};

// One interface of a stack: which per-type list, and the position in it.
struct IfDescriptor_t {
  int32_t ifType{};
  // Counts within the list chosen by ifType, not within the whole stack. Erasing an element from
  // the middle of a per-type list shifts the ones after it, so their descriptors must be lowered
  // to match.
  uint32_t indexInList{};
  NGC1_FIELDS(ifType, indexInList)
};

// The first member has the same name as its type, so the type is written with its full namespace;
// the bare name would change its meaning inside the struct.
struct EmulatedIf_t {
  ::ngc_1_bll::NetworkEndpoint NetworkEndpoint{};
  bool IsRange{};
  bool IsDirectlyConnected{};
  NGC1_FIELDS(NetworkEndpoint, IsRange, IsDirectlyConnected)
};

// The head of every interface record.
struct NetworkInterface_t {
  // An EmulatedIf_t nested as a structure of its own, so its flags sit one level deeper in the
  // message than the counts beside it.
  EmulatedIf_t EmulatedIf{};
  uint32_t IfCountPerLowerIf{};
  uint32_t IfRecycleCount{};
  uint32_t TotalCount{};
  uint32_t BllHandle{};
  uint32_t AffiliatedInterface{};
  NGC1_FIELDS(EmulatedIf, IfCountPerLowerIf, IfRecycleCount, TotalCount, BllHandle, AffiliatedInterface)
};

struct Ipv6If_t {
  NetworkInterface_t NetworkInterface{};
  Ipv6Address_t Address{};
  Ipv6Address_t AddrStep{};
  Ipv6Address_t AddrStepMask{};
  bool SkipReserved{};
  std::vector<Ipv6Address_t> AddrList;
  uint32_t AddrRepeatCount{};
  uint8_t PrefixLength{};
  bool EnableGatewayLearning{};
  Ipv6Address_t Gateway{};
  Ipv6Address_t GatewayStep{};
  uint32_t GatewayRepeatCount{};
  // Stands before GatewayRecycleCount here but after it in Ipv4If_t. The two records therefore
  // cannot share code that picks gateway members by position.
  std::vector<Ipv6Address_t> GatewayList;
  uint32_t GatewayRecycleCount{};
  MacAddress_t GatewayMac{};
  uint8_t HopLimit{};
  uint8_t TrafficClass{};
  // An IPv6 flow label has 20 bits, so the largest meaningful value is 0xFFFFF; the type itself
  // does not stop larger ones.
  uint32_t FlowLabel{};
  NGC1_FIELDS(NetworkInterface, Address, AddrStep, AddrStepMask, SkipReserved, AddrList, AddrRepeatCount,
              PrefixLength, EnableGatewayLearning, Gateway, GatewayStep, GatewayRepeatCount, GatewayList,
              GatewayRecycleCount, GatewayMac, HopLimit, TrafficClass, FlowLabel)
};

struct Ipv4If_t {
  NetworkInterface_t NetworkInterface{};
  Ipv4Address_t Address{};
  Ipv4Address_t AddrStep{};
  Ipv4Address_t AddrStepMask{};
  bool SkipReserved{};
  std::vector<Ipv4Address_t> AddrList;
  uint32_t AddrRepeatCount{};
  // An IPv4 prefix runs from 0 to 32, though the byte can hold more. The default 0 is itself a
  // valid length, so it does not show that the member was left unset.
  uint8_t PrefixLength{};
  bool EnableGatewayLearning{};
  Ipv4Address_t Gateway{};
  Ipv4Address_t GatewayStep{};
  uint32_t GatewayRepeatCount{};
  uint32_t GatewayRecycleCount{};
  std::vector<Ipv4Address_t> GatewayList;
  MacAddress_t GatewayMac{};
  uint8_t Ttl{};
  uint8_t Tos{};
  NGC1_FIELDS(NetworkInterface, Address, AddrStep, AddrStepMask, SkipReserved, AddrList, AddrRepeatCount,
              PrefixLength, EnableGatewayLearning, Gateway, GatewayStep, GatewayRepeatCount,
              GatewayRecycleCount, GatewayList, GatewayMac, Ttl, Tos)
};

struct EthIIIf_t {
  NetworkInterface_t NetworkInterface{};
  MacAddress_t SourceMac{};
  MacAddress_t SrcMacStep{};
  // Comes before the step mask, as in WimaxIf_t, while the IP records place the mask directly
  // after the step.
  std::vector<MacAddress_t> SrcMacList;
  MacAddress_t SrcMacStepMask{};
  uint32_t SrcMacRepeatCount{};
  NGC1_FIELDS(NetworkInterface, SourceMac, SrcMacStep, SrcMacList, SrcMacStepMask, SrcMacRepeatCount)
};

struct VlanIf_t {
  NetworkInterface_t NetworkInterface{};
  // A VLAN tag packs Priority (3 bits), Cfi (1 bit) and this ID (12 bits) into 16 bits; here they
  // are separate and unpacked. Priority 5, Cfi 0 and VlanId 100 make the tag value 0xA064. IDs
  // above 4095 fit the type but not the tag.
  uint16_t VlanId{};
  // Signed, unlike the ID, so that IDs can also step downwards; a step is limited to -32768 to
  // 32767.
  int16_t IdStep{};
  std::vector<uint16_t> IdList;
  // Only 16 bits wide, while the MAC and IP address repeat counts have 32. Assigning 70000 would
  // keep 4464.
  uint16_t IdRepeatCount{};
  uint8_t Priority{};
  uint8_t Cfi{};
  uint16_t Tpid{};
  NGC1_FIELDS(NetworkInterface, VlanId, IdStep, IdList, IdRepeatCount, Priority, Cfi, Tpid)
};

struct MplsIf_t {
  NetworkInterface_t NetworkInterface{};
  // The label, ExperimentalBits, StackBit and TTL are the parts of one 32-bit MPLS stack entry, of
  // 20, 3, 1 and 8 bits. Label 16 with bits 0, stack bit 1 and TTL 64 makes 0x00010140.
  uint32_t Label{};
  uint8_t LabelResolveState{};
  int32_t LabelStep{};
  std::vector<uint32_t> LabelList;
  uint16_t LabelRepeatCount{};
  uint8_t ExperimentalBits{};
  uint8_t TTL{};
  uint8_t StackBit{};
  MacAddress_t DstMac{};
  uint32_t BindCount{};
  NGC1_FIELDS(NetworkInterface, Label, LabelResolveState, LabelStep, LabelList, LabelRepeatCount,
              ExperimentalBits, TTL, StackBit, DstMac, BindCount)
};

struct PppIf_t {
  NetworkInterface_t NetworkInterface{};
  uint16_t ProtocolId{};
  NGC1_FIELDS(NetworkInterface, ProtocolId)
};

struct PppoeIf_t {
  NetworkInterface_t NetworkInterface{};
  uint16_t SessionId{};
  int16_t SessionIdStep{};
  std::vector<uint16_t> SessionIdList;
  uint16_t SessionIdRepeatCount{};
  MacAddress_t PeerMacAddr{};
  std::vector<MacAddress_t> PeerMacAddrList;
  NGC1_FIELDS(NetworkInterface, SessionId, SessionIdStep, SessionIdList, SessionIdRepeatCount, PeerMacAddr,
              PeerMacAddrList)
};

struct GreIf_t {
  NetworkInterface_t NetworkInterface{};
  bool ChecksumEnabled{};
  // Each direction has its own flag beside its key, so a key of 0 in use differs from no key at
  // all. Setting a key without its flag leaves the flag false.
  bool InFlowKeyFieldEnabled{};
  uint32_t RxFlowKeyField{};
  bool OutFlowKeyFieldEnabled{};
  uint32_t TxFlowKeyField{};
  bool SeqNumEnabled{};
  // Both the IPv4 and the IPv6 end point are part of the record; the one that is not filled in
  // stays all zeros and still takes part in comparison.
  Ipv4Address_t RemoteTunnelEndPointV4{};
  Ipv6Address_t RemoteTunnelEndPointV6{};
  NGC1_FIELDS(NetworkInterface, ChecksumEnabled, InFlowKeyFieldEnabled, RxFlowKeyField,
              OutFlowKeyFieldEnabled, TxFlowKeyField, SeqNumEnabled, RemoteTunnelEndPointV4,
              RemoteTunnelEndPointV6)
};

struct HdlcIf_t {
  NetworkInterface_t NetworkInterface{};
  uint16_t ProtocolType{};
  NGC1_FIELDS(NetworkInterface, ProtocolType)
};

struct WimaxIf_t {
  NetworkInterface_t NetworkInterface{};
  MacAddress_t SsMac{};
  MacAddress_t SsMacStep{};
  std::vector<MacAddress_t> SsMacList;
  MacAddress_t SsMacStepMask{};
  uint32_t SsMacRepeatCount{};
  MacAddress_t TransceiverMac{};
  uint16_t SecondMgmtCid{};
  NGC1_FIELDS(NetworkInterface, SsMac, SsMacStep, SsMacList, SsMacStepMask, SsMacRepeatCount, TransceiverMac,
              SecondMgmtCid)
};

struct L2tpv2If_t {
  NetworkInterface_t NetworkInterface{};
  Ipv4Address_t RemoteIpv4Addr{};
  Ipv4Address_t RemoteIpv4AddrStep{};
  Ipv4Address_t RemoteIpv4AddrStepMask{};
  uint32_t RemoteIpv4AddrRepeatCount{};
  // Follows the repeat count in this record, whereas EthIIIf_t puts the list between step and
  // mask.
  std::vector<Ipv4Address_t> RemoteIpv4AddrList;
  uint16_t LocalTunnelId{};
  int16_t LocalTunnelIdStep{};
  uint32_t LocalTunnelIdRepeatCount{};
  std::vector<uint16_t> LocalTunnelIdList;
  uint16_t LocalSessionId{};
  int16_t LocalSessionIdStep{};
  uint32_t LocalSessionIdRepeatCount{};
  std::vector<uint16_t> LocalSessionIdList;
  // Remote tunnel and session IDs exist only as lists, with no start value, step or repeat count
  // as the local IDs have. UdpDstPortList differs from the source port in the same way.
  std::vector<uint16_t> RemoteTunnelIdList;
  std::vector<uint16_t> RemoteSessionIdList;
  bool UdpChecksumEnabled{};
  uint16_t UdpSrcPort{};
  int16_t UdpSrcPortStep{};
  uint32_t UdpSrcPortRepeatCount{};
  std::vector<uint16_t> UdpSrcPortList;
  std::vector<uint16_t> UdpDstPortList;
  bool UseSeq{};
  bool UseLength{};
  bool UseOffset{};
  bool UsePriority{};
  NGC1_FIELDS(NetworkInterface, RemoteIpv4Addr, RemoteIpv4AddrStep, RemoteIpv4AddrStepMask,
              RemoteIpv4AddrRepeatCount, RemoteIpv4AddrList, LocalTunnelId, LocalTunnelIdStep,
              LocalTunnelIdRepeatCount, LocalTunnelIdList, LocalSessionId, LocalSessionIdStep,
              LocalSessionIdRepeatCount, LocalSessionIdList, RemoteTunnelIdList, RemoteSessionIdList,
              UdpChecksumEnabled, UdpSrcPort, UdpSrcPortStep, UdpSrcPortRepeatCount, UdpSrcPortList,
              UdpDstPortList, UseSeq, UseLength, UseOffset, UsePriority)
};

struct ItagIf_t {
  NetworkInterface_t NetworkInterface{};
  // A service ID has 24 bits, so meaningful values end at 0xFFFFFF although the member holds 32.
  uint32_t Isid{};
  int32_t IsidStep{};
  std::vector<uint32_t> IsidList;
  uint32_t IsidRepeatCount{};
  uint8_t Priority{};
  bool DropEligible{};
  bool NoCustomerAddresses{};
  uint8_t ReservedBits1{};
  uint8_t ReservedBits2{};
  MacAddress_t BackboneDstMac{};
  NGC1_FIELDS(NetworkInterface, Isid, IsidStep, IsidList, IsidRepeatCount, Priority, DropEligible,
              NoCustomerAddresses, ReservedBits1, ReservedBits2, BackboneDstMac)
};

// A whole interface stack: the descriptors name, bottom to top, which
// per-type list holds each interface and where.
struct NetworkInterfaceStack_t {
  // For IPv4 over one VLAN over Ethernet this holds {IF_TYPE_ETHII, 0}, {IF_TYPE_VLAN, 0},
  // {IF_TYPE_IPV4, 0}. A second VLAN tag adds {IF_TYPE_VLAN, 1} and a second element in
  // VlanInterfaceList. The order of the descriptors carries the layering, so sorting them would
  // change the stack.
  std::vector<IfDescriptor_t> ifDescriptors;
  std::vector<Ipv6If_t> Ipv6InterfaceList;
  std::vector<Ipv4If_t> Ipv4InterfaceList;
  std::vector<EthIIIf_t> EthIIInterfaceList;
  std::vector<VlanIf_t> VlanInterfaceList;
  std::vector<MplsIf_t> MplsInterfaceList;
  std::vector<PppIf_t> PppInterfaceList;
  std::vector<PppoeIf_t> PppoeInterfaceList;
  std::vector<GreIf_t> GreInterfaceList;
  std::vector<HdlcIf_t> HdlcInterfaceList;
  std::vector<WimaxIf_t> WimaxInterfaceList;
  std::vector<L2tpv2If_t> L2tpv2InterfaceList;
  std::vector<ItagIf_t> ItagInterfaceList;
  NGC1_FIELDS(ifDescriptors, Ipv6InterfaceList, Ipv4InterfaceList, EthIIInterfaceList, VlanInterfaceList,
              MplsInterfaceList, PppInterfaceList, PppoeInterfaceList, GreInterfaceList, HdlcInterfaceList,
              WimaxInterfaceList, L2tpv2InterfaceList, ItagInterfaceList)
};

// "ngc_1.DeleteInterfaces": the interface handles to delete.
struct InterfaceHandleList_t {
  std::vector<uint32_t> ilHandleList;
  NGC1_FIELDS(ilHandleList)
};

// One element of "ngc_1.DeleteObject".
struct DeleteObjectEntry {
  // A plain number with no enum in this header, unlike ifType, which is sent as a name.
  uint32_t objectType{};
  std::vector<uint32_t> parentIdList;
  std::vector<uint32_t> blockIdList;
  NGC1_FIELDS(objectType, parentIdList, blockIdList)
};

}  // namespace ngc_1_bll
