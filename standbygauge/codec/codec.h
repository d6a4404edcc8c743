// The gauge's configuration data file: a lead byte, the INI text, and a check
// byte (the 8-bit sum of the lead byte and the text), all scrambled with the
// build's scramble key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace data_file_codec {

using Bytes = std::vector<unsigned char>;

// The gauge reads no more of a data file than this.
constexpr std::size_t kMaxDataFileBytes = 40960;
// So the longest text a data file can carry whole.
constexpr std::size_t kMaxTextBytes = kMaxDataFileBytes - 2;
// The byte ahead of the text; the gauge counts it but never uses it.
constexpr unsigned char kLeadByte = 0x00;

// Scrambles the text into a data file. False (with a reason) when the text is
// longer than the gauge reads.
bool Pack(std::string_view text, Bytes& data, std::string& error);

// Turns a data file back into its text, reading it as the gauge does: only
// the first kMaxDataFileBytes count. False (with a reason) when the gauge
// would reject the file. cut is set when bytes past the limit were ignored.
bool Unpack(const Bytes& data, std::string& text, bool& cut, std::string& error);

}  // namespace data_file_codec
