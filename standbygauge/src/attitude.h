// The pitch-ladder rules of the attitude indicator, kept apart from the
// drawing so the candidates can be checked without a surface.
#pragma once

#include <cmath>

#include "isis_display.h"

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
// degree rules gives a line.
template <typename Visit>
void ForEachPitchLadderLine(const AttitudeLayout& a, Visit visit) {
  const float step = a.ladder_step;
  if (!PitchLadderStepUsable(step)) return;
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
