// The vertical speed: its configuration and derived layout.
#pragma once

#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"

enum VsShape : std::int32_t { kVsScale = 0, kVsNeedle = 1, kVsArc = 2 };
constexpr std::int32_t kVsOutlinePoints = 10;

struct VsLayout {
  BoxF box;
  std::int32_t display;
  double high_threshold;
  std::int32_t digits_visible;
  std::int32_t shape;  // SCALE, NEEDLE, ARC
  float big_tick;
  float small_tick;
  std::int32_t radial_ticks;
  float radius;
  float label_radius;

  // Rebuilt while the rebuild flag is set.
  float text_width;  // of "4" in the vertical-speed font
  float text_height;
  float pivot_x;  // the needle's pivot is (pivot_x, box centre y)
  float scale_x;  // left end of the marks
  float scale_top;
  float unit;  // u: the marks stand 0, 1, 2, 3, 4, 5, 6 u from the centre
  GpPointF outline[kVsOutlinePoints];
};
