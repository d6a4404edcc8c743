// The speed tape drawn on a bitmap and sampled at logical points, and the
// number rules of what it shows for a speed.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument_harness.h"
#include "speed_tape.h"

namespace {

using test_support::InstrumentHarness;

constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kBlack = 0xFF000000u;
constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kGreen = 0xFF00FF00u;

constexpr std::uint32_t kTokenOnGround = 60;
constexpr std::uint32_t kTokenAirspeed = 61;
constexpr std::uint32_t kTokenMaxSpeed = 63;  // knots x 128
constexpr std::uint32_t kTokenApAirspeedHold = 115;
constexpr std::uint32_t kTokenApAirspeed = 116;
constexpr std::uint32_t kTokenApMachHold = 117;

// The default tape: box 0,200 to 180,800, 200 kt over its height, so 3
// logical units per knot, the centre line at y 500 and the edge at x 180.
constexpr float kCentreY = 500.0f;
constexpr float kUnitsPerKnot = 3.0f;
float SpeedY(double knots, double shown) {
  return kCentreY - static_cast<float>((knots - shown) * kUnitsPerKnot);
}

// Lines thick enough to sample and numbers small enough to keep clear of
// the ticks.
const std::string kSampleable =
    "SpeedTapeThickness=4\nSpeedIndexThickness=4\nSpeedTapeFontSize=20\n"
    "SpeedTapeMaxSpeedThickness=4\nAPArmThickness=4\n";

// Drawn: at a small surface the lines are smoothed into grey.
bool Lit(ARGB colour) { return (colour & 0xFFu) >= 0x80u; }

SpeedLayout DefaultLayout() {
  SpeedLayout s{};
  s.visible_range = 200;
  s.step = 5;
  s.min_speed = 30.0f;
  s.big_tick = 40.0f;
  s.small_tick = 20.0f;
  s.alignment = kAlignRight;
  return s;
}

// Every tick of the walk by default: no spacing asked for.
std::vector<SpeedTick> Ticks(const SpeedLayout& s, double shown, double min_spacing = 0.0) {
  std::vector<SpeedTick> ticks;
  ForEachSpeedTick(s, shown, min_spacing, [&](const SpeedTick& t) { ticks.push_back(t); });
  return ticks;
}

// ---------------------------------------------------------------------------
// The number rules.

TEST(SpeedTapeRules, At120KnotsWithTheDefaults) {
  const SpeedLayout s = DefaultLayout();
  EXPECT_EQ(SpeedTapeBase(s, 120), 120);
  EXPECT_EQ(SpeedTapeHalfRange(s), 110);  // (100 / 5 + 2) x 5
  const std::vector<SpeedTick> ticks = Ticks(s, 120);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front().value, 30);  // SpeedMin, not 10
  EXPECT_EQ(ticks.back().value, 230);
  EXPECT_EQ(ticks.size(), 41u);
  std::vector<std::int64_t> labels;
  for (const SpeedTick& t : ticks) {
    const bool ten = t.value % 10 == 0;
    EXPECT_EQ(t.length, ten ? -40.0f : -20.0f) << t.value;  // into the box from the right
    if (t.labelled) labels.push_back(t.value);
  }
  std::vector<std::int64_t> expected;
  for (int v = 40; v <= 220; v += 20) expected.push_back(v);
  EXPECT_EQ(labels, expected);
}

