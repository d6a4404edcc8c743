// The altitude group: the tape with its ground mark and autopilot index, and
// the window with its rolling digits.
#include "altitude_tape.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "isis_display.h"
#include "isis_geometry.h"
#include "rolling_digits.h"
#include "sim_cache.h"
#include "symbols.h"
#include "text.h"

namespace {

constexpr float kRollThreshold = 0.9f;

// Kept from frame to frame: the alignment is set only in the rebuild blocks below, and later
// frames rely on it.
OwnedStringFormat g_tape_format;
OwnedStringFormat g_window_format;

}  // namespace

// For 12500 the four cases give "125", "12", "500" and "2500", and the default gives "12500".
// Short results are padded with zeros, so 500 in hundreds is "005". The longest 64-bit value takes
// 20 characters and a terminator, which fits in 24.
void FormatTapeLabel(char (&out)[24], std::int32_t display, long long value) {
  switch (display) {
    case kDisplayHundreds:
      std::snprintf(out, sizeof out, "%03lld", value / 100);
      break;
    case kDisplayThousands:
      std::snprintf(out, sizeof out, "%02lld", value / 1000);
      break;
    case kDisplayHundredth:
      std::snprintf(out, sizeof out, "%03lld", value % 1000);
      break;
    case kDisplayThousandth:
      std::snprintf(out, sizeof out, "%04lld", value % 10000);
      break;
    default:
      std::snprintf(out, sizeof out, "%lld", value);
      break;
  }
}

// The tape goes first, so the window covers it where their boxes overlap.
void IsisDisplay::DrawAltitude() {
  if (altitude.tape) DrawAltitudeTape();
  if (altitude.window) DrawAltitudeWindow();
}

// Draws the ticks at their own altitudes and moves the whole drawing so that the shown altitude
// lands on center_y. The ground mark and the autopilot index are drawn under the same transform,
// and they also need the scale and half_range set here.
void IsisDisplay::DrawAltitudeTape() {
  if (graphics == nullptr) return;
  AltitudeLayout& t = altitude;
  const BoxF& box = t.tape_box;
  const bool left = (t.alignment & kAlignLeft) != 0;
  GpStringFormat* format = g_tape_format.Get();
  if (rebuild) {
    t.center_y = box.y + box.height / 2.0f;
    // Negative because y grows downwards while altitude grows upwards: a box 200 high with a range
    // of 1000 gives -0.2 pixels per unit.
    t.scale = -box.height / static_cast<float>(AltitudeRange(t));
    AlignStringFormat(format, (t.alignment & kAlignRight) != 0 ? StringAlignmentFar : StringAlignmentNear,
                      StringAlignmentCenter);
    NoteGeometryBuilt();
  }

  // A tape with the background's own base colour is not filled, so whatever is already drawn there
  // stays visible.
  if (paints[kPaintAltitudeTapeBackground].base_colour != paints[kPaintBackground].base_colour) {
    GdipFillRectangle(graphics, brushes[kPaintAltitudeTapeBackground], box.x, box.y, box.width, box.height);
  }

  const double shown = GetIndicatedAltitude();
  const float va = t.scale;
  const float edge = left ? box.x : box.x + box.width;
  GdipSetClipRegion(graphics, regions[kRegionAltitudeTape], CombineModeReplace);
  // Both moves are made inside the inner container: beginning a container
  // under a moved transform shifts the inherited clip and what is drawn in
  // the GDI+ library we run on.
  GraphicsContainer at_edge = 0;
  GdipBeginContainer2(graphics, &at_edge);
  GraphicsContainer moving = 0;
  GdipBeginContainer2(graphics, &moving);
  GdipTranslateWorldTransform(graphics, edge, t.center_y, MatrixOrderPrepend);
  // A step below 1 would divide by zero, and an altitude that is not a
  // finite number has no place on the tape: the moving part is left out.
  GpPen* pen = pens[kPaintAltitudeTapeForeground];
  const bool placed = t.step >= 1 && std::isfinite(shown) && std::fabs(shown) < 2.0e9;
  if (placed) {
    // With a scale of -0.2 and 5000 shown, this moves the drawing down by 1000; the tick for 5100
    // sits at -1020 and so ends up 20 above the centre.
    GdipTranslateWorldTransform(graphics, 0.0f, static_cast<float>(-shown * va), MatrixOrderPrepend);
    ApplyRenderQuality(1);
    const long long ha = ForEachAltitudeTick(t, shown, pixel_height, [&](const AltitudeTick& tick) {
      const float y = static_cast<float>(tick.value) * va;
      if (tick.numbered) {
        char text[24];
        char16_t wide[24];
        FormatTapeLabel(text, t.display, tick.value);
        WidenText(text, wide);
        DrawTextAt(graphics, wide, fonts[kFontAltitudeTape], tick.length, y, format,
                   brushes[kPaintAltitudeTapeForeground]);
      }
      GdipDrawLine(graphics, pen, 0.0f, y, tick.length, y);
    });
    // Stored before DrawAltitudeGround runs, which takes the low end of its bar from it.
    t.half_range = static_cast<std::int32_t>(ha);
    // Cuts the altitude to a whole step towards zero: 12995 with a step of 100 gives 12900. The
    // vertical line starts at altitude 0, not at the bottom of the box, and the clip region trims
    // it.
    const long long base = static_cast<long long>(std::trunc(shown / static_cast<double>(t.step))) * t.step;
    if (t.vertical_line && !t.border_lines) {
      GdipDrawLine(graphics, pen, 0.0f, 0.0f, 0.0f, static_cast<float>(base + ha) * va);
    }
    DrawAltitudeGround(shown);
    DrawApAltitudeIndex();
  }
  // Ending the containers, inner one first, drops the translations, so the border lines below can
  // use plain box coordinates. The clip is reset before them, so the tape region does not trim
  // their width.
  GdipEndContainer(graphics, moving);
  GdipEndContainer(graphics, at_edge);
  GdipResetClip(graphics);

  if (t.border_lines) {
    GdipDrawLine(graphics, pen, edge, box.y, edge, box.y + box.height);
    GdipDrawLine(graphics, pen, box.x, box.y, box.x + box.width, box.y);
    GdipDrawLine(graphics, pen, box.x, box.y + box.height, box.x + box.width, box.y + box.height);
  }
}

