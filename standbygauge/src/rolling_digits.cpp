/*
 * Draws a counter in two parts that share one temporary string format. The upper digits, those at
 * and above the divisor, are drawn from right to left, each rolling only if the one below it rolls
 * too. Then five neighbouring lower numbers are drawn as a drum that slides with the value. The
 * integer picks the digits and the floating value sets the motion, so the two must describe the
 * same quantity.
 */
#include "rolling_digits.h"

#include <cmath>
#include <cstdio>

#include "helper_status.h"
#include "text.h"
#include "win32/win32_api.h"

namespace {

void DrawDigits(GpGraphics* graphics, const char16_t* text, GpFont* font, float x, float y,
                GpStringFormat* format, GpBrush* brush) {
  NoteHelperStatus(DrawTextAt(graphics, text, font, x, y, format, brush));
}

float MeasureWidth(GpGraphics* graphics, const char16_t* text, GpFont* font, GpStringFormat* format) {
  GpRectF bounds{};
  NoteHelperStatus(MeasureText(graphics, text, font, 0.0f, 0.0f, format, &bounds));
  return bounds.Width;
}

// The % operator keeps the sign of a, so -20 modulo 100 must be lifted to 80.
std::int64_t Mod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

std::int32_t PowerOfTen(std::int32_t n) {
  // Wraps like 32-bit hardware arithmetic; once 0 (from 32 on) it stays 0.
  std::uint32_t product = 1;
  for (std::int32_t i = 0; i < n && product != 0; ++i) product *= 10u;
  return static_cast<std::int32_t>(product);
}

void DrawRollingDigits(GpGraphics* graphics, GpBrush* brush, GpFont* font, GpFont* rolling_font, double value,
                       std::int32_t value_int, std::int32_t divisor, std::int32_t rolling_step,
                       std::int32_t digit_count, PointF origin, BoxF box, std::int32_t flags,
                       float roll_threshold) {
  if (divisor < 1) {
    // A divisor of 0 means the digit count is out of range: nothing sensible to draw.
    Beep(440, 50);
    return;
  }
  // Widened to 64 bits because place grows by ten per digit and 10 * place can pass the 32-bit
  // range.
  const std::int64_t n = value_int;
  const std::int64_t d = divisor;
  const std::int64_t upper = n / d;
  const std::int64_t lower = n % d;
  const bool right = (flags & kAlignRight) != 0;

  GpStringFormat* format = nullptr;
  if (NoteHelperStatus(GdipCreateStringFormat(0, 0, &format)) == Ok) {
    NoteHelperStatus(GdipSetStringFormatAlign(format, right ? StringAlignmentFar : StringAlignmentNear));
    NoteHelperStatus(GdipSetStringFormatLineAlign(format, StringAlignmentCenter));
  } else {
    format = nullptr;
  }

  // Upper digits, least significant first, moving left.
  int upper_digits = 1;
  // At least one digit is drawn: 95 with divisor 100 shows an upper 0.
  for (std::int64_t u = upper / 10; u != 0; u /= 10) ++upper_digits;
  float x = right ? origin.x - 0.8f * box.width : origin.x;
  std::int64_t place = d;
  bool lower_rolled = true;
  std::int64_t previous_digit = -1;
  float previous_offset = 0.0f;
  char16_t text[24];
  for (int j = 0; j < upper_digits; ++j, place *= 10) {
    const std::int64_t digit = (n % (10 * place)) / place;
    const double fraction = std::fmod(value, static_cast<double>(place)) / place;
    FormatWideText(text, "%lld", static_cast<long long>(digit));
    // With threshold 0.9 and divisor 100, 9995 has fraction 0.95 and the hundreds digit moves half
    // a box. At 1950 the hundreds stand still, so the thousands do too, despite their fraction of
    // 0.95.
    if (lower_rolled && fraction >= roll_threshold) {
      float offset = static_cast<float>((fraction - roll_threshold) * 10.0);
      // At 9995 the thousands alone would give 0.95, but follow the hundreds' 0.5.
      if (previous_digit == 9) offset = previous_offset;  // a carry moves both together
      const float y = origin.y + std::trunc(offset * box.height);
      DrawDigits(graphics, text, font, x, y, format, brush);
      const bool top = j == upper_digits - 1;
      char16_t next[24];
      // The top digit is not wrapped, so a 9 there rolls to 10 and the new place appears.
      FormatWideText(next, "%lld", static_cast<long long>(top ? digit + 1 : (digit + 1) % 10));
      DrawDigits(graphics, next, font, x, y - box.height, format, brush);
      previous_offset = offset;
    } else {
      DrawDigits(graphics, text, font, x, origin.y, format, brush);
      lower_rolled = false;
      previous_offset = 0.0f;
    }
    previous_digit = digit;
    x -= 0.7f * MeasureWidth(graphics, text, font, format);
  }

  // The drum of lower numbers.
  char pattern[16];
  // A digit count of 2 makes the pattern %02d, so 5 shows as 05.
  std::snprintf(pattern, sizeof pattern, "%%0%dd", digit_count);
  const float drum_x = right ? origin.x : origin.x + box.width;
  const double step = rolling_step;
  // A step below 1 is a bad configuration; the drum then stands still.
  const float g = rolling_step >= 1 ? static_cast<float>(std::fmod(value, step) / step) : 0.0f;
  for (int j = -2; j <= 2; ++j) {
    const std::int64_t s = rolling_step;
    // Equals lower + j * step, wrapped into the divisor: lower 0, step 20 and divisor 100 give 60,
    // 80, 0, 20, 40.
    const std::int64_t shown = Mod(lower - 2 * s + d + (j + 2) * s, d);
    FormatWideText(text, pattern, static_cast<int>(shown));
    // Larger numbers stand higher, 0.8 box heights apart. Halfway through a step g is 0.5 and the
    // drum sits 0.4 box heights lower.
    const float y = origin.y - (static_cast<float>(j) - g) * box.height * 0.8f;
    DrawDigits(graphics, text, rolling_font, drum_x, y, format, brush);
  }
  if (format != nullptr) NoteHelperStatus(GdipDeleteStringFormat(format));
}
