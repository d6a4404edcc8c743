/*
 * Drives the display base class through simulated panel windows and simulator variables, drawing
 * on real GDI+ surfaces and checking both the class's state and the resulting pixels. The GDI+
 * constructors are intercepted at link level, so object counts and font failures can be observed
 * without changing the display. A test points one set of gauge records at a surface, then calls
 * Draw, Kill or the panel open and close handlers. Opens and closes take effect at the next
 * Update, and power changes at UpdatePowerState, so the order of these calls is part of what is
 * tested. Simulator state and the display registry are global, which is why the fixture resets
 * them around each test.
 */
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data_file.h"
#include "data_file_testing.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "gauge_display.h"
#include "gdiplus_canvas.h"
#include "gdiplus_flat.h"
#include "sim_cache.h"
#include "sim_cache_testing.h"
#include "sim_panel.h"

// Counting stand-ins for the GDI+ constructors the display uses: they forward
// to the library, so the test sees how many objects a frame makes.
namespace {
// The counters grow when a constructor is called, before its result is known, so failed attempts
// count too. They run on across tests; a test that reads them must set them to zero first.
int g_pens_created = 0;
int g_brushes_created = 0;
int g_fonts_created = 0;
bool g_in_pen = false;  // a pen makes a fill of its own inside the library

// RTLD_NEXT looks for the symbol in the libraries after this one in search order, so a wrapper
// reaches the real function instead of calling itself. The cast is unchecked: Fn must match the
// library's signature exactly. Callers keep the result in a function-local static, so the lookup
// happens once per wrapper.
template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// C linkage gives this the library's own symbol name, which lets calls from the display bind here
// first. The signature has to stay identical to the GDI+ declaration.
extern "C" GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  static auto next = Next<GpStatus (*)(ARGB, REAL, GpUnit, GpPen**)>("GdipCreatePen1");
  ++g_pens_created;
  // The flag covers just the forwarded call. If the library makes the pen's fill through
  // GdipCreateSolidFill, that nested call lands in the wrapper below and would otherwise be
  // counted as a brush of the display.
  g_in_pen = true;
  GpStatus status = next(color, width, unit, pen);
  g_in_pen = false;
  return status;
}

extern "C" GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  static auto next = Next<GpStatus (*)(ARGB, GpSolidFill**)>("GdipCreateSolidFill");
  if (!g_in_pen) ++g_brushes_created;
  return next(color, brush);
}

// libgdiplus finds a family for any name (fontconfig substitutes), so the
// faces a system lacks are played here: kMissingFace is not found, and a
// font cannot be made from the family of kUnmakeableFace.
namespace {
const char16_t kMissingFace[] = u"NoSuchFaceAnywhere";
const char16_t kUnmakeableFace[] = u"UnmakeableFace";
// Holds the address of the family last made for kUnmakeableFace. GdipCreateFont receives a family
// and not a name, so comparing this pointer is how it recognises the face that must fail.
const GpFontFamily* g_unmakeable_family = nullptr;
}  // namespace

extern "C" GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                 GpFontFamily** family) {
  static auto next =
      Next<GpStatus (*)(const WCHAR*, GpFontCollection*, GpFontFamily**)>("GdipCreateFontFamilyFromName");
  // A string cannot be built from a null pointer, so null is replaced for the comparison; the
  // library still receives the original argument.
  const std::u16string face = name != nullptr ? name : u"";
  if (face == kMissingFace) {
    // The output is cleared on the simulated failure, so a caller that tests the pointer and one
    // that tests the status reach the same conclusion.
    if (family != nullptr) *family = nullptr;
    return FontFamilyNotFound;
  }
  GpStatus status = next(name, collection, family);
  // The status is tested first because the family pointer can be relied on after success alone.
  if (status == Ok && face == kUnmakeableFace) g_unmakeable_family = *family;
  return status;
}

extern "C" GpStatus GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, GpUnit unit,
                                   GpFont** font) {
  static auto next = Next<GpStatus (*)(const GpFontFamily*, REAL, INT, GpUnit, GpFont**)>("GdipCreateFont");
  ++g_fonts_created;
  // The null test matters because g_unmakeable_family starts as null: without it, a null family
  // would match before the special face had ever been requested.
  if (family != nullptr && family == g_unmakeable_family) {
    if (font != nullptr) *font = nullptr;
    return GenericError;
  }
  return next(family, em_size, style, unit, font);
}

namespace {

namespace sim = fsx::standin;

constexpr ARGB kBlack = 0xFF000000u;
constexpr ARGB kWhite = 0xFFFFFFFFu;

using Surface = test_support::GdiplusCanvas;

// The gauge records of one gauge: the first element's first child draws.
struct Gauge {
  // Links header to elements[0], to parent, to children[0], to drawing. The second slot of both
  // arrays stays null. The pointers refer to members of this same object, so a copied Gauge would
  // still point into the original.
  Gauge() {
    drawing.image_flags = 0x26;
    children[0] = &drawing;
    parent.children = children;
    parent.image_flags = 1;
    elements[0] = &parent;
    header.header_version = fsx::kGaugeHeaderVersion;
    header.gauge_name = "Main";
    header.elements = elements;
  }
  // Puts the same records on another surface, the way tests imitate one gauge being drawn in
  // several windows. The handle and the size are set together because the display compares the
  // size with that of its last drawn frame. The records keep just the handle, so the surface has
  // to outlive its use.
  void Show(const Surface& s) {
    drawing.device_context = s.hdc();
    drawing.image_size = {s.width(), s.height()};
  }
  fsx::StaticImageElement drawing{};
  fsx::StaticImageElement* children[2] = {};
  fsx::StaticImageElement parent{};
  fsx::StaticImageElement* elements[2] = {};
  fsx::GaugeHeader header{};
};

// A display that fills its frame white with paint 0 and counts what it did.
class TestDisplay : public GaugeDisplay {
 public:
  // One paint for each entry of the kinds table in the constructor; tests refer to paints by their
  // position there.
  static constexpr int kPaints = 6;
  static constexpr int kFonts = 2;

