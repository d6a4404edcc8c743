// The heading tape and lubber mark drawn on a bitmap and sampled at logical
// points.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument_harness.h"
#include "isis_display_testing.h"

namespace {

using test_support::AnyPixel;
using test_support::Cells;
using test_support::InstrumentHarness;
using test_support::kBlue;
using test_support::kDefaultBackground;
using test_support::kGreen;
using test_support::kRed;
using test_support::kTeal;
using test_support::kYellow;
using test_support::MaybeSave;
using test_support::Near;

constexpr std::uint32_t kTokenVerticalSpeed = 65;
constexpr std::uint32_t kTokenHeading = 81;
constexpr std::uint32_t kTokenApMaster = 103;
constexpr std::uint32_t kTokenApHeading = 107;
constexpr std::uint32_t kTokenApHeadingHold = 106;
// The simulator's vertical-speed unit per foot per minute.
constexpr double kVsRawPerFpm = 1.0 / 0.768946875;

const std::string kIlsKeys =
    "ILSScaleColor=0,255,0\nILSScaleThickness=4\nILSIndicatorColor=255,0,0\n"
    "ILSIndicatorThickness=6\n";

const std::string kTapeKeys =
    "HSIShape=TAPE\nHSIForegroundColor=255,255,0\nHSIForegroundThickness=3\n"
    "HSIIndexColor=255,0,0\nHSIIndexThickness=3\nAPArmColor=0,255,0\nAPArmThickness=3\n"
    "APEngageColor=0,0,255\nAPEngageThickness=3\n";

// Default tape 200,850 to 800,975: 12 units per degree, lubber at (500, 850).
constexpr float kHu = 12.0f;
float TickX(double heading, int degrees) { return static_cast<float>(500.0 + (degrees - heading) * kHu); }

TEST(HeadingTape, TicksAndLabels) {
  InstrumentHarness h(1000, 1000, kTapeKeys);
  h.SetToken(kTokenHeading, 2);
  h.DrawFrame();
  MaybeSave(h, "tape_2");
  EXPECT_FLOAT_EQ(h.gauge().hsi.scale, kHu);
  // Multiples of 10: long tick and a label below it; other fives: short tick only.
  for (int k : {-20, -10, 0, 10, 20}) {
    EXPECT_EQ(h.At(TickX(2, k), 880), kYellow) << k;
    EXPECT_TRUE(h.canvas().AnyLogicalPixelNot(kDefaultBackground, TickX(2, k) - 8, 895, TickX(2, k) + 8, 960))
        << k;
  }
  for (int k : {-15, -5, 5, 15}) {
    EXPECT_EQ(h.At(TickX(2, k), 860), kYellow) << k;
    EXPECT_EQ(h.At(TickX(2, k), 880), kDefaultBackground) << k;
    EXPECT_FALSE(
        h.canvas().AnyLogicalPixelNot(kDefaultBackground, TickX(2, k) - 10, 895, TickX(2, k) + 10, 960))
        << k;
  }
  // Nothing between the 5-degree steps, and the lubber line in its own colour.
  EXPECT_EQ(h.At(TickX(2, 7), 860), kDefaultBackground);
  EXPECT_EQ(h.At(500, 960), kRed);
  // The lubber triangle above the tape, apex on it: its base 30 x sin 60 up.
  EXPECT_EQ(h.At(500, 850 - 25.98f), kRed);
}

TEST(HeadingTape, WrapsAtNorth) {
  // Heading 358: ticks from 325 to 385, labels 33, 34, 35, N, 1, 2.
  InstrumentHarness h(1000, 1000, kTapeKeys);
  h.SetToken(kTokenHeading, 358);
  h.DrawFrame();
  MaybeSave(h, "tape_358");
  for (int k : {340, 350, 360, 370, 380}) EXPECT_EQ(h.At(TickX(358, k), 880), kYellow) << k;
  for (int k : {345, 355, 365, 375}) EXPECT_EQ(h.At(TickX(358, k), 860), kYellow) << k;
  // 330 stands 336 left of the lubber, past the tape's left edge: clipped.
  EXPECT_EQ(h.At(TickX(358, 330), 880), kDefaultBackground);

  // The tape reads as at heading -2: labels 33, 34, 35, N, 1, 2 either way,
  // and not as at heading 8.
  InstrumentHarness same(1000, 1000, kTapeKeys);
  same.SetToken(kTokenHeading, -2);
  same.DrawFrame();
  EXPECT_EQ(Cells(h, 200, 850, 800, 975), Cells(same, 200, 850, 800, 975));
  InstrumentHarness shifted(1000, 1000, kTapeKeys);
  shifted.SetToken(kTokenHeading, 8);
  shifted.DrawFrame();
  // Heading 8 moves the ticks by 10 degrees: the 5-degree pattern repeats,
  // so only the labels tell the tapes apart.
  EXPECT_NE(Cells(h, 200, 850, 800, 975), Cells(shifted, 200, 850, 800, 975));
}

struct ApIndexCase {
  const char* name;
  double heading;
  double ap_heading;
  double engaged;  // master and heading hold
  float x;         // where the index's base stands; -1: not drawn
  ARGB colour;
};

class ApHeadingIndex : public ::testing::TestWithParam<ApIndexCase> {};

TEST_P(ApHeadingIndex, StandsAtTheSelectedHeading) {
  const ApIndexCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kTapeKeys + "HSIIndexShape=LINE\n");
  h.SetToken(kTokenHeading, c.heading);
  h.SetToken(kTokenApHeading, c.ap_heading);
  h.SetToken(kTokenApMaster, c.engaged);
  h.SetToken(kTokenApHeadingHold, c.engaged);
  h.DrawFrame();
  MaybeSave(h, std::string("ap_") + c.name);
  // Triangle of side 40 above the tape, apex on it: base 34.64 up.
  const float base_y = 850.0f - 34.64f;
  if (c.x < 0) {
    EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kDefaultBackground, 200, 800, 800, 848));
  } else {
    EXPECT_EQ(h.At(c.x, base_y), c.colour);
    EXPECT_EQ(h.At(c.x, base_y + 15), kDefaultBackground);  // inside the outline
  }
}

