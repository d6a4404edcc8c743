// The attitude indicator drawn on a bitmap and sampled at logical points.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "attitude.h"
#include "instrument_harness.h"
#include "isis_display_testing.h"

namespace {

using test_support::InstrumentHarness;
using test_support::kDefaultBackground;
using test_support::kDefaultEarth;
using test_support::kDefaultSky;

constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kBlack = 0xFF000000u;
constexpr ARGB kGreen = 0xFF00FF00u;
constexpr float kCentre = 500.0f;
constexpr float kRadius = 425.0f;
constexpr float kPitchScale = kRadius / 20.0f;  // logical units per degree

constexpr std::uint32_t kTokenFlightDirectorOn = 792;
constexpr std::uint32_t kTokenFlightDirectorPitch = 793;
constexpr std::uint32_t kTokenFlightDirectorBank = 794;

// Lines thick enough to sample on a 1000-pixel bitmap.
const std::string kThickLines =
    "AttitudeForegroundThickness=8\nAttitudeFrameThickness=8\nFlightDirectorThickness=8\n";

struct Point {
  float x;
  float y;
};

// Where an offset from the attitude centre lands after turning by angle
// degrees (clockwise on the screen, y down).
Point Turned(Point offset, float angle) {
  const double r = angle * M_PI / 180.0;
  return Point{static_cast<float>(kCentre + offset.x * std::cos(r) - offset.y * std::sin(r)),
               static_cast<float>(kCentre + offset.x * std::sin(r) + offset.y * std::cos(r))};
}

// ---------------------------------------------------------------------------
// Level flight at several surface sizes: the logical space scales with the image.

struct SurfaceSize {
  int width;
  int height;
};

class LevelFlight : public ::testing::TestWithParam<SurfaceSize> {};

TEST_P(LevelFlight, SkyAboveEarthBelowBackgroundOutside) {
  InstrumentHarness h(GetParam().width, GetParam().height);
  h.DrawFrame();
  EXPECT_EQ(h.At(400, 300), kDefaultSky);
  EXPECT_EQ(h.At(400, 700), kDefaultEarth);
  // Outside the window, where the sky rectangle would reach without the clip.
  EXPECT_EQ(h.At(150, 400), kDefaultBackground);
  EXPECT_EQ(h.At(50, 950), kDefaultBackground);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LevelFlight,
                         ::testing::Values(SurfaceSize{1000, 1000}, SurfaceSize{300, 300},
                                           SurfaceSize{600, 400}));

// ---------------------------------------------------------------------------
// Pitch moves the horizon by pitch x k, k = radius / visible range.

struct PitchCase {
  const char* name;
  std::string keys;
  double pitch_up;
  float horizon_y;  // logical y of the horizon
};

class PitchMovesHorizon : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchMovesHorizon, SkyAboveAndEarthBelowTheMovedHorizon) {
  const PitchCase& c = GetParam();
  InstrumentHarness h(1000, 1000, c.keys);
  h.SetAttitude(c.pitch_up, 0);
  h.DrawFrame();
  // x = 380 lies between the aircraft symbol and the ladder numbers.
  EXPECT_EQ(h.At(380, c.horizon_y - 12), kDefaultSky);
  EXPECT_EQ(h.At(380, c.horizon_y + 12), kDefaultEarth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PitchMovesHorizon,
    ::testing::Values(PitchCase{"Level", "", 0, kCentre},
                      PitchCase{"Up10", "", 10, kCentre + 10 * kPitchScale},
                      PitchCase{"Down10", "", -10, kCentre - 10 * kPitchScale},
                      PitchCase{"Range40", "PitchAngleVisibleRange=40", 10, kCentre + 10 * kRadius / 40},
                      // A range of 0 would be an infinite scale: the default range holds.
                      PitchCase{"RangeZero", "PitchAngleVisibleRange=0", 10, kCentre + 10 * kPitchScale}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bank turns sky, earth, ladder and bank pointer; the bank scale, the aircraft
// symbol and the flight-director bars stay upright.

class Bank : public ::testing::TestWithParam<double> {};

TEST_P(Bank, TurnsOnlyTheMovingParts) {
  const double bank = GetParam();
  const float turn = static_cast<float>(-bank);  // bank right turns the picture left
  InstrumentHarness h(1000, 1000, "AttitudeShape=CIRCLE\n" + kThickLines);
  h.SetAttitude(0, bank);
  h.SetToken(kTokenFlightDirectorOn, 1);
  // Commanding the present bank keeps the vertical bar on the centre line.
  h.SetToken(kTokenFlightDirectorBank, -bank);
  h.DrawFrame();

  // Sky and earth: a point above the horizon before turning is still sky.
  Point sky = Turned({300, -50}, turn);
  Point earth = Turned({-300, 50}, turn);
  EXPECT_EQ(h.At(sky.x, sky.y), kDefaultSky);
  EXPECT_EQ(h.At(earth.x, earth.y), kDefaultEarth);
  // The 10-degree ladder line.
  Point ladder = Turned({40, -10 * kPitchScale}, turn);
  EXPECT_EQ(h.At(ladder.x, ladder.y), kWhite);
  // The bank pointer's fill, just below its apex on the scale.
  Point pointer = Turned({0, -kRadius + 35}, turn);
  EXPECT_EQ(h.At(pointer.x, pointer.y), kBlack);

  // Upright: the 60-degree tick of the scale, the symbol's right leg and
  // both flight-director bars.
  EXPECT_EQ(h.At(kCentre + 0.866f * 475, kCentre - 0.5f * 475), kWhite);
  EXPECT_EQ(h.At(kCentre + 90, kCentre + 30), kBlack);
  EXPECT_EQ(h.At(kCentre, kCentre - 120), kGreen);
  EXPECT_EQ(h.At(kCentre + 130, kCentre), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Angles, Bank, ::testing::Values(0.0, 30.0, -45.0));

TEST(Bank, ThirtyDegreesMovesTheLevelPicture) {
  InstrumentHarness h(1000, 1000, "AttitudeShape=CIRCLE\n" + kThickLines);
  h.SetAttitude(0, 30);
  h.DrawFrame();
  // Where level flight shows sky, ladder and pointer, a right bank does not.
  EXPECT_EQ(h.At(800, 450), kDefaultEarth);
  EXPECT_EQ(h.At(200, 550), kDefaultSky);
  EXPECT_NE(h.At(kCentre + 40, kCentre - 10 * kPitchScale), kWhite);
  EXPECT_EQ(h.At(kCentre, kCentre - kRadius + 35), kDefaultSky);
}

// ---------------------------------------------------------------------------
// Pitch-ladder rules.

struct LadderCase {
  const char* name;
  float step;
  // Expected lines as (angle, half length); numbered exactly at multiples of 10
  // with the 10-degree length.
  std::vector<std::pair<float, float>> some_lines;
  std::size_t count;
};

class Ladder : public ::testing::TestWithParam<LadderCase> {};

TEST_P(Ladder, CandidatesFollowTheStepRules) {
  const LadderCase& c = GetParam();
  AttitudeLayout layout{};
  layout.ladder_step = c.step;
  layout.ladder_size10 = 80;
  layout.ladder_size5 = 60;
  layout.ladder_size2_5 = 40;
  std::vector<PitchLadderLine> lines;
  ForEachPitchLadderLine(layout, 0.0, [&](const PitchLadderLine& line) { lines.push_back(line); });

  EXPECT_EQ(lines.size(), c.count);
  for (const PitchLadderLine& line : lines) {
    EXPECT_NE(line.angle, 0.0f);
    EXPECT_EQ(line.numbered, line.half_length == 80);
  }
  for (const auto& [angle, half_length] : c.some_lines) {
    bool found = false;
    for (const PitchLadderLine& line : lines) {
      if (line.angle == angle) {
        found = true;
        EXPECT_EQ(line.half_length, half_length) << "at " << angle;
      }
    }
    EXPECT_TRUE(found) << "no line at " << angle;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Ladder,
    ::testing::Values(
        // Every 2.5 degrees from -90 to 90, the horizon excepted.
        LadderCase{"Step2_5", 2.5f, {{-90, 80}, {90, 80}, {7.5f, 40}, {-5, 60}, {10, 80}}, 72},
        LadderCase{"Step5", 5.0f, {{-85, 60}, {10, 80}, {90, 80}}, 36},
        LadderCase{"Step10", 10.0f, {{-90, 80}, {10, 80}}, 18}, LadderCase{"Step20", 20.0f, {}, 0},
        // Steps that would never reach 90 draw no ladder.
        LadderCase{"Zero", 0.0f, {}, 0}, LadderCase{"Negative", -2.5f, {}, 0},
        LadderCase{"TooSmallNear90", 1e-6f, {}, 0}, LadderCase{"NotANumber", std::nanf(""), {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Candidates less than a device pixel apart on the ladder: no walk, no lines.
TEST(Ladder, CandidatesLessThanAPixelApartDrawNoLadder) {
  AttitudeLayout layout{};
  layout.ladder_step = 2.5f;
  layout.pitch_scale = 10.0f;  // 25 units between candidates
  std::size_t count = 0;
  ForEachPitchLadderLine(layout, 25.0, [&](const PitchLadderLine&) { ++count; });
  EXPECT_EQ(count, 72u);
  count = 0;
  ForEachPitchLadderLine(layout, 25.5, [&](const PitchLadderLine&) { ++count; });
  EXPECT_EQ(count, 0u);
  layout.ladder_step = 4e-6f;  // 45 million candidates
  ForEachPitchLadderLine(layout, 1.0, [&](const PitchLadderLine&) { ++count; });
  EXPECT_EQ(count, 0u);
}

TEST(Ladder, UnparsableStepDrawsAFrameWithoutLadder) {
  InstrumentHarness h(1000, 1000, "AttitudePitchLadderStep=abc\n" + kThickLines);
  h.DrawFrame();
  EXPECT_EQ(h.gauge().attitude.ladder_step, 0.0f);
  EXPECT_EQ(h.At(kCentre + 40, kCentre - 10 * kPitchScale), kDefaultSky);
  EXPECT_EQ(h.At(400, 300), kDefaultSky);
}

TEST(Ladder, OrientedTicksPointTowardTheHorizon) {
  InstrumentHarness h(1000, 1000,
                      "AttitudePitchLadderOriented=on\nAttitudePitchLadderHeight=30\n" + kThickLines);
  h.DrawFrame();
  // The 10-degree line's ends tick down, the -10-degree line's ends up.
  EXPECT_EQ(h.At(kCentre + 80, kCentre - 10 * kPitchScale + 20), kWhite);
  EXPECT_EQ(h.At(kCentre + 80, kCentre - 10 * kPitchScale - 20), kDefaultSky);
  EXPECT_EQ(h.At(kCentre - 80, kCentre + 10 * kPitchScale - 20), kWhite);
  EXPECT_EQ(h.At(kCentre - 80, kCentre + 10 * kPitchScale + 20), kDefaultEarth);
}

// Pixels of a colour in a logical rectangle, sampled one logical unit apart.
int CountColour(const InstrumentHarness& h, float x1, float y1, float x2, float y2, ARGB colour) {
  int count = 0;
  for (float y = y1; y <= y2; y += 1.0f) {
    for (float x = x1; x <= x2; x += 1.0f) count += h.At(x, y) == colour ? 1 : 0;
  }
  return count;
}

// The 10-degree numbers stand beside the line: on the right starting at
// +AttitudeDigitOffset, on the left ending at -AttitudeDigitOffset, centred on
// the line's height.
struct DigitCase {
  const char* name;
  const char* location;
  bool right;
  bool left;
};

class LadderDigits : public ::testing::TestWithParam<DigitCase> {};

TEST_P(LadderDigits, StandWhereTheLocationSays) {
  const DigitCase& c = GetParam();
  InstrumentHarness h(1000, 1000, std::string("AttitudeDigitLocation=") + c.location);
  h.DrawFrame();
  const float y = kCentre - 10 * kPitchScale;
  const float offset = 200;
  // Right of the line: the text begins at the offset.
  EXPECT_EQ(CountColour(h, kCentre + offset + 5, y - 20, kCentre + offset + 60, y + 20, kWhite) > 40,
            c.right);
  EXPECT_EQ(CountColour(h, kCentre + 90, y - 40, kCentre + offset - 5, y + 40, kWhite), 0);
  // Left of the line: the text ends at minus the offset.
  EXPECT_EQ(CountColour(h, kCentre - offset - 60, y - 20, kCentre - offset - 5, y + 20, kWhite) > 40, c.left);
  EXPECT_EQ(CountColour(h, kCentre - offset + 5, y - 40, kCentre - 90, y + 40, kWhite), 0);
  // Nothing far above or below the line's height.
  EXPECT_EQ(CountColour(h, kCentre + offset, y - 80, kCentre + offset + 60, y - 50, kWhite), 0);
  EXPECT_EQ(CountColour(h, kCentre - offset - 60, y + 50, kCentre - offset, y + 80, kWhite), 0);
}

INSTANTIATE_TEST_SUITE_P(Locations, LadderDigits,
                         ::testing::Values(DigitCase{"Both", "BOTH", true, true},
                                           DigitCase{"Right", "RIGHT", true, false},
                                           DigitCase{"Left", "LEFT", false, true},
                                           DigitCase{"None", "NONE", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// In the rectangular windows the ladder is kept inside the circle of radius R
// too: a 10-degree line long enough to reach past both is cut by whichever
// edge comes first.
struct LadderClipCase {
  const char* name;
  std::string keys;
  float inside_x;  // from the centre, on the line
  float cut_x;     // from the centre, where the line is cut
  ARGB cut;        // what shows there
};

class LadderClip : public ::testing::TestWithParam<LadderClipCase> {};

TEST_P(LadderClip, CutByTheCircleAndTheWindow) {
  const LadderClipCase& c = GetParam();
  InstrumentHarness h(1000, 1000,
                      c.keys + "\nAttitudePitchLadderSize10=480\nAttitudeDigitLocation=NONE\n" + kThickLines);
  h.SetAttitude(0, 20);  // the window stays upright; the line turns
  h.DrawFrame();
  for (auto [x, expected] : {std::pair{c.inside_x, kWhite}, std::pair{c.cut_x, c.cut}}) {
    Point at = Turned({x, -10 * kPitchScale}, -20);
    EXPECT_EQ(h.At(at.x, at.y), expected) << "at " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LadderClip,
                         ::testing::Values(
                             // 600 x 600: the window lies inside the circle, its edge cuts.
                             LadderClipCase{"WindowInsideCircle", "", 250, 330, kDefaultBackground},
                             // 900 x 900: the circle lies inside the window.
                             LadderClipCase{"CircleInsideWindow", "AttitudeBox=50,50,950,950", 300, 400,
                                            kDefaultSky},
                             // 800 x 800: each cuts the other.
                             LadderClipCase{"Overlap", "AttitudeBox=100,100,900,900", 300, 390, kDefaultSky},
                             LadderClipCase{"OverlapRound",
                                            "AttitudeShape=ROUND_RECTANGLE\n"
                                            "AttitudeBox=100,100,900,900",
                                            300, 390, kDefaultSky}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window wider than the circle and lower than it: the circle lies inside
// the window sideways only, so the window still cuts the ladder at its top.
TEST(LadderClip, WideLowWindowCutsTheLadderAtItsHeight) {
  InstrumentHarness h(1000, 1000, "AttitudeBox=50,300,950,700\nAttitudeDigitLocation=NONE\n" + kThickLines);
  h.DrawFrame();
  EXPECT_EQ(h.At(kCentre + 40, kCentre - 5 * kPitchScale), kWhite);               // inside, 106 up
  EXPECT_EQ(h.At(kCentre + 40, kCentre - 10 * kPitchScale), kDefaultBackground);  // 212 up, above the window
}

// ---------------------------------------------------------------------------
// Flight-director bars, limited to W sideways and H up and down.

struct DirectorCase {
  const char* name;
  double bank_command;
  double pitch_command;
  float x;  // vertical bar, from the centre
  float y;  // horizontal bar, from the centre
};

class FlightDirector : public ::testing::TestWithParam<DirectorCase> {};

TEST_P(FlightDirector, BarsStandAtTheCommandWithinTheLimits) {
  const DirectorCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kThickLines);
  h.SetToken(kTokenFlightDirectorOn, 1);
  h.SetToken(kTokenFlightDirectorBank, c.bank_command);
  h.SetToken(kTokenFlightDirectorPitch, c.pitch_command);
  h.DrawFrame();
  EXPECT_EQ(h.At(kCentre + c.x, kCentre - 120), kGreen);
  EXPECT_EQ(h.At(kCentre + 120, kCentre + c.y), kGreen);
}

INSTANTIATE_TEST_SUITE_P(Commands, FlightDirector,
                         ::testing::Values(
                             // Bank 50 at zero bank: -6 x 50 = -300, held at -W.
                             DirectorCase{"BankAtLeftLimit", 50, 0, -150, 0},
                             DirectorCase{"BankWithinLimit", -10, 0, 60, 0},
                             DirectorCase{"PitchAtLowerLimit", 0, 20, 0, 150},
                             DirectorCase{"PitchWithinLimit", 0, -3, 0, -3 * kPitchScale}),
                         [](const auto& info) { return std::string(info.param.name); });

// Box, W and H all unequal: a window 900 wide and 400 high (gain 4), W 150, H 90.
TEST(FlightDirector, EachLimitAndTheGainFollowTheirOwnSize) {
  InstrumentHarness h(1000, 1000, "AttitudeBox=50,300,950,700\nFlightDirectorHeight=90\n" + kThickLines);
  h.SetToken(kTokenFlightDirectorOn, 1);
  h.SetToken(kTokenFlightDirectorBank, 10);
  h.SetToken(kTokenFlightDirectorPitch, 20);
  h.DrawFrame();
  // Vertical bar: at -4 x 10 = -40, reaching H up.
  EXPECT_EQ(h.At(kCentre - 40, kCentre - 75), kGreen);
  EXPECT_EQ(h.At(kCentre - 40, kCentre - 120), kDefaultSky);
  // Horizontal bar: 20 degrees up held at H, reaching W sideways.
  EXPECT_EQ(h.At(kCentre + 140, kCentre + 90), kGreen);
  EXPECT_EQ(h.At(kCentre + 120, kCentre + 150), kDefaultEarth);
  EXPECT_EQ(h.At(kCentre + 170, kCentre + 90), kDefaultEarth);
}

TEST(FlightDirector, SwitchedOnAfterTheRebuildFrameUsesTheGain) {
  InstrumentHarness h(1000, 1000, kThickLines);
  h.DrawFrame();  // the geometry is rebuilt while the director is off
  h.SetToken(kTokenFlightDirectorOn, 1);
  h.SetToken(kTokenFlightDirectorBank, 10);
  h.DrawFrame();
  // -6 x 10 = -60, not the centre line.
  EXPECT_EQ(h.At(kCentre - 60, kCentre - 120), kGreen);
  EXPECT_NE(h.At(kCentre, kCentre - 120), kGreen);
}

TEST(FlightDirector, NothingWhileOffOrWithoutTheBarSymbol) {
  for (const char* keys : {"", "AttitudeBarShape=V_SHAPE\n"}) {
    InstrumentHarness h(1000, 1000, keys + kThickLines);
    h.SetToken(kTokenFlightDirectorOn, std::string(keys).empty() ? 0 : 1);
    h.DrawFrame();
    EXPECT_EQ(h.At(kCentre, kCentre - 120), kDefaultSky) << keys;
    EXPECT_EQ(h.At(kCentre + 120, kCentre), kWhite) << keys;  // the horizon line
  }
}

// ---------------------------------------------------------------------------
// Window shapes clip sky and earth where the shape says.

struct ClipCase {
  const char* name;
  std::string keys;
  Point point;
  ARGB expected;
  double bank = 0;  // the window stays upright whatever the bank
};

class WindowShape : public ::testing::TestWithParam<ClipCase> {};

TEST_P(WindowShape, ClipsSkyAndEarth) {
  const ClipCase& c = GetParam();
  InstrumentHarness h(1000, 1000, c.keys);
  h.SetAttitude(0, c.bank);
  h.DrawFrame();
  EXPECT_EQ(h.At(c.point.x, c.point.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, WindowShape,
    ::testing::Values(
        ClipCase{"RectangleCorner", "", {203, 203}, kDefaultSky},
        ClipCase{"RectangleLeft", "", {190, 400}, kDefaultBackground},
        ClipCase{"RectangleBelow", "", {500, 810}, kDefaultBackground},
        // Corner arcs in 60 x 60 boxes (600 / 10).
        ClipCase{"RoundCornerCut", "AttitudeShape=ROUND_RECTANGLE", {203, 203}, kDefaultBackground},
        ClipCase{"RoundInsideArc", "AttitudeShape=ROUND_RECTANGLE", {235, 235}, kDefaultSky},
        ClipCase{"RoundEdge", "AttitudeShape=ROUND_RECTANGLE", {203, 400}, kDefaultSky},
        // The arc of radius 30 about (230, 230) meets the diagonal at 208.8.
        ClipCase{"RoundArcOutside", "AttitudeShape=ROUND_RECTANGLE", {205, 205}, kDefaultBackground},
        ClipCase{"RoundArcInside", "AttitudeShape=ROUND_RECTANGLE", {213, 213}, kDefaultSky},
        ClipCase{"RoundRatioFive",
                 "AttitudeShape=ROUND_RECTANGLE\nAttitudeCornerRatio=5",
                 {213, 213},
                 kDefaultBackground},
        // A ratio of 0 is a plain rectangle.
        ClipCase{"RoundRatioZero",
                 "AttitudeShape=ROUND_RECTANGLE\nAttitudeCornerRatio=0",
                 {203, 203},
                 kDefaultSky},
        ClipCase{"CircleInside", "AttitudeShape=CIRCLE", {600, 100}, kDefaultSky},
        ClipCase{"CircleSide", "AttitudeShape=CIRCLE", {110, 450}, kDefaultSky},
        ClipCase{"CircleCorner", "AttitudeShape=CIRCLE", {120, 120}, kDefaultBackground},
        // The oval is the circle with its sides cut at cos(30) x R = 368.
        ClipCase{"OvalFlatSide", "AttitudeShape=OVAL", {110, 450}, kDefaultBackground},
        ClipCase{"OvalInsideSide", "AttitudeShape=OVAL", {140, 450}, kDefaultSky},
        ClipCase{"OvalTop", "AttitudeShape=OVAL", {600, 100}, kDefaultSky},
        ClipCase{"RectangleCornerBanked", "", {203, 203}, kDefaultSky, 30},
        ClipCase{"RectangleLeftBanked", "", {190, 400}, kDefaultBackground, 30},
        ClipCase{
            "RoundCornerCutBanked", "AttitudeShape=ROUND_RECTANGLE", {203, 203}, kDefaultBackground, -30},
        ClipCase{"OvalFlatSideBanked", "AttitudeShape=OVAL", {110, 450}, kDefaultBackground, 30},
        ClipCase{"OvalInsideSideBanked", "AttitudeShape=OVAL", {140, 450}, kDefaultSky, 30},
        ClipCase{"CircleMovedCentre",
                 "AttitudeShape=CIRCLE\nAttitudeCenter=300,500\n"
                 "AttitudeBankIndexRadius=200",
                 {380, 420},
                 kDefaultSky},
        ClipCase{"CircleMovedCentreOutside",
                 "AttitudeShape=CIRCLE\nAttitudeCenter=300,500\n"
                 "AttitudeBankIndexRadius=200",
                 {520, 400},
                 kDefaultBackground}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The bank pointer: filled, or an outline when its background is transparent.

TEST(BankPointer, FilledByDefaultOutlinedWhenTransparent) {
  struct Case {
    std::string keys;
    ARGB inside;
  };
  for (const Case& c :
       {Case{"", kBlack}, Case{"AttitudeBankIndicatorBackgroundColor=TRANSPARENT\n", kDefaultSky}}) {
    InstrumentHarness h(1000, 1000, "AttitudeShape=CIRCLE\nAttitudeForegroundThickness=6\n" + c.keys);
    h.DrawFrame();
    EXPECT_EQ(h.At(kCentre, kCentre - kRadius + 35), c.inside) << c.keys;
    if (c.inside != kBlack) {
      // Midpoint of the pointer's right edge, from the apex to the base.
      EXPECT_EQ(h.At(kCentre + 15, kCentre - kRadius + 26), kWhite);
    }
  }
}

TEST(BankPointer, SlipRectangleSlidesWithTheBall) {
  constexpr std::uint32_t kTokenBall = 69;
  InstrumentHarness h(1000, 1000, "AttitudeShape=CIRCLE\nAttitudeForegroundThickness=4\n");
  // Centred: the rectangle's left edge is half its width left of the centre.
  h.DrawFrame();
  const float top = kCentre - kRadius + 0.866f * 60;
  EXPECT_EQ(h.At(kCentre - 30, top + 15), kWhite);
  // Height s / 2: its bottom edge, and sky below it.
  EXPECT_EQ(h.At(kCentre, top + 30), kWhite);
  EXPECT_EQ(h.At(kCentre, top + 42), kDefaultSky);
  // A full deflection moves it right by its width.
  h.SetToken(kTokenBall, 127);
  h.DrawFrame();
  EXPECT_NE(h.At(kCentre - 30, top + 15), kWhite);
  EXPECT_EQ(h.At(kCentre + 30, top + 15), kWhite);
}

// ---------------------------------------------------------------------------
// The bank scale: ticks of L at 10 and 20 degrees, 2L at 30 and 60, triangles
// of side 2L (or ticks of L) at 45, and the zero triangle pointing inward.

struct ScaleCase {
  const char* name;
  std::string keys;
  float angle;     // degrees clockwise from straight up
  float distance;  // from the attitude centre
  bool drawn;
};

class BankScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(BankScale, MarksWhereTheScaleSays) {
  const ScaleCase& c = GetParam();
  InstrumentHarness h(1000, 1000, c.keys + kThickLines);
  h.DrawFrame();
  const double r = c.angle * M_PI / 180.0;
  const float x = static_cast<float>(kCentre + c.distance * std::sin(r));
  const float y = static_cast<float>(kCentre - c.distance * std::cos(r));
  EXPECT_EQ(h.At(x, y) == kWhite, c.drawn);
}

constexpr float kL = 50;                   // AttitudeBankIndexSize
constexpr float kTriangleHeight = 0.866f;  // of a side

INSTANTIATE_TEST_SUITE_P(
    Marks, BankScale,
    ::testing::Values(ScaleCase{"Ten", "", 10, kRadius + 0.8f * kL, true},
                      ScaleCase{"TenEnds", "", 10, kRadius + 1.4f * kL, false},
                      ScaleCase{"MinusTwenty", "", -20, kRadius + 0.8f * kL, true},
                      ScaleCase{"MinusTwentyEnds", "", -20, kRadius + 1.4f * kL, false},
                      ScaleCase{"Thirty", "", 30, kRadius + 1.6f * kL, true},
                      ScaleCase{"MinusThirty", "", -30, kRadius + 1.6f * kL, true},
                      ScaleCase{"ThirtyEnds", "", 30, kRadius + 2.4f * kL, false},
                      ScaleCase{"Sixty", "", 60, kRadius + 1.6f * kL, true},
                      ScaleCase{"MinusSixty", "", -60, kRadius + 1.6f * kL, true},
                      ScaleCase{"NoMarkAtFifteen", "", 15, kRadius + 0.5f * kL, false},
                      // The triangle's base lies 0.866 x 2L beyond its apex; inside it is open.
                      ScaleCase{"FortyFiveTriangleBase", "", 45, kRadius + kTriangleHeight * 2 * kL, true},
                      ScaleCase{"FortyFiveTriangleInside", "", -45, kRadius + 0.5f * kL, false},
                      ScaleCase{"FortyFiveTick", "AttitudeBankUseTriangles=off\n", -45, kRadius + 0.5f * kL,
                                true},
                      ScaleCase{"FortyFiveTickEnds", "AttitudeBankUseTriangles=off\n", 45,
                                kRadius + kTriangleHeight * 2 * kL, false},
                      ScaleCase{"LongerTicks", "AttitudeBankIndexSize=80\n", 10, kRadius + 70, true},
                      // The zero triangle, side 60, stands outside its apex on the scale.
                      ScaleCase{"ZeroTriangleBase", "", 0, kRadius + kTriangleHeight * 60, true},
                      ScaleCase{"ZeroTriangleInside", "", 0, kRadius + 25, false},
                      // A larger triangle: where the base of 60 lay is inside it now.
                      ScaleCase{"ZeroTriangleSize", "AttitudeBankTriangleSize=70\n", 0,
                                kRadius + kTriangleHeight * 60, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Frame variants.

struct FrameCase {
  const char* name;
  std::string keys;
  Point point;
  bool drawn;
};

class Frame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frame, DrawsWhereTheShapeAllows) {
  const FrameCase& c = GetParam();
  InstrumentHarness h(1000, 1000, c.keys + "\nAttitudeFrameThickness=8");
  h.DrawFrame();
  EXPECT_EQ(h.At(c.point.x, c.point.y) == kWhite, c.drawn);
}

// On the circle of radius R, 25 degrees left of the top and of the bottom.
constexpr Point kUpperArc{500 - 179.6f, 500 - 385.2f};
constexpr Point kLowerArc{500 - 179.6f, 500 + 385.2f};
// On that circle, 55 and 70 degrees from the top.
constexpr Point kTopArc55Left{500 - 348.1f, 500 - 243.8f};
constexpr Point kTopArc70Left{500 - 399.4f, 500 - 145.4f};
constexpr Point kTopArc70Right{500 + 399.4f, 500 - 145.4f};

// The left side is sampled above the centre line, where the speed index stands.
INSTANTIATE_TEST_SUITE_P(
    Variants, Frame,
    ::testing::Values(
        FrameCase{"RectangleFull", "AttitudeFrame=FULL", {198, 400}, true},
        FrameCase{"RectangleNone", "AttitudeFrame=NONE", {198, 400}, false},
        FrameCase{"RectangleTop", "AttitudeFrame=TOP", {198, 400}, false},
        FrameCase{"CircleFullTop", "AttitudeShape=CIRCLE\nAttitudeFrame=FULL", kUpperArc, true},
        FrameCase{"CircleFullBottom", "AttitudeShape=CIRCLE\nAttitudeFrame=FULL", kLowerArc, true},
        FrameCase{"CircleTopTop", "AttitudeShape=CIRCLE\nAttitudeFrame=TOP", kUpperArc, true},
        FrameCase{"CircleTopBottom", "AttitudeShape=CIRCLE\nAttitudeFrame=TOP", kLowerArc, false},
        // The arc runs from 30 degrees above the horizontal on one side to 30 on the other.
        FrameCase{"CircleTopLeftEnd", "AttitudeShape=CIRCLE\nAttitudeFrame=TOP", kTopArc55Left, true},
        FrameCase{"CircleTopPastLeftEnd", "AttitudeShape=CIRCLE\nAttitudeFrame=TOP", kTopArc70Left, false},
        FrameCase{"CircleTopPastRightEnd", "AttitudeShape=CIRCLE\nAttitudeFrame=TOP", kTopArc70Right, false},
        FrameCase{"OvalFull", "AttitudeShape=OVAL\nAttitudeFrame=FULL", kLowerArc, false},
        FrameCase{"OvalTop", "AttitudeShape=OVAL\nAttitudeFrame=TOP", kUpperArc, true},
        FrameCase{"RoundFull", "AttitudeShape=ROUND_RECTANGLE\nAttitudeFrame=FULL", {198, 400}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Geometry is built only while the rebuild flag is set.

TEST(Geometry, BuiltOnlyOnRebuild) {
  InstrumentHarness h(1000, 1000);
  h.SetToken(kTokenFlightDirectorOn, 1);
  ResetGeometryCountersForTesting();
  h.DrawFrame();
  GeometryCounters first = GetGeometryCountersForTesting();
  // At least the window, ladder circle, speed and altitude bands, symbol and
  // gain; the other elements add their own.
  EXPECT_GE(first.regions, 4);
  EXPECT_GE(first.polygon_builds, 2);

  ResetGeometryCountersForTesting();
  for (int frame = 0; frame < 3; ++frame) {
    h.SetAttitude(frame * 3.0, frame * 10.0);
    h.DrawFrame();
  }
  EXPECT_EQ(GetGeometryCountersForTesting().regions, 0);
  EXPECT_EQ(GetGeometryCountersForTesting().polygon_builds, 0);

  // A new image size rebuilds once.
  h.SetImageSize(800, 800);
  h.DrawFrame();
  h.DrawFrame();
  EXPECT_EQ(GetGeometryCountersForTesting().regions, first.regions);
  EXPECT_EQ(GetGeometryCountersForTesting().polygon_builds, first.polygon_builds);
}

}  // namespace
