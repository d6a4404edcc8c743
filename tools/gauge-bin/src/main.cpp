// gauge-bin: makes the gauge's configuration data file from INI text, and
// turns a data file back into text for editing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "codec.h"

namespace {

constexpr char kUsage[] =
    "usage: gauge-bin pack <config.ini> <Isis.bin>\n"
    "       gauge-bin unpack <Isis.bin> <config.ini>\n"
    "\n"
    "pack    scrambles INI text into the data file the gauge loads\n"
    "        (Drennock\\Corvel\\Data\\Isis.bin below the simulator's directory)\n"
    "unpack  checks a data file and writes its INI text back out\n"
    "\n"
    "Both use the scramble key this build was configured with\n"
    "(CMake setting STANDBYGAUGE_SCRAMBLE_KEY). A data file carries at most\n"
    "40958 bytes of text.\n";

bool ReadFile(const char* path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool WriteFile(const char* path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  return !out.fail();
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "gauge-bin: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 4 || (std::strcmp(argv[1], "pack") != 0 && std::strcmp(argv[1], "unpack") != 0)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* input = argv[2];
  const char* output = argv[3];
  std::string content;
  if (!ReadFile(input, content)) return Fail(std::string("cannot read ") + input);
  std::string error;

  if (std::strcmp(argv[1], "pack") == 0) {
    data_file_codec::Bytes data;
    if (!data_file_codec::Pack(content, data, error)) return Fail(std::string(input) + ": " + error);
    if (!WriteFile(output, data.data(), data.size())) return Fail(std::string("cannot write ") + output);
    return 0;
  }

  const data_file_codec::Bytes data(content.begin(), content.end());
  std::string text;
  bool cut = false;
  if (!data_file_codec::Unpack(data, text, cut, error)) return Fail(std::string(input) + ": " + error);
  if (cut) {
    std::fprintf(stderr, "gauge-bin: %s: only the first %zu bytes are read by the gauge\n", input,
                 data_file_codec::kMaxDataFileBytes);
  }
  if (!WriteFile(output, text.data(), text.size())) return Fail(std::string("cannot write ") + output);
  return 0;
}
