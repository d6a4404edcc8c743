#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "sim_cache.h"
#include "sim_cache_testing.h"
#include "sim_panel.h"

namespace {

namespace sim = fsx::standin;

class SimCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::testing::Reset();
    ResetSimDataForTesting();
    // Cleared first so that the connect below has to fill it and no table from an earlier test is
    // carried over.
    ImportTable.panels.table = nullptr;
    ASSERT_TRUE(sim::ConnectModule(&ImportTable));
  }
  void TearDown() override {
    ImportTable.panels.table = nullptr;
    sim::testing::Reset();
    ResetSimDataForTesting();
  }
};

// A case sets one token and reads one getter. Integer getters are wrapped in lambdas that cast to
// double, so one field type and one comparison serve both kinds.
struct NumberCase {
  const char* name;
  std::uint32_t token;
  double input;
  std::function<double()> getter;
  double expected;
};

TEST_F(SimCacheTest, DerivedNumbersFromTokenInputs) {
  // Some expected values worked out: mach is the token over 20480 (16384 gives 0.8), the ball is
  // over 127 (63.5 gives 0.5), and metres times 3.2808 make feet, so 60.96 gives 199.998 and is
  // cut to 199. Cutting goes toward zero, hence -32 for -32.808. Converting NaN or 1e20 straight
  // to an integer is undefined in C++, so these must come out as 0 and as the largest 32-bit
  // value.
  const NumberCase cases[] = {
      {"bank sign flipped", 80, 15.0, GetBankAngle, -15.0},
      {"bank left", 80, -30.0, GetBankAngle, 30.0},
      {"pitch as is", 78, -4.5, GetPitchAngle, -4.5},
      {"mach from 16384", 64, 16384.0, GetMachNumber, 0.8},
      {"vertical speed fpm", 65, 1000.0, GetVerticalSpeed, 768.946875},
      {"ground speed knots", 551, 100.0, GetGroundSpeed, 59.26355},
      {"max speed", 63, 350.0 * 128.0, GetMaxSpeed, 350.0},
      {"ball", 69, 63.5, GetBallDeflection, 0.5},
      {"decision height cut", 615, 60.96, [] { return double(GetDecisionHeight()); }, 199.0},
      {"negative decision height toward zero", 615, -10.0, [] { return double(GetDecisionHeight()); }, -32.0},
      {"altitude int toward zero", 74, -5.9, [] { return double(GetIndicatedAltitudeInt()); }, -5.0},
      {"altitude", 74, 1234.9, GetIndicatedAltitude, 1234.9},
      {"waypoint distance", 835, 1852.0, GetWaypointDistance, 1852.0 * 0.00054},
      {"waypoint bearing degrees", 836, 1.0, [] { return double(GetWaypointBearing()); }, 57.0},
      {"ap airspeed cut", 116, 250.7, [] { return double(GetApAirspeed()); }, 250.0},
      {"ap altitude cut", 109, 9999.9, [] { return double(GetApAltitude()); }, 9999.0},
      {"ap mach", 118, 0.78, GetApMach, 0.78},
      {"on ground cut", 60, 1.0, [] { return double(IsOnGround()); }, 1.0},
      {"nav1 course", 45, 123.9, [] { return double(GetNavCourse(1)); }, 123.0},
      {"nav2 course", 54, 275.2, [] { return double(GetNavCourse(2)); }, 275.0},
      {"nav1 dme", 31, 12.5, [] { return GetNavDme(1); }, 12.5},
      {"other radio dme is radio 2", 35, 7.25, [] { return GetNavDme(3); }, 7.25},
      {"outer marker", 354, 1.0, [] { return double(IsOuterMarker()); }, 1.0},
      {"middle marker", 354, 2.0, [] { return double(IsMiddleMarker()); }, 1.0},
      {"inner marker", 354, 3.0, [] { return double(IsInnerMarker()); }, 1.0},
      {"not outer at 2", 354, 2.0, [] { return double(IsOuterMarker()); }, 0.0},
      {"flight director on", 792, 1.0, [] { return double(IsFlightDirectorOn()); }, 1.0},
      {"baro mb", 75, 1013.25, GetBaroSettingMb, 1013.25},
      {"simulation time", 604, 12.5, GetSimulationTime, 12.5},
      {"indicated airspeed", 61, 251.5, GetIndicatedAirspeed, 251.5},
      {"baro inHg", 76, 29.92, GetBaroSettingInHg, 29.92},
      {"yaw damper cut", 114, 1.9, [] { return double(IsYawDamperOn()); }, 1.0},
      {"vor1 bearing", 550, 123.5, GetVor1Bearing, 123.5},
      {"vor2 bearing", 59, 234.5, GetVor2Bearing, 234.5},
      {"ils signal", 852, 1.0, [] { return double(IsIlsSignalValid()); }, 1.0},
      {"ils second signal", 851, 1.0, [] { return double(IsIlsSecondSignalValid()); }, 1.0},
      {"glide slope", 850, 0.25, GetGlideslopeDeviation, 0.25},
      {"localizer", 849, -0.5, GetLocalizerDeviation, -0.5},
      {"adf signal", 20, 1.0, [] { return double(IsAdfSignalValid()); }, 1.0},
      {"ap master", 103, 1.0, [] { return double(IsApMasterOn()); }, 1.0},
      {"autothrottle", 123, 1.0, [] { return double(IsAutothrottleArmed()); }, 1.0},
      {"ap heading", 107, 271.5, GetApHeading, 271.5},
      {"ap altitude hold", 108, 1.0, [] { return double(IsApAltitudeHold()); }, 1.0},
      {"ap airspeed hold", 115, 1.0, [] { return double(IsApAirspeedHold()); }, 1.0},
      {"ap mach hold", 117, 1.0, [] { return double(IsApMachHold()); }, 1.0},
      {"ap nav hold", 105, 1.0, [] { return double(IsApNavHold()); }, 1.0},
      {"gps drives nav", 848, 1.0, [] { return double(IsGpsDrivesNav()); }, 1.0},
      {"ap heading hold", 106, 1.0, [] { return double(IsApHeadingHold()); }, 1.0},
      {"ap glide slope hold", 111, 1.0, [] { return double(IsApGlideslopeHold()); }, 1.0},
      {"ap localizer hold", 112, 1.0, [] { return double(IsApLocalizerHold()); }, 1.0},
      {"wing leveler", 104, 1.0, [] { return double(IsApWingLeveler()); }, 1.0},
      {"flight director bank", 794, -12.5, GetFlightDirectorBank, -12.5},
      {"flight director pitch", 793, 3.5, GetFlightDirectorPitch, 3.5},
      {"heading", 81, 359.5, GetHeading, 359.5},
      {"not a number cuts to 0", 116, std::nan(""), [] { return double(GetApAirspeed()); }, 0.0},
      {"huge value clamps", 109, 1e20, [] { return double(GetApAltitude()); }, 2147483647.0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases share a token, such as 354 or 615, and the cache keeps its state between
    // refreshes, so each case starts from a clean one.
    sim::testing::Reset();
    ResetSimDataForTesting();
    sim::SetTokenNumber(c.token, c.input);
    RefreshSimData();
    EXPECT_NEAR(c.getter(), c.expected, 1e-9);
  }
  // Radio 3 gives -1 here, whereas GetNavDme takes 3 for radio 2, so the two getters differ on
  // numbers out of range.
  EXPECT_EQ(GetNavCourse(3), -1);
  EXPECT_EQ(GetMinSpeed(), 0.0);
}

TEST_F(SimCacheTest, FrequencyTexts) {
  // The integers hold one decimal digit in each group of four bits. For the nav radios a leading 1
  // and a closing 0 are added: 0x1090 reads 1, 10, 90, 0 and becomes "110.900". The ADF takes its
  // middle digits from the first integer and the outer ones from the second: 0x0234 with 0x0105
  // gives 1, 234, then 5, so "1234.50".
  struct Case {
    std::int32_t nav1, nav2, adf, adf_ext;
    const char *nav1_text, *nav2_text, *adf_text;
  } cases[] = {
      {0x1090, 0x0850, 0x0234, 0x0105, "110.900", "108.500", "1234.50"},
      {0x0000, 0x1795, 0x0350, 0x0000, "100.000", "117.950", "0350.00"},
  };
  for (const Case& c : cases) {
    sim::SetTokenInteger(24, c.nav1);
    sim::SetTokenInteger(27, c.nav2);
    sim::SetTokenInteger(16, c.adf);
    sim::SetTokenInteger(18, c.adf_ext);
    RefreshSimData();
    EXPECT_STREQ(GetNav1FrequencyText(), c.nav1_text);
    EXPECT_STREQ(GetNav2FrequencyText(), c.nav2_text);
    EXPECT_STREQ(GetAdfFrequencyText(), c.adf_text);
  }
}

TEST_F(SimCacheTest, FrequencyFieldsAboveNineStayInTheirBuffer) {
  // Each of these groups is above nine and needs two characters, so the full text would outgrow
  // the seven characters and terminator that normally fit. It has to be cut: after the fixed 1 the
  // first group, 0xA, reads as 10, which gives the "110" checked below.
  sim::SetTokenInteger(24, 0xABCD);
  sim::SetTokenInteger(16, 0xFFFF);
  sim::SetTokenInteger(18, 0xFFFF);
  RefreshSimData();
  EXPECT_LT(std::strlen(GetNav1FrequencyText()), 8u);
  EXPECT_EQ(std::string(GetNav1FrequencyText()).substr(0, 3), "110");
  EXPECT_LT(std::strlen(GetAdfFrequencyText()), 8u);
}

TEST_F(SimCacheTest, TextsAreEmptyUntilTheSimulatorSetsThem) {
  using Getter = std::function<const char*()>;
  const Getter getters[] = {GetAdfIdent,      [] { return GetNavIdent(1); }, [] { return GetNavIdent(2); },
                            GetWaypointIdent, GetNav1FrequencyText,          GetAdfFrequencyText};
  for (const Getter& g : getters) {
    ASSERT_NE(g(), nullptr);
    EXPECT_STREQ(g(), "");
  }
  RefreshSimData();  // the simulator sets no text: null pointers in the records
  // The first four getters, the identifiers, stay empty. The frequency texts are left out because
  // a refresh builds them from numbers, and an integer of 0 already reads "100.000".
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(getters[i](), nullptr);
    EXPECT_STREQ(getters[i](), "");
  }
  sim::SetTokenText(19, "OSN");
  sim::SetTokenText(47, "IABC");
  sim::SetTokenText(56, "XYZ");
  sim::SetTokenText(839, "WPT01");
  RefreshSimData();
  EXPECT_STREQ(GetAdfIdent(), "OSN");
  EXPECT_STREQ(GetNavIdent(1), "IABC");
  EXPECT_STREQ(GetNavIdent(2), "XYZ");
  EXPECT_STREQ(GetNavIdent(7), "XYZ");
  EXPECT_STREQ(GetWaypointIdent(), "WPT01");
}