// Draws a bar from the ground's altitude to the low end of the range, inside the transform set by
// DrawAltitudeTape. With 1500 shown, a radio altitude of 300, a half range of 500 and a scale of
// -0.2, it runs from -240 (altitude 1200) to -200 (altitude 1000). When the radio altitude exceeds
// half_range, the bar lies wholly below that low end.
void IsisDisplay::DrawAltitudeGround(double altitude_shown) {
  const AltitudeLayout& t = altitude;
  if (t.ground_aspect != kGroundBar && t.ground_aspect != kGroundDoubleBar) return;
  const float g = static_cast<float>((altitude_shown - GetRadioAltitude()) * t.scale);
  const float b = static_cast<float>((altitude_shown - t.half_range) * t.scale);
  GpPen* pen = pens[kPaintAltitudeGround];
  GdipDrawLine(graphics, pen, 0.0f, g, 0.0f, b);
  if (t.ground_aspect == kGroundDoubleBar) {
    const float x = 2.0f * t.ground_thickness;
    GdipDrawLine(graphics, pen, x, g, x, b);
  }
}

// The index is placed at the selected altitude on the moving tape, so it travels with the ticks
// and the clip hides it when out of range. Hold picks the engaged paint, otherwise the armed one;
// a transparent paint draws nothing.
void IsisDisplay::DrawApAltitudeIndex() {
  const std::int32_t paint = IsApAltitudeHold() != 0 ? kPaintApEngage : kPaintApArm;
  if (paint_transparent[paint]) return;
  GpPen* pen = pens[paint];
  const PointF at{0.0f, static_cast<float>(GetApAltitude()) * altitude.scale};
  const float size = ap_index.size;
  // Mirrored shapes use the same drawing routines turned by half a circle, 90 instead of 270
  // degrees. A shape not listed here draws no index.
  switch (ap_index.altitude_shape) {
    case kIndexTriangle:
      DrawTriangle(graphics, pen, at, size, 270.0f);
      break;
    case kIndexApShapeSmall:
      DrawApShapeSmall(graphics, pen, at, size, 270.0f);
      break;
    case kIndexApShapeBig:
      DrawApShapeBig(graphics, pen, at, size, 270.0f);
      break;
    case kIndexApShapeSmallMirrored:
      DrawApShapeSmall(graphics, pen, at, size, 90.0f);
      break;
    case kIndexApShapeBigMirrored:
      DrawApShapeBig(graphics, pen, at, size, 90.0f);
      break;
    case kIndexDoubleTriangle:
      DrawIndexShape(graphics, pen, at, size, 270.0f);
      break;
    case kIndexDoubleTriangleMirrored:
      DrawIndexShape(graphics, pen, at, size, 90.0f);
      break;
    default:
      break;
  }
}

