// The mode annunciation drawn on a bitmap: which column and line shows a
// text, and which text.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry.h"
#include "instrument_harness.h"
#include "text.h"

namespace {

using test_support::AnyPixel;
using test_support::Cells;
using test_support::InstrumentHarness;
using test_support::kBlue;
using test_support::kDefaultBackground;
using test_support::kGreen;
using test_support::kRed;
using test_support::MaybeSave;

constexpr std::uint32_t kTokenApAltitudeHold = 108;
constexpr std::uint32_t kTokenApAirspeedHold = 115;
constexpr std::uint32_t kTokenApMachHold = 117;
constexpr std::uint32_t kTokenApNavHold = 105;
constexpr std::uint32_t kTokenGpsDrivesNav = 848;
constexpr std::uint32_t kTokenApHeadingHold = 106;
constexpr std::uint32_t kTokenApGlideslopeHold = 111;
constexpr std::uint32_t kTokenApLocalizerHold = 112;
constexpr std::uint32_t kTokenApWingLeveler = 104;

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

// The cell as it reads with only text drawn in it: an empty frame, then the
// text in the annunciation's font and colour, centred on the column at the
// top of the line.
std::vector<ARGB> ReferenceCell(InstrumentHarness& h, const char16_t* text, int column, int line) {
  SetFma(h, FmaFlags{});
  h.DrawFrame();
  IsisGauge& g = h.gauge();
  DrawTextAt(g.graphics, text, g.fonts[kFontFma], g.fma.box.x + (column + 0.5f) * g.fma.column_width,
             g.fma.box.y + line * g.fma.line_height, GetStringFormat(kAlignHCenter | kAlignTop),
             g.brushes[kPaintFmaFont]);
  return FmaCell(h, column, line);
}

struct FmaCase {
  const char* name;
  FmaFlags flags;
  int column;  // -1: nothing shown
  int line;
  const char16_t* text;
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
  if (c.column < 0) return;
  const std::vector<ARGB> shown = FmaCell(h, c.column, c.line);
  EXPECT_TRUE(shown == ReferenceCell(h, c.text, c.column, c.line)) << "not the text expected";
}

FmaFlags Flags(void (*set)(FmaFlags&)) {
  FmaFlags f;
  set(f);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FmaText,
    ::testing::Values(
        FmaCase{"None", FmaFlags{}, -1, 0, nullptr},
        FmaCase{"Speed", Flags([](FmaFlags& f) { f.airspeed = 1; }), 0, 0, u"SPD"},
        FmaCase{"Mach", Flags([](FmaFlags& f) { f.mach = 1; }), 0, 1, u"MACH"},
        // Mach hold replaces speed hold: one text, on the last line.
        FmaCase{"SpeedAndMach", Flags([](FmaFlags& f) { f.airspeed = f.mach = 1; }), 0, 1, u"MACH"},
        FmaCase{"Altitude", Flags([](FmaFlags& f) { f.altitude = 1; }), 1, 0, u"ALT"},
        FmaCase{"Glideslope", Flags([](FmaFlags& f) { f.glideslope = 1; }), 1, 1, u"G/S"},
        FmaCase{"AltitudeAndGlideslope", Flags([](FmaFlags& f) { f.altitude = f.glideslope = 1; }), 1, 1,
                u"G/S"},
        FmaCase{"Heading", Flags([](FmaFlags& f) { f.heading = 1; }), 2, 0, u"HDG"},
        FmaCase{"WingLeveler", Flags([](FmaFlags& f) { f.leveler = 1; }), 2, 0, u"LVL"},
        FmaCase{"Localizer", Flags([](FmaFlags& f) { f.localizer = 1; }), 2, 1, u"LOC"},
        FmaCase{"HeadingAndLocalizer", Flags([](FmaFlags& f) { f.heading = f.localizer = 1; }), 2, 1, u"LOC"},
        FmaCase{"Nav", Flags([](FmaFlags& f) { f.nav = 1; }), 2, 1, u"NAV"},
        FmaCase{"Fms", Flags([](FmaFlags& f) { f.nav = f.gps = 1; }), 2, 1, u"FMS"},
        FmaCase{"GpsAlone", Flags([](FmaFlags& f) { f.gps = 1; }), -1, 0, nullptr}),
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
    // Two billion columns: dividers less than a pixel apart are not drawn,
    // and the first column's text is still shown (at the box's left edge).
    InstrumentHarness h(
        1000, 1000,
        kFmaKeys + "FMAColumns=2000000000\nFMAForegroundColor=255,0,0\nFMABackgroundColor=0,0,255\n");
    SetFma(h, Flags([](FmaFlags& f) { f.airspeed = 1; }));
    h.DrawFrame();
    EXPECT_FALSE(AnyPixel(h, kRed, 100, 0, 800, 160));
    EXPECT_TRUE(AnyPixel(h, kGreen, 50, 0, 200, 160));
  }
  {
    // No columns: the background only.
    InstrumentHarness h(1000, 1000, kFmaKeys + "FMAColumns=0\nFMABackgroundColor=0,0,255\n");
    SetFma(h, Flags([](FmaFlags& f) { f.airspeed = 1; }));
    h.DrawFrame();
    EXPECT_FALSE(h.canvas().AnyLogicalPixelNot(kBlue, 101, 1, 799, 159));
  }
}

}  // namespace
