// The information items and user messages: what each item shows for the
// simulator's values, when it is hidden, and where its text lands.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fsx/standin.h"
#include "info_items.h"
#include "instrument_harness.h"
#include "isis_gauge.h"

namespace {

using test_support::InstrumentHarness;

// Token numbers of the simulator variables the items show.
constexpr std::uint32_t kTokenNav1Frequency = 24;
constexpr std::uint32_t kTokenNav2Frequency = 27;
// The ADF frequency is spread over two values whose hex digits are read as decimal digits, so a
// test has to set both halves to get a whole frequency.
constexpr std::uint32_t kTokenAdfFrequencyLow = 16;
constexpr std::uint32_t kTokenAdfFrequencyHigh = 18;
constexpr std::uint32_t kTokenAdfIdent = 19;
constexpr std::uint32_t kTokenAdfValid = 20;
constexpr std::uint32_t kTokenNav1Dme = 31;
constexpr std::uint32_t kTokenNav2Dme = 35;
constexpr std::uint32_t kTokenAdfRelative = 39;
constexpr std::uint32_t kTokenNav1Course = 45;
constexpr std::uint32_t kTokenNav1Ident = 47;
constexpr std::uint32_t kTokenNav2Ident = 56;
constexpr std::uint32_t kTokenVor2Bearing = 59;
constexpr std::uint32_t kTokenOnGround = 60;
constexpr std::uint32_t kTokenMach = 64;
constexpr std::uint32_t kTokenVerticalSpeed = 65;
constexpr std::uint32_t kTokenBaroMb = 75;
constexpr std::uint32_t kTokenBaroInHg = 76;
constexpr std::uint32_t kTokenHeading = 81;
constexpr std::uint32_t kTokenApMaster = 103;
constexpr std::uint32_t kTokenApHeading = 107;
constexpr std::uint32_t kTokenApAltitude = 109;
constexpr std::uint32_t kTokenYawDamper = 114;
constexpr std::uint32_t kTokenApAirspeed = 116;
constexpr std::uint32_t kTokenAutothrottle = 123;
constexpr std::uint32_t kTokenVor1Bearing = 550;
constexpr std::uint32_t kTokenGroundSpeed = 551;
constexpr std::uint32_t kTokenRadioHeight = 614;
constexpr std::uint32_t kTokenDecisionHeight = 615;
constexpr std::uint32_t kTokenFlightDirector = 792;
// True airspeed has no token number here. Tests give it a value through this expression text with
// SetExpressionValue, not with SetToken.
constexpr char kTrueAirspeed[] = "(A:AIRSPEED TRUE, knot)";

// Heights in the cases are thought of in feet and divided by this before they go into a token, so
// 1500 / kFeetPerMetre stands for 1500 feet, about 457.2 in the token.
constexpr double kFeetPerMetre = 3.2808;

// The numbers index the gauge's info_items array and are also added to kPaintInfoFirst and
// kFontInfoFirst to find an item's paint and font. They must keep the gauge's own order: a value
// moved here would make the tests read another item without any compile error.
enum Item : int {
  kAp = 0,
  kFd = 1,
  kAthr = 2,
  kYd = 3,
  kApSpeed = 4,
  kApAltitude = 5,
  kApHeading = 6,
  kMach = 7,
  kGs = 8,
  kTas = 9,
  kDh = 10,
  kBaro = 11,
  kVs = 12,
  kVor1Id = 13,
  kVor1Bearing = 14,
  kVor1Distance = 15,
  kVor2Id = 16,
  kVor2Bearing = 17,
  kVor2Distance = 18,
  kAdfId = 19,
  kAdfBearing = 20,
  kWaypointId = 21,
  kWaypointBearing = 22,
  kWaypointDistance = 23,
  kCourse = 24,
};

// Each 16-bit unit is narrowed by a plain cast, so the result is right for ASCII text, which is
// all these tests use. The loop stops at the zero unit, so the text must be terminated.
std::string Utf8(const char16_t* text) {
  std::string out;
  for (; *text != u'\0'; ++text) out += static_cast<char>(*text);
  return out;
}

// What item i shows this frame ("" for a hidden item).
std::string Shown(InstrumentHarness& h, int i) {
  // This reads the state the last DrawFrame left in the gauge, so a token set after that frame
  // does not show until another one is drawn.
  const InfoItem& item = h.gauge().info_items[i];
  // A hidden item gives this marker, which keeps it apart from a visible item whose text is empty.
  // With the autopilot off, for instance, the A/P item is visible and gives an empty string.
  if (!item.visible) return "<hidden>";
  // The buffer lives until the end of this function, so the text is copied into a std::string
  // before returning.
  char16_t text[kInfoItemTextChars];
  return Utf8(InfoItemText(item, text));
}

void SetText(std::uint32_t token, const std::string& text) { fsx::standin::SetTokenText(token, text); }

// ---------------------------------------------------------------------------
// What the items show for the simulator's values.

struct ShowCase {
  // The name becomes the last part of the test's name, so it must be unique in the table and made
  // of letters, digits and underscores.
  const char* name;
  std::string keys;
  // The values are raw simulator units, set in order before the single frame. An empty list leaves
  // the tokens as a new harness has them, which is how YawDamperOff gets its off state.
  std::vector<std::pair<std::uint32_t, double>> tokens;
  int item;
  std::string shown;  // "<hidden>" when not drawn
};

class ItemShows : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ItemShows, ForTheSimulatorValues) {
  const ShowCase& c = GetParam();
  // No pixel is sampled in these cases, only the item texts, so a small surface is enough.
  InstrumentHarness h(200, 200, c.keys);
  for (const auto& [token, value] : c.tokens) h.SetToken(token, value);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, c.item), c.shown);
}