INSTANTIATE_TEST_SUITE_P(Headings, ApHeadingIndex,
                         ::testing::Values(ApIndexCase{"Ahead", 100, 110, 0, TickX(100, 110), kGreen},
                                           ApIndexCase{"Engaged", 100, 90, 1, TickX(100, 90), kBlue},
                                           // Across north the index stays on the near side of the lubber.
                                           ApIndexCase{"PastNorthRight", 358, 5, 0, TickX(358, 365), kGreen},
                                           ApIndexCase{"PastNorthLeft", 5, 358, 0, TickX(5, -2), kGreen},
                                           ApIndexCase{"OffTheTape", 100, 200, 0, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApHeadingIndex, TransparentOrOtherShapeDrawsNone) {
  for (const char* keys : {"APArmColor=TRANSPARENT\n", "APHeadingIndexShape=LINE\n"}) {
    // The first of two equal keys counts.
    InstrumentHarness h(1000, 1000, std::string(keys) + kTapeKeys + "HSIIndexShape=LINE\n");
    h.SetToken(kTokenHeading, 100);
    h.SetToken(kTokenApHeading, 110);
    h.DrawFrame();
    MaybeSave(h, std::string("ap_none_") + keys);
    EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kDefaultBackground, 200, 800, 800, 848)) << keys;
  }
  // Engaged with a transparent engage colour: none either.
  InstrumentHarness h(1000, 1000, "APEngageColor=TRANSPARENT\n" + kTapeKeys + "HSIIndexShape=LINE\n");
  h.SetToken(kTokenHeading, 100);
  h.SetToken(kTokenApHeading, 110);
  h.SetToken(kTokenApMaster, 1);
  h.SetToken(kTokenApHeadingHold, 1);
  h.DrawFrame();
  EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kDefaultBackground, 200, 800, 800, 848));
}

struct LubberCase {
  const char* name;
  std::string keys;
  bool line;
  bool triangle;
};

class Lubber : public ::testing::TestWithParam<LubberCase> {};

