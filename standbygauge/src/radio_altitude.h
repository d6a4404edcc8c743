// The radio altitude readout: its configuration and its rounding rule.
#pragma once

#include <cstdint>

#include "geometry.h"

struct RadioAltitudeLayout {
  PointF position;
  std::int32_t limit;
};

// The radio altitude shown for a rounded radio altitude: whole fifties from
// 1001 feet on, whole tens below.
std::int32_t RadioAltitudeShown(std::int32_t rounded);