// With equal positions the F/D label gives way while A/P is on; with different positions both
// show. These strings must stay above kShowCases, because objects at namespace scope in one file
// are initialised in order and the table copies them.
const std::string kApAndFdTogether = "InfoAPPosition=100,100\nInfoFDPosition=100,100\n";
const std::string kApAndFdApart = "InfoAPPosition=100,100\nInfoFDPosition=300,100\n";

// Raw values are written as the wanted reading divided by the unit's factor. Vertical speed -1250
// / 0.768946875 is about -1625.6 raw; it reads back as -1250 and is cut to whole hundreds, -1200,
// while -99 gives 0. Mach is multiplied by 20480, so 0.45 becomes 9216. Mach is rounded to two
// places, 0.996 giving 1.00, where ground speed 250.7 is cut to 250. In LongPrefixCut the limit
// applies to the prefix alone: 19 letters stay and the value 0 still follows them.
const ShowCase kShowCases[] = {
    // Flags: the label while on, nothing while off.
    {"ApOn", "", {{kTokenApMaster, 1}}, kAp, "A/P"},
    {"ApOff", "", {{kTokenApMaster, 0}}, kAp, ""},
    {"ApLabelConfigured", "InfoAPLabel=AP1", {{kTokenApMaster, 1}}, kAp, "AP1"},
    {"FdSharesPlaceApWins", kApAndFdTogether, {{kTokenApMaster, 1}, {kTokenFlightDirector, 1}}, kFd, ""},
    {"FdSharesPlaceApOff", kApAndFdTogether, {{kTokenFlightDirector, 1}}, kFd, "F/D"},
    {"FdElsewhereBothShow", kApAndFdApart, {{kTokenApMaster, 1}, {kTokenFlightDirector, 1}}, kFd, "F/D"},
    {"FdOff", kApAndFdApart, {{kTokenFlightDirector, 0}}, kFd, ""},
    {"AthrArmed", "", {{kTokenAutothrottle, 1}}, kAthr, "A/THR"},
    {"YawDamperOn", "", {{kTokenYawDamper, 1}}, kYd, "YD"},
    {"YawDamperOff", "", {}, kYd, ""},
    // A flag's label is never framed by a prefix.
    {"FlagIgnoresPrefix", "InfoAPPrefix=X", {{kTokenApMaster, 1}}, kAp, "A/P"},
    // Autopilot targets.
    {"ApSpeedWithFrame",
     "InfoAPSpeedPrefix=SPD_\nInfoAPSpeedSuffix=KT",
     {{kTokenApAirspeed, 250}},
     kApSpeed,
     "SPD 250KT"},
    {"ApAltitude", "", {{kTokenApAltitude, 12000}}, kApAltitude, "12000"},
    {"ApHeadingThreeDigits", "", {{kTokenApHeading, 5.9}}, kApHeading, "005"},
    // Mach: hidden below its threshold, the prefix with it.
    {"MachBelowThreshold", "InfoMachMin=0.5\nInfoMachPrefix=M", {{kTokenMach, 0.45 * 20480}}, kMach, ""},
    {"MachBlankedLeadingZero",
     "InfoMachMin=0.5\nInfoMachPrefix=M",
     {{kTokenMach, 0.78 * 20480}},
     kMach,
     "M .78"},
    {"MachAtThreshold", "InfoMachMin=0.5", {{kTokenMach, 0.5 * 20480}}, kMach, " .50"},
    {"MachAboveOne", "InfoMachPrefix=M", {{kTokenMach, 1.23 * 20480}}, kMach, "M1.23"},
    {"MachRoundingToOne", "", {{kTokenMach, 0.996 * 20480}}, kMach, "1.00"},
    // Speeds, cut toward zero.
    {"GroundSpeed", "InfoGSPrefix=GS_", {{kTokenGroundSpeed, 250.7 / 0.5926355}}, kGs, "GS 250"},
    // Vertical speed in whole hundreds, toward zero.
    {"VsDown", "", {{kTokenVerticalSpeed, -1250 / 0.768946875}}, kVs, "-1200"},
    {"VsUp", "InfoVSSuffix=FPM", {{kTokenVerticalSpeed, 1299 / 0.768946875}}, kVs, "1200FPM"},
    {"VsSmall", "", {{kTokenVerticalSpeed, -99 / 0.768946875}}, kVs, "0"},
    // Decision height: only near the ground.
    {"DhNearGround",
     "InfoDHPrefix=DH_",
     {{kTokenDecisionHeight, 200.5 / kFeetPerMetre}, {kTokenRadioHeight, 1000 / kFeetPerMetre}},
     kDh,
     "DH 200"},
    {"DhHighUp",
     "RadioAltitudeLimit=1500",
     {{kTokenDecisionHeight, 200.5 / kFeetPerMetre}, {kTokenRadioHeight, 2000 / kFeetPerMetre}},
     kDh,
     "<hidden>"},
    {"DhAtLimit",
     "RadioAltitudeLimit=1500",
     {{kTokenDecisionHeight, 200.5 / kFeetPerMetre}, {kTokenRadioHeight, 1500 / kFeetPerMetre}},
     kDh,
     "200"},
    // Navigation distances.
    {"DmeValid", "InfoVOR1DistanceSuffix=NM", {{kTokenNav1Dme, 12.34}}, kVor1Distance, "12.3NM"},
    {"DmeNoneAlways", "InfoVOR1DistanceSuffix=NM", {{kTokenNav1Dme, -1}}, kVor1Distance, "---.-NM"},
    {"DmeNoneOnSignal",
     "InfoVOR1DistanceDisplay=ON_SIGNAL",
     {{kTokenNav1Dme, -1}},
     kVor1Distance,
     "<hidden>"},
    {"DmeNever", "InfoVOR1DistanceDisplay=NEVER", {{kTokenNav1Dme, 5}}, kVor1Distance, "<hidden>"},
    {"Dme2", "", {{kTokenNav2Dme, 7.25}}, kVor2Distance, "7.2"},
    // Waypoints have no source: dashes, only in "ALWAYS".
    {"WaypointId", "", {}, kWaypointId, "----"},
    {"WaypointBearing", "", {}, kWaypointBearing, "---"},
    {"WaypointDistance", "", {}, kWaypointDistance, "---.-"},
    {"WaypointOnSignal", "InfoWaypointIdDisplay=ON_SIGNAL", {}, kWaypointDistance, "<hidden>"},
    // The course shows whatever its display mode.
    {"Course", "", {{kTokenNav1Course, 45.8}}, kCourse, "045"},
    {"CourseNever", "InfoCourseDisplay=NEVER", {{kTokenNav1Course, 270}}, kCourse, "270"},
    // Texts longer than their field are cut to 19 characters.
    {"LongPrefixCut", "InfoTASPrefix=ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}, kTas, "ABCDEFGHIJKLMNOPQRS0"},
    {"LongLabelCut",
     "InfoYDLabel=YAW_DAMPER_ENGAGED_NOW_X",
     {{kTokenYawDamper, 1}},
     kYd,
     "YAW DAMPER ENGAGED "},
};

INSTANTIATE_TEST_SUITE_P(Cases, ItemShows, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InfoItems, TrueAirspeedComesFromTheCalculator) {
  InstrumentHarness h(200, 200, "InfoTASSuffix=KT");
  // The value 431.9 sits just below the next knot, so the expected 431 tells cutting from
  // rounding, which would give 432.
  fsx::standin::SetExpressionValue(kTrueAirspeed, 431.9);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kTas), "431KT");
}

