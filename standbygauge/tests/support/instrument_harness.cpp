#include "instrument_harness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_file_testing.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "isis_gauge_testing.h"
#include "sim_cache.h"
#include "sim_cache_testing.h"
#include "sim_panel.h"

namespace test_support {

namespace {

constexpr std::uint32_t kTokenPitch = 78;
constexpr std::uint32_t kTokenBank = 80;
constexpr std::uint32_t kTokenBusPower = 364;
constexpr char kTimeOfDay[] = "(E:TIME OF DAY, number)";
constexpr double kDay = 1;

}  // namespace

PfdFile::PfdFile(const std::string& keys) {
  char name[] = "/tmp/isis-pfd-XXXXXX";
  // mkstemp replaces the X characters in place, so name has to be a writable array.
  const int fd = mkstemp(name);
  if (fd < 0) std::abort();
  path_ = name;
  const std::string text = "[PFD]\n" + keys + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
  close(fd);
}

PfdFile::~PfdFile() { unlink(path_.c_str()); }

InstrumentHarness::InstrumentHarness(int width, int height, const std::string& keys)
    : canvas_(width, height) {
  fsx::standin::testing::Reset();
  ResetSimDataForTesting();
  ResetDisplayRegistryForTesting();
  ResetSharedBlockForTesting();
  fsx::standin::ConnectModule(&ImportTable);

  drawing_.image_flags = 0x26;
  drawing_.device_context = canvas_.hdc();
  drawing_.image_size = fsx::Size{width, height};
  // One entry is filled; the second slot stays null from the initialiser.
  children_[0] = &drawing_;
  parent_.resource_id = 4576;
  parent_.image_flags = 1;
  parent_.children = children_;
  elements_[0] = &parent_;
  header_.header_version = fsx::kGaugeHeaderVersion;
  header_.gauge_name = "Main";
  header_.elements = elements_;
  parent_.gauge = &header_;
  drawing_.gauge = &header_;

  gauge_ = std::make_unique<IsisGauge>(&header_);
  {
    // The file is deleted at the end of this block, so the configuration has to be read inside it.
    PfdFile file(keys);
    gauge_->ReadConfig(file.path());
  }

  // Power and time of day are set before the refresh, and the refresh comes before the power
  // update, so that the update sees them.
  fsx::standin::SetTokenNumber(kTokenBusPower, 1.0);
  fsx::standin::SetExpressionValue(kTimeOfDay, kDay);
  RefreshSimData();
  gauge_->UpdatePowerState();
}

InstrumentHarness::~InstrumentHarness() {
  // Destroyed by hand because members outlive the destructor body: the gauge would otherwise go
  // only after the registry and shared block were reset.
  gauge_.reset();
  ResetDisplayRegistryForTesting();
  ResetSharedBlockForTesting();
}

void InstrumentHarness::SetAttitude(double pitch_up_degrees, double bank_right_degrees) {
  // The simulator counts pitch nose down; the cache negates its bank.
  SetToken(kTokenPitch, -pitch_up_degrees);
  SetToken(kTokenBank, -bank_right_degrees);
}

void InstrumentHarness::SetToken(std::uint32_t token, double value) {
  fsx::standin::SetTokenNumber(token, value);
}

void InstrumentHarness::DrawFrame() {
  Refresh();
  Draw();
}

void InstrumentHarness::Refresh() { RefreshSimData(); }

void InstrumentHarness::Draw() { gauge_->Draw(&header_); }

void MaybeSave(InstrumentHarness& h, const std::string& name) {
  const char* dir = std::getenv("STANDBYGAUGE_TEST_PNG");
  if (dir != nullptr) h.canvas().SavePng(std::string(dir) + "/" + name + ".png");
}

bool Near(ARGB colour, ARGB expected, int tol) {
  // Shifts 0, 8 and 16 pick blue, green and red; alpha is not compared. With tol 40, 255 against
  // 215 passes and 255 against 214 fails.
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((colour >> shift) & 0xFFu);
    const int b = static_cast<int>((expected >> shift) & 0xFFu);
    if (std::abs(a - b) > tol) return false;
  }
  return true;
}

std::vector<ARGB> Cells(InstrumentHarness& h, float x0, float y0, float x1, float y1) {
  std::vector<ARGB> out;
  // Steps one logical unit, row by row, leaving out x1 and y1. On a bitmap under 1000 pixels wide,
  // neighbouring samples can repeat a pixel.
  for (float y = y0; y < y1; y += 1.0f) {
    for (float x = x0; x < x1; x += 1.0f) out.push_back(h.At(x, y));
  }
  return out;
}

// Needs an exact match, alpha included, so blended edge pixels do not count; an empty box gives
// false.
bool AnyPixel(InstrumentHarness& h, ARGB colour, float x0, float y0, float x1, float y1) {
  for (ARGB p : Cells(h, x0, y0, x1, y1)) {
    if (p == colour) return true;
  }
  return false;
}

}  // namespace test_support
