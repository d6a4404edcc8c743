#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "ngc1/Compare.h"

namespace ngc_1_bll {

// Address records: the bytes in network order, exactly the width of the address.
struct Ipv4Address_t {
  std::array<uint8_t, 4> address{};
  NGC1_FIELDS(address)
};

struct Ipv6Address_t {
  std::array<uint8_t, 16> address{};
  NGC1_FIELDS(address)
};

struct MacAddress_t {
  std::array<uint8_t, 6> address{};
  NGC1_FIELDS(address)
};

// Always sent as a structure with no members.
struct NetworkEndpoint {
  NGC1_FIELDS()
};

}  // namespace ngc_1_bll
