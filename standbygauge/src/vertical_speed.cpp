// The vertical speed: a needle from a pivot right of the box to its scale,
// inside an outline that leaves room for the altitude window.
#include "vertical_speed.h"

#include <cmath>
#include <cstdint>

#include "isis_display.h"
#include "isis_geometry.h"
#include "sim_cache.h"
#include "text.h"

namespace {

// Both readings and needle stop here: the two slopes in DrawVsIndicator put 4000 at exactly 6
// units from the centre, the outermost mark.
constexpr double kVsLimit = 4000.0;

}  // namespace

// While the rebuild flag is set, derives the layout kept in vs for later frames, then clips, fills
// the outline, and draws the marks and lastly the needle over them.
void IsisDisplay::DrawVerticalSpeed() {
  if (!vs.display || graphics == nullptr) return;
  const BoxF& box = vs.box;
  const float cy = box.y + box.height / 2.0f;
  if (rebuild) {
    if (vs.shape == kVsScale || vs.shape == kVsNeedle) {
      GpRectF four{};
      MeasureText(graphics, u"4", fonts[kFontVs], 0.0f, 0.0f, nullptr, &four);
      vs.text_width = four.Width;
      vs.text_height = four.Height;
      if (vs.shape == kVsNeedle) {
        // One box width beyond the right edge, so lines aimed at the pivot run out of the box and
        // rely on the clip region to end them.
        vs.pivot_x = box.x + 2.0f * box.width;
        BuildVsRegion(vs.outline);
        vs.scale_x = vs.digits_visible ? box.x + vs.text_width : box.x;
      }
      vs.scale_top = box.y + vs.text_width / 2.0f;
      // Six equal steps from the centre up to scale_top: with cy 500 and scale_top 206, one unit
      // is 49.
      vs.unit = (cy - vs.scale_top) / 6.0f;
    } else if (vs.shape == kVsArc) {
      vs.pivot_x = box.x + box.width;
    }
    NoteGeometryBuilt();
  }
  // Tested after the rebuild block, so the other shapes still get their layout values and count as
  // built, but draw nothing.
  if (vs.shape != kVsNeedle) return;

  static const char16_t* const kLabels[4] = {u"4", u"2", u"1", u"0"};
  if (regions[kRegionVerticalSpeed] != nullptr) {
    GdipSetClipRegion(graphics, regions[kRegionVerticalSpeed], CombineModeReplace);
  }
  FillVsPolygon(vs.outline, kVsOutlinePoints);
  DrawVsScale(kLabels);
  DrawVsIndicator();
  // Without this, whatever is drawn next would stay cut to the outline.
  GdipResetClip(graphics);
}

// Fills points with the outline and makes the clip region from it. It reads the altitude window's
// box and rolling height, so those must be set beforehand.
void IsisDisplay::BuildVsRegion(GpPointF* points) {
  if (points == nullptr) return;
  const BoxF& box = vs.box;
  const float x = box.x;
  const float y = box.y;
  const float w = box.width;
  const float h = box.height;
  const float cy = y + h / 2.0f;

  // Room for the altitude window where it overlaps the box.
  float d = 0.0f;
  float ya = cy;
  float yb = cy;
  if (altitude.window) {
    const BoxF& win = altitude.window_box;
    // How far the window reaches past the box's left edge: a window ending at 960 over a box
    // starting at 950 gives 10. With no overlap it is 0 and the notch points fall on the left
    // edge, leaving it straight.
    d = win.x + win.width - x;
    if (d <= 0.0f) d = 0.0f;
    if (altitude.rolling_height <= 0.0f) {
      ya = win.y - d;
      yb = win.y + win.height + d;
    } else {
      // A rolling opening sets the notch height around the window's centre, in place of the
      // window's own top and bottom.
      const float c = win.y + win.height / 2.0f;
      const float r = altitude.rolling_height / 2.0f;
      ya = c - r - d;
      yb = c + r + d;
    }
  }

  const GpPointF outline[kVsOutlinePoints] = {
      {x, y},
      {x, ya},
      {x + d, ya + d},
      {x + d, yb - d},
      {x, yb},
      {x, y + h},
      {x + w / 2.0f, y + h},
      {x + w, cy + h / 3.0f},
      {x + w, cy - h / 3.0f},
      {x + w / 2.0f, y},
  };
  for (std::int32_t i = 0; i < kVsOutlinePoints; ++i) points[i] = outline[i];

  // The slot holds one region; the earlier one must be deleted before its pointer is overwritten.
  if (regions[kRegionVerticalSpeed] != nullptr) GdipDeleteRegion(regions[kRegionVerticalSpeed]);
  regions[kRegionVerticalSpeed] = MakePolygonRegion(points, kVsOutlinePoints);
}

