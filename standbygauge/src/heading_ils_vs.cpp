// Mode annunciation, ILS deviation scales, vertical speed and heading.
#include <cmath>
#include <cstdint>

#include "drawing_helpers.h"
#include "isis_display.h"
#include "isis_geometry.h"
#include "sim_cache.h"

namespace {

// Values of vs.shape; they choose which layout fields a rebuild fills in.
constexpr std::int32_t kVsScale = 0;
constexpr std::int32_t kVsNeedle = 1;
constexpr std::int32_t kVsArc = 2;
// Must match the point list in BuildVsRegion, and vs.outline must have room for this many.
constexpr std::int32_t kVsOutlinePoints = 10;
constexpr double kVsLimit = 4000.0;

// A format of one element, made on first use and kept until the library
// unloads.
struct OwnedFormat {
  GpStringFormat* format = nullptr;
  ~OwnedFormat() {
    if (format != nullptr) GdipDeleteStringFormat(format);
  }
  GpStringFormat* Get() {
    if (format == nullptr && GdipCreateStringFormat(0, 0, &format) != Ok) format = nullptr;
    return format;
  }
};
// One object for the whole library, shared by all displays in it.
OwnedFormat g_fma_format;
OwnedFormat g_tape_format;

// Sets the alignment on each use. With DrawTextAt's point this centres the text on x and hangs it
// down from y.
GpStringFormat* CentreTopFormat(OwnedFormat& owned) {
  GpStringFormat* format = owned.Get();
  if (format != nullptr) {
    GdipSetStringFormatAlign(format, StringAlignmentCenter);
    GdipSetStringFormatLineAlign(format, StringAlignmentNear);
  }
  return format;
}

void DrawTextAt(GpGraphics* graphics, const char16_t* text, GpFont* font, float x, float y,
                GpStringFormat* format, GpBrush* brush) {
  // A rectangle of no size makes GDI+ treat its corner as an anchor point, without wrapping or
  // cutting the text.
  GpRectF at{x, y, 0.0f, 0.0f};
  GdipDrawString(graphics, text, -1, font, &at, format, brush);
}

GpRectF MeasureText(GpGraphics* graphics, const char16_t* text, GpFont* font) {
  // Measured without a size limit. On failure all values are zero, so callers can build a layout
  // without checking.
  GpRectF at{0.0f, 0.0f, 0.0f, 0.0f};
  GpRectF bounds{0.0f, 0.0f, 0.0f, 0.0f};
  if (graphics == nullptr || font == nullptr ||
      GdipMeasureString(graphics, text, -1, font, &at, nullptr, &bounds, nullptr, nullptr) != Ok) {
    return GpRectF{0.0f, 0.0f, 0.0f, 0.0f};
  }
  return bounds;
}

// Heading cut to whole 5-degree steps; NaN and absurd values stay bounded so
// the tick walk never overflows.
std::int32_t TapeBase(double heading) {
  // Cuts toward zero: 127 gives 25.4, then 25 steps and 125, while -3 gives 0.
  double steps = std::trunc(heading * 0.2);
  // Must precede the limits, because fmax returns its other argument for a NaN and would yield the
  // lower bound.
  if (std::isnan(steps)) steps = 0.0;
  // Five times this bound is 500 million, which leaves room in 32 bits for the span added by the
  // tick walk.
  steps = std::fmin(std::fmax(steps, -1.0e8), 1.0e8);
  return static_cast<std::int32_t>(steps) * 5;
}

}  // namespace

// ---------------------------------------------------------------------------
// Mode annunciation.