// Ticks closer than the spacing asked for (a device pixel) are left out, the
// finest kind first: short ticks 15 units apart, long ones 30, numbered 60.
TEST(SpeedTapeRules, OnlyTicksThatStandAPixelApart) {
  SpeedLayout s = DefaultLayout();
  s.scale = -3.0f;  // 600 units for 200 kt
  struct Case {
    double spacing;
    std::size_t count;
    std::int64_t every;
  } cases[] = {{15, 41, 5}, {16, 21, 10}, {30, 21, 10}, {31, 10, 20}, {60, 10, 20}, {61, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    const std::vector<SpeedTick> ticks = Ticks(s, 120, c.spacing);
    EXPECT_EQ(ticks.size(), c.count);
    for (const SpeedTick& t : ticks) {
      EXPECT_EQ(t.value % c.every, 0) << t.value;
      EXPECT_GE(t.value, 30);  // still not below SpeedMin
      // Each keeps its own rule: long at the tens, numbered at the twenties.
      EXPECT_EQ(t.length, t.value % 10 == 0 ? -40.0f : -20.0f) << t.value;
      EXPECT_EQ(t.labelled, t.value % 20 == 0) << t.value;
    }
  }
  // With a step above 10 there are no long ticks: the next kind is numbered.
  s.step = 15;
  s.scale = -1.0f;
  for (const SpeedTick& t : Ticks(s, 120, 16)) EXPECT_EQ(t.value % 60, 0) << t.value;
}

// A huge visible range packs millions of ticks into the box: none of them
// stands a pixel apart, and none is walked.
TEST(SpeedTapeRules, AHugeRangeWalksNoTicks) {
  SpeedLayout s = DefaultLayout();
  s.visible_range = 20000000;
  s.scale = -600.0f / 20000000.0f;
  std::size_t visited = 0;
  ForEachSpeedTick(s, 120, 2.5, [&](const SpeedTick&) { ++visited; });
  EXPECT_EQ(visited, 0u);
  // A range whose ticks stand far enough apart keeps them.
  s.visible_range = 2000;
  s.scale = -600.0f / 2000.0f;
  ForEachSpeedTick(s, 1000, 2.5, [&](const SpeedTick&) { ++visited; });
  EXPECT_GT(visited, 0u);
  EXPECT_LT(visited, 300u);  // the 20-knot marks over 2000 kt and the margin
}

// A box far larger than the image, or one that is no finite box, puts the
// ticks far apart or nowhere: only the ticks within one image of it are
// walked (a box of "nan,inf,-inf,0" with a 20,000,000 kt range walked a
// million labelled ticks a frame).
TEST(SpeedTapeRules, ABoxBeyondTheImageWalksOnlyTicksOnIt) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float center_y;
    float scale;
    std::size_t most;
  };
  const Case cases[] = {
      {"infinite scale", 500.0f, inf, 0},
      {"scale not a number", 500.0f, nan, 0},
      {"centre not a number", nan, -1.0f, 0},
      {"infinite centre", -inf, -1.0f, 0},
      {"a box of 2e30 units", 500.0f, -2.0e30f / 20000000.0f, 1},
      {"a box of 2e8 units", 500.0f, -2.0e8f / 20000000.0f, 301},
      {"centred far below the image", 1.0e9f, -1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpeedLayout s = DefaultLayout();
    s.step = 1;
    s.visible_range = 20000000;
    s.center_y = c.center_y;
    s.scale = c.scale;
    std::size_t visited = 0;
    bool on_image = true;
    ForEachSpeedTick(s, 120, 2.5, [&](const SpeedTick& t) {
      ++visited;
      const double y = static_cast<double>(s.center_y) + static_cast<double>(t.value - 120) * s.scale;
      on_image = on_image && y >= -kImageUnits && y <= 2.0 * kImageUnits;
    });
    EXPECT_LE(visited, c.most);
    EXPECT_TRUE(on_image);
  }
}

// Narrowing keeps a box within the image whole, whatever its direction.
TEST(SpeedTapeRules, NarrowingKeepsEveryTickOfABoxOnTheImage) {
  for (const float scale : {-3.0f, 3.0f}) {
    SCOPED_TRACE(scale);
    SpeedLayout s = DefaultLayout();
    s.center_y = 500.0f;
    s.scale = scale;
    SpeedLayout wide = s;
    wide.scale = 0.0f;  // not narrowed
    EXPECT_EQ(Ticks(s, 120).size(), Ticks(wide, 120).size());
  }
  std::int64_t lo = 0;
  std::int64_t hi = 10;
  EXPECT_FALSE(NarrowToImage(500.0, 1.0, 1.0e7, lo, hi));  // every value far off the image
}

TEST(SpeedTapeRules, BaseAndHalfRangeTruncate) {
  SpeedLayout s = DefaultLayout();
  EXPECT_EQ(SpeedTapeBase(s, 123.9), 120);
  s.step = 7;
  s.visible_range = 150;
  EXPECT_EQ(SpeedTapeHalfRange(s), (75 / 7 + 2) * 7);
  EXPECT_EQ(SpeedTapeBase(s, 100), 98);
}

