// One frame of the instrument (the draw service: clear and render) at two
// surface sizes while the attitude sweeps, and at 400 x 400 with the tapes'
// visible ranges from normal to huge, with the median and the 95th
// percentile of the frame times. The own_work runs answer GDI+'s drawing and
// clipping calls at once without doing them, which leaves the instrument's
// own work per frame (with the cheap transform and container calls).
// Under a sanitizer, LSAN_OPTIONS names scripts/lsan.supp, as for the tests.
//
// bench-links: standbygauge_test_support
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "gdiplus_flat.h"
#include "instrument_harness.h"

namespace {

bool g_skip_gdiplus = false;

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The drawing and clipping calls, forwarded to the library unless skipped.
#define FORWARD_DRAWING(name, params, args)          \
  extern "C" GpStatus name params {                  \
    static auto next = Next<decltype(&name)>(#name); \
    return g_skip_gdiplus ? Ok : next args;          \
  }

FORWARD_DRAWING(GdipSetClipRegion, (GpGraphics * g, GpRegion* r, CombineMode m), (g, r, m))
FORWARD_DRAWING(GdipResetClip, (GpGraphics * g), (g))
FORWARD_DRAWING(GdipGraphicsClear, (GpGraphics * g, ARGB c), (g, c))
FORWARD_DRAWING(GdipDrawLine, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d), (g, p, a, b, c, d))
FORWARD_DRAWING(GdipDrawRectangle, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d),
                (g, p, a, b, c, d))
FORWARD_DRAWING(GdipFillRectangle, (GpGraphics * g, GpBrush* p, REAL a, REAL b, REAL c, REAL d),
                (g, p, a, b, c, d))
FORWARD_DRAWING(GdipDrawPolygon, (GpGraphics * g, GpPen* p, const GpPointF* pts, INT n), (g, p, pts, n))
FORWARD_DRAWING(GdipFillPolygon, (GpGraphics * g, GpBrush* b, const GpPointF* pts, INT n, GpFillMode m),
                (g, b, pts, n, m))
FORWARD_DRAWING(GdipDrawArc, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d, REAL e, REAL f),
                (g, p, a, b, c, d, e, f))
FORWARD_DRAWING(GdipDrawEllipse, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d),
                (g, p, a, b, c, d))
FORWARD_DRAWING(GdipDrawString,
                (GpGraphics * g, const WCHAR* t, INT n, const GpFont* f, const GpRectF* r,
                 const GpStringFormat* s, const GpBrush* b),
                (g, t, n, f, r, s, b))

namespace {

constexpr std::uint32_t kTokenFlightDirectorOn = 792;
constexpr std::uint32_t kTokenFlightDirectorBank = 794;
constexpr std::uint32_t kTokenIndicatedAirspeed = 61;
constexpr std::uint32_t kTokenAltitude = 74;
constexpr std::uint32_t kTokenHeading = 81;

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

void BM_Frame(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  test_support::InstrumentHarness harness(size, size);
  harness.SetToken(kTokenFlightDirectorOn, 1);
  harness.DrawFrame();  // the first frame builds the geometry

  g_skip_gdiplus = state.range(1) != 0;
  std::vector<double> frame_us;
  frame_us.reserve(static_cast<std::size_t>(state.max_iterations));
  int frame = 0;
  for (auto _ : state) {
    const double t = 0.05 * frame++;
    harness.SetAttitude(20.0 * std::sin(t), 60.0 * std::sin(0.7 * t));
    harness.SetToken(kTokenFlightDirectorBank, 30.0 * std::cos(t));
    harness.Refresh();
    const auto start = std::chrono::steady_clock::now();
    harness.Draw();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    frame_us.push_back(elapsed.count() * 1e6);
  }
  g_skip_gdiplus = false;

  state.counters["median_us"] = Percentile(frame_us, 0.5);
  state.counters["p95_us"] = Percentile(frame_us, 0.95);
}

BENCHMARK(BM_Frame)
    ->ArgsProduct({{300, 1000}, {0, 1}})
    ->ArgNames({"size", "own_work"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The tapes at three visible ranges: the defaults; the widest at which every
// tick still stands a pixel apart at 400 pixels (the most a frame draws); and
// huge ones (twenty million knots and degrees, two hundred million feet),
// whose ticks cannot be told apart and are not drawn. A frame's cost is thus
// bounded by the image's size, whatever the configured range.
const char* const kRanges[] = {
    "HSIShape=TAPE\n",
    "HSIShape=TAPE\nSpeedVisibleRange=1200\nAltitudeVisibleRange=12000\nHSIVisibleRange=1200\n",
    "HSIShape=TAPE\nSpeedVisibleRange=20000000\nAltitudeVisibleRange=200000000\nHSIVisibleRange=20000000\n",
};

void BM_FrameRange(benchmark::State& state) {
  test_support::InstrumentHarness harness(400, 400, kRanges[state.range(0)]);
  harness.SetToken(kTokenIndicatedAirspeed, 250);
  harness.SetToken(kTokenAltitude, 8000);
  harness.SetToken(kTokenHeading, 90);
  harness.DrawFrame();
  std::vector<double> frame_us;
  frame_us.reserve(static_cast<std::size_t>(state.max_iterations));
  int frame = 0;
  for (auto _ : state) {
    const double t = 0.05 * frame++;
    harness.SetToken(kTokenIndicatedAirspeed, 250 + 20 * std::sin(t));
    harness.SetToken(kTokenAltitude, 8000 + 500 * std::sin(t));
    harness.SetToken(kTokenHeading, 90 + 30 * std::sin(t));
    harness.Refresh();
    const auto start = std::chrono::steady_clock::now();
    harness.Draw();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    frame_us.push_back(elapsed.count() * 1e6);
  }
  state.counters["median_us"] = Percentile(frame_us, 0.5);
  state.counters["p95_us"] = Percentile(frame_us, 0.95);
}

BENCHMARK(BM_FrameRange)->DenseRange(0, 2)->ArgName("range")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
