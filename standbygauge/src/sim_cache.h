// Module-wide cache of the simulator variables the instrument shows. One
// refresh per callback service fetches everything; drawing code only reads
// the getters, never the simulator.
#pragma once

#include <cstdint>

// Refreshes every variable and derived value. Does nothing while the
// simulator has not handed over its panel table.
void RefreshSimData();

double GetSimulationTime();

// Attitude and air data.
double GetBankAngle();  // sign flipped from the simulator's
double GetPitchAngle();
double GetIndicatedAirspeed();
double GetTrueAirspeed();
double GetIndicatedAltitude();
std::int32_t GetIndicatedAltitudeInt();
double GetHeading();
double GetVerticalSpeed();  // feet per minute
double GetGroundSpeed();    // knots
double GetBaroSettingMb();
double GetBaroSettingInHg();
double GetMachNumber();
double GetMaxSpeed();
double GetMinSpeed();  // nothing fills it: always 0
std::int32_t IsOnGround();
double GetBallDeflection();
std::int32_t IsYawDamperOn();

// Radio altitude in feet, counted from the last ground value.
double GetRadioAltitude();
std::int32_t GetRadioAltitudeRounded();
std::int32_t GetDecisionHeight();  // feet

// Radios. Text getters never return null: a text the simulator has not set
// reads as empty.
const char* GetNav1FrequencyText();
const char* GetNav2FrequencyText();
const char* GetAdfFrequencyText();
double GetVor1Bearing();
double GetVor2Bearing();
double GetAdfBearing();
const char* GetAdfIdent();
std::int32_t IsAdfSignalValid();
std::int32_t IsIlsSignalValid();
std::int32_t IsIlsSecondSignalValid();
double GetGlideslopeDeviation();
double GetLocalizerDeviation();
std::int32_t IsOuterMarker();
std::int32_t IsMiddleMarker();
std::int32_t IsInnerMarker();
std::int32_t GetNavCourse(std::int32_t radio);  // -1 for a radio other than 1 or 2
double GetNavDme(std::int32_t radio);           // radio 1, else radio 2
const char* GetNavIdent(std::int32_t radio);    // radio 1, else radio 2

// Autopilot and flight director.
std::int32_t IsApMasterOn();
std::int32_t IsAutothrottleArmed();
double GetApHeading();
std::int32_t GetApAltitude();
std::int32_t IsApAltitudeHold();
std::int32_t GetApAirspeed();
double GetApMach();
std::int32_t IsApAirspeedHold();
std::int32_t IsApMachHold();
std::int32_t IsApNavHold();
std::int32_t IsGpsDrivesNav();
std::int32_t IsApHeadingHold();
std::int32_t IsApGlideslopeHold();
std::int32_t IsApLocalizerHold();
std::int32_t IsApWingLeveler();
std::int32_t IsFlightDirectorOn();
double GetFlightDirectorBank();
double GetFlightDirectorPitch();

// Next waypoint.
const char* GetWaypointIdent();
double GetWaypointDistance();
std::int32_t GetWaypointBearing();  // degrees

// Time of day: 0 dawn, 1 day, 2 dusk, 3 night.
std::int32_t GetTimeOfDay();
std::int32_t IsNight();
std::int32_t IsDawnOrDusk();

// Whether the instrument has electrical power: an engine's generator counter
// above its threshold, or else the bus. Refreshes the bus variable itself.
std::int32_t IsElectricalPowerAvailable();
