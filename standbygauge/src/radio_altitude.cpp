// The radio altitude readout: centred text on a widened background, shown
// up to its limit.
#include "radio_altitude.h"

#include <cstdint>

#include "isis_display.h"
#include "sim_cache.h"
#include "text.h"

// Integer division cuts toward zero: 1049 gives 1000, 1234 gives 1200, 987 gives 980 and -7 gives
// 0.
std::int32_t RadioAltitudeShown(std::int32_t rounded) {
  return rounded >= 1001 ? rounded / 50 * 50 : rounded / 10 * 10;
}

void IsisDisplay::DrawRadioAltitude() {
  if (graphics == nullptr) return;
  const std::int32_t r = GetRadioAltitudeRounded();
  // The limit is tested before the cut to tens or fifties: with a limit of 2500, 2501 is hidden
  // although it would show as 2500.
  if (r > radio_altitude.limit) return;
  char16_t wide[24];
  FormatWideText(wide, "%d", RadioAltitudeShown(r));
  const PointF at = radio_altitude.position;
  GpFont* font = fonts[kFontRadioAltitude];
  GdipSetStringFormatAlign(string_format, StringAlignmentCenter);
  if (!paint_transparent[kPaintRadioAltitudeBackground]) {
    GpRectF b{};
    MeasureText(graphics, wide, font, at.x, at.y, string_format, &b);
    // Adds a quarter of the text width on each side: text 40 wide gets a box 60 wide starting 10
    // further left.
    GdipFillRectangle(graphics, brushes[kPaintRadioAltitudeBackground], b.X - b.Width / 4.0f, b.Y,
                      1.5f * b.Width, b.Height);
  }
  DrawTextAt(graphics, wide, font, at.x, at.y, string_format, brushes[kPaintRadioAltitudeFont]);
}
