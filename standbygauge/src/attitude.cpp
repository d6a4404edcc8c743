// The attitude indicator: sky and earth with the horizon, the pitch ladder
// and the bank pointer move with the aircraft inside the clipped window; the
// bank scale, the aircraft symbol and the flight director stay upright.
#include "attitude.h"

#include <initializer_list>

#include "isis_display.h"
#include "isis_geometry.h"
#include "sim_cache.h"
#include "symbols.h"
#include "text.h"

namespace {

constexpr float kSin60 = 0.866f;

float Limit(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

bool IsRectangular(std::int32_t shape) {
  return shape == kAttitudeShapeRectangle || shape == kAttitudeShapeRoundRectangle;
}

// How the ladder's circle of radius R meets a rectangular window. An
// intersected clip is far slower to draw through than a single shape in the
// GDI+ library we run on, so the intersection is only made when neither
// shape holds the other.
enum class LadderClip { kWindowInsideCircle, kCircleInsideWindow, kOverlap };

LadderClip LadderClipAgainstWindow(const AttitudeLayout& a) {
  const float hw = a.box.width / 2.0f;
  const float hh = a.box.height / 2.0f;
  const float r = a.bank_radius;
  if (hw <= 0.0f || hh <= 0.0f || r <= 0.0f) return LadderClip::kOverlap;
  // A round rectangle lies inside its rectangle.
  if (hw * hw + hh * hh <= r * r) return LadderClip::kWindowInsideCircle;
  if (a.shape == kAttitudeShapeRectangle && r <= hw && r <= hh) {
    return LadderClip::kCircleInsideWindow;
  }
  return LadderClip::kOverlap;
}

}  // namespace

// The bank rotation is applied inside the innermost containers, after the
// clip is set: beginning a container under a rotation turns the inherited
// clip with it in the GDI+ library we run on, and every drawing sees the same
// transform either way. The ladder's circle is the same set whether or not it
// is turned, so it is applied unturned.
void IsisDisplay::DrawAttitude() {
  if (graphics == nullptr) return;
  const AttitudeLayout& a = attitude;
  const float bank = static_cast<float>(-GetBankAngle());
  const float pitch_offset = static_cast<float>(-GetPitchAngle()) * a.pitch_scale;
  auto begin = [this](GraphicsContainer& container, std::int32_t force_text) {
    GdipBeginContainer2(graphics, &container);
    ApplyRenderQuality(force_text);
  };
  auto turn_and_pitch = [&]() {
    GdipRotateWorldTransform(graphics, bank, MatrixOrderPrepend);
    GdipTranslateWorldTransform(graphics, 0.0f, pitch_offset, MatrixOrderPrepend);
  };

  GraphicsContainer upright = 0;
  begin(upright, 0);
  GdipTranslateWorldTransform(graphics, a.center.x, a.center.y, MatrixOrderPrepend);

  GraphicsContainer clipped = 0;
  begin(clipped, 0);
  GdipSetClipRegion(graphics, regions[kRegionAttitude], CombineModeReplace);

  GraphicsContainer pitched = 0;
  begin(pitched, 0);
  turn_and_pitch();
  DrawSkyAndEarth();

  if (IsRectangular(a.shape)) {
    // In the rectangular windows the ladder is also kept inside the circle.
    GdipEndContainer(graphics, pitched);
    if (rebuild) {
      if (regions[kRegionLadder] != nullptr) GdipDeleteRegion(regions[kRegionLadder]);
      const float r = a.bank_radius;
      regions[kRegionLadder] = MakeEllipseRegion(-r, -r, 2.0f * r, 2.0f * r);
    }
    switch (LadderClipAgainstWindow(a)) {
      case LadderClip::kWindowInsideCircle:
        break;  // the intersection is the window itself
      case LadderClip::kCircleInsideWindow:
        GdipSetClipRegion(graphics, regions[kRegionLadder], CombineModeReplace);
        break;
      case LadderClip::kOverlap:
        GdipSetClipRegion(graphics, regions[kRegionLadder], CombineModeIntersect);
        break;
    }
    begin(pitched, 1);
    turn_and_pitch();
  }
  DrawPitchLadder();
  GdipEndContainer(graphics, pitched);

  GraphicsContainer banked = 0;
  begin(banked, 0);
  GdipRotateWorldTransform(graphics, bank, MatrixOrderPrepend);
  DrawBankPointer();
  GdipEndContainer(graphics, banked);
  GdipEndContainer(graphics, clipped);

  DrawBankScale();
  DrawAircraftSymbol();
  DrawFlightDirector();
  GdipEndContainer(graphics, upright);

  DrawAttitudeFrame();
}

void IsisDisplay::DrawSkyAndEarth() {
  const float w = attitude.sky_half_width;
  const float l = attitude.sky_half_length;
  GdipFillRectangle(graphics, brushes[kPaintSky], -w, -l, 2.0f * w, l);
  GdipFillRectangle(graphics, brushes[kPaintEarth], -w, 0.0f, 2.0f * w, l);
  GdipDrawLine(graphics, pens[kPaintAttitudeForeground], -w, 0.0f, w, 0.0f);
}

void IsisDisplay::DrawPitchLadder() {
  const AttitudeLayout& a = attitude;
  GpPen* pen = pens[kPaintAttitudeForeground];
  GpBrush* brush = brushes[kPaintAttitudeForeground];
  GpFont* font = fonts[kFontAttitude];
  const bool right = a.digit_location == kDigitsRight || a.digit_location == kDigitsBoth;
  const bool left = a.digit_location == kDigitsLeft || a.digit_location == kDigitsBoth;

  ForEachPitchLadderLine(a, std::fmin(pixel_width, pixel_height), [&](const PitchLadderLine& line) {
    const float y = -line.angle * a.pitch_scale;
    const float w = line.half_length;
    if (line.numbered) {
      char16_t number[12];
      FormatWideText(number, "%d", static_cast<int>(std::fabs(line.angle)));
      if (right) {
        GdipSetStringFormatAlign(string_format, StringAlignmentNear);
        DrawTextAt(graphics, number, font, a.digit_offset, y, string_format, brush);
      }
      if (left) {
        GdipSetStringFormatAlign(string_format, StringAlignmentFar);
        DrawTextAt(graphics, number, font, -a.digit_offset, y, string_format, brush);
      }
    }
    if (w > 0.0f) GdipDrawLine(graphics, pen, -w, y, w, y);
    if (line.numbered && a.ladder_oriented) {
      // The ticks point toward the horizon.
      const float tick = line.angle > 0.0f ? a.ladder_height : -a.ladder_height;
      GdipDrawLine(graphics, pen, -w, y, -w, y + tick);
      GdipDrawLine(graphics, pen, w, y, w, y + tick);
    }
  });
}

void IsisDisplay::DrawBankPointer() {
  const AttitudeLayout& a = attitude;
  const float s = a.bank_indicator_size;
  const float r = a.bank_radius;
  const PointF apex{0.0f, -r};
  // Turned by 180 degrees about its apex, the pointer points up at the scale.
  if (paint_transparent[kPaintBankIndicatorBackground]) {
    DrawTriangle(graphics, pens[kPaintAttitudeForeground], apex, s, 180.0f);
  } else {
    FillTriangle(graphics, brushes[kPaintBankIndicatorBackground], apex, s, 180.0f);
  }
  const float left = (static_cast<float>(GetBallDeflection()) - 0.5f) * s;
  GdipDrawRectangle(graphics, pens[kPaintAttitudeForeground], left, kSin60 * s - r, s, s / 2.0f);
}

void IsisDisplay::DrawBankScale() {
  const AttitudeLayout& a = attitude;
  GpPen* pen = pens[kPaintAttitudeFrame];
  const float r = a.bank_radius;
  const float l = static_cast<float>(a.bank_index_size);
  const PointF apex{0.0f, -r};

  DrawTriangle(graphics, pen, apex, a.bank_triangle_size, 0.0f);

  auto rotated = [&](float angle, auto draw) {
    GraphicsContainer container = 0;
    GdipBeginContainer2(graphics, &container);
    ApplyRenderQuality(0);
    GdipRotateWorldTransform(graphics, angle, MatrixOrderPrepend);
    draw();
    GdipEndContainer(graphics, container);
  };
  auto tick = [&](float length) { GdipDrawLine(graphics, pen, 0.0f, -r, 0.0f, -r - length); };

  for (float angle : {-30.0f, -20.0f, -10.0f, 10.0f, 20.0f, 30.0f}) {
    const float length = std::fabs(angle) == 30.0f ? 2.0f * l : l;
    rotated(angle, [&] { tick(length); });
  }
  for (float angle : {-45.0f, 45.0f}) {
    rotated(angle, [&] {
      if (a.use_triangles) {
        DrawTriangle(graphics, pen, apex, 2.0f * l, 0.0f);
      } else {
        tick(l);
      }
    });
  }
  for (float angle : {-60.0f, 60.0f}) {
    rotated(angle, [&] { tick(2.0f * l); });
  }
}

void IsisDisplay::DrawAircraftSymbol() {
  AttitudeLayout& a = attitude;
  if (a.bar_shape != kBarBarShape) return;
  const float t = a.bar_thickness;
  const float h = t / 2.0f;
  if (rebuild) {
    const float p = a.bar_position;
    const float wd = a.bar_width;
    const GpPointF left[6] = {
        {-p, -h}, {wd - p, -h}, {wd - p, 3.0f * t - h}, {wd - p - t, 3.0f * t - h}, {wd - p - t, h}, {-p, h}};
    const GpPointF right[6] = {
        {p, -h}, {p - wd, -h}, {p - wd, 3.0f * t - h}, {p - wd + t, 3.0f * t - h}, {p - wd + t, h}, {p, h}};
    for (int i = 0; i < 6; ++i) {
      a.symbol_left[i] = left[i];
      a.symbol_right[i] = right[i];
    }
    NoteGeometryBuilt();
  }
  GpBrush* fill = brushes[kPaintBarBackground];
  GpPen* outline = pens[kPaintBarForeground];
  GdipFillPolygon(graphics, fill, a.symbol_left, 6, FillModeAlternate);
  GdipDrawPolygon(graphics, outline, a.symbol_left, 6);
  GdipFillPolygon(graphics, fill, a.symbol_right, 6, FillModeAlternate);
  GdipDrawPolygon(graphics, outline, a.symbol_right, 6);
  GdipFillRectangle(graphics, fill, -h, -h, t, t);
  GdipDrawRectangle(graphics, outline, -h, -h, t, t);
}

void IsisDisplay::DrawFlightDirector() {
  AttitudeLayout& a = attitude;
  if (a.bar_shape != kBarBarShape) return;
  // Rebuilt whether or not the director is on: one switched on after the
  // rebuild frame would otherwise keep a gain of 0 and a centred bar.
  if (rebuild) {
    a.fd_gain = a.box.height * 0.01f;
    NoteGeometryBuilt();
  }
  if (!IsFlightDirectorOn()) return;
  const float w = a.fd_width;
  const float h = a.fd_height;
  const float x = Limit(static_cast<float>(-a.fd_gain * (GetFlightDirectorBank() + GetBankAngle())), -w, w);
  const float y =
      Limit(static_cast<float>((GetFlightDirectorPitch() - GetPitchAngle()) * a.pitch_scale), -h, h);
  GpPen* pen = pens[kPaintFlightDirector];
  GdipDrawLine(graphics, pen, x, -h, x, h);
  GdipDrawLine(graphics, pen, -w, y, w, y);
}

void IsisDisplay::DrawAttitudeFrame() {
  const AttitudeLayout& a = attitude;
  GpPen* pen = pens[kPaintAttitudeFrame];
  if (a.frame == kFrameFull) {
    if (a.shape == kAttitudeShapeRectangle) {
      GdipDrawRectangle(graphics, pen, a.box.x, a.box.y, a.box.width, a.box.height);
    } else if (a.shape == kAttitudeShapeCircle) {
      DrawCircle(graphics, pen, a.center, a.bank_radius);
    }
  } else if (a.frame == kFrameTop) {
    if (a.shape == kAttitudeShapeCircle || a.shape == kAttitudeShapeOval) {
      GdipDrawArc(graphics, pen, a.box.x, a.box.y, a.box.width, a.box.height, -30.0f, -120.0f);
    }
  }
}