TEST_F(SimCacheTest, TextTokensHoldingAnotherKindReadAsEmpty) {
  // A number or an integer in a text variable's record is no pointer: it
  // reads as empty text, and the gauge never follows it.
  struct Case {
    const char* name;
    // The bit patterns of these values are not zero, so a null check alone would take them for
    // pointers; the kind of the record has to be looked at as well.
    std::function<void(std::uint32_t)> set;
  } cases[] = {
      {"number 1", [](std::uint32_t t) { sim::SetTokenNumber(t, 1.0); }},
      {"number 1e300", [](std::uint32_t t) { sim::SetTokenNumber(t, 1e300); }},
      {"integer", [](std::uint32_t t) { sim::SetTokenInteger(t, 0x1234); }},
  };
  for (const Case& c : cases) {
    for (std::uint32_t token : {19u, 47u, 56u, 839u}) c.set(token);
    RefreshSimData();
    EXPECT_STREQ(GetAdfIdent(), "") << c.name;
    EXPECT_STREQ(GetNavIdent(1), "") << c.name;
    EXPECT_STREQ(GetNavIdent(2), "") << c.name;
    EXPECT_STREQ(GetWaypointIdent(), "") << c.name;
  }
  // Text again: read as text.
  sim::SetTokenText(47, "IABC");
  RefreshSimData();
  EXPECT_STREQ(GetNavIdent(1), "IABC");
}

