// Declared but not drawn yet: an empty operation until the element is written
// (then this file goes).
#include "isis_display.h"

void IsisDisplay::DrawFma() {}
void IsisDisplay::DrawVerticalSpeed() {}
void IsisDisplay::BuildVsRegion(GpPointF*) {}
void IsisDisplay::FillVsPolygon(const GpPointF*, std::int32_t) {}
void IsisDisplay::DrawVsScale(const char16_t* const*) {}
void IsisDisplay::DrawVsIndicator() {}
void IsisDisplay::DrawHsi() {}
std::int32_t IsisDisplay::SelectApHeadingIndexPaint(GpPen** pen) {
  if (pen != nullptr) *pen = nullptr;
  return 0;
}
void IsisDisplay::DrawIls() {}