TEST(InfoItems, ExtremeSimulatorValuesStayInRange) {
  // NaN and values beyond 32 bits format without overflow.
  InstrumentHarness h(200, 200);
  h.SetToken(kTokenApHeading, std::nan(""));
  h.SetToken(kTokenVerticalSpeed, 1e300);
  h.SetToken(kTokenGroundSpeed, -1e300);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kApHeading), "000");
  // The count of hundreds is held at the largest 32-bit value, 2147483647, and two zeros follow
  // it, so the text itself goes beyond 32 bits. Ground speed has no such step and stops at the
  // smallest 32-bit value.
  EXPECT_EQ(Shown(h, kVs), "214748364700");
  EXPECT_EQ(Shown(h, kGs), "-2147483648");
}

// ---------------------------------------------------------------------------
// The navigation radios and the ADF: identifier and bearing with a station,
// else the frequency and dashes.

TEST(NavigationRadios, StationShowsIdentifierAndBearing) {
  InstrumentHarness h(200, 200, "InfoVOR1IdDisplay=ON_SIGNAL\nInfoVOR2IdDisplay=ON_SIGNAL");
  // Setting a non-empty identifier is what makes a station present for a navigation radio; no
  // separate valid flag is set here, unlike for the ADF.
  SetText(kTokenNav1Ident, "ABC");
  SetText(kTokenNav2Ident, "X_Y");
  h.SetToken(kTokenVor1Bearing, 123.9);
  h.SetToken(kTokenVor2Bearing, 7.2);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kVor1Id), "ABC");
  EXPECT_EQ(Shown(h, kVor1Bearing), "123");
  EXPECT_EQ(Shown(h, kVor2Id), "X Y");  // through the text conversion
  // A radio bearing is cut to a whole number and gets no leading zeros, so 7.2 reads 7. The
  // autopilot heading and the course are padded to three digits instead, such as 005 and 045.
  EXPECT_EQ(Shown(h, kVor2Bearing), "7");
}

