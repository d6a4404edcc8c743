// The altitude window's counter: upper digits that roll near the end of
// their place, and a drum of five lower numbers. Coordinates are logical
// units after whatever transform the caller has set. GDI+ failures are kept
// in LastHelperStatus().
#pragma once

#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"

// The most drum digits: 10 to the count is the drum's divisor, a 32-bit
// integer.
constexpr std::int32_t kMaxRollingDigits = 9;

// 10 to the n in 32-bit arithmetic; 1 for n below 1.
std::int32_t PowerOfTen(std::int32_t n);

// The drum shows numbers of digit_count digits; divisor is 10 to
// digit_count; below 1 it beeps and draws nothing.
void DrawRollingDigits(GpGraphics* graphics, GpBrush* brush, GpFont* font, GpFont* rolling_font, double value,
                       std::int32_t value_int, std::int32_t divisor, std::int32_t rolling_step,
                       std::int32_t digit_count, PointF origin, BoxF box, std::int32_t flags,
                       float roll_threshold);
