// The attitude indicator's configuration and derived layout, and its
// pitch-ladder rules, kept apart from the drawing so the candidates can be
// checked without a surface.
#pragma once

#include <cmath>
#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"

enum AttitudeShape : std::int32_t {
  kAttitudeShapeNone = 0,
  kAttitudeShapeRectangle = 1,
  kAttitudeShapeRoundRectangle = 2,
  kAttitudeShapeCircle = 3,
  kAttitudeShapeOval = 4,
};
enum AttitudeFrameKind : std::int32_t { kFrameNone = 0, kFrameFull = 1, kFrameTop = 2 };
enum AttitudeBarShape : std::int32_t { kBarNone = 0, kBarVShape = 1, kBarBarShape = 2 };
enum DigitLocation : std::int32_t {
  kDigitsNone = 0,
  kDigitsLeft = 1,
  kDigitsRight = 2,
  kDigitsBoth = 3,
};

// Attitude indicator: configuration and what the geometry rebuild derives.
struct AttitudeLayout {
  std::int32_t shape;
  BoxF box;  // the window; for the round shapes the square about the centre
  PointF center;
  std::int32_t corner_ratio;
  float visible_range;           // degrees of pitch over the bank radius
  float bank_radius;             // R
  std::int32_t bank_index_size;  // L
  std::int32_t use_triangles;
  float bank_triangle_size;
  float digit_offset;
  float ladder_step;
  float ladder_size10;
  float ladder_size5;
  float ladder_size2_5;
  std::int32_t ladder_oriented;
  float ladder_height;
  float bank_indicator_size;  // s
  std::int32_t frame;
  std::int32_t bar_shape;
  std::int32_t digit_location;
  float bar_width;      // Wd
  float bar_thickness;  // t
  float fd_height;      // H
  float bar_position;   // P
  float fd_width;       // W
  BoxF bar_box;         // V_SHAPE only; nothing draws it
  float bar_height;
  std::int32_t rotating_numbers;
  std::int32_t slip_indicator;
  std::int32_t bar_center;

  // Rebuilt while the rebuild flag is set.
  float pitch_scale;      // k: logical units per degree of pitch
  float sky_half_length;  // 130 k
  float sky_half_width;   // 1.5 R
  GpPointF symbol_left[6];
  GpPointF symbol_right[6];
  float fd_gain;  // logical units per degree of bank command
};

struct PitchLadderLine {
  float angle;        // degrees of pitch, never 0
  float half_length;  // the line runs from -half_length to +half_length
  bool numbered;      // a 10-degree line: number and, when oriented, end ticks
};

// A step that is not positive, or too small to move a float near 90 degrees,
// would never end the walk from -90 to 90: no ladder then.
inline bool PitchLadderStepUsable(float step) {
  return step > 0.0f && -90.0f + step > -90.0f && 90.0f - step < 90.0f;
}

// Calls visit(const PitchLadderLine&) for every candidate from -90 to 90
// degrees, in steps of the configured step, that one of the 10, 5 or 2.5
// degree rules gives a line. Candidates that stand closer than min_spacing
// logical units on the ladder (a device pixel) cannot be told apart, and the
// walk through them would take as long as the step is small: no ladder then.
template <typename Visit>
void ForEachPitchLadderLine(const AttitudeLayout& a, double min_spacing, Visit visit) {
  const float step = a.ladder_step;
  if (!PitchLadderStepUsable(step)) return;
  if (!(std::fabs(static_cast<double>(step) * a.pitch_scale) >= min_spacing)) return;
  for (float angle = -90.0f; angle <= 90.0f; angle += step) {
    if (angle == 0.0f) continue;
    const double value = angle;
    PitchLadderLine line{angle, 0.0f, false};
    if (std::fmod(value, 10.0) == 0.0 && step <= 10.0f) {
      line.half_length = a.ladder_size10;
      line.numbered = true;
    } else if (std::fmod(value, 5.0) == 0.0 && step <= 5.0f) {
      line.half_length = a.ladder_size5;
    } else if (std::fmod(value, 2.5) == 0.0 && step <= 2.5f) {
      line.half_length = a.ladder_size2_5;
    } else {
      continue;
    }
    visit(line);
  }
}
