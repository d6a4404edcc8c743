// The mode annunciation: the autopilot's speed, altitude and lateral modes,
// one column each, engaged modes on the first line, captured ones on the last.
#include "fma.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "isis_display.h"
#include "isis_geometry.h"
#include "sim_cache.h"
#include "text.h"

namespace {

OwnedStringFormat g_fma_format;

}  // namespace

// Text positions come from sizes cached in fma, which only a rebuild refreshes here. The
// background is filled before dividers and texts, since it would otherwise cover them.
void IsisDisplay::DrawFma() {
  if (!fma.on || graphics == nullptr) return;
  const BoxF& box = fma.box;
  if (rebuild) {
    // Fewer than one column gives a width of 0 in place of a division by zero.
    fma.column_width = fma.columns >= 1 ? box.width / static_cast<float>(fma.columns) : 0.0f;
    GpRectF letter{};
    MeasureText(graphics, u"A", fonts[kFontFma], 0.0f, 0.0f, nullptr, &letter);
    fma.line_height = letter.Height;
    NoteGeometryBuilt();
  }
  GpStringFormat* format = g_fma_format.Get();
  AlignStringFormat(format, StringAlignmentCenter, StringAlignmentNear);

  // A fill in the same base colour as the gauge's background is skipped, as is a transparent one.
  if (!paint_transparent[kPaintFmaBackground] &&
      paints[kPaintFmaBackground].base_colour != paints[kPaintBackground].base_colour) {
    GdipFillRectangle(graphics, brushes[kPaintFmaBackground], box.x, box.y, box.width, box.height);
  }

  const float w = fma.column_width;
  const std::int32_t last_line = fma.lines - 1;
  // Dividers less than a pixel apart cannot be told apart: then only the
  // three columns that carry texts are walked.
  const bool dividers = std::fabs(w) >= pixel_width;
  const std::int32_t columns = dividers ? fma.columns : std::min<std::int32_t>(fma.columns, 3);
  for (std::int32_t c = 0; c < columns; ++c) {
    // The last column gets no divider: three columns have two.
    if (dividers && c < fma.columns - 1) {
      const float divider = box.x + static_cast<float>(c + 1) * w;
      GdipDrawLine(graphics, pens[kPaintFmaForeground], divider, box.y, divider, box.y + box.height);
    }
    const char16_t* text = u"";
    std::int32_t line = 0;
    switch (c) {
      case 0:
        if (IsApAirspeedHold()) text = u"SPD", line = 0;
        if (IsApMachHold()) text = u"MACH", line = last_line;
        break;
      case 1:
        if (IsApAltitudeHold()) text = u"ALT", line = 0;
        if (IsApGlideslopeHold()) text = u"G/S", line = last_line;
        break;
      case 2:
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
    // The format centres text on x, so x is the column's middle: with a width of 60, column 1 is
    // centred 90 to the right of box.x.
    DrawTextAt(graphics, text, fonts[kFontFma], box.x + (static_cast<float>(c) + 0.5f) * w,
               box.y + static_cast<float>(line) * fma.line_height, format, brushes[kPaintFmaFont]);
  }
}