TEST(NavigationRadios, WithoutStationOnlyAlwaysShowsFrequencyAndDashes) {
  // The bearings follow their radio's display mode unless set themselves.
  InstrumentHarness h(200, 200, "InfoVOR1IdDisplay=ON_SIGNAL\nInfoVOR2IdDisplay=ALWAYS");
  fsx::standin::SetTokenInteger(kTokenNav1Frequency, 0x1090);
  // The hex digits are the decimal digits of the frequency without its leading 1: 0x0845 stands
  // for 108.45, shown with three decimals as 108.450. The first radio gets a frequency too, so
  // that its hidden state comes from the display mode and not from a lack of data.
  fsx::standin::SetTokenInteger(kTokenNav2Frequency, 0x0845);
  SetText(kTokenNav1Ident, "");  // an empty identifier is no station
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kVor1Id), "<hidden>");
  EXPECT_EQ(Shown(h, kVor1Bearing), "<hidden>");
  EXPECT_EQ(Shown(h, kVor2Id), "108.450");
  EXPECT_EQ(Shown(h, kVor2Bearing), "---");
}

TEST(NavigationRadios, NeverHidesEvenWithStation) {
  // The bearing has a display key of its own, which takes precedence over the mode of its
  // identifier. That is why the bearing can show while the identifier stays hidden.
  InstrumentHarness h(200, 200, "InfoVOR1IdDisplay=NEVER\nInfoVOR1BearingDisplay=ALWAYS");
  SetText(kTokenNav1Ident, "ABC");
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kVor1Id), "<hidden>");
  // The station alone decides between number and dashes. No bearing token was set, so with the
  // identifier present the reading is 0 and not dashes.
  EXPECT_EQ(Shown(h, kVor1Bearing), "0");
  // The station goes: the identifier stays hidden, the bearing shows dashes.
  fsx::standin::ClearToken(kTokenNav1Ident);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kVor1Id), "<hidden>");
  EXPECT_EQ(Shown(h, kVor1Bearing), "---");
}

TEST(Adf, SignalShowsIdentifierAndBearing) {
  InstrumentHarness h(200, 200, "InfoADFIdDisplay=ON_SIGNAL");
  h.SetToken(kTokenAdfValid, 1);
  SetText(kTokenAdfIdent, "NDB");
  h.SetToken(kTokenAdfRelative, 350);
  h.SetToken(kTokenHeading, 20.5);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kAdfId), "NDB");
  // The bearing is the relative bearing plus the heading, brought back into one turn and cut: 350
  // + 20.5 = 370.5, less 360 is 10.5, shown as 10.
  EXPECT_EQ(Shown(h, kAdfBearing), "10");

  // The identifier text stays set, so the valid flag alone takes the signal away. The bearing has
  // no display key and follows the identifier's ON_SIGNAL, so both disappear even though a
  // frequency is available.
  h.SetToken(kTokenAdfValid, 0);
  fsx::standin::SetTokenInteger(kTokenAdfFrequencyLow, 0x0234);
  fsx::standin::SetTokenInteger(kTokenAdfFrequencyHigh, 0x0105);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kAdfId), "<hidden>");
  EXPECT_EQ(Shown(h, kAdfBearing), "<hidden>");
}

TEST(Adf, WithoutSignalAlwaysShowsFrequency) {
  InstrumentHarness h(200, 200);
  // The low value gives the digits 234. The upper byte of the high value, 01, puts the thousand in
  // front, and its last digit, 5, is the tenths: together 1234.50. No display key is set, so the
  // default ALWAYS applies and the frequency shows without a signal.
  fsx::standin::SetTokenInteger(kTokenAdfFrequencyLow, 0x0234);
  fsx::standin::SetTokenInteger(kTokenAdfFrequencyHigh, 0x0105);
  SetText(kTokenAdfIdent, "NDB");  // an identifier without a valid signal counts for nothing
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kAdfId), "1234.50");
  EXPECT_EQ(Shown(h, kAdfBearing), "---");
}

