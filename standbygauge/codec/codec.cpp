/*
 * Pack and Unpack mirror each other: both keep a key index that wraps at kScrambleKeyLength and an
 * 8-bit sum of the unscrambled bytes, so a change to one must be matched in the other.
 */
#include "codec.h"

#include "scramble_key.h"

namespace data_file_codec {

bool Pack(std::string_view text, Bytes& data, std::string& error) {
  if (text.size() > kMaxTextBytes) {
    error = "configuration text is " + std::to_string(text.size()) + " bytes; the gauge reads at most " +
            std::to_string(kMaxTextBytes);
    return false;
  }
  data.clear();
  data.reserve(text.size() + 2);
  std::size_t k = 0;
  unsigned char sum = 0;
  // Sums the byte before scrambling it: the text "A" gives 0 + 65 = 65 and a file of three bytes.
  auto put = [&](unsigned char plain) {
    sum = static_cast<unsigned char>(sum + plain);
    data.push_back(static_cast<unsigned char>(plain ^ kScrambleKey[k]));
    k = (k + 1) % kScrambleKeyLength;
  };
  put(kLeadByte);
  for (char c : text) put(static_cast<unsigned char>(c));
  data.push_back(static_cast<unsigned char>(sum ^ kScrambleKey[k]));
  return true;
}

bool Unpack(const Bytes& data, std::string& text, bool& cut, std::string& error) {
  cut = data.size() > kMaxDataFileBytes;
  const std::size_t n = cut ? kMaxDataFileBytes : data.size();
  // Two bytes make a file with empty text; with none, n - 1 below would wrap around.
  if (n < 2) {
    error = "data file has " + std::to_string(n) + " bytes; it needs at least 2";
    return false;
  }
  std::size_t k = 0;
  unsigned char sum = 0;
  std::string plain;
  plain.reserve(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const auto b = static_cast<unsigned char>(data[i] ^ kScrambleKey[k]);
    k = (k + 1) % kScrambleKeyLength;
    sum = static_cast<unsigned char>(sum + b);
    plain.push_back(static_cast<char>(b));
  }
  // In a cut file, the byte at index 40959 is taken as the check byte. A mismatch leaves text
  // untouched.
  if (static_cast<unsigned char>(data[n - 1] ^ kScrambleKey[k]) != sum) {
    error = cut ? "check byte does not match (the file is longer than the gauge reads)"
                : "check byte does not match (wrong scramble key or damaged file)";
    return false;
  }
  text = plain.substr(1);
  return true;
}

}  // namespace data_file_codec
