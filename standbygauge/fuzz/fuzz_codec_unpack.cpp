// Any bytes as a data file for the unpacker (what gauge-bin unpack runs): it
// either gives the text or a reason, reading only what the gauge reads; a
// text it gives packs back into the same bytes but the lead byte and the
// check byte. Random bytes almost never pass the check byte, so an input
// whose first byte is odd is packed as text first and reaches the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  data_file_codec::Bytes bytes(data, data + size);
  std::string error;
  if (size > 0 && (data[0] & 1) != 0) {
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!data_file_codec::Pack(text, bytes, error)) {
      if (text.size() <= data_file_codec::kMaxTextBytes || error.empty()) std::abort();
      return 0;
    }
    std::string back;
    bool cut = true;
    if (!data_file_codec::Unpack(bytes, back, cut, error) || cut || back != text) std::abort();
  }

  std::string text;
  bool cut = false;
  error.clear();
  if (!data_file_codec::Unpack(bytes, text, cut, error)) {
    if (error.empty()) std::abort();  // a refusal gives its reason
    return 0;
  }
  const std::size_t n = cut ? data_file_codec::kMaxDataFileBytes : bytes.size();
  if (cut != (bytes.size() > data_file_codec::kMaxDataFileBytes) || text.size() != n - 2) std::abort();
  data_file_codec::Bytes again;
  if (!data_file_codec::Pack(text, again, error) || again.size() != n) std::abort();
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (again[i] != bytes[i]) std::abort();
  }
  return 0;
}