void IsisDisplay::DrawFma() {
  if (!fma.on || graphics == nullptr) return;
  const BoxF& box = fma.box;
  if (rebuild) {
    // Without columns the loop below draws nothing; the test avoids dividing by zero.
    fma.column_width = fma.columns >= 1 ? box.width / static_cast<float>(fma.columns) : 0.0f;
    fma.line_height = MeasureText(graphics, u"A", fonts[kFontFma]).Height;
    NoteGeometryBuilt();
  }
  GpStringFormat* format = CentreTopFormat(g_fma_format);

  // Compares the configured colours, so the result does not depend on the present brightness.
  if (!paint_transparent[kPaintFmaBackground] &&
      paints[kPaintFmaBackground].base_colour != paints[kPaintBackground].base_colour) {
    GdipFillRectangle(graphics, brushes[kPaintFmaBackground], box.x, box.y, box.width, box.height);
  }

  const float w = fma.column_width;
  const std::int32_t last_line = fma.lines - 1;
  for (std::int32_t c = 0; c < fma.columns; ++c) {
    // Dividers stand between columns, one fewer than there are columns.
    if (c < fma.columns - 1) {
      const float divider = box.x + static_cast<float>(c + 1) * w;
      GdipDrawLine(graphics, pens[kPaintFmaForeground], divider, box.y, divider, box.y + box.height);
    }
    const char16_t* text = u"";
    std::int32_t line = 0;
    switch (c) {
      case 0:
        // The comma joins both assignments under one condition. A column shows one text, so where
        // two modes are on the later test wins: MACH replaces SPD.
        if (IsApAirspeedHold()) text = u"SPD", line = 0;
        if (IsApMachHold()) text = u"MACH", line = last_line;
        break;
      case 1:
        if (IsApAltitudeHold()) text = u"ALT", line = 0;
        if (IsApGlideslopeHold()) text = u"G/S", line = last_line;
        break;
      case 2:
        // Heading hold takes precedence over the wing leveler, and below it the localizer over
        // NAV. A lower-line mode replaces either upper one.
        if (IsApHeadingHold()) {
          text = u"HDG", line = 0;
        } else if (IsApWingLeveler()) {
          text = u"LVL", line = 0;
        }
        if (IsApLocalizerHold()) {
          text = u"LOC", line = last_line;
        } else if (IsApNavHold()) {
          text = IsGpsDrivesNav() != 0 ? u"FMS" : u"NAV", line = last_line;
        }
        break;
      default:
        break;
    }
    if (text[0] == u'\0') continue;
    // The half step finds the column's middle: a box at x 100, 300 wide with 3 columns, puts
    // column 1 at 250.
    DrawTextAt(graphics, text, fonts[kFontFma], box.x + (static_cast<float>(c) + 0.5f) * w,
               box.y + static_cast<float>(line) * fma.line_height, format, brushes[kPaintFmaFont]);
  }
}

// ---------------------------------------------------------------------------
// ILS deviation scales.

void IsisDisplay::DrawIls() {
  // Done before the display and signal tests, because the rebuild flag may be gone by the time a
  // signal first appears.
  if (rebuild) {
    const BoxF& v = ils.vertical_box;
    const BoxF& h = ils.horizontal_box;
    // A fifth of the box per step: a height of 200 gives 40.
    ils.vertical_spacing = 0.2f * v.height;
    ils.horizontal_spacing = 0.2f * h.width;
    ils.vertical_centre = PointF{v.x + v.width / 2.0f, v.y + v.height / 2.0f};
    ils.horizontal_centre = PointF{h.x + h.width / 2.0f, h.y + h.height / 2.0f};
    NoteGeometryBuilt();
  }
  if (graphics == nullptr) return;
  switch (ils.display) {
    case kInfoAlways:
      break;
    case kInfoOnSignal:
      // Losing either signal hides both scales.
      if (IsIlsSignalValid() == 0 || IsIlsSecondSignalValid() == 0) return;
      break;
    default:
      return;
  }
  const float size = static_cast<float>(ils.scale_size);
  DrawVerticalDeviationScale(graphics, ils.vertical_spacing, ils.vertical_centre, ils.scale_shape,
                             ils.indicator_shape, pens[kPaintIlsScale], pens[kPaintIlsIndicator], size);
  DrawHorizontalDeviationScale(graphics, ils.horizontal_spacing, ils.horizontal_centre, ils.scale_shape,
                               ils.indicator_shape, pens[kPaintIlsScale], pens[kPaintIlsIndicator], size);
}

// ---------------------------------------------------------------------------
// Vertical speed.

