// Free helpers the instrument's elements draw with: base-line text, the
// shared string format, index symbols, deviation scales, the rolling-digit
// counter and a few text and number conversions. Coordinates are logical
// units after whatever transform the caller has set; angles are degrees
// clockwise (y grows downward).
//
// Not reentrant: the string format of GetStringFormat, the text buffers of
// ToWideText and IntToWideText and the point array of TransformPoints are
// shared and overwritten by the next call of the same helper.
#pragma once

#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"

// Shapes of the index-shape keyword list that the deviation scales draw.
enum IndexShape : std::int32_t {
  kShapeSquare = 4,
  kShapeCircle = 5,
  kShapeDiamond = 6,
  kShapeLongDiamond = 7,
};

// Room of the wide text buffers, terminator included.
constexpr int kWideTextChars = 200;

// GDI+ failures are not reported to callers; the last non-zero status a
// helper got back is kept here.
GpStatus LastHelperStatus();

// Text whose base line is at origin.y; the format's horizontal alignment is
// kept, its line alignment taken as near. length -1 means up to the NUL.
void DrawAlignedText(GpGraphics* graphics, const char16_t* text, INT length, GpFont* font, PointF origin,
                     GpStringFormat* format, GpBrush* brush);

// The one shared string format, set for the alignment flags: right gives far,
// else horizontal centre gives centre; bottom gives line far, else vertical
// centre gives line centre; everything else near. Valid until the next call.
GpStringFormat* GetStringFormat(std::int32_t flags);
// Deletes the shared format (at unload; a later GetStringFormat makes it again).
void ReleaseStringFormat();

// Heading-scale label: "N", "E", "S", "W" at 0, 90, 180, 270, else the tens.
const char16_t* IntToWideText(std::int32_t degrees);
// 10 to the n in 32-bit arithmetic; 1 for n below 1.
std::int32_t PowerOfTen(std::int32_t n);
// Byte text as ISO 8859-1, with '_' as a blank; cut to the buffer's room.
// A null text gives "".
const char16_t* ToWideText(const char* text);

void DrawCircle(GpGraphics* graphics, GpPen* pen, PointF centre, float radius);

// Equilateral triangle of side size, apex toward +y at angle 0, turned by
// angle about the apex. The three points stay valid until the next call.
const GpPointF* TransformPoints(PointF apex, float size, float angle);
void DrawTriangle(GpGraphics* graphics, GpPen* pen, PointF apex, float size, float angle);
void FillTriangle(GpGraphics* graphics, GpBrush* brush, PointF apex, float size, float angle);

void DrawDiamond(GpGraphics* graphics, GpPen* pen, PointF centre, float size);
// orientation 0 wide (2s by s), 1 tall (s by 2s), other square.
void DrawLongDiamond(GpGraphics* graphics, GpPen* pen, PointF centre, float size, std::int32_t orientation);
void DrawIndexShape(GpGraphics* graphics, GpPen* pen, PointF reference, float size, float angle);
void DrawApShapeSmall(GpGraphics* graphics, GpPen* pen, PointF reference, float size, float angle);
void DrawApShapeBig(GpGraphics* graphics, GpPen* pen, PointF reference, float size, float angle);

// Five-dot scales with a centre line; the indicator follows the glide-slope
// (vertical) or localizer (horizontal) deviation of the simulator cache.
void DrawVerticalDeviationScale(GpGraphics* graphics, float spacing, PointF centre, std::int32_t scale_shape,
                                std::int32_t indicator_shape, GpPen* scale_pen, GpPen* indicator_pen,
                                float size);
void DrawHorizontalDeviationScale(GpGraphics* graphics, float spacing, PointF centre,
                                  std::int32_t scale_shape, std::int32_t indicator_shape, GpPen* scale_pen,
                                  GpPen* indicator_pen, float size);

// The altitude window's counter: upper digits that roll near the end of
// their place, and a drum of five lower numbers of digit_count digits.
// divisor is 10 to digit_count; below 1 it beeps and draws nothing.
void DrawRollingDigits(GpGraphics* graphics, GpBrush* brush, GpFont* font, GpFont* rolling_font, double value,
                       std::int32_t value_int, std::int32_t divisor, std::int32_t rolling_step,
                       std::int32_t digit_count, PointF origin, BoxF box, std::int32_t flags,
                       float roll_threshold);