  // The tables are allocated before the loops write into paints and font_specs. The section name
  // has to match the [PFD] heading used by the configuration test.
  TestDisplay() : GaugeDisplay(nullptr) {
    AllocateTables(kPaints, kFonts);
    std::strcpy(section_name, "PFD");
    const std::int32_t kinds[kPaints] = {kPaintPenAndBrush, kPaintPen,  kPaintDashedPen,
                                         kPaintBrush,       kPaintNone, kPaintColourOnly};
    for (int i = 0; i < kPaints; ++i) {
      paints[i].kind = kinds[i];
      paints[i].base_colour = 0xFFFFFF;
      // Gives the paints different widths, 2 for paint 0 up to 7 for paint 5, so a pen built from
      // the wrong entry shows up in its width.
      paints[i].thickness = 2.0f + i;
    }
    // Font 1 names a face that is reported as not found, so CreateFonts takes its fallback path in
    // these tests as well as the normal one.
    const char16_t* faces[kFonts] = {u"DejaVu Sans", kMissingFace};
    for (int i = 0; i < kFonts; ++i) {
      font_specs[i].size = 20 + i;
      font_specs[i].style = i;
      // The added 1 copies the terminating zero along with the name.
      std::char_traits<char16_t>::copy(font_specs[i].face, faces[i],
                                       std::char_traits<char16_t>::length(faces[i]) + 1);
    }
  }

  // Brings the display to the state in which it may draw, without a file. Paints are built at the
  // present brightness, which is 0 after construction and makes them black; a test that wants
  // white sets brightness to 1 and calls RecreatePaints again. Setting rebuild makes the first
  // frame build its geometry.
  void Configure() {
    anti_aliasing = 1;
    font_quality = 2;
    day_brightness = 1.0f;
    night_brightness = 0.4f;
    RecreatePaints();
    CreateFonts();
    configured = 1;
    rebuild = 1;
  }

  void Clear() override {
    ++clears;
    GaugeDisplay::Clear();
  }
  void Render() override {
    GaugeDisplay::Render();
    ++renders;
    // Recorded here because the flag is back to 0 by the time Draw returns, so a test could not
    // read it afterwards.
    rebuild_seen.push_back(rebuild);
    if (rebuild) RebuildGeometry();
    // The rectangle is far larger than the test surfaces, so whichever pixel a test reads shows
    // the colour of paint 0. Brush 0 exists because paint 0 is of the pen-and-brush kind.
    GdipFillRectangle(graphics, brushes[0], 0, 0, 10000, 10000);
  }
  // Remakes the fonts, so a geometry rebuild becomes visible in g_fonts_created.
  void RebuildGeometry() override {
    ++rebuilds;
    CreateFonts();
  }
  // Rebuilding the paints here carries a brightness change into pens, brushes and stored colours.
  // The counter shows how many times the base class reported a change.
  void OnBrightnessChanged() override {
    ++brightness_changes;
    RecreatePaints();
  }

  int clears = 0;
  int renders = 0;
  int rebuilds = 0;
  int brightness_changes = 0;
  std::vector<int> rebuild_seen;
};

class GaugeDisplayTest : public ::testing::Test {
 protected:
  // GDI+ has to run before the fixture object exists, since its surfaces are members built by its
  // constructor. SetUp would be too late for that.
  static void SetUpTestSuite() { test_support::EnsureGdiplusStarted(); }
  void SetUp() override {
    sim::testing::Reset();
    ResetSimDataForTesting();
    ImportTable.panels.table = nullptr;
    ASSERT_TRUE(sim::ConnectModule(&ImportTable));
  }
  void TearDown() override {
    ImportTable.panels.table = nullptr;
    sim::testing::Reset();
    ResetSimDataForTesting();
    ResetDisplayRegistryForTesting();  // its displays are gone with the test
  }

  // Opens the gauge's current device context as a 2D panel context.
  void OpenPanel(TestDisplay& d) {
    d.OnPanelOpen(&gauge.header);
    // The open handler just leaves a request pending; the context is made or reopened when Update
    // processes it.
    d.Update();
  }

