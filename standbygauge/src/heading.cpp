// The heading presentation: the heading tape with its labels and autopilot
// heading index, and the lubber mark.
#include "heading.h"

#include <cmath>
#include <cstdint>

#include "isis_display.h"
#include "isis_geometry.h"
#include "scale_marks.h"
#include "sim_cache.h"
#include "symbols.h"
#include "text.h"

namespace {

OwnedStringFormat g_tape_format;

// Heading cut to whole 5-degree steps; NaN and absurd values stay bounded so
// the tick walk never overflows.
std::int32_t TapeBase(double heading) {
  double steps = std::trunc(heading * 0.2);
  if (std::isnan(steps)) steps = 0.0;
  steps = std::fmin(std::fmax(steps, -1.0e8), 1.0e8);
  return static_cast<std::int32_t>(steps) * 5;
}

}  // namespace

void IsisDisplay::DrawHsi() {
  if (!hsi.display || graphics == nullptr) return;
  if (rebuild) {
    const BoxF& tape = hsi.tape_box;
    // A range below 1 has no scale: the tape is then not drawn.
    hsi.scale = hsi.visible_range >= 1 ? tape.width / static_cast<float>(hsi.visible_range) : 0.0f;
    if (hsi.shape == kHsiTape) {
      hsi.lubber = PointF{tape.x + tape.width / 2.0f, tape.y};
      hsi.lubber_line_end = tape.y + tape.height;
    } else {
      hsi.lubber = PointF{0.0f, -hsi.radius};
      hsi.lubber_line_end = hsi.center.y;
    }
    NoteGeometryBuilt();
  }

  if (hsi.shape == kHsiTape && hsi.visible_range >= 1) {
    DrawHeadingTape(hsi.lubber, GetApHeading());
  }
  if (hsi.index_size > 0.0f) {
    const std::int32_t shape = hsi.index_shape;
    if (shape == kIndexTriangle || shape == kIndexLineTriangle) {
      DrawTriangle(graphics, pens[kPaintHsiIndex], hsi.lubber, hsi.index_size, 0.0f);
    }
    if (shape == kIndexLine || shape == kIndexLineTriangle) {
      GdipDrawLine(graphics, pens[kPaintHsiIndex], hsi.lubber.x, hsi.lubber.y, hsi.lubber.x,
                   hsi.lubber_line_end);
    }
  }
}

void IsisDisplay::DrawHeadingTape(PointF lubber, double ap_heading) {
  if (graphics == nullptr) return;
  const double h = GetHeading();
  const std::int32_t range = hsi.visible_range;
  const float hu = hsi.scale;
  const BoxF& tape = hsi.tape_box;
  GpStringFormat* format = g_tape_format.Get();
  AlignStringFormat(format, StringAlignmentCenter, StringAlignmentNear);

  if (!paint_transparent[kPaintHsiBackground]) {
    GdipFillRectangle(graphics, brushes[kPaintHsiBackground], tape.x, tape.y, tape.width, tape.height);
  }
  if (hsi.border_line) {
    GdipDrawRectangle(graphics, pens[kPaintHsiForeground], tape.x, tape.y, tape.width, tape.height);
  }

  // The GDI+ library we run on moves an inherited clip with the transform of
  // a container begun under it, so the clip is set inside both containers,
  // before they move.
  GraphicsContainer at_lubber = 0;
  GdipBeginContainer2(graphics, &at_lubber);
  GraphicsContainer moved = 0;
  GdipBeginContainer2(graphics, &moved);
  if (regions[kRegionHeadingTape] != nullptr) {
    GdipSetClipRegion(graphics, regions[kRegionHeadingTape], CombineModeReplace);
  }
  GdipTranslateWorldTransform(graphics, lubber.x, lubber.y, MatrixOrderPrepend);
  GdipTranslateWorldTransform(graphics, static_cast<float>(-h * hu), 0.0f, MatrixOrderPrepend);
  ApplyRenderQuality(1);

  // Ticks on the 5-degree grid from b - m to b + m; of the ticks, the
  // long ticks and the 30-degree labels only the finest kind that stands a
  // pixel apart. A range whose half is not a multiple of 5 lays the walk off
  // the grid, where no tick rule applies: no ticks then.
  const std::int64_t b = TapeBase(h);
  const std::int64_t m = range / 2 + 5;
  const std::int64_t stride = VisibleStride({5, 10, 30}, hu, pixel_width);
  if (stride != 0 && (b - m) % 5 == 0) {
    ForEachMarkOnImage(b - m, b + m, stride, lubber.x, hu, h, [&](std::int64_t k) {
      const bool label30 = k % 30 == 0;
      const bool long_tick = k % 10 == 0;
      const float tick = label30 || long_tick ? hsi.big_tick : hsi.small_tick;
      GpFont* font = label30 ? fonts[kFontHsi] : long_tick ? fonts[kFontHsiSmall] : nullptr;
      const float kx = static_cast<float>(k) * hu;
      GdipDrawLine(graphics, pens[kPaintHsiForeground], kx, 0.0f, kx, tick);
      if (font != nullptr) {
        const std::int32_t degrees = static_cast<std::int32_t>(((k % 360) + 360) % 360);
        DrawTextAt(graphics, IntToWideText(degrees), font, kx, tick, format, brushes[kPaintHsiForeground]);
      }
    });
  }

  GpPen* index_pen = nullptr;
  if (SelectApHeadingIndexPaint(&index_pen)) {
    double t = ap_heading;
    const std::int32_t half = range / 2;  // whole degrees, as the ticks' span
    if (h <= half && t >= 360.0 - half) t -= 360.0;
    if (t <= half && h >= 360.0 - half) t += 360.0;
    if (ap_index.heading_shape == kIndexTriangle) {
      DrawTriangle(graphics, index_pen, PointF{static_cast<float>(t * hu), 0.0f}, ap_index.size, 0.0f);
    }
  }

  Reserved1();
  Reserved2();
  GdipEndContainer(graphics, moved);
  GdipEndContainer(graphics, at_lubber);
  GdipResetClip(graphics);
}

std::int32_t IsisDisplay::SelectApHeadingIndexPaint(GpPen** pen) {
  const std::int32_t slot = IsApMasterOn() != 0 && IsApHeadingHold() != 0 ? kPaintApEngage : kPaintApArm;
  if (pen != nullptr) *pen = pens != nullptr ? pens[slot] : nullptr;
  return paint_transparent[slot] ? 0 : 1;
}
