// The altitude tape and window, the radio altitude readout and the marker
// letter, drawn on a bitmap and sampled at logical points; the tape's and
// readouts' number rules checked on their own.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "altitude_tape.h"
#include "instrument_harness.h"
#include "isis_display_testing.h"
#include "win32/win32_testing.h"

namespace {

using test_support::InstrumentHarness;
using test_support::kDefaultBackground;
using test_support::kDefaultSky;

constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kGreen = 0xFF00FF00u;
constexpr ARGB kBlue = 0xFF0000FFu;

constexpr std::uint32_t kTokenAltitude = 74;
constexpr std::uint32_t kTokenRadioHeight = 614;  // metres
constexpr std::uint32_t kTokenApAltitude = 109;
constexpr std::uint32_t kTokenApAltitudeHold = 108;
constexpr std::uint32_t kTokenMarker = 354;

constexpr double kFeetPerMetre = 3.2808;

// The default tape: edge at x 930, centre line at y 500, 1.2 units per foot.
constexpr float kEdge = 930.0f;
constexpr float kCentreY = 500.0f;
constexpr float kUnitsPerFoot = 600.0f / 500.0f;

// Where an altitude lies on the default tape while `shown` is on the centre line.
float TapeY(double altitude, double shown) {
  return static_cast<float>(kCentreY - (altitude - shown) * kUnitsPerFoot);
}

// The other elements kept out of the way, lines thick enough to sample and
// a small tape font whose numbers stay clear of the ticks between them.
const std::string kQuiet =
    "SpeedTape=off\nSpeedWindow=off\nFMA=off\nILSDisplay=NEVER\nVSDisplay=off\n"
    "HSIDisplay=off\nAltitudeTapeThickness=6\nAltitudeTapeFontSize=20\n";
const std::string kTapeOnly = kQuiet + "AltitudeWindow=off\n";

bool AnyIn(const InstrumentHarness& h, float x0, float y0, float x1, float y1, ARGB colour) {
  for (float y = y0; y <= y1; y += 2.0f) {
    for (float x = x0; x <= x1; x += 2.0f) {
      if (h.At(x, y) == colour) return true;
    }
  }
  return false;
}

bool AnyOtherIn(const InstrumentHarness& h, float x0, float y0, float x1, float y1, ARGB colour) {
  for (float y = y0; y <= y1; y += 1.0f) {
    for (float x = x0; x <= x1; x += 1.0f) {
      if (h.At(x, y) != colour) return true;
    }
  }
  return false;
}

// Whether two frames agree at every sampled point of a rectangle.
bool SameIn(const InstrumentHarness& a, const InstrumentHarness& b, float x0, float y0, float x1, float y1) {
  for (float y = y0; y <= y1; y += 1.0f) {
    for (float x = x0; x <= x1; x += 1.0f) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Tape rules.

// Every tick of the walk by default: no spacing asked for.
std::vector<AltitudeTick> Ticks(const AltitudeLayout& layout, double shown, long long* ha,
                                double min_spacing = 0.0) {
  std::vector<AltitudeTick> ticks;
  *ha = ForEachAltitudeTick(layout, shown, min_spacing, [&](const AltitudeTick& t) { ticks.push_back(t); });
  return ticks;
}

// Ticks closer than the spacing asked for (a device pixel) are left out, the
// finest kind first: the default ticks stand 60 units apart, the numbered
// ones 120.
TEST(TapeTicks, OnlyTicksThatStandAPixelApart) {
  InstrumentHarness h(100, 100);
  AltitudeLayout layout = h.gauge().altitude;
  layout.scale = -600.0f / 500.0f;
  long long ha = 0;
  EXPECT_EQ(Ticks(layout, 1000.0, &ha, 60).size(), 13u);
  std::vector<AltitudeTick> ticks = Ticks(layout, 1000.0, &ha, 61);
  ASSERT_EQ(ticks.size(), 7u);
  for (const AltitudeTick& t : ticks) EXPECT_TRUE(t.numbered) << t.value;
  EXPECT_EQ(ticks.front().value, 700);
  EXPECT_TRUE(Ticks(layout, 1000.0, &ha, 121).empty());
  EXPECT_EQ(ha, 300);  // the drawn range is the same
  // 200,000,000 ft over the box: no tick stands a pixel apart.
  layout.visible_range = 200000000;
  layout.scale = -600.0f / 200000000.0f;
  std::size_t visited = 0;
  ForEachAltitudeTick(layout, 8000.0, 2.5, [&](const AltitudeTick&) { ++visited; });
  EXPECT_EQ(visited, 0u);
  // A box of no finite height, or far taller than the image: only the ticks
  // within one image of it are walked.
  for (const float scale : {-std::numeric_limits<float>::infinity(), -2.0e30f / 200000000.0f}) {
    SCOPED_TRACE(scale);
    layout.scale = scale;
    layout.center_y = 500.0f;
    visited = 0;
    ForEachAltitudeTick(layout, 8000.0, 2.5, [&](const AltitudeTick&) { ++visited; });
    EXPECT_LE(visited, 1u);
  }
}

TEST(TapeTicks, AtThousandFeetTheDefaultsSpanSevenToThirteenHundred) {
  InstrumentHarness h(100, 100);
  long long ha = 0;
  const std::vector<AltitudeTick> ticks = Ticks(h.gauge().altitude, 1000.0, &ha);
  EXPECT_EQ(ha, 300);
  ASSERT_EQ(ticks.size(), 13u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    const long long v = 700 + 50 * static_cast<long long>(i);
    SCOPED_TRACE(v);
    EXPECT_EQ(ticks[i].value, v);
    EXPECT_EQ(ticks[i].numbered, v % 100 == 0);
    // Long ticks at the hundreds, pointing left into the box from its right edge.
    EXPECT_EQ(ticks[i].length, v % 100 == 0 ? -40.0f : -20.0f);
  }
}

TEST(TapeTicks, NoTicksBelowZero) {
  InstrumentHarness h(100, 100);
  long long ha = 0;
  std::vector<AltitudeTick> ticks = Ticks(h.gauge().altitude, 120.0, &ha);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().value, 0);  // base 100, from -200 on
  EXPECT_EQ(ticks.back().value, 400);
  // Cut toward zero: -30 ft gives base 0.
  ticks = Ticks(h.gauge().altitude, -30.0, &ha);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().value, 0);
  EXPECT_EQ(ticks.back().value, 300);
  EXPECT_TRUE(Ticks(h.gauge().altitude, -400.0, &ha).empty());
  EXPECT_EQ(ha, 300);
}

TEST(TapeTicks, LeftAlignmentAndLabelStep) {
  InstrumentHarness h(100, 100,
                      "AltitudeTapeAlignment=LEFT\nAltitudeTapeLabelStep=0\nAltitudeTapeStep=20\n"
                      "AltitudeVisibleRange=100\n");
  long long ha = 0;
  const std::vector<AltitudeTick> ticks = Ticks(h.gauge().altitude, 1000.0, &ha);
  EXPECT_EQ(ha, 60);  // (50 / 20 + 1) x 20
  ASSERT_EQ(ticks.size(), 7u);
  for (const AltitudeTick& t : ticks) {
    EXPECT_FALSE(t.numbered);
    EXPECT_EQ(t.length, 20.0f);  // to the right of the left edge
  }
}

TEST(TapeTicks, NothingPlacedForAStepBelowOneOrAnAltitudeThatIsNoNumber) {
  InstrumentHarness h(100, 100, "AltitudeTapeStep=0\n");
  long long ha = 0;
  EXPECT_TRUE(Ticks(h.gauge().altitude, 1000.0, &ha).empty());
  EXPECT_EQ(ha, -1);
  AltitudeLayout layout = h.gauge().altitude;
  layout.step = 50;
  EXPECT_TRUE(Ticks(layout, std::nan(""), &ha).empty());
  EXPECT_TRUE(Ticks(layout, INFINITY, &ha).empty());
  EXPECT_TRUE(Ticks(layout, 1.0e12, &ha).empty());
  EXPECT_EQ(ha, -1);
}

struct LabelCase {
  std::int32_t display;
  long long value;
  const char* text;
};

TEST(TapeLabels, FormattedByTheDisplayMode) {
  const LabelCase cases[] = {
      {0, 1200, "1200"}, {0, 0, "0"},       {1, 1200, "012"},  {1, 25000, "250"},  {2, 12000, "12"},
      {2, 1200, "01"},   {3, 10200, "200"}, {3, 10050, "050"}, {4, 10200, "0200"}, {4, 123456, "3456"},
  };
  for (const LabelCase& c : cases) {
    char text[24];
    FormatTapeLabel(text, c.display, c.value);
    EXPECT_STREQ(text, c.text) << "display " << c.display << " value " << c.value;
  }
}

TEST(TapeLabels, ReadFromTheDisplayKeyword) {
  const char* const words[] = {"FULL", "HUNDREDS", "THOUSANDS", "HUNDREDTH", "THOUSANDTH"};
  for (int i = 0; i < 5; ++i) {
    InstrumentHarness h(100, 100, std::string("AltitudeTapeDisplay=") + words[i]);
    EXPECT_EQ(h.gauge().altitude.display, i) << words[i];
  }
}

TEST(RadioAltitudeRule, FiftiesFromTenOhOneTensBelow) {
  const std::int32_t cases[][2] = {{1004, 1000}, {997, 990},   {1000, 1000}, {1001, 1000}, {1049, 1000},
                                   {1051, 1050}, {1499, 1450}, {9, 0},       {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(RadioAltitudeShown(c[0]), c[1]) << c[0];
}

// ---------------------------------------------------------------------------
// The tape drawn.

TEST(Tape, TicksStandWhereTheirAltitudeIs) {
  InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeTapeVerticalLine=off");
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  // 1100 ft: a long tick from the edge inward.
  EXPECT_EQ(h.At(kEdge - 5, TapeY(1100, 1000)), kWhite);
  EXPECT_EQ(h.At(kEdge - 35, TapeY(1100, 1000)), kWhite);
  // 1050 ft: a short tick only.
  EXPECT_EQ(h.At(kEdge - 15, TapeY(1050, 1000)), kWhite);
  EXPECT_NE(h.At(kEdge - 30, TapeY(1050, 1000)), kWhite);
  // Between ticks, and outside the box: nothing.
  EXPECT_NE(h.At(kEdge - 5, TapeY(1075, 1000)), kWhite);
  EXPECT_NE(h.At(kEdge + 5, TapeY(1100, 1000)), kWhite);
  // 700 ft lies below the tape band: clipped.
  EXPECT_NE(h.At(kEdge - 5, TapeY(700, 1000)), kWhite);
}

TEST(Tape, HigherAltitudesMoveTheTapeDown) {
  InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeTapeVerticalLine=off");
  h.SetToken(kTokenAltitude, 1030);
  h.DrawFrame();
  EXPECT_EQ(h.At(kEdge - 35, TapeY(1000, 1030)), kWhite);  // 36 units below the centre
  EXPECT_NE(h.At(kEdge - 35, kCentreY), kWhite);
}

TEST(Tape, EdgeLineRunsUpFromAltitudeZero) {
  InstrumentHarness h(1000, 1000, kTapeOnly);
  h.SetToken(kTokenAltitude, 120);
  h.DrawFrame();
  EXPECT_EQ(h.At(kEdge, TapeY(100, 120)), kWhite);
  EXPECT_EQ(h.At(kEdge, 210), kWhite);
  EXPECT_NE(h.At(kEdge, TapeY(-30, 120)), kWhite);  // below zero: no line
  // The zero tick is drawn, none below it.
  EXPECT_EQ(h.At(kEdge - 35, TapeY(0, 120)), kWhite);
  EXPECT_NE(h.At(kEdge - 15, TapeY(-50, 120)), kWhite);
  // Clipped to the band of the box.
  EXPECT_NE(h.At(kEdge, 190), kWhite);
}

TEST(Tape, LeftAlignedPutsTicksAndLinesOnTheLeftSide) {
  InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeTapeAlignment=LEFT");
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  const float left = 820.0f;
  EXPECT_EQ(h.At(left + 35, TapeY(1100, 1000)), kWhite);
  EXPECT_NE(h.At(kEdge - 5, TapeY(1100, 1000)), kWhite);
  EXPECT_EQ(h.At(left, TapeY(1075, 1000)), kWhite);  // edge line
  EXPECT_NE(h.At(kEdge, TapeY(1075, 1000)), kWhite);
}

TEST(Tape, LeftAlignedBorderEdgeIsOnTheLeft) {
  InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeTapeAlignment=LEFT\nAltitudeTapeBorderLines=on");
  h.SetToken(kTokenAltitude, 120);
  h.DrawFrame();
  EXPECT_EQ(h.At(820, 750), kWhite);
  EXPECT_NE(h.At(kEdge, 750), kWhite);
}

// Numbers stand inward of the ticks' ends: ending there for the right
// alignment, starting there otherwise.
TEST(Tape, NumbersAlignedByTheTapeAlignment) {
  const float y = TapeY(1100, 1000);
  for (const char* alignment : {"RIGHT", "CENTER"}) {
    InstrumentHarness h(1000, 1000,
                        kTapeOnly + "AltitudeTapeVerticalLine=off\nAltitudeTapeAlignment=" + alignment);
    h.SetToken(kTokenAltitude, 1000);
    h.DrawFrame();
    const bool right = std::strcmp(alignment, "RIGHT") == 0;
    EXPECT_EQ(AnyOtherIn(h, 822, y - 10, 884, y + 10, kDefaultBackground), right) << alignment;
    // Above and below the tick's line, over the tick.
    EXPECT_EQ(AnyOtherIn(h, 895, y - 8, 925, y - 5, kDefaultBackground) ||
                  AnyOtherIn(h, 895, y + 5, 925, y + 8, kDefaultBackground),
              !right)
        << alignment;
  }
}

TEST(Tape, BorderLinesReplaceTheEdgeLine) {
  InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeTapeBorderLines=on");
  h.SetToken(kTokenAltitude, 120);
  h.DrawFrame();
  EXPECT_EQ(h.At(875, 200), kWhite);    // top
  EXPECT_EQ(h.At(875, 800), kWhite);    // bottom
  EXPECT_EQ(h.At(kEdge, 750), kWhite);  // the whole edge, below altitude zero too
  EXPECT_NE(h.At(820, 650), kWhite);    // not the other side
}

TEST(Tape, BackgroundFilledOnlyWhenItDiffersFromTheInstruments) {
  {
    InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeTapeBackgroundColor=0,0,255");
    h.SetToken(kTokenAltitude, 1000);
    h.DrawFrame();
    EXPECT_EQ(h.At(830, TapeY(1075, 1000)), kBlue);
    EXPECT_EQ(h.At(810, TapeY(1075, 1000)), kDefaultBackground);
  }
  {
    // The same colour as the instrument's background: left unfilled, so what
    // the box covers stays visible.
    InstrumentHarness h(1000, 1000,
                        kTapeOnly +
                            "AltitudeTapeBox=700,200,930,800\n"
                            "AltitudeTapeBackgroundColor=0,0,0");
    h.SetToken(kTokenAltitude, 1000);
    h.DrawFrame();
    EXPECT_EQ(h.At(720, 300), kDefaultSky);
  }
}

struct GroundCase {
  const char* name;
  const char* aspect;
  bool first_line;
  bool second_line;
};

class Ground : public ::testing::TestWithParam<GroundCase> {};

TEST_P(Ground, MarksTheGroundBelowTheRadioAltitude) {
  const GroundCase& c = GetParam();
  InstrumentHarness h(1000, 1000,
                      kTapeOnly +
                          "AltitudeTapeVerticalLine=off\nAltitudeGroundColor=RED\n"
                          "AltitudeGroundThickness=6\nAltitudeGroundAspect=" +
                          c.aspect);
  h.SetToken(kTokenAltitude, 1000);
  h.SetToken(kTokenRadioHeight, 100.0 / kFeetPerMetre);  // ground at 900 ft
  h.DrawFrame();
  EXPECT_EQ(h.At(kEdge, TapeY(820, 1000)) == kRed, c.first_line);
  EXPECT_EQ(h.At(kEdge + 12, TapeY(820, 1000)) == kRed, c.second_line);
  // Nothing above the ground.
  EXPECT_FALSE(AnyIn(h, kEdge - 4, TapeY(1100, 1000), kEdge + 16, TapeY(920, 1000), kRed));
}

INSTANTIATE_TEST_SUITE_P(Aspects, Ground,
                         ::testing::Values(GroundCase{"Bar", "BAR", true, false},
                                           GroundCase{"DoubleBar", "DOUBLE_BAR", true, true},
                                           GroundCase{"Hatch", "HATCH", false, false},
                                           GroundCase{"None", "NONE", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Autopilot altitude index: a symbol on the tape's edge at the selected altitude.

struct IndexCase {
  const char* name;
  const char* keys;
  double hold;
  ARGB colour;  // expected at the probe
  bool inside;  // probe inside the box (left of the edge), else outside
};

class ApIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ApIndex, DrawnAtTheSelectedAltitude) {
  const IndexCase& c = GetParam();
  InstrumentHarness h(1000, 1000,
                      kTapeOnly +
                          "AltitudeTapeVerticalLine=off\nAPArmColor=GREEN\n"
                          "APEngageColor=RED\nAPArmThickness=6\nAPEngageThickness=6\n" +
                          c.keys);
  h.SetToken(kTokenAltitude, 1000);
  h.SetToken(kTokenApAltitude, 1125);
  h.SetToken(kTokenApAltitudeHold, c.hold);
  h.DrawFrame();
  const float y = TapeY(1125, 1000);
  // The double triangle's outer side is a line at the index's size (40) from
  // the reference, 20 along the edge; the triangle's base is 34.6 inside.
  const float x_in = kEdge - 20;
  const float x_out = kEdge + 20;
  const bool in = AnyIn(h, x_in - 4, y - 44, x_in + 4, y - 36, c.colour) ||
                  AnyIn(h, kEdge - 38, y - 4, kEdge - 32, y + 4, c.colour);
  const bool out = AnyIn(h, x_out - 4, y - 44, x_out + 4, y - 36, c.colour);
  EXPECT_EQ(in, c.inside);
  EXPECT_EQ(out, !c.inside && c.colour != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ApIndex,
    ::testing::Values(IndexCase{"TriangleArmed", "", 0, kGreen, true},
                      IndexCase{"TriangleEngaged", "", 1, kRed, true},
                      IndexCase{"DoubleTriangle", "APAltitudeIndexShape=DOUBLE_TRIANGLE", 0, kGreen, true},
                      IndexCase{"DoubleTriangleMirrored", "APAltitudeIndexShape=DOUBLE_TRIANGLE_MIRRORED", 0,
                                kGreen, false},
                      IndexCase{"BigShapeMirrored", "APAltitudeIndexShape=AP_SHAPE_BIG_MIRRORED", 0, kGreen,
                                false},
                      IndexCase{"BigShape", "APAltitudeIndexShape=AP_SHAPE_BIG", 0, kGreen, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApIndexHidden, TransparentColourOrAnotherShapeDrawsNothing) {
  for (const char* keys : {"APArmColor=TRANSPARENT", "APArmColor=GREEN\nAPAltitudeIndexShape=STAR",
                           "APArmColor=GREEN\nAPAltitudeIndexShape=NONE"}) {
    InstrumentHarness h(1000, 1000, kTapeOnly + "APArmThickness=6\n" + keys);
    h.SetToken(kTokenAltitude, 1000);
    h.SetToken(kTokenApAltitude, 1125);
    h.DrawFrame();
    EXPECT_FALSE(AnyIn(h, 860, 300, 1000, 420, kGreen)) << keys;
  }
}

// ---------------------------------------------------------------------------
// The window.

// Window digits in the background's colour, so only the window's shape shows.
const std::string kWindowShape = kQuiet +
                                 "AltitudeTape=off\nAltitudeWindowBackgroundColor=0,0,255\n"
                                 "AltitudeWindowFontColor=0,0,255\nAltitudeWindowForegroundColor=0,0,255\n";

TEST(Window, FilledBoxWithAPointerAndADrumOpening) {
  InstrumentHarness h(1000, 1000, kWindowShape + "AltitudeWindowRollingHeight=40");
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  const AltitudeLayout& a = h.gauge().altitude;
  ASSERT_GT(a.drum_box.width, 10.0f);
  const float drum_x = 960.0f - a.drum_box.width / 2.0f;
  EXPECT_EQ(h.At(830, 460), kBlue);
  EXPECT_EQ(h.At(808, 500), kBlue);  // the pointer, half of 40 to the left
  EXPECT_NE(h.At(808, 470), kBlue);
  EXPECT_NE(h.At(795, 500), kBlue);
  EXPECT_EQ(h.At(drum_x, 490), kBlue);  // inside the opening of 40
  EXPECT_NE(h.At(drum_x, 460), kBlue);  // above it: cut out of the box
  EXPECT_EQ(a.divisor, 100);
}

TEST(Window, PlainRectangleWithoutPointerOrDrum) {
  InstrumentHarness h(1000, 1000,
                      kWindowShape + "AltitudeWindowTriangleSize=0\nAltitudeWindowRollingDigits=1");
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  EXPECT_EQ(h.gauge().altitude.rolling_digits, 0);
  EXPECT_EQ(h.At(830, 460), kBlue);
  EXPECT_EQ(h.At(955, 460), kBlue);  // the full width
  EXPECT_NE(h.At(810, 500), kBlue);
}

TEST(Window, AnchorFollowsTheWindowAlignment) {
  const struct {
    const char* alignment;
    float x;
  } cases[] = {{"LEFT", 820}, {"CENTER", 890}, {"RIGHT", 960}};
  for (const auto& c : cases) {
    InstrumentHarness h(1000, 1000, kQuiet + "AltitudeWindowAlignment=" + c.alignment);
    h.DrawFrame();
    EXPECT_FLOAT_EQ(h.gauge().altitude.window_anchor.x, c.x) << c.alignment;
    EXPECT_FLOAT_EQ(h.gauge().altitude.window_anchor.y, 500.0f) << c.alignment;
  }
}

// The readout under the quiet layout, digits in red.
const std::string kWindowDigits = kQuiet + "AltitudeTape=off\nAltitudeWindowFontColor=RED\n";

TEST(Window, PlainReadoutShowsTheAltitudeCutToTens) {
  const std::string keys = kWindowDigits + "AltitudeWindowTriangleSize=0\nAltitudeWindowRollingDigits=1";
  InstrumentHarness shown(1000, 1000, keys);
  shown.SetToken(kTokenAltitude, 1237.8);
  shown.DrawFrame();
  InstrumentHarness tens(1000, 1000, keys);
  tens.SetToken(kTokenAltitude, 1230);
  tens.DrawFrame();
  InstrumentHarness next(1000, 1000, keys);
  next.SetToken(kTokenAltitude, 1240);
  next.DrawFrame();
  EXPECT_TRUE(AnyIn(shown, 820, 450, 960, 550, kRed));
  EXPECT_TRUE(SameIn(shown, tens, 820, 450, 960, 550));
  EXPECT_FALSE(SameIn(shown, next, 820, 450, 960, 550));
}

TEST(Window, NegativeAltitudeShowsNeg) {
  const std::string keys = kWindowDigits + "AltitudeWindowTriangleSize=0\nAltitudeWindowRollingDigits=1";
  InstrumentHarness below(1000, 1000, keys);
  below.SetToken(kTokenAltitude, -30);
  below.DrawFrame();
  InstrumentHarness other(1000, 1000, keys);
  other.SetToken(kTokenAltitude, -120);
  other.DrawFrame();
  EXPECT_TRUE(AnyIn(below, 820, 450, 960, 550, kRed));
  EXPECT_TRUE(SameIn(below, other, 820, 450, 960, 550));  // the text, not a number
  // Just below zero the truncated altitude cuts to 0: a number again.
  InstrumentHarness zero(1000, 1000, keys);
  zero.SetToken(kTokenAltitude, -5);
  zero.DrawFrame();
  EXPECT_FALSE(SameIn(below, zero, 820, 450, 960, 550));
}

// Right-aligned, the drum's numbers end at the box's right side and the upper
// digits end 0.8 drum widths left of it.
TEST(Window, DrumRollsWithTheLastDigitsInsideItsOpening) {
  const std::string keys = kWindowDigits + "AltitudeWindowRollingHeight=60\nAltitudeWindowAlignment=RIGHT";
  InstrumentHarness half(1000, 1000, keys);
  half.SetToken(kTokenAltitude, 12345);
  half.DrawFrame();
  InstrumentHarness whole(1000, 1000, keys);
  whole.SetToken(kTokenAltitude, 12340);
  whole.DrawFrame();
  const float drum_width = half.gauge().altitude.drum_box.width;
  const float upper_end = 960.0f - 0.8f * drum_width;
  EXPECT_TRUE(AnyIn(half, upper_end + 2, 470, 960, 530, kRed));
  // Half a row apart on the drum; the upper digits (not rolling yet) agree
  // where the drum's wider numbers do not reach.
  EXPECT_FALSE(SameIn(half, whole, upper_end + 2, 470, 960, 530));
  EXPECT_TRUE(SameIn(half, whole, 820, 450, 855, 550));
  EXPECT_TRUE(AnyIn(half, 820, 470, upper_end, 530, kRed));
  // Nothing of the drum outside its opening.
  EXPECT_FALSE(AnyIn(half, upper_end + 2, 452, 958, 468, kRed));
  EXPECT_FALSE(AnyIn(half, upper_end + 2, 532, 958, 548, kRed));
}

// 10 to the drum's digit count is a 32-bit divisor: a count above 9 draws
// the 9-digit drum, never a wrapped divisor or a beep.
TEST(Window, DrumDigitsBeyondNineShowAsNine) {
  const std::string keys = kWindowDigits + "AltitudeWindowRollingHeight=60\nAltitudeWindowAlignment=RIGHT\n";
  win32_testing::ClearBeeps();
  InstrumentHarness nine(1000, 1000, keys + "AltitudeWindowRollingDigits=9");
  nine.SetToken(kTokenAltitude, 12345);
  nine.DrawFrame();
  EXPECT_EQ(nine.gauge().altitude.rolling_digits, 9);
  EXPECT_EQ(nine.gauge().altitude.divisor, 1000000000);
  EXPECT_TRUE(AnyIn(nine, 820, 470, 960, 530, kRed));
  InstrumentHarness moved(1000, 1000, keys + "AltitudeWindowRollingDigits=9");
  moved.SetToken(kTokenAltitude, 12340);
  moved.DrawFrame();
  EXPECT_FALSE(SameIn(nine, moved, 820, 470, 960, 530));  // the drum rolls
  for (const char* count : {"10", "40"}) {
    SCOPED_TRACE(count);
    InstrumentHarness h(1000, 1000, keys + "AltitudeWindowRollingDigits=" + count);
    h.SetToken(kTokenAltitude, 12345);
    h.DrawFrame();
    EXPECT_EQ(h.gauge().altitude.rolling_digits, 9);
    EXPECT_EQ(h.gauge().altitude.divisor, 1000000000);
    EXPECT_TRUE(SameIn(h, nine, 780, 400, 1000, 600));
  }
  EXPECT_TRUE(win32_testing::Beeps().empty());
}

TEST(Window, DrumHiddenWithoutAnOpening) {
  InstrumentHarness h(1000, 1000, kWindowDigits);
  h.SetToken(kTokenAltitude, 12345);
  h.DrawFrame();
  const float drum_left = 960.0f - h.gauge().altitude.drum_box.width;
  EXPECT_TRUE(AnyIn(h, 820, 450, drum_left, 550, kRed));  // the upper digits
  EXPECT_FALSE(AnyIn(h, drum_left + 2, 440, 1000, 560, kRed));
}

// ---------------------------------------------------------------------------
// Radio altitude.

const std::string kRadioText = kQuiet + "RadioAltitudeFontColor=RED\nRadioAltitudePosition=500,300\n";
const std::string kRadio = kRadioText + "RadioAltitudeBackgroundColor=GREEN\n";

void SetRadioAltitude(InstrumentHarness& h, double feet) {
  // A hair above, so that rounding to the nearest foot gives feet.
  h.SetToken(kTokenRadioHeight, (feet + 0.1) / kFeetPerMetre);
}

TEST(RadioAltitude, HiddenAboveTheLimit) {
  for (double feet : {1501.0, 2400.0}) {
    InstrumentHarness h(1000, 1000, kRadio);
    SetRadioAltitude(h, feet);
    h.DrawFrame();
    EXPECT_FALSE(AnyIn(h, 350, 250, 650, 350, kRed)) << feet;
    EXPECT_FALSE(AnyIn(h, 350, 250, 650, 350, kGreen)) << feet;
  }
  InstrumentHarness h(1000, 1000, kRadio + "RadioAltitudeLimit=2500");
  SetRadioAltitude(h, 2400);
  h.DrawFrame();
  EXPECT_TRUE(AnyIn(h, 350, 250, 650, 350, kRed));
}

TEST(RadioAltitude, CentredTextOnAWidenedBackground) {
  InstrumentHarness h(1000, 1000, kRadio);
  SetRadioAltitude(h, 1000);
  h.DrawFrame();
  EXPECT_TRUE(AnyIn(h, 420, 270, 580, 330, kRed));
  // Four Courier digits of 75 are some 180 wide: the fill reaches a quarter
  // of that beyond each side, the text does not.
  EXPECT_EQ(h.At(370, 300), kGreen);
  EXPECT_EQ(h.At(630, 300), kGreen);
  EXPECT_FALSE(AnyIn(h, 360, 260, 395, 340, kRed));
  EXPECT_EQ(h.At(250, 300), kDefaultSky);
}

TEST(RadioAltitude, TransparentBackgroundDrawsTheTextOnly) {
  InstrumentHarness h(1000, 1000, kRadioText + "RadioAltitudeBackgroundColor=TRANSPARENT");
  SetRadioAltitude(h, 1000);
  h.DrawFrame();
  EXPECT_TRUE(AnyIn(h, 420, 270, 580, 330, kRed));
  EXPECT_EQ(h.At(370, 300), kDefaultSky);
}

TEST(RadioAltitude, ShownValueIsCutToFiftiesOrTens) {
  const double pairs[][2] = {{1004, 1000}, {997, 990}, {1049, 1000}};
  for (const auto& p : pairs) {
    InstrumentHarness a(1000, 1000, kRadio);
    SetRadioAltitude(a, p[0]);
    a.DrawFrame();
    InstrumentHarness b(1000, 1000, kRadio);
    SetRadioAltitude(b, p[1]);
    b.DrawFrame();
    EXPECT_TRUE(SameIn(a, b, 330, 250, 670, 350)) << p[0];
  }
  InstrumentHarness a(1000, 1000, kRadio);
  SetRadioAltitude(a, 1051);
  a.DrawFrame();
  InstrumentHarness b(1000, 1000, kRadio);
  SetRadioAltitude(b, 1000);
  b.DrawFrame();
  EXPECT_FALSE(SameIn(a, b, 330, 250, 670, 350));
}

// ---------------------------------------------------------------------------
// Marker beacons.

const std::string kMarkers = kQuiet +
                             "OMIPosition=500,300\nOMIOuterColor=RED\n"
                             "OMIMiddleColor=GREEN\nOMIInnerColor=0,0,255\n";

struct MarkerCase {
  const char* name;
  double token;
  ARGB colour;
};

class Marker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Marker, LetterInTheActiveMarkersColour) {
  const MarkerCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kMarkers);
  h.SetToken(kTokenMarker, c.token);
  h.DrawFrame();
  for (ARGB colour : {kRed, kGreen, kBlue}) {
    EXPECT_EQ(AnyIn(h, 400, 250, 600, 350, colour), colour == c.colour) << std::hex << colour;
  }
  // The letter's box is filled black (its blanks too), unwidened.
  const bool active = c.colour != 0;
  EXPECT_EQ(h.At(465, 300) == kDefaultBackground, active);
  EXPECT_EQ(h.At(440, 300), kDefaultSky);
}

INSTANTIATE_TEST_SUITE_P(Markers, Marker,
                         ::testing::Values(MarkerCase{"None", 0, 0}, MarkerCase{"Outer", 1, kRed},
                                           MarkerCase{"Middle", 2, kGreen}, MarkerCase{"Inner", 3, kBlue},
                                           MarkerCase{"Unknown", 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkerBeacons, HiddenUntilPlacedAndTransparentBackground) {
  {
    InstrumentHarness h(1000, 1000, kQuiet + "OMIOuterColor=RED");
    h.SetToken(kTokenMarker, 1);
    h.DrawFrame();
    EXPECT_FALSE(AnyIn(h, 0, 0, 1000, 1000, kRed));
  }
  InstrumentHarness h(1000, 1000, kMarkers + "OMIBackgroundColor=TRANSPARENT");
  h.SetToken(kTokenMarker, 1);
  h.DrawFrame();
  EXPECT_TRUE(AnyIn(h, 400, 250, 600, 350, kRed));
  EXPECT_EQ(h.At(465, 300), kDefaultSky);
}

// The letter is centred on its position whether or not the radio altitude
// readout (which centres the shared format) was drawn in the same frame.
TEST(MarkerBeacons, CentredWithOrWithoutTheRadioAltitude) {
  InstrumentHarness with(1000, 1000, kMarkers);
  with.SetToken(kTokenMarker, 1);
  with.DrawFrame();
  InstrumentHarness without(1000, 1000, kMarkers + "RadioAltitudeLimit=-1");
  without.SetToken(kTokenMarker, 1);
  without.DrawFrame();
  EXPECT_TRUE(SameIn(with, without, 380, 250, 620, 350));
}

// ---------------------------------------------------------------------------
// Geometry: the scale, the window outline and region 5 are built on rebuild only.

TEST(AltitudeGeometry, BuiltOnRebuildOnly) {
  InstrumentHarness h(1000, 1000, kQuiet);
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  EXPECT_FLOAT_EQ(h.gauge().altitude.scale, -1.2f);
  EXPECT_FLOAT_EQ(h.gauge().altitude.center_y, 500.0f);
  EXPECT_NE(h.gauge().regions[kRegionAltitudeWindow], nullptr);
  ResetGeometryCountersForTesting();
  h.SetToken(kTokenAltitude, 2000);
  h.DrawFrame();
  EXPECT_EQ(GetGeometryCountersForTesting().regions, 0);
  EXPECT_EQ(GetGeometryCountersForTesting().polygon_builds, 0);
  EXPECT_EQ(h.gauge().altitude.half_range, 300);
}

TEST(AltitudeGeometry, ZeroVisibleRangeKeepsAFiniteScale) {
  InstrumentHarness h(1000, 1000, kTapeOnly + "AltitudeVisibleRange=0");
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  // Taken as the default range: the same tape as without the key.
  EXPECT_FLOAT_EQ(h.gauge().altitude.scale, -1.2f);
  EXPECT_EQ(h.At(kEdge - 35, kCentreY), kWhite);           // 1000 ft on the centre line
  EXPECT_EQ(h.At(kEdge - 35, TapeY(1200, 1000)), kWhite);  // and 200 ft above it
  EXPECT_EQ(h.gauge().altitude.half_range, 300);
}

TEST(AltitudeGeometry, StepsBelowOneDrawWithoutDividingByZero) {
  InstrumentHarness h(1000, 1000,
                      kQuiet +
                          "AltitudeTapeStep=0\nAltitudeWindowRollingStep=0\n"
                          "AltitudeWindowFontColor=RED");
  h.SetToken(kTokenAltitude, 1234);
  h.DrawFrame();
  EXPECT_TRUE(AnyIn(h, 820, 450, 960, 550, kRed));
  // And the attitude indicator is still there.
  EXPECT_EQ(h.At(400, 300), kDefaultSky);
}

TEST(AltitudeGeometry, AltitudeThatIsNoNumberLeavesTheRestDrawn) {
  InstrumentHarness h(1000, 1000, kQuiet);
  h.SetToken(kTokenAltitude, std::nan(""));
  h.DrawFrame();
  EXPECT_EQ(h.At(400, 300), kDefaultSky);
  h.SetToken(kTokenAltitude, 1000);
  h.DrawFrame();
  EXPECT_EQ(h.At(kEdge - 35, kCentreY - 120), kWhite);  // 1100 ft
}

}  // namespace
