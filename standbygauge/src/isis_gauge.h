// The display object the module creates: the instrument plus the shared data
// block that a sibling module of the same panel publishes, from which it
// takes the barometric unit and the standard-pressure flag.
#pragma once

#include "isis_display.h"

// Name under which the sibling module publishes its block.
constexpr char kSharedBlockName[] = "KAVOR_SHARED_DATA";
// Fields of the block: 32-bit integers at these byte offsets.
constexpr int kSharedBaroUnitOffset = 20;          // 1 means millibar
constexpr int kSharedStandardPressureOffset = 24;  // non-zero: standard pressure

class IsisGauge : public IsisDisplay {
 public:
  explicit IsisGauge(fsx::GaugeHeader* gauge);

  // Binds the shared block until it is found; once bound, copies its fields
  // before every frame.
  void Render() override;
};
