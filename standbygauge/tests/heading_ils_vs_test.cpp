// Mode annunciation, ILS scales, vertical speed and heading, drawn on a
// bitmap and sampled at logical points.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument_harness.h"
#include "isis_display_testing.h"

namespace {

using test_support::InstrumentHarness;
using test_support::kDefaultBackground;

constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kGreen = 0xFF00FF00u;
constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kBlue = 0xFF0000FFu;
constexpr ARGB kYellow = 0xFFFFFF00u;
constexpr ARGB kTeal = 0xFF008080u;

constexpr std::uint32_t kTokenVerticalSpeed = 65;
constexpr std::uint32_t kTokenHeading = 81;
constexpr std::uint32_t kTokenIlsValid = 852;
constexpr std::uint32_t kTokenIlsSecondValid = 851;
constexpr std::uint32_t kTokenGlideslope = 850;
constexpr std::uint32_t kTokenLocalizer = 849;
constexpr std::uint32_t kTokenApMaster = 103;
constexpr std::uint32_t kTokenApHeading = 107;
constexpr std::uint32_t kTokenApAltitudeHold = 108;
constexpr std::uint32_t kTokenApAirspeedHold = 115;
constexpr std::uint32_t kTokenApMachHold = 117;
constexpr std::uint32_t kTokenApNavHold = 105;
constexpr std::uint32_t kTokenGpsDrivesNav = 848;
constexpr std::uint32_t kTokenApHeadingHold = 106;
constexpr std::uint32_t kTokenApGlideslopeHold = 111;
constexpr std::uint32_t kTokenApLocalizerHold = 112;
constexpr std::uint32_t kTokenApWingLeveler = 104;

// The simulator's vertical-speed unit per foot per minute.
constexpr double kVsRawPerFpm = 1.0 / 0.768946875;

// Writes the frame as a PNG when STANDBYGAUGE_TEST_PNG names a directory.
void MaybeSave(InstrumentHarness& h, const std::string& name) {
  const char* dir = std::getenv("STANDBYGAUGE_TEST_PNG");
  if (dir != nullptr) h.canvas().SavePng(std::string(dir) + "/" + name + ".png");
}

// Within tol of expected in each colour component (anti-aliased edges).
bool Near(ARGB colour, ARGB expected, int tol = 40) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((colour >> shift) & 0xFFu);
    const int b = static_cast<int>((expected >> shift) & 0xFFu);
    if (std::abs(a - b) > tol) return false;
  }
  return true;
}

// Pixels of a logical rectangle, for comparing what two frames drew there.
std::vector<ARGB> Cells(InstrumentHarness& h, float x0, float y0, float x1, float y1) {
  std::vector<ARGB> out;
  for (float y = y0; y < y1; y += 1.0f) {
    for (float x = x0; x < x1; x += 1.0f) out.push_back(h.At(x, y));
  }
  return out;
}

