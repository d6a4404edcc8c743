#pragma once
// The routing core's user messages: the text ids that routing-protocol
// plug-ins log and report findings with. The texts belong to the host; a
// host registers them as string resources when it starts
// (RegisterUserMessageTexts), so plug-ins format them like their own.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qor::travex {

namespace messages {
// Router interface and address checks ({1} router, {2} port unless noted).
inline constexpr uint64_t kMulticastMac = 0x06000002;
inline constexpr uint64_t kSeveralIpv4Ifs = 0x06000003;
inline constexpr uint64_t kNoIpv4If = 0x06000004;
inline constexpr uint64_t kNotTwoIpv6Ifs = 0x06000006;
inline constexpr uint64_t kIpv6LinkLocalPair = 0x06000008;
inline constexpr uint64_t kDuplicateRouterId = 0x06000009;  // {1} ports, {2} router id
inline constexpr uint64_t kInvalidAddress = 0x06000010;     // {1} address, {2} protocol, {3} router, {4} port
inline constexpr uint64_t kGatewayIsNetwork = 0x06000011;   // {1} gateway, {2} protocol, {3} router, {4} port
inline constexpr uint64_t kGatewayUnreachable = 0x06000016;  // {3} address, {4} gateway
inline constexpr uint64_t kGreBehindRouter = 0x06000017;
inline constexpr uint64_t kGatewayFixed = 0x06000019;       // {3} new gateway, {4} router in front
inline constexpr uint64_t kLinkLayerMismatch = 0x0600001F;  // {1} port, {2} router
inline constexpr uint64_t kBfdNotPresent = 0x06000024;
inline constexpr uint64_t kBfdNotEnabled = 0x06000025;      // {1} port, {2} router
inline constexpr uint64_t kIpv4MappedAddress = 0x06000033;  // {3} address
inline constexpr uint64_t kIpv4MappedGateway = 0x06000034;  // {3} gateway
// Protocol control and commands.
inline constexpr uint64_t kReconfigUnfinished = 0x0600000E;  // {1} port
inline constexpr uint64_t kStartStopFailed = 0x06000012;     // {1} "start " or "stop ", {2} protocol
inline constexpr uint64_t kEstablishFailed = 0x06000013;     // {1} protocol
inline constexpr uint64_t kAdvertiseFailed = 0x06000014;     // {1} protocol
inline constexpr uint64_t kControlStarting = 0x06000020;     // {1} what runs, {2} port
inline constexpr uint64_t kControlFailed = 0x06000021;       // {1} command, {2} port
inline constexpr uint64_t kControlFinished = 0x06000022;     // {1} what ran, {2} port
inline constexpr uint64_t kCommandNotEnabled = 0x06000023;   // {1} command, {2} protocol
// Configuration of the ports.
inline constexpr uint64_t kConfigRefused = 0x06000015;  // {1} protocol, {2} port
inline constexpr uint64_t kDeleteRefused = 0x06000026;  // {1} protocol, {2} port
inline constexpr uint64_t kEventLogLimit = 0x0600001A;  // {1} limit
}  // namespace messages

// (id, text) of each message above, in id order.
const std::vector<std::pair<uint64_t, std::string>>& GetUserMessageTexts();
// Adds the texts to the host's string resources.
void RegisterUserMessageTexts();

}  // namespace qor::travex