void IsisDisplay::FillVsPolygon(const GpPointF* points, std::int32_t count) {
  if (graphics == nullptr || points == nullptr || count < 3) return;
  // A background in the instrument's own colour is left unfilled, so anything already drawn under
  // the box stays visible.
  if (paint_transparent[kPaintVsBackground] ||
      paints[kPaintVsBackground].base_colour == paints[kPaintBackground].base_colour) {
    return;
  }
  GdipFillPolygon(graphics, brushes[kPaintVsBackground], points, count, FillModeAlternate);
}

// Walks from the outermost marks to the centre, drawing each pair mirrored about cy. Labels must
// hold four entries or be null.
void IsisDisplay::DrawVsScale(const char16_t* const* labels) {
  if (graphics == nullptr) return;
  const float x = vs.box.x;
  const float cy = vs.box.y + vs.box.height / 2.0f;
  const float sx = vs.scale_x;
  const float px = vs.pivot_x;
  const float u = vs.unit;
  const float th = vs.text_height;
  const float big = vs.big_tick;
  GpPen* pen = pens[kPaintVsForeground];

  for (std::int32_t i = 6; i >= 0; --i) {
    const float yu = cy - static_cast<float>(i) * u;
    const float yd = cy + static_cast<float>(i) * u;
    if (i % 2 == 0) {
      if (vs.digits_visible && labels != nullptr) {
        // Even marks 6, 4, 2, 0 take entries 0 to 3, so "4" stands at 6 units and "0" at the
        // centre.
        const char16_t* label = labels[(6 - i) / 2];
        DrawTextAt(graphics, label, fonts[kFontVs], x, yu - th / 2.0f, nullptr, brushes[kPaintVsForeground]);
        DrawTextAt(graphics, label, fonts[kFontVs], x, yd - th / 2.0f, nullptr, brushes[kPaintVsForeground]);
      }
      if (vs.radial_ticks) {
        // The clip region cuts these at the box's edge.
        GdipDrawLine(graphics, pen, sx, yu, px, cy);
        GdipDrawLine(graphics, pen, sx, yd, px, cy);
      } else {
        GdipDrawLine(graphics, pen, sx, yu, sx + big, yu);
        GdipDrawLine(graphics, pen, sx, yd, sx + big, yd);
      }
    } else {
      const float k = big - vs.small_tick;
      if (vs.radial_ticks) {
        // Moves the start k along the line to the pivot, so small marks begin further right than
        // big ones yet keep the same direction.
        const float a = std::atan2(cy - yu, px - sx);
        const float dx = k * std::cos(a);
        const float dy = k * std::sin(a);
        GdipDrawLine(graphics, pen, sx + dx, yu + dy, px, cy);
        GdipDrawLine(graphics, pen, sx + dx, yd - dy, px, cy);
      } else if (vs.digits_visible) {
        // Beside digits, small marks share the big marks' right end: big 20 and small 12 run from
        // 8 to 20. Without digits they share the left end.
        GdipDrawLine(graphics, pen, sx + k, yu, sx + big, yu);
        GdipDrawLine(graphics, pen, sx + k, yd, sx + big, yd);
      } else {
        GdipDrawLine(graphics, pen, sx, yu, sx + vs.small_tick, yu);
        GdipDrawLine(graphics, pen, sx, yd, sx + vs.small_tick, yd);
      }
    }
  }
}

void IsisDisplay::DrawVsIndicator() {
  if (graphics == nullptr) return;
  const double raw = GetVerticalSpeed();
  // A vertical speed that is not a number shows as level.
  const double v = std::isnan(raw) ? 0.0 : std::fmin(std::fmax(raw, -kVsLimit), kVsLimit);
  const double u = vs.unit;
  double d = 0.0;
  // Two slopes that meet at 2000, where both give 4 units: 1000 gives 2 units, 3000 gives 5.
  if (std::fabs(v) <= 2000.0) {
    d = v * 0.002 * u;
  } else {
    const double sign = v < 0.0 ? -1.0 : 1.0;
    d = sign * ((std::fabs(v) - 2000.0) * 0.001 * u + 4.0 * u);
  }
  // Compares the unclamped reading, so a threshold above 4000 still works; a NaN compares false
  // and keeps the normal pen.
  GpPen* pen = std::fabs(raw) > vs.high_threshold ? pens[kPaintVsHighIndicator] : pens[kPaintVsIndicator];
  const float cy = vs.box.y + vs.box.height / 2.0f;
  // With digits and straight marks the needle stops at the marks' right ends, clear of them;
  // otherwise it reaches their left end.
  const float start_x = !vs.radial_ticks && vs.digits_visible ? vs.scale_x + vs.big_tick : vs.scale_x;
  GdipDrawLine(graphics, pen, start_x, cy - static_cast<float>(d), vs.pivot_x, cy);
}
