/*
 * Draws an ILS deviation scale in one pass: four dots and a centre line first, then the indicator
 * over them. The two public functions differ only in the axis and in which deviation they read
 * from the simulator cache; DrawDeviationScale does the work for both. No position is stored here
 * between calls, so the caller brings centre, spacing and pens each time.
 */
#include "deviation_scales.h"

#include "helper_status.h"
#include "index_shapes.h"
#include "sim_cache.h"
#include "symbols.h"

namespace {

void DrawSquare(GpGraphics* graphics, GpPen* pen, float x, float y, float half) {
  NoteHelperStatus(GdipDrawRectangle(graphics, pen, x - half, y - half, 2 * half, 2 * half));
}

// One deviation scale, along y (vertical) or x.
void DrawDeviationScale(GpGraphics* graphics, float spacing, PointF c, std::int32_t scale_shape,
                        std::int32_t indicator_shape, GpPen* scale_pen, GpPen* indicator_pen, float s,
                        bool vertical, double deviation) {
  const float r = 0.7f * s;
  for (int i = 0; i < 5; ++i) {
    // Slot 2 is the middle of the five and gets a line across the axis in place of a dot, reaching
    // s to both sides. The dots lie at -2, -1, 1 and 2 spacings.
    if (i == 2) {
      if (vertical) {
        NoteHelperStatus(GdipDrawLine(graphics, scale_pen, c.x - s, c.y, c.x + s, c.y));
      } else {
        NoteHelperStatus(GdipDrawLine(graphics, scale_pen, c.x, c.y - s, c.x, c.y + s));
      }
      continue;
    }
    const float offset = static_cast<float>(i - 2) * spacing;
    const PointF dot = vertical ? PointF{c.x, c.y + offset} : PointF{c.x + offset, c.y};
    switch (scale_shape) {
      case kIndexSquare:
        DrawSquare(graphics, scale_pen, dot.x, dot.y, r);
        break;
      case kIndexCircle:
        DrawCircle(graphics, scale_pen, dot, r);
        break;
      case kIndexDiamond:
        DrawDiamond(graphics, scale_pen, dot, r);
        break;
      default:
        break;
    }
  }
  // A deviation of 1 is two spacings, the outermost dot: with spacing 20, 0.5 gives a shift of 20
  // and lands on the first dot past the centre. Nothing limits it, so larger deviations draw
  // beyond the scale.
  const float shift = static_cast<float>(2.0 * deviation * spacing);
  const PointF at = vertical ? PointF{c.x, c.y + shift} : PointF{c.x + shift, c.y};
  switch (indicator_shape) {
    case kIndexSquare:
      DrawSquare(graphics, indicator_pen, at.x, at.y, s);
      break;
    case kIndexCircle:
      DrawCircle(graphics, indicator_pen, at, s);
      break;
    case kIndexDiamond:
      DrawDiamond(graphics, indicator_pen, at, s);
      break;
    case kIndexLongDiamond:
      DrawLongDiamond(graphics, indicator_pen, at, s, vertical ? 1 : 0);
      break;
    default:
      break;
  }
}

}  // namespace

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