TEST(SpeedTapeRules, AStepAbove10MakesEveryTickShort) {
  SpeedLayout s = DefaultLayout();
  s.step = 20;
  for (const SpeedTick& t : Ticks(s, 120)) EXPECT_EQ(t.length, -20.0f) << t.value;
  s.step = 10;
  EXPECT_EQ(Ticks(s, 120).front().length, -40.0f);
}

TEST(SpeedTapeRules, LeftAlignedTicksPointRight) {
  SpeedLayout s = DefaultLayout();
  s.alignment = kAlignLeft | kAlignVCenter;
  for (const SpeedTick& t : Ticks(s, 120)) EXPECT_GT(t.length, 0.0f) << t.value;
}

TEST(SpeedTapeRules, SpeedShownStopsAtSpeedMin) {
  const SpeedLayout s = DefaultLayout();
  struct Case {
    double airspeed;
    double shown;
  } cases[] = {
      {120, 120},
      {30.5, 30.5},
      {30, 30},
      {0, 30},
      {-50, 30},
      {std::numeric_limits<double>::quiet_NaN(), 30},
      // The simulator's value is not validated: held to the 32-bit range.
      {1e12, std::numeric_limits<std::int32_t>::max()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(SpeedShown(s, c.airspeed), c.shown) << c.airspeed;
}

TEST(SpeedTapeRules, AScaleThatCannotBeLaidOutHasNoTicks) {
  for (std::int32_t step : {0, -5}) {
    SpeedLayout s = DefaultLayout();
    s.step = step;
    EXPECT_FALSE(SpeedTapeMeasurable(s));
    EXPECT_TRUE(Ticks(s, 120).empty());
    EXPECT_EQ(SpeedTapeHalfRange(s), 0);
  }
  SpeedLayout s = DefaultLayout();
  s.visible_range = 0;
  EXPECT_TRUE(Ticks(s, 120).empty());
}

// ---------------------------------------------------------------------------
// Drawn frames.

class Tape : public ::testing::TestWithParam<int> {};

// At 120 kt: ticks every 5 kt, long at the tens, clipped to the box's band.
TEST_P(Tape, TicksAndEdgeLineAt120Knots) {
  const int size = GetParam();
  InstrumentHarness h(size, size, kSampleable);
  h.SetToken(kTokenAirspeed, 120);
  h.DrawFrame();
  // The long tick at 130 kt runs from x 140 to the edge at 180.
  EXPECT_TRUE(Lit(h.At(150, SpeedY(130, 120))));
  // The short tick at 125 kt only from 160.
  EXPECT_TRUE(Lit(h.At(170, SpeedY(125, 120))));
  EXPECT_EQ(h.At(150, SpeedY(125, 120)), kBlack);
  // The number 140 ends at x 100, 2 x the long tick from the edge.
  EXPECT_TRUE(h.canvas().AnyLogicalPixelNot(kBlack, 50, SpeedY(140, 120) - 10, 100, SpeedY(140, 120) + 10));
  EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kBlack, 104, SpeedY(140, 120) - 10, 138, SpeedY(140, 120) + 10));
  // The edge line at x 180, down to SpeedMin (y 770).
  EXPECT_TRUE(Lit(h.At(180, 700)));
  EXPECT_TRUE(Lit(h.At(180, 300)));
  EXPECT_EQ(h.At(180, SpeedY(25, 120)), kBlack);
  // The tick at 230 kt (y 170) lies above the box's band: clipped.
  EXPECT_EQ(h.At(165, SpeedY(230, 120)), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Tape, ::testing::Values(1000, 400));

TEST(Tape, StandingOnTheGroundStopsAtSpeedMin) {
  InstrumentHarness h(1000, 1000, kSampleable);
  h.SetToken(kTokenOnGround, 1);
  h.SetToken(kTokenAirspeed, 0);
  h.SetToken(kTokenMaxSpeed, 250 * 128);
  h.DrawFrame();
  // 30 kt on the centre line, 40 kt above it, and nothing below it.
  EXPECT_EQ(h.At(150, SpeedY(40, 30)), kWhite);
  EXPECT_EQ(h.At(180, 400), kWhite);
  EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kBlack, 5, 520, 179, 800));
  // No maximum-speed band on the ground (it would stand at x 190, 250 kt).
  EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kBlack, 184, 200, 196, SpeedY(250, 30) + 20));
}

