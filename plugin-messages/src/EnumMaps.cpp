/*
 * Pairs the integer values of four enumerations with their text names, so that codec code can go
 * from number to name and parse_resp_status can go from name to number. Every table ends in {0,
 * nullptr}. As 0 is also a real value in each of them, a scan must stop on the null name and not
 * on the value. The header comes first because a const array has internal linkage unless an
 * earlier extern declaration is in sight.
 */
#include "ngc_1_bll/EnumMaps.h"

namespace ngc_1_bll {

const tm_enum_map status_map[] = {{0, "Success"}, {1, "Failure"}, {2, "Max"}, {0, nullptr}};

const tm_enum_map interface_type_map[] = {
    {0, "IPv6"}, {1, "IPv4"}, {2, "ETHII"}, {3, "VLAN"},    {4, "MPLS"},  {5, "PPP"},   {6, "PPPOE"},
    {7, "GRE"},  {8, "HDLC"}, {9, "WIMAX"}, {10, "L2TPv2"}, {11, "ITAG"}, {0, nullptr},
};

// BFD events sit in two separate runs, 13 to 19 and 29 to 32, with different names: 15 is
// AdminUpBfdSession while 31 is BfdAdminUp.
const tm_enum_map control_event_type_map[] = {
    {0, "BreakPortLink"},
    {1, "RestorePortLink"},
    {2, "StopKeepalive"},
    {3, "ResumeKeepalive"},
    {4, "BgpRouteRefresh"},
    {5, "StopHello"},
    {6, "ResumeHello"},
    {7, "PauseRouteUpdate"},
    {8, "ResumeRouteUpdate"},
    {9, "ReadvertiseRoutes"},
    {10, "RestoreTcpSession"},
    {11, "GracefulRestart"},
    {12, "CompleteUnflap"},
    {13, "StartBfdSession"},
    {14, "StopBfdSession"},
    {15, "AdminUpBfdSession"},
    {16, "AdminDownBfdSession"},
    {17, "EnableBfdDemandMode"},
    {18, "DisableBfdDemandMode"},
    {19, "InitiateBfdPoll"},
    {20, "StopLacpPdus"},
    {21, "ResumeLacpPdus"},
    {22, "SetIsisOverLoadBit"},
    {23, "ClearIsisOverLoadBit"},
    {24, "ReadvertiseIsisLsp"},
    {25, "PimIncrementGenId"},
    {26, "PimStopBsm"},
    {27, "PimResumeBsm"},
    {28, "PimSendBsm"},
    {29, "BfdResumePdus"},
    {30, "BfdStopPdus"},
    {31, "BfdAdminUp"},
    {32, "BfdAdminDown"},
    {33, "StpTopologyChange"},
    {34, "ShutdownRouter"},
    {35, "RestoreRouter"},
    {36, "ReadvertiseLsas"},
    {37, "Max"},
    {0, nullptr},
};

// INVALID (0) and NONE (1) are separate entries, so the first protocol is BGP at 2.
const tm_enum_map withdraw_protocol_map[] = {
    {0, "INVALID"},
    {1, "NONE"},
    {2, "BGP"},
    {3, "RIP"},
    {4, "OSPFV2"},
    {5, "RIPNG"},
    {6, "ISIS"},
    {7, "RSVP"},
    {8, "LDP"},
    {9, "OSPFV3"},
    {10, "PIM"},
    {11, "MCAST"},
    {12, "STP"},
    {13, "DHCP"},
    {14, "PPPOE"},
    {15, "DHCPV6"},
    {16, "L2TP"},
    {17, "MSTP"},
    {18, "IPTV"},
    {19, "LACP"},
    {20, "RSVP_TUNNEL"},
    {21, "LDP_TUNNEL"},
    {22, "BFD"},
    {23, "BFD_IPV4_SESSION"},
    {24, "BFD_IPV6_SESSION"},
    {25, "MAX"},
    {0, nullptr},
};

}  // namespace ngc_1_bll
