// One frame of the instrument (the draw service: clear and render) at two
// surface sizes while the attitude sweeps, and at 400 x 400 with the tapes'
// visible ranges from normal to huge: the minimum, median and 95th
// percentile of the frame times, and of the instrument's own work, which is
// the frame time less the time spent inside GDI+. Every GDI+ function of
// gdiplus_flat.h is wrapped here and forwarded to the library; a wrapper
// times the outermost call only (the library may call its own exported
// functions), and the clock reads a wrapper costs beyond the call are taken
// off as well, from a calibration of the clock. gdiplus_calls counts the
// GDI+ calls of a frame. The simulator stand-in keeps no call list while
// timing. Under a sanitizer, LSAN_OPTIONS names scripts/lsan.supp, as for
// the tests.
//
// bench-links: standbygauge_test_support
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "fsx/standin_test.h"
#include "gdiplus_flat.h"
#include "instrument_harness.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_depth = 0;             // GDI+ calls under way on this thread
Clock::duration g_inside{};  // time inside outermost GDI+ calls
std::size_t g_calls = 0;     // outermost GDI+ calls

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Times one call of the library's function.
template <typename Fn, typename... Args>
auto Timed(Fn next, Args... args) {
  if (g_depth++ > 0) {
    struct Leave {
      ~Leave() { --g_depth; }
    } leave;
    return next(args...);
  }
  ++g_calls;
  const Clock::time_point start = Clock::now();
  struct Leave {
    Clock::time_point start;
    ~Leave() {
      g_inside += Clock::now() - start;
      --g_depth;
    }
  } leave{start};
  return next(args...);
}

}  // namespace