TEST(Tape, AnAirspeedThatIsNotANumberShowsSpeedMin) {
  InstrumentHarness h(1000, 1000, kSampleable);
  h.SetToken(kTokenAirspeed, std::numeric_limits<double>::quiet_NaN());
  h.DrawFrame();
  EXPECT_EQ(h.At(180, 400), kWhite);
  EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kBlack, 5, 520, 179, 800));
}

TEST(Tape, AnAbsurdAirspeedLeavesTheNextFrameRight) {
  InstrumentHarness h(1000, 1000, kSampleable);
  h.SetToken(kTokenAirspeed, 1e300);
  h.SetToken(kTokenMaxSpeed, 250 * 128);
  h.DrawFrame();
  h.SetToken(kTokenAirspeed, 120);
  h.DrawFrame();
  EXPECT_EQ(h.At(150, SpeedY(130, 120)), kWhite);
  EXPECT_EQ(h.At(150, SpeedY(125, 120)), kBlack);
}

struct PixelCase {
  const char* name;
  std::string keys;
  double airspeed;
  float x, y;
  ARGB colour;
};

class Layout : public ::testing::TestWithParam<PixelCase> {};

TEST_P(Layout, DrawsWhatTheKeysSay) {
  const PixelCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kSampleable + c.keys);
  h.SetToken(kTokenAirspeed, c.airspeed);
  h.DrawFrame();
  EXPECT_EQ(h.At(c.x, c.y), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        // Step 20: the tick at 140 kt is short.
        PixelCase{"Step20Short", "SpeedTapeStep=20", 120, 150, SpeedY(140, 120), kBlack},
        PixelCase{"Step20Drawn", "SpeedTapeStep=20", 120, 170, SpeedY(140, 120), kWhite},
        PixelCase{"Step5Long", "", 120, 150, SpeedY(140, 120), kWhite},
        // 100 kt over the box: 6 units a knot.
        PixelCase{"Range100", "SpeedVisibleRange=100", 120, 150, kCentreY - 60, kWhite},
        PixelCase{"Range100Between", "SpeedVisibleRange=100", 120, 170, kCentreY - 15, kBlack},
        // Left alignment: ticks from x 0 to 40, the edge line at x 0.
        PixelCase{"LeftTick", "SpeedTapeAlignment=LEFT", 120, 20, SpeedY(130, 120), kWhite},
        PixelCase{"LeftNoRightTick", "SpeedTapeAlignment=LEFT", 120, 160, SpeedY(130, 120), kBlack},
        PixelCase{"LeftEdgeLine", "SpeedTapeAlignment=LEFT", 120, 0, 700, kWhite},
        PixelCase{"RightNoLeftTick", "", 120, 20, SpeedY(130, 120), kBlack},
        // The edge line can be switched off.
        PixelCase{"NoEdgeLine", "SpeedTapeVerticalLine=off", 120, 180, 300, kBlack},
        // Border lines: the edge from top to bottom, top and bottom across.
        PixelCase{"BorderEdge", "SpeedTapeBorderLines=on", 0, 180, 700, kWhite},
        PixelCase{"NoBorderEdge", "", 0, 180, 700, kBlack},
        PixelCase{"BorderTop", "SpeedTapeBorderLines=on", 120, 120, 200, kWhite},
        PixelCase{"BorderBottom", "SpeedTapeBorderLines=on", 120, 120, 800, kWhite},
        PixelCase{"NoBorderTop", "", 120, 120, 200, kBlack},
        PixelCase{"LeftBorderEdge", "SpeedTapeBorderLines=on\nSpeedTapeAlignment=LEFT", 0, 0, 700, kWhite},
        // A background of its own fills the box.
        PixelCase{"Background", "SpeedTapeBackgroundColor=80,80,80", 120, 60, 650, 0xFF505050u},
        PixelCase{"BackgroundOutsideBox", "SpeedTapeBackgroundColor=80,80,80", 120, 60, 850, kBlack},
        PixelCase{"ForegroundColour", "SpeedTapeForegroundColor=RED", 120, 150, SpeedY(130, 120), kRed},
        // Not drawn: tape off, or relative mode.
        PixelCase{"TapeOff", "SpeedTape=off", 120, 150, SpeedY(130, 120), kBlack},
        PixelCase{"TapeOffNoIndex", "SpeedTape=off", 120, 120, kCentreY, kBlack},
        PixelCase{"Relative", "SpeedMode=RELATIVE", 120, 150, SpeedY(130, 120), kBlack},
        PixelCase{"RelativeNoIndex", "SpeedMode=RELATIVE", 120, 120, kCentreY, kBlack},
        // A step below 1 would divide by zero: no scale, the index still stands.
        PixelCase{"StepZeroNoTicks", "SpeedTapeStep=0", 120, 150, SpeedY(130, 120), kBlack},
        PixelCase{"StepZeroIndex", "SpeedTapeStep=0", 120, 120, kCentreY, kWhite},
        PixelCase{"RangeZeroNoTicks", "SpeedVisibleRange=0", 120, 150, SpeedY(130, 120), kBlack},
        PixelCase{"RangeZeroIndex", "SpeedVisibleRange=0", 120, 120, kCentreY, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The speed index: a line across the box and a triangle pointing into it
// from the edge, on the centre line.

struct IndexCase {
  const char* name;
  std::string keys;
  bool line;
  bool triangle;
};

class SpeedIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SpeedIndex, ShapeAndWindow) {
  const IndexCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kSampleable + c.keys);
  h.SetToken(kTokenAirspeed, 120);
  h.SetToken(kTokenApAirspeed, 200);  // the autopilot index away from the centre
  h.DrawFrame();
  // Between the number 120 and its tick only the line is drawn.
  EXPECT_EQ(h.At(120, kCentreY) == kWhite, c.line);
  // The triangle's apex is at the edge, its base 0.866 x 40 to the right.
  EXPECT_EQ(h.At(195, kCentreY) == kWhite, c.triangle);
  EXPECT_EQ(h.At(195, kCentreY + 6) == kWhite, c.triangle);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SpeedIndex,
                         ::testing::Values(IndexCase{"Default", "", true, true},
                                           IndexCase{"Line", "SpeedIndexShape=LINE", true, false},
                                           IndexCase{"Triangle", "SpeedIndexShape=TRIANGLE", false, true},
                                           IndexCase{"None", "SpeedIndexShape=NONE", false, false},
                                           // Shapes past the seventh are not accepted: the default.
                                           IndexCase{"Star", "SpeedIndexShape=STAR", true, true},
                                           IndexCase{"Square", "SpeedIndexShape=SQUARE", false, false},
                                           IndexCase{"Bigger", "SpeedIndexShape=TRIANGLE\nSpeedIndexSize=80",
                                                     false, true},
                                           IndexCase{"WindowOn", "SpeedWindow=on", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedIndex, SizeSetsTheTriangle) {
  InstrumentHarness h(1000, 1000, kSampleable + "SpeedIndexShape=TRIANGLE\nSpeedIndexSize=80");
  h.SetToken(kTokenAirspeed, 120);
  h.DrawFrame();
  // Inside the larger triangle, clear of the horizon line.
  EXPECT_EQ(h.At(240, kCentreY + 15), kWhite);
  InstrumentHarness d(1000, 1000, kSampleable + "SpeedIndexShape=TRIANGLE");
  d.SetToken(kTokenAirspeed, 120);
  d.DrawFrame();
  EXPECT_NE(d.At(240, kCentreY + 15), kWhite);
}

TEST(SpeedIndex, ColourKey) {
  InstrumentHarness h(1000, 1000, kSampleable + "SpeedIndexColor=GREEN");
  h.SetToken(kTokenAirspeed, 120);
  h.SetToken(kTokenApAirspeed, 200);
  h.DrawFrame();
  EXPECT_EQ(h.At(120, kCentreY), kGreen);
  EXPECT_EQ(h.At(195, kCentreY), kGreen);
}

// ---------------------------------------------------------------------------
// The maximum-speed band, at x 190 (the band width 10 beyond the edge).

struct BandCase {
  const char* name;
  std::string keys;
  float x, y;  // y in knots
  bool drawn;
};

class MaxSpeedBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(MaxSpeedBand, FromTheMaximumSpeedUp) {
  const BandCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kSampleable + c.keys);
  h.SetToken(kTokenAirspeed, 240);
  h.SetToken(kTokenMaxSpeed, 250 * 128);
  h.DrawFrame();
  EXPECT_EQ(h.At(c.x, SpeedY(c.y, 240)) == kWhite, c.drawn);
}

// The dots: rectangles 15 high, the first ending at the maximum speed, then
// every 30 units (10 kt) upward.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MaxSpeedBand,
    ::testing::Values(
        BandCase{"LineAbove", "SpeedTapeMaxSpeedShape=LINE", 190, 290, true},
        BandCase{"LineNotBelow", "SpeedTapeMaxSpeedShape=LINE", 190, 245, false},
        BandCase{"LineNoDots", "SpeedTapeMaxSpeedShape=LINE", 185, 252.5, false},
        BandCase{"DotsFirst", "SpeedTapeMaxSpeedShape=DOTS", 185, 252.5, true},
        BandCase{"DotsGap", "SpeedTapeMaxSpeedShape=DOTS", 185, 257.5, false},
        BandCase{"DotsSecond", "SpeedTapeMaxSpeedShape=DOTS", 185, 262.5, true},
        BandCase{"DotsNotBelow", "SpeedTapeMaxSpeedShape=DOTS", 185, 247.5, false},
        BandCase{"DotsNoLine", "SpeedTapeMaxSpeedShape=DOTS", 190, 257.5, false},
        BandCase{"BothLine", "", 190, 257.5, true}, BandCase{"BothDots", "", 185, 252.5, true},
        // Any other word is line and dots.
        BandCase{"ScaleIsBoth", "SpeedTapeMaxSpeedShape=SCALE", 185, 252.5, true},
        BandCase{"None", "SpeedTapeMaxSpeedShape=NONE", 185, 252.5, false},
        BandCase{"NoneLine", "SpeedTapeMaxSpeedShape=NONE", 190, 257.5, false},
        BandCase{"Wider", "SpeedTapeMaxSpeedShape=DOTS\nSpeedTapeMaxSpeedWidth=30", 205, 252.5, true},
        BandCase{"Taller", "SpeedTapeMaxSpeedShape=DOTS\nSpeedTapeScaleHeight=30", 185, 257.5, true},
        // A height of 0 would never end the dashes: none are drawn.
        BandCase{"ZeroHeight", "SpeedTapeMaxSpeedShape=DOTS\nSpeedTapeScaleHeight=0", 185, 252.5, false},
        BandCase{"NegativeHeight", "SpeedTapeMaxSpeedShape=DOTS\nSpeedTapeScaleHeight=-15", 185, 252.5,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaxSpeedBandColour, TakesItsColourKey) {
  InstrumentHarness h(1000, 1000, kSampleable + "SpeedTapeMaxSpeedColor=RED");
  h.SetToken(kTokenAirspeed, 240);
  h.SetToken(kTokenMaxSpeed, 250 * 128);
  h.DrawFrame();
  EXPECT_EQ(h.At(185, SpeedY(252.5, 240)), kRed);
  EXPECT_EQ(h.At(190, SpeedY(290, 240)), kRed);
}

TEST(MaxSpeedBandColour, FarBelowTheSpeedTheDashesStillLineUp) {
  // At 400 kt the maximum speed of 250 lies below the drawn range; the
  // dashes keep their places counted from it.
  InstrumentHarness h(1000, 1000, kSampleable + "SpeedTapeMaxSpeedShape=DOTS");
  h.SetToken(kTokenAirspeed, 400);
  h.SetToken(kTokenMaxSpeed, 250 * 128);
  h.DrawFrame();
  EXPECT_EQ(h.At(185, SpeedY(402.5, 400)), kWhite);  // 250 + 15 x 10 + 2.5
  EXPECT_EQ(h.At(185, SpeedY(407.5, 400)), kBlack);
}

// ---------------------------------------------------------------------------
// The autopilot speed index, with its reference point on the edge at the
// target speed.

struct ApCase {
  const char* name;
  std::string keys;
  std::uint32_t hold_token;  // 0: none
  float x, y;                // y as the offset from the target's y
  bool drawn;
  ARGB colour;
};

class ApSpeedIndex : public ::testing::TestWithParam<ApCase> {};

TEST_P(ApSpeedIndex, ShapeAndColour) {
  const ApCase& c = GetParam();
  // The case's keys come first: the first of two equal keys counts.
  InstrumentHarness h(
      1000, 1000, c.keys + "\n" + kSampleable + "APArmColor=RED\nAPEngageColor=GREEN\nAPEngageThickness=4\n");
  h.SetToken(kTokenAirspeed, 120);
  h.SetToken(kTokenApAirspeed, 150);
  if (c.hold_token != 0) h.SetToken(c.hold_token, 1);
  h.DrawFrame();
  const ARGB at = h.At(c.x, SpeedY(150, 120) + c.y);
  if (c.drawn) {
    EXPECT_EQ(at, c.colour);
  } else {
    EXPECT_NE(at, kRed);
    EXPECT_NE(at, kGreen);
  }
}

// The triangle at 90 degrees points at the edge from the right, its base
// at x 180 + 0.866 x 40; the big symbol at 90 reaches x 220, mirrored x 140.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ApSpeedIndex,
    ::testing::Values(
        ApCase{"TriangleArmed", "", 0, 214.6f, 0, true, kRed},
        ApCase{"TriangleSpeedHold", "", kTokenApAirspeedHold, 214.6f, 0, true, kGreen},
        ApCase{"TriangleMachHold", "", kTokenApMachHold, 214.6f, 0, true, kGreen},
        ApCase{"ArmTransparent", "APArmColor=TRANSPARENT", 0, 214.6f, 0, false, 0},
        ApCase{"EngageTransparentArmShows", "APEngageColor=TRANSPARENT", 0, 214.6f, 0, true, kRed},
        ApCase{"EngageTransparent", "APEngageColor=TRANSPARENT", kTokenApAirspeedHold, 214.6f, 0, false, 0},
        ApCase{"BigSide", "APSpeedIndexShape=AP_SHAPE_BIG", 0, 220, -25, true, kRed},
        ApCase{"BigNotInside", "APSpeedIndexShape=AP_SHAPE_BIG", 0, 140, -25, false, 0},
        ApCase{"BigMirroredSide", "APSpeedIndexShape=AP_SHAPE_BIG_MIRRORED", 0, 140, -25, true, kRed},
        ApCase{"BigMirroredNotOutside", "APSpeedIndexShape=AP_SHAPE_BIG_MIRRORED", 0, 220, -25, false, 0},
        // The small symbol's far side is half the size away.
        ApCase{"SmallSide", "APSpeedIndexShape=AP_SHAPE_SMALL", 0, 200, -30, true, kRed},
        ApCase{"SmallMirroredSide", "APSpeedIndexShape=AP_SHAPE_SMALL_MIRRORED", 0, 160, -30, true, kRed},
        // The double triangle's slant from the centre to the far corner.
        ApCase{"DoubleTriangleSlant", "APSpeedIndexShape=DOUBLE_TRIANGLE", 0, 210, -30, true, kRed},
        ApCase{"DoubleTriangleMirroredSlant", "APSpeedIndexShape=DOUBLE_TRIANGLE_MIRRORED", 0, 150, -30, true,
               kRed},
        ApCase{"NoneDrawsNothing", "APSpeedIndexShape=NONE", 0, 214.6f, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApSpeedIndexTarget, BelowSpeedMinStandsAtSpeedMin) {
  InstrumentHarness h(1000, 1000, kSampleable + "APArmColor=RED");
  h.SetToken(kTokenAirspeed, 60);
  h.SetToken(kTokenApAirspeed, 10);
  h.DrawFrame();
  EXPECT_EQ(h.At(214.6f, SpeedY(30, 60)), kRed);
}

}  // namespace
