#pragma once
// Relation type ids of the test-object core. Each is also the id of the
// one relation description of its type.
#include "qor/framework/Types.h"

namespace qor::core {

// A port-group member to its port; at most one.
inline constexpr qor::framework::RelationTypeId RELATION_GROUP_MEMBER_PORT = 0x01000001;
// An emulated device (router) to the test port it runs on; at most one.
inline constexpr qor::framework::RelationTypeId RELATION_DEVICE_PORT = 0x01000003;
// A protocol configuration to the network interfaces it uses.
inline constexpr qor::framework::RelationTypeId RELATION_USES_IF = 0x01000005;
// An interface to the interface below it in its stack; at most one.
inline constexpr qor::framework::RelationTypeId RELATION_STACKED_ON = 0x01000007;
// An emulated device to its top-level (primary) interfaces.
inline constexpr qor::framework::RelationTypeId RELATION_TOP_LEVEL_IF = 0x01000009;
// An emulated router to the router it is indirectly connected through.
inline constexpr qor::framework::RelationTypeId RELATION_LINKED_ROUTER = 0x0100000C;

}  // namespace qor::core
