/*
 * Ties symbolic message ids to their text: code names a message by a constant in msg, and
 * GetMessageTemplates supplies the table of ids and texts. Because the table is in ascending id
 * order, a new entry has to be placed by its id.
 */
#pragma once
// The plug-in's user message templates, placeholders {1} to {6}.
#include <cstdint>
#include <vector>

namespace qor::isis {

// Holds only a pointer to the text and never frees it, so the text has to outlive the entry.
struct MessageTemplate {
  uint64_t id;
  const char* text;
};

// Every template, in ascending id order.
const std::vector<MessageTemplate>& GetMessageTemplates();

namespace msg {
// The ids share the base 0x0E000000 and count up from it. As inline constants they can be included
// by many source files and still be one definition each.
inline constexpr uint64_t kArea2BeforeArea3 = 0x0E000000;
inline constexpr uint64_t kPortGroupDuplicateSystemId = 0x0E000001;
inline constexpr uint64_t kLspLevelMismatch = 0x0E000002;
inline constexpr uint64_t kPseudonodeWithRoutes = 0x0E000003;
inline constexpr uint64_t kDuplicateLspSystemId = 0x0E000004;
inline constexpr uint64_t kPortGroupDuplicateIpv4 = 0x0E000005;
inline constexpr uint64_t kPortGroupDuplicateIpv6 = 0x0E000006;
inline constexpr uint64_t kTeRouterIdMismatch = 0x0E000007;
inline constexpr uint64_t kIpv4RouterWithIpv6Routes = 0x0E000008;
inline constexpr uint64_t kIpv6RouterWithIpv4Routes = 0x0E000009;
inline constexpr uint64_t kCommandOnPort = 0x0E00000A;
inline constexpr uint64_t kCommandOnPortComplete = 0x0E00000B;
inline constexpr uint64_t kCommandOnPortFailed = 0x0E00000C;
inline constexpr uint64_t kValidatingPort = 0x0E00000D;
inline constexpr uint64_t kValidatingPortComplete = 0x0E00000E;
inline constexpr uint64_t kValidatingPortGroup = 0x0E00000F;
inline constexpr uint64_t kValidatingPortGroupComplete = 0x0E000010;
inline constexpr uint64_t kGracefulRestartNotPerformed = 0x0E000011;
inline constexpr uint64_t kPortGroupDuplicateLinkLocal = 0x0E000012;
inline constexpr uint64_t kPortGroupDuplicateMac = 0x0E000013;
inline constexpr uint64_t kNarrowMetricWithIpv6Routes = 0x0E000014;
// The constants skip 0x0E000015, so an id minus the base is not a position in this list: this one
// is 22 above the base but has 21 constants before it.
inline constexpr uint64_t kLspSizeTooSmall = 0x0E000016;
inline constexpr uint64_t kArea1Length = 0x0E000017;
inline constexpr uint64_t kArea2Length = 0x0E000018;
inline constexpr uint64_t kArea3Length = 0x0E000019;
inline constexpr uint64_t kOneRouterOnSonet = 0x0E00001A;
inline constexpr uint64_t kCommandNotPerformed = 0x0E00001B;
inline constexpr uint64_t kNoIpv4Interface = 0x0E00001C;
inline constexpr uint64_t kNoIpv6Interface = 0x0E00001D;
// The highest id in this list.
inline constexpr uint64_t kNoIpv6LinkLocalInterface = 0x0E00001E;
}  // namespace msg

}  // namespace qor::isis
