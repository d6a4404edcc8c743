// The ILS deviation scales: their configuration and derived layout.
#pragma once

#include <cstdint>

#include "geometry.h"

struct IlsLayout {
  BoxF vertical_box;
  BoxF horizontal_box;
  std::int32_t display;  // NEVER, ON_SIGNAL, ALWAYS
  std::int32_t scale_size;
  std::int32_t scale_shape;
  std::int32_t indicator_shape;

  // Rebuilt while the rebuild flag is set.
  float vertical_spacing;
  float horizontal_spacing;
  PointF vertical_centre;
  PointF horizontal_centre;
};
