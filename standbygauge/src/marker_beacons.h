// The marker beacon letter: its configuration.
#pragma once

#include "geometry.h"

struct MarkerLayout {
  PointF position;
};
