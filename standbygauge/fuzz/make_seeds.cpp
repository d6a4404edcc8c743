// The data-file fuzzer's seeds, made with the gauge's own codec:
//   make_seeds DIR   writes DIR/fuzz_data_file/<seed>
// A seed whose first byte is even is a data file as the gauge loads it; one
// whose first byte is odd is configuration text that the fuzzer packs first
// (fuzz_data_file.cpp), so the readers see it whatever the scramble key.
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
  const fs::path dir = fs::path(argv[1]) / "fuzz_data_file";
  fs::create_directories(dir);
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::cerr << (dir / name).string() << ": cannot write\n";
      return 1;
    }
  }
  return 0;
}