TEST_F(SimCacheTest, AdfBearingAddsHeadingModulo360) {
  // 350 plus 20 is 370 and wraps to 10; -90 plus 45 is -45 and must wrap upward to 315, which a
  // plain remainder would leave negative.
  struct Case {
    double relative, heading, expected;
  } cases[] = {{350, 20, 10}, {90, 180, 270}, {0, 0, 0}, {-90, 45, 315}};
  for (const Case& c : cases) {
    sim::SetTokenNumber(39, c.relative);
    sim::SetTokenNumber(81, c.heading);
    RefreshSimData();
    EXPECT_DOUBLE_EQ(GetAdfBearing(), c.expected) << c.relative << " " << c.heading;
    EXPECT_DOUBLE_EQ(GetHeading(), c.heading);
  }
}

TEST_F(SimCacheTest, RadioAltitudeCountsFromTheLastGroundValue) {
  // While on the ground the reading itself becomes the reference, here 12, and the altitude is 0.
  // In the air the reference holds: 42 less 12 is 30 metres, times 3.2808 is 98.424 feet.
  sim::SetTokenNumber(60, 1.0);
  sim::SetTokenNumber(614, 12.0);
  RefreshSimData();
  EXPECT_DOUBLE_EQ(GetRadioAltitude(), 0.0);

  sim::SetTokenNumber(60, 0.0);
  sim::SetTokenNumber(614, 42.0);
  RefreshSimData();
  EXPECT_NEAR(GetRadioAltitude(), 98.424, 1e-9);
  EXPECT_EQ(GetRadioAltitudeRounded(), 98);

  sim::SetTokenNumber(614, 12.2);  // 0.656 ft: rounds up
  RefreshSimData();
  EXPECT_EQ(GetRadioAltitudeRounded(), 1);

  sim::SetTokenNumber(60, 1.0);  // lands on higher ground: new reference
  sim::SetTokenNumber(614, 30.0);
  RefreshSimData();
  EXPECT_DOUBLE_EQ(GetRadioAltitude(), 0.0);
  sim::SetTokenNumber(60, 0.0);
  sim::SetTokenNumber(614, 31.0);
  RefreshSimData();
  EXPECT_NEAR(GetRadioAltitude(), 3.2808, 1e-9);
}

