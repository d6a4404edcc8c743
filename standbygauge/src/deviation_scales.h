// The ILS deviation scales: five-dot scales with a centre line, whose
// indicator follows the glide-slope (vertical) or localizer (horizontal)
// deviation of the simulator cache. Shapes are index shapes
// (index_shapes.h): the dots draw kIndexSquare, kIndexCircle and
// kIndexDiamond, the indicator those and kIndexLongDiamond. GDI+ failures
// are kept in LastHelperStatus().
#pragma once

#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"

void DrawVerticalDeviationScale(GpGraphics* graphics, float spacing, PointF centre, std::int32_t scale_shape,
                                std::int32_t indicator_shape, GpPen* scale_pen, GpPen* indicator_pen,
                                float size);
void DrawHorizontalDeviationScale(GpGraphics* graphics, float spacing, PointF centre,
                                  std::int32_t scale_shape, std::int32_t indicator_shape, GpPen* scale_pen,
                                  GpPen* indicator_pen, float size);