TEST_P(Lubber, ShapeAndSize) {
  const LubberCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kTapeKeys + c.keys);
  h.SetToken(kTokenHeading, 2);
  h.DrawFrame();
  EXPECT_EQ(h.At(500, 960) == kRed, c.line);
  EXPECT_EQ(h.At(500, 850 - 25.98f) == kRed, c.triangle);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Lubber,
                         ::testing::Values(LubberCase{"LineTriangle", "", true, true},
                                           LubberCase{"Line", "HSIIndexShape=LINE", true, false},
                                           LubberCase{"Triangle", "HSIIndexShape=TRIANGLE", false, true},
                                           LubberCase{"Square", "HSIIndexShape=SQUARE", false, false},
                                           LubberCase{"SizeZero", "HSIIndexSize=0", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadingTape, BackgroundBorderAndSwitches) {
  {
    InstrumentHarness h(1000, 1000, kTapeKeys + "HSIBackgroundColor=0,128,128\nHSIBorderLine=on\n");
    h.SetToken(kTokenHeading, 2);
    h.DrawFrame();
    MaybeSave(h, "tape_border");
    EXPECT_EQ(h.At(215, 965), kTeal);
    EXPECT_EQ(h.At(200, 920), kYellow);
    EXPECT_EQ(h.At(800, 920), kYellow);
    EXPECT_EQ(h.At(650, 975), kYellow);
  }
  {
    // A transparent background is not filled; no border by default.
    InstrumentHarness h(1000, 1000, kTapeKeys + "HSIBackgroundColor=TRANSPARENT\n");
    h.SetToken(kTokenHeading, 2);
    h.DrawFrame();
    EXPECT_EQ(h.At(200, 920), kDefaultBackground);
  }
  {
    // A narrower range spreads the degrees: 600 / 20 = 30 units each.
    InstrumentHarness h(1000, 1000, kTapeKeys + "HSIVisibleRange=20\n");
    h.SetToken(kTokenHeading, 2);
    h.DrawFrame();
    EXPECT_FLOAT_EQ(h.gauge().hsi.scale, 30.0f);
    EXPECT_EQ(h.At(500 - 2 * 30, 880), kYellow);  // 0: long tick
    EXPECT_EQ(h.At(500 + 3 * 30, 860), kYellow);  // 5: short tick
    EXPECT_EQ(h.At(500 + 3 * 30, 880), kDefaultBackground);
  }
  {
    // Twenty million degrees over the tape: no tick stands a pixel apart,
    // so none is drawn; the background and the lubber mark are.
    InstrumentHarness h(1000, 1000, kTapeKeys + "HSIBackgroundColor=0,128,128\nHSIVisibleRange=20000000\n");
    h.SetToken(kTokenHeading, 2);
    h.DrawFrame();
    EXPECT_EQ(h.At(215, 965), kTeal);
    EXPECT_FALSE(AnyPixel(h, kYellow, 200, 850, 490, 975));
    EXPECT_FALSE(AnyPixel(h, kYellow, 510, 850, 800, 975));
    EXPECT_EQ(h.At(500, 960), kRed);
  }
  for (const char* keys : {"HSIDisplay=off\n", "HSIVisibleRange=0\n", "HSIVisibleRange=-5\n"}) {
    InstrumentHarness h(1000, 1000, kTapeKeys + "HSIBackgroundColor=0,128,128\n" + keys);
    h.SetToken(kTokenHeading, 2);
    h.DrawFrame();
    EXPECT_NE(h.At(215, 965), kTeal) << keys;
    EXPECT_NE(h.At(TickX(2, 10), 880), kYellow) << keys;
  }
}

TEST(Heading, DiscDrawsNoTape) {
  // The default presentation: only the lubber mark, at (0, -HSIRadius), no tape.
  InstrumentHarness h(1000, 1000,
                      "HSIBackgroundColor=0,128,128\nHSIForegroundColor=255,255,0\n"
                      "HSIIndexColor=255,0,0\nHSIIndexThickness=4\n");
  h.SetToken(kTokenHeading, 2);
  h.DrawFrame();
  MaybeSave(h, "disc");
  EXPECT_FLOAT_EQ(h.gauge().hsi.lubber.x, 0.0f);
  EXPECT_FLOAT_EQ(h.gauge().hsi.lubber.y, -300.0f);
  EXPECT_FLOAT_EQ(h.gauge().hsi.lubber_line_end, 1000.0f);
  EXPECT_NE(h.At(215, 965), kTeal);
  for (float x = 200; x < 800; x += 1) ASSERT_NE(h.At(x, 880), kYellow) << x;
}

TEST(Heading, NotANumberHeadingDrawsAFrame) {
  InstrumentHarness h(1000, 1000, kTapeKeys);
  h.SetToken(kTokenHeading, std::nan(""));
  h.SetToken(kTokenApHeading, std::nan(""));
  h.SetToken(kTokenVerticalSpeed, std::nan(""));
  h.DrawFrame();
  h.SetToken(kTokenHeading, 1.0e30);
  h.DrawFrame();
  // The next frame draws as ever.
  h.SetToken(kTokenHeading, 2);
  h.SetToken(kTokenApHeading, 2);
  h.SetToken(kTokenVerticalSpeed, 0);
  h.DrawFrame();
  EXPECT_EQ(h.At(TickX(2, 10), 880), kYellow);
  EXPECT_EQ(h.At(400, 300), test_support::kDefaultSky);
}

// The elements derive their geometry only on a rebuild, and it follows the surface.
TEST(HeadingGroupGeometry, BuiltOnlyOnRebuildAndScaled) {
  InstrumentHarness h(1000, 1000, kTapeKeys + kIlsKeys + "ILSDisplay=ALWAYS\n");
  h.SetToken(kTokenHeading, 2);
  h.DrawFrame();
  ResetGeometryCountersForTesting();
  for (int frame = 0; frame < 3; ++frame) {
    h.SetToken(kTokenHeading, 2 + frame);
    h.SetToken(kTokenVerticalSpeed, frame * 1000 * kVsRawPerFpm);
    h.DrawFrame();
  }
  EXPECT_EQ(GetGeometryCountersForTesting().regions, 0);
  EXPECT_EQ(GetGeometryCountersForTesting().polygon_builds, 0);

  // Half the size: the same logical points.
  InstrumentHarness small(500, 500, kTapeKeys + kIlsKeys + "ILSDisplay=ALWAYS\n");
  small.SetToken(kTokenHeading, 2);
  small.DrawFrame();
  EXPECT_TRUE(Near(small.At(TickX(2, 10), 880), kYellow, 90));
  EXPECT_TRUE(Near(small.At(500, 960), kRed, 90));
  EXPECT_EQ(small.At(TickX(2, 25) + 6, 880), kDefaultBackground);
}

}  // namespace
