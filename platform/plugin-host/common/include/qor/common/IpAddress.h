#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qor::common {

// IPv4 address, held as four octets in network order.
class CIpAddress {
 public:
  static constexpr std::size_t kSize = 4;

  CIpAddress() = default;  // 0.0.0.0
  CIpAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
  // From the numeric value: 0x01020304 is 1.2.3.4.
  explicit CIpAddress(uint32_t value);
  // From kSize octets in network order.
  explicit CIpAddress(const uint8_t* bytes);
  // From dotted text; throws std::invalid_argument on a bad text.
  explicit CIpAddress(const std::string& text);
  explicit CIpAddress(const char* text) : CIpAddress(std::string(text ? text : "")) {}

  // Leaves the address unchanged and answers false on a bad text.
  bool CopyFromString(const std::string& text);
  std::string ToString() const;

  // Writes kSize octets in network order.
  void CopyTo(uint8_t* out) const;
  uint32_t ToU32() const;

  uint8_t operator[](std::size_t i) const { return bytes_.at(i); }
  uint8_t& operator[](std::size_t i) { return bytes_.at(i); }

  // Prefix lengths above 32 count as 32.
  CIpAddress GetNetwork(unsigned prefixLength) const;
  CIpAddress GetHost(unsigned prefixLength) const;
  bool OnSameSubnet(const CIpAddress& other, unsigned prefixLength) const;

  bool IsMulticastAddr() const;  // 224.0.0.0/4
  bool IsBroadcastAddr() const;  // 255.255.255.255
  bool IsLinkLocalAddr() const;  // 169.254.0.0/16

  friend bool operator==(const CIpAddress& a, const CIpAddress& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const CIpAddress& a, const CIpAddress& b) { return a.bytes_ != b.bytes_; }
  friend bool operator<(const CIpAddress& a, const CIpAddress& b) { return a.bytes_ < b.bytes_; }
  friend bool operator>(const CIpAddress& a, const CIpAddress& b) { return b < a; }
  friend bool operator<=(const CIpAddress& a, const CIpAddress& b) { return !(b < a); }
  friend bool operator>=(const CIpAddress& a, const CIpAddress& b) { return !(a < b); }

 private:
  std::array<uint8_t, kSize> bytes_{};
};

// IPv6 address, held as sixteen octets in network order.
class CIpv6Address {
 public:
  static constexpr std::size_t kSize = 16;

  CIpv6Address() = default;  // ::
  // From kSize octets in network order.
  explicit CIpv6Address(const uint8_t* bytes);
  // From text such as "2001:db8::1"; throws std::invalid_argument on a bad text.
  explicit CIpv6Address(const std::string& text);
  explicit CIpv6Address(const char* text) : CIpv6Address(std::string(text ? text : "")) {}

  bool CopyFromString(const std::string& text);
  // Compressed lower-case form ("2001:db8::1").
  std::string ToString() const;

  void CopyTo(uint8_t* out) const;

  uint8_t operator[](std::size_t i) const { return bytes_.at(i); }
  uint8_t& operator[](std::size_t i) { return bytes_.at(i); }

  // Prefix lengths above 128 count as 128.
  CIpv6Address GetNetwork(unsigned prefixLength) const;
  CIpv6Address GetHost(unsigned prefixLength) const;
  bool OnSameSubnet(const CIpv6Address& other, unsigned prefixLength) const;

  bool IsMulticastAddr() const;   // ff00::/8
  bool IsBroadcastAddr() const;   // always false: IPv6 has no broadcast
  bool IsLinkLocalAddr() const;   // fe80::/10
  bool IsIpv4MappedAddr() const;  // ::ffff:0:0/96

  friend bool operator==(const CIpv6Address& a, const CIpv6Address& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const CIpv6Address& a, const CIpv6Address& b) { return a.bytes_ != b.bytes_; }
  friend bool operator<(const CIpv6Address& a, const CIpv6Address& b) { return a.bytes_ < b.bytes_; }
  friend bool operator>(const CIpv6Address& a, const CIpv6Address& b) { return b < a; }
  friend bool operator<=(const CIpv6Address& a, const CIpv6Address& b) { return !(b < a); }
  friend bool operator>=(const CIpv6Address& a, const CIpv6Address& b) { return !(a < b); }

 private:
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace qor::common
