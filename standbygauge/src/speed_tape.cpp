// The speed tape: a vertical scale that moves so the current speed sits on
// its centre line, with the maximum-speed band, the fixed speed index and the
// autopilot speed index.
#include "speed_tape.h"

#include <cmath>
#include <limits>

#include "isis_display.h"
#include "sim_cache.h"
#include "symbols.h"
#include "text.h"

namespace {

OwnedStringFormat g_tape_format;

bool HasLineBand(std::int32_t shape) { return shape == kBandLine || shape == kBandLineAndDots; }
bool HasDotBand(std::int32_t shape) { return shape == kBandDots || shape == kBandLineAndDots; }

}  // namespace

double SpeedShown(const SpeedLayout& s, double airspeed) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  double shown = airspeed > s.min_speed ? airspeed : static_cast<double>(s.min_speed);
  if (!(shown >= kLowest)) shown = kLowest;  // also a SpeedMin that is not a number
  if (shown > kHighest) shown = kHighest;
  return shown;
}

std::int64_t SpeedTapeHalfRange(const SpeedLayout& s) {
  if (!SpeedTapeMeasurable(s)) return 0;
  const std::int64_t step = s.step;
  return ((static_cast<std::int64_t>(s.visible_range) / 2) / step + 2) * step;
}

std::int64_t SpeedTapeBase(const SpeedLayout& s, double shown) {
  if (!SpeedTapeMeasurable(s)) return 0;
  const std::int64_t step = s.step;
  return static_cast<std::int64_t>(shown / static_cast<double>(step)) * step;
}

void IsisDisplay::DrawSpeed() {
  if (speed.mode != kSpeedModeAbsolute || !speed.tape) return;
  DrawSpeedTape();
  if (!speed.window) DrawSpeedIndex();
}

void IsisDisplay::DrawSpeedTape() {
  if (graphics == nullptr) return;
  SpeedLayout& t = speed;
  const BoxF& box = t.tape_box;
  GpStringFormat* format = g_tape_format.Get();
  if (rebuild) {
    t.center_y = box.y + box.height / 2.0f;
    t.scale = t.visible_range != 0 ? -box.height / static_cast<float>(t.visible_range) : 0.0f;
    AlignStringFormat(format, (t.alignment & kAlignRight) ? StringAlignmentFar : StringAlignmentNear,
                      StringAlignmentCenter);
  }

  if (paints[kPaintSpeedTapeBackground].base_colour != paints[kPaintBackground].base_colour) {
    GdipFillRectangle(graphics, brushes[kPaintSpeedTapeBackground], box.x, box.y, box.width, box.height);
  }

  const double shown = SpeedShown(t, GetIndicatedAirspeed());
  const float vs = t.scale;
  const bool left = (t.alignment & kAlignLeft) != 0;
  const float edge = left ? box.x : box.x + box.width;

  // Beginning a container under a moved world transform moves the inherited
  // clip with it in the GDI+ library we run on: both containers are begun
  // first, the clip set, and the two translations applied inside. The
  // drawing sees the same transform either way.
  GraphicsContainer framed = 0;
  GdipBeginContainer2(graphics, &framed);
  GraphicsContainer moving = 0;
  GdipBeginContainer2(graphics, &moving);
  GdipSetClipRegion(graphics, regions[kRegionSpeedTape], CombineModeReplace);
  GdipTranslateWorldTransform(graphics, edge, t.center_y, MatrixOrderPrepend);
  GdipTranslateWorldTransform(graphics, 0.0f, static_cast<float>(-shown * vs), MatrixOrderPrepend);
  ApplyRenderQuality(1);

  t.half_range = SpeedTapeHalfRange(t);
  if (SpeedTapeMeasurable(t)) {
    GpPen* pen = pens[kPaintSpeedTapeForeground];
    GpBrush* brush = brushes[kPaintSpeedTapeForeground];
    GpFont* font = fonts[kFontSpeedTape];
    ForEachSpeedTick(t, shown, pixel_height, [&](const SpeedTick& tick) {
      const float y = static_cast<float>(tick.value) * vs;
      GdipDrawLine(graphics, pen, 0.0f, y, tick.length, y);
      if (tick.labelled && format != nullptr) {
        char16_t text[24];
        FormatWideText(text, "%03lld", static_cast<long long>(tick.value));
        DrawTextAt(graphics, text, font, 2.0f * tick.length, y, format, brush);
      }
    });
    if (t.vertical_line && !t.border_lines) {
      const double top = static_cast<double>(SpeedTapeBase(t, shown) + t.half_range);
      GdipDrawLine(graphics, pen, 0.0f, t.min_speed * vs, 0.0f, static_cast<float>(top * vs));
    }
    DrawMinSpeedBand(shown, GetMinSpeed());
    DrawMaxSpeedBand(shown, GetMaxSpeed());
    DrawApSpeedIndex();
    DrawSpeedTapeOverlay(shown);
  }

  GdipEndContainer(graphics, moving);
  GdipEndContainer(graphics, framed);
  GdipResetClip(graphics);

  if (t.border_lines) {
    GpPen* pen = pens[kPaintSpeedTapeForeground];
    GdipDrawLine(graphics, pen, edge, box.y, edge, box.y + box.height);
    GdipDrawLine(graphics, pen, box.x, box.y, box.x + box.width, box.y);
    GdipDrawLine(graphics, pen, box.x, box.y + box.height, box.x + box.width, box.y + box.height);
  }
}

