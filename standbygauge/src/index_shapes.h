// The index-shape keyword list, shared by the speed index, the heading
// lubber mark, the ILS scales and the autopilot target indexes, and the
// layout of those target indexes.
#pragma once

#include <cstdint>

// Each shape key accepts its first n words.
enum IsisIndexShape : std::int32_t {
  kIndexNone = 0,
  kIndexLine = 1,
  kIndexTriangle = 2,
  kIndexLineTriangle = 3,
  kIndexSquare = 4,
  kIndexCircle = 5,
  kIndexDiamond = 6,
  kIndexLongDiamond = 7,
  kIndexStar = 8,
  kIndexApShapeSmall = 9,
  kIndexApShapeBig = 10,
  kIndexApShapeSmallMirrored = 11,
  kIndexApShapeBigMirrored = 12,
  kIndexDoubleTriangle = 13,
  kIndexDoubleTriangleMirrored = 14,
  kIndexShapeCount = 15,
};
extern const char* const kIndexShapeKeywords[kIndexShapeCount];

// The autopilot target indexes on the speed tape, the altitude tape, the
// heading tape and the vertical speed.
struct ApIndexLayout {
  std::int32_t speed_shape;
  std::int32_t altitude_shape;
  std::int32_t heading_shape;
  std::int32_t vs_shape;
  float size;
};
