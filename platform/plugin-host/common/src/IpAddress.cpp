/*
 * Parses, prints, masks and classifies IPv4 and IPv6 addresses held as octet arrays in network
 * order. Text is parsed into a scratch array that replaces the stored octets only once the whole
 * text is accepted; the text constructors turn a refusal into an exception. Network and host parts
 * come from the same prefix mask, so together they make up the full address, and the subnet test
 * compares two network parts.
 */
#include "qor/common/IpAddress.h"

#include <arpa/inet.h>

#include <cstring>
#include <stdexcept>

namespace qor::common {

namespace {

// inet_pton stops at an embedded NUL, so such a text would read as its prefix.
bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Sets the first prefixLength bits, an octet at a time. With N = 4 and length 20 the octets take
// 8, 8 and 4 bits, giving FF FF F0 00.
template <std::size_t N>
std::array<uint8_t, N> PrefixMask(unsigned prefixLength) {
  std::array<uint8_t, N> mask{};
  unsigned bits = prefixLength > N * 8 ? unsigned(N * 8) : prefixLength;
  for (std::size_t i = 0; i < N && bits > 0; ++i) {
    unsigned take = bits >= 8 ? 8 : bits;
    // take is 1 to 8 here, so the shift stays within 0 to 7. The cast drops what moves above the
    // octet: take 4 gives 0xFF0, stored as F0.
    mask[i] = uint8_t(0xFF << (8 - take));
    bits -= take;
  }
  return mask;
}

}  // namespace

// ---- CIpAddress ----

CIpAddress::CIpAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) : bytes_{a, b, c, d} {}

CIpAddress::CIpAddress(uint32_t value)
    : bytes_{uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)} {}

CIpAddress::CIpAddress(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, kSize); }

CIpAddress::CIpAddress(const std::string& text) {
  if (!CopyFromString(text)) throw std::invalid_argument("invalid IPv4 address: " + text);
}

bool CIpAddress::CopyFromString(const std::string& text) {
  if (HasNul(text)) return false;
  std::array<uint8_t, kSize> parsed{};
  // Only 1 means success: inet_pton answers 0 for malformed text and -1 for an unsupported family.
  if (inet_pton(AF_INET, text.c_str(), parsed.data()) != 1) return false;
  bytes_ = parsed;
  return true;
}

std::string CIpAddress::ToString() const {
  return std::to_string(bytes_[0]) + "." + std::to_string(bytes_[1]) + "." + std::to_string(bytes_[2]) + "." +
         std::to_string(bytes_[3]);
}

void CIpAddress::CopyTo(uint8_t* out) const { std::memcpy(out, bytes_.data(), kSize); }

uint32_t CIpAddress::ToU32() const {
  // Each octet is widened first; left as a promoted signed int, 192 shifted by 24 would not fit.
  return (uint32_t(bytes_[0]) << 24) | (uint32_t(bytes_[1]) << 16) | (uint32_t(bytes_[2]) << 8) |
         uint32_t(bytes_[3]);
}

CIpAddress CIpAddress::GetNetwork(unsigned prefixLength) const {
  auto mask = PrefixMask<kSize>(prefixLength);
  CIpAddress r;
  for (std::size_t i = 0; i < kSize; ++i) r.bytes_[i] = bytes_[i] & mask[i];
  return r;
}

CIpAddress CIpAddress::GetHost(unsigned prefixLength) const {
  auto mask = PrefixMask<kSize>(prefixLength);
  CIpAddress r;
  // The complement is computed as an int, so the cast trims it to one octet: mask F0 gives 0F.
  for (std::size_t i = 0; i < kSize; ++i) r.bytes_[i] = bytes_[i] & uint8_t(~mask[i]);
  return r;
}

// Length 0 puts every pair on the same subnet, since both networks become 0.0.0.0.
bool CIpAddress::OnSameSubnet(const CIpAddress& other, unsigned prefixLength) const {
  return GetNetwork(prefixLength) == other.GetNetwork(prefixLength);
}

bool CIpAddress::IsMulticastAddr() const { return (bytes_[0] & 0xF0) == 0xE0; }

bool CIpAddress::IsBroadcastAddr() const { return ToU32() == 0xFFFFFFFFu; }

bool CIpAddress::IsLinkLocalAddr() const { return bytes_[0] == 169 && bytes_[1] == 254; }

// ---- CIpv6Address ----

CIpv6Address::CIpv6Address(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, kSize); }

CIpv6Address::CIpv6Address(const std::string& text) {
  if (!CopyFromString(text)) throw std::invalid_argument("invalid IPv6 address: " + text);
}

bool CIpv6Address::CopyFromString(const std::string& text) {
  if (HasNul(text)) return false;
  std::array<uint8_t, kSize> parsed{};
  if (inet_pton(AF_INET6, text.c_str(), parsed.data()) != 1) return false;
  bytes_ = parsed;
  return true;
}

std::string CIpv6Address::ToString() const {
  char buf[INET6_ADDRSTRLEN] = {};
  // INET6_ADDRSTRLEN counts the closing NUL, so the longest text fits.
  if (!inet_ntop(AF_INET6, bytes_.data(), buf, sizeof buf)) return std::string();
  return buf;
}

void CIpv6Address::CopyTo(uint8_t* out) const { std::memcpy(out, bytes_.data(), kSize); }

CIpv6Address CIpv6Address::GetNetwork(unsigned prefixLength) const {
  auto mask = PrefixMask<kSize>(prefixLength);
  CIpv6Address r;
  for (std::size_t i = 0; i < kSize; ++i) r.bytes_[i] = bytes_[i] & mask[i];
  return r;
}

CIpv6Address CIpv6Address::GetHost(unsigned prefixLength) const {
  auto mask = PrefixMask<kSize>(prefixLength);
  CIpv6Address r;
  for (std::size_t i = 0; i < kSize; ++i) r.bytes_[i] = bytes_[i] & uint8_t(~mask[i]);
  return r;
}

bool CIpv6Address::OnSameSubnet(const CIpv6Address& other, unsigned prefixLength) const {
  return GetNetwork(prefixLength) == other.GetNetwork(prefixLength);
}

bool CIpv6Address::IsMulticastAddr() const { return bytes_[0] == 0xFF; }

bool CIpv6Address::IsBroadcastAddr() const { return false; }

// The ten-bit prefix ends inside the second octet, so 80 to BF all match there.
bool CIpv6Address::IsLinkLocalAddr() const { return bytes_[0] == 0xFE && (bytes_[1] & 0xC0) == 0x80; }

bool CIpv6Address::IsIpv4MappedAddr() const {
  for (std::size_t i = 0; i < 10; ++i)
    if (bytes_[i] != 0) return false;
  return bytes_[10] == 0xFF && bytes_[11] == 0xFF;
}

}  // namespace qor::common
