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

// The image is 1000 logical units across and down. A mark is seen only
// where it lands within one image of it (labels and margins included): a
// scale box far larger than the image, or not a finite box, would otherwise
// walk marks no one sees, however far apart they stand.
constexpr double kImageUnits = 1000.0;

// Narrows the values [lo, hi] to those whose position
// origin + (v - shown) * units_per_value lies between -kImageUnits and
// 2 * kImageUnits. False when none does or the positions are no numbers.
inline bool NarrowToImage(double origin, double units_per_value, double shown, std::int64_t& lo,
                          std::int64_t& hi) {
  if (!std::isfinite(origin) || !std::isfinite(units_per_value) || !std::isfinite(shown)) return false;
  if (units_per_value == 0.0) return lo <= hi;  // every mark at the origin
  const double a = shown + (-kImageUnits - origin) / units_per_value;
  const double b = shown + (2.0 * kImageUnits - origin) / units_per_value;
  const double first = std::floor(std::fmin(a, b));
  const double last = std::ceil(std::fmax(a, b));
  if (first > static_cast<double>(lo)) {
    if (first > static_cast<double>(hi)) return false;
    lo = static_cast<std::int64_t>(first);
  }
  if (last < static_cast<double>(hi)) {
    if (last < static_cast<double>(lo)) return false;
    hi = static_cast<std::int64_t>(last);
  }
  return lo <= hi;
}

// The first multiple of stride (above 0) at or above value.
inline std::int64_t FirstMultipleAtOrAbove(std::int64_t value, std::int64_t stride) {
  const std::int64_t r = value % stride;
  if (r == 0) return value;
  return r > 0 ? value - r + stride : value - r;
}

// Calls visit(v) for every multiple of stride (above 0) from lo to hi whose
// position lies within one image of it (NarrowToImage).
template <typename Visit>
void ForEachMarkOnImage(std::int64_t lo, std::int64_t hi, std::int64_t stride, double origin,
                        double units_per_value, double shown, Visit visit) {
  if (!NarrowToImage(origin, units_per_value, shown, lo, hi)) return;
  for (std::int64_t v = FirstMultipleAtOrAbove(lo, stride); v <= hi; v += stride) visit(v);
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
