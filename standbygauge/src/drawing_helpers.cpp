/*
 * Turns text, shapes and numbers into GDI+ flat calls. Polygon helpers fill a file-wide point
 * array, may turn it about a pivot through RotateAbout, and then draw or fill it; byte text first
 * becomes wide text in Widen. Drawing statuses pass through Note, so a failure is remembered while
 * drawing goes on. The arrays, text buffers and shared format have no lock, so two threads must
 * not draw through these functions at once.
 */
#include "drawing_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim_cache.h"
#include "win32/win32_api.h"

namespace {

const float kCos60 = static_cast<float>(std::cos(60.0 * 3.14159265358979323846 / 180.0));
const float kSin60 = static_cast<float>(std::sin(60.0 * 3.14159265358979323846 / 180.0));

// Only failures are written here, so a later success does not clear an earlier error.
GpStatus g_last_status = Ok;

GpStatus Note(GpStatus status) {
  if (status != Ok) g_last_status = status;
  return status;
}

// The shared format; deleted when the library unloads.
struct SharedFormat {
  GpStringFormat* format = nullptr;
  ~SharedFormat() {
    if (format != nullptr) GdipDeleteStringFormat(format);
  }
};
SharedFormat g_shared_format;

char16_t g_wide_text[kWideTextChars];
char16_t g_heading_text[kWideTextChars];
GpPointF g_triangle[3];
GpPointF g_shape[7];

// Copies byte text into a wide buffer as ISO 8859-1, cut to its room.
void Widen(const char* text, char16_t* out, std::size_t room, bool underscores_as_blanks) {
  std::size_t i = 0;
  if (text != nullptr) {
    for (; text[i] != '\0' && i + 1 < room; ++i) {
      // Through unsigned char a byte such as 0xE9 becomes U+00E9; a signed char would extend its
      // sign to 0xFFE9.
      const auto byte = static_cast<unsigned char>(text[i]);
      out[i] = (underscores_as_blanks && byte == '_') ? u' ' : static_cast<char16_t>(byte);
    }
  }
  out[i] = u'\0';
}

// Turns points by angle degrees about pivot, through a GDI+ matrix.
void RotateAbout(GpPointF* points, INT count, PointF pivot, float angle) {
  if (angle == 0.0f) return;
  GpMatrix* matrix = nullptr;
  if (Note(GdipCreateMatrix(&matrix)) != Ok) return;
  // Each prepended step acts on the points before those already in the matrix. They are therefore
  // moved by -pivot first, turned about the origin, then moved back; appending in this order would
  // turn them about the wrong point.
  Note(GdipTranslateMatrix(matrix, pivot.x, pivot.y, MatrixOrderPrepend));
  Note(GdipRotateMatrix(matrix, angle, MatrixOrderPrepend));
  Note(GdipTranslateMatrix(matrix, -pivot.x, -pivot.y, MatrixOrderPrepend));
  Note(GdipTransformMatrixPoints(matrix, points, count));
  Note(GdipDeleteMatrix(matrix));
}

void DrawClosedShape(GpGraphics* graphics, GpPen* pen, INT count, PointF pivot, float angle) {
  RotateAbout(g_shape, count, pivot, angle);
  Note(GdipDrawPolygon(graphics, pen, g_shape, count));
}

void DrawSquare(GpGraphics* graphics, GpPen* pen, float x, float y, float half) {
  Note(GdipDrawRectangle(graphics, pen, x - half, y - half, 2 * half, 2 * half));
}

// One deviation scale; along is the unit vector of the scale's direction.
void DrawDeviationScale(GpGraphics* graphics, float spacing, PointF c, std::int32_t scale_shape,
                        std::int32_t indicator_shape, GpPen* scale_pen, GpPen* indicator_pen, float s,
                        bool vertical, double deviation) {
  const float r = 0.7f * s;
  for (int i = 0; i < 5; ++i) {
    if (i == 2) {
      if (vertical) {
        Note(GdipDrawLine(graphics, scale_pen, c.x - s, c.y, c.x + s, c.y));
      } else {
        Note(GdipDrawLine(graphics, scale_pen, c.x, c.y - s, c.x, c.y + s));
      }
      continue;
    }
    const float offset = static_cast<float>(i - 2) * spacing;
    const PointF dot = vertical ? PointF{c.x, c.y + offset} : PointF{c.x + offset, c.y};
    switch (scale_shape) {
      case kShapeSquare:
        DrawSquare(graphics, scale_pen, dot.x, dot.y, r);
        break;
      case kShapeCircle:
        DrawCircle(graphics, scale_pen, dot, r);
        break;
      case kShapeDiamond:
        DrawDiamond(graphics, scale_pen, dot, r);
        break;
      default:
        break;
    }
  }
  // A positive deviation shifts downward or to the right: -0.25 with spacing 40 moves the
  // indicator 20 units up or to the left, halfway to the first dot.
  const float shift = static_cast<float>(2.0 * deviation * spacing);
  const PointF at = vertical ? PointF{c.x, c.y + shift} : PointF{c.x + shift, c.y};
  switch (indicator_shape) {
    case kShapeSquare:
      DrawSquare(graphics, indicator_pen, at.x, at.y, s);
      break;
    case kShapeCircle:
      DrawCircle(graphics, indicator_pen, at, s);
      break;
    case kShapeDiamond:
      DrawDiamond(graphics, indicator_pen, at, s);
      break;
    case kShapeLongDiamond:
      DrawLongDiamond(graphics, indicator_pen, at, s, vertical ? 1 : 0);
      break;
    default:
      break;
  }
}

void DrawTextAt(GpGraphics* graphics, const char* text, GpFont* font, float x, float y,
                GpStringFormat* format, GpBrush* brush) {
  char16_t wide[32];
  Widen(text, wide, sizeof wide / sizeof wide[0], false);
  // A rectangle without width or height sets neither wrapping nor clipping; x and y are then the
  // anchor that the format's alignment refers to.
  const GpRectF at{x, y, 0.0f, 0.0f};
  Note(GdipDrawString(graphics, wide, -1, font, &at, format, brush));
}

float MeasureWidth(GpGraphics* graphics, const char* text, GpFont* font, GpStringFormat* format) {
  char16_t wide[32];
  Widen(text, wide, sizeof wide / sizeof wide[0], false);
  const GpRectF at{0.0f, 0.0f, 0.0f, 0.0f};
  GpRectF bounds{0.0f, 0.0f, 0.0f, 0.0f};
  Note(GdipMeasureString(graphics, wide, -1, font, &at, format, &bounds, nullptr, nullptr));
  return bounds.Width;
}

// The % operator keeps the sign of a, so a negative remainder is lifted by m: Mod(-20, 100) is 80.
// m must be positive.
std::int64_t Mod(std::int64_t a, std::int64_t m) {
  const std::int64_t r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

GpStatus LastHelperStatus() { return g_last_status; }

// Moves the text up by the font's ascent, because GDI+ places near-aligned text by its top edge
// and not by its base line. The line alignment is set on a clone, so the caller's format keeps its
// own.
void DrawAlignedText(GpGraphics* graphics, const char16_t* text, INT length, GpFont* font, PointF origin,
                     GpStringFormat* format, GpBrush* brush) {
  GpStringFormat* clone = nullptr;
  if (Note(GdipCloneStringFormat(format, &clone)) == Ok)
    Note(GdipSetStringFormatLineAlign(clone, StringAlignmentNear));
  GpFontFamily* family = nullptr;
  INT style = FontStyleRegular;
  REAL size = 0.0f;
  UINT16 ascent = 0;
  UINT16 em_height = 0;
  if (Note(GdipGetFamily(font, &family)) == Ok) {
    Note(GdipGetFontStyle(font, &style));
    Note(GdipGetFontSize(font, &size));
    Note(GdipGetCellAscent(family, style, &ascent));
    Note(GdipGetEmHeight(family, style, &em_height));
  }
  // The ascent is in font design units; dividing by the em height scales it to the font size: 1800
  // of 2000 units at size 20 give 18. If the family cannot be had, em_height stays 0 and the text
  // hangs from origin.y.
  const float rise = em_height != 0 ? size * ascent / em_height : 0.0f;
  const GpRectF at{origin.x, origin.y - rise, 0.0f, 0.0f};
  Note(GdipDrawString(graphics, text, length, font, &at, clone, brush));
  if (family != nullptr) Note(GdipDeleteFontFamily(family));
  if (clone != nullptr) Note(GdipDeleteStringFormat(clone));
}

GpStringFormat* GetStringFormat(std::int32_t flags) {
  GpStringFormat*& format = g_shared_format.format;
  if (format == nullptr && Note(GdipCreateStringFormat(0, 0, &format)) != Ok) {
    format = nullptr;
    return nullptr;
  }
  // The previous caller's alignment is still in the format, so both directions go back to near
  // before flags are applied.
  Note(GdipSetStringFormatAlign(format, StringAlignmentNear));
  Note(GdipSetStringFormatLineAlign(format, StringAlignmentNear));
  if (flags & kAlignRight) {
    Note(GdipSetStringFormatAlign(format, StringAlignmentFar));
  } else if (flags & kAlignHCenter) {
    Note(GdipSetStringFormatAlign(format, StringAlignmentCenter));
  }
  if (flags & kAlignBottom) {
    Note(GdipSetStringFormatLineAlign(format, StringAlignmentFar));
  } else if (flags & kAlignVCenter) {
    Note(GdipSetStringFormatLineAlign(format, StringAlignmentCenter));
  }
  return format;
}

void ReleaseStringFormat() {
  if (g_shared_format.format != nullptr) GdipDeleteStringFormat(g_shared_format.format);
  // Cleared so that neither the destructor nor a second call deletes the format again.
  g_shared_format.format = nullptr;
}

const char16_t* IntToWideText(std::int32_t degrees) {
  char text[16];
  switch (degrees) {
    case 0:
      std::snprintf(text, sizeof text, "N");
      break;
    case 90:
      std::snprintf(text, sizeof text, "E");
      break;
    case 180:
      std::snprintf(text, sizeof text, "S");
      break;
    case 270:
      std::snprintf(text, sizeof text, "W");
      break;
    default:
      // Division drops the last digit: 30 gives "3" and 330 gives "33". 360 is not folded to 0 and
      // gives "36".
      std::snprintf(text, sizeof text, "%d", degrees / 10);
      break;
  }
  Widen(text, g_heading_text, kWideTextChars, false);
  return g_heading_text;
}

std::int32_t PowerOfTen(std::int32_t n) {
  // Wraps like 32-bit hardware arithmetic; once 0 (from 32 on) it stays 0.
  std::uint32_t product = 1;
  // Stopping at 0 bounds the loop to 32 rounds even for a huge n. Up to n = 9 the result is exact;
  // 10 already wraps, to 1410065408.
  for (std::int32_t i = 0; i < n && product != 0; ++i) product *= 10u;
  return static_cast<std::int32_t>(product);
}

const char16_t* ToWideText(const char* text) {
  Widen(text, g_wide_text, kWideTextChars, true);
  return g_wide_text;
}

void DrawCircle(GpGraphics* graphics, GpPen* pen, PointF centre, float radius) {
  Note(GdipDrawEllipse(graphics, pen, centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
}

const GpPointF* TransformPoints(PointF apex, float size, float angle) {
  // With size 10 and the apex at (0, 0) the other corners are (-5, -8.66) and (5, -8.66). The apex
  // is also the pivot, so it stays in place at every angle.
  g_triangle[0] = {apex.x, apex.y};
  g_triangle[1] = {apex.x - kCos60 * size, apex.y - kSin60 * size};
  g_triangle[2] = {apex.x + kCos60 * size, apex.y - kSin60 * size};
  RotateAbout(g_triangle, 3, apex, angle);
  return g_triangle;
}

void DrawTriangle(GpGraphics* graphics, GpPen* pen, PointF apex, float size, float angle) {
  Note(GdipDrawPolygon(graphics, pen, TransformPoints(apex, size, angle), 3));
}

void FillTriangle(GpGraphics* graphics, GpBrush* brush, PointF apex, float size, float angle) {
  Note(GdipFillPolygon(graphics, brush, TransformPoints(apex, size, angle), 3, FillModeAlternate));
}

void DrawDiamond(GpGraphics* graphics, GpPen* pen, PointF c, float s) {
  g_shape[0] = {c.x, c.y - s};
  g_shape[1] = {c.x + s, c.y};
  g_shape[2] = {c.x, c.y + s};
  g_shape[3] = {c.x - s, c.y};
  DrawClosedShape(graphics, pen, 4, c, 0.0f);
}

void DrawLongDiamond(GpGraphics* graphics, GpPen* pen, PointF c, float s, std::int32_t orientation) {
  float w = s;
  float h = s;
  if (orientation == 0) {
    w = 2 * s;
  } else if (orientation == 1) {
    h = 2 * s;
  }
  g_shape[0] = {c.x, c.y - h};
  g_shape[1] = {c.x + w, c.y};
  g_shape[2] = {c.x, c.y + h};
  g_shape[3] = {c.x - w, c.y};
  DrawClosedShape(graphics, pen, 4, c, 0.0f);
}

void DrawIndexShape(GpGraphics* graphics, GpPen* pen, PointF p, float s, float angle) {
  g_shape[0] = {p.x - s, p.y};
  g_shape[1] = {p.x + s, p.y};
  g_shape[2] = {p.x + s, p.y - s};
  g_shape[3] = {p.x, p.y};
  g_shape[4] = {p.x - s, p.y - s};
  DrawClosedShape(graphics, pen, 5, p, angle);
}

void DrawApShapeSmall(GpGraphics* graphics, GpPen* pen, PointF p, float s, float angle) {
  // At angle 0 a bar 2s wide and s / 2 high with a V notch in its upper edge, s wide, whose tip
  // touches the base line at p.
  g_shape[0] = {p.x - s, p.y};
  g_shape[1] = {p.x + s, p.y};
  g_shape[2] = {p.x + s, p.y - s / 2};
  g_shape[3] = {p.x + s / 2, p.y - s / 2};
  g_shape[4] = {p.x, p.y};
  g_shape[5] = {p.x - s / 2, p.y - s / 2};
  g_shape[6] = {p.x - s, p.y - s / 2};
  DrawClosedShape(graphics, pen, 7, p, angle);
}

void DrawApShapeBig(GpGraphics* graphics, GpPen* pen, PointF p, float s, float angle) {
  g_shape[0] = {p.x - s, p.y};
  g_shape[1] = {p.x + s, p.y};
  g_shape[2] = {p.x + s, p.y - s};
  g_shape[3] = {p.x + 0.3f * s, p.y - s};
  g_shape[4] = {p.x, p.y - 0.6f * s};
  g_shape[5] = {p.x - 0.3f * s, p.y - s};
  g_shape[6] = {p.x - s, p.y - s};
  DrawClosedShape(graphics, pen, 7, p, angle);
}

void DrawVerticalDeviationScale(GpGraphics* graphics, float spacing, PointF centre, std::int32_t scale_shape,
                                std::int32_t indicator_shape, GpPen* scale_pen, GpPen* indicator_pen,
                                float size) {
  DrawDeviationScale(graphics, spacing, centre, scale_shape, indicator_shape, scale_pen, indicator_pen, size,
                     true, GetGlideslopeDeviation());
}

void DrawHorizontalDeviationScale(GpGraphics* graphics, float spacing, PointF centre,
                                  std::int32_t scale_shape, std::int32_t indicator_shape, GpPen* scale_pen,
                                  GpPen* indicator_pen, float size) {
  DrawDeviationScale(graphics, spacing, centre, scale_shape, indicator_shape, scale_pen, indicator_pen, size,
                     false, GetLocalizerDeviation());
}

// Upper digits are drawn from the divisor's place leftward, then the drum. value gives the motion
// and value_int the printed digits, so the two must agree or digits roll at the wrong moment.
void DrawRollingDigits(GpGraphics* graphics, GpBrush* brush, GpFont* font, GpFont* rolling_font, double value,
                       std::int32_t value_int, std::int32_t divisor, std::int32_t rolling_step,
                       std::int32_t digit_count, PointF origin, BoxF box, std::int32_t flags,
                       float roll_threshold) {
  if (divisor < 1) {
    // A divisor of 0 means the digit count is out of range: nothing sensible to draw.
    Beep(440, 50);
    return;
  }
  const std::int64_t n = value_int;
  const std::int64_t d = divisor;
  const std::int64_t upper = n / d;
  const std::int64_t lower = n % d;
  const bool right = (flags & kAlignRight) != 0;

  GpStringFormat* format = nullptr;
  if (Note(GdipCreateStringFormat(0, 0, &format)) == Ok) {
    Note(GdipSetStringFormatAlign(format, right ? StringAlignmentFar : StringAlignmentNear));
    Note(GdipSetStringFormatLineAlign(format, StringAlignmentCenter));
  } else {
    format = nullptr;
  }

  // Upper digits, least significant first, moving left.
  int upper_digits = 1;
  for (std::int64_t u = upper / 10; u != 0; u /= 10) ++upper_digits;
  // Right-aligned, the drum ends at origin.x and the upper digits end 0.8 of a box to its left.
  // Otherwise the lowest upper digit starts at origin.x and the drum one box to its right.
  float x = right ? origin.x - 0.8f * box.width : origin.x;
  std::int64_t place = d;
  bool lower_rolled = true;
  std::int64_t previous_digit = -1;
  float previous_offset = 0.0f;
  char text[24];
  for (int j = 0; j < upper_digits; ++j, place *= 10) {
    const std::int64_t digit = (n % (10 * place)) / place;
    // The share of this place already passed. With divisor 100, value 12995 gives 0.95 for the
    // hundreds and 0.995 for the thousands.
    const double fraction = std::fmod(value, static_cast<double>(place)) / place;
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(digit));
    // A digit rolls only while all those to its right do. At 12950 with a threshold of 0.9 the
    // thousands reach 0.95, but the hundreds stand at 0.5 and hold them still.
    if (lower_rolled && fraction >= roll_threshold) {
      // The factor 10 makes the last tenth of a place one full box: at a threshold of 0.9, a
      // fraction of 0.95 gives an offset of 0.5, half a box downward.
      float offset = static_cast<float>((fraction - roll_threshold) * 10.0);
      // At 12995 the thousands alone would give 0.95; behind a 9 in the hundreds they take its
      // 0.5, so 29 turns to 30 as one.
      if (previous_digit == 9) offset = previous_offset;  // a carry moves both together
      const float y = origin.y + std::trunc(offset * box.height);
      DrawTextAt(graphics, text, font, x, y, format, brush);
      const bool top = j == upper_digits - 1;
      char next[24];
      // The leftmost digit has no neighbour to carry into, so 9 is followed by 10 there and by 0
      // elsewhere.
      std::snprintf(next, sizeof next, "%lld", static_cast<long long>(top ? digit + 1 : (digit + 1) % 10));
      DrawTextAt(graphics, next, font, x, y - box.height, format, brush);
      previous_offset = offset;
    } else {
      DrawTextAt(graphics, text, font, x, origin.y, format, brush);
      lower_rolled = false;
      previous_offset = 0.0f;
    }
    previous_digit = digit;
    x -= 0.7f * MeasureWidth(graphics, text, font, format);
  }

  // The drum of lower numbers.
  char pattern[16];
  // Builds the format for zero padding: a digit_count of 2 gives %02d, and 5 prints as 05.
  std::snprintf(pattern, sizeof pattern, "%%0%dd", digit_count);
  const float drum_x = right ? origin.x : origin.x + box.width;
  const double step = rolling_step;
  // A step below 1 is a bad configuration; the drum then stands still.
  const float g = rolling_step >= 1 ? static_cast<float>(std::fmod(value, step) / step) : 0.0f;
  for (int j = -2; j <= 2; ++j) {
    const std::int64_t s = rolling_step;
    // Row j shows lower + j * s, wrapped to the divisor: lower 80, step 20 and divisor 100 give
    // 40, 60, 80, 0 and 20.
    const std::int64_t shown = Mod(lower - 2 * s + d + (j + 2) * s, d);
    std::snprintf(text, sizeof text, pattern, static_cast<int>(shown));
    // Higher rows hold the later numbers, and g lowers all five together, so the next number
    // reaches origin.y as g nears 1. Rows are 0.8 of a box apart.
    const float y = origin.y - (static_cast<float>(j) - g) * box.height * 0.8f;
    DrawTextAt(graphics, text, rolling_font, drum_x, y, format, brush);
  }
  if (format != nullptr) Note(GdipDeleteStringFormat(format));
}
