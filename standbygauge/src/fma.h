// The mode annunciation: its configuration and derived layout.
#pragma once

#include <cstdint>

#include "geometry.h"

struct FmaLayout {
  BoxF box;
  std::int32_t on;
  std::int32_t columns;
  std::int32_t lines;

  // Rebuilt while the rebuild flag is set.
  float column_width;
  float line_height;  // measured height of "A" in the annunciation font
};
