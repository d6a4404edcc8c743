/*
 * Builds GDI+ clip regions from simple shapes. A shape is added to a new path, which
 * RegionOfPath() turns into a region and deletes; a plain rectangle needs no path. Each finished
 * region belongs to the caller and adds one to a file-wide counter, while a failed one returns
 * null and is not counted.
 */
#include "isis_geometry.h"

#include "isis_display_testing.h"

namespace {

GeometryCounters g_counters;

GpRegion* CountRegion(GpRegion* region) {
  if (region != nullptr) ++g_counters.regions;
  return region;
}

// Takes ownership of the path and deletes it even when no region could be made, so callers must
// not touch it afterwards.
GpRegion* RegionOfPath(GpPath* path) {
  GpRegion* region = nullptr;
  if (GdipCreateRegionPath(path, &region) != Ok) region = nullptr;
  GdipDeletePath(path);
  return CountRegion(region);
}

GpPath* NewPath() {
  GpPath* path = nullptr;
  if (GdipCreatePath(FillModeAlternate, &path) != Ok) return nullptr;
  return path;
}

}  // namespace

GeometryCounters GetGeometryCountersForTesting() { return g_counters; }
void ResetGeometryCountersForTesting() { g_counters = GeometryCounters{}; }

void NoteGeometryBuilt() { ++g_counters.polygon_builds; }

GpRegion* MakeRectRegion(float x, float y, float width, float height) {
  GpRectF rect{x, y, width, height};
  GpRegion* region = nullptr;
  if (GdipCreateRegionRect(&rect, &region) != Ok) region = nullptr;
  return CountRegion(region);
}

GpRegion* MakeEllipseRegion(float x, float y, float width, float height) {
  GpPath* path = NewPath();
  if (path == nullptr) return nullptr;
  GdipAddPathEllipse(path, x, y, width, height);
  return RegionOfPath(path);
}

GpRegion* MakePolygonRegion(const GpPointF* points, int count) {
  GpPath* path = NewPath();
  if (path == nullptr) return nullptr;
  GdipAddPathPolygon(path, points, count);
  return RegionOfPath(path);
}

GpRegion* MakeRoundRectRegion(float x, float y, float width, float height, float corner) {
  GpPath* path = NewPath();
  if (path == nullptr) return nullptr;
  const float c = corner;
  // Consecutive arcs of one figure are joined by straight edges.
  GdipAddPathArc(path, x, y, c, c, 180.0f, 90.0f);
  // The box side c is the arc's diameter: a corner of 20 rounds with radius 10.
  GdipAddPathArc(path, x + width - c, y, c, c, 270.0f, 90.0f);
  GdipAddPathArc(path, x + width - c, y + height - c, c, c, 0.0f, 90.0f);
  GdipAddPathArc(path, x, y + height - c, c, c, 90.0f, 90.0f);
  GdipClosePathFigure(path);
  return RegionOfPath(path);
}

GpRegion* MakeOvalRegion(float radius) {
  GpPath* path = NewPath();
  if (path == nullptr) return nullptr;
  // The circle meets the flat sides x = +-cos(30) r at 30 degrees above and
  // below the horizontal: two arcs of 120 degrees joined by the sides.
  const float d = 2.0f * radius;
  // For radius 100 this arc runs from (86.6, 50) to (-86.6, 50) and the next from (-86.6, -50) to
  // (86.6, -50). The joining line and the closing line form the vertical sides.
  GdipAddPathArc(path, -radius, -radius, d, d, 30.0f, 120.0f);
  GdipAddPathArc(path, -radius, -radius, d, d, 210.0f, 120.0f);
  GdipClosePathFigure(path);
  return RegionOfPath(path);
}