TEST_F(SimCacheTest, TimeOfDayAndTrueAirspeedComeFromTheCalculator) {
  EXPECT_EQ(GetTimeOfDay(), 0);  // dawn before the first refresh
  EXPECT_EQ(IsDawnOrDusk(), 1);
  struct Case {
    int tod, night, dawn_or_dusk;
  } cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 0, 1}, {3, 1, 0}};
  for (const Case& c : cases) {
    sim::SetExpressionValue("(E:TIME OF DAY, number)", c.tod);
    RefreshSimData();
    EXPECT_EQ(GetTimeOfDay(), c.tod);
    EXPECT_EQ(IsNight(), c.night);
    EXPECT_EQ(IsDawnOrDusk(), c.dawn_or_dusk);
  }
  sim::SetExpressionValue("(A:AIRSPEED TRUE, knot)", 231.5);
  // Leaves just the calls of the next refresh in the log: the time of day first, asked for as an
  // integer, then the true airspeed, asked for as a number.
  sim::testing::ClearCalls();
  RefreshSimData();
  EXPECT_DOUBLE_EQ(GetTrueAirspeed(), 231.5);
  auto calls = sim::testing::CallsTo(fsx::kSlotExecuteCalculator);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].value, sim::testing::kAskedInteger);
  EXPECT_EQ(calls[1].text, "(A:AIRSPEED TRUE, knot)");
  EXPECT_EQ(calls[1].value, sim::testing::kAskedNumber);
}