// The minimum speed is never filled by the variable cache (it reads 0), so
// this band is drawn only by a display that feeds it a speed.
void IsisDisplay::DrawMinSpeedBand(double speed_shown, double band_speed) {
  const SpeedLayout& t = speed;
  if (t.min_speed_shape == kBandNone || IsOnGround() != 0 || !(band_speed > 0.0)) return;
  const float vs = t.scale;
  const double a = band_speed > t.min_speed ? band_speed : static_cast<double>(t.min_speed);
  const double y1 = a * vs;
  const double bottom = (speed_shown - static_cast<double>(t.half_range)) * vs;
  const float width = t.min_speed_width;
  if (HasLineBand(t.min_speed_shape)) {
    GdipDrawLine(graphics, pens[kPaintMinSpeedLine], width, static_cast<float>(y1), width,
                 static_cast<float>(bottom));
  }
  const double h = t.scale_height;
  // A height that is not positive would never leave the loop; dashes less
  // than a pixel apart cannot be told apart.
  if (!HasDotBand(t.min_speed_shape) || !(h > 0.0) || 2.0 * h < pixel_height) return;
  // Rectangles above the drawn range are clipped away: start at the first
  // that can show, on the same pattern.
  std::int64_t k = 0;
  const double top = (speed_shown + static_cast<double>(t.half_range)) * vs;
  if (top - h > y1) k = static_cast<std::int64_t>((top - h - y1) / (2.0 * h));
  for (double y = y1 + 2.0 * h * static_cast<double>(k); y <= bottom;
       ++k, y = y1 + 2.0 * h * static_cast<double>(k)) {
    GdipFillRectangle(graphics, brushes[kPaintMinSpeedBand], 0.0f, static_cast<float>(y), width,
                      static_cast<float>(h));
  }
}

void IsisDisplay::DrawMaxSpeedBand(double speed_shown, double band_speed) {
  const SpeedLayout& t = speed;
  if (t.max_speed_shape == kBandNone || IsOnGround() != 0 || !(band_speed > 0.0)) return;
  const float vs = t.scale;
  const double a = band_speed > t.min_speed ? band_speed : static_cast<double>(t.min_speed);
  const double y1 = a * vs;
  const double y2 = (speed_shown + static_cast<double>(t.half_range)) * vs;
  const float width = t.max_speed_width;
  if (HasLineBand(t.max_speed_shape)) {
    GdipDrawLine(graphics, pens[kPaintMaxSpeedLine], width, static_cast<float>(y1), width,
                 static_cast<float>(y2));
  }
  const double h = t.scale_height;
  // A height that is not positive would never leave the loop; dashes less
  // than a pixel apart cannot be told apart.
  if (!HasDotBand(t.max_speed_shape) || !(h > 0.0) || 2.0 * h < pixel_height) return;
  // Rectangles below the drawn range are clipped away: start at the first
  // that can show, on the same pattern.
  std::int64_t k = 0;
  const double bottom = (speed_shown - static_cast<double>(t.half_range)) * vs;
  if (y1 - h > bottom) k = static_cast<std::int64_t>((y1 - h - bottom) / (2.0 * h));
  for (double y = y1 - 2.0 * h * static_cast<double>(k); y >= y2;
       ++k, y = y1 - 2.0 * h * static_cast<double>(k)) {
    GdipFillRectangle(graphics, brushes[kPaintMaxSpeedBand], 0.0f, static_cast<float>(y - h), width,
                      static_cast<float>(h));
  }
}

void IsisDisplay::DrawApSpeedIndex() {
  const SpeedLayout& t = speed;
  const std::int32_t paint = (IsApAirspeedHold() != 0 || IsApMachHold() != 0) ? kPaintApEngage : kPaintApArm;
  if (paint_transparent[paint]) return;
  const double target_knots = GetApAirspeed();
  const double target = target_knots > t.min_speed ? target_knots : t.min_speed;
  const PointF at{0.0f, static_cast<float>(target * t.scale)};
  const float size = ap_index.size;
  GpPen* pen = pens[paint];
  switch (ap_index.speed_shape) {
    case kIndexTriangle:
      DrawTriangle(graphics, pen, at, size, 90.0f);
      break;
    case kIndexApShapeSmall:
      DrawApShapeSmall(graphics, pen, at, size, 90.0f);
      break;
    case kIndexApShapeBig:
      DrawApShapeBig(graphics, pen, at, size, 90.0f);
      break;
    case kIndexApShapeSmallMirrored:
      DrawApShapeSmall(graphics, pen, at, size, 270.0f);
      break;
    case kIndexApShapeBigMirrored:
      DrawApShapeBig(graphics, pen, at, size, 270.0f);
      break;
    case kIndexDoubleTriangle:
      DrawIndexShape(graphics, pen, at, size, 90.0f);
      break;
    case kIndexDoubleTriangleMirrored:
      DrawIndexShape(graphics, pen, at, size, 270.0f);
      break;
    default:
      break;
  }
}

void IsisDisplay::DrawSpeedIndex() {
  if (graphics == nullptr || speed.mode != kSpeedModeAbsolute) return;
  const BoxF& box = speed.tape_box;
  const float cy = speed.center_y;
  const std::int32_t shape = speed.index_shape;
  if (shape == kIndexLine || shape == kIndexLineTriangle) {
    GdipDrawLine(graphics, pens[kPaintSpeedIndexLine], box.x, cy, box.x + box.width, cy);
  }
  if (shape == kIndexTriangle || shape == kIndexLineTriangle) {
    FillTriangle(graphics, brushes[kPaintSpeedIndexFill], PointF{box.x + box.width, cy}, speed.index_size,
                 90.0f);
  }
}