#define P(...) __VA_ARGS__
// A GDI+ function with its parameters and the names to pass on.
#define WRAP(ret, name, params, args)                      \
  extern "C" ret GDIPLUS_CALL name params {                \
    static const auto next = Next<decltype(&name)>(#name); \
    return Timed(next, P args);                            \
  }

WRAP(GpStatus, GdipCreateBitmapFromScan0, (INT w, INT h, INT s, PixelFormat f, BYTE* d, GpBitmap** b),
     (w, h, s, f, d, b))
WRAP(GpStatus, GdipCreateBitmapFromFile, (const char16_t* n, GpBitmap** b), (n, b))
WRAP(GpStatus, GdipDisposeImage, (GpImage * i), (i))
WRAP(GpStatus, GdipGetImageGraphicsContext, (GpImage * i, GpGraphics** g), (i, g))
WRAP(GpStatus, GdipGetImageWidth, (GpImage * i, UINT* w), (i, w))
WRAP(GpStatus, GdipGetImageHeight, (GpImage * i, UINT* h), (i, h))
WRAP(GpStatus, GdipBitmapGetPixel, (GpBitmap * b, INT x, INT y, ARGB* c), (b, x, y, c))
WRAP(GpStatus, GdipBitmapSetPixel, (GpBitmap * b, INT x, INT y, ARGB c), (b, x, y, c))
WRAP(GpStatus, GdipSaveImageToFile,
     (GpImage * i, const char16_t* n, const CLSID* e, const EncoderParameters* p), (i, n, e, p))
WRAP(GpStatus, GdipCreateFromHDC, (HDC d, GpGraphics** g), (d, g))
WRAP(GpStatus, GdipDeleteGraphics, (GpGraphics * g), (g))
WRAP(GpStatus, GdipGetDC, (GpGraphics * g, HDC* d), (g, d))
WRAP(GpStatus, GdipReleaseDC, (GpGraphics * g, HDC d), (g, d))
WRAP(GpStatus, GdipGraphicsClear, (GpGraphics * g, ARGB c), (g, c))
WRAP(GpStatus, GdipSetSmoothingMode, (GpGraphics * g, SmoothingMode m), (g, m))
WRAP(GpStatus, GdipGetSmoothingMode, (GpGraphics * g, SmoothingMode* m), (g, m))
WRAP(GpStatus, GdipSetTextRenderingHint, (GpGraphics * g, TextRenderingHint h), (g, h))
WRAP(GpStatus, GdipGetTextRenderingHint, (GpGraphics * g, TextRenderingHint* h), (g, h))
WRAP(GpStatus, GdipResetWorldTransform, (GpGraphics * g), (g))
WRAP(GpStatus, GdipScaleWorldTransform, (GpGraphics * g, REAL x, REAL y, GpMatrixOrder o), (g, x, y, o))
WRAP(GpStatus, GdipTranslateWorldTransform, (GpGraphics * g, REAL x, REAL y, GpMatrixOrder o), (g, x, y, o))
WRAP(GpStatus, GdipRotateWorldTransform, (GpGraphics * g, REAL a, GpMatrixOrder o), (g, a, o))
WRAP(GpStatus, GdipGetWorldTransform, (GpGraphics * g, GpMatrix* m), (g, m))
WRAP(GpStatus, GdipBeginContainer2, (GpGraphics * g, GraphicsContainer* s), (g, s))
WRAP(GpStatus, GdipEndContainer, (GpGraphics * g, GraphicsContainer s), (g, s))
WRAP(GpStatus, GdipSetClipRegion, (GpGraphics * g, GpRegion* r, CombineMode m), (g, r, m))
WRAP(GpStatus, GdipResetClip, (GpGraphics * g), (g))
WRAP(GpStatus, GdipIsVisiblePoint, (GpGraphics * g, REAL x, REAL y, BOOL* r), (g, x, y, r))
WRAP(GpStatus, GdipCreateRegionRect, (const GpRectF* r, GpRegion** o), (r, o))
WRAP(GpStatus, GdipCreateRegionPath, (GpPath * p, GpRegion** o), (p, o))
WRAP(GpStatus, GdipCombineRegionRegion, (GpRegion * r, GpRegion* r2, CombineMode m), (r, r2, m))
WRAP(GpStatus, GdipDeleteRegion, (GpRegion * r), (r))
WRAP(GpStatus, GdipCreatePath, (GpFillMode m, GpPath** p), (m, p))
WRAP(GpStatus, GdipDeletePath, (GpPath * p), (p))
WRAP(GpStatus, GdipAddPathLine, (GpPath * p, REAL a, REAL b, REAL c, REAL d), (p, a, b, c, d))
WRAP(GpStatus, GdipAddPathArc, (GpPath * p, REAL a, REAL b, REAL c, REAL d, REAL e, REAL f),
     (p, a, b, c, d, e, f))
WRAP(GpStatus, GdipAddPathEllipse, (GpPath * p, REAL a, REAL b, REAL c, REAL d), (p, a, b, c, d))
WRAP(GpStatus, GdipAddPathPolygon, (GpPath * p, const GpPointF* pts, INT n), (p, pts, n))
WRAP(GpStatus, GdipAddPathRectangle, (GpPath * p, REAL a, REAL b, REAL c, REAL d), (p, a, b, c, d))
WRAP(GpStatus, GdipClosePathFigure, (GpPath * p), (p))
WRAP(GpStatus, GdipCreateMatrix, (GpMatrix * *m), (m))
WRAP(GpStatus, GdipDeleteMatrix, (GpMatrix * m), (m))
WRAP(GpStatus, GdipTranslateMatrix, (GpMatrix * m, REAL x, REAL y, GpMatrixOrder o), (m, x, y, o))
WRAP(GpStatus, GdipRotateMatrix, (GpMatrix * m, REAL a, GpMatrixOrder o), (m, a, o))
WRAP(GpStatus, GdipTransformMatrixPoints, (GpMatrix * m, GpPointF* pts, INT n), (m, pts, n))
WRAP(GpStatus, GdipGetMatrixElements, (const GpMatrix* m, REAL* e), (m, e))
WRAP(GpStatus, GdipCreatePen1, (ARGB c, REAL w, GpUnit u, GpPen** p), (c, w, u, p))
WRAP(GpStatus, GdipDeletePen, (GpPen * p), (p))
WRAP(GpStatus, GdipSetPenColor, (GpPen * p, ARGB c), (p, c))
WRAP(GpStatus, GdipGetPenColor, (GpPen * p, ARGB* c), (p, c))
WRAP(GpStatus, GdipGetPenWidth, (GpPen * p, REAL* w), (p, w))
WRAP(GpStatus, GdipSetPenDashArray, (GpPen * p, const REAL* d, INT n), (p, d, n))
WRAP(GpStatus, GdipGetPenDashCount, (GpPen * p, INT* n), (p, n))
WRAP(GpStatus, GdipCreateSolidFill, (ARGB c, GpSolidFill** b), (c, b))
WRAP(GpStatus, GdipSetSolidFillColor, (GpSolidFill * b, ARGB c), (b, c))
WRAP(GpStatus, GdipGetSolidFillColor, (GpSolidFill * b, ARGB* c), (b, c))
WRAP(GpStatus, GdipCreateHatchBrush, (HatchStyle s, ARGB f, ARGB b, GpHatch** h), (s, f, b, h))
WRAP(GpStatus, GdipCloneBrush, (GpBrush * b, GpBrush** c), (b, c))
WRAP(GpStatus, GdipDeleteBrush, (GpBrush * b), (b))
WRAP(GpStatus, GdipCreateFontFamilyFromName, (const char16_t* n, GpFontCollection* c, GpFontFamily** f),
     (n, c, f))
WRAP(GpStatus, GdipGetGenericFontFamilySansSerif, (GpFontFamily * *f), (f))
WRAP(GpStatus, GdipDeleteFontFamily, (GpFontFamily * f), (f))
WRAP(GpStatus, GdipGetFamilyName, (const GpFontFamily* f, char16_t n[32], LANGID l), (f, n, l))
WRAP(GpStatus, GdipCreateFont, (const GpFontFamily* f, REAL s, INT st, GpUnit u, GpFont** o),
     (f, s, st, u, o))
WRAP(GpStatus, GdipDeleteFont, (GpFont * f), (f))
WRAP(GpStatus, GdipGetFamily, (GpFont * f, GpFontFamily** o), (f, o))
WRAP(GpStatus, GdipGetFontSize, (GpFont * f, REAL* s), (f, s))
WRAP(GpStatus, GdipGetFontStyle, (GpFont * f, INT* s), (f, s))
WRAP(GpStatus, GdipGetFontUnit, (GpFont * f, GpUnit* u), (f, u))
WRAP(GpStatus, GdipGetCellAscent, (const GpFontFamily* f, INT s, UINT16* a), (f, s, a))
WRAP(GpStatus, GdipGetEmHeight, (const GpFontFamily* f, INT s, UINT16* h), (f, s, h))
WRAP(GpStatus, GdipCreateStringFormat, (INT a, LANGID l, GpStringFormat** f), (a, l, f))
WRAP(GpStatus, GdipCloneStringFormat, (const GpStringFormat* f, GpStringFormat** c), (f, c))
WRAP(GpStatus, GdipDeleteStringFormat, (GpStringFormat * f), (f))
WRAP(GpStatus, GdipSetStringFormatAlign, (GpStringFormat * f, StringAlignment a), (f, a))
WRAP(GpStatus, GdipGetStringFormatAlign, (GpStringFormat * f, StringAlignment* a), (f, a))
WRAP(GpStatus, GdipSetStringFormatLineAlign, (GpStringFormat * f, StringAlignment a), (f, a))
WRAP(GpStatus, GdipGetStringFormatLineAlign, (GpStringFormat * f, StringAlignment* a), (f, a))
WRAP(GpStatus, GdipMeasureString,
     (GpGraphics * g, const char16_t* t, INT n, const GpFont* f, const GpRectF* r, const GpStringFormat* s,
      GpRectF* b, INT* c, INT* l),
     (g, t, n, f, r, s, b, c, l))
WRAP(GpStatus, GdipDrawString,
     (GpGraphics * g, const char16_t* t, INT n, const GpFont* f, const GpRectF* r, const GpStringFormat* s,
      const GpBrush* b),
     (g, t, n, f, r, s, b))
WRAP(GpStatus, GdipDrawLine, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d), (g, p, a, b, c, d))
WRAP(GpStatus, GdipDrawRectangle, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d),
     (g, p, a, b, c, d))
