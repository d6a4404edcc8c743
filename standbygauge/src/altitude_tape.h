// The altitude tape's and window's configuration and derived layout, and
// the tape's number rules, kept apart from the drawing so they can be
// checked without a surface.
#pragma once

#include <cmath>
#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"
#include "scale_marks.h"

enum GroundAspect : std::int32_t { kGroundNone = 0, kGroundHatch = 1, kGroundBar = 2, kGroundDoubleBar = 3 };
// AltitudeTapeDisplay: how the tape's numbers are written.
enum AltitudeTapeDisplay : std::int32_t {
  kDisplayFull = 0,
  kDisplayHundreds = 1,
  kDisplayThousands = 2,
  kDisplayHundredth = 3,
  kDisplayThousandth = 4,
};

struct AltitudeLayout {
  std::int32_t ground_aspect;  // 0 none, 1 hatch, 2 bar, 3 double bar
  float ground_thickness;
  BoxF tape_box;
  BoxF window_box;
  std::int32_t tape;
  std::int32_t window;
  std::int32_t step;
  float big_tick;
  float small_tick;
  std::int32_t vertical_line;
  std::int32_t visible_range;
  std::int32_t display;  // FULL, HUNDREDS, THOUSANDS, HUNDREDTH, THOUSANDTH
  std::int32_t label_step;
  std::int32_t border_lines;
  std::int32_t alignment;
  float window_triangle_size;
  std::int32_t window_alignment;
  std::int32_t rolling_digits;
  float rolling_height;
  std::int32_t rolling_step;
  std::int32_t frame_step;
  std::int32_t ground_height;

  // Rebuilt while the rebuild flag is set.
  float scale;     // va: logical units per foot, negative (higher lies higher up)
  float center_y;  // the tape's centre line
  GpPointF window_outline[11];
  PointF window_anchor;
  BoxF drum_box;
  std::int32_t divisor;  // 10 to the rolling digits
  // Written by each drawing of the tape, read by its ground mark.
  std::int32_t half_range;
};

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
// ha half the visible range plus one step, leaving out altitudes below 0,
// the ticks that land beyond one image of it (NarrowToImage) and the ticks
// that stand closer than min_spacing logical units: of the ticks
// and the numbered ticks, only the finest kind that stands at least that far
// apart is visited (none when none does). Returns ha, or -1 when nothing can
// be placed (a step below 1, or an altitude that is not a 32-bit number).
template <typename Visit>
long long ForEachAltitudeTick(const AltitudeLayout& t, double shown, double min_spacing, Visit visit) {
  if (t.step < 1 || !std::isfinite(shown) || std::fabs(shown) >= 2.0e9) return -1;
  const long long step = t.step;
  const long long base = static_cast<long long>(std::trunc(shown / static_cast<double>(step))) * step;
  const long long ha = (static_cast<long long>(AltitudeRange(t)) / 2 / step + 1) * step;
  const long long stride =
      t.label_step > 0 ? VisibleStride({step, LeastCommonMultiple(step, t.label_step)}, t.scale, min_spacing)
                       : VisibleStride({step}, t.scale, min_spacing);
  if (stride == 0) return ha;
  const bool left = (t.alignment & kAlignLeft) != 0;
  ForEachMarkOnImage(base - ha > 0 ? base - ha : 0, base + ha, stride, t.center_y, t.scale, shown,
                     [&](std::int64_t v) {
                       const bool numbered = t.label_step > 0 && v % t.label_step == 0;
                       const float length = numbered ? t.big_tick : t.small_tick;
                       visit(AltitudeTick{v, left ? length : -length, numbered});
                     });
  return ha;
}

// The tape's number text for a value, by AltitudeTapeDisplay (0 FULL to 4
// THOUSANDTH).
void FormatTapeLabel(char (&out)[24], std::int32_t display, long long value);
