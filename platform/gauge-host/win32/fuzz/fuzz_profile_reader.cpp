// Any bytes as an INI file: the reader answers within its buffer, NUL-ended,
// for sections and keys that are there and that are not.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/win32_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_profile_" + std::to_string(::getpid()) + ".ini";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  // Names taken from the input itself, so matches happen.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = text.find('\n');
  const std::string first_line = text.substr(0, cut == std::string::npos ? 16 : cut);
  const char* sections[] = {"PFD", "", first_line.c_str()};
  const char* keys[] = {"Key", "", first_line.c_str()};
  for (const DWORD room : {DWORD{0}, DWORD{1}, DWORD{5}, DWORD{99}}) {
    for (const char* section : sections) {
      for (const char* key : keys) {
        char out[99];
        std::memset(out, 0x7F, sizeof out);
        const DWORD n = GetPrivateProfileStringA(section, key, "<UNDEFINDED>", out, room, path.c_str());
        if (room == 0) {
          if (n != 0 || out[0] != 0x7F) std::abort();
          continue;
        }
        if (n >= room || out[n] != '\0' || std::strlen(out) != n) std::abort();
      }
    }
  }
  std::remove(path.c_str());
  return 0;
}
