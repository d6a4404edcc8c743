// Index symbols the elements draw with: circles, triangles, diamonds and the
// autopilot index shapes. Coordinates are logical units after whatever
// transform the caller has set; angles are degrees clockwise (y grows
// downward). GDI+ failures are kept in LastHelperStatus().
//
// Not reentrant: the points of TransformPoints are shared and overwritten by
// the next call.
#pragma once

#include <cstdint>

#include "gdiplus_flat.h"
#include "geometry.h"

void DrawCircle(GpGraphics* graphics, GpPen* pen, PointF centre, float radius);

// Equilateral triangle of side size, apex toward +y at angle 0, turned by
// angle about the apex. The three points stay valid until the next call.
const GpPointF* TransformPoints(PointF apex, float size, float angle);
void DrawTriangle(GpGraphics* graphics, GpPen* pen, PointF apex, float size, float angle);
void FillTriangle(GpGraphics* graphics, GpBrush* brush, PointF apex, float size, float angle);

void DrawDiamond(GpGraphics* graphics, GpPen* pen, PointF centre, float size);
// orientation 0 wide (2s by s), 1 tall (s by 2s), other square.
void DrawLongDiamond(GpGraphics* graphics, GpPen* pen, PointF centre, float size, std::int32_t orientation);
void DrawIndexShape(GpGraphics* graphics, GpPen* pen, PointF reference, float size, float angle);
void DrawApShapeSmall(GpGraphics* graphics, GpPen* pen, PointF reference, float size, float angle);
void DrawApShapeBig(GpGraphics* graphics, GpPen* pen, PointF reference, float size, float angle);