WRAP(GpStatus, GdipFillRectangle, (GpGraphics * g, GpBrush* p, REAL a, REAL b, REAL c, REAL d),
     (g, p, a, b, c, d))
WRAP(GpStatus, GdipDrawPolygon, (GpGraphics * g, GpPen* p, const GpPointF* pts, INT n), (g, p, pts, n))
WRAP(GpStatus, GdipFillPolygon, (GpGraphics * g, GpBrush* b, const GpPointF* pts, INT n, GpFillMode m),
     (g, b, pts, n, m))
WRAP(GpStatus, GdipDrawArc, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d, REAL e, REAL f),
     (g, p, a, b, c, d, e, f))
WRAP(GpStatus, GdipDrawEllipse, (GpGraphics * g, GpPen* p, REAL a, REAL b, REAL c, REAL d),
     (g, p, a, b, c, d))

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

double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

// What one clock read costs, as a wrapper reads the clock twice per call
// and half of that falls outside the call.
double ClockReadSeconds() {
  constexpr int kReads = 10000;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  for (int i = 0; i < kReads; ++i) last = Clock::now();
  return std::chrono::duration<double>(last - start).count() / kReads;
}

// Draws one frame per iteration after `move` set the frame's values, timing
// the draw service, and reports the frame and own-work figures.
template <typename Move>
void Frames(benchmark::State& state, test_support::InstrumentHarness& harness, Move move) {
  fsx::standin::testing::SetCallRecording(false);
  harness.DrawFrame();  // the first frame builds the geometry
  const double clockRead = ClockReadSeconds();
  std::vector<double> frame_us;
  std::vector<double> own_us;
  frame_us.reserve(static_cast<std::size_t>(state.max_iterations));
  own_us.reserve(static_cast<std::size_t>(state.max_iterations));
  std::size_t calls = 0;
  int frame = 0;
  for (auto _ : state) {
    move(0.05 * frame++);
    harness.Refresh();
    g_inside = {};
    g_calls = 0;
    const Clock::time_point start = Clock::now();
    harness.Draw();
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    state.SetIterationTime(elapsed.count());
    const double inside = std::chrono::duration<double>(g_inside).count();
    frame_us.push_back(elapsed.count() * 1e6);
    own_us.push_back(std::max(0.0, elapsed.count() - inside - clockRead * static_cast<double>(g_calls)) *
                     1e6);
    calls = g_calls;
  }
  state.counters["frame_min_us"] = Minimum(frame_us);
  state.counters["frame_median_us"] = Percentile(frame_us, 0.5);
  state.counters["frame_p95_us"] = Percentile(frame_us, 0.95);
  state.counters["own_work_min_us"] = Minimum(own_us);
  state.counters["own_work_median_us"] = Percentile(own_us, 0.5);
  state.counters["own_work_p95_us"] = Percentile(own_us, 0.95);
  state.counters["gdiplus_calls"] = static_cast<double>(calls);
}

void BM_Frame(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  test_support::InstrumentHarness harness(size, size);
  harness.SetToken(kTokenFlightDirectorOn, 1);
  Frames(state, harness, [&harness](double t) {
    harness.SetAttitude(20.0 * std::sin(t), 60.0 * std::sin(0.7 * t));
    harness.SetToken(kTokenFlightDirectorBank, 30.0 * std::cos(t));
  });
}

BENCHMARK(BM_Frame)->Arg(300)->Arg(1000)->ArgName("size")->UseManualTime()->Unit(benchmark::kMicrosecond);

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
  Frames(state, harness, [&harness](double t) {
    harness.SetToken(kTokenIndicatedAirspeed, 250 + 20 * std::sin(t));
    harness.SetToken(kTokenAltitude, 8000 + 500 * std::sin(t));
    harness.SetToken(kTokenHeading, 90 + 30 * std::sin(t));
  });
}

BENCHMARK(BM_FrameRange)->DenseRange(0, 2)->ArgName("range")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
