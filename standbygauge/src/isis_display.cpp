/*
 * Draws one frame of the instrument by running its elements in a fixed order, after rebuilding
 * whatever depends on the image size or layout. The rebuild sets the logical-to-pixel transform,
 * completes the attitude layout, and then makes the clip regions, fonts and pitch scale from it.
 * The region slots are owned here and are emptied both before a rebuild and on destruction. A
 * brightness change recreates the paints without touching the geometry.
 */
#include "isis_display.h"

#include <cmath>
#include <cstring>

#include "isis_geometry.h"

namespace {

constexpr ARGB kOpaqueBlack = 0xFF000000u;
constexpr float kLogicalScale = 0.001f;  // 1000 logical units over the image
constexpr float kDefaultVisibleRange = 20.0f;

}  // namespace

IsisDisplay::IsisDisplay(fsx::GaugeHeader* gauge) : GaugeDisplay(gauge) {
  AllocateTables(kIsisPaintCount, kIsisFontCount);
  for (std::int32_t i = 0; i < paint_count; ++i) paints[i].colour = kOpaqueBlack;
  std::strncpy(section_name, "PFD", sizeof section_name - 1);
}

IsisDisplay::~IsisDisplay() { DeleteRegions(); }

void IsisDisplay::DeleteRegions() {
  for (GpRegion*& region : regions) {
    if (region != nullptr) GdipDeleteRegion(region);
    // Nulling the slot lets this run again without deleting a region twice, and leaves the slots
    // of switched-off tapes empty after a rebuild.
    region = nullptr;
  }
}

void IsisDisplay::Clear() {
  if (graphics != nullptr) GdipGraphicsClear(graphics, paints[kPaintBackground].colour);
}

void IsisDisplay::Render() {
  UpdateBrightnessTarget();
  // Must precede the drawing calls, which work in the transform and layout set there.
  if (rebuild) RebuildGeometry();
  if (string_format != nullptr) GdipSetStringFormatLineAlign(string_format, StringAlignmentCenter);
  DrawAttitude();
  DrawRadioAltitude();
  DrawSpeed();
  DrawAltitude();
  DrawFma();
  DrawIls();
  DrawVerticalSpeed();
  DrawHsi();
  DrawMarkerBeacons();
  DrawInfoItems();
  DrawUserMessages();
}

void IsisDisplay::RebuildGeometry() {
  // An image 500 pixels wide gives 1 / (500 * 0.001) = 2 units per pixel. With no width, the
  // fallback avoids dividing by zero and counts the whole logical span as one pixel.
  pixel_width = image_width > 0 ? 1.0f / (static_cast<float>(image_width) * kLogicalScale) : 1000.0f;
  pixel_height = image_height > 0 ? 1.0f / (static_cast<float>(image_height) * kLogicalScale) : 1000.0f;
  if (graphics != nullptr) {
    GdipResetWorldTransform(graphics);
    GdipScaleWorldTransform(graphics, static_cast<float>(image_width) * kLogicalScale,
                            static_cast<float>(image_height) * kLogicalScale, MatrixOrderPrepend);
  }
  // The slots are reassigned below, so the old regions have to be released first or their handles
  // would leak.
  DeleteRegions();

  AttitudeLayout& a = attitude;
  const float radius = a.bank_radius;
  if (a.shape == kAttitudeShapeRectangle || a.shape == kAttitudeShapeRoundRectangle) {
    // Rectangular shapes are configured by their box and the others by centre and radius; each
    // branch derives the missing half, which BuildAttitudeRegion needs.
    a.center = PointF{a.box.x + a.box.width / 2.0f, a.box.y + a.box.height / 2.0f};
  } else {
    a.box = BoxF{a.center.x - radius, a.center.y - radius, 2.0f * radius, 2.0f * radius};
  }

  if (speed.tape) {
    // Clips only vertically: the region spans the full logical width.
    regions[kRegionSpeedTape] = MakeRectRegion(0.0f, speed.tape_box.y, 1000.0f, speed.tape_box.height);
  }
  if (altitude.tape) {
    regions[kRegionAltitudeTape] =
        MakeRectRegion(0.0f, altitude.tape_box.y, 1000.0f, altitude.tape_box.height);
  }
  if (hsi.shape == kHsiTape) {
    regions[kRegionHeadingTape] = MakeRectRegion(hsi.tape_box.x, 0.0f, hsi.tape_box.width, 1000.0f);
  }
  BuildAttitudeRegion();

  CreateFonts();

  // A visible range of 0 would make the pitch scale infinite.
  const float range = a.visible_range != 0.0f ? a.visible_range : kDefaultVisibleRange;
  // A radius of 200 and a range of 20 give 10 logical units per unit of pitch, hence a sky
  // half-length of 1300.
  a.pitch_scale = radius / range;
  a.sky_half_length = 130.0f * a.pitch_scale;
  a.sky_half_width = 1.5f * radius;
}

void IsisDisplay::BuildAttitudeRegion() {
  const AttitudeLayout& a = attitude;
  const float hw = a.box.width / 2.0f;
  const float hh = a.box.height / 2.0f;
  const float radius = a.bank_radius;
  GpRegion* region = nullptr;
  switch (a.shape) {
    case kAttitudeShapeRectangle:
      region = MakeRectRegion(-hw, -hh, 2.0f * hw, 2.0f * hh);
      break;
    case kAttitudeShapeRoundRectangle:
      // A ratio of 0 would give infinite corners: the window is then square-cornered.
      if (a.corner_ratio == 0) {
        region = MakeRectRegion(-hw, -hh, 2.0f * hw, 2.0f * hh);
      } else {
        // A 400 by 300 box with ratio 6 gets corners of 300 / 6 = 50.
        const float corner = std::fmin(a.box.width, a.box.height) / static_cast<float>(a.corner_ratio);
        region = MakeRoundRectRegion(-hw, -hh, 2.0f * hw, 2.0f * hh, corner);
      }
      break;
    case kAttitudeShapeCircle:
      region = MakeEllipseRegion(-radius, -radius, 2.0f * radius, 2.0f * radius);
      break;
    case kAttitudeShapeOval:
      region = MakeOvalRegion(radius);
      break;
    default:
      region = MakeRectRegion(a.box.x, a.box.y, a.box.width, a.box.height);
      break;
  }
  regions[kRegionAttitude] = region;
}

void IsisDisplay::OnBrightnessChanged() { RecreatePaints(); }

void IsisDisplay::BrightnessUp() {
  if (power_state != kPowerOn) return;
  brightness += kBrightnessStep;
  OnBrightnessChanged();
}

void IsisDisplay::BrightnessDown() {
  if (power_state != kPowerOn) return;
  brightness -= kBrightnessStep;
  // Stepping down from 0.03 would give -0.02, so it stops at 0.
  if (brightness <= 0.0f) brightness = 0.0f;
  OnBrightnessChanged();
}

// Hooks for derived displays; the instrument itself draws nothing there.
void IsisDisplay::DrawSpeedTapeOverlay(double) {}
void IsisDisplay::Reserved1() {}
void IsisDisplay::Reserved2() {}