bool AnyPixel(InstrumentHarness& h, ARGB colour, float x0, float y0, float x1, float y1) {
  for (ARGB p : Cells(h, x0, y0, x1, y1)) {
    if (p == colour) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Mode annunciation: which column and line shows a text, and which text.

struct FmaFlags {
  double airspeed = 0, mach = 0, altitude = 0, glideslope = 0, heading = 0, leveler = 0, localizer = 0,
         nav = 0, gps = 0;
};

void SetFma(InstrumentHarness& h, const FmaFlags& f) {
  h.SetToken(kTokenApAirspeedHold, f.airspeed);
  h.SetToken(kTokenApMachHold, f.mach);
  h.SetToken(kTokenApAltitudeHold, f.altitude);
  h.SetToken(kTokenApGlideslopeHold, f.glideslope);
  h.SetToken(kTokenApHeadingHold, f.heading);
  h.SetToken(kTokenApWingLeveler, f.leveler);
  h.SetToken(kTokenApLocalizerHold, f.localizer);
  h.SetToken(kTokenApNavHold, f.nav);
  h.SetToken(kTokenGpsDrivesNav, f.gps);
}

// The annunciation box of the default layout: 100,0 to 800,160, three columns.
constexpr float kFmaX = 100.0f;
constexpr float kFmaWidth = 700.0f / 3.0f;

// Pixels of one cell (column, line), kept clear of the dividers.
std::vector<ARGB> FmaCell(InstrumentHarness& h, int column, int line) {
  const float lh = h.gauge().fma.line_height;
  const float x0 = kFmaX + column * kFmaWidth + 10.0f;
  return Cells(h, x0, line * lh + 2.0f, x0 + kFmaWidth - 20.0f, (line + 1) * lh - 2.0f);
}

bool CellLit(InstrumentHarness& h, int column, int line) {
  for (ARGB p : FmaCell(h, column, line)) {
    if (p == kGreen) return true;
  }
  return false;
}

const std::string kFmaKeys = "FMAFontColor=0,255,0\nFMAFontSize=60\n";

struct FmaCase {
  const char* name;
  FmaFlags flags;
  int column;  // -1: nothing shown
  int line;
};

class FmaText : public ::testing::TestWithParam<FmaCase> {};

TEST_P(FmaText, ShowsInItsColumnAndLineOnly) {
  const FmaCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kFmaKeys);
  SetFma(h, c.flags);
  h.DrawFrame();
  MaybeSave(h, std::string("fma_") + c.name);
  ASSERT_GT(h.gauge().fma.line_height, 10.0f);
  for (int column = 0; column < 3; ++column) {
    for (int line = 0; line < 2; ++line) {
      EXPECT_EQ(CellLit(h, column, line), column == c.column && line == c.line)
          << "column " << column << " line " << line;
    }
  }
}

FmaFlags Flags(void (*set)(FmaFlags&)) {
  FmaFlags f;
  set(f);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FmaText,
    ::testing::Values(
        FmaCase{"None", FmaFlags{}, -1, 0},
        FmaCase{"Speed", Flags([](FmaFlags& f) { f.airspeed = 1; }), 0, 0},
        FmaCase{"Mach", Flags([](FmaFlags& f) { f.mach = 1; }), 0, 1},
        // Mach hold replaces speed hold: one text, on the last line.
        FmaCase{"SpeedAndMach", Flags([](FmaFlags& f) { f.airspeed = f.mach = 1; }), 0, 1},
        FmaCase{"Altitude", Flags([](FmaFlags& f) { f.altitude = 1; }), 1, 0},
        FmaCase{"Glideslope", Flags([](FmaFlags& f) { f.glideslope = 1; }), 1, 1},
        FmaCase{"AltitudeAndGlideslope", Flags([](FmaFlags& f) { f.altitude = f.glideslope = 1; }), 1, 1},
        FmaCase{"Heading", Flags([](FmaFlags& f) { f.heading = 1; }), 2, 0},
        FmaCase{"WingLeveler", Flags([](FmaFlags& f) { f.leveler = 1; }), 2, 0},
        FmaCase{"Localizer", Flags([](FmaFlags& f) { f.localizer = 1; }), 2, 1},
        FmaCase{"HeadingAndLocalizer", Flags([](FmaFlags& f) { f.heading = f.localizer = 1; }), 2, 1},
        FmaCase{"Nav", Flags([](FmaFlags& f) { f.nav = 1; }), 2, 1},
        FmaCase{"GpsAlone", Flags([](FmaFlags& f) { f.gps = 1; }), -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames whose cell must read the same text, or a different one.
struct FmaPair {
  const char* name;
  FmaFlags a;
  FmaFlags b;
  int column;
  int line;
  bool same;
};

class FmaTextChoice : public ::testing::TestWithParam<FmaPair> {};

TEST_P(FmaTextChoice, PicksTheRightText) {
  const FmaPair& c = GetParam();
  InstrumentHarness h(1000, 1000, kFmaKeys);
  SetFma(h, c.a);
  h.DrawFrame();
  const std::vector<ARGB> first = FmaCell(h, c.column, c.line);
  SetFma(h, c.b);
  h.DrawFrame();
  EXPECT_EQ(FmaCell(h, c.column, c.line) == first, c.same);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FmaTextChoice,
    ::testing::Values(FmaPair{"HeadingIsNotLevel", Flags([](FmaFlags& f) { f.heading = 1; }),
                              Flags([](FmaFlags& f) { f.leveler = 1; }), 2, 0, false},
                      // Heading hold wins over the wing leveler.
                      FmaPair{"HeadingBeforeLevel", Flags([](FmaFlags& f) { f.heading = 1; }),
                              Flags([](FmaFlags& f) { f.heading = f.leveler = 1; }), 2, 0, true},
                      FmaPair{"FmsIsNotNav", Flags([](FmaFlags& f) { f.nav = 1; }),
                              Flags([](FmaFlags& f) { f.nav = f.gps = 1; }), 2, 1, false},
                      FmaPair{"LocalizerBeforeNav", Flags([](FmaFlags& f) { f.localizer = 1; }),
                              Flags([](FmaFlags& f) { f.localizer = f.nav = f.gps = 1; }), 2, 1, true},
                      FmaPair{"MachIsNotGlideslope", Flags([](FmaFlags& f) { f.mach = 1; }),
                              Flags([](FmaFlags& f) { f.glideslope = 1; }), 0, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fma, DividersBackgroundAndSwitch) {
  {
    InstrumentHarness h(1000, 1000,
                        "FMAForegroundColor=255,0,0\nFMAForegroundThickness=4\n"
                        "FMABackgroundColor=0,0,255\n");
    h.DrawFrame();
    MaybeSave(h, "fma_frame");
    EXPECT_EQ(h.At(kFmaX + kFmaWidth, 80), kRed);
    EXPECT_EQ(h.At(kFmaX + 2 * kFmaWidth, 80), kRed);
    EXPECT_EQ(h.At(kFmaX + 3 * kFmaWidth - 5, 80), kBlue);  // no divider after the last column
    EXPECT_EQ(h.At(120, 150), kBlue);
    EXPECT_EQ(h.At(90, 80), kDefaultBackground);
  }
  {
    // A background equal to the instrument's is not painted; one column has no divider.
    InstrumentHarness h(1000, 1000,
                        "FMAForegroundColor=255,0,0\nFMAForegroundThickness=4\n"
                        "BackgroundColor=0,0,255\nFMABackgroundColor=0,0,255\nFMAColumns=1\n");
    h.DrawFrame();  // the first frame after power-on is cleared black
    h.DrawFrame();
    EXPECT_EQ(h.At(kFmaX + kFmaWidth, 80), kBlue);
  }
  {
    InstrumentHarness h(1000, 1000, kFmaKeys + "FMA=off\nFMABackgroundColor=0,0,255\n");
    SetFma(h, Flags([](FmaFlags& f) { f.airspeed = f.altitude = f.heading = 1; }));
    h.DrawFrame();
    EXPECT_NE(h.At(120, 150), kBlue);
    EXPECT_FALSE(AnyPixel(h, kGreen, 100, 0, 800, 160));
  }
  {
    // No columns: the background only.
    InstrumentHarness h(1000, 1000, kFmaKeys + "FMAColumns=0\nFMABackgroundColor=0,0,255\n");
    SetFma(h, Flags([](FmaFlags& f) { f.airspeed = 1; }));
    h.DrawFrame();
    EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kBlue, 101, 1, 799, 159));
  }
}

// ---------------------------------------------------------------------------
// ILS: when the scales are drawn, and where.

const std::string kIlsKeys =
    "ILSScaleColor=0,255,0\nILSScaleThickness=4\nILSIndicatorColor=255,0,0\n"
    "ILSIndicatorThickness=6\n";

// Centre lines of the two scales: vertical scale about (850, 500), horizontal
// about (500, 850), half length 30.
bool ScalesDrawn(InstrumentHarness& h) {
  const bool vertical = h.At(838, 500) == kGreen;
  const bool horizontal = h.At(500, 838) == kGreen;
  EXPECT_EQ(vertical, horizontal);
  return vertical && horizontal;
}

struct IlsCase {
  const char* mode;
  double valid;
  double second_valid;
  bool drawn;
};

class IlsDisplay : public ::testing::TestWithParam<IlsCase> {};

TEST_P(IlsDisplay, DrawsWhenTheModeAndSignalsSaySo) {
  const IlsCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kIlsKeys + "ILSDisplay=" + c.mode + "\n");
  h.SetToken(kTokenIlsValid, c.valid);
  h.SetToken(kTokenIlsSecondValid, c.second_valid);
  h.DrawFrame();
  EXPECT_EQ(ScalesDrawn(h), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Modes, IlsDisplay,
                         ::testing::Values(IlsCase{"ALWAYS", 0, 0, true}, IlsCase{"ON_SIGNAL", 1, 1, true},
                                           IlsCase{"ON_SIGNAL", 1, 0, false},
                                           IlsCase{"ON_SIGNAL", 0, 1, false},
                                           IlsCase{"ON_SIGNAL", 0, 0, false}, IlsCase{"NEVER", 1, 1, false}));

TEST(Ils, DotsAndIndicatorsFollowTheBoxesAndDeviations) {
  InstrumentHarness h(1000, 1000, kIlsKeys + "ILSDisplay=ALWAYS\n");
  // Half a dot scale down on the glide slope, a full one left on the localizer.
  h.SetToken(kTokenGlideslope, 0.5);
  h.SetToken(kTokenLocalizer, -1.0);
  h.DrawFrame();
  MaybeSave(h, "ils");
  const auto& ils = h.gauge().ils;
  EXPECT_FLOAT_EQ(ils.vertical_spacing, 120.0f);
  EXPECT_FLOAT_EQ(ils.horizontal_spacing, 120.0f);
  // Circle dots of radius 0.7 s = 21 at 2 spacings either side.
  EXPECT_EQ(h.At(850 + 21, 500 - 240), kGreen);
  EXPECT_EQ(h.At(850 - 21, 500 + 120), kGreen);
  EXPECT_EQ(h.At(500 + 240, 850 - 21), kGreen);
  EXPECT_EQ(h.At(500 - 120, 850 + 21), kGreen);
  // Diamonds of half-diagonal 30: glide slope at 500 + 2 x 0.5 x 120,
  // localizer at 500 - 2 x 120; sampled on an upper-right edge.
  EXPECT_EQ(h.At(850 + 15, 620 - 15), kRed);
  EXPECT_EQ(h.At(260 + 15, 850 - 15), kRed);

  // Moved boxes move the scales.
  InstrumentHarness moved(1000, 1000,
                          kIlsKeys +
                              "ILSDisplay=ALWAYS\nILSVerticalBox=700,100,800,600\n"
                              "ILSHorizontalBox=100,700,600,800\n");
  moved.DrawFrame();
  EXPECT_FLOAT_EQ(moved.gauge().ils.vertical_spacing, 100.0f);
  EXPECT_EQ(moved.At(750 - 12, 350), kGreen);
  EXPECT_EQ(moved.At(350, 750 - 12), kGreen);
}

// ---------------------------------------------------------------------------
// Vertical speed.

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

// ---------------------------------------------------------------------------
// Heading tape.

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

}  // namespace

namespace {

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
