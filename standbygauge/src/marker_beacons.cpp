// The marker beacon letter: " O ", " M " or " I " in the active marker's
// colour.
#include "marker_beacons.h"

#include <cstdint>

#include "isis_display.h"
#include "sim_cache.h"
#include "text.h"

void IsisDisplay::DrawMarkerBeacons() {
  if (graphics == nullptr) return;
  const char16_t* text = nullptr;
  std::int32_t paint = 0;
  if (IsOuterMarker()) {
    text = u" O ";
    paint = kPaintOmiOuter;
  } else if (IsMiddleMarker()) {
    text = u" M ";
    paint = kPaintOmiMiddle;
  } else if (IsInnerMarker()) {
    text = u" I ";
    paint = kPaintOmiInner;
  } else {
    return;
  }
  const PointF at = markers.position;
  GpFont* font = fonts[kFontOmi];
  // Centred on its position, whichever element set the shared format last.
  GdipSetStringFormatAlign(string_format, StringAlignmentCenter);
  if (!paint_transparent[kPaintOmiBackground]) {
    GpRectF b{};
    MeasureText(graphics, text, font, at.x, at.y, string_format, &b);
    GdipFillRectangle(graphics, brushes[kPaintOmiBackground], b.X, b.Y, b.Width, b.Height);
  }
  DrawTextAt(graphics, text, font, at.x, at.y, string_format, brushes[paint]);
}
