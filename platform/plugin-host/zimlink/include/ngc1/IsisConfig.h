/*
 * Describes emulated IS-IS routers and what they advertise: LSPs, the neighbors listed in them,
 * and IPv4 and IPv6 routes. The objects form a tree through numbers, not pointers: each has a
 * BlockId and names its parent or parents by ID, so it can be built and sent apart from them.
 * Small records are nested inside larger ones, and each nesting level is also a level in the
 * message, so flattening one would change the format.
 */
#pragma once

// Records of "ngc_1.ConfigureIsisObjects".

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "ngc1/Addresses.h"
#include "ngc1/Compare.h"

namespace ngc_1_bll {

struct Ipv4IfInfo {
  Ipv4Address_t ipv4Address{};
  Ipv4Address_t ipv4Gateway{};
  uint8_t ipv4PrefixLength{};
  NGC1_FIELDS(ipv4Address, ipv4Gateway, ipv4PrefixLength)
};

struct Ipv6IfInfo {
  Ipv6Address_t ipv6Address{};
  Ipv6Address_t ipv6LinkLocal{};
  uint8_t ipv6PrefixLength{};
  Ipv6Address_t ipv6Gateway{};
  NGC1_FIELDS(ipv6Address, ipv6LinkLocal, ipv6PrefixLength, ipv6Gateway)
};

// Each address family has its own list, so a router can have either, both or neither.
struct InterfaceInfo {
  std::vector<Ipv4IfInfo> ipv4IfList;
  std::vector<Ipv6IfInfo> ipv6IfList;
  NGC1_FIELDS(ipv4IfList, ipv6IfList)
};

struct RouterConfig_t {
  uint16_t IfChange{};
  uint32_t BlockId{};
  // A router has a single parent, while the objects that use ChildObjectConfig_t or RouteParams_t
  // can list several.
  uint32_t ParentId{};
  uint32_t RouterId{};
  NGC1_FIELDS(IfChange, BlockId, ParentId, RouterId)
};

struct IsisRouterInfo {
  RouterConfig_t RouterConfig{};
  uint8_t IpVersion{};
  uint8_t Level{};
  // An IS-IS system ID is six bytes long, the same as a MAC address, so the MAC record is reused
  // for it.
  MacAddress_t SystemId{};
  uint8_t CircuitId{};
  uint16_t HelloInterval{};
  uint16_t HelloMultiplier{};
  uint16_t PsnInterval{};
  uint16_t FloodDelay{};
  uint16_t LspRefreshTime{};
  uint16_t RetransmissionInterval{};
  uint16_t LspSize{};
  Ipv4Address_t TeRouterId{};
  uint8_t MetricMode{};
  // The narrow metric of IS-IS has 6 bits, 0 to 63, and the wide one up to 24, so each level
  // carries both in separate members. A wide metric of 1000 would become 232 if it were assigned
  // to this byte.
  uint8_t L1Metric{};
  uint32_t L1WideMetric{};
  uint8_t L2Metric{};
  uint32_t L2WideMetric{};
  bool EnableGracefulRestart{};
  uint16_t T1Timer{};
  uint16_t RemainingTime{};
  bool EnableEventLog{};
  bool EnableBfd{};
  uint16_t RouterState{};
  // Area addresses vary in length, so each is a byte list of its own rather than a fixed array; an
  // empty list holds no address.
  std::vector<uint8_t> Area1;
  std::vector<uint8_t> Area2;
  std::vector<uint8_t> Area3;
  // A list of numbers in spite of its name, so it cannot be tested like a bool; by default it is
  // empty.
  std::vector<uint32_t> HasTeRouterId;
  NGC1_FIELDS(RouterConfig, IpVersion, Level, SystemId, CircuitId, HelloInterval, HelloMultiplier,
              PsnInterval, FloodDelay, LspRefreshTime, RetransmissionInterval, LspSize, TeRouterId,
              MetricMode, L1Metric, L1WideMetric, L2Metric, L2WideMetric, EnableGracefulRestart, T1Timer,
              RemainingTime, EnableEventLog, EnableBfd, RouterState, Area1, Area2, Area3, HasTeRouterId)
};

struct IsisTeParams {
  uint16_t SubTlv{};
  uint8_t BandwidthUnit{};
  Ipv4Address_t TeLocalIpv4Addr{};
  Ipv4Address_t TeRemoteIpv4Addr{};
  uint32_t TeGroup{};
  uint32_t TeMaxBandwidth{};
  uint32_t TeRsvrBandwidth{};
  // One value for each of the eight priorities, 0 to 7. They are separate members, not an array,
  // so each is named singly in NGC1_FIELDS and a loop over priorities cannot index them.
  uint32_t TeUnRsvrBandwidth0{};
  uint32_t TeUnRsvrBandwidth1{};
  uint32_t TeUnRsvrBandwidth2{};
  uint32_t TeUnRsvrBandwidth3{};
  uint32_t TeUnRsvrBandwidth4{};
  uint32_t TeUnRsvrBandwidth5{};
  uint32_t TeUnRsvrBandwidth6{};
  uint32_t TeUnRsvrBandwidth7{};
  NGC1_FIELDS(SubTlv, BandwidthUnit, TeLocalIpv4Addr, TeRemoteIpv4Addr, TeGroup, TeMaxBandwidth,
              TeRsvrBandwidth, TeUnRsvrBandwidth0, TeUnRsvrBandwidth1, TeUnRsvrBandwidth2, TeUnRsvrBandwidth3,
              TeUnRsvrBandwidth4, TeUnRsvrBandwidth5, TeUnRsvrBandwidth6, TeUnRsvrBandwidth7)
};

// Has the same content as IsisLevel2TeInfo but is a distinct type, so the compiler rejects level 1
// data assigned to level 2.
struct IsisLevel1TeInfo {
  IsisTeParams TeParams{};
  NGC1_FIELDS(TeParams)
};

struct IsisLevel2TeInfo {
  IsisTeParams TeParams{};
  NGC1_FIELDS(TeParams)
};

struct IsisRouterObject {
  InterfaceInfo interfaceInfo{};
  IsisRouterInfo routerInfo{};
  IsisLevel1TeInfo level1TeInfo{};
  IsisLevel2TeInfo level2TeInfo{};
  NGC1_FIELDS(interfaceInfo, routerInfo, level1TeInfo, level2TeInfo)
};

struct ChildObjectConfig_t {
  uint32_t BlockId{};
  std::vector<uint32_t> ParentIdList;
  NGC1_FIELDS(BlockId, ParentIdList)
};

struct IsisLspInfo {
  ChildObjectConfig_t ChildObjectConfig{};
  uint8_t Level{};
  MacAddress_t SystemId{};
  uint8_t NeighborPseudonodeId{};
  uint16_t Lifetime{};
  uint32_t SeqNum{};
  bool Att{};
  bool Ol{};
  uint8_t CheckSum{};
  Ipv4Address_t TeRouterId{};
  std::vector<uint32_t> HasTeRouterId;
  NGC1_FIELDS(ChildObjectConfig, Level, SystemId, NeighborPseudonodeId, Lifetime, SeqNum, Att, Ol, CheckSum,
              TeRouterId, HasTeRouterId)
};

struct IsisLspObject {
  IsisLspInfo lspInfo{};
  NGC1_FIELDS(lspInfo)
};

struct IsisLspNeighborInfo {
  ChildObjectConfig_t ChildObjectConfig{};
  MacAddress_t NeighborSystemId{};
  uint8_t NeighborPseudonodeId{};
  uint8_t Metric{};
  uint32_t WideMetric{};
  NGC1_FIELDS(ChildObjectConfig, NeighborSystemId, NeighborPseudonodeId, Metric, WideMetric)
};

struct IsisLspNeighborObject {
  IsisLspNeighborInfo neighborInfo{};
  // Used directly, without the wrapper that the router's levels have: the path is teInfo.SubTlv
  // here but level1TeInfo.TeParams.SubTlv there.
  IsisTeParams teInfo{};
  NGC1_FIELDS(neighborInfo, teInfo)
};

// The type of the first member is fully qualified because the member takes the same name.
struct NetworkBlock_t {
  ::ngc_1_bll::NetworkEndpoint NetworkEndpoint{};
  uint32_t NetworkCount{};
  uint32_t AddrIncrement{};
  NGC1_FIELDS(NetworkEndpoint, NetworkCount, AddrIncrement)
};

struct Ipv4NetworkBlock {
  NetworkBlock_t NetworkBlock{};
  std::vector<Ipv4Address_t> StartIpList;
  uint8_t PrefixLength{};
  NGC1_FIELDS(NetworkBlock, StartIpList, PrefixLength)
};

struct Ipv6NetworkBlock {
  NetworkBlock_t NetworkBlock{};
  std::vector<Ipv6Address_t> StartIpList;
  uint8_t PrefixLength{};
  NGC1_FIELDS(NetworkBlock, StartIpList, PrefixLength)
};

// Carries its own BlockId and ParentIdList instead of nesting a ChildObjectConfig_t, so these two
// sit one level higher than in an LSP or neighbor.
struct RouteParams_t {
  uint8_t RouteCategory{};
  uint32_t BlockId{};
  std::vector<uint32_t> ParentIdList;
  NGC1_FIELDS(RouteCategory, BlockId, ParentIdList)
};

struct IsisRouteParams_t {
  RouteParams_t RouteParams{};
  uint8_t RouteType{};
  uint32_t WideMetric{};
  uint8_t UpDown{};
  NGC1_FIELDS(RouteParams, RouteType, WideMetric, UpDown)
};

// The most AdminTag entries a route may carry; a longer list is not sent.
constexpr std::size_t kMaxAdminTags = 10;

struct IsisIpv4RouteInfo {
  IsisRouteParams_t IsisRouteParams{};
  uint8_t MetricType{};
  uint8_t Metric{};
  // The vector accepts any length and kMaxAdminTags is not applied here: 11 tags can be stored and
  // compared, though only up to 10 can be sent.
  std::vector<uint32_t> AdminTag;
  NGC1_FIELDS(IsisRouteParams, MetricType, Metric, AdminTag)
};

// Has no narrow metric, because IPv6 reachability in IS-IS uses the wide one, which is already in
// IsisRouteParams_t.
struct IsisIpv6RouteInfo {
  IsisRouteParams_t IsisRouteParams{};
  NGC1_FIELDS(IsisRouteParams)
};

struct IsisIpv4RouteObject {
  Ipv4NetworkBlock prefixInfo{};
  IsisIpv4RouteInfo routeInfo{};
  NGC1_FIELDS(prefixInfo, routeInfo)
};

struct IsisIpv6RouteObject {
  Ipv6NetworkBlock prefixInfo{};
  IsisIpv6RouteInfo routeInfo{};
  NGC1_FIELDS(prefixInfo, routeInfo)
};

}  // namespace ngc_1_bll
