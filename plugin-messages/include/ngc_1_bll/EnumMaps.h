#pragma once

// The enumerations of the ngc_1 module as they travel: {value, name} pairs
// ended by a pair with a null name.

#include "zimlink/tm_enum.h"

namespace ngc_1_bll {

extern const tm_enum_map status_map[];              // "status" of replies: 0 to 2
extern const tm_enum_map interface_type_map[];      // IfDescriptor_t::ifType: 0 to 11
extern const tm_enum_map control_event_type_map[];  // ControlEvent::eventType: 0 to 37
extern const tm_enum_map withdraw_protocol_map[];   // WithdrawRoutesEvent::protocol: 0 to 25

}  // namespace ngc_1_bll