// ---------------------------------------------------------------------------
// The barometric setting.

struct BaroCase {
  const char* name;
  std::string keys;
  // A nonzero value replaces the whole reading by the standard label, without the prefix or
  // suffix: STD, not QSTD.
  std::int32_t standard;
  std::string shown;
};

class Baro : public ::testing::TestWithParam<BaroCase> {};

// The general suffix S is set together with one suffix per unit, so the expected texts prove that
// the unit's own suffix replaces it: Q29.92IN, not Q29.92S.
const std::string kBaroFrame =
    "InfoBaroPrefix=Q\nInfoBaroSuffix=S\nInfoBaroInHgSuffix=IN\nInfoBaroMbSuffix=HPA\n";

TEST_P(Baro, ShowsTheSettingInItsUnit) {
  const BaroCase& c = GetParam();
  InstrumentHarness h(200, 200, kBaroFrame + c.keys);
  h.gauge().standard_pressure = c.standard;  // no shared block: what the frame keeps
  // Both units get a value on purpose, so the configured format decides which one is shown.
  h.SetToken(kTokenBaroMb, 1013.4);
  h.SetToken(kTokenBaroInHg, 29.921);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kBaro), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, Baro,
                         ::testing::Values(BaroCase{"InHg", "InfoBaroFormat=IN_HG", 0, "Q29.92IN"},
                                           BaroCase{"Mb", "InfoBaroFormat=MB", 0, "Q1013HPA"},
                                           BaroCase{"NoneIsMb", "", 0, "Q1013HPA"},
                                           BaroCase{"Standard", "InfoBaroFormat=IN_HG", 1, "STD"},
                                           BaroCase{"StandardLabel", "InfoBaroStandardLabel=QNE", 1, "QNE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Baro, SharedBlockUnitOverridesConfiguredFormat) {
  // The block is declared before the harness and so outlives it. The gauge goes on reading this
  // memory after binding: the change made to it further down shows in the next frame without
  // publishing it again.
  unsigned char block[32] = {};
  const std::int32_t millibar = 1;
  // The fields lie at byte offsets in a plain byte array, so they are written with memcpy, which
  // needs no alignment and breaks no aliasing rule.
  std::memcpy(block + kSharedBaroUnitOffset, &millibar, sizeof millibar);
  InstrumentHarness h(200, 200, kBaroFrame + "InfoBaroFormat=IN_HG");
  fsx::standin::PublishNamedVariable(kSharedBlockName, block);
  h.SetToken(kTokenBaroMb, 998.6);
  h.SetToken(kTokenBaroInHg, 29.49);
  h.DrawFrame();  // binds the block
  // In the frame that binds the block the configured inches still apply. The block's unit takes
  // effect from the next frame, so the second DrawFrame is necessary.
  EXPECT_EQ(Shown(h, kBaro), "Q29.49IN");
  h.DrawFrame();
  // Millibars are rounded to the nearest whole number, 998.6 giving 999, unlike the speeds, which
  // are cut.
  EXPECT_EQ(Shown(h, kBaro), "Q999HPA");

  const std::int32_t standard = 1;
  std::memcpy(block + kSharedStandardPressureOffset, &standard, sizeof standard);
  h.DrawFrame();
  EXPECT_EQ(Shown(h, kBaro), "STD");
}

// ---------------------------------------------------------------------------
// Configuration of the item and message keys.

TEST(InfoConfig, NavigationItemsFollowTheirLeader) {
  InstrumentHarness h(200, 200,
                      "InfoVOR2IdAlignment=RIGHT\nInfoVOR2IdDisplay=ON_SIGNAL\n"
                      "InfoVOR1IdAlignment=BASE_LEFT\nInfoADFBearingAlignment=BOTTOM_CENTER\n");
  const InfoItem* items = h.gauge().info_items;
  // A missing alignment key is filled from the item's leader: bearing and distance of the second
  // radio take RIGHT from its identifier, and RIGHT alone implies the top.
  EXPECT_EQ(items[kVor2Bearing].alignment, kAlignRight | kAlignTop);
  EXPECT_EQ(items[kVor2Distance].alignment, kAlignRight | kAlignTop);
  EXPECT_EQ(items[kVor2Bearing].display_mode, kInfoOnSignal);
  // The ADF identifier and the course have no alignment key here and both end up with the
  // BASE_LEFT of the first radio's identifier. The ADF bearing has its own key, which wins over
  // anything inherited.
  EXPECT_EQ(items[kAdfId].alignment, kAlignLeft | kAlignBaseLine);
  EXPECT_EQ(items[kAdfBearing].alignment, kAlignHCenter | kAlignBottom);
  EXPECT_EQ(items[kCourse].alignment, kAlignLeft | kAlignBaseLine);
  // Without keys: horizontal centre and "ALWAYS", at the hidden position.
  EXPECT_EQ(items[kAp].alignment, kAlignHCenter);
  EXPECT_EQ(items[kVor1Distance].display_mode, kInfoAlways);
  // Logical coordinates run from 0 to 1000, so an item without a position key lies well off the
  // surface. It may count as visible and still put nothing on the bitmap.
  EXPECT_EQ(items[kGs].position.x, -1000.0f);
  EXPECT_EQ(items[kGs].position.y, -1000.0f);
}

TEST(InfoConfig, ColoursAndFontsDefaultAlongTheTables) {
  InstrumentHarness h(200, 200,
                      "ForegroundColor=1,2,3\nInfoAPColor=10,20,30\nInfoGSColor=40,50,60\n"
                      "VOR2NeedleColor=70,80,90\nInfoMachFont=Serif\nInfoMachFontSize=40\n"
                      "InfoVOR1IdFontSize=33\n");
  const PaintSpec* paints = h.gauge().paints;
  // The colours are compared between table entries and not with literal values, so the checks
  // cover the inheritance alone: yaw damper from autopilot, baro from ground speed, ADF identifier
  // from the second needle. True airspeed falls back to the foreground even though ground speed
  // has a colour of its own.
  EXPECT_EQ(paints[kPaintInfoFirst + kYd].base_colour, paints[kPaintInfoFirst + kAp].base_colour);
  EXPECT_EQ(paints[kPaintInfoFirst + kBaro].base_colour, paints[kPaintInfoFirst + kGs].base_colour);
  EXPECT_EQ(paints[kPaintInfoFirst + kAdfId].base_colour, paints[kPaintVor2Needle].base_colour);
  EXPECT_EQ(paints[kPaintInfoFirst + kTas].base_colour, paints[kPaintForeground].base_colour);
  EXPECT_EQ(paints[kPaintUserMessageFirst].base_colour, paints[kPaintForeground].base_colour);
  const FontSpec* fonts = h.gauge().font_specs;
  // The baro item takes both face and size from the Mach keys. Vertical speed does not follow Mach
  // and keeps the size 75.
  EXPECT_EQ(Utf8(fonts[kFontInfoFirst + kBaro].face), "Serif");
  EXPECT_EQ(fonts[kFontInfoFirst + kBaro].size, 40);
  EXPECT_EQ(fonts[kFontInfoFirst + kVs].size, 75);
  EXPECT_EQ(fonts[kFontInfoFirst + kVor2Distance].size, 33);  // via VOR2Id, via VOR1Id
}

TEST(UserMessageConfig, EmptyLabelSwitchesTheMessageOff) {
  InstrumentHarness h(200, 200,
                      "UserMessage1Label=HELLO\nUserMessage3Label=\n"
                      "UserMessage3Position=100,100\nUserMessage2Label=" +
                          std::string(60, 'M'));
  // The array counts from zero, so messages[0] is UserMessage1. Message 3 has a position but an
  // empty label and message 4 has no keys at all; both are off.
  const UserMessage* messages = h.gauge().user_messages;
  EXPECT_EQ(messages[0].on, 1);
  EXPECT_EQ(messages[0].alignment, kAlignHCenter);
  EXPECT_EQ(messages[1].on, 1);
  // The sixty letters must stay at least as many as kUserMessageChars, or the label would not be
  // cut and this comparison would fail. It also needs the cut label to be terminated, since Utf8
  // runs to the zero.
  EXPECT_EQ(Utf8(messages[1].label), std::string(kUserMessageChars, 'M'));
  EXPECT_EQ(messages[2].on, 0);
  EXPECT_EQ(messages[3].on, 0);
}

// ---------------------------------------------------------------------------
// Drawing: the text in the item's colour and font at its position, aligned.

constexpr int kSize = 500;
// A colour nothing else of the instrument uses.
constexpr ARGB kMarked = 0xFF0BC84Du;
// The same colour as kMarked in decimal: 0x0B, 0xC8, 0x4D are 11, 200, 77. Change both together,
// or the pixel searches find nothing.
const std::string kMarkedColour = "11,200,77";

// Pixels of exactly colour in the logical box [x0, x1) x [y0, y1).
int CountColour(InstrumentHarness& h, ARGB colour, float x0, float y0, float x1, float y1) {
  // Logical units become pixels by this factor, 0.5 at the present size, so the span 350 to 650
  // covers pixel columns 175 to 324. Blended edge pixels of the glyphs do not match the exact
  // colour, which is why the callers ask for a modest number of pixels.
  const float scale = kSize / 1000.0f;
  int count = 0;
  for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale); ++y)
    for (int x = static_cast<int>(x0 * scale); x < static_cast<int>(x1 * scale); ++x)
      if (x >= 0 && y >= 0 && x < kSize && y < kSize && h.canvas().Pixel(x, y) == colour) ++count;
  return count;
}

