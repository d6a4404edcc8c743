// Which marks of a moving scale are drawn. Marks less than a device pixel
// apart cannot be told apart on the image, so a scale draws only the marks of
// the finest kind that stand at least a pixel apart. A frame then costs what
// the image's size allows, whatever range the scale is configured to show.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

// Of the strides given finest first (each a multiple of the one before, in
// the scale's values, e.g. knots), the first whose marks stand at least
// min_spacing logical units apart at units_per_value; 0 when none does.
inline std::int64_t VisibleStride(std::initializer_list<std::int64_t> strides, double units_per_value,
                                  double min_spacing) {
  for (std::int64_t stride : strides) {
    if (stride > 0 && std::fabs(static_cast<double>(stride) * units_per_value) >= min_spacing) return stride;
  }
  return 0;
}

// The first multiple of stride (above 0) at or above value.
inline std::int64_t FirstMultipleAtOrAbove(std::int64_t value, std::int64_t stride) {
  const std::int64_t r = value % stride;
  if (r == 0) return value;
  return r > 0 ? value - r + stride : value - r;
}

// The least common multiple of two positive values that fit 32 bits.
inline std::int64_t LeastCommonMultiple(std::int64_t a, std::int64_t b) {
  std::int64_t x = a;
  std::int64_t y = b;
  while (y != 0) {
    const std::int64_t t = x % y;
    x = y;
    y = t;
  }
  return a / x * b;
}
