// The altitude tape's and readouts' number rules, kept apart from the drawing
// so they can be checked without a surface.
#pragma once

#include <cmath>
#include <cstdint>

#include "isis_display.h"

// AltitudeVisibleRange, with 0 taken as 500: the scale would be infinite.
inline std::int32_t AltitudeRange(const AltitudeLayout& t) {
  return t.visible_range != 0 ? t.visible_range : 500;
}

struct AltitudeTick {
  long long value;  // feet, never below 0
  float length;     // signed: negative points left from the edge
  bool numbered;
};

// The ticks that surround the altitude shown: from base - ha to base + ha in
// steps of the tape's step, base the shown altitude cut to a whole step and
// ha half the visible range plus one step. Returns ha, or -1 when nothing can
// be placed (a step below 1, or an altitude that is not a 32-bit number).
template <typename Visit>
long long ForEachAltitudeTick(const AltitudeLayout& t, double shown, Visit visit) {
  if (t.step < 1 || !std::isfinite(shown) || std::fabs(shown) >= 2.0e9) return -1;
  const long long step = t.step;
  const long long base = static_cast<long long>(std::trunc(shown / static_cast<double>(step))) * step;
  const long long ha = (static_cast<long long>(AltitudeRange(t)) / 2 / step + 1) * step;
  const bool left = (t.alignment & kAlignLeft) != 0;
  for (long long v = base - ha; v <= base + ha; v += step) {
    if (v < 0) continue;
    const bool numbered = t.label_step > 0 && v % t.label_step == 0;
    const float length = numbered ? t.big_tick : t.small_tick;
    visit(AltitudeTick{v, left ? length : -length, numbered});
  }
  return ha;
}

// The tape's number text for a value, by AltitudeTapeDisplay (0 FULL to 4
// THOUSANDTH).
void FormatTapeLabel(char (&out)[24], std::int32_t display, long long value);

// The radio altitude shown for a rounded radio altitude: whole fifties from
// 1001 feet on, whole tens below.
std::int32_t RadioAltitudeShown(std::int32_t rounded);