// Logical extent of the pixels of one colour.
struct Extent {
  // The bounds start inside out so that the first pixel found replaces them. With no pixel they
  // stay that way and some one-sided comparisons would hold by accident, so check count before
  // using them.
  float left = 1e9f;
  float top = 1e9f;
  float right = -1e9f;
  float bottom = -1e9f;
  int count = 0;
};

Extent ExtentOf(InstrumentHarness& h, ARGB colour) {
  const float unit = 1000.0f / kSize;
  Extent e;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (h.canvas().Pixel(x, y) == colour) {
        ++e.count;
        e.left = std::fmin(e.left, x * unit);
        // A pixel covers the span from x to x + 1, so the right and bottom bounds take its far
        // edge. At 500 pixels, column 250 alone extends from 500 to 502.
        e.right = std::fmax(e.right, (x + 1) * unit);
        e.top = std::fmin(e.top, y * unit);
        e.bottom = std::fmax(e.bottom, (y + 1) * unit);
      }
  return e;
}

std::string GsItemAt(const std::string& alignment) {
  // The prefix makes the text GS250 for the value the drawing tests set. An empty alignment leaves
  // the key out altogether, so the default is tested and not an empty value.
  return "InfoGSColor=" + kMarkedColour + "\nInfoGSPosition=500,500\nInfoGSPrefix=GS\n" +
         (alignment.empty() ? "" : "InfoGSAlignment=" + alignment + "\n");
}

