#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qor::common {

// 48-bit MAC address. As a number the first octet is the most significant, so
// adding and multiplying step addresses (and IS-IS system ids) the way they
// print; arithmetic wraps modulo 2^48.
class CMacAddress {
 public:
  static constexpr std::size_t kSize = 6;
  static constexpr uint64_t kMask = (uint64_t(1) << 48) - 1;

  CMacAddress() = default;  // 00:00:00:00:00:00
  CMacAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f);
  // From kSize octets, first octet first.
  explicit CMacAddress(const uint8_t* bytes);
  // From the colon form "00:00:00:00:00:01"; throws std::invalid_argument on a bad text.
  explicit CMacAddress(const std::string& text);
  explicit CMacAddress(const char* text) : CMacAddress(std::string(text ? text : "")) {}

  // Leaves the address unchanged and answers false on a bad text.
  bool CopyFromString(const std::string& text);
  std::string ToString() const;

  void CopyTo(uint8_t* out) const;
  uint64_t ToU64() const;
  // Takes the low 48 bits.
  void CopyFrom(uint64_t value);

  uint8_t operator[](std::size_t i) const { return bytes_.at(i); }
  uint8_t& operator[](std::size_t i) { return bytes_.at(i); }

  CMacAddress& operator+=(const CMacAddress& other);
  CMacAddress& operator*=(uint64_t count);
  friend CMacAddress operator+(CMacAddress a, const CMacAddress& b) { return a += b; }
  friend CMacAddress operator*(CMacAddress a, uint64_t count) { return a *= count; }

  bool IsMulticastAddr() const;  // group bit of the first octet
  bool IsBroadcastAddr() const;  // ff:ff:ff:ff:ff:ff

  friend bool operator==(const CMacAddress& a, const CMacAddress& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const CMacAddress& a, const CMacAddress& b) { return a.bytes_ != b.bytes_; }
  friend bool operator<(const CMacAddress& a, const CMacAddress& b) { return a.bytes_ < b.bytes_; }
  friend bool operator>(const CMacAddress& a, const CMacAddress& b) { return b < a; }
  friend bool operator<=(const CMacAddress& a, const CMacAddress& b) { return !(b < a); }
  friend bool operator>=(const CMacAddress& a, const CMacAddress& b) { return !(a < b); }

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace qor::common
