/*
 * Holds the counters and states that a port reports at the end of a test, one record type per
 * protocol or LSP kind. A reader fills them through the mutable tie(), in NGC1_FIELDS order; each
 * StatsNotificationEntry then becomes an element of ngc1Results in ProtocolResultVecStruct, which
 * goes to the routing core. Many neighboring members share the type uint64_t, so a wrong order
 * compiles and puts values under the wrong names. Everything starts at zero or empty, so a count
 * of 0 does not show whether the value was received.
 */
#pragma once

// Records of "ngc_1.GetEndOfTestResults" and its "StatsNotification" reply.
// Every counter is 64 bits wide.

#include <cstdint>
#include <tuple>
#include <vector>

#include "ngc1/Addresses.h"
#include "ngc1/Compare.h"
#include "ngc1/IsisConfig.h"

namespace ngc_1_bll {

// Head of every result record: whose counters, and its protocol states in order.
struct RoutingResult_t {
  uint32_t BllHandle{};
  uint32_t SecondaryHandle{};
  // Order counts in comparison: {1, 2} and {2, 1} are different results even though they hold the
  // same states.
  std::vector<uint16_t> States;
  NGC1_FIELDS(BllHandle, SecondaryHandle, States)
};

// Most counters come in pairs, sent before received, but not all, so positions cannot be worked
// out by counting in twos.
struct BgpResult {
  RoutingResult_t RoutingResult{};
  uint64_t TxAdvertisedRouteCount{};
  uint64_t RxAdvertisedRouteCount{};
  uint64_t TxWithdrawnRouteCount{};
  uint64_t RxWithdrawnRouteCount{};
  uint64_t TxNotificationCount{};
  uint64_t RxNotificationCount{};
  uint64_t TxAdvertisedUpdateCount{};
  uint64_t RxAdvertisedUpdateCount{};
  // Has no received counterpart in this record, although RipResult has one. The next member is
  // already TxKeepAliveCount, so from here on the pairs are shifted by one position.
  uint64_t TxWithdrawnUpdateCount{};
  uint64_t TxKeepAliveCount{};
  uint64_t RxKeepAliveCount{};
  uint64_t TxOpenCount{};
  uint64_t RxOpenCount{};
  uint64_t TxRouteRefreshCount{};
  uint64_t RxRouteRefreshCount{};
  uint64_t OutstandingRouteCount{};
  uint64_t LastRxUpdateRouteCount{};
  // A BGP NOTIFICATION carries a code and a subcode of one byte each, and the two are needed
  // together to name the error. These hold single values, not counts, so adding them up over
  // several sessions has no meaning.
  uint8_t TxNotifyCode{};
  uint8_t TxNotifySubCode{};
  uint8_t RxNotifyCode{};
  uint8_t RxNotifySubCode{};
  NGC1_FIELDS(RoutingResult, TxAdvertisedRouteCount, RxAdvertisedRouteCount, TxWithdrawnRouteCount,
              RxWithdrawnRouteCount, TxNotificationCount, RxNotificationCount, TxAdvertisedUpdateCount,
              RxAdvertisedUpdateCount, TxWithdrawnUpdateCount, TxKeepAliveCount, RxKeepAliveCount,
              TxOpenCount, RxOpenCount, TxRouteRefreshCount, RxRouteRefreshCount, OutstandingRouteCount,
              LastRxUpdateRouteCount, TxNotifyCode, TxNotifySubCode, RxNotifyCode, RxNotifySubCode)
};

// Point-to-point hellos stand outside the levels and come first; the level 1 group and the level 2
// group then follow with the same four message kinds in the same order. A counter added to one
// level normally needs its twin at the same place in the other.
struct IsisResult {
  RoutingResult_t RoutingResult{};
  uint64_t TxPtpHelloCount{};
  uint64_t RxPtpHelloCount{};
  uint64_t TxL1LanHelloCount{};
  uint64_t RxL1LanHelloCount{};
  uint64_t TxL1LspCount{};
  uint64_t RxL1LspCount{};
  uint64_t TxL1CsnpCount{};
  uint64_t RxL1CsnpCount{};
  uint64_t TxL1PsnpCount{};
  uint64_t RxL1PsnpCount{};
  uint64_t TxL2LanHelloCount{};
  uint64_t RxL2LanHelloCount{};
  uint64_t TxL2LspCount{};
  uint64_t RxL2LspCount{};
  uint64_t TxL2CsnpCount{};
  uint64_t RxL2CsnpCount{};
  uint64_t TxL2PsnpCount{};
  uint64_t RxL2PsnpCount{};
  NGC1_FIELDS(RoutingResult, TxPtpHelloCount, RxPtpHelloCount, TxL1LanHelloCount, RxL1LanHelloCount,
              TxL1LspCount, RxL1LspCount, TxL1CsnpCount, RxL1CsnpCount, TxL1PsnpCount, RxL1PsnpCount,
              TxL2LanHelloCount, RxL2LanHelloCount, TxL2LspCount, RxL2LspCount, TxL2CsnpCount, RxL2CsnpCount,
              TxL2PsnpCount, RxL2PsnpCount)
};

// Mixes message counters with LSP totals, setup times and one-byte codes, so the members cannot be
// handled as one uniform run of numbers.
struct RsvpResult {
  RoutingResult_t RoutingResult{};
  // A single byte ahead of the 64-bit counters; code that expects counters straight after
  // RoutingResult would start one member too early.
  uint8_t EventInProgress{};
  uint64_t TxPath{};
  uint64_t RxPath{};
  uint64_t TxReservation{};
  uint64_t RxReservation{};
  uint64_t TxPathError{};
  uint64_t RxPathError{};
  uint64_t TxReservationError{};
  uint64_t RxReservationError{};
  uint64_t TxReservationConfirmation{};
  uint64_t RxReservationConfirmation{};
  uint64_t TxPathTeardown{};
  uint64_t RxPathTeardown{};
  uint64_t TxReservationTeardown{};
  uint64_t RxReservationTeardown{};
  uint64_t LspUpCount{};
  uint64_t LspDownCount{};
  uint64_t LspConnectingCount{};
  uint64_t MinLspSetupTime{};
  uint64_t MaxLspSetupTime{};
  // The setup times are whole numbers, so any fraction of the average is lost. Averages of several
  // records cannot simply be averaged again, since the records may cover different numbers of
  // LSPs.
  uint64_t AvgLspSetupTime{};
  // The four error codes sit between the setup times and the remaining counters. The default 0
  // cannot be told from a received code of 0.
  uint8_t LastTxReservationErrorCode{};
  uint8_t LastRxReservationErrorCode{};
  uint8_t LastTxPathErrorCode{};
  uint8_t LastRxPathErrorCode{};
  uint64_t TxHello{};
  uint64_t RxHello{};
  uint64_t TxPathRecovery{};
  uint64_t RxPathRecovery{};
  uint64_t EgressLspUpCount{};
  uint64_t Timestamp{};
  NGC1_FIELDS(RoutingResult, EventInProgress, TxPath, RxPath, TxReservation, RxReservation, TxPathError,
              RxPathError, TxReservationError, RxReservationError, TxReservationConfirmation,
              RxReservationConfirmation, TxPathTeardown, RxPathTeardown, TxReservationTeardown,
              RxReservationTeardown, LspUpCount, LspDownCount, LspConnectingCount, MinLspSetupTime,
              MaxLspSetupTime, AvgLspSetupTime, LastTxReservationErrorCode, LastRxReservationErrorCode,
              LastTxPathErrorCode, LastRxPathErrorCode, TxHello, RxHello, TxPathRecovery, RxPathRecovery,
              EgressLspUpCount, Timestamp)
};

// Describes a single LSP, where RsvpResult holds totals; the two are kept in separate lists of
// StatsNotificationEntry.
struct RsvpLspResult {
  RoutingResult_t RoutingResult{};
  uint64_t TxReservationMsg{};
  uint64_t RxReservationMsg{};
  // The order turns round here: reservation messages are sent then received, path messages
  // received then sent. With equal types on all four, restoring the usual order would swap the two
  // path counts unnoticed.
  uint64_t RxPathMsg{};
  uint64_t TxPathMsg{};
  Ipv4Address_t DstIpAddr{};
  Ipv4Address_t SrcIpAddr{};
  uint32_t Label{};
  uint8_t Direction{};
  // RSVP-TE tells LSPs apart by this number together with the tunnel's addresses and IDs, so it is
  // not a unique key by itself.
  uint16_t LspId{};
  uint16_t TunnelId{};
  // Kept as four address bytes in network order, unlike TunnelId, which is a number; convert
  // before comparing it with an integer.
  Ipv4Address_t ExtendedTunnelId{};
  uint8_t TunnelState{};
  uint64_t Timestamp{};
  NGC1_FIELDS(RoutingResult, TxReservationMsg, RxReservationMsg, RxPathMsg, TxPathMsg, DstIpAddr, SrcIpAddr,
              Label, Direction, LspId, TunnelId, ExtendedTunnelId, TunnelState, Timestamp)
};

struct RipResult {
  RoutingResult_t RoutingResult{};
  uint64_t TxAdvertisedUpdateCount{};
  uint64_t RxAdvertisedUpdateCount{};
  uint64_t TxWithdrawnUpdateCount{};
  uint64_t RxWithdrawnUpdateCount{};
  NGC1_FIELDS(RoutingResult, TxAdvertisedUpdateCount, RxAdvertisedUpdateCount, TxWithdrawnUpdateCount,
              RxWithdrawnUpdateCount)
};

// Twelve pairs, each sent then received. Ospfv3Result shares many of the names but not this order.
struct Ospfv2Result {
  RoutingResult_t RoutingResult{};
  uint64_t TxHello{};
  uint64_t RxHello{};
  uint64_t TxDd{};
  uint64_t RxDd{};
  uint64_t TxRouterLsa{};
  uint64_t RxRouterLsa{};
  uint64_t TxNetworkLsa{};
  uint64_t RxNetworkLsa{};
  uint64_t TxSummaryLsa{};
  uint64_t RxSummaryLsa{};
  uint64_t TxAsbrSummaryLsa{};
  uint64_t RxAsbrSummaryLsa{};
  uint64_t TxAsExternalLsa{};
  uint64_t RxAsExternalLsa{};
  uint64_t TxNssaLsa{};
  uint64_t RxNssaLsa{};
  uint64_t TxAck{};
  uint64_t RxAck{};
  uint64_t TxRequest{};
  uint64_t RxRequest{};
  uint64_t TxUpdate{};
  uint64_t RxUpdate{};
  uint64_t TxTeLsa{};
  uint64_t RxTeLsa{};
  NGC1_FIELDS(RoutingResult, TxHello, RxHello, TxDd, RxDd, TxRouterLsa, RxRouterLsa, TxNetworkLsa,
              RxNetworkLsa, TxSummaryLsa, RxSummaryLsa, TxAsbrSummaryLsa, RxAsbrSummaryLsa, TxAsExternalLsa,
              RxAsExternalLsa, TxNssaLsa, RxNssaLsa, TxAck, RxAck, TxRequest, RxRequest, TxUpdate, RxUpdate,
              TxTeLsa, RxTeLsa)
};

// Received comes before sent here, the reverse of Ospfv2Result. With 5 hellos sent and 7 received,
// the first counter after RoutingResult is 5 in the OSPFv2 record but 7 in this one, so copy
// between them by name and not by position.
struct Ospfv3Result {
  RoutingResult_t RoutingResult{};
  uint64_t RxHello{};
  uint64_t TxHello{};
  uint64_t RxDd{};
  uint64_t TxDd{};
  uint64_t RxRouterLsa{};
  uint64_t TxRouterLsa{};
  uint64_t RxNetworkLsa{};
  uint64_t TxNetworkLsa{};
  uint64_t RxIntraAreaPrefixLsa{};
  uint64_t TxIntraAreaPrefixLsa{};
  uint64_t RxInterAreaPrefixLsa{};
  uint64_t TxInterAreaPrefixLsa{};
  uint64_t RxInterAreaRouterLsa{};
  uint64_t TxInterAreaRouterLsa{};
  uint64_t RxAsExternalLsa{};
  uint64_t TxAsExternalLsa{};
  uint64_t RxLinkLsa{};
  uint64_t TxLinkLsa{};
  // The one pair in this record with sent before received; aligning it with its neighbors would
  // exchange the two NSSA counts.
  uint64_t TxNssaLsa{};
  uint64_t RxNssaLsa{};
  uint64_t RxAck{};
  uint64_t TxAck{};
  uint64_t RxRequest{};
  uint64_t TxRequest{};
  uint64_t RxUpdate{};
  uint64_t TxUpdate{};
  NGC1_FIELDS(RoutingResult, RxHello, TxHello, RxDd, TxDd, RxRouterLsa, TxRouterLsa, RxNetworkLsa,
              TxNetworkLsa, RxIntraAreaPrefixLsa, TxIntraAreaPrefixLsa, RxInterAreaPrefixLsa,
              TxInterAreaPrefixLsa, RxInterAreaRouterLsa, TxInterAreaRouterLsa, RxAsExternalLsa,
              TxAsExternalLsa, RxLinkLsa, TxLinkLsa, TxNssaLsa, RxNssaLsa, RxAck, TxAck, RxRequest, TxRequest,
              RxUpdate, TxUpdate)
};

// Twenty counters, then two notification codes. Unlike BgpResult it has no subcodes.
struct LdpResult {
  RoutingResult_t RoutingResult{};
  uint64_t TxDirectHellosCount{};
  uint64_t RxDirectHellosCount{};
  uint64_t TxTargetedHellosCount{};
  uint64_t RxTargetedHellosCount{};
  // This pair is up and down, not sent and received, so code that sums alternate members by
  // direction must leave it out.
  uint64_t LspUpCount{};
  uint64_t NumLspDownCount{};
  uint64_t TxKeepAliveCount{};
  uint64_t RxKeepAliveCount{};
  uint64_t TxLabelRequestsCount{};
  uint64_t RxLabelRequestsCount{};
  uint64_t TxLabelMappingCount{};
  uint64_t RxLabelMappingCount{};
  uint64_t TxLabelAbortCount{};
  uint64_t RxLabelAbortCount{};
  uint64_t TxLabelWithdrawCount{};
  uint64_t RxLabelWithdrawCount{};
  uint64_t TxLabelReleaseCount{};
  uint64_t RxLabelReleaseCount{};
  uint64_t TxNotificationCount{};
  uint64_t RxNotificationCount{};
  uint8_t TxNotifyCode{};
  uint8_t RxNotifyCode{};
  NGC1_FIELDS(RoutingResult, TxDirectHellosCount, RxDirectHellosCount, TxTargetedHellosCount,
              RxTargetedHellosCount, LspUpCount, NumLspDownCount, TxKeepAliveCount, RxKeepAliveCount,
              TxLabelRequestsCount, RxLabelRequestsCount, TxLabelMappingCount, RxLabelMappingCount,
              TxLabelAbortCount, RxLabelAbortCount, TxLabelWithdrawCount, RxLabelWithdrawCount,
              TxLabelReleaseCount, RxLabelReleaseCount, TxNotificationCount, RxNotificationCount,
              TxNotifyCode, RxNotifyCode)
};

// State of a single LSP rather than counters; totals for the session are in LdpResult.
struct LdpLspResult {
  RoutingResult_t RoutingResult{};
  uint8_t LspType{};
  uint8_t LspMode{};
  uint8_t LspFecType{};
  uint8_t LspState{};
  uint32_t LspLabel{};
  // Raw bytes of varying length, with no layout imposed here; it may be empty, so check the size
  // before reading from it.
  std::vector<uint8_t> LspFecInfo;
  NGC1_FIELDS(RoutingResult, LspType, LspMode, LspFecType, LspState, LspLabel, LspFecInfo)
};

// One element of a "StatsNotification": the counters of every protocol the port runs, and the objects it
// deleted.
struct StatsNotificationEntry {
  // The lists are independent: the same index in two of them does not mean the same router. Match
  // records by the handles in their RoutingResult.
  std::vector<BgpResult> bgpResults;
  std::vector<IsisResult> isisResults;
  std::vector<RsvpResult> rsvpResults;
  std::vector<RsvpLspResult> rsvpLspResults;
  std::vector<RipResult> ripResults;
  std::vector<Ospfv2Result> ospfv2Results;
  std::vector<Ospfv3Result> ospfv3Results;
  std::vector<LdpResult> ldpResults;
  std::vector<LdpLspResult> ldpLspResults;
  // Reuses the ID record from the configuration side, which is why this header includes
  // IsisConfig.h. Its elements have no RoutingResult, so code that reads handles from each list
  // must treat this one separately.
  std::vector<ChildObjectConfig_t> deletedObjects;
  NGC1_FIELDS(bgpResults, isisResults, rsvpResults, rsvpLspResults, ripResults, ospfv2Results, ospfv3Results,
              ldpResults, ldpLspResults, deletedObjects)
};
}  // namespace ngc_1_bll