TEST_F(SimCacheTest, OneRefreshFetchesEveryVariableOnceAndGettersCallNothing) {
  RefreshSimData();
  auto refreshes = sim::testing::CallsTo(fsx::kSlotRefreshTokenVariable);
  std::multiset<std::uint32_t> tokens;
  for (const auto& c : refreshes) tokens.insert(c.number);
  const std::uint32_t expected[] = {604, 80,  78,  61,  74,  81,  65,  551, 75,  76,  64,  63,  60,
                                    614, 69,  615, 114, 24,  27,  16,  18,  550, 59,  39,  852, 851,
                                    850, 849, 19,  20,  354, 45,  54,  31,  35,  47,  56,  103, 123,
                                    107, 109, 108, 116, 118, 115, 117, 105, 848, 106, 111, 112, 104,
                                    792, 794, 793, 839, 835, 836, 267, 364, 761, 763, 765, 767};
  // Equal size together with a count of 1 for each listed token means that the refresh reads
  // exactly this set, with no extra and no repeated token. A new cached variable has to be added
  // to the list.
  EXPECT_EQ(tokens.size(), sizeof expected / sizeof expected[0]);
  for (std::uint32_t t : expected) EXPECT_EQ(tokens.count(t), 1u) << t;
  EXPECT_EQ(refreshes.front().number, 604u);  // simulation time first

  sim::testing::ClearCalls();
  GetBankAngle();
  GetAdfIdent();
  GetRadioAltitude();
  EXPECT_TRUE(sim::testing::Calls().empty());
}

// Without a table the refresh returns early and keeps the old value, -10 and not -20. The power
// decision cannot read the bus either and answers 0.
TEST_F(SimCacheTest, NoPanelTableLeavesTheCacheAsItWas) {
  sim::SetTokenNumber(80, 10.0);
  RefreshSimData();
  ImportTable.panels.table = nullptr;
  sim::SetTokenNumber(80, 20.0);
  RefreshSimData();
  EXPECT_DOUBLE_EQ(GetBankAngle(), -10.0);
  EXPECT_EQ(IsElectricalPowerAvailable(), 0);
}

// Power: each engine's counter climbs while its generator runs and sinks only
// once the generator reads exactly 0.
int RefreshesUntilPowered(int limit) {
  for (int n = 1; n <= limit; ++n) {
    RefreshSimData();
    if (IsElectricalPowerAvailable() == 1) return n;
  }
  return -1;
}

