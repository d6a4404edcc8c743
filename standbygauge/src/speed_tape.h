// The speed tape's configuration and derived layout, and its number rules,
// kept apart from the drawing so what the tape shows for a speed can be
// checked without a surface.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry.h"
#include "scale_marks.h"

enum SpeedMode : std::int32_t { kSpeedModeAbsolute = 0, kSpeedModeRelative = 1 };
// The minimum- and maximum-speed band shapes.
enum SpeedBandShape : std::int32_t { kBandNone = 0, kBandLine = 1, kBandDots = 2, kBandLineAndDots = 3 };

struct SpeedLayout {
  std::int32_t max_speed_shape;
  std::int32_t min_speed_shape;
  BoxF tape_box;
  BoxF window_box;
  std::int32_t tape;
  std::int32_t window;
  std::int32_t mode;  // 0 absolute, 1 relative
  std::int32_t visible_range;
  float big_tick;
  std::int32_t index_shape;
  float index_size;
  float min_speed;
  std::int32_t step;
  float small_tick;
  std::int32_t alignment;
  std::int32_t vertical_line;
  std::int32_t border_lines;
  float scale_height;
  float max_speed_width;
  float min_speed_width;

  // Rebuilt while the rebuild flag is set.
  float scale;     // logical units per knot; negative, so higher speeds lie higher up
  float center_y;  // the tape's centre line
  // Written by every drawing of the tape, read by its bands in that frame.
  std::int64_t half_range;  // knots
};

// The scale cannot be laid out with a step below 1 knot (the tape divides by
// it) or a visible range of 0 (the scale would be infinite): the moving part
// of the tape is then not drawn.
inline bool SpeedTapeMeasurable(const SpeedLayout& s) { return s.step >= 1 && s.visible_range != 0; }

// The speed the tape centres on: the airspeed, or SpeedMin when the airspeed
// is not above it (a value that is not a number included). The simulator's
// value is not validated, so it is held to the 32-bit range.
double SpeedShown(const SpeedLayout& s, double airspeed);

// Half the drawn range in knots: half the visible range plus two steps,
// counted in whole steps.
std::int64_t SpeedTapeHalfRange(const SpeedLayout& s);

// The step multiple at or below the speed shown (toward zero).
std::int64_t SpeedTapeBase(const SpeedLayout& s, double shown);

struct SpeedTick {
  std::int64_t value;  // knots
  float length;        // signed: ticks point into the box from its edge
  bool labelled;       // a multiple of 20 carries its number
};

// Calls visit(const SpeedTick&) for every tick from base - hs to base + hs
// in steps of the step, leaving out speeds below SpeedMin, the ticks that
// land beyond one image of it (NarrowToImage), and the ticks that stand
// closer than min_spacing logical units: of the ticks, the long
// ticks and the numbered ticks, only the finest kind that stands at least
// that far apart is visited (none when none does).
template <typename Visit>
void ForEachSpeedTick(const SpeedLayout& s, double shown, double min_spacing, Visit visit) {
  if (!SpeedTapeMeasurable(s)) return;
  const std::int64_t step = s.step;
  const std::int64_t base = SpeedTapeBase(s, shown);
  const std::int64_t hs = SpeedTapeHalfRange(s);
  const std::int64_t stride =
      step <= 10 ? VisibleStride({step, LeastCommonMultiple(step, 10), LeastCommonMultiple(step, 20)},
                                 s.scale, min_spacing)
                 : VisibleStride({step, LeastCommonMultiple(step, 20)}, s.scale, min_spacing);
  if (stride == 0) return;
  const std::int64_t top = base + hs;
  std::int64_t bottom = base - hs;
  // Speeds below SpeedMin are not drawn: start at the first one that is.
  if (static_cast<double>(bottom) < s.min_speed) {
    if (!(s.min_speed <= static_cast<double>(top))) return;
    bottom = static_cast<std::int64_t>(std::ceil(static_cast<double>(s.min_speed)));
  }
  const float sign = (s.alignment & kAlignLeft) ? 1.0f : -1.0f;
  ForEachMarkOnImage(bottom, top, stride, s.center_y, s.scale, shown, [&](std::int64_t v) {
    const bool big = v % 10 == 0 && step <= 10;
    visit(SpeedTick{v, sign * (big ? s.big_tick : s.small_tick), v % 20 == 0});
  });
}