void IsisDisplay::DrawVerticalSpeed() {
  if (!vs.display || graphics == nullptr) return;
  const BoxF& box = vs.box;
  const float cy = box.y + box.height / 2.0f;
  if (rebuild) {
    if (vs.shape == kVsScale || vs.shape == kVsNeedle) {
      const GpRectF four = MeasureText(graphics, u"4", fonts[kFontVs]);
      vs.text_width = four.Width;
      vs.text_height = four.Height;
      if (vs.shape == kVsNeedle) {
        // The needle turns about a point one box width beyond the right edge; the clip region cuts
        // off what lies outside.
        vs.pivot_x = box.x + 2.0f * box.width;
        // Fills both the outline and the clip region used below, from the current boxes.
        BuildVsRegion(vs.outline);
        // Digits take a column at the left edge and push the ticks right by their width.
        vs.scale_x = vs.digits_visible ? box.x + vs.text_width : box.x;
      }
      vs.scale_top = box.y + vs.text_width / 2.0f;
      // Six units lie between the centre and the top mark. With the centre at 300 and scale_top at
      // 120, a unit is 30. DrawVsScale and DrawVsIndicator both count in these units, which keeps
      // needle and marks together.
      vs.unit = (cy - vs.scale_top) / 6.0f;
    } else if (vs.shape == kVsArc) {
      vs.pivot_x = box.x + box.width;
    }
    NoteGeometryBuilt();
  }
  if (vs.shape != kVsNeedle) return;

  static const char16_t* const kLabels[4] = {u"4", u"2", u"1", u"0"};
  if (regions[kRegionVerticalSpeed] != nullptr) {
    GdipSetClipRegion(graphics, regions[kRegionVerticalSpeed], CombineModeReplace);
  }
  // Background first, then ticks, then needle, so that the needle stays on top.
  FillVsPolygon(vs.outline, kVsOutlinePoints);
  DrawVsScale(kLabels);
  DrawVsIndicator();
  // Keeps the region from cutting elements drawn afterwards.
  GdipResetClip(graphics);
}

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
  // With no altitude window both notch ends meet at the centre with no depth, so the left edge is
  // straight.
  float ya = cy;
  float yb = cy;
  if (altitude.window) {
    const BoxF& win = altitude.window_box;
    // The depth is how far the window reaches into the box: a right edge at 720 and a box at 700
    // give 20. A window that stops short gives 0.
    d = win.x + win.width - x;
    if (d <= 0.0f) d = 0.0f;
    if (altitude.rolling_height <= 0.0f) {
      // The notch opens one depth above the window, so its 45-degree edge meets the window's top
      // corner. A window from 450 to 550 with depth 20 gives 430 and 570, with inner corners at
      // 450 and 550.
      ya = win.y - d;
      yb = win.y + win.height + d;
    } else {
      // A positive rolling height replaces the window's height about the same centre: 160 around
      // 500 gives inner corners at 420 and 580.
      const float c = win.y + win.height / 2.0f;
      const float r = altitude.rolling_height / 2.0f;
      ya = c - r - d;
      yb = c + r + d;
    }
  }

  // Runs down the left side around the notch, along the bottom and up the right side, which tapers
  // to the middle two thirds of the height. The order matters, as neighbours are joined by lines.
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

  // The old region is released first, or each rebuild would leak one.
  if (regions[kRegionVerticalSpeed] != nullptr) GdipDeleteRegion(regions[kRegionVerticalSpeed]);
  regions[kRegionVerticalSpeed] = MakePolygonRegion(points, kVsOutlinePoints);
}

