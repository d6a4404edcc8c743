#pragma once
// What the wizard's sources share: their logger and address arithmetic.
#include <cstdint>

#include "qor/common/IpAddress.h"

namespace qor::travex {

inline constexpr const char* kWizardLoggerCategory = "morvane.routing.wizard";

namespace addr {

// IPv6 addresses as numbers.
__extension__ typedef unsigned __int128 U128;

inline uint32_t ToU32(const qor::common::CIpAddress& a) { return a.ToU32(); }
inline qor::common::CIpAddress FromU32(uint32_t v) { return qor::common::CIpAddress(v); }

inline U128 ToU128(const qor::common::CIpv6Address& a) {
  U128 v = 0;
  for (size_t i = 0; i < qor::common::CIpv6Address::kSize; ++i) v = (v << 8) | a[i];
  return v;
}

inline qor::common::CIpv6Address FromU128(U128 v) {
  uint8_t bytes[qor::common::CIpv6Address::kSize];
  for (size_t i = qor::common::CIpv6Address::kSize; i-- > 0;) {
    bytes[i] = static_cast<uint8_t>(v & 0xff);
    v >>= 8;
  }
  return qor::common::CIpv6Address(bytes);
}

}  // namespace addr
}  // namespace qor::travex
