// The heading presentation: its configuration and derived layout.
#pragma once

#include <cstdint>

#include "geometry.h"

enum HsiShape : std::int32_t { kHsiTape = 0, kHsiDisc = 1 };

struct HsiLayout {
  std::int32_t display;
  std::int32_t index_shape;
  float index_size;
  float big_tick;
  float small_tick;
  std::int32_t border_line;
  std::int32_t shape;
  BoxF tape_box;
  std::int32_t visible_range;
  std::int32_t small_digits;
  PointF center;
  float radius;
  float label_radius;
  std::int32_t tick_orientation;
  std::int32_t index;

  // Rebuilt while the rebuild flag is set.
  float scale;            // tape units per degree
  PointF lubber;          // lubber point
  float lubber_line_end;  // y the lubber line runs down to
};