void IsisDisplay::FillVsPolygon(const GpPointF* points, std::int32_t count) {
  if (graphics == nullptr || points == nullptr || count < 3) return;
  // A background equal to the display's own is left out, as in DrawFma.
  if (paint_transparent[kPaintVsBackground] ||
      paints[kPaintVsBackground].base_colour == paints[kPaintBackground].base_colour) {
    return;
  }
  GdipFillPolygon(graphics, brushes[kPaintVsBackground], points, count, FillModeAlternate);
}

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

  // Each step is drawn above and below the centre; at step 0 the two coincide.
  for (std::int32_t i = 6; i >= 0; --i) {
    const float yu = cy - static_cast<float>(i) * u;
    const float yd = cy + static_cast<float>(i) * u;
    if (i % 2 == 0) {
      if (vs.digits_visible && labels != nullptr) {
        // Even steps carry digits: step 6 takes label 0, step 4 label 1, down to step 0 with label
        // 3. The caller's array must hold four.
        const char16_t* label = labels[(6 - i) / 2];
        // The null format puts text to the right of x and below y, so half the text height is
        // taken off to centre it on the mark.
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
      // How much shorter a small tick is than a big one.
      const float k = big - vs.small_tick;
      if (vs.radial_ticks) {
        // The small tick starts this far along the line to the pivot. The lower one mirrors it, so
        // its vertical offset changes sign.
        const float a = std::atan2(cy - yu, px - sx);
        const float dx = k * std::cos(a);
        const float dy = k * std::sin(a);
        GdipDrawLine(graphics, pen, sx + dx, yu + dy, px, cy);
        GdipDrawLine(graphics, pen, sx + dx, yd - dy, px, cy);
      } else if (vs.digits_visible) {
        // Beside digits, small ticks end level with the big ones: lengths 20 and 12 run from 8 to
        // 20. Without digits they start at the left edge.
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
  // The scale is finer near level flight: 2000 lies at 4 units, then each further 1000 adds one.
  // So 3000 gives 5 units and 4000 gives 6, which matches the labels, and the two formulas agree
  // at 2000.
  if (std::fabs(v) <= 2000.0) {
    d = v * 0.002 * u;
  } else {
    const double sign = v < 0.0 ? -1.0 : 1.0;
    d = sign * ((std::fabs(v) - 2000.0) * 0.001 * u + 4.0 * u);
  }
  // Tests the unlimited value, so a threshold above 4000 still works. A value that is not a number
  // fails the test and gets the normal pen.
  GpPen* pen = std::fabs(raw) > vs.high_threshold ? pens[kPaintVsHighIndicator] : pens[kPaintVsIndicator];
  const float cy = vs.box.y + vs.box.height / 2.0f;
  const float start_x = !vs.radial_ticks && vs.digits_visible ? vs.scale_x + vs.big_tick : vs.scale_x;
  // Y grows downward, so a climb is subtracted.
  GdipDrawLine(graphics, pen, start_x, cy - static_cast<float>(d), vs.pivot_x, cy);
}

// ---------------------------------------------------------------------------
// Heading.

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
  // Drawn after the tape so that the lubber mark lies over it.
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
  GpStringFormat* format = CentreTopFormat(g_tape_format);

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
  // Together the two moves put mark k at lubber.x + (k - h) * hu: at heading 127 with 5 units per
  // degree and the lubber at 500, mark 130 lands at 515.
  GdipTranslateWorldTransform(graphics, lubber.x, lubber.y, MatrixOrderPrepend);
  GdipTranslateWorldTransform(graphics, static_cast<float>(-h * hu), 0.0f, MatrixOrderPrepend);
  // The 1 forces antialiased text on the tape, whatever font quality is configured.
  ApplyRenderQuality(1);

  const std::int32_t b = TapeBase(h);
  // The extra 5 degrees make up for TapeBase cutting the heading. At 127 with a range of 80 the
  // walk runs from 80 to 170 and covers the visible 87 to 167.
  const std::int32_t m = range / 2 + 5;
  for (std::int32_t k = b - m; k <= b + m; k += 5) {
    float tick = 0.0f;
    GpFont* font = nullptr;
    // Tested before 10, since a multiple of 30 is also one of 10.
    if (k % 30 == 0) {
      tick = hsi.big_tick;
      font = fonts[kFontHsi];
    } else if (k % 10 == 0) {
      tick = hsi.big_tick;
      font = fonts[kFontHsiSmall];
    } else if (k % 5 == 0) {
      tick = hsi.small_tick;
    } else {
      continue;  // off the 5-degree grid (a range whose half is not a multiple of 5)
    }
    const float kx = static_cast<float>(k) * hu;
    GdipDrawLine(graphics, pens[kPaintHsiForeground], kx, 0.0f, kx, tick);
    if (font != nullptr) {
      // The remainder of a negative number is negative, so 360 is added and reduced again: -10
      // becomes 350, and 360 becomes 0.
      const std::int32_t degrees = ((k % 360) + 360) % 360;
      DrawTextAt(graphics, IntToWideText(degrees), font, kx, tick, format, brushes[kPaintHsiForeground]);
    }
  }

  GpPen* index_pen = nullptr;
  if (SelectApHeadingIndexPaint(&index_pen)) {
    double t = ap_heading;
    const double half = static_cast<double>(range / 2);
    // Moves the selected heading to the same side of north as the tape. At heading 10 with a range
    // of 80, 350 becomes -10 and shows 20 degrees to the left; the next line does the reverse,
    // turning 10 into 370 at heading 350.
    if (h <= half && t >= 360.0 - half) t -= 360.0;
    if (t <= half && h >= 360.0 - half) t += 360.0;
    if (ap_index.heading_shape == kIndexTriangle) {
      DrawTriangle(graphics, index_pen, PointF{static_cast<float>(t * hu), 0.0f}, ap_index.size, 0.0f);
    }
  }

  Reserved1();
  Reserved2();
  // Ended in reverse order, inner container first, which undoes the moves.
  GdipEndContainer(graphics, moved);
  GdipEndContainer(graphics, at_lubber);
  GdipResetClip(graphics);
}

std::int32_t IsisDisplay::SelectApHeadingIndexPaint(GpPen** pen) {
  // The engaged colour needs both the master and heading hold; either one alone gives the armed
  // colour.
  const std::int32_t slot = IsApMasterOn() != 0 && IsApHeadingHold() != 0 ? kPaintApEngage : kPaintApArm;
  if (pen != nullptr) *pen = pens != nullptr ? pens[slot] : nullptr;
  // Returns 0 for a transparent paint, which makes the caller skip the index although the pen has
  // been set.
  return paint_transparent[slot] ? 0 : 1;
}
