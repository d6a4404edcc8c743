// Points, boxes and text alignment of the instrument's 1000 x 1000 logical
// space.
#pragma once

#include <cstdint>

struct PointF {
  float x;
  float y;
};

// Held as x, y, width, height; configured as its two corners.
struct BoxF {
  float x;
  float y;
  float width;
  float height;
};

// Alignment flags: one horizontal and one vertical bit.
enum AlignmentFlag : std::int32_t {
  kAlignLeft = 1,
  kAlignHCenter = 2,
  kAlignRight = 4,
  kAlignTop = 8,
  kAlignBaseLine = 16,
  kAlignBottom = 32,
  kAlignVCenter = 64,
};
