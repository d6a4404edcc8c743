// The information items (flags, autopilot targets, air data, radio sources):
// short texts drawn after every element but the user messages.
#include "info_items.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "isis_display.h"
#include "sim_cache.h"
#include "text.h"

namespace {

enum InfoIndex : int {
  kAp = 0,
  kFd = 1,
  kAthr = 2,
  kYawDamper = 3,
  kApSpeed = 4,
  kApAltitude = 5,
  kApHeading = 6,
  kMach = 7,
  kGroundSpeed = 8,
  kTrueAirspeed = 9,
  kDecisionHeight = 10,
  kBaro = 11,
  kVerticalSpeed = 12,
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

// The simulator's values are not validated: a cut to an integer must survive
// NaN and values outside the 32-bit range.
std::int32_t Truncate(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

void SetValue(InfoItem& item, const char* text) { WidenText(text, item.value, Underscores::kAsBlanks); }

void SetValue(InfoItem& item, const char16_t* text) { CopyWideText(item.value, kInfoTextChars, text); }

template <typename... Args>
void FormatValue(InfoItem& item, const char* pattern, Args... args) {
  FormatWideText(item.value, pattern, args...);
}

// A flag item: its label while the flag is on.
void SetFlag(InfoItem& item, bool on) {
  SetValue(item, on ? item.label : u"");
  item.compose = 0;
}

// Visible with a signal unless "NEVER"; without one only in "ALWAYS".
void SetSignalVisibility(InfoItem& item, bool signal) {
  item.visible = signal ? item.display_mode != kInfoNever : item.display_mode == kInfoAlways;
}

}  // namespace

const char16_t* InfoItemText(const InfoItem& item, char16_t (&text)[kInfoItemTextChars]) {
  int length = 0;
  text[0] = u'\0';
  if (item.compose) AppendWideText(text, length, kInfoItemTextChars, item.prefix);
  AppendWideText(text, length, kInfoItemTextChars, item.value);
  if (item.compose) AppendWideText(text, length, kInfoItemTextChars, item.suffix);
  return text;
}

void IsisDisplay::FormatInfoItems() {
  InfoItem* items = info_items;
  if (rebuild) {
    for (InfoItem& item : info_items) item.compose = 1;
  }

  const bool ap_on = IsApMasterOn() != 0;
  SetFlag(items[kAp], ap_on);
  // Where the two flags share a place the autopilot's wins.
  const bool same_place =
      items[kFd].position.x == items[kAp].position.x && items[kFd].position.y == items[kAp].position.y;
  SetFlag(items[kFd], IsFlightDirectorOn() != 0 && !(same_place && ap_on));
  SetFlag(items[kAthr], IsAutothrottleArmed() != 0);
  SetFlag(items[kYawDamper], IsYawDamperOn() != 0);

  FormatValue(items[kApSpeed], "%d", GetApAirspeed());
  FormatValue(items[kApAltitude], "%d", GetApAltitude());
  FormatValue(items[kApHeading], "%03d", Truncate(GetApHeading()));

  InfoItem& mach = items[kMach];
  const double mach_number = GetMachNumber();
  if (mach.threshold <= mach_number) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", mach_number);
    // Below Mach 1 the leading zero is blanked (" .78"). A number that
    // rounds up to 1.00 keeps its digit.
    if (text[0] == '0') text[0] = ' ';
    SetValue(mach, text);
    mach.compose = 1;
  } else {
    SetValue(mach, u"");
    mach.compose = 0;
  }

  FormatValue(items[kGroundSpeed], "%d", Truncate(GetGroundSpeed()));
  FormatValue(items[kTrueAirspeed], "%d", Truncate(GetTrueAirspeed()));

  InfoItem& dh = items[kDecisionHeight];
  dh.visible = GetRadioAltitudeRounded() <= radio_altitude.limit;
  FormatValue(dh, "%d", GetDecisionHeight());

  InfoItem& baro = items[kBaro];
  if (standard_pressure != 0) {
    SetValue(baro, baro.label);
    baro.compose = 0;
  } else {
    baro.compose = 1;
    if (baro_format == kBaroInHg) {
      FormatValue(baro, "%.2f", GetBaroSettingInHg());
      CopyWideText(baro.suffix, kInfoTextChars, baro_in_hg_suffix);
    } else {
      FormatValue(baro, "%.0f", GetBaroSettingMb());
      CopyWideText(baro.suffix, kInfoTextChars, baro_mb_suffix);
    }
  }

  // Whole hundreds of feet per minute; 64 bits so the extreme values do not
  // overflow.
  FormatValue(items[kVerticalSpeed], "%lld",
              static_cast<long long>(Truncate(GetVerticalSpeed() * 0.01)) * 100);

  // The navigation radios: identifier and bearing with a station, else the
  // frequency and dashes. An empty identifier counts as no station.
  struct Radio {
    std::int32_t number;
    int id;
    int bearing;
    int distance;
    const char* frequency;
    double station_bearing;
  };
  const Radio radios[] = {
      {1, kVor1Id, kVor1Bearing, kVor1Distance, GetNav1FrequencyText(), GetVor1Bearing()},
      {2, kVor2Id, kVor2Bearing, kVor2Distance, GetNav2FrequencyText(), GetVor2Bearing()},
  };
  for (const Radio& radio : radios) {
    const char* ident = GetNavIdent(radio.number);
    const bool signal = ident[0] != '\0';
    if (signal) {
      SetValue(items[radio.id], ident);
      FormatValue(items[radio.bearing], "%d", Truncate(radio.station_bearing));
    } else {
      SetValue(items[radio.id], radio.frequency);
      SetValue(items[radio.bearing], "---");
    }
    SetSignalVisibility(items[radio.id], signal);
    SetSignalVisibility(items[radio.bearing], signal);

    const double dme = GetNavDme(radio.number);
    const bool dme_valid = !(dme < 0.0);
    if (dme_valid) {
      FormatValue(items[radio.distance], "%.1f", dme);
    } else {
      SetValue(items[radio.distance], "---.-");
    }
    SetSignalVisibility(items[radio.distance], dme_valid);
  }

  const bool adf_signal = IsAdfSignalValid() >= 1;
  if (adf_signal) {
    SetValue(items[kAdfId], GetAdfIdent());
    FormatValue(items[kAdfBearing], "%d", Truncate(GetAdfBearing()));
  } else {
    SetValue(items[kAdfId], GetAdfFrequencyText());
    SetValue(items[kAdfBearing], "---");
  }
  SetSignalVisibility(items[kAdfId], adf_signal);
  SetSignalVisibility(items[kAdfBearing], adf_signal);

  // No waypoint source feeds these: they only ever show their dashes.
  SetValue(items[kWaypointId], "----");
  SetValue(items[kWaypointBearing], "---");
  SetValue(items[kWaypointDistance], "---.-");
  SetSignalVisibility(items[kWaypointId], false);
  SetSignalVisibility(items[kWaypointBearing], false);
  SetSignalVisibility(items[kWaypointDistance], false);

  FormatValue(items[kCourse], "%03d", GetNavCourse(1));
}

void IsisDisplay::DrawInfoItems() {
  FormatInfoItems();
  if (graphics == nullptr) return;
  char16_t text[kInfoItemTextChars];
  for (int i = 0; i < kInfoItemCount; ++i) {
    const InfoItem& item = info_items[i];
    if (!item.visible) continue;
    DrawPlacedText(graphics, InfoItemText(item, text), fonts[kFontInfoFirst + i], item.position,
                   item.alignment, brushes[kPaintInfoFirst + i]);
  }
}
