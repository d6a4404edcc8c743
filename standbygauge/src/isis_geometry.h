// Clip regions of the instrument, made in the coordinates current at the
// caller. Every region and polygon set built here is counted, so tests can
// check that frames without a rebuild build no geometry.
#pragma once

#include "gdiplus_flat.h"

// Null when GDI+ could not make the region.
GpRegion* MakeRectRegion(float x, float y, float width, float height);
GpRegion* MakeEllipseRegion(float x, float y, float width, float height);
GpRegion* MakePolygonRegion(const GpPointF* points, int count);
// A rectangle whose corners are quarter arcs in corner x corner boxes.
GpRegion* MakeRoundRectRegion(float x, float y, float width, float height, float corner);
// The circle of this radius about the origin with its sides cut flat at
// x = -cos(30) r and x = +cos(30) r, as one outline (a single shape clips
// far faster than an intersection of two in the GDI+ library we run on).
GpRegion* MakeOvalRegion(float radius);

// Notes that an element rebuilt a polygon set or a derived value.
void NoteGeometryBuilt();
