// The instrument frame: configuration, geometry rebuild, render order, the
// brightness knob and the shared data block.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config_readers.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "instrument_harness.h"
#include "isis_gauge.h"

namespace {

using test_support::InstrumentHarness;
using test_support::PfdFile;

// COLORREF keeps red in the low byte and blue in the high one, so red is 0x0000FF and blue
// 0xFF0000. Pixels read back from a drawn frame further down are ARGB and have the opposite order.
constexpr COLORREF kRefWhite = 0xFFFFFF;
constexpr COLORREF kRefRed = 0x0000FF;
constexpr COLORREF kRefBlue = 0xFF0000;
constexpr COLORREF kRefYellow = 0x00FFFF;

// Wrapping the text makes EXPECT_EQ compare characters; two char16_t pointers would be compared by
// address. The text must end in a zero character.
std::u16string Text(const char16_t* text) { return std::u16string(text); }

// A display configured from keys, without a surface.
struct Configured {
  // No frame is drawn here, so the fields hold what reading the keys left in them, before the
  // geometry rebuild changes boxes and scales.
  explicit Configured(const std::string& keys) : harness(100, 100, keys) {}
  // The reference points into the harness, so the Configured object has to outlive it. The tests
  // keep it in a named local for that reason.
  IsisGauge& d() { return harness.gauge(); }
  InstrumentHarness harness;
};

// ---------------------------------------------------------------------------
// Configuration

TEST(Config, DefaultsWhenEveryKeyIsMissing) {
  Configured c("");
  IsisGauge& d = c.d();
  EXPECT_STREQ(d.section_name, "PFD");
  EXPECT_EQ(d.configured, 1);
  EXPECT_EQ(d.paint_count, kIsisPaintCount);
  EXPECT_EQ(d.font_count, kIsisFontCount);

  struct Paint {
    int slot;
    std::int32_t kind;
    COLORREF colour;
  };
  // The kind is checked with the colour because one setting can need a pen, a brush, both, only
  // the colour value or nothing. The colours are in COLORREF order: the earth value 0x0064C8 is
  // red 200, green 100, blue 0, and the sky value 0xFF3232 is 50,50,255.
  for (const Paint& p :
       {Paint{kPaintForeground, kPaintPenAndBrush, kRefWhite}, Paint{kPaintBackground, kPaintPenAndBrush, 0},
        Paint{kPaintEarth, kPaintBrush, 0x0064C8}, Paint{kPaintSky, kPaintBrush, 0xFF3232},
        Paint{kPaintAttitudeForeground, kPaintPenAndBrush, kRefWhite},
        Paint{kPaintAttitudeFrame, kPaintPen, kRefWhite}, Paint{kPaintBarForeground, kPaintPen, kRefYellow},
        Paint{kPaintBarBackground, kPaintBrush, 0}, Paint{kPaintFlightDirector, kPaintPen, 0x00FF00},
        Paint{kPaintBankIndicatorBackground, kPaintBrush, 0},
        Paint{kPaintAltitudeHatch, kPaintColourOnly, kRefWhite}, Paint{kPaintAltitudeGround, kPaintNone, 0},
        Paint{kPaintInfoFirst + 24, kPaintBrush, kRefWhite},
        Paint{kPaintUserMessageFirst + 9, kPaintBrush, kRefWhite}}) {
    EXPECT_EQ(d.paints[p.slot].kind, p.kind) << "paint " << p.slot;
    EXPECT_EQ(d.paints[p.slot].base_colour, p.colour) << "paint " << p.slot;
  }
  EXPECT_EQ(Text(d.font_specs[kFontAttitude].face), u"Courier");
  EXPECT_EQ(d.font_specs[kFontAttitude].size, 75);
  // The small HSI font is half the HSI size in whole numbers: 75 / 2 gives 37.
  EXPECT_EQ(d.font_specs[kFontHsiSmall].size, 37);

  const AttitudeLayout& a = d.attitude;
  EXPECT_EQ(a.shape, kAttitudeShapeRectangle);
  EXPECT_EQ(a.bar_shape, kBarBarShape);
  EXPECT_EQ(a.digit_location, kDigitsBoth);
  EXPECT_FLOAT_EQ(a.ladder_step, 2.5f);
  EXPECT_FLOAT_EQ(a.bank_radius, 425.0f);
  EXPECT_FLOAT_EQ(a.box.width, 600.0f);

  EXPECT_EQ(Text(d.info_items[0].label), u"A/P");
  EXPECT_EQ(Text(d.info_items[2].label), u"A/THR");
  EXPECT_EQ(Text(d.info_items[11].label), u"STD");
  EXPECT_FLOAT_EQ(d.info_items[13].position.x, -1000.0f);
  EXPECT_EQ(d.info_items[20].display_mode, kInfoAlways);
  EXPECT_EQ(d.info_items[20].alignment, kAlignHCenter);
  for (const InfoItem& item : d.info_items) EXPECT_EQ(item.visible, 1);
  for (const UserMessage& message : d.user_messages) EXPECT_EQ(message.on, 0);
  EXPECT_EQ(d.baro_format, kBaroNone);
  EXPECT_EQ(d.speed.max_speed_shape, 3);
  EXPECT_EQ(d.altitude.rolling_digits, 2);
}

// Keys whose default is another key's value.
TEST(Config, DefaultsFollowTheKeysReadBefore) {
  // Each key set here is one that others fall back to. The values differ from the built-in
  // defaults, so a slot that took the default instead of following its leader fails.
  Configured c(
      "ForegroundColor=RED\n"
      "APArmThickness=3\n"
      "ForegroundThickness=2\n"
      "SpeedTapeFont=Arial\nSpeedTapeFontSize=50\n"
      "SpeedWindowFontSize=60\n"
      "HSIFontSize=41\n"
      "VOR2NeedleColor=BLUE\n"
      "InfoVOR1IdFont=Mono\nInfoVOR1IdFontSize=33\n"
      "InfoVOR2IdAlignment=RIGHT\n"
      "InfoVOR1IdDisplay=NEVER\n"
      "InfoVOR2IdDisplay=ON_SIGNAL\n");
  IsisGauge& d = c.d();
  // None of these slots has a colour key of its own in the text above, so the red can only have
  // come down from ForegroundColor, directly or through another slot.
  for (int slot : std::initializer_list<int>{
           kPaintAttitudeForeground, kPaintAttitudeFrame, kPaintSpeedTapeForeground,
           kPaintAltitudeTapeForeground, kPaintAltitudeWindowForeground, kPaintHsiForeground, kPaintHsiIndex,
           kPaintInfoFirst + 0, kPaintInfoFirst + 1, kPaintInfoFirst + 13, kPaintUserMessageFirst}) {
    EXPECT_EQ(d.paints[slot].base_colour, kRefRed) << "paint " << slot;
  }
  // The engage pen has no thickness key here and takes the 3 given for the arm pen, not the
  // general thickness of 2.
  EXPECT_FLOAT_EQ(d.paints[kPaintApEngage].thickness, 3.0f);
  EXPECT_FLOAT_EQ(d.paints[kPaintHsiForeground].thickness, 2.0f);
  EXPECT_FLOAT_EQ(d.paints[kPaintHsiIndex].thickness, 2.0f);

  // Altitude tape from the speed tape, window from the speed window, drum
  // from the window.
  EXPECT_EQ(Text(d.font_specs[kFontAltitudeTape].face), u"Arial");
  EXPECT_EQ(d.font_specs[kFontAltitudeTape].size, 50);
  // Only the size of the speed window font was set, so the face stays Courier. The Arial given for
  // the speed tape must not leak into the windows.
  EXPECT_EQ(Text(d.font_specs[kFontAltitudeWindow].face), u"Courier");
  // The 60 passes through two steps: speed window to altitude window, then altitude window to
  // drum. Reading these keys in another order would break the chain.
  EXPECT_EQ(d.font_specs[kFontAltitudeRolling].size, 60);
  // Half of HSIFontSize=41, rounded down to 20.
  EXPECT_EQ(d.font_specs[kFontHsiSmall].size, 20);

  // Information items take their defaults from the leader items.
  EXPECT_EQ(d.paints[kPaintInfoFirst + 17].base_colour, kRefBlue);   // VOR2Bearing
  EXPECT_EQ(d.paints[kPaintInfoFirst + 19].base_colour, kRefBlue);   // ADFId
  // This stays white although ForegroundColor is red and the VOR2 needle is blue, so the
  // identifier text follows neither of them, unlike its neighbours.
  EXPECT_EQ(d.paints[kPaintInfoFirst + 16].base_colour, kRefWhite);  // VOR2Id
  EXPECT_EQ(Text(d.font_specs[kFontInfoFirst + 24].face), u"Mono");  // Course
  EXPECT_EQ(d.font_specs[kFontInfoFirst + 17].size, 33);             // VOR2Bearing via VOR2Id
  // A named alignment such as RIGHT is stored together with the top flag. An item without an
  // alignment key, like item 13 below, keeps plain horizontal centring.
  EXPECT_EQ(d.info_items[17].alignment, kAlignRight | kAlignTop);
  EXPECT_EQ(d.info_items[18].alignment, kAlignRight | kAlignTop);
  EXPECT_EQ(d.info_items[13].alignment, kAlignHCenter);
  EXPECT_EQ(d.info_items[14].display_mode, kInfoNever);
  EXPECT_EQ(d.info_items[16].display_mode, kInfoOnSignal);
  EXPECT_EQ(d.info_items[17].display_mode, kInfoOnSignal);
  // NEVER was given only for VOR1Id, so item 21 follows that one and not the ON_SIGNAL of VOR2Id.
  EXPECT_EQ(d.info_items[21].display_mode, kInfoNever);
}

// One configuration text with the checks that belong to it. The name becomes part of the test
// name, so it must be unique and made of letters and digits.
struct KeyCase {
  const char* name;
  // A std::string and not a literal, because the long-text case builds its keys at run time.
  std::string keys;
  // Checks the display after reading.
  void (*check)(const IsisGauge&);
};

// The fixture holds no state of its own; it only carries the parameter.
class ConfigKey : public ::testing::TestWithParam<KeyCase> {};

// Each case gets a freshly configured display, so keys from one case can't affect another. The
// checks are lambdas without captures, which is what lets them convert to the plain function
// pointer in KeyCase.
TEST_P(ConfigKey, ReadsAsConfigured) {
  Configured c(GetParam().keys);
  GetParam().check(c.d());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigKey,
    ::testing::Values(KeyCase{"HeadingShapeListIsShorter", "APHeadingIndexShape=DOUBLE_TRIANGLE_MIRRORED",
                              [](const IsisGauge& d) {
                                // The heading index accepts fewer shape words than the altitude
                                // index. A word outside its list falls back to the triangle, while
                                // the next case shows the same word accepted for altitude.
                                EXPECT_EQ(d.ap_index.heading_shape, kIndexTriangle);
                              }},
                      KeyCase{"AltitudeShapeListIsFull", "APAltitudeIndexShape=DOUBLE_TRIANGLE_MIRRORED",
                              [](const IsisGauge& d) {
                                EXPECT_EQ(d.ap_index.altitude_shape, kIndexDoubleTriangleMirrored);
                              }},
                      KeyCase{"UnknownBandWordIsLineAndDots", "SpeedTapeMaxSpeedShape=SCALE",
                              [](const IsisGauge& d) { EXPECT_EQ(d.speed.max_speed_shape, 3); }},
                      KeyCase{"TransparentWhereAllowed", "APArmColor=TRANSPARENT\nSkyColor=TRANSPARENT",
                              [](const IsisGauge& d) {
                                // TRANSPARENT is recorded as a flag beside the paint, and only for
                                // paints that allow it. For the sky the flag stays 0 and the word
                                // reads as colour 0, not as the sky's default colour.
                                EXPECT_EQ(d.paint_transparent[kPaintApArm], 1);
                                EXPECT_EQ(d.paint_transparent[kPaintSky], 0);
                                EXPECT_EQ(d.paints[kPaintSky].base_colour, 0u);
                              }},
                      KeyCase{"OneRollingDigitIsNone",
                              "AltitudeWindowRollingDigits=1\nAltitudeWindowRollingStep=20\n"
                              "AltitudeWindowRollingHeight=40",
                              [](const IsisGauge& d) {
                                // A drum of one digit is treated as no drum, and the keys that
                                // depend on it are then left alone: the step stays 10 instead of
                                // 20 and the height 0 instead of 40.
                                EXPECT_EQ(d.altitude.rolling_digits, 0);
                                EXPECT_EQ(d.altitude.rolling_step, 10);
                                EXPECT_FLOAT_EQ(d.altitude.rolling_height, 0.0f);
                              }},
                      KeyCase{"BarGroundIsAPen",
                              "AltitudeGroundAspect=BAR\n"
                              "AltitudeGroundColor=RED\nAltitudeGroundThickness=3",
                              [](const IsisGauge& d) {
                                // BAR swaps the roles of two paints. By default the ground slot is
                                // unused and the hatch slot holds a colour; with BAR the ground
                                // slot becomes a pen with its own colour and thickness and the
                                // hatch slot is unused.
                                EXPECT_EQ(d.paints[kPaintAltitudeGround].kind, kPaintPen);
                                EXPECT_EQ(d.paints[kPaintAltitudeGround].base_colour, kRefRed);
                                EXPECT_FLOAT_EQ(d.paints[kPaintAltitudeGround].thickness, 3.0f);
                                EXPECT_EQ(d.paints[kPaintAltitudeHatch].kind, kPaintNone);
                              }},
                      KeyCase{"LongTextsAreCut",
                              "InfoAPLabel=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
                              "UserMessage1Label=" +
                                  std::string(60, 'm'),
                              [](const IsisGauge& d) {
                                // The label keeps 19 characters, A to S out of 26, and must still
                                // end in a zero, since Text reads up to it.
                                EXPECT_EQ(Text(d.info_items[0].label), u"ABCDEFGHIJKLMNOPQRS");
                                // User messages have more room than info labels: 49 of the 60
                                // characters stay.
                                EXPECT_EQ(Text(d.user_messages[0].label).size(), 49u);
                              }},
                      KeyCase{"EmptyMessageLabelSwitchesItOff",
                              "UserMessage3Label=\nUserMessage3Position=10,10\n"
                              "UserMessage2Label=Hello_World\nUserMessage2Alignment=LEFT",
                              [](const IsisGauge& d) {
                                // Message keys count from 1 and the array from 0, so UserMessage3
                                // is element 2. With an empty label the message stays off and its
                                // other keys are not taken: the position remains 0 although 10,10
                                // was given.
                                EXPECT_EQ(d.user_messages[2].on, 0);
                                EXPECT_FLOAT_EQ(d.user_messages[2].position.x, 0.0f);
                                EXPECT_EQ(d.user_messages[1].on, 1);
                                // An underscore in a label stands for a space.
                                EXPECT_EQ(Text(d.user_messages[1].label), u"Hello World");
                                EXPECT_EQ(d.user_messages[1].alignment, kAlignLeft | kAlignTop);
                                // A message that is on but has no position key gets the default of
                                // -1000, unlike the message above that was never switched on.
                                EXPECT_FLOAT_EQ(d.user_messages[1].position.y, -1000.0f);
                              }},
                      KeyCase{"BaroKeys", "InfoBaroFormat=mb\nInfoBaroMbSuffix=_hPa\nInfoMachMin=0.5",
                              [](const IsisGauge& d) {
                                // The format word is given in lower case here and is still
                                // recognised.
                                EXPECT_EQ(d.baro_format, kBaroMb);
                                // The underscore rule holds for suffixes too, and a leading one
                                // survives as a leading space that separates the unit from the
                                // number.
                                EXPECT_EQ(Text(d.baro_mb_suffix), u" hPa");
                                EXPECT_FLOAT_EQ(d.info_items[7].threshold, 0.5f);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// Every attitude key lands in its own field.
TEST(Config, AttitudeKeysReadIntoTheirFields) {
  // The layout numbers are all different from one another, so two keys swapped between fields fail
  // here. Keep that property when adding a key.
  Configured c(
      "AttitudeShape=ROUND_RECTANGLE\nAttitudeBox=100,150,700,850\nAttitudeCornerRatio=7\n"
      "PitchAngleVisibleRange=25\nAttitudeBankIndexRadius=333\nAttitudeBankIndexSize=41\n"
      "AttitudeBankUseTriangles=off\nAttitudeBankTriangleSize=31\nAttitudeDigitOffset=222\n"
      "AttitudePitchLadderStep=5\nAttitudePitchLadderSize10=91\nAttitudePitchLadderSize5=61\n"
      "AttitudePitchLadderSize2.5=21\nAttitudePitchLadderOriented=on\n"
      "AttitudePitchLadderHeight=17\nAttitudeBankIndicatorSize=44\nAttitudeFrame=TOP\n"
      "AttitudeDigitLocation=LEFT\nAttitudeBarWidth=151\nAttitudeBarThickness=19\n"
      "FlightDirectorHeight=133\nAttitudeBarPosition=55\nFlightDirectorWidth=144\n"
      "AttitudeFont=Mono\nAttitudeFontSize=66\nAttitudeFontStyle=BOLD_ITALIC\n"
      "EarthColor=RED\nSkyColor=BLUE\nAttitudeForegroundColor=YELLOW\n"
      "AttitudeForegroundThickness=2\nAttitudeFrameThickness=3\n"
      "AttitudeBankIndicatorBackgroundColor=TRANSPARENT\nAttitudeBarForegroundColor=RED\n"
      "AttitudeBarForegroundThickness=4\nAttitudeBarBackgroundColor=BLUE\n"
      "FlightDirectorThickness=5\nFlightDirectorForegroundColor=YELLOW\n");
  const IsisGauge& d = c.d();
  const AttitudeLayout& a = d.attitude;
  EXPECT_EQ(a.shape, kAttitudeShapeRoundRectangle);
  EXPECT_FLOAT_EQ(a.box.x, 100);
  EXPECT_FLOAT_EQ(a.box.y, 150);
  // The box key gives left, top, right and bottom edges, while the field stores a size: 700 - 100
  // is 600 wide and 850 - 150 is 700 high.
  EXPECT_FLOAT_EQ(a.box.width, 600);
  EXPECT_FLOAT_EQ(a.box.height, 700);
  EXPECT_EQ(a.corner_ratio, 7);
  EXPECT_FLOAT_EQ(a.visible_range, 25);
  EXPECT_FLOAT_EQ(a.bank_radius, 333);
  EXPECT_EQ(a.bank_index_size, 41);
  EXPECT_EQ(a.use_triangles, 0);
  EXPECT_FLOAT_EQ(a.bank_triangle_size, 31);
  EXPECT_FLOAT_EQ(a.digit_offset, 222);
  EXPECT_FLOAT_EQ(a.ladder_step, 5);
  EXPECT_FLOAT_EQ(a.ladder_size10, 91);
  EXPECT_FLOAT_EQ(a.ladder_size5, 61);
  EXPECT_FLOAT_EQ(a.ladder_size2_5, 21);
  EXPECT_EQ(a.ladder_oriented, 1);
  // The height is taken here, where the ladder is switched to oriented. The next test leaves that
  // key out and sees the default of 10.
  EXPECT_FLOAT_EQ(a.ladder_height, 17);
  EXPECT_FLOAT_EQ(a.bank_indicator_size, 44);
  EXPECT_EQ(a.frame, kFrameTop);
  EXPECT_EQ(a.digit_location, kDigitsLeft);
  EXPECT_FLOAT_EQ(a.bar_width, 151);
  EXPECT_FLOAT_EQ(a.bar_thickness, 19);
  EXPECT_FLOAT_EQ(a.fd_height, 133);
  EXPECT_FLOAT_EQ(a.bar_position, 55);
  EXPECT_FLOAT_EQ(a.fd_width, 144);
  EXPECT_EQ(Text(d.font_specs[kFontAttitude].face), u"Mono");
  EXPECT_EQ(d.font_specs[kFontAttitude].size, 66);
  // Style bits as in GDI+: bold is 1 and italic is 2, so both give 3.
  EXPECT_EQ(d.font_specs[kFontAttitude].style, 3);

  struct Paint {
    int slot;
    COLORREF colour;
    // A negative width marks a paint whose thickness isn't checked; those entries are brushes.
    float width;
  };
  // The frame has no colour key in the text above, so its yellow comes from the attitude
  // foreground. Its thickness has a key and is 3, not the foreground's 2.
  for (const Paint& p :
       {Paint{kPaintEarth, kRefRed, -1}, Paint{kPaintSky, kRefBlue, -1},
        Paint{kPaintAttitudeForeground, kRefYellow, 2}, Paint{kPaintAttitudeFrame, kRefYellow, 3},
        Paint{kPaintBarForeground, kRefRed, 4}, Paint{kPaintBarBackground, kRefBlue, -1},
        Paint{kPaintFlightDirector, kRefYellow, 5}}) {
    EXPECT_EQ(d.paints[p.slot].base_colour, p.colour) << "paint " << p.slot;
    if (p.width >= 0) {
      EXPECT_FLOAT_EQ(d.paints[p.slot].thickness, p.width) << "paint " << p.slot;
    }
  }
  EXPECT_EQ(d.paint_transparent[kPaintBankIndicatorBackground], 1);
}

// Keys read only for some shapes keep their defaults otherwise.
TEST(Config, AttitudeKeysOfOtherShapesAreNotRead) {
  // The values given differ from the defaults of 10, 50, 150 and 10, so a key that was read after
  // all would show.
  Configured c(
      "AttitudeShape=CIRCLE\nAttitudeCornerRatio=3\nAttitudeBarShape=NONE\n"
      "AttitudeBarPosition=9\nFlightDirectorWidth=9\nAttitudePitchLadderHeight=9\n");
  const AttitudeLayout& a = c.d().attitude;
  EXPECT_EQ(a.corner_ratio, 10);
  EXPECT_FLOAT_EQ(a.bar_position, 50);
  EXPECT_FLOAT_EQ(a.fd_width, 150);
  EXPECT_FLOAT_EQ(a.ladder_height, 10);
}

// ---------------------------------------------------------------------------
// Geometry rebuild

struct GeometryCase {
  const char* name;
  std::string keys;
  BoxF box;
  PointF centre;
  // Expected pixels-independent factor from pitch angle to layout distance, worked out by hand for
  // each case.
  float pitch_scale;
};

class Geometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(Geometry, AttitudeBoxCentreAndDerivedValues) {
  const GeometryCase& c = GetParam();
  // Reading the keys alone isn't enough: the frame drawn next rebuilds the geometry, and only then
  // do the derived fields hold their final values.
  InstrumentHarness h(200, 200, c.keys);
  h.DrawFrame();
  const AttitudeLayout& a = h.gauge().attitude;
  // For round shapes the box is derived from the centre and the bank radius, and a configured box
  // is overwritten. With centre 500 and radius 425 the box starts at 75 and is 850 wide.
  EXPECT_FLOAT_EQ(a.box.x, c.box.x);
  EXPECT_FLOAT_EQ(a.box.y, c.box.y);
  EXPECT_FLOAT_EQ(a.box.width, c.box.width);
  EXPECT_FLOAT_EQ(a.box.height, c.box.height);
  // For rectangles it works the other way: the centre is taken from the box and a configured
  // centre is overwritten. A box at 100,200 of 600 by 400 gives 400,400.
  EXPECT_FLOAT_EQ(a.center.x, c.centre.x);
  EXPECT_FLOAT_EQ(a.center.y, c.centre.y);
  // The scale is the bank radius divided by the visible range. The oval case has 300 / 30 = 10,
  // and 21.25 is 425 / 20. A configured range of 0 has to end in that same value.
  EXPECT_FLOAT_EQ(a.pitch_scale, c.pitch_scale);
  // At a scale of 21.25 this is 2762.5, and the half width below is 1.5 * 425 = 637.5.
  EXPECT_FLOAT_EQ(a.sky_half_length, 130.0f * c.pitch_scale);
  EXPECT_FLOAT_EQ(a.sky_half_width, 1.5f * a.bank_radius);
  // Guards the zero-range case, where a plain division would give infinity.
  EXPECT_TRUE(std::isfinite(a.pitch_scale));
  EXPECT_NE(h.gauge().regions[kRegionAttitude], nullptr);
}

// Besides one case per shape, the list covers a corner ratio of 0, a zero visible range, and keys
// that the chosen shape must ignore.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Geometry,
    ::testing::Values(
        GeometryCase{"Rectangle", "AttitudeBox=100,200,700,600", {100, 200, 600, 400}, {400, 400}, 21.25f},
        GeometryCase{"Circle",
                     "AttitudeShape=CIRCLE\nAttitudeCenter=500,500\n"
                     "AttitudeBankIndexRadius=425",
                     {75, 75, 850, 850},
                     {500, 500},
                     21.25f},
        GeometryCase{"Oval",
                     "AttitudeShape=OVAL\nAttitudeCenter=400,450\n"
                     "AttitudeBankIndexRadius=300\nPitchAngleVisibleRange=30",
                     {100, 150, 600, 600},
                     {400, 450},
                     10.0f},
        GeometryCase{"RoundCornerRatioZero",
                     "AttitudeShape=ROUND_RECTANGLE\nAttitudeCornerRatio=0",
                     {200, 200, 600, 600},
                     {500, 500},
                     21.25f},
        GeometryCase{"CircleIgnoresTheBox",
                     "AttitudeShape=CIRCLE\nAttitudeBox=0,0,100,100",
                     {75, 75, 850, 850},
                     {500, 500},
                     21.25f},
        GeometryCase{
            "RectangleIgnoresTheCentre", "AttitudeCenter=100,100", {200, 200, 600, 600}, {500, 500}, 21.25f},
        GeometryCase{
            "VisibleRangeZero", "PitchAngleVisibleRange=0", {200, 200, 600, 600}, {500, 500}, 21.25f}),
    [](const auto& info) { return std::string(info.param.name); });

// This plain test shares the fixture's name without a clash, because the parameterised tests are
// registered under the Shapes/ prefix.
TEST(Geometry, BandRegionsOnlyForTheElementsShown) {
  {
    InstrumentHarness h(200, 200);
    h.DrawFrame();
    EXPECT_NE(h.gauge().regions[kRegionSpeedTape], nullptr);
    EXPECT_NE(h.gauge().regions[kRegionAltitudeTape], nullptr);
    // The default HSI is not a tape, so no heading region is made until HSIShape=TAPE in the
    // second block.
    EXPECT_EQ(h.gauge().regions[kRegionHeadingTape], nullptr);
    EXPECT_EQ(h.gauge().regions[3], nullptr);
  }
  {
    InstrumentHarness h(200, 200, "SpeedTape=off\nAltitudeTape=off\nHSIShape=TAPE");
    h.DrawFrame();
    EXPECT_EQ(h.gauge().regions[kRegionSpeedTape], nullptr);
    EXPECT_EQ(h.gauge().regions[kRegionAltitudeTape], nullptr);
    EXPECT_NE(h.gauge().regions[kRegionHeadingTape], nullptr);
  }
}

TEST(Clear, FillsWithTheBackgroundColour) {
  InstrumentHarness h(200, 200, "BackgroundColor=0,128,0");
  // The first frame after power-on clears before its brightness is set.
  h.DrawFrame();
  // The second frame is the one that counts, since it clears with the brightness already set.
  h.DrawFrame();
  // The point lies outside the default attitude box of 200 to 800. Coordinates are layout units
  // and not pixels, which is why 950 works on a surface 200 pixels high. The configured 0,128,0
  // reads back as ARGB with full alpha.
  EXPECT_EQ(h.At(50, 950), 0xFF008000u);
}

// ---------------------------------------------------------------------------
// Render order: each element in turn, each through the virtual table.

class Recording : public IsisGauge {
 public:
  using IsisGauge::IsisGauge;
  std::vector<std::string> calls;

  // This override also runs the base version, so that the attitude steps it calls are recorded
  // after it. The other overrides only record, so nothing called from inside their base versions
  // would appear in the list.
  void DrawAttitude() override {
    calls.push_back("Attitude");
    IsisGauge::DrawAttitude();
  }
  void DrawSkyAndEarth() override { calls.push_back("SkyAndEarth"); }
  void DrawPitchLadder() override { calls.push_back("PitchLadder"); }
  void DrawBankPointer() override { calls.push_back("BankPointer"); }
  void DrawBankScale() override { calls.push_back("BankScale"); }
  void DrawAttitudeFrame() override { calls.push_back("AttitudeFrame"); }
  void DrawAircraftSymbol() override { calls.push_back("AircraftSymbol"); }
  void DrawFlightDirector() override { calls.push_back("FlightDirector"); }
  void DrawRadioAltitude() override { calls.push_back("RadioAltitude"); }
  void DrawMarkerBeacons() override { calls.push_back("MarkerBeacons"); }
  void DrawAltitude() override { calls.push_back("Altitude"); }
  void DrawFma() override { calls.push_back("Fma"); }
  void DrawVerticalSpeed() override { calls.push_back("VerticalSpeed"); }
  void DrawHsi() override { calls.push_back("Hsi"); }
  void DrawIls() override { calls.push_back("Ils"); }
  void DrawUserMessages() override { calls.push_back("UserMessages"); }
};

TEST(Render, DrawsTheElementsInOrder) {
  InstrumentHarness h(200, 200);
  // A second display on the harness's header, because the harness's own gauge is not a Recording.
  Recording display(h.header());
  PfdFile file("");
  // The keys must be read before drawing. The empty file leaves the defaults, with the standard
  // elements shown.
  display.ReadConfig(file.path());
  display.Draw(h.header());
  const std::vector<std::string> expected = {
      "Attitude",       "SkyAndEarth",   "PitchLadder",   "BankPointer", "BankScale", "AircraftSymbol",
      "FlightDirector", "AttitudeFrame", "RadioAltitude", "Altitude",    "Fma",       "Ils",
      "VerticalSpeed",  "Hsi",           "MarkerBeacons", "UserMessages"};
  // The whole sequence is compared, so a missing, repeated or moved element fails. Later elements
  // paint over earlier ones: the attitude frame has to follow the symbol and flight director, and
  // the user messages come last.
  EXPECT_EQ(display.calls, expected);
}

TEST(Render, LeavesTheDisplayFormatCentredOnItsLines) {
  InstrumentHarness h(200, 200);
  h.DrawFrame();
  // Starts with a value other than the expected one, so a query that fails and writes nothing
  // can't pass.
  StringAlignment line = StringAlignmentNear;
  GdipGetStringFormatLineAlign(h.gauge().string_format, &line);
  EXPECT_EQ(line, StringAlignmentCenter);
}

// ---------------------------------------------------------------------------
// Brightness knob

struct KnobCase {
  // A knob step from a given power state and brightness, with the brightness expected afterwards.
  const char* name;
  std::int32_t power_state;
  float start;
  bool up;
  float expected;
};

class Knob : public ::testing::TestWithParam<KnobCase> {};

TEST_P(Knob, StepsOnlyWhileOn) {
  const KnobCase& c = GetParam();
  Configured configured("");
  IsisGauge& d = configured.d();
  // State and brightness are set directly, so the fading states can be tested without drawing
  // frames to reach them.
  d.power_state = c.power_state;
  d.brightness = c.start;
  if (c.up) {
    d.BrightnessUp();
  } else {
    d.BrightnessDown();
  }
  // A tolerance is used because steps of 0.05 are not exact in binary floating point.
  EXPECT_NEAR(d.brightness, c.expected, 1e-6);
}

// The range is limited only at the bottom: 1.0 goes up to 1.05, while 0.03 stops at 0 instead of
// going to -0.02. While off or fading in either direction the knob has no effect.
INSTANTIATE_TEST_SUITE_P(Steps, Knob,
                         ::testing::Values(KnobCase{"UpWhileOn", kPowerOn, 0.5f, true, 0.55f},
                                           KnobCase{"UpPastOne", kPowerOn, 1.0f, true, 1.05f},
                                           KnobCase{"DownWhileOn", kPowerOn, 0.5f, false, 0.45f},
                                           KnobCase{"DownToZero", kPowerOn, 0.03f, false, 0.0f},
                                           KnobCase{"UpWhileOff", kPowerOff, 0.5f, true, 0.5f},
                                           KnobCase{"DownWhileFadingIn", kPowerFadingIn, 0.5f, false, 0.5f},
                                           KnobCase{"UpWhileFadingOut", kPowerFadingOut, 0.5f, true, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Knob, RecolouresTheDrawing) {
  InstrumentHarness h(200, 200);
  h.DrawFrame();
  // The expected colour below is only valid if the first frame ended at full brightness with the
  // power on, so the test stops here otherwise.
  ASSERT_EQ(h.gauge().power_state, kPowerOn);
  ASSERT_FLOAT_EQ(h.gauge().brightness, 1.0f);
  h.gauge().BrightnessDown();
  // The knob changes only the brightness value; the new colour reaches the surface with the next
  // frame.
  h.DrawFrame();
  // Sky 50,50,255 at brightness 0.95.
  EXPECT_EQ(h.At(400, 300), 0xFF2F2FF2u);
}

// ---------------------------------------------------------------------------
// Shared data block

struct SharedBlock {
  // Zeroed, so a field that a test doesn't set reads as 0.
  unsigned char bytes[32] = {};
  // Copies bytes, so the offset needn't be aligned for an int. It must leave room for four bytes
  // within the 32.
  void Set(int offset, std::int32_t value) { std::memcpy(bytes + offset, &value, sizeof value); }
};

// Counts attempts to bind, whether or not they succeed, which is how the retries become visible.
std::size_t BindCalls() { return fsx::standin::testing::CountCalls(fsx::kSlotBindNamedVariable); }

TEST(SharedBlock, RetriedEachFrameUntilPublished) {
  InstrumentHarness h(100, 100, "InfoBaroFormat=IN_HG");
  h.DrawFrame();
  h.DrawFrame();
  // Nothing is published yet, so two frames mean two attempts, and the format from the keys stays
  // in force.
  EXPECT_EQ(BindCalls(), 2u);
  EXPECT_EQ(h.gauge().baro_format, kBaroInHg);

  SharedBlock block;
  block.Set(kSharedBaroUnitOffset, 1);
  fsx::standin::PublishNamedVariable(kSharedBlockName, block.bytes);
  h.DrawFrame();  // binds; nothing copied yet
  EXPECT_EQ(BindCalls(), 3u);
  EXPECT_EQ(h.gauge().baro_format, kBaroInHg);
  h.DrawFrame();
  h.DrawFrame();
  // Once bound, no further attempt is made: the count stays at 3 over two more frames.
  EXPECT_EQ(BindCalls(), 3u);
  // The unit in the block wins over the IN_HG from the keys.
  EXPECT_EQ(h.gauge().baro_format, kBaroMb);
}

// Values placed in the block and the format they must lead to.
struct BlockCase {
  std::int32_t unit;
  std::int32_t standard;
  std::int32_t format;
};

class SharedBlockFields : public ::testing::TestWithParam<BlockCase> {};

TEST_P(SharedBlockFields, DecideTheBaroFormatEveryFrame) {
  const BlockCase& c = GetParam();
  // The gauge reads these bytes in place, so the block must stay alive while frames are drawn.
  SharedBlock block;
  block.Set(kSharedBaroUnitOffset, c.unit);
  block.Set(kSharedStandardPressureOffset, c.standard);
  // Starting from NONE shows that the format comes from the block, as no expected result is NONE.
  InstrumentHarness h(100, 100, "InfoBaroFormat=NONE");
  fsx::standin::PublishNamedVariable(kSharedBlockName, block.bytes);
  h.DrawFrame();
  // The first frame only binds; the second copies the fields.
  h.DrawFrame();
  EXPECT_EQ(h.gauge().baro_format, c.format);
  // The value is copied as it stands: 7 remains 7 and isn't reduced to 1.
  EXPECT_EQ(h.gauge().standard_pressure, c.standard);
  // A change in the block shows at the next frame.
  block.Set(kSharedBaroUnitOffset, c.unit == 1 ? 0 : 1);
  h.DrawFrame();
  EXPECT_EQ(h.gauge().baro_format, c.unit == 1 ? kBaroInHg : kBaroMb);
}

// Only unit 1 means millibars; 0 and 2 both give inches. The standard pressure field doesn't
// influence the format, as unit 1 gives the same result with 0 and with 7.
INSTANTIATE_TEST_SUITE_P(Units, SharedBlockFields,
                         ::testing::Values(BlockCase{1, 0, kBaroMb}, BlockCase{0, 1, kBaroInHg},
                                           BlockCase{2, 0, kBaroInHg}, BlockCase{1, 7, kBaroMb}));

}  // namespace
