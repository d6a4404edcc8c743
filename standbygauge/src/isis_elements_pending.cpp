// Elements of the instrument that are declared but not drawn yet. Each stays
// an empty operation until its element is written; move a definition out of
// this file when that happens.
#include "isis_display.h"

void IsisDisplay::DrawRadioAltitude() {}
void IsisDisplay::DrawMarkerBeacons() {}

void IsisDisplay::DrawSpeed() {}
void IsisDisplay::DrawSpeedTape() {}
void IsisDisplay::DrawMinSpeedBand(double, double) {}
void IsisDisplay::DrawMaxSpeedBand(double, double) {}
void IsisDisplay::DrawApSpeedIndex() {}

void IsisDisplay::DrawAltitude() {}
void IsisDisplay::DrawAltitudeTape() {}
void IsisDisplay::DrawAltitudeWindow() {}
void IsisDisplay::DrawApAltitudeIndex() {}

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

void IsisDisplay::FormatInfoItems() {}
void IsisDisplay::DrawInfoItems() {}
void IsisDisplay::DrawUserMessages() {}
