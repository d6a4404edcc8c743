/*
 * Plain data records for events sent to a port: control actions, route withdrawals and IS-IS LSP
 * changes, all gathered in EventListEntry. The member list given to NGC1_FIELDS drives both
 * comparison and message order. A member that is declared but left out of that list still
 * compiles, yet is neither compared nor sent, and swapping two members of one type changes the
 * message without a compile error. Event codes are held as int32_t rather than as their enum
 * types, so the compiler accepts numbers outside the enums.
 */
#pragma once

// Records of "ngc_1.PerformEvent".

#include <cstdint>
#include <tuple>
#include <vector>

#include "ngc1/Compare.h"

namespace ngc_1_bll {

// Values of ControlEvent::eventType (sent as names).
enum ControlEventType : int32_t {
  CE_BreakPortLink = 0,
  CE_RestorePortLink = 1,
  CE_StopKeepalive = 2,
  CE_ResumeKeepalive = 3,
  CE_BgpRouteRefresh = 4,
  CE_StopHello = 5,
  CE_ResumeHello = 6,
  CE_PauseRouteUpdate = 7,
  CE_ResumeRouteUpdate = 8,
  CE_ReadvertiseRoutes = 9,
  CE_RestoreTcpSession = 10,
  CE_GracefulRestart = 11,
  CE_CompleteUnflap = 12,
  CE_StartBfdSession = 13,
  CE_StopBfdSession = 14,
  CE_AdminUpBfdSession = 15,
  CE_AdminDownBfdSession = 16,
  CE_EnableBfdDemandMode = 17,
  CE_DisableBfdDemandMode = 18,
  CE_InitiateBfdPoll = 19,
  CE_StopLacpPdus = 20,
  CE_ResumeLacpPdus = 21,
  CE_SetIsisOverLoadBit = 22,
  CE_ClearIsisOverLoadBit = 23,
  CE_ReadvertiseIsisLsp = 24,
  CE_PimIncrementGenId = 25,
  CE_PimStopBsm = 26,
  CE_PimResumeBsm = 27,
  CE_PimSendBsm = 28,
  CE_BfdResumePdus = 29,
  CE_BfdStopPdus = 30,
  CE_BfdAdminUp = 31,
  CE_BfdAdminDown = 32,
  CE_StpTopologyChange = 33,
  CE_ShutdownRouter = 34,
  CE_RestoreRouter = 35,
  CE_ReadvertiseLsas = 36,
  // One past the last event and not an event itself: real values run from 0 to 36, so a range
  // check is value < CE_Max. A new event takes the number 37 and moves this one up.
  CE_Max = 37,
};

// Values of WithdrawRoutesEvent::protocol (sent as names).
enum WithdrawProtocol : int32_t {
  // Zero is also what a default WithdrawRoutesEvent holds, so an event whose protocol was never
  // set reads as invalid.
  WITHDRAW_INVALID = 0,
  WITHDRAW_NONE = 1,
  WITHDRAW_BGP = 2,
  WITHDRAW_RIP = 3,
  WITHDRAW_OSPFV2 = 4,
  WITHDRAW_RIPNG = 5,
  // A position in this enum, not a flag. IS-IS is 6 here, but in protocolBits it is
  // kIsisProtocolFlag, 8, which is bit 3; writing 6 there would set bits 1 and 2 instead.
  WITHDRAW_ISIS = 6,
  WITHDRAW_RSVP = 7,
  WITHDRAW_LDP = 8,
  WITHDRAW_OSPFV3 = 9,
  WITHDRAW_PIM = 10,
  WITHDRAW_MCAST = 11,
  WITHDRAW_STP = 12,
  WITHDRAW_DHCP = 13,
  WITHDRAW_PPPOE = 14,
  WITHDRAW_DHCPV6 = 15,
  WITHDRAW_L2TP = 16,
  WITHDRAW_MSTP = 17,
  WITHDRAW_IPTV = 18,
  WITHDRAW_LACP = 19,
  WITHDRAW_RSVP_TUNNEL = 20,
  WITHDRAW_LDP_TUNNEL = 21,
  WITHDRAW_BFD = 22,
  WITHDRAW_BFD_IPV4_SESSION = 23,
  WITHDRAW_BFD_IPV6_SESSION = 24,
  WITHDRAW_MAX = 25,
};

// The protocol flag of IS-IS in protocolBits and protocol lists.
constexpr uint32_t kIsisProtocolFlag = 8;

struct ControlEvent {
  // Defaults to 0, which is CE_BreakPortLink, a real event. The enum has no invalid value, so a
  // forgotten assignment cannot be told from a request to break the link.
  int32_t eventType{};
  uint32_t protocolBits{};
  std::vector<uint32_t> entityList;
  NGC1_FIELDS(eventType, protocolBits, entityList)
};

struct WithdrawRoutesEntry {
  uint32_t routerBlockId{};
  uint32_t routeBlockId{};
  uint32_t routeCount{};
  NGC1_FIELDS(routerBlockId, routeBlockId, routeCount)
};

struct WithdrawRoutesEvent {
  int32_t protocol{};
  std::vector<WithdrawRoutesEntry> withdrawRoutesList;
  NGC1_FIELDS(protocol, withdrawRoutesList)
};

// Element of the event lists that IS-IS never fills (BGP and OSPF events):
// those lists are always sent empty.
struct UnusedEvent {
  // With no arguments std::tie gives an empty tuple, so two elements compare equal whatever
  // happens and lists of them differ only by length.
  NGC1_FIELDS()
};

struct BgpEvents {
  std::vector<UnusedEvent> breakTcpSessions;
  NGC1_FIELDS(breakTcpSessions)
};

struct Ospfv3Events {
  std::vector<UnusedEvent> ageLsas;
  std::vector<UnusedEvent> removeRouterLsaInterfaces;
  std::vector<UnusedEvent> removeNetworkLsaRouterIds;
  NGC1_FIELDS(ageLsas, removeRouterLsaInterfaces, removeNetworkLsaRouterIds)
};

struct OspfEvents {
  std::vector<UnusedEvent> ageLsas;
  std::vector<UnusedEvent> readvertiseLsas;
  std::vector<UnusedEvent> ageRouterLsas;
  std::vector<UnusedEvent> removeRouterLsaLinks;
  std::vector<UnusedEvent> ageTeLsas;
  std::vector<UnusedEvent> ageNetworkLsas;
  std::vector<UnusedEvent> removeNetworkLsaLinks;
  NGC1_FIELDS(ageLsas, readvertiseLsas, ageRouterLsas, removeRouterLsaLinks, ageTeLsas, ageNetworkLsas,
              removeNetworkLsaLinks)
};

struct IsisZeroAgeLspEntry {
  uint32_t routerBlockId{};
  uint32_t lspBlockId{};
  NGC1_FIELDS(routerBlockId, lspBlockId)
};

struct IsisZeroAgeLspEvent {
  std::vector<IsisZeroAgeLspEntry> zeroAgeLspList;
  NGC1_FIELDS(zeroAgeLspList)
};

struct IsisRemoveLspNeighborEntry {
  uint32_t routerBlockId{};
  uint32_t lspBlockId{};
  uint32_t neighborBlockId{};
  NGC1_FIELDS(routerBlockId, lspBlockId, neighborBlockId)
};

struct IsisRemoveLspNeighborEvent {
  std::vector<IsisRemoveLspNeighborEntry> removeLspNeighborList;
  NGC1_FIELDS(removeLspNeighborList)
};

struct IsisWithdrawIpRouteEntry {
  // The count comes first here but last in WithdrawRoutesEntry. As all four members are uint32_t,
  // a positional initialiser in the wrong order compiles: {5, 1, 2, 3} means count 5, router 1,
  // LSP 2, route block 3.
  uint32_t ipRouteCount{};
  uint32_t routerBlockId{};
  uint32_t lspBlockId{};
  uint32_t ipRouteBlockId{};
  NGC1_FIELDS(ipRouteCount, routerBlockId, lspBlockId, ipRouteBlockId)
};

struct IsisWithdrawIpRouteEvent {
  std::vector<IsisWithdrawIpRouteEntry> withdrawIpRouteList;
  NGC1_FIELDS(withdrawIpRouteList)
};

// Lists nest twice: each element is an event that holds its own list of entries. One event that
// ages two LSPs gives zeroAgeLsp a size of 1 and zeroAgeLsp[0].zeroAgeLspList a size of 2.
struct IsisEvents {
  std::vector<IsisZeroAgeLspEvent> zeroAgeLsp;
  std::vector<IsisRemoveLspNeighborEvent> removeLspNeighbor;
  std::vector<IsisWithdrawIpRouteEvent> withdrawIpRoute;
  NGC1_FIELDS(zeroAgeLsp, removeLspNeighbor, withdrawIpRoute)
};

struct EventListEntry {
  std::vector<ControlEvent> controlEvents;
  std::vector<WithdrawRoutesEvent> withdrawRoutesEvents;
  // The four protocol groups are plain members, not lists, so each is part of the entry even when
  // all the lists inside it are empty.
  BgpEvents bgpEvents{};
  IsisEvents isisEvents{};
  Ospfv3Events ospfv3Events{};
  OspfEvents ospfEvents{};
  NGC1_FIELDS(controlEvents, withdrawRoutesEvents, bgpEvents, isisEvents, ospfv3Events, ospfEvents)
};

}  // namespace ngc_1_bll
