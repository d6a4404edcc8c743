// The seeds of the gauge's fuzzers, made from the shipped configuration and
// the gauge's own codec:
//   make_seeds DIR   writes DIR/fuzz_data_file/<seed>, DIR/fuzz_codec_unpack/<seed>
//                    and DIR/fuzz_isis_config/<seed>
// For the data-file and unpacker fuzzers, a seed whose first byte is even is
// a data file as the gauge loads it; one whose first byte is odd is
// configuration text that the fuzzer packs first, so the readers see it
// whatever the scramble key. The configuration fuzzer takes the text of the
// instrument's section (its keys, without the section line's comments).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "codec.h"

namespace {

namespace fs = std::filesystem;
using data_file_codec::Bytes;

// Keys the fuzzer's display reads with every reader (A, B, C, PFD and the
// empty key, in section PFD), with values for each kind of reader.
const char kNumbers[] = "[PFD]\r\nA=42\r\nB=-1.5e3\r\nC=0x10\r\nPFD=  7  \r\n";
const char kLists[] = "[PFD]\nA=1,2,3,4\nB=255,128,0\nC= 7 , 8 \nPFD=1,,x,4\n";
const char kWords[] = "[PFD]\nA=RED\nB=b\nC=CENTER_LEFT\nPFD=TRUE\n=TRANSPARENT\n";
const char kTexts[] = "[PFD]\nA=Alt_ft\nB=caf\xe9\nC=\nPFD=<UNDEFINDED>\n";

// The instrument's keys: tapes and index shapes other than the defaults,
// ranges far beyond what a frame can draw, and values of zero, NaN and
// infinity where a number is read.
const char kTapes[] =
    "HSIShape=TAPE\n"
    "AltitudeWindowRollingDigits=3\n"
    "AltitudeWindowRollingHeight=60\n"
    "AltitudeWindowAlignment=RIGHT\n"
    "SpeedTapeMaxSpeedShape=LINE_AND_DOTS\n"
    "APSpeedIndexShape=AP_SHAPE_BIG\n"
    "APAltitudeIndexShape=DOUBLE_TRIANGLE_MIRRORED\n"
    "APHeadingIndexShape=TRIANGLE\n"
    "ILSDisplay=ALWAYS\n"
    "FMAColumns=4\n";
const char kHugeValues[] =
    "HSIShape=TAPE\n"
    "SpeedVisibleRange=20000000\n"
    "AltitudeVisibleRange=200000000\n"
    "HSIVisibleRange=20000000\n"
    "AltitudeWindowRollingDigits=40\n"
    "AltitudeWindowRollingHeight=60\n"
    "FMAColumns=2000000000\n"
    "SpeedTapeScaleHeight=0.000001\n"
    "SpeedTapeFontSize=2147483647\n"
    "AltitudeTapeStep=2147483647\n"
    "AltitudeTapeLabelStep=-1\n";
const char kZeroAndOddValues[] =
    "HSIShape=TAPE\n"
    "SpeedTapeStep=0\n"
    "SpeedVisibleRange=0\n"
    "AltitudeTapeStep=0\n"
    "AltitudeVisibleRange=0\n"
    "AltitudeWindowRollingStep=0\n"
    "HSIVisibleRange=7\n"
    "PitchAngleVisibleRange=0\n"
    "AttitudePitchLadderStep=nan\n"
    "AttitudeCornerRatio=0\n"
    "FMAColumns=0\n"
    "FMALines=-3\n"
    "SpeedMin=inf\n"
    "DayBrightness=nan\n"
    "SpeedTapeBox=nan,inf,-inf,1e38\n"
    "VSHighThreshold=-inf\n"
    "ForegroundColor=TRANSPARENT\n";
const char kSmallText[] = "[PFD]\r\nAttitudeShape=ROUND\r\nLabel=Alt_ft\r\n";

// The configuration's lines that carry keys: no blank lines, no comments.
std::string KeysOnly(const std::string& config) {
  std::string out;
  std::size_t start = 0;
  while (start < config.size()) {
    std::size_t end = config.find('\n', start);
    if (end == std::string::npos) end = config.size();
    const std::string line = config.substr(start, end - start);
    if (line.find_first_not_of(" \t\r") != std::string::npos && line[0] != ';') out += line + "\n";
    start = end + 1;
  }
  return out;
}

Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool Write(const fs::path& dir, const std::vector<std::pair<const char*, Bytes>>& seeds) {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::cerr << (dir / name).string() << ": cannot write\n";
      return false;
    }
  }
  return true;
}

bool Packed(const std::string& text, Bytes& out) {
  std::string error;
  if (!data_file_codec::Pack(text, out, error)) {
    std::cerr << error << "\n";
    return false;
  }
  if ((out.at(0) & 1) != 0) {
    std::cerr << "this scramble key makes an odd first byte: the fuzzer would read the file as text\n";
    return false;
  }
  return true;
}

Bytes AsText(const std::string& text) {
  Bytes b(text.size() + 1, 0x01);
  std::copy(text.begin(), text.end(), b.begin() + 1);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds DIR\n";
    return 2;
  }
  std::ifstream in(SHIPPED_CONFIG, std::ios::binary);
  const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (shipped.empty()) {
    std::cerr << SHIPPED_CONFIG << ": cannot read\n";
    return 1;
  }

  Bytes shippedFile, smallFile;
  if (!Packed(shipped, shippedFile) || !Packed("[PFD]\r\nAttitudeShape=ROUND\r\n", smallFile)) return 1;
  Bytes badCheck = shippedFile;
  badCheck.back() ^= 0xFF;
  const Bytes tooShort(shippedFile.begin(), shippedFile.begin() + 1);

  const std::vector<std::pair<const char*, Bytes>> seeds = {
      {"shipped_config.bin", shippedFile},      {"small_config.bin", smallFile},
      {"bad_check_byte.bin", badCheck},         {"one_byte.bin", tooShort},
      {"text_shipped_config", AsText(shipped)}, {"text_numbers", AsText(kNumbers)},
      {"text_lists", AsText(kLists)},           {"text_words", AsText(kWords)},
      {"text_texts", AsText(kTexts)},
  };
  const std::vector<std::pair<const char*, Bytes>> unpackSeeds = {
      {"bytes_random", Bytes{0x10, 0x9f, 0x33, 0xc4, 0x00, 0xfe, 0x71, 0x28, 0x80, 0x42}},
      {"bytes_short", Bytes{0x02}},
      {"bytes_two", Bytes{0x00, 0x00}},
      {"text_empty", AsText("")},
      {"text_small", AsText(kSmallText)},
  };
  const std::vector<std::pair<const char*, Bytes>> configSeeds = {
      {"defaults", Bytes{}},
      {"shipped", Of(KeysOnly(shipped))},
      {"tapes", Of(kTapes)},
      {"huge_values", Of(kHugeValues)},
      {"zero_and_odd_values", Of(kZeroAndOddValues)},
  };
  const fs::path root(argv[1]);
  return Write(root / "fuzz_data_file", seeds) && Write(root / "fuzz_codec_unpack", unpackSeeds) &&
                 Write(root / "fuzz_isis_config", configSeeds)
             ? 0
             : 1;
}
