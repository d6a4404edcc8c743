/*
 * Lists, for each result record, the names under which its members go into a structure. PortWriter
 * takes the names one after another while it walks tie(), so position alone links a name to a
 * value, and a list must follow the order of tie() exactly. A misplaced name gives its value to
 * another member, often one of the same type, so no type error would point to it.
 */
#pragma once

// Member names of the result structures after RoutingResult, in order, as the
// port sends them; kept apart from the library's own tables on purpose.

#include <string>
#include <vector>

#include "ngc1/Records.h"

namespace testing_records {

// Declared without a body, so using a record that has no list below fails at compile time.
template <class R>
struct ResultNames;

// Nineteen names: RoutingResult, a hello pair, then eight level 1 and eight level 2 counters, with
// Tx before Rx in each pair. The malformed-reply tests find TxL1LspCount and RxL2PsnpCount by
// these spellings.
template <>
struct ResultNames<ngc_1_bll::IsisResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult",     "TxPtpHelloCount", "RxPtpHelloCount", "TxL1LanHelloCount",
            "RxL1LanHelloCount", "TxL1LspCount",    "RxL1LspCount",    "TxL1CsnpCount",
            "RxL1CsnpCount",     "TxL1PsnpCount",   "RxL1PsnpCount",   "TxL2LanHelloCount",
            "RxL2LanHelloCount", "TxL2LspCount",    "RxL2LspCount",    "TxL2CsnpCount",
            "RxL2CsnpCount",     "TxL2PsnpCount",   "RxL2PsnpCount"};
  }
};

// TxWithdrawnUpdateCount has no Rx partner, so the alternation of Tx and Rx breaks there. The
// codes at the end are grouped by direction: code and subcode for Tx, then both for Rx.
template <>
struct ResultNames<ngc_1_bll::BgpResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult",
            "TxAdvertisedRouteCount",
            "RxAdvertisedRouteCount",
            "TxWithdrawnRouteCount",
            "RxWithdrawnRouteCount",
            "TxNotificationCount",
            "RxNotificationCount",
            "TxAdvertisedUpdateCount",
            "RxAdvertisedUpdateCount",
            "TxWithdrawnUpdateCount",
            "TxKeepAliveCount",
            "RxKeepAliveCount",
            "TxOpenCount",
            "RxOpenCount",
            "TxRouteRefreshCount",
            "RxRouteRefreshCount",
            "OutstandingRouteCount",
            "LastRxUpdateRouteCount",
            "TxNotifyCode",
            "TxNotifySubCode",
            "RxNotifyCode",
            "RxNotifySubCode"};
  }
};

// EventInProgress comes before the counters. The last error codes put reservation before path, the
// reverse of the error counters above them.
template <>
struct ResultNames<ngc_1_bll::RsvpResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult",
            "EventInProgress",
            "TxPath",
            "RxPath",
            "TxReservation",
            "RxReservation",
            "TxPathError",
            "RxPathError",
            "TxReservationError",
            "RxReservationError",
            "TxReservationConfirmation",
            "RxReservationConfirmation",
            "TxPathTeardown",
            "RxPathTeardown",
            "TxReservationTeardown",
            "RxReservationTeardown",
            "LspUpCount",
            "LspDownCount",
            "LspConnectingCount",
            "MinLspSetupTime",
            "MaxLspSetupTime",
            "AvgLspSetupTime",
            "LastTxReservationErrorCode",
            "LastRxReservationErrorCode",
            "LastTxPathErrorCode",
            "LastRxPathErrorCode",
            "TxHello",
            "RxHello",
            "TxPathRecovery",
            "RxPathRecovery",
            "EgressLspUpCount",
            "Timestamp"};
  }
};

// The names run row by row. Reservation messages go Tx first but path messages Rx first, and
// DstIpAddr comes before SrcIpAddr.
template <>
struct ResultNames<ngc_1_bll::RsvpLspResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult",    "TxReservationMsg",
            "RxReservationMsg", "RxPathMsg",
            "TxPathMsg",        "DstIpAddr",
            "SrcIpAddr",        "Label",
            "Direction",        "LspId",
            "TunnelId",         "ExtendedTunnelId",
            "TunnelState",      "Timestamp"};
  }
};

