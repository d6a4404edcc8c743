// The vertical speed drawn on a bitmap and sampled at logical points.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument_harness.h"

namespace {

using test_support::AnyPixel;
using test_support::Cells;
using test_support::InstrumentHarness;
using test_support::kDefaultBackground;
using test_support::kGreen;
using test_support::kRed;
using test_support::kTeal;
using test_support::kYellow;
using test_support::MaybeSave;
using test_support::Near;

constexpr std::uint32_t kTokenVerticalSpeed = 65;
// The simulator's vertical-speed unit per foot per minute.
constexpr double kVsRawPerFpm = 1.0 / 0.768946875;

const std::string kVsKeys =
    "VSIndicatorColor=0,255,0\nVSHighIndicatorColor=255,0,0\nVSIndicatorThickness=5\n"
    "VSForegroundColor=255,255,0\nVSFontSize=30\n";

// Where the needle crosses x, for a needle from (x0, y0) to the pivot.
float NeedleY(const VsLayout& vs, float x0, float y0, float x) {
  const float cy = vs.box.y + vs.box.height / 2.0f;
  return y0 + (cy - y0) * (x - x0) / (vs.pivot_x - x0);
}

struct NeedleCase {
  double fpm;
  double offset_units;  // up from the centre, in u
  ARGB colour;
};

class VsNeedle : public ::testing::TestWithParam<NeedleCase> {};

TEST_P(VsNeedle, StandsAtItsMarkInItsColour) {
  const NeedleCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kVsKeys);
  h.SetToken(kTokenVerticalSpeed, c.fpm * kVsRawPerFpm);
  h.DrawFrame();
  const VsLayout& vs = h.gauge().vs;
  const float cy = vs.box.y + vs.box.height / 2.0f;
  const float y0 = cy - static_cast<float>(c.offset_units) * vs.unit;
  const float x = vs.scale_x + 4.0f;
  EXPECT_EQ(h.At(x, NeedleY(vs, vs.scale_x, y0, x)), c.colour) << c.fpm;
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, VsNeedle,
    ::testing::Values(NeedleCase{0, 0, kGreen}, NeedleCase{500, 1, kGreen}, NeedleCase{1000, 2, kGreen},
                      NeedleCase{2000, 4, kGreen}, NeedleCase{3000, 5, kGreen}, NeedleCase{4000, 6, kGreen},
                      // Beyond the scale: at the "4" mark, high colour past the threshold.
                      NeedleCase{5000, 6, kGreen}, NeedleCase{7000, 6, kRed}, NeedleCase{-1500, -3, kGreen},
                      NeedleCase{-7000, -6, kRed}));

TEST(VerticalSpeed, Geometry) {
  InstrumentHarness h(1000, 1000, kVsKeys);
  h.DrawFrame();
  const VsLayout& vs = h.gauge().vs;
  ASSERT_GT(vs.text_width, 0.0f);
  EXPECT_FLOAT_EQ(vs.pivot_x, 940.0f + 120.0f);
  EXPECT_FLOAT_EQ(vs.scale_x, 940.0f + vs.text_width);
  EXPECT_FLOAT_EQ(vs.scale_top, 200.0f + vs.text_width / 2.0f);
  EXPECT_FLOAT_EQ(vs.unit, (500.0f - vs.scale_top) / 6.0f);

  InstrumentHarness plain(1000, 1000, kVsKeys + "VSDigitsVisible=off\n");
  plain.DrawFrame();
  EXPECT_FLOAT_EQ(plain.gauge().vs.scale_x, 940.0f);
}

struct OutlineCase {
  const char* name;
  std::string keys;
  float d;
  float ya;
  float yb;
};

class VsOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(VsOutline, LeavesRoomForTheAltitudeWindow) {
  const OutlineCase& c = GetParam();
  InstrumentHarness h(1000, 1000, c.keys);
  h.DrawFrame();
  const GpPointF* p = h.gauge().vs.outline;
  const float x = 940, y = 200, w = 60, hh = 600, cy = 500;
  const GpPointF expected[10] = {
      {x, y},      {x, c.ya},           {x + c.d, c.ya + c.d}, {x + c.d, c.yb - c.d}, {x, c.yb},
      {x, y + hh}, {x + w / 2, y + hh}, {x + w, cy + hh / 3},  {x + w, cy - hh / 3},  {x + w / 2, y}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(p[i].X, expected[i].X) << i;
    EXPECT_FLOAT_EQ(p[i].Y, expected[i].Y) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, VsOutline,
                         ::testing::Values(
                             // The default window 820,450 to 960,550 reaches 20 into the box.
                             OutlineCase{"Window", "", 20, 430, 570},
                             OutlineCase{"NoWindow", "AltitudeWindow=off", 0, 500, 500},
                             OutlineCase{"WindowLeftOfBox", "AltitudeWindowBox=700,450,900,550", 0, 450, 550},
                             OutlineCase{"RollingDrum",
                                         "AltitudeWindowRollingDigits=2\nAltitudeWindowRollingHeight=160", 20,
                                         400, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VerticalSpeed, BackgroundScaleAndSwitches) {
  {
    InstrumentHarness h(1000, 1000, kVsKeys + "VSBackgroundColor=0,128,128\nVSForegroundThickness=3\n");
    h.DrawFrame();
    MaybeSave(h, "vs");
    EXPECT_EQ(h.At(950, 300), kTeal);
    // Right of the slanted edge, outside the outline.
    EXPECT_EQ(h.At(995, 210), kDefaultBackground);
    // The "4" labels at the box's left edge, above and below.
    const VsLayout& vs = h.gauge().vs;
    EXPECT_TRUE(h.canvas().AnyLogicalPixelNot(kTeal, 940, 200, 940 + vs.text_width, 245));
    bool label = false;
    for (ARGB p : Cells(h, 940, 200, 940 + vs.text_width, 245)) label = label || p == kYellow;
    EXPECT_TRUE(label);
    // A radial mark (the 500 ft/min one) on its way to the pivot.
    const float y0 = 500.0f - vs.unit;
    const float k = 10.0f;  // big minus small tick
    const float a = std::atan2(vs.unit, vs.pivot_x - vs.scale_x);
    const float sx = vs.scale_x + k * std::cos(a);
    const float sy = y0 + k * std::sin(a);
    auto on_mark = [&](float x) { return h.At(x, sy + (500.0f - sy) * (x - sx) / (vs.pivot_x - sx)); };
    EXPECT_TRUE(Near(on_mark(sx + 3.0f), kYellow));
    // The short mark starts k along its line, not at the scale edge.
    EXPECT_EQ(on_mark(sx - 7.0f), kTeal);
  }
  {
    // Horizontal ticks: the "1" mark from sx to sx + big, the 500 one from sx + k.
    InstrumentHarness h(1000, 1000, kVsKeys + "VSRadialTicks=off\nVSForegroundThickness=3\n");
    h.DrawFrame();
    const VsLayout& vs = h.gauge().vs;
    EXPECT_EQ(h.At(vs.scale_x + 2, 500 - 2 * vs.unit), kYellow);
    EXPECT_EQ(h.At(vs.scale_x + 2, 500 - vs.unit), kDefaultBackground);
    EXPECT_EQ(h.At(vs.scale_x + 15, 500 - vs.unit), kYellow);
  }
  {
    InstrumentHarness h(1000, 1000, kVsKeys + "VSDisplay=off\nVSBackgroundColor=0,128,128\n");
    h.SetToken(kTokenVerticalSpeed, 3000 * kVsRawPerFpm);
    h.DrawFrame();
    EXPECT_NE(h.At(950, 300), kTeal);
    EXPECT_FALSE(AnyPixel(h, kGreen, 940, 200, 1000, 800));
  }
  for (const char* shape : {"SCALE", "ARC"}) {
    InstrumentHarness h(1000, 1000, kVsKeys + "VSBackgroundColor=0,128,128\nVSShape=" + shape + "\n");
    h.SetToken(kTokenVerticalSpeed, 3000 * kVsRawPerFpm);
    h.DrawFrame();
    EXPECT_NE(h.At(950, 300), kTeal) << shape;
    EXPECT_FALSE(AnyPixel(h, kGreen, 940, 200, 1000, 800)) << shape;
  }
}

}  // namespace
