/*
 * Converts MAC addresses between colon text, octets and a 48-bit number. Arithmetic goes through
 * the number: both operands are read with ToU64, combined, masked to 48 bits and written back with
 * CopyFrom.
 */
#include "qor/common/MacAddress.h"

#include <cstring>
#include <stdexcept>

namespace qor::common {

namespace {

// Answers -1 for a non-digit, which no digit value can equal.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CMacAddress::CMacAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f)
    : bytes_{a, b, c, d, e, f} {}

CMacAddress::CMacAddress(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, kSize); }

CMacAddress::CMacAddress(const std::string& text) {
  if (!CopyFromString(text)) throw std::invalid_argument("invalid MAC address: " + text);
}

// Exactly six groups of two hex digits separated by colons.
bool CMacAddress::CopyFromString(const std::string& text) {
  // The text must be 17 characters long, which also keeps every index below inside it.
  if (text.size() != kSize * 3 - 1) return false;
  std::array<uint8_t, kSize> parsed{};
  for (std::size_t i = 0; i < kSize; ++i) {
    // Groups start three characters apart: group 2 begins at 6, with its colon at 5.
    std::size_t at = i * 3;
    if (i > 0 && text[at - 1] != ':') return false;
    int hi = HexDigit(text[at]);
    int lo = HexDigit(text[at + 1]);
    if (hi < 0 || lo < 0) return false;
    parsed[i] = uint8_t(hi * 16 + lo);
  }
  // Stored only after all six groups passed, so a refused text leaves the old address whole.
  bytes_ = parsed;
  return true;
}

std::string CMacAddress::ToString() const {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(kSize * 3 - 1);
  for (std::size_t i = 0; i < kSize; ++i) {
    if (i > 0) out += ':';
    out += digits[bytes_[i] >> 4];
    out += digits[bytes_[i] & 0x0F];
  }
  return out;
}

void CMacAddress::CopyTo(uint8_t* out) const { std::memcpy(out, bytes_.data(), kSize); }

uint64_t CMacAddress::ToU64() const {
  uint64_t v = 0;
  for (uint8_t b : bytes_) v = (v << 8) | b;
  return v;
}

void CMacAddress::CopyFrom(uint64_t value) {
  // Fills from the last octet, which takes the lowest bits. The test comes before the decrement,
  // so the unsigned index ends the loop without wrapping.
  for (std::size_t i = kSize; i-- > 0;) {
    bytes_[i] = uint8_t(value);
    value >>= 8;
  }
}

CMacAddress& CMacAddress::operator+=(const CMacAddress& other) {
  // Two 48-bit values cannot overflow 64 bits, so the mask alone does the wrapping.
  CopyFrom((ToU64() + other.ToU64()) & kMask);
  return *this;
}

CMacAddress& CMacAddress::operator*=(uint64_t count) {
  // Unsigned overflow wraps modulo 2^64, which keeps the low 48 bits exact.
  CopyFrom((ToU64() * count) & kMask);
  return *this;
}

bool CMacAddress::IsMulticastAddr() const { return (bytes_[0] & 0x01) != 0; }

bool CMacAddress::IsBroadcastAddr() const { return ToU64() == kMask; }

}  // namespace qor::common
