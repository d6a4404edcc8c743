#pragma once
// The bytes a test port keeps of what it takes (TestPortRecord): the
// message library's packed form of a structure (zimlink/Tm_wire.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qor/core/testing/TestPortTestInterface.h"
#include "zimlink/Tm_wire.h"

namespace qor::core {

// One per request (see tm_wire::Packer).
class TestPortRecordPacker {
 public:
  using Watch = tm_wire::Packer::Watch;
  static uint32_t NameNumber(std::string_view name) { return tm_wire::name_number(name); }

  TestPortRecord Pack(const Tm_struct& s, Watch* watch = nullptr) {
    const tm_wire::Packer::Bytes b = packer_.pack(s, watch);
    return Keep(b.data, b.size);
  }
  // A record the request carries packed already, kept as it is.
  static TestPortRecord Keep(const uint8_t* bytes, size_t size);

 private:
  tm_wire::Packer packer_;
};

}  // namespace qor::core