TEST_F(SimCacheTest, PowerCountersGainPower) {
  // A counter gains 1 per refresh and has to pass 13, so power comes with refresh 14. The
  // generator too must read above 13 to charge: 13.5 does and 13.0 does not. The engine count
  // limits which counters are looked at, so with two engines the third generator, token 765, has
  // no effect.
  struct Case {
    const char* name;
    double engines;
    std::uint32_t generator_token;
    double volts;
    int refreshes;  // -1: never within 200
  } cases[] = {
      {"one engine, 28 V", 1, 761, 28.0, 14}, {"two engines, second at 28 V", 2, 763, 28.0, 14},
      {"just above 13 V", 1, 761, 13.5, 14},  {"13 V exactly never", 1, 761, 13.0, -1},
      {"low voltage never", 1, 761, 5.0, -1}, {"engine beyond the count ignored", 2, 765, 28.0, -1},
      {"no engines", 0, 761, 28.0, -1},       {"count above four is four", 6, 767, 28.0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::testing::Reset();
    ResetSimDataForTesting();
    sim::SetTokenNumber(267, c.engines);
    sim::SetTokenNumber(c.generator_token, c.volts);
    EXPECT_EQ(RefreshesUntilPowered(200), c.refreshes);
  }
}

// A count above four reads the four counters only: what the cache keeps
// beside them (the waypoint distance, here 54 nm) is no engine's.
TEST_F(SimCacheTest, CountAboveFourReadsNoFifthCounter) {
  sim::SetTokenNumber(267, 6);
  sim::SetTokenNumber(835, 100000.0);
  RefreshSimData();
  // Makes sure that the distance is above the 13 that a counter has to pass; otherwise the power
  // check below would hold even if the distance were read as a counter.
  ASSERT_GT(GetWaypointDistance(), 13.0);
  EXPECT_EQ(IsElectricalPowerAvailable(), 0);
}

TEST_F(SimCacheTest, PowerCounterTopsOutAndLosesPowerAtThirteen) {
  sim::SetTokenNumber(267, 1);
  sim::SetTokenNumber(761, 28.0);
  // More refreshes than the counter can use, so the value below is its ceiling and not just the
  // number of refreshes.
  for (int i = 0; i < 200; ++i) RefreshSimData();
  EXPECT_DOUBLE_EQ(GetPowerCounterForTesting(1), 117.0);

  sim::SetTokenNumber(761, 5.0);  // neither charging nor off: counter holds
  for (int i = 0; i < 10; ++i) RefreshSimData();
  EXPECT_DOUBLE_EQ(GetPowerCounterForTesting(1), 117.0);

  sim::SetTokenNumber(761, 0.0);
  int n = 0;
  do {
    RefreshSimData();
    ++n;
  } while (IsElectricalPowerAvailable() == 1 && n < 500);
  // Falling by 1 per refresh, the counter needs 104 refreshes from 117 to 13, and at exactly 13
  // power is already lost. The limit of 500 only ends the loop if power should stay on.
  EXPECT_EQ(n, 104);
  EXPECT_DOUBLE_EQ(GetPowerCounterForTesting(1), 13.0);
  // 50 refreshes are more than the 13 left, so the counter has to stop at 0 and not go negative.
  for (int i = 0; i < 50; ++i) RefreshSimData();
  EXPECT_DOUBLE_EQ(GetPowerCounterForTesting(1), 0.0);
}

TEST_F(SimCacheTest, BatteryFallback) {
  EXPECT_EQ(IsElectricalPowerAvailable(), 0);
  sim::SetTokenNumber(364, 1.0);
  // Read afresh by the power decision itself, no refresh needed.
  EXPECT_EQ(IsElectricalPowerAvailable(), 1);
  sim::SetTokenNumber(364, 0.0);
  EXPECT_EQ(IsElectricalPowerAvailable(), 0);

  // Engines 3 and 4 charged, but only two engines: the bus decides.
  sim::SetTokenNumber(267, 4);
  // Token 765 brings the third engine's counter to 20, enough for power with four engines.
  // Lowering the engine count to two takes that counter out of the decision without emptying it,
  // so the answer hangs on the bus: 0 gives no power, 24 does.
  sim::SetTokenNumber(765, 28.0);
  for (int i = 0; i < 20; ++i) RefreshSimData();
  sim::SetTokenNumber(267, 2);
  RefreshSimData();
  EXPECT_EQ(IsElectricalPowerAvailable(), 0);
  sim::SetTokenNumber(364, 24.0);
  EXPECT_EQ(IsElectricalPowerAvailable(), 1);
}

}  // namespace
