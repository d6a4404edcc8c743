// The instrument on a bitmap, for tests and benchmarks: an IsisGauge against
// the simulator stand-in, drawing into a libgdiplus bitmap of a chosen size
// through the device context the simulator would hand it. Token values are
// set on the stand-in, a frame is drawn as the simulator would (refresh,
// then the draw service), and pixels are sampled at logical points.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fsx/records.h"
#include "gdiplus_canvas.h"
#include "isis_gauge.h"

namespace test_support {

// Section "PFD" of a configuration file in a temporary file, removed again
// by the destructor. keys holds "Key=Value" lines.
class PfdFile {
 public:
  explicit PfdFile(const std::string& keys);
  ~PfdFile();
  PfdFile(const PfdFile&) = delete;
  PfdFile& operator=(const PfdFile&) = delete;

  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// Colours of the default configuration, as drawn at brightness 1.
constexpr ARGB kDefaultSky = 0xFF3232FFu;
constexpr ARGB kDefaultEarth = 0xFFC86400u;
constexpr ARGB kDefaultBackground = 0xFF000000u;

class InstrumentHarness {
 public:
  // Resets the simulator stand-in, the variable cache, the display registry
  // and the shared-block binding; connects the module's import table; makes
  // the gauge, configures it from keys and switches its power on by day.
  InstrumentHarness(int width, int height, const std::string& keys = "");
  ~InstrumentHarness();
  InstrumentHarness(const InstrumentHarness&) = delete;
  InstrumentHarness& operator=(const InstrumentHarness&) = delete;

  IsisGauge& gauge() { return *gauge_; }
  GdiplusCanvas& canvas() { return canvas_; }
  fsx::GaugeHeader* header() { return &header_; }

  // Nose up and right wing down are positive, whatever the simulator's signs.
  void SetAttitude(double pitch_up_degrees, double bank_right_degrees);
  void SetToken(std::uint32_t token, double value);

  // The image size the simulator reports (the bitmap stays as made).
  void SetImageSize(int width, int height) { drawing_.image_size = fsx::Size{width, height}; }

  // One frame: the variables refreshed, then the draw service.
  void DrawFrame();
  // The two halves of a frame, for callers that time only the drawing.
  void Refresh();
  void Draw();

  // Colour at a point of the logical 1000 x 1000 space.
  ARGB At(float x, float y) const { return canvas_.LogicalPixel(x, y); }

 private:
  GdiplusCanvas canvas_;
  fsx::StaticImageElement drawing_ = {};
  fsx::StaticImageElement parent_ = {};
  fsx::StaticImageElement* children_[2] = {};
  fsx::StaticImageElement* elements_[2] = {};
  fsx::GaugeHeader header_ = {};
  std::unique_ptr<IsisGauge> gauge_;
};

// Writes the frame as a PNG when STANDBYGAUGE_TEST_PNG names a directory.
void MaybeSave(InstrumentHarness& h, const std::string& name);
// Within tol of expected in each colour component (anti-aliased edges).
bool Near(ARGB colour, ARGB expected, int tol = 40);
// Pixels of a logical rectangle, for comparing what two frames drew there.
std::vector<ARGB> Cells(InstrumentHarness& h, float x0, float y0, float x1, float y1);
bool AnyPixel(InstrumentHarness& h, ARGB colour, float x0, float y0, float x1, float y1);

}  // namespace test_support
