// Test interface of the instrument: how much geometry has been built.
#pragma once

struct GeometryCounters {
  int regions = 0;         // clip regions made
  int polygon_builds = 0;  // polygon sets and derived values rebuilt
};

GeometryCounters GetGeometryCountersForTesting();
void ResetGeometryCountersForTesting();