// Four counters follow RoutingResult; unlike the BGP list, this one has RxWithdrawnUpdateCount.
template <>
struct ResultNames<ngc_1_bll::RipResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult", "TxAdvertisedUpdateCount", "RxAdvertisedUpdateCount", "TxWithdrawnUpdateCount",
            "RxWithdrawnUpdateCount"};
  }
};

// Twelve pairs follow RoutingResult, Tx first in each, which gives 25 names.
template <>
struct ResultNames<ngc_1_bll::Ospfv2Result> {
  static std::vector<std::string> get() {
    return {"RoutingResult",
            "TxHello",
            "RxHello",
            "TxDd",
            "RxDd",
            "TxRouterLsa",
            "RxRouterLsa",
            "TxNetworkLsa",
            "RxNetworkLsa",
            "TxSummaryLsa",
            "RxSummaryLsa",
            "TxAsbrSummaryLsa",
            "RxAsbrSummaryLsa",
            "TxAsExternalLsa",
            "RxAsExternalLsa",
            "TxNssaLsa",
            "RxNssaLsa",
            "TxAck",
            "RxAck",
            "TxRequest",
            "RxRequest",
            "TxUpdate",
            "RxUpdate",
            "TxTeLsa",
            "RxTeLsa"};
  }
};

// Pairs run Rx first here, the opposite of Ospfv2Result, except for the NSSA pair, which is Tx
// first. Using the order of the other list would swap the two directions.
template <>
struct ResultNames<ngc_1_bll::Ospfv3Result> {
  static std::vector<std::string> get() {
    return {"RoutingResult",
            "RxHello",
            "TxHello",
            "RxDd",
            "TxDd",
            "RxRouterLsa",
            "TxRouterLsa",
            "RxNetworkLsa",
            "TxNetworkLsa",
            "RxIntraAreaPrefixLsa",
            "TxIntraAreaPrefixLsa",
            "RxInterAreaPrefixLsa",
            "TxInterAreaPrefixLsa",
            "RxInterAreaRouterLsa",
            "TxInterAreaRouterLsa",
            "RxAsExternalLsa",
            "TxAsExternalLsa",
            "RxLinkLsa",
            "TxLinkLsa",
            "TxNssaLsa",
            "RxNssaLsa",
            "RxAck",
            "TxAck",
            "RxRequest",
            "TxRequest",
            "RxUpdate",
            "TxUpdate"};
  }
};

// NumLspDownCount has a prefix that LspUpCount and the RSVP list's LspDownCount lack. Members are
// looked up by name, so the spelling matters.
template <>
struct ResultNames<ngc_1_bll::LdpResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult",         "TxDirectHellosCount",  "RxDirectHellosCount",  "TxTargetedHellosCount",
            "RxTargetedHellosCount", "LspUpCount",           "NumLspDownCount",      "TxKeepAliveCount",
            "RxKeepAliveCount",      "TxLabelRequestsCount", "RxLabelRequestsCount", "TxLabelMappingCount",
            "RxLabelMappingCount",   "TxLabelAbortCount",    "RxLabelAbortCount",    "TxLabelWithdrawCount",
            "RxLabelWithdrawCount",  "TxLabelReleaseCount",  "RxLabelReleaseCount",  "TxNotificationCount",
            "RxNotificationCount",   "TxNotifyCode",         "RxNotifyCode"};
  }
};

// LspFecInfo is a byte list, so PortWriter writes it with its vector overload, as a uint8 array of
// whatever length the record has.
template <>
struct ResultNames<ngc_1_bll::LdpLspResult> {
  static std::vector<std::string> get() {
    return {"RoutingResult", "LspType", "LspMode", "LspFecType", "LspState", "LspLabel", "LspFecInfo"};
  }
};

}  // namespace testing_records
