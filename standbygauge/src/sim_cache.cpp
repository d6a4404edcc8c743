/*
 * Keeps one snapshot of the simulator's variables for the getters to read. RefreshSimData()
 * fetches the records and computes each derived value after the records it needs. The getters
 * return or convert what is stored; only IsElectricalPowerAvailable() fetches a record itself. The
 * ground reference of the radio height and the engine power counters carry over from one refresh
 * to the next, so the refresh rate affects the power result. Before the first refresh, numbers are
 * zero and texts empty.
 */
#include "sim_cache.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "sim_cache_testing.h"
#include "sim_panel.h"

namespace {

// Every variable the cache reads, in refresh order. Per-engine variables are
// four consecutive records.
enum Var {
  // The position of a name here selects its token in kTokens, so both lists must change together.
  kSimTime,
  kVerticalSpeed,
  kGroundSpeed,
  kMach,
  kMaxSpeed,
  kBall,
  kOnGround,
  kRadioHeight,
  kDecisionHeight,
  kNav1Freq,
  kNav2Freq,
  kAdfFreq,
  kAdfFreqExt,
  kHeading,
  kAdfRelBearing,
  // The four engine entries must stay adjacent: the refresh loop computes them as kEngPower1 + k.
  kEngPower1,
  kEngPower2,
  kEngPower3,
  kEngPower4,
  kWaypointDistance,
  kWaypointBearing,
  // Records from here to the end are fetched by one loop at the end of the refresh. A variable
  // that feeds a derived value belongs above this point, with its own Refresh() call.
  kBank,
  kPitch,
  kIas,
  kAltitude,
  kBaroMb,
  kBaroInHg,
  kYawDamper,
  kVor1Bearing,
  kVor2Bearing,
  kIlsValid,
  kIlsSecondValid,
  kGlideslope,
  kLocalizer,
  kAdfIdent,
  kAdfValid,
  kMarker,
  kNav1Course,
  kNav2Course,
  kNav1Dme,
  kNav2Dme,
  kNav1Ident,
  kNav2Ident,
  kApMaster,
  kAutothrottle,
  kApHeading,
  kApAltitude,
  kApAltitudeHold,
  kApAirspeed,
  kApMach,
  kApAirspeedHold,
  kApMachHold,
  kApNavHold,
  kGpsDrivesNav,
  kApHeadingHold,
  kApGlideslopeHold,
  kApLocalizerHold,
  kApWingLeveler,
  kFlightDirector,
  kFdBank,
  kFdPitch,
  kWaypointIdent,
  kEngineCount,
  kBusPower,
  kVarCount
};

// Same order as Var. A token left out would shift the later ones onto the wrong variables and
// leave the last entry 0, without a compile error.
constexpr std::uint32_t kTokens[kVarCount] = {604, 65,  551, 64,  63,  69,  60,  614, 615, 24,  27,  16,  18,
                                              81,  39,  761, 763, 765, 767, 835, 836, 80,  78,  61,  74,  75,
                                              76,  114, 550, 59,  852, 851, 850, 849, 19,  20,  354, 45,  54,
                                              31,  35,  47,  56,  103, 123, 107, 109, 108, 116, 118, 115, 117,
                                              105, 848, 106, 111, 112, 104, 792, 794, 793, 839, 267, 364};

constexpr int kEngines = 4;
constexpr double kMetresToFeet = 3.2808;
// Seven characters and the terminator, the length of "118.500" or "1345.50".
constexpr std::size_t kFrequencyText = 8;

const char* const kTimeOfDayExpression = "(E:TIME OF DAY, number)";
const char* const kTrueAirspeedExpression = "(A:AIRSPEED TRUE, knot)";

struct SimData {
  fsx::VariableRecord records[kVarCount];
  double vertical_speed;
  double ground_speed;
  double mach;
  double max_speed;
  double ball;
  // Radio height last read on the ground, which counts as zero altitude.
  double radio_reference;
  double radio_altitude;
  std::int32_t decision_height;
  std::int32_t time_of_day;
  char nav1_text[kFrequencyText];
  char nav2_text[kFrequencyText];
  char adf_text[kFrequencyText];
  double adf_bearing;
  // One charge-like count per engine, moved by at most 1 per refresh.
  double power_counters[kEngines];
  double waypoint_distance;
  std::int32_t waypoint_bearing;
  double true_airspeed;
};

// The state at load: all zero, each record carrying its token.
constexpr SimData MakeSimData() {
  SimData sim{};
  // The token must be in the record before the first refresh, as Refresh() passes nothing else to
  // name the variable.
  for (int i = 0; i < kVarCount; ++i) sim.records[i].token = kTokens[i];
  return sim;
}

SimData g_sim = MakeSimData();

void Refresh(Var v) {
  auto refresh = fsx::PanelEntry<fsx::kSlotRefreshTokenVariable>(CurrentPanelTable());
  // Without the panel entry the record keeps its last value.
  if (refresh != nullptr) refresh(&g_sim.records[v]);
}

// Evaluates a calculator expression into whichever result is asked for; the
// results keep their value when the simulator has no calculator.
void Calculate(const char* expression, double* number, std::int32_t* integer) {
  auto calculate = fsx::PanelEntry<fsx::kSlotExecuteCalculator>(CurrentPanelTable());
  if (calculate != nullptr) calculate(expression, number, integer, nullptr);
}

double Value(Var v) { return g_sim.records[v].current.number; }

// The simulator's values are not validated, so cutting to an integer must
// survive NaN and values outside the 32-bit range.
std::int32_t Truncate(double value) {
  // NaN fails both range tests below, so it must be caught first; converting it or an out-of-range
  // value would be undefined. In range the cut is toward zero: -3.9 gives -3.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Also serves whole numbers such as courses and altitudes. A fraction between -1 and 1 reads as 0.
std::int32_t Flag(Var v) { return Truncate(Value(v)); }

// Only a record the simulator filled as a text holds a text pointer; any
// other kind of value there is no pointer and reads as empty text.
const char* Text(Var v) {
  const fsx::VariableRecord& record = g_sim.records[v];
  if (record.type != fsx::kVariableText || record.current.text == nullptr) return "";
  return record.current.text;
}

std::uint32_t Digits(Var v) { return static_cast<std::uint32_t>(g_sim.records[v].current.integer); }

// Extracts one four-bit digit: 0x1850 shifted by 8 gives 8.
unsigned Nibble(std::uint32_t value, int shift) { return (value >> shift) & 0xFu; }

void FormatNav(char* out, Var v) {
  // The leading 1 and the last 0 are fixed text: 0x1850 gives "118.500".
  std::uint32_t d = Digits(v);
  // A digit field above 9 makes a longer text: it is cut to the buffer.
  if (std::snprintf(out, kFrequencyText, "1%u%u.%u%u0", Nibble(d, 12), Nibble(d, 8), Nibble(d, 4),
                    Nibble(d, 0)) < 0) {
    out[0] = '\0';
  }
}

void FormatAdf(char* out) {
  // The extension record holds the thousands digit in bits 8 to 11 and the decimal in bits 0 to 3:
  // main 0x0345 with extension 0x0105 gives "1345.50".
  std::uint32_t main = Digits(kAdfFreq);
  std::uint32_t ext = Digits(kAdfFreqExt);
  if (std::snprintf(out, kFrequencyText, "%u%u%u%u.%u0", Nibble(ext, 8), Nibble(main, 8), Nibble(main, 4),
                    Nibble(main, 0), Nibble(ext, 0)) < 0) {
    out[0] = '\0';
  }
}

}  // namespace

void RefreshSimData() {
  // With no panel table the whole snapshot stays as it was, including the power counters.
  if (CurrentPanelTable() == nullptr) return;

  Refresh(kSimTime);

  Refresh(kVerticalSpeed);
  g_sim.vertical_speed = Value(kVerticalSpeed) * 0.768946875;
  Refresh(kGroundSpeed);
  g_sim.ground_speed = Value(kGroundSpeed) * 0.5926355;
  Refresh(kMach);
  g_sim.mach = Value(kMach) / 20480.0;
  Refresh(kMaxSpeed);
  g_sim.max_speed = Value(kMaxSpeed) / 128.0;
  Refresh(kBall);
  g_sim.ball = Value(kBall) / 127.0;

  Refresh(kOnGround);
  Refresh(kRadioHeight);
  // On the ground the reference follows the reading, which makes the altitude 0. In flight it is
  // frozen: reference 2 and reading 102 give 100 * 3.2808 = 328.08. Until the aircraft has been on
  // the ground once, the reference is 0.
  if (Value(kOnGround) != 0.0) g_sim.radio_reference = Value(kRadioHeight);
  g_sim.radio_altitude = (Value(kRadioHeight) - g_sim.radio_reference) * kMetresToFeet;

  Refresh(kDecisionHeight);
  // Cut, not rounded: 60 gives 196.848 and is stored as 196.
  g_sim.decision_height = Truncate(Value(kDecisionHeight) * kMetresToFeet);

  // Starts at 0 so that without a calculator the result is 0 and not the previous value.
  std::int32_t time_of_day = 0;
  Calculate(kTimeOfDayExpression, nullptr, &time_of_day);
  g_sim.time_of_day = time_of_day;

  Refresh(kNav1Freq);
  Refresh(kNav2Freq);
  Refresh(kAdfFreq);
  Refresh(kAdfFreqExt);
  // Formatting must follow the fetches above; the ADF text needs both of its records.
  FormatNav(g_sim.nav1_text, kNav1Freq);
  FormatNav(g_sim.nav2_text, kNav2Freq);
  FormatAdf(g_sim.adf_text);

  Refresh(kHeading);
  Refresh(kAdfRelBearing);
  // A relative bearing of 350 and a heading of 20 sum to 730 and give 10. The added 360 keeps the
  // result from going negative while the sum of the two is at least -360.
  g_sim.adf_bearing = std::fmod(Value(kAdfRelBearing) + Value(kHeading) + 360.0, 360.0);

  for (int k = 0; k < kEngines; ++k) {
    Var var = static_cast<Var>(kEngPower1 + k);
    Refresh(var);
    double v = Value(var);
    double& counter = g_sim.power_counters[k];
    // Above 13 the counter climbs by 1 per refresh until it reaches 4.17 times the reading: a
    // steady 20 stops it at 84. It falls only at a reading of exactly 0; readings above 0 and up
    // to 13 hold it.
    if (4.17 * v > counter && v > 13.0) counter += 1.0;
    if (counter > 0.0 && v == 0.0) counter -= 1.0;
  }

  Refresh(kWaypointDistance);
  g_sim.waypoint_distance = Value(kWaypointDistance) * 0.00054;
  Refresh(kWaypointBearing);
  // Radians to degrees, then cut: 1.0 gives 57.
  g_sim.waypoint_bearing = Truncate(Value(kWaypointBearing) * 57.29577951308232);

  double true_airspeed = 0.0;
  Calculate(kTrueAirspeedExpression, &true_airspeed, nullptr);
  g_sim.true_airspeed = true_airspeed;

  // Depends on the enum order: moving an entry above kBank drops it from this loop.
  for (int i = kBank; i < kVarCount; ++i) Refresh(static_cast<Var>(i));
}

double GetSimulationTime() { return Value(kSimTime); }

// The sign is flipped here, unlike pitch below, so callers must not negate it again.
double GetBankAngle() { return -Value(kBank); }
double GetPitchAngle() { return Value(kPitch); }
double GetIndicatedAirspeed() { return Value(kIas); }
double GetTrueAirspeed() { return g_sim.true_airspeed; }
double GetIndicatedAltitude() { return Value(kAltitude); }
std::int32_t GetIndicatedAltitudeInt() { return Truncate(Value(kAltitude)); }
double GetHeading() { return Value(kHeading); }
double GetVerticalSpeed() { return g_sim.vertical_speed; }
double GetGroundSpeed() { return g_sim.ground_speed; }
double GetBaroSettingMb() { return Value(kBaroMb); }
double GetBaroSettingInHg() { return Value(kBaroInHg); }
double GetMachNumber() { return g_sim.mach; }
double GetMaxSpeed() { return g_sim.max_speed; }
double GetMinSpeed() { return 0.0; }
std::int32_t IsOnGround() { return Flag(kOnGround); }
double GetBallDeflection() { return g_sim.ball; }
std::int32_t IsYawDamperOn() { return Flag(kYawDamper); }

double GetRadioAltitude() { return g_sim.radio_altitude; }
// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
std::int32_t GetRadioAltitudeRounded() { return Truncate(std::floor(g_sim.radio_altitude + 0.5)); }
std::int32_t GetDecisionHeight() { return g_sim.decision_height; }

// Points into the snapshot, so the text changes with the next refresh; callers needing the old one
// must copy it.
const char* GetNav1FrequencyText() { return g_sim.nav1_text; }
const char* GetNav2FrequencyText() { return g_sim.nav2_text; }
const char* GetAdfFrequencyText() { return g_sim.adf_text; }
double GetVor1Bearing() { return Value(kVor1Bearing); }
double GetVor2Bearing() { return Value(kVor2Bearing); }
double GetAdfBearing() { return g_sim.adf_bearing; }
const char* GetAdfIdent() { return Text(kAdfIdent); }
std::int32_t IsAdfSignalValid() { return Flag(kAdfValid); }
std::int32_t IsIlsSignalValid() { return Flag(kIlsValid); }
std::int32_t IsIlsSecondSignalValid() { return Flag(kIlsSecondValid); }
double GetGlideslopeDeviation() { return Value(kGlideslope); }
double GetLocalizerDeviation() { return Value(kLocalizer); }
// The three marker tests compare one record with 1, 2 and 3, so at most one is true.
std::int32_t IsOuterMarker() { return Value(kMarker) == 1.0 ? 1 : 0; }
std::int32_t IsMiddleMarker() { return Value(kMarker) == 2.0 ? 1 : 0; }
std::int32_t IsInnerMarker() { return Value(kMarker) == 3.0 ? 1 : 0; }

std::int32_t GetNavCourse(std::int32_t radio) {
  if (radio == 1) return Flag(kNav1Course);
  if (radio == 2) return Flag(kNav2Course);
  // Any radio number other than 1 or 2 gives -1, whereas GetNavDme() and GetNavIdent() treat
  // anything but 1 as radio 2.
  return -1;
}
double GetNavDme(std::int32_t radio) { return Value(radio == 1 ? kNav1Dme : kNav2Dme); }
const char* GetNavIdent(std::int32_t radio) { return Text(radio == 1 ? kNav1Ident : kNav2Ident); }

std::int32_t IsApMasterOn() { return Flag(kApMaster); }
std::int32_t IsAutothrottleArmed() { return Flag(kAutothrottle); }
double GetApHeading() { return Value(kApHeading); }
std::int32_t GetApAltitude() { return Flag(kApAltitude); }
std::int32_t IsApAltitudeHold() { return Flag(kApAltitudeHold); }
std::int32_t GetApAirspeed() { return Flag(kApAirspeed); }
double GetApMach() { return Value(kApMach); }
std::int32_t IsApAirspeedHold() { return Flag(kApAirspeedHold); }
std::int32_t IsApMachHold() { return Flag(kApMachHold); }
std::int32_t IsApNavHold() { return Flag(kApNavHold); }
std::int32_t IsGpsDrivesNav() { return Flag(kGpsDrivesNav); }
std::int32_t IsApHeadingHold() { return Flag(kApHeadingHold); }
std::int32_t IsApGlideslopeHold() { return Flag(kApGlideslopeHold); }
std::int32_t IsApLocalizerHold() { return Flag(kApLocalizerHold); }
std::int32_t IsApWingLeveler() { return Flag(kApWingLeveler); }
std::int32_t IsFlightDirectorOn() { return Flag(kFlightDirector); }
double GetFlightDirectorBank() { return Value(kFdBank); }
double GetFlightDirectorPitch() { return Value(kFdPitch); }

const char* GetWaypointIdent() { return Text(kWaypointIdent); }
double GetWaypointDistance() { return g_sim.waypoint_distance; }
std::int32_t GetWaypointBearing() { return g_sim.waypoint_bearing; }

std::int32_t GetTimeOfDay() { return g_sim.time_of_day; }
std::int32_t IsNight() { return g_sim.time_of_day == 3 ? 1 : 0; }
std::int32_t IsDawnOrDusk() { return (g_sim.time_of_day == 0 || g_sim.time_of_day == 2) ? 1 : 0; }

std::int32_t IsElectricalPowerAvailable() {
  // Fetched here so bus power is current even between refreshes; the engine count and counters are
  // from the last refresh.
  Refresh(kBusPower);
  std::int32_t engines = Flag(kEngineCount);
  // Keeps the loop inside the four counters whatever the simulator reports; a count of 0 or less
  // skips it.
  if (engines > kEngines) engines = kEngines;
  for (std::int32_t k = 0; k < engines; ++k) {
    // From zero, an engine needs 14 refreshes above the reading limit to count. A counter at 84
    // keeps power for 70 refreshes after the reading drops to 0 and loses it at the 71st.
    if (g_sim.power_counters[k] > 13.0) return 1;
  }
  // With no engine counter high enough, the bus reading alone decides.
  return Value(kBusPower) != 0.0 ? 1 : 0;
}

// Clears the carried-over ground reference and power counters too, and restores the tokens.
void ResetSimDataForTesting() { g_sim = MakeSimData(); }

double GetPowerCounterForTesting(std::int32_t engine) {
  // Engines are numbered from 1 here, while the array starts at 0.
  if (engine < 1 || engine > kEngines) return 0.0;
  return g_sim.power_counters[engine - 1];
}
