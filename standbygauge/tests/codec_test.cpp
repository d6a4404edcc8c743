#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "codec.h"
#include "config_readers.h"
#include "data_file.h"
#include "data_file_testing.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "gauge_display.h"
#include "gdiplus_canvas.h"
#include "sim_panel.h"
#include "win32/win32_testing.h"

namespace {

using data_file_codec::Bytes;

std::string RoundTrip(const std::string& text) {
  Bytes data;
  std::string error;
  EXPECT_TRUE(data_file_codec::Pack(text, data, error)) << error;
  // One lead byte goes in front of the text and one check byte behind it, so an empty text packs
  // to 2 bytes.
  EXPECT_EQ(data.size(), text.size() + 2);
  std::string back;
  // Starts as true so that the check below proves Unpack cleared it.
  bool cut = true;
  EXPECT_TRUE(data_file_codec::Unpack(data, back, cut, error)) << error;
  EXPECT_FALSE(cut);
  return back;
}

TEST(Codec, RoundTripsAnyText) {
  // The third text passes its length, 31, because a plain C string would end at the NUL after 16
  // characters. The last fills the limit: 40,958 characters and 2 extra bytes make 40,960.
  const std::string texts[] = {
      "",
      "[PFD]\r\nAttitudeShape=ROUND\r\n",
      std::string("Degrees=90\xB0\nNul=\0in the middle\n", 31),
      std::string(data_file_codec::kMaxTextBytes, 'z'),
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(RoundTrip(text), text);
  }
}

TEST(Codec, ScramblesTheText) {
  Bytes data;
  std::string error;
  const std::string text = "[PFD]\nKey=Value\n";
  ASSERT_TRUE(data_file_codec::Pack(text, data, error));
  // The lead and check bytes are left out, so only the scrambled text is searched.
  EXPECT_EQ(std::string(data.begin() + 1, data.end() - 1).find("Key"), std::string::npos);
}

TEST(Codec, RefusesTextTheGaugeWouldNotReadWhole) {
  Bytes data;
  std::string error;
  // One character over the limit would pack to 40,961 bytes, and the gauge counts only the first
  // 40,960.
  EXPECT_FALSE(data_file_codec::Pack(std::string(data_file_codec::kMaxTextBytes + 1, 'z'), data, error));
  EXPECT_NE(error.find("40958"), std::string::npos);
}

TEST(Codec, RejectsWhatTheGaugeRejects) {
  Bytes good;
  std::string error;
  ASSERT_TRUE(data_file_codec::Pack("[PFD]\nA=1\n", good, error));
  std::string text;
  bool cut = false;

  Bytes damaged = good;
  // Flipping the lowest bit turns the F of the section name into G, which moves the sum by one
  // away from the stored check byte.
  damaged[3] ^= 0x01;
  EXPECT_FALSE(data_file_codec::Unpack(damaged, text, cut, error));
  EXPECT_NE(error.find("check byte"), std::string::npos);

  // Lead byte and check byte need two bytes, so one byte or none cannot be a data file.
  EXPECT_FALSE(data_file_codec::Unpack(Bytes{0x11}, text, cut, error));
  EXPECT_FALSE(data_file_codec::Unpack(Bytes{}, text, cut, error));

  // Past 40,960 bytes the gauge takes its check byte from byte 40,959.
  Bytes whole;
  ASSERT_TRUE(data_file_codec::Pack(std::string(data_file_codec::kMaxTextBytes, 'a'), whole, error));
  Bytes longer = whole;
  // The packed text already fills 40,960 bytes, so its check byte still sits at index 40,959. The
  // 100 added bytes are dropped and reported through the cut flag.
  longer.insert(longer.end(), 100, 0x20);
  EXPECT_TRUE(data_file_codec::Unpack(longer, text, cut, error)) << error;
  EXPECT_TRUE(cut);
  EXPECT_EQ(text, std::string(data_file_codec::kMaxTextBytes, 'a'));
}

// What the tool makes, this build's gauge loads.
class Display : public GaugeDisplay {
 public:
  Display() : GaugeDisplay(nullptr) { std::strcpy(section_name, "PFD"); }
  void ReadConfig(const char* path) override {
    GaugeDisplay::ReadConfig(path);
    // -1 means the load ran but found no such key, while the initial -2 means ReadConfig never
    // ran.
    value = ReadIniInt(path, section_name, "Value", -1);
  }
  void RebuildGeometry() override {}
  void OnBrightnessChanged() override {}
  std::int32_t value = -2;
};

TEST(Codec, TheGaugeLoadsAPackedFile) {
  test_support::EnsureGdiplusStarted();
  fsx::standin::testing::Reset();
  ASSERT_TRUE(fsx::standin::ConnectModule(&ImportTable));
  ResetDisplayRegistryForTesting();
  win32_testing::ClearBeeps();
  // Construction alone registers the display, so it must come after the registry reset, which
  // would drop it again.
  Display display;

  Bytes data;
  std::string error;
  ASSERT_TRUE(data_file_codec::Pack("[PFD]\nValue=31\nFontQuality=clear_type\n", data, error));
  char pattern[] = "/tmp/codec_test_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/Isis.bin";
  // The stream is a temporary, so the file is flushed and closed before the loader opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));

  LoadConfiguration(path.c_str());
  EXPECT_TRUE(win32_testing::Beeps().empty());
  EXPECT_EQ(display.value, 31);
  // The result is the keyword's position in the quality list; 3 differs from the default of 2, so
  // the value came from the file.
  EXPECT_EQ(display.font_quality, 3);

  std::remove(path.c_str());
  ::rmdir(pattern);
  // The registry holds plain pointers, so it is emptied while the local display still exists.
  ResetDisplayRegistryForTesting();
  fsx::standin::testing::Reset();
}

}  // namespace