TEST(InfoDrawing, DrawnLastInItsColourOverTheAttitude) {
  InstrumentHarness h(kSize, kSize, GsItemAt(""));
  // Half a knot above 250 keeps the reading at 250 whatever small error the division and the
  // conversion back leave.
  h.SetToken(kTokenGroundSpeed, 250.5 / 0.5926355);
  h.DrawFrame();
  EXPECT_GT(CountColour(h, kMarked, 350, 480, 650, 620), 20);
  // Only near its place.
  EXPECT_EQ(CountColour(h, kMarked, 0, 0, 1000, 450), 0);
}

TEST(InfoDrawing, HiddenPositionAndHiddenItemDrawNothing) {
  // Two ways of not being drawn share one colour: ground speed has no position and lies off the
  // surface, while the decision height has one but is hidden above the 1500-foot limit. One count
  // of zero therefore covers both.
  InstrumentHarness h(kSize, kSize,
                      "InfoGSColor=" + kMarkedColour + "\nInfoDHColor=" + kMarkedColour +
                          "\nInfoDHPosition=500,500\nRadioAltitudeLimit=1500\n");
  h.SetToken(kTokenOnGround, 1);
  h.SetToken(kTokenRadioHeight, 0);
  h.DrawFrame();
  h.SetToken(kTokenOnGround, 0);
  h.SetToken(kTokenRadioHeight, 2000 / kFeetPerMetre);
  h.DrawFrame();
  // The count looks at the bitmap after the second frame, so it also requires that no marked pixel
  // is left over from the first.
  EXPECT_EQ(ExtentOf(h, kMarked).count, 0);
  // Back near the ground the decision height shows again.
  h.SetToken(kTokenRadioHeight, 1000 / kFeetPerMetre);
  h.DrawFrame();
  EXPECT_GT(ExtentOf(h, kMarked).count, 20);
}

TEST(InfoDrawing, EmptyValueWithoutFrameDrawsNothing) {
  // The prefix M is set so that a prefix drawn without its value would leave pixels. Below the 0.5
  // threshold the value is empty and the prefix must go with it.
  InstrumentHarness h(
      kSize, kSize,
      "InfoMachColor=" + kMarkedColour + "\nInfoMachPosition=500,500\nInfoMachPrefix=M\nInfoMachMin=0.5\n");
  h.SetToken(kTokenMach, 0.45 * 20480);
  h.DrawFrame();
  EXPECT_EQ(ExtentOf(h, kMarked).count, 0);
  h.SetToken(kTokenMach, 0.78 * 20480);
  h.DrawFrame();
  EXPECT_GT(ExtentOf(h, kMarked).count, 20);
}

struct AlignCase {
  const char* alignment;
  // Which side of the position (500, 500) the text lies on.
  bool left_of;
  bool right_of;
  bool above;
  bool below;
};

class InfoAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(InfoAlignment, PlacesTheTextAroundItsPosition) {
  const AlignCase& c = GetParam();
  InstrumentHarness h(kSize, kSize, GsItemAt(c.alignment));
  h.SetToken(kTokenGroundSpeed, 250.5 / 0.5926355);
  h.DrawFrame();
  const Extent e = ExtentOf(h, kMarked);
  // This must stop the test before the bounds are compared: an empty extent has right at -1e9 and
  // left at 1e9, which would satisfy the one-sided checks.
  ASSERT_GT(e.count, 20);
  const float slack = 12.0f;  // side bearings of the glyphs
  if (c.left_of) {
    EXPECT_LE(e.right, 500 + slack) << e.right;
  }
  if (c.right_of) {
    EXPECT_GE(e.left, 500 - slack) << e.left;
  }
  if (!c.left_of && !c.right_of) {
    EXPECT_LT(e.left, 500);
    EXPECT_GT(e.right, 500);
  }
  if (c.above) {
    EXPECT_LE(e.bottom, 500 + slack) << e.bottom;
  }
  if (c.below) {
    EXPECT_GE(e.top, 500 - slack) << e.top;
  }
  if (!c.above && !c.below) {
    EXPECT_LT(e.top, 500);
    EXPECT_GT(e.bottom, 500);
  }
}

// The base line cases count as above because GS250 has nothing reaching below its base line.
INSTANTIATE_TEST_SUITE_P(Flags, InfoAlignment,
                         ::testing::Values(AlignCase{"", false, false, false, true},  // centre, top
                                           AlignCase{"LEFT", false, true, false, true},
                                           AlignCase{"RIGHT", true, false, false, true},
                                           AlignCase{"BOTTOM_RIGHT", true, false, true, false},
                                           AlignCase{"CENTER_LEFT", false, true, false, false},
                                           AlignCase{"BASE_LEFT", false, true, true, false},
                                           AlignCase{"BASE_CENTER", false, false, true, false}),
                         [](const auto& info) {
                           // A test name may not be empty, so the case without an alignment key is
                           // called Default.
                           std::string name = info.param.alignment;
                           return name.empty() ? std::string("Default") : name;
                         });

TEST(InfoDrawing, BaseLineSitsBelowTheTopOfTheText) {
  // "GS250" has no descenders: on its base line nothing hangs below the point,
  // yet the text reaches well above it.
  InstrumentHarness h(kSize, kSize, GsItemAt("BASE_CENTER"));
  h.SetToken(kTokenGroundSpeed, 250.5 / 0.5926355);
  h.DrawFrame();
  const Extent e = ExtentOf(h, kMarked);
  // The two limits work together: the first rules out text hanging down from the point, the second
  // leaves 6 logical units, 3 pixels, for the rounded feet of the digits.
  EXPECT_GT(500 - e.top, 30.0f);
  EXPECT_LT(e.bottom - 500, 6.0f);
}

TEST(UserMessages, DrawnInTheirOwnColourWhenOn) {
  // This is 77, 11, 200, the colour given to message 10 below. A colour different from kMarked
  // lets the extents of the two messages be measured apart.
  const ARGB kSecond = 0xFF4D0BC8u;
  // Message 3 has the colour of message 1 and a position at (500, 500) but no label. If it were
  // drawn, it would stretch the first extent past 200 and fail the check on its bottom.
  InstrumentHarness h(kSize, kSize,
                      "UserMessage1Color=" + kMarkedColour +
                          "\nUserMessage1Label=CHECK\nUserMessage1Position=500,100\n"
                          "UserMessage1Alignment=CENTER_CENTER\n"
                          "UserMessage10Color=77,11,200\nUserMessage10Label=TEN\n"
                          "UserMessage10Position=100,900\nUserMessage10Alignment=BASE_LEFT\n"
                          "UserMessage3Color=" +
                          kMarkedColour + "\nUserMessage3Position=500,500\n");
  h.DrawFrame();
  const Extent first = ExtentOf(h, kMarked);
  ASSERT_GT(first.count, 20);
  // Message 1 only: message 3 has no label.
  EXPECT_LT(first.top, 100);
  // CENTER_CENTER puts the middle of the text on the position, so the text must reach to both
  // sides of y = 100.
  EXPECT_GT(first.bottom, 100);
  EXPECT_LT(first.bottom, 200);
  const Extent tenth = ExtentOf(h, kSecond);
  ASSERT_GT(tenth.count, 20);
  // BASE_LEFT starts the text at x = 100 and stands it on y = 900. The margins of 12 and 6 units
  // allow for side bearings and rounded letter feet, as in the alignment tests above.
  EXPECT_GE(tenth.left, 100 - 12.0f);
  EXPECT_LE(tenth.bottom, 900 + 6.0f);
}

}  // namespace