// Draws the box with its pointer and, when rolling_digits is not zero, a drum section at the right
// for the moving digits. The outline, region, anchor and divisor are computed on a rebuild and
// reused by later frames.
void IsisDisplay::DrawAltitudeWindow() {
  if (graphics == nullptr) return;
  AltitudeLayout& t = altitude;
  const BoxF& box = t.window_box;
  const std::int32_t k = t.rolling_digits;
  GpStringFormat* format = g_window_format.Get();
  if (rebuild) {
    const float x = box.x;
    const float y = box.y;
    const float w = box.width;
    const float h = box.height;
    const float cy = y + h / 2.0f;
    GpRectF zero{};
    MeasureText(graphics, u"0", fonts[kFontAltitudeRolling], 0.0f, 0.0f, format, &zero);
    // Each rolling digit gets 0.8 of the measured width of a "0": two digits of width 10 make a
    // drum 16 wide.
    const float rw = static_cast<float>(k) * zero.Width * 0.8f;
    t.drum_box = BoxF{0.0f, 0.0f, rw, zero.Height};
    const float rh = t.rolling_height / 2.0f;
    const float tri = t.window_triangle_size / 2.0f;
    // Runs from the drum's top right corner leftwards and round the box. A 60 by 20 box at the
    // origin, with a 16 wide drum, rolling_height 30 and triangle size 8, has its drum from x 44
    // to 60 and y -5 to 25, and its pointer tip at (-4, 10). A triangle size of 0 folds the three
    // pointer points into one on the left edge.
    const GpPointF outline[11] = {
        {x + w, cy - rh},    {x + w - rw, cy - rh}, {x + w - rw, y},  {x, y},
        {x, cy - tri},       {x - tri, cy},         {x, cy + tri},    {x, y + h},
        {x + w - rw, y + h}, {x + w - rw, cy + rh}, {x + w, cy + rh},
    };
    for (int i = 0; i < 11; ++i) t.window_outline[i] = outline[i];
    // The slot owns its region, so the previous one is freed before the new one replaces it; on
    // the first build there is none.
    if (regions[kRegionAltitudeWindow] != nullptr) GdipDeleteRegion(regions[kRegionAltitudeWindow]);
    regions[kRegionAltitudeWindow] = MakePolygonRegion(t.window_outline, 11);
    StringAlignment align = StringAlignmentNear;
    t.window_anchor = PointF{x, cy};
    // Centre wins when both the centre and right flags are set; with neither, the text starts at
    // the left edge.
    if ((t.window_alignment & kAlignHCenter) != 0) {
      align = StringAlignmentCenter;
      t.window_anchor = PointF{x + w / 2.0f, cy};
    } else if ((t.window_alignment & kAlignRight) != 0) {
      align = StringAlignmentFar;
      t.window_anchor = PointF{x + w, cy};
    }
    AlignStringFormat(format, align, StringAlignmentCenter);
    t.divisor = PowerOfTen(k);
    NoteGeometryBuilt();
  }

  if (t.window_triangle_size == 0.0f && k == 0) {
    GdipFillRectangle(graphics, brushes[kPaintAltitudeWindowBackground], box.x, box.y, box.width, box.height);
    GdipDrawRectangle(graphics, pens[kPaintAltitudeWindowForeground], box.x, box.y, box.width, box.height);
  } else {
    GdipFillPolygon(graphics, brushes[kPaintAltitudeWindowBackground], t.window_outline, 11,
                    FillModeAlternate);
    GdipDrawPolygon(graphics, pens[kPaintAltitudeWindowForeground], t.window_outline, 11);
  }

  // A step below 1 would divide by zero: the altitude is then shown uncut.
  const std::int32_t step = t.rolling_step >= 1 ? t.rolling_step : 1;
  // Integer division cuts towards zero: 12995 with a step of 20 shows 12980. With a step of 10, -5
  // becomes 0 and is not treated as negative; "NEG" appears from -10 down.
  const std::int32_t n = GetIndicatedAltitudeInt() / step * step;
  GpFont* font = fonts[kFontAltitudeWindow];
  GpBrush* brush = brushes[kPaintAltitudeWindowFont];
  if (n < 0) {
    const GpRectF layout{box.x, box.y, box.width, box.height};
    GdipDrawString(graphics, u"NEG", -1, font, &layout, format, brush);
  } else if (k == 0) {
    char16_t wide[24];
    FormatWideText(wide, "%d", n);
    DrawTextAt(graphics, wide, font, t.window_anchor.x, t.window_anchor.y, format, brush);
  } else {
    // The clip keeps digits that are partly rolled in from showing outside the outline. The uncut
    // altitude is passed along with n, which has already lost the part below one step. No
    // container saves the state here, so the quality and the clip are put back by hand afterwards.
    GdipSetClipRegion(graphics, regions[kRegionAltitudeWindow], CombineModeReplace);
    ApplyRenderQuality(1);
    DrawRollingDigits(graphics, brush, font, fonts[kFontAltitudeRolling], GetIndicatedAltitude(), n,
                      t.divisor, step, k, t.window_anchor, t.drum_box, t.window_alignment, kRollThreshold);
    ApplyRenderQuality(0);
    GdipResetClip(graphics);
  }
}
