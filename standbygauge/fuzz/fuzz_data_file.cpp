// Any bytes as the data file: the loader either configures the display or
// reports the failure, and every reader copes with whatever text comes out.
// Random bytes almost never pass the check byte, so an input whose first
// byte is odd is packed as configuration text first and reaches the readers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "codec.h"
#include "config_readers.h"
#include "data_file.h"
#include "data_file_testing.h"
#include "gauge_display.h"

namespace {

class FuzzDisplay : public GaugeDisplay {
 public:
  FuzzDisplay() : GaugeDisplay(nullptr) { std::strcpy(section_name, "PFD"); }
  void ReadConfig(const char* path) override {
    GaugeDisplay::ReadConfig(path);
    static const char* const kWords[] = {"A", "B", "C"};
    for (const char* key : {"A", "B", "C", "PFD", ""}) {
      ReadIniInt(path, section_name, key, 0);
      ReadIniFloat(path, section_name, key, 0);
      ReadIniBool(path, section_name, key, 0);
      ReadIniText(path, section_name, key, u"");
      std::int32_t transparent = 0;
      ReadIniColour(path, section_name, key, "RED", &transparent);
      ReadIniPoint(path, section_name, key, "1,2");
      ReadIniBox(path, section_name, key, "1,2,3,4");
      ReadIniAlignment(path, section_name, key, 0);
      ReadIniEnum(path, section_name, key, 3, kWords, 0);
    }
  }
  void RebuildGeometry() override {}
  void OnBrightnessChanged() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/fuzz_data_file_" + std::to_string(::getpid()) + ".bin";
  static FuzzDisplay* display = new FuzzDisplay;
  (void)display;
  data_file_codec::Bytes bytes(data, data + size);
  if (size > 0 && (data[0] & 1) != 0) {
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!data_file_codec::Pack(text, bytes, error)) return 0;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return 0;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  LoadConfiguration(path.c_str());
  std::remove(path.c_str());
  return 0;
}