  Gauge gauge;
  // The two surfaces differ in width and height, so moving from one to the other counts as a
  // resize.
  Surface a{100, 100};
  Surface b{200, 150};
};

TEST_F(GaugeDisplayTest, ConstructionRegistersAnUnpoweredUnsetDisplay) {
  // Starts from an empty registry, so the two displays below must take slots 0 and 1 in order of
  // construction.
  ResetDisplayRegistryForTesting();
  TestDisplay first;
  TestDisplay second;
  ASSERT_EQ(DisplayRegistry.count, 2);
  EXPECT_EQ(DisplayRegistry.displays[0], &first);
  EXPECT_EQ(DisplayRegistry.displays[1], &second);
  EXPECT_NE(first.string_format, nullptr);
  EXPECT_EQ(first.configured, 0);
  EXPECT_EQ(first.power_state, kPowerOff);
  EXPECT_FLOAT_EQ(first.brightness, 0.0f);
  // The value -1 marks the target as unset. It is replaced by a real brightness once the display
  // is powered and draws a frame.
  EXPECT_FLOAT_EQ(first.target_brightness, -1.0f);
  EXPECT_EQ(first.last_time_of_day, -1);
  EXPECT_EQ(first.current_context, -1);
}

TEST_F(GaugeDisplayTest, UnconfiguredDisplayNeverDraws) {
  TestDisplay d;
  gauge.Show(a);
  for (bool window0 : {false, true}) {
    sim::SetPanelWindowVisible(0, window0);
    d.Draw(&gauge.header);
    d.OnPanelOpen(&gauge.header);
    d.Update();
    d.Draw(&gauge.header);
    d.Kill(&gauge.header);
    d.Draw(&gauge.header);
  }
  EXPECT_EQ(d.renders, 0);
  EXPECT_EQ(d.clears, 0);
  // Unchanged flags show that an ignored Draw leaves the gauge records alone as well as the
  // surface.
  EXPECT_EQ(gauge.drawing.image_flags, 0x26u);
}

// Breaks the chain of records at three points: no header, no device context, and no child to draw
// on. In each case Draw must return before it makes a context, hence the count of 0 at the end.
TEST_F(GaugeDisplayTest, MissingRecordsGiveNoFrame) {
  TestDisplay d;
  d.Configure();
  d.Draw(nullptr);
  gauge.Show(a);
  gauge.drawing.device_context = nullptr;
  d.Draw(&gauge.header);
  gauge.children[0] = nullptr;
  d.Draw(&gauge.header);
  EXPECT_EQ(d.renders, 0);
  EXPECT_EQ(d.context_count, 0);
}

// A cockpit context draws while panel window 0 is hidden. A 2D context draws while window 0 or the
// display's own popup window is shown. With popup_window 7, showing window 7 gives a 2D frame,
// while showing window 8 gives none.
TEST_F(GaugeDisplayTest, RedrawPolicyForCockpitAndPanelContexts) {
  struct Case {
    const char* name;
    bool panel_context;  // made 2D by a kill before its first draw
    bool window0;
    std::uint32_t other_window;  // 0: none shown
    bool frame;
  } cases[] = {
      {"cockpit, panel hidden", false, false, 0, true}, {"cockpit, panel shown", false, true, 0, false},
      {"cockpit, popup shown", false, false, 7, true},  {"2D, panel shown", true, true, 0, true},
      {"2D, popup shown", true, false, 7, true},        {"2D, other window shown", true, false, 8, false},
      {"2D, nothing shown", true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Windows shown by one case must not stay visible for the next: window 7 left over from the
    // popup case would make the window 8 case draw.
    sim::testing::Reset();
    TestDisplay d;
    d.Configure();
    d.popup_window = 7;
    sim::SetPanelWindowVisible(0, c.window0);
    if (c.other_window != 0) sim::SetPanelWindowVisible(c.other_window, true);
    // The kill has to come before the first Draw, because the kind of a context is fixed when it
    // is first seen.
    if (c.panel_context) d.Kill(&gauge.header);
    gauge.Show(a);
    d.Draw(&gauge.header);
    EXPECT_EQ(d.renders, c.frame ? 1 : 0);
    // The context is recorded even when the window state forbids a frame.
    ASSERT_EQ(d.context_count, 1);
    EXPECT_EQ(d.contexts[0]->virtual_cockpit, c.panel_context ? 0 : 1);
  }
}

TEST_F(GaugeDisplayTest, TwoDeviceContextsWithPopupWindow) {
  TestDisplay d;
  d.Configure();
  d.popup_window = 7;

  gauge.Show(a);
  d.Draw(&gauge.header);  // virtual cockpit, panel hidden: drawn
  EXPECT_EQ(d.renders, 1);
  d.Kill(&gauge.header);
  gauge.Show(b);
  d.Draw(&gauge.header);  // new context after the kill: 2D, nothing shown
  EXPECT_EQ(d.renders, 1);
  ASSERT_EQ(d.context_count, 2);
  EXPECT_EQ(d.contexts[1]->virtual_cockpit, 0);
  // The new context used up the kill although no frame was drawn for it.
  EXPECT_EQ(d.killed, 0);

  sim::SetPanelWindowVisible(7, true);
  d.Draw(&gauge.header);  // popup shown: the 2D context draws
  EXPECT_EQ(d.renders, 2);
  EXPECT_EQ(d.current_context, 1);
  gauge.Show(a);
  d.Draw(&gauge.header);  // the cockpit context still draws, panel 0 hidden
  EXPECT_EQ(d.renders, 3);
  EXPECT_EQ(d.current_context, 0);

  sim::SetPanelWindowVisible(0, true);
  d.Draw(&gauge.header);  // panel 0 shown: cockpit context silent
  EXPECT_EQ(d.renders, 3);
  gauge.Show(b);
  d.Draw(&gauge.header);
  EXPECT_EQ(d.renders, 4);
  // The display's graphics follows the context being drawn, here the second one.
  EXPECT_EQ(d.graphics, d.contexts[1]->graphics);
}

TEST_F(GaugeDisplayTest, RebuildWheneverTheSizeDiffersFromTheLastDrawn) {
  TestDisplay d;
  d.Configure();
  // Clears the request left by Configure, so the rebuild in the first step can come from the size
  // alone.
  d.rebuild = 0;
  Surface c{100, 100};  // same size as a
  const struct {
    const Surface* surface;
    // The expected flag compares a surface with the one drawn just before it, not with its own
    // last frame. Returning to a after b therefore rebuilds, while going from c to a does not, as
    // both are 100 by 100.
    int rebuild;
  } steps[] = {{&a, 1}, {&a, 0}, {&b, 1}, {&a, 1}, {&b, 1}, {&c, 1}, {&a, 0}, {&c, 0}};
  for (const auto& s : steps) {
    gauge.Show(*s.surface);
    d.Draw(&gauge.header);
    EXPECT_EQ(d.rebuild, 0);  // consumed by each drawn frame
  }
  std::vector<int> expected;
  for (const auto& s : steps) expected.push_back(s.rebuild);
  EXPECT_EQ(d.rebuild_seen, expected);
  EXPECT_EQ(d.context_count, 3);
  EXPECT_EQ(d.image_width, 100);
  EXPECT_EQ(d.last_width, 100);
}

TEST_F(GaugeDisplayTest, DrawClearsTheRedrawFlagAndRendersOnTheSurface) {
  TestDisplay d;
  d.Configure();
  d.brightness = 1.0f;
  d.RecreatePaints();
  gauge.Show(a);
  // The high bit is the redraw flag. It survives a Draw that gives no frame and is cleared by one
  // that does, leaving 0x26.
  gauge.drawing.image_flags = 0x80000026u;
  sim::SetPanelWindowVisible(0, true);
  d.Draw(&gauge.header);  // cockpit context with panel shown: no frame
  EXPECT_EQ(gauge.drawing.image_flags, 0x80000026u);
  sim::SetPanelWindowVisible(0, false);
  // Changed after the first Draw already made the context, so the hint read below must have been
  // applied while preparing the drawn frame.
  d.font_quality = 3;
  d.Draw(&gauge.header);
  EXPECT_EQ(gauge.drawing.image_flags, 0x26u);
  EXPECT_EQ(a.Pixel(50, 50), kWhite);
  // The frame was prepared with the configured render quality.
  SmoothingMode smoothing = SmoothingModeInvalid;
  TextRenderingHint hint = TextRenderingHintSystemDefault;
  GdipGetSmoothingMode(d.graphics, &smoothing);
  GdipGetTextRenderingHint(d.graphics, &hint);
  EXPECT_EQ(smoothing, SmoothingModeAntiAlias);
  EXPECT_EQ(hint, TextRenderingHintClearTypeGridFit);
}

TEST_F(GaugeDisplayTest, PanelCloseGivesOneBlankFrameUntilReopened) {
  TestDisplay d;
  d.Configure();
  d.brightness = 1.0f;
  d.RecreatePaints();
  sim::SetPanelWindowVisible(0, true);
  gauge.Show(a);
  OpenPanel(d);
  ASSERT_EQ(d.context_count, 1);
  EXPECT_EQ(d.contexts[0]->virtual_cockpit, 0);
  d.Draw(&gauge.header);
  EXPECT_EQ(d.renders, 1);
  EXPECT_EQ(a.Pixel(50, 50), kWhite);

  d.OnPanelClose(&gauge.header);
  d.Draw(&gauge.header);  // not yet processed: still a normal frame
  EXPECT_EQ(d.renders, 2);
  d.Update();
  d.Draw(&gauge.header);  // the last, cleared frame
  EXPECT_EQ(d.renders, 2);
  // Two normal frames and the blank one: the blank frame clears without rendering, which is why
  // renders stays at 2.
  EXPECT_EQ(d.clears, 3);
  EXPECT_EQ(a.Pixel(50, 50), kBlack);
  for (int i = 0; i < 3; ++i) d.Draw(&gauge.header);
  EXPECT_EQ(d.clears, 3);

  OpenPanel(d);
  d.Draw(&gauge.header);
  EXPECT_EQ(d.renders, 3);
}

TEST_F(GaugeDisplayTest, OpenOfOneContextClosesTheOthers) {
  TestDisplay d;
  d.Configure();
  sim::SetPanelWindowVisible(0, true);
  gauge.Show(a);
  OpenPanel(d);
  gauge.Show(b);
  OpenPanel(d);
  ASSERT_EQ(d.context_count, 2);
  EXPECT_EQ(d.contexts[0]->closed, 1);
  EXPECT_EQ(d.contexts[1]->closed, 0);
  EXPECT_EQ(d.current_context, 1);

  gauge.Show(a);
  d.Draw(&gauge.header);  // closed: one blank frame
  EXPECT_EQ(d.renders, 0);
  // Set once the blank frame has been drawn; further draws of this closed context are then
  // skipped.
  EXPECT_EQ(d.contexts[0]->no_redraw, 1);
  gauge.Show(b);
  d.Draw(&gauge.header);
  EXPECT_EQ(d.renders, 1);

  // Closing b frees every other context again.
  d.OnPanelClose(&gauge.header);
  d.Update();
  EXPECT_EQ(d.contexts[0]->closed, 0);
  EXPECT_EQ(d.contexts[0]->no_redraw, 0);
  EXPECT_EQ(d.contexts[1]->closed, 1);
}

// One open can be pending at a time. The second open replaces the pending device context and
// pushes the first onto the stack. Closing b lets Update pull a back as the pending open, and it
// takes one more Update to make its context.
TEST_F(GaugeDisplayTest, TwoOpensBeforeAnUpdateStackTheFirst) {
  TestDisplay d;
  d.Configure();
  gauge.Show(a);
  d.OnPanelOpen(&gauge.header);
  gauge.Show(b);
  d.OnPanelOpen(&gauge.header);
  EXPECT_EQ(d.hdc_stack_count, 1);

  d.Update();  // b is processed
  ASSERT_EQ(d.context_count, 1);
  EXPECT_EQ(d.contexts[0]->hdc, b.hdc());
  EXPECT_EQ(d.contexts[0]->virtual_cockpit, 0);

  d.OnPanelClose(&gauge.header);
  d.Update();  // b closed; a comes off the stack as the next open
  EXPECT_EQ(d.open_pending, 1);
  EXPECT_EQ(d.pending_hdc, a.hdc());
  EXPECT_EQ(d.context_count, 1);
  d.Update();
  ASSERT_EQ(d.context_count, 2);
  EXPECT_EQ(d.contexts[1]->hdc, a.hdc());
  EXPECT_EQ(d.contexts[1]->virtual_cockpit, 0);
  EXPECT_EQ(d.contexts[0]->closed, 1);
  EXPECT_EQ(d.hdc_stack_count, 0);
}

// The kill is a flag that waits for an unknown device context. Redrawing a leaves it set, b
// consumes it and becomes 2D, and c is a cockpit context again.
TEST_F(GaugeDisplayTest, KillMakesOnlyTheNextNewContextA2DContext) {
  TestDisplay d;
  d.Configure();
  Surface c{100, 100};
  gauge.Show(a);
  d.Draw(&gauge.header);
  d.Kill(&gauge.header);
  gauge.Show(a);
  d.Draw(&gauge.header);  // known context: the kill waits for a new one
  EXPECT_EQ(d.killed, 1);
  gauge.Show(b);
  d.Draw(&gauge.header);
  gauge.Show(c);
  d.Draw(&gauge.header);
  ASSERT_EQ(d.context_count, 3);
  EXPECT_EQ(d.contexts[0]->virtual_cockpit, 1);
  EXPECT_EQ(d.contexts[1]->virtual_cockpit, 0);
  EXPECT_EQ(d.contexts[2]->virtual_cockpit, 1);
}

TEST_F(GaugeDisplayTest, ContextTableAndDeviceContextStackAreBounded) {
  TestDisplay d;
  d.Configure();
  // The surfaces are kept alive through the test, so a freed handle cannot be reused and mistaken
  // for a known context.
  std::vector<std::unique_ptr<Surface>> surfaces;
  for (int i = 0; i < GaugeDisplay::kMaxContexts + 2; ++i) {
    surfaces.push_back(std::make_unique<Surface>(20, 20));
    gauge.Show(*surfaces.back());
    d.Draw(&gauge.header);
  }
  // The last two surfaces find the table full: they get neither a context nor a frame.
  EXPECT_EQ(d.context_count, GaugeDisplay::kMaxContexts);
  EXPECT_EQ(d.renders, GaugeDisplay::kMaxContexts);
  // An open of yet another device context changes nothing either.
  d.OnPanelOpen(&gauge.header);
  d.Update();
  EXPECT_EQ(d.context_count, GaugeDisplay::kMaxContexts);
  EXPECT_EQ(d.contexts[0]->closed, 0);

  // The addresses of these integers serve as distinct handles for the stack.
  int fake[GaugeDisplay::kMaxStackedHdcs + 5];
  for (int& f : fake) d.PushHdc(&f);
  EXPECT_EQ(d.hdc_stack_count, GaugeDisplay::kMaxStackedHdcs);
  // Handles come back last in, first out. The first one pulled is the last that fitted, not the
  // last pushed, which shows that the five pushes beyond the limit were dropped.
  for (int i = GaugeDisplay::kMaxStackedHdcs - 1; i >= 0; --i) EXPECT_EQ(d.PullHdc(), &fake[i]);
  EXPECT_EQ(d.PullHdc(), nullptr);
  EXPECT_EQ(d.hdc_stack_count, 0);
}

// Qualities 0 to 3 select a text hint; force sets plain anti-aliased text even over quality 3. An
// unknown quality such as 7 leaves the hint as it was.
TEST_F(GaugeDisplayTest, RenderQuality) {
  struct Case {
    std::int32_t anti_aliasing, font_quality, force;
    SmoothingMode smoothing;
    TextRenderingHint hint;
  } cases[] = {
      {1, 0, 0, SmoothingModeAntiAlias, TextRenderingHintSystemDefault},
      {1, 1, 0, SmoothingModeAntiAlias, TextRenderingHintSingleBitPerPixelGridFit},
      {1, 2, 0, SmoothingModeAntiAlias, TextRenderingHintAntiAlias},
      {1, 3, 0, SmoothingModeAntiAlias, TextRenderingHintClearTypeGridFit},
      {0, 3, 1, SmoothingModeNone, TextRenderingHintAntiAlias},
      {0, 7, 0, SmoothingModeNone, TextRenderingHintSingleBitPerPixel},  // nothing set
  };
  TestDisplay d;
  DrawingContext context(a.hdc());  // the image's own graphics is busy while its DC is out
  ASSERT_NE(context.graphics, nullptr);
  d.graphics = context.graphics;
  for (const Case& c : cases) {
    // A known starting point for each case. Without it, the case that sets nothing would read the
    // values left by the case before.
    GdipSetSmoothingMode(d.graphics, SmoothingModeNone);
    GdipSetTextRenderingHint(d.graphics, TextRenderingHintSingleBitPerPixel);
    d.anti_aliasing = c.anti_aliasing;
    d.font_quality = c.font_quality;
    d.ApplyRenderQuality(c.force);
    SmoothingMode smoothing;
    TextRenderingHint hint;
    GdipGetSmoothingMode(d.graphics, &smoothing);
    GdipGetTextRenderingHint(d.graphics, &hint);
    EXPECT_EQ(smoothing, c.smoothing) << c.anti_aliasing << " " << c.font_quality;
    EXPECT_EQ(hint, c.hint) << c.anti_aliasing << " " << c.font_quality;
  }
  // The graphics belongs to the local context and was just lent to the display.
  d.graphics = nullptr;
  d.ApplyRenderQuality(1);  // no graphics: nothing to set
}

// Base colours hold red in the lowest byte, while the ARGB result holds blue there. For 0x000064C8
// at 0.5, red 200 becomes 100 (0x64) and green 100 becomes 50 (0x32), giving 0xFF643200. At 2.0,
// red would be 400 and is held at 255. Fractions are cut off: 255 at 0.5 is 127.5 and gives 0x7F.
TEST_F(GaugeDisplayTest, BrightnessScalesColoursAndClampsComponents) {
  struct Case {
    float brightness;
    std::uint32_t base;
    ARGB expected;
  } cases[] = {
      {0.5f, 0x000064C8, 0xFF643200},  // red 200, green 100, blue 0
      {2.0f, 0x000064C8, 0xFFFFC800},
      {1.0f, 0x00FFFFFF, 0xFFFFFFFF},
      {0.5f, 0x00FF0000, 0xFF00007F},
      {0.0f, 0x00FFFFFF, 0xFF000000},
      {-1.0f, 0x000064C8, 0xFF000000},  // the unset target never builds a paint
      // A configured brightness of "inf" or "nan": full or nothing, never a
      // conversion of a value that has no integer (0 x inf is not a number).
      {std::numeric_limits<float>::infinity(), 0x000064C8, 0xFFFFFF00},
      {std::numeric_limits<float>::quiet_NaN(), 0x00FFFFFF, 0xFF000000},
  };
  TestDisplay d;
  for (const Case& c : cases) {
    d.brightness = c.brightness;
    d.paints[0].base_colour = c.base;
    // With a second argument of 0 the stored colour is worked out; the paint test passes 1 to
    // recolour existing pens and brushes too.
    d.ApplyBrightness(0, 0);
    EXPECT_EQ(d.paints[0].colour, c.expected) << c.brightness << " " << std::hex << c.base;
  }
  // Indexes just below the first paint and just past the last.
  d.ApplyBrightness(-1, 1);  // out of range: ignored
  d.ApplyBrightness(TestDisplay::kPaints, 1);
}

TEST_F(GaugeDisplayTest, PaintObjectsFollowTheirKind) {
  TestDisplay d;
  d.brightness = 1.0f;
  d.RecreatePaints();
  // kinds: 0 pen+brush, 1 pen, 2 dashed pen, 3 brush, 4 none, 5 colour only
  const bool has_pen[] = {true, true, true, false, false, false};
  const bool has_brush[] = {true, false, false, true, false, false};
  for (int i = 0; i < TestDisplay::kPaints; ++i) {
    EXPECT_EQ(d.pens[i] != nullptr, has_pen[i]) << i;
    EXPECT_EQ(d.brushes[i] != nullptr, has_brush[i]) << i;
    if (d.pens[i] != nullptr) {
      REAL width = 0;
      GdipGetPenWidth(d.pens[i], &width);
      EXPECT_FLOAT_EQ(width, 2.0f + i);
    }
  }
  INT dashes = 0;
  GdipGetPenDashCount(d.pens[2], &dashes);
  EXPECT_EQ(dashes, 2);

  // Recolouring in place: pens of kinds 1 and 2, brushes of kinds 2 and 5,
  // dashed pens only when made again.
  d.brightness = 0.5f;
  // Counted by position, pens 0 and 1 and brush 3 take the new grey, 0x7F in each component.
  // Dashed pen 2 keeps its white, and paint 5 has no object, so its stored colour is all that
  // changes.
  for (int i = 0; i < TestDisplay::kPaints; ++i) d.ApplyBrightness(i, 1);
  ARGB colour = 0;
  GdipGetPenColor(d.pens[0], &colour);
  EXPECT_EQ(colour, 0xFF7F7F7Fu);
  GdipGetPenColor(d.pens[1], &colour);
  EXPECT_EQ(colour, 0xFF7F7F7Fu);
  GdipGetPenColor(d.pens[2], &colour);
  EXPECT_EQ(colour, kWhite);
  GdipGetSolidFillColor(static_cast<GpSolidFill*>(d.brushes[3]), &colour);
  EXPECT_EQ(colour, 0xFF7F7F7Fu);
  EXPECT_EQ(d.paints[5].colour, 0xFF7F7F7Fu);
}

TEST_F(GaugeDisplayTest, FontsFromFaceSizeAndStyleWithSansSerifFallback) {
  // Font 0 is found; font 1's face is missing, then found but unusable.
  for (const char16_t* second : {kMissingFace, kUnmakeableFace}) {
    SCOPED_TRACE(second == kMissingFace ? "missing face" : "font not made from the face");
    TestDisplay d;
    std::char_traits<char16_t>::copy(d.font_specs[1].face, second,
                                     std::char_traits<char16_t>::length(second) + 1);
    d.CreateFonts();
    for (int i = 0; i < TestDisplay::kFonts; ++i) {
      ASSERT_NE(d.fonts[i], nullptr) << i;
      REAL size = 0;
      INT style = -1;
      GpUnit unit = UnitWorld;
      GdipGetFontSize(d.fonts[i], &size);
      GdipGetFontStyle(d.fonts[i], &style);
      GdipGetFontUnit(d.fonts[i], &unit);
      EXPECT_FLOAT_EQ(size, 20.0f + i);
      EXPECT_EQ(style, i);
      EXPECT_EQ(unit, UnitPixel);
    }
    GpFontFamily* family = nullptr;
    WCHAR name[32] = {};
    ASSERT_EQ(GdipGetFamily(d.fonts[0], &family), Ok);
    GdipGetFamilyName(family, name, 0);
    // GdipGetFamily hands out a family that the caller has to delete.
    GdipDeleteFontFamily(family);
    EXPECT_EQ(std::u16string(name), u"DejaVu Sans");
  }
}

// A size above the whole drawing space counts as 1000: sizes of a million
// and more overflow the text library (it warns and loses memory).
TEST_F(GaugeDisplayTest, FontSizesAboveTheDrawingSpaceCountAs1000) {
  TestDisplay d;
  // Exactly 1000 is the boundary and passes unchanged; the second size is the largest 32-bit
  // integer and must be cut to the same value.
  d.font_specs[0].size = 1000;
  d.font_specs[1].size = 2147483647;
  d.CreateFonts();
  for (int i : {0, 1}) {
    ASSERT_NE(d.fonts[i], nullptr) << i;
    REAL size = 0;
    GdipGetFontSize(d.fonts[i], &size);
    EXPECT_FLOAT_EQ(size, 1000.0f) << i;
  }
}

TEST_F(GaugeDisplayTest, PaintsAndFontsAreNotRemadeOnFramesWhereNothingChanged) {
  TestDisplay d;
  d.Configure();
  sim::SetTokenNumber(364, 1.0);
  sim::SetExpressionValue("(E:TIME OF DAY, number)", 1);
  RefreshSimData();
  d.UpdatePowerState();
  gauge.Show(a);
  d.Draw(&gauge.header);  // first frame: brightness set, geometry built

  // Reset after the first frame, because that frame legitimately makes paints and fonts.
  g_pens_created = g_brushes_created = g_fonts_created = 0;
  for (int i = 0; i < 10; ++i) {
    RefreshSimData();
    d.Draw(&gauge.header);
  }
  EXPECT_EQ(d.renders, 11);
  EXPECT_EQ(g_pens_created, 0);
  EXPECT_EQ(g_brushes_created, 0);
  EXPECT_EQ(g_fonts_created, 0);

  // A brightness change remakes the paints once; a resize remakes the fonts.
  sim::SetTokenNumber(364, 0.0);
  d.UpdatePowerState();
  d.Draw(&gauge.header);
  // Paints 0, 1 and 2 have pens, and paints 0 and 3 have brushes. The single UpdatePowerState call
  // makes one fade step, so each object is remade once.
  EXPECT_EQ(g_pens_created, 3);
  EXPECT_EQ(g_brushes_created, 2);
  EXPECT_EQ(g_fonts_created, 0);
  gauge.Show(b);
  d.Draw(&gauge.header);
  EXPECT_EQ(g_pens_created, 3);
  // Two calls for two fonts: the missing face already fails at the family lookup, so only its
  // fallback reaches GdipCreateFont.
  EXPECT_EQ(g_fonts_created, TestDisplay::kFonts);
}

TEST_F(GaugeDisplayTest, PowerOnShowsTheTimeOfDayBrightnessFromTheNextFrame) {
  struct Case {
    int time_of_day;
    float brightness;
  } cases[] = {{1, 1.0f}, {3, 0.4f}, {0, 0.7f}, {2, 0.7f}};
  // Time 1 gives the day brightness of 1.0 and time 3 the night brightness of 0.4. The other two
  // times give 0.7, halfway between them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time_of_day);
    sim::testing::Reset();
    ResetSimDataForTesting();
    TestDisplay d;
    d.Configure();
    gauge.Show(a);
    sim::SetExpressionValue("(E:TIME OF DAY, number)", c.time_of_day);
    RefreshSimData();
    d.Draw(&gauge.header);  // unpowered frame
    EXPECT_EQ(d.power_state, kPowerOff);
    EXPECT_EQ(a.Pixel(50, 50), kBlack);

    sim::SetTokenNumber(364, 1.0);
    d.UpdatePowerState();
    EXPECT_EQ(d.power_state, kPowerOn);     // the fade-in passes the unset target at once
    EXPECT_EQ(d.paints[0].colour, kBlack);  // and builds no paint from it

    d.Draw(&gauge.header);
    EXPECT_FLOAT_EQ(d.brightness, c.brightness);
    EXPECT_FLOAT_EQ(d.target_brightness, c.brightness);
    // Repeats the display's scaling with the fraction cut off: 0.4 gives 102 and 0.7 gives 178.
    // The base colour is white, so the three components are equal.
    std::uint32_t level = static_cast<std::uint32_t>(255.0f * d.brightness) & 0xFF;
    EXPECT_EQ(d.paints[0].colour, 0xFF000000u | level << 16 | level << 8 | level);
    EXPECT_EQ(a.Pixel(50, 50), d.paints[0].colour);
  }
}

TEST_F(GaugeDisplayTest, TargetStaysUntilTheNextPowerOn) {
  TestDisplay d;
  d.Configure();
  gauge.Show(a);
  sim::SetTokenNumber(364, 1.0);
  sim::SetExpressionValue("(E:TIME OF DAY, number)", 1);
  RefreshSimData();
  d.UpdatePowerState();
  d.Draw(&gauge.header);
  EXPECT_FLOAT_EQ(d.brightness, 1.0f);

  // The new time is noted in last_time_of_day, but the target was already chosen at power-on and
  // does not follow it.
  sim::SetExpressionValue("(E:TIME OF DAY, number)", 3);
  RefreshSimData();
  d.Draw(&gauge.header);
  EXPECT_FLOAT_EQ(d.brightness, 1.0f);
  EXPECT_FLOAT_EQ(d.target_brightness, 1.0f);
  EXPECT_EQ(d.last_time_of_day, 3);

  // Off and on again at night: the night brightness.
  sim::SetTokenNumber(364, 0.0);
  // Fading from 1.0 in steps of 0.05 takes about 20 updates; 25 leaves room for rounding, and the
  // surplus calls do nothing.
  for (int i = 0; i < 25; ++i) d.UpdatePowerState();
  EXPECT_EQ(d.power_state, kPowerOff);
  sim::SetTokenNumber(364, 1.0);
  d.UpdatePowerState();
  d.Draw(&gauge.header);
  EXPECT_FLOAT_EQ(d.brightness, 0.4f);
}

TEST_F(GaugeDisplayTest, PowerOffFadesByOneStepPerTimeChange) {
  TestDisplay d;
  d.Configure();
  d.brightness = 0.72f;
  d.power_state = kPowerOn;
  // The display must believe it had power before, so that the missing power counts as a change and
  // starts the fade.
  d.last_powered = 1;
  // No power: every variable zero.
  int steps = 0;
  float previous = d.brightness;
  // The limit of 100 ends the loop if the fade never reaches the off state.
  while (d.power_state != kPowerOff && steps < 100) {
    d.UpdatePowerState();
    ++steps;
    // The last step is left out of the comparison. Fourteen steps bring 0.72 down to about 0.02,
    // and the fifteenth stops at 0 and switches the state to off, so it is shorter than 0.05.
    if (d.power_state == kPowerFadingOut) {
      EXPECT_NEAR(previous - d.brightness, 0.05f, 1e-5);
      previous = d.brightness;
    }
  }
  EXPECT_EQ(steps, 15);
  EXPECT_FLOAT_EQ(d.brightness, 0.0f);
  EXPECT_EQ(d.brightness_changes, 15);
  d.UpdatePowerState();  // off stays off without further changes
  EXPECT_EQ(d.brightness_changes, 15);
}

TEST_F(GaugeDisplayTest, PanelOpenTakesThePresentPowerWithoutAFade) {
  TestDisplay d;
  d.Configure();
  d.brightness = 0.3f;
  gauge.Show(a);
  sim::SetTokenNumber(364, 1.0);
  // Power is read inside the open handler itself, with no Update needed. The state jumps straight
  // to on or off and the brightness is left as it was.
  d.OnPanelOpen(&gauge.header);
  EXPECT_EQ(d.power_state, kPowerOn);
  EXPECT_EQ(d.last_powered, 1);
  EXPECT_FLOAT_EQ(d.brightness, 0.3f);
  d.UpdatePowerState();  // power as before: nothing to do
  EXPECT_FLOAT_EQ(d.brightness, 0.3f);
  sim::SetTokenNumber(364, 0.0);
  d.OnPanelOpen(&gauge.header);
  EXPECT_EQ(d.power_state, kPowerOff);
  EXPECT_EQ(d.brightness_changes, 0);
}

// A configuration file in the temporary directory, removed afterwards.
class IniFile {
 public:
  // mkstemp writes the final name into the array, so path_ is copied after the call. fclose
  // flushes the text and also closes the descriptor, so the file is complete before a reader opens
  // it.
  explicit IniFile(const std::string& text) {
    char name[] = "/tmp/gauge_display_test_XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    FILE* f = fdopen(fd, "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // The file goes away with this object, which must therefore outlive the ReadConfig call.
  ~IniFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// A missing key or an unknown word gives the default, but a number that cannot be read gives 0:
// DayBrightness=abc yields 0.0, not 1.0. Words are accepted in either case, as clear_type and
// SINGLE_BIT show. Keys under another section are ignored.
TEST_F(GaugeDisplayTest, ReadConfigReadsTheFiveBaseSettings) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t popup, quality, anti_aliasing;
    float day, night;
  } cases[] = {
      {"defaults", "[PFD]\n", 0, 2, 1, 1.0f, 0.4f},
      {"other section only", "[XYZ]\nPopupWindowId=5\n", 0, 2, 1, 1.0f, 0.4f},
      {"all set",
       "[PFD]\nPopupWindowId=12\nFontQuality=clear_type\nAntiAliasing=off\n"
       "DayBrightness=0.9\nNightBrightness=0.25\n",
       12, 3, 0, 0.9f, 0.25f},
      {"unknown words give defaults, bad numbers 0",
       "[PFD]\nFontQuality=BLURRY\nAntiAliasing=maybe\nDayBrightness=abc\n", 0, 2, 1, 0.0f, 0.4f},
      {"single bit", "[PFD]\nFontQuality=SINGLE_BIT\nAntiAliasing=yes\n", 0, 1, 1, 1.0f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniFile ini(c.text);
    TestDisplay d;
    d.ReadConfig(ini.path());
    EXPECT_EQ(d.popup_window, c.popup);
    EXPECT_EQ(d.font_quality, c.quality);
    EXPECT_EQ(d.anti_aliasing, c.anti_aliasing);
    EXPECT_FLOAT_EQ(d.day_brightness, c.day);
    EXPECT_FLOAT_EQ(d.night_brightness, c.night);
    EXPECT_EQ(d.configured, 0);  // the instrument's reader marks it configured
  }
  TestDisplay d;
  // A file that cannot be opened behaves like one without settings.
  d.ReadConfig("/nonexistent/dir/none.ini");
  EXPECT_EQ(d.font_quality, 2);
  EXPECT_FLOAT_EQ(d.night_brightness, 0.4f);
}

TEST_F(GaugeDisplayTest, ResetBrightnessGoesToFull) {
  TestDisplay d;
  d.brightness = 0.2f;
  d.ResetBrightness();
  EXPECT_FLOAT_EQ(d.brightness, 1.0f);
  // The reset reports the change, which is what rebuilds paint 0 as white.
  EXPECT_EQ(d.brightness_changes, 1);
  EXPECT_EQ(d.paints[0].colour, kWhite);
}

}  // namespace
