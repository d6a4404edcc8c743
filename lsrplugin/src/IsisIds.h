/*
 * Assigns the fixed numbers that identify the IS-IS classes, their relations and their properties.
 * Each class has a block of 0x1000 numbers: CLASS_ID ends in three zero hex digits, and the
 * class's relations and properties add a small offset to it, drawn from one shared sequence. So
 * 0x0E004002 is offset 2 in the block of class 0x0E004000. The blocks run from 0x0E001000 to
 * 0x0E01A000 without a gap. They are plain integers, so a value that is repeated or put in the
 * wrong block still compiles; a new id has to be checked against its block by hand.
 */
#pragma once
// The plug-in's ids: each class's id and the ids of its relations and
// properties, one namespace a class, in class-id order. The class headers
// take their constants from here; code that needs an id without the class
// (the load order, the command bindings) includes only this header.
#include <cstdint>

#include "qor/framework/Types.h"

namespace qor::isis::ids {

using qor::framework::PropId;

// CIsisLevel1TeParams
namespace isis_level1_te_params {
// This block defines no offsets beyond the class id; the relation naming these parameters,
// REL_CHILD_LEVEL1_TE_PARAMS, is numbered in the router configuration's block.
inline constexpr uint32_t CLASS_ID = 0x0E001000;
}  // namespace isis_level1_te_params

// CIsisLevel2TeParams
namespace isis_level2_te_params {
inline constexpr uint32_t CLASS_ID = 0x0E002000;
}  // namespace isis_level2_te_params

// CIsisRouterConfig
namespace isis_router_config {
inline constexpr uint32_t CLASS_ID = 0x0E003000;
// The relations take offsets 3 to 5 and the properties carry on from 6, so the two kinds can't be
// told apart by number alone.
inline constexpr uint32_t REL_PARENT_ROUTER = 0x0E003003;
inline constexpr uint32_t REL_CHILD_LEVEL1_TE_PARAMS = 0x0E003004;
inline constexpr uint32_t REL_CHILD_LEVEL2_TE_PARAMS = 0x0E003005;
// Offsets 0x006 to 0x01F are taken without a gap, which makes 26 properties; the next unused
// offset in this block is 0x020.
inline constexpr PropId PROP_IP_VERSION = 0x0E003006;
inline constexpr PropId PROP_LEVEL = 0x0E003007;
inline constexpr PropId PROP_SYSTEM_ID = 0x0E003008;
inline constexpr PropId PROP_CIRCUIT_ID = 0x0E003009;
inline constexpr PropId PROP_AREA1 = 0x0E00300A;
inline constexpr PropId PROP_AREA2 = 0x0E00300B;
inline constexpr PropId PROP_AREA3 = 0x0E00300C;
inline constexpr PropId PROP_HELLO_INTERVAL = 0x0E00300D;
inline constexpr PropId PROP_HELLO_MULTIPLIER = 0x0E00300E;
inline constexpr PropId PROP_PSN_INTERVAL = 0x0E00300F;
inline constexpr PropId PROP_FLOOD_DELAY = 0x0E003010;
inline constexpr PropId PROP_LSP_REFRESH_TIME = 0x0E003011;
inline constexpr PropId PROP_RETRANSMISSION_INTERVAL = 0x0E003012;
inline constexpr PropId PROP_LSP_SIZE = 0x0E003013;
inline constexpr PropId PROP_TE_ROUTER_ID = 0x0E003014;
// The value is a set of bits: the LSP size check tests NARROW and WIDE separately, and both may be
// set at once.
inline constexpr PropId PROP_METRIC_MODE = 0x0E003015;
// Each level has a narrow and a wide metric under separate ids, so setting one does not set the
// other.
inline constexpr PropId PROP_L1_METRIC = 0x0E003016;
inline constexpr PropId PROP_L1_WIDE_METRIC = 0x0E003017;
inline constexpr PropId PROP_L2_METRIC = 0x0E003018;
inline constexpr PropId PROP_L2_WIDE_METRIC = 0x0E003019;
inline constexpr PropId PROP_ENABLE_GRACEFUL_RESTART = 0x0E00301A;
inline constexpr PropId PROP_T1_TIMER = 0x0E00301B;
inline constexpr PropId PROP_REMAINING_TIME = 0x0E00301C;
inline constexpr PropId PROP_ENABLE_EVENT_LOG = 0x0E00301D;
inline constexpr PropId PROP_ENABLE_BFD = 0x0E00301E;
inline constexpr PropId PROP_ROUTER_STATE = 0x0E00301F;
}  // namespace isis_router_config

// CIsisLspConfig
namespace isis_lsp_config {
inline constexpr uint32_t CLASS_ID = 0x0E004000;
// The number comes from the child's block although the relation joins two classes: CIsisLspConfig
// registers it, with the router configuration as the parent.
inline constexpr uint32_t REL_PARENT_ISIS_ROUTER_CONFIG = 0x0E004001;
// Offsets 2 to 0x00A follow the order in which CIsisLspConfig registers its properties. The same
// property name in another namespace is another number: PROP_LEVEL is 0x0E004002 here and
// 0x0E003007 for the router, so the namespace must match the object being read or written.
inline constexpr PropId PROP_LEVEL = 0x0E004002;
inline constexpr PropId PROP_SYSTEM_ID = 0x0E004003;
inline constexpr PropId PROP_NEIGHBOR_PSEUDONODE_ID = 0x0E004004;
inline constexpr PropId PROP_LIFETIME = 0x0E004005;
inline constexpr PropId PROP_SEQ_NUM = 0x0E004006;
inline constexpr PropId PROP_ATT = 0x0E004007;
inline constexpr PropId PROP_OL = 0x0E004008;
inline constexpr PropId PROP_CHECK_SUM = 0x0E004009;
inline constexpr PropId PROP_TE_ROUTER_ID = 0x0E00400A;
}  // namespace isis_lsp_config

// CIsisLspNeighborConfig
namespace isis_lsp_neighbor_config {
// The LSP cache and the LSP size check both look up an LSP's neighbours with this id, then cast
// what they get to CIsisLspNeighborConfig.
inline constexpr uint32_t CLASS_ID = 0x0E005000;
inline constexpr uint32_t REL_PARENT_ISIS_LSP_CONFIG = 0x0E005001;
inline constexpr uint32_t REL_CHILD_TE_PARAMS = 0x0E005002;
inline constexpr PropId PROP_NEIGHBOR_SYSTEM_ID = 0x0E005003;
inline constexpr PropId PROP_NEIGHBOR_PSEUDONODE_ID = 0x0E005004;
// The narrow and wide metrics are separate properties, matching the two forms in which the size
// check counts a neighbour.
inline constexpr PropId PROP_METRIC = 0x0E005005;
inline constexpr PropId PROP_WIDE_METRIC = 0x0E005006;
}  // namespace isis_lsp_neighbor_config

// CIsisRouteParams
namespace isis_route_params {
// The route type, wide metric and up/down ids stand once in this block and are not repeated in the
// IPv4 and IPv6 route blocks below.
inline constexpr uint32_t CLASS_ID = 0x0E006000;
inline constexpr PropId PROP_ROUTE_TYPE = 0x0E006001;
inline constexpr PropId PROP_WIDE_METRIC = 0x0E006002;
inline constexpr PropId PROP_UP_DOWN = 0x0E006003;
}  // namespace isis_route_params

// CIpv4IsisRoutesConfig
namespace ipv4_isis_routes_config {
// Used by the LSP size check to collect the IPv4 route blocks under an LSP; the narrow and the
// wide phase both go through that one list.
inline constexpr uint32_t CLASS_ID = 0x0E007000;
inline constexpr uint32_t REL_PARENT_ISIS_ROUTE_PARAMS = 0x0E007001;
inline constexpr uint32_t REL_CHILD_NETWORK_BLOCK = 0x0E007002;
// These three have no counterpart in the IPv6 block, so code handling both families cannot swap
// one namespace for the other here.
inline constexpr PropId PROP_METRIC_TYPE = 0x0E007003;
inline constexpr PropId PROP_METRIC = 0x0E007004;
inline constexpr PropId PROP_ADMIN_TAG = 0x0E007005;
}  // namespace ipv4_isis_routes_config

// CIpv6IsisRoutesConfig
namespace ipv6_isis_routes_config {
// Used by the LSP size check to collect IPv6 route blocks, which it counts whatever the metric
// mode is.
inline constexpr uint32_t CLASS_ID = 0x0E008000;
inline constexpr uint32_t REL_PARENT_ISIS_ROUTE_PARAMS = 0x0E008001;
inline constexpr uint32_t REL_CHILD_NETWORK_BLOCK = 0x0E008002;
}  // namespace ipv6_isis_routes_config

// CIsisDeviceGenProtocolParams
namespace isis_device_gen_protocol_params {
// CIsisDeviceGenProtocolParams takes its constants from this block. Several names also occur in
// the router configuration's block with other offsets: the system id is 0x0E009004 here and
// 0x0E003008 there. Copying a value across therefore needs a pair of ids, not a fixed difference,
// since the level is offset 3 here and 7 there while BFD is 9 here and 0x01E there.
inline constexpr uint32_t CLASS_ID = 0x0E009000;
inline constexpr uint32_t REL_PARENT_ROUTER_GEN_PARAMS = 0x0E009001;
inline constexpr PropId PROP_IP_VERSION = 0x0E009002;
inline constexpr PropId PROP_LEVEL = 0x0E009003;
inline constexpr PropId PROP_SYSTEM_ID = 0x0E009004;
inline constexpr PropId PROP_SYSTEM_ID_STEP = 0x0E009005;
inline constexpr PropId PROP_AREA = 0x0E009006;
inline constexpr PropId PROP_METRIC_MODE = 0x0E009007;
inline constexpr PropId PROP_ENABLE_GRACEFUL_RESTART = 0x0E009008;
inline constexpr PropId PROP_ENABLE_BFD = 0x0E009009;
}  // namespace isis_device_gen_protocol_params

// CIsisLspGenRouteAttrParams
namespace isis_lsp_gen_route_attr_params {
inline constexpr uint32_t CLASS_ID = 0x0E00A000;
inline constexpr PropId PROP_ROUTE_TYPE = 0x0E00A001;
// Named primary and secondary, not narrow and wide as in the router and neighbour blocks.
inline constexpr PropId PROP_PRIMARY_METRIC = 0x0E00A002;
inline constexpr PropId PROP_SECONDARY_METRIC = 0x0E00A003;
}  // namespace isis_lsp_gen_route_attr_params

// CIsisLspGenParams
namespace isis_lsp_gen_params {
inline constexpr uint32_t CLASS_ID = 0x0E00B000;
inline constexpr uint32_t REL_TE_PARAMS = 0x0E00B001;
inline constexpr PropId PROP_LEVEL = 0x0E00B002;
// Addresses are given as a start and an end, whereas the system and router ids below are given as
// a start and a step.
inline constexpr PropId PROP_IPV4_ADDR_START = 0x0E00B003;
inline constexpr PropId PROP_IPV4_ADDR_END = 0x0E00B004;
inline constexpr PropId PROP_IPV6_ADDR_START = 0x0E00B005;
inline constexpr PropId PROP_IPV6_ADDR_END = 0x0E00B006;
inline constexpr PropId PROP_SYSTEM_ID_START = 0x0E00B007;
inline constexpr PropId PROP_SYSTEM_ID_STEP = 0x0E00B008;
inline constexpr PropId PROP_ROUTER_ID_START = 0x0E00B009;
inline constexpr PropId PROP_ROUTER_ID_STEP = 0x0E00B00A;
inline constexpr PropId PROP_TE_ENABLED = 0x0E00B00B;
inline constexpr PropId PROP_ENABLE_LOOPBACK_ADVERTISEMENT = 0x0E00B00C;
}  // namespace isis_lsp_gen_params

// CIsisRouterResults
namespace isis_router_results {
// From here the block has two relations that both name the router configuration as parent; they
// are distinct numbers, so a lookup by one does not find what was linked by the other.
inline constexpr uint32_t CLASS_ID = 0x0E00C000;
inline constexpr uint32_t REL_PARENT_ISIS_ROUTER_CONFIG = 0x0E00C001;
inline constexpr uint32_t REL_RESULT_PARENT_ISIS_ROUTER_CONFIG = 0x0E00C002;
// An alias on purpose: it equals PROP_TX_PTP_HELLO_COUNT, giving the counters a base to index
// from. The counters fill offsets 0x003 to 0x014, which is 18 of them, so counter i has the id
// PROP_FIRST_COUNTER + i for i from 0 to 17. A counter put in front of the others would have to
// move this too.
inline constexpr PropId PROP_FIRST_COUNTER = 0x0E00C003;
// Transmit and receive alternate, so the receive id is the transmit id plus 1: 0x0E00C003 and
// 0x0E00C004 for point-to-point hellos.
inline constexpr PropId PROP_TX_PTP_HELLO_COUNT = 0x0E00C003;
inline constexpr PropId PROP_RX_PTP_HELLO_COUNT = 0x0E00C004;
inline constexpr PropId PROP_TX_L1_LAN_HELLO_COUNT = 0x0E00C005;
inline constexpr PropId PROP_RX_L1_LAN_HELLO_COUNT = 0x0E00C006;
inline constexpr PropId PROP_TX_L1_LSP_COUNT = 0x0E00C007;
inline constexpr PropId PROP_RX_L1_LSP_COUNT = 0x0E00C008;
inline constexpr PropId PROP_TX_L1_CSNP_COUNT = 0x0E00C009;
inline constexpr PropId PROP_RX_L1_CSNP_COUNT = 0x0E00C00A;
inline constexpr PropId PROP_TX_L1_PSNP_COUNT = 0x0E00C00B;
inline constexpr PropId PROP_RX_L1_PSNP_COUNT = 0x0E00C00C;
// The level 2 counters repeat the order of the level 1 counters 8 ids higher: 0x0E00C005 + 8 =
// 0x0E00C00D for LAN hellos sent. Inserting a counter for one level breaks that distance.
inline constexpr PropId PROP_TX_L2_LAN_HELLO_COUNT = 0x0E00C00D;
inline constexpr PropId PROP_RX_L2_LAN_HELLO_COUNT = 0x0E00C00E;
inline constexpr PropId PROP_TX_L2_LSP_COUNT = 0x0E00C00F;
inline constexpr PropId PROP_RX_L2_LSP_COUNT = 0x0E00C010;
inline constexpr PropId PROP_TX_L2_CSNP_COUNT = 0x0E00C011;
inline constexpr PropId PROP_RX_L2_CSNP_COUNT = 0x0E00C012;
inline constexpr PropId PROP_TX_L2_PSNP_COUNT = 0x0E00C013;
inline constexpr PropId PROP_RX_L2_PSNP_COUNT = 0x0E00C014;
}  // namespace isis_router_results

// CIsisCommand
namespace isis_command {
inline constexpr uint32_t CLASS_ID = 0x0E00D000;
// The list sits at offset 2 and offset 1 is not used, as in the three command blocks that follow.
inline constexpr PropId PROP_ROUTER_LIST = 0x0E00D002;
}  // namespace isis_command

// CIsisLspCommand
namespace isis_lsp_command {
inline constexpr uint32_t CLASS_ID = 0x0E00E000;
inline constexpr PropId PROP_ISIS_LSP_LIST = 0x0E00E002;
}  // namespace isis_lsp_command

// CIsisLspNeighborCommand
namespace isis_lsp_neighbor_command {
inline constexpr uint32_t CLASS_ID = 0x0E00F000;
inline constexpr PropId PROP_ISIS_LSP_NEIGHBOR_LIST = 0x0E00F002;
}  // namespace isis_lsp_neighbor_command

// CIsisIpRouteCommand
namespace isis_ip_route_command {
// The block after 0x0E00F000 is 0x0E010000: the block number is hexadecimal and carries into the
// next digit, so this is the sixteenth class.
inline constexpr uint32_t CLASS_ID = 0x0E010000;
inline constexpr PropId PROP_ISIS_IP_ROUTE_LIST = 0x0E010002;
}  // namespace isis_ip_route_command

// CIsisStopHellosCommand
namespace isis_stop_hellos_command {
// From here to the restart command the blocks hold a class id and nothing else, but each still
// takes up a full 0x1000 numbers.
inline constexpr uint32_t CLASS_ID = 0x0E011000;
}  // namespace isis_stop_hellos_command

// CIsisResumeHellosCommand
namespace isis_resume_hellos_command {
inline constexpr uint32_t CLASS_ID = 0x0E012000;
}  // namespace isis_resume_hellos_command

// CIsisSetOverloadBitCommand
namespace isis_set_overload_bit_command {
inline constexpr uint32_t CLASS_ID = 0x0E013000;
}  // namespace isis_set_overload_bit_command

// CIsisClearOverloadBitCommand
namespace isis_clear_overload_bit_command {
inline constexpr uint32_t CLASS_ID = 0x0E014000;
}  // namespace isis_clear_overload_bit_command

// CIsisZeroAgeLspCommand
namespace isis_zero_age_lsp_command {
inline constexpr uint32_t CLASS_ID = 0x0E015000;
}  // namespace isis_zero_age_lsp_command

// CIsisRemoveLspNeighborCommand
namespace isis_remove_lsp_neighbor_command {
inline constexpr uint32_t CLASS_ID = 0x0E016000;
}  // namespace isis_remove_lsp_neighbor_command

// CIsisReadvertiseLspsCommand
namespace isis_readvertise_lsps_command {
inline constexpr uint32_t CLASS_ID = 0x0E017000;
}  // namespace isis_readvertise_lsps_command

// CIsisWithdrawIpRoutesCommand
namespace isis_withdraw_ip_routes_command {
inline constexpr uint32_t CLASS_ID = 0x0E018000;
}  // namespace isis_withdraw_ip_routes_command

// CIsisRestartIsisRouterCommand
namespace isis_restart_isis_router_command {
inline constexpr uint32_t CLASS_ID = 0x0E019000;
}  // namespace isis_restart_isis_router_command

// CIsisStateSummary
namespace isis_state_summary {
inline constexpr uint32_t CLASS_ID = 0x0E01A000;
// Two pairs of relations, one pair for the project and one for the port, each with a parent
// relation and a result relation under its own number.
inline constexpr uint32_t REL_SUMMARY_PARENT_PROJECT = 0x0E01A001;
inline constexpr uint32_t REL_PROJECT_SUMMARY_RESULT = 0x0E01A002;
inline constexpr uint32_t REL_SUMMARY_PARENT_PORT = 0x0E01A003;
inline constexpr uint32_t REL_PORT_SUMMARY_RESULT = 0x0E01A004;
// The five state counts are numbered in a row, 0x005 to 0x009, after the relations.
inline constexpr PropId PROP_IDLE_COUNT = 0x0E01A005;
inline constexpr PropId PROP_INIT_COUNT = 0x0E01A006;
inline constexpr PropId PROP_UP_COUNT = 0x0E01A007;
inline constexpr PropId PROP_GR_COUNT = 0x0E01A008;
inline constexpr PropId PROP_GR_HELPER_COUNT = 0x0E01A009;
}  // namespace isis_state_summary

}  // namespace qor::isis::ids
