// The module as the simulator sees it: each test loads a fresh copy of the
// shipped library (so its module-wide state starts as at load), finds the
// exported entry points, and drives it through the headers, the callback and
// the mouse areas only.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "fsx/panel_table.h"
#include "fsx/records.h"
#include "fsx/resources.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "gdiplus_canvas.h"
#include "scramble_key.h"
#include "win32/win32_api.h"
#include "win32/win32_testing.h"

namespace {

namespace fs = std::filesystem;
namespace sim = fsx::standin;
namespace simtest = fsx::standin::testing;
using test_support::GdiplusCanvas;
using test_support::Rgb;

using DllMainFn = BOOL (*)(void*, DWORD, void*);

constexpr std::uint32_t kTokenSimulationTime = 604;
constexpr std::uint32_t kTokenBusPower = 364;
// A full refresh reads this token and the power decision does not, so a read of it in the call log
// marks a refresh of the variables.
constexpr std::uint32_t kTokenBank = 80;
constexpr std::uint32_t kLoadFailedEvent = 0x100C5;
constexpr ARGB kUntouched = 0xFF00FF00u;  // what the image holds before the gauge draws
constexpr int kImageSize = 200;
// Sky and earth of the default configuration at day brightness.
constexpr ARGB kDefaultSky = 0xFF3232FFu;
constexpr ARGB kDefaultEarth = 0xFFC86400u;

// A data file: lead byte and text scrambled with the build's key, then the
// check byte.
std::vector<unsigned char> DataFile(const std::string& text) {
  // The lead byte counts toward the check sum and uses up the first key byte, just like a
  // character of the text. For the text "A" the plain bytes are 0x2A and 0x41, so the sum is 0x6B.
  std::vector<unsigned char> plain{0x2A};
  plain.insert(plain.end(), text.begin(), text.end());
  std::vector<unsigned char> out;
  std::size_t k = 0;
  unsigned char sum = 0;
  for (unsigned char b : plain) {
    sum = static_cast<unsigned char>(sum + b);
    out.push_back(static_cast<unsigned char>(b ^ kScrambleKey[k]));
    // The same running position then scrambles the check byte below, which takes the key byte
    // after the last one used for the text. At the end of the key it starts over.
    k = (k + 1) % kScrambleKeyLength;
  }
  out.push_back(static_cast<unsigned char>(sum ^ kScrambleKey[k]));
  return out;
}

// Fixture around one loaded copy of the module. The header, table and element pointers lead into
// that copy's memory, so they are not freed here; the canvas and the temporary directory belong to
// the fixture.
class Module : public ::testing::Test {
 protected:
  void SetUp() override {
    simtest::Reset();
    win32_testing::ClearBeeps();

    char dir[] = "/tmp/sg-module-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    work_ = dir;
    // A copy of its own, so this test's module starts from load state.
    const fs::path copy = work_ / "libstandbygauge.so";
    fs::copy_file(STANDBYGAUGE_MODULE, copy);
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test, and
    // RTLD_LOCAL keeps this copy's exports from being picked up by libraries loaded later,
    // including the copies of other tests in the same process.
    handle_ = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << ::dlerror();

    linkage_ = static_cast<fsx::Linkage*>(::dlsym(handle_, "Linkage"));
    imports_ = static_cast<fsx::ImportTable*>(::dlsym(handle_, "ImportTable"));
    resources_ = static_cast<const fsx::ResourceTable*>(::dlsym(handle_, fsx::kResourceTableSymbol));
    auto dll_main = reinterpret_cast<DllMainFn>(::dlsym(handle_, "DllMain"));
    ASSERT_NE(linkage_, nullptr);
    ASSERT_NE(imports_, nullptr);
    ASSERT_NE(resources_, nullptr);
    ASSERT_NE(dll_main, nullptr);
    ASSERT_EQ(dll_main(handle_, 1, nullptr), 1);
    ASSERT_TRUE(sim::ConnectModule(imports_));

    // The image the simulator makes for the drawing element.
    drawing_ = main()->elements[0]->children[0];
    drawing_->device_context = canvas_.hdc();
    drawing_->image_size = fsx::Size{kImageSize, kImageSize};
    canvas_.Clear(kUntouched);

    ::getcwd(old_cwd_, sizeof old_cwd_);
    ASSERT_EQ(::chdir(work_.c_str()), 0);
    fs::create_directories(work_ / "Drennock/Corvel/Data");
  }

  // The device context is cleared because canvas_ goes away with the fixture while the module
  // copy, still loaded, keeps its element. The working directory is restored before the temporary
  // tree is removed, so the process does not stand in a deleted directory.
  void TearDown() override {
    // The display lives until the module is unloaded; the copy stays loaded
    // until the process ends, like the display it holds.
    if (drawing_ != nullptr) drawing_->device_context = nullptr;
    ::chdir(old_cwd_);
    std::error_code ignored;
    fs::remove_all(work_, ignored);
    simtest::Reset();
  }

  fsx::GaugeHeader* main() { return linkage_->gauge_headers[0]; }
  fsx::GaugeHeader* brightness() { return linkage_->gauge_headers[1]; }
  fs::path data_path() const { return work_ / "Drennock/Corvel/Data/Isis.bin"; }
  fs::path temporary_path() const { return work_ / "Drennock/Corvel/Data/Isis.dll"; }

  void WriteData(const std::vector<unsigned char>& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the module opens it. An existing file is truncated first, so a later call
    // replaces the data whole.
    std::ofstream(data_path(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void WriteValidData() { WriteData(DataFile("[PFD]\nAntiAliasing=0\n")); }
  void WriteCorruptData() {
    std::vector<unsigned char> bytes = DataFile("[PFD]\nAntiAliasing=0\n");
    // Adding one modulo 256 changes the check byte whatever its value was (0xFF becomes 0x00),
    // while the lead byte and the text stay valid, so the check alone can reject the file.
    bytes.back() = static_cast<unsigned char>(bytes.back() + 1);
    WriteData(bytes);
  }

  void Callback(std::int32_t service) { main()->callback(main(), service, 0); }

  // Connect and install, then power on by day.
  void StartConfigured() {
    WriteValidData();
    // The connect has to come before the installation: it makes the display that the loaded
    // configuration goes to. InstallationBeforeConnectConfiguresNothing shows the result of the
    // reverse order.
    Callback(fsx::kServiceConnectPanelWindow);
    Callback(fsx::kServicePreInstall);
    sim::SetTokenNumber(kTokenBusPower, 1.0);
    sim::SetExpressionValue("(E:TIME OF DAY, number)", 1);
  }

  // One frame as the simulator makes it: new time, a refresh, update, draw.
  void Frame() {
    time_ += 0.1;
    sim::SetTokenNumber(kTokenSimulationTime, time_);
    // Service 8 is one that refreshes the variables, so it carries the new time into the cache.
    // The power step runs at the start of a callback, before the service, so it is a callback
    // after this refresh that sees the changed time.
    Callback(8);
    Callback(fsx::kServicePreUpdate);
    Callback(fsx::kServicePreDraw);
  }

  // The handler of the "Brightness" child area that holds the point.
  std::int32_t Click(std::int32_t x, std::int32_t y) {
    // The walk stops at the end marker, so the list must have one. The bounds are half open: with
    // areas at y 0 and 50, both 50 high, y 49 belongs to the upper and y 50 to the lower.
    for (const fsx::MouseArea* a = brightness()->mouse_areas; a->area_type != fsx::kMouseAreaEnd; ++a) {
      if (a->area_type == fsx::kMouseAreaChild && x >= a->x && x < a->x + a->width && y >= a->y &&
          y < a->y + a->height) {
        const fsx::Point point{x, y};
        return a->target.handler(&point, fsx::kMouseLeftSingle);
      }
    }
    ADD_FAILURE() << "no area at " << x << "," << y;
    return -1;
  }

  static std::size_t Refreshes(std::uint32_t token) {
    std::size_t n = 0;
    for (const simtest::PanelCall& c : simtest::CallsTo(fsx::kSlotRefreshTokenVariable)) {
      if (c.number == token) ++n;
    }
    return n;
  }
  // The power decision reads the bus afresh; nothing else outside a refresh does.
  static std::size_t BusRefreshes() { return Refreshes(kTokenBusPower); }

  // Takes the instrument's logical coordinates, not device pixels: tests read y 700 from an image
  // 200 pixels high.
  ARGB At(float x, float y) const { return canvas_.LogicalPixel(x, y); }

  fs::path work_;
  char old_cwd_[4096] = {};
  void* handle_ = nullptr;
  fsx::Linkage* linkage_ = nullptr;
  fsx::ImportTable* imports_ = nullptr;
  const fsx::ResourceTable* resources_ = nullptr;
  fsx::StaticImageElement* drawing_ = nullptr;
  GdiplusCanvas canvas_{kImageSize, kImageSize};
  double time_ = 0.0;
};

TEST_F(Module, ExportsTheLinkageAndHidesTheRest) {
  EXPECT_EQ(linkage_->module_id, 0x13u);
  EXPECT_NE(linkage_->module_init, nullptr);
  EXPECT_EQ(linkage_->module_init, linkage_->module_deinit);
  linkage_->module_init();  // does nothing, and says so by not failing
  EXPECT_EQ(linkage_->reserved1, 0u);
  EXPECT_EQ(linkage_->reserved2, 0u);
  EXPECT_EQ(linkage_->module_version, 0x900u);
  ASSERT_NE(main(), nullptr);
  ASSERT_NE(brightness(), nullptr);
  EXPECT_EQ(linkage_->gauge_headers[2], nullptr);

  EXPECT_EQ(imports_->panels.id, 0x0Fu);
  EXPECT_EQ(imports_->end.id, 0u);
  EXPECT_EQ(imports_->end.table, nullptr);

  // The gauge's own code is not reachable from outside.
  for (const char* hidden : {"_Z14RefreshSimDatav", "_Z12LoadDataFilePN3fsx11GaugeHeaderE", "DisplayRegistry",
                             "_Z17CurrentPanelTablev"}) {
    // dlsym compares raw symbol names, so C++ functions are listed in mangled form, which encodes
    // the parameter types; an entry has to follow when such a signature changes.
    EXPECT_EQ(::dlsym(handle_, hidden), nullptr) << hidden;
  }
}

TEST_F(Module, GaugeHeaders) {
  struct Expected {
    fsx::GaugeHeader* header;
    const char* name;
    bool has_callback;
  } cases[] = {{main(), "Main", true}, {brightness(), "Brightness", false}};
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.name);
    const fsx::GaugeHeader& h = *c.header;
    EXPECT_EQ(h.header_version, 800u);
    EXPECT_STREQ(h.gauge_name, c.name);
    EXPECT_EQ(h.gauge_width_mm, 100u);
    EXPECT_EQ(h.callback != nullptr, c.has_callback);
    // The same seven routines in both.
    EXPECT_EQ(h.query, main()->query);
    EXPECT_EQ(h.install, main()->install);
    EXPECT_EQ(h.initialize, main()->initialize);
    EXPECT_EQ(h.update, main()->update);
    EXPECT_EQ(h.generate, main()->generate);
    EXPECT_EQ(h.draw, main()->draw);
    EXPECT_EQ(h.kill, main()->kill);
    for (auto routine : {reinterpret_cast<void*>(h.query), reinterpret_cast<void*>(h.install),
                         reinterpret_cast<void*>(h.initialize), reinterpret_cast<void*>(h.update),
                         reinterpret_cast<void*>(h.generate), reinterpret_cast<void*>(h.draw),
                         reinterpret_cast<void*>(h.kill)}) {
      EXPECT_NE(routine, nullptr);
    }
  }
}

// Both gauges use bitmap 4576, but each list has an element of its own with a pointer back to its
// own header. The lists end with a null pointer, and an element without children has a null list.
TEST_F(Module, ElementListsAndBitmaps) {
  // List M: the image, and the drawing element as its only child.
  fsx::StaticImageElement* const* m = main()->elements;
  ASSERT_NE(m[0], nullptr);
  EXPECT_EQ(m[1], nullptr);
  EXPECT_EQ(m[0]->element_type, 0u);
  EXPECT_EQ(m[0]->resource_id, 4576u);
  EXPECT_EQ(m[0]->image_flags, 1u);
  EXPECT_EQ(m[0]->gauge, main());
  EXPECT_EQ(m[0]->position.x, 0);
  EXPECT_EQ(m[0]->position.y, 0);
  ASSERT_NE(m[0]->children, nullptr);
  fsx::StaticImageElement* child = m[0]->children[0];
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(m[0]->children[1], nullptr);
  EXPECT_EQ(child->resource_id, 4576u);
  EXPECT_EQ(child->image_flags, 0x26u);
  EXPECT_EQ(child->gauge, main());
  EXPECT_EQ(child->children, nullptr);

  // List B: one image of its own.
  fsx::StaticImageElement* const* b = brightness()->elements;
  ASSERT_NE(b[0], nullptr);
  EXPECT_EQ(b[1], nullptr);
  EXPECT_NE(b[0], m[0]);
  EXPECT_EQ(b[0]->resource_id, 4576u);
  EXPECT_EQ(b[0]->image_flags, 1u);
  EXPECT_EQ(b[0]->gauge, brightness());
  EXPECT_EQ(b[0]->children, nullptr);

  struct Bitmap {
    std::uint32_t id;
    std::int32_t size;
  } bitmaps[] = {{4576, 100}, {4592, 10}};
  for (const Bitmap& bm : bitmaps) {
    const fsx::BitmapResource* r = fsx::FindBitmapResource(resources_, bm.id);
    ASSERT_NE(r, nullptr) << bm.id;
    EXPECT_EQ(r->width, bm.size);
    EXPECT_EQ(r->height, bm.size);
    EXPECT_EQ(r->bits_per_pixel, 8u);
    EXPECT_TRUE(fsx::IsUsableBitmap(*r)) << bm.id;
  }
  EXPECT_EQ(fsx::FindBitmapResource(resources_, 4577), nullptr);
}

TEST_F(Module, MouseAreas) {
  struct Area {
    std::uint32_t type;
    std::int32_t x, y, w, h, cursor;
    std::uint32_t flags;
    const char* tooltip;
    bool handler;
  };
  const std::vector<Area> main_areas = {
      {fsx::kMouseAreaParent, 0, 0, 0, 0, -1, 0, nullptr, false},
      {fsx::kMouseAreaTooltip, 0, 0, 0, 0, -1, 0, "ISIS", false},
      {fsx::kMouseAreaEndParent, 0, 0, 0, 0, -1, 0, nullptr, false},
      {fsx::kMouseAreaEnd, 0, 0, 0, 0, -1, 0, nullptr, false},
  };
  const std::vector<Area> brightness_areas = {
      {fsx::kMouseAreaParent, 0, 0, 0, 0, -1, 0, nullptr, false},
      {fsx::kMouseAreaTooltip, 0, 0, 0, 0, -1, 0, "ISIS Brightness", false},
      {fsx::kMouseAreaChild, 0, 0, 100, 50, 1, 0x20000000u, nullptr, true},
      {fsx::kMouseAreaChild, 0, 50, 100, 50, 2, 0x20000000u, nullptr, true},
      {fsx::kMouseAreaEndParent, 0, 0, 0, 0, -1, 0, nullptr, false},
      {fsx::kMouseAreaEnd, 0, 0, 0, 0, -1, 0, nullptr, false},
  };
  struct List {
    fsx::GaugeHeader* header;
    const std::vector<Area>* expected;
  } lists[] = {{main(), &main_areas}, {brightness(), &brightness_areas}};
  for (const List& list : lists) {
    // The expected list includes the end marker, so comparing entry by entry also fixes the length
    // of the real list.
    for (std::size_t i = 0; i < list.expected->size(); ++i) {
      SCOPED_TRACE(std::string(list.header->gauge_name) + " area " + std::to_string(i));
      const Area& e = (*list.expected)[i];
      const fsx::MouseArea& a = list.header->mouse_areas[i];
      EXPECT_EQ(a.area_type, e.type);
      EXPECT_EQ(a.x, e.x);
      EXPECT_EQ(a.y, e.y);
      EXPECT_EQ(a.width, e.w);
      EXPECT_EQ(a.height, e.h);
      EXPECT_EQ(a.cursor, e.cursor);
      EXPECT_EQ(a.mouse_flags, e.flags);
      EXPECT_EQ(a.help_id, 0u);
      EXPECT_EQ(a.event_id, 0u);
      EXPECT_EQ(a.handler_data, 0u);
      // The target is read as text for tooltip areas and as a handler for the rest, so an entry is
      // checked in the way that suits its type.
      if (e.tooltip != nullptr) {
        EXPECT_STREQ(a.target.text, e.tooltip);
      } else {
        EXPECT_EQ(a.target.handler != nullptr, e.handler);
      }
    }
  }
  EXPECT_NE(brightness()->mouse_areas[2].target.handler, brightness()->mouse_areas[3].target.handler);
}

// Calls through the "Brightness" header also end at the element of "Main"; its own element is not
// handed over. The value column is the argument passed on: 0xBEEF for install, 3 for generate, and
// 0 for the routines that take none.
TEST_F(Module, EveryRoutineOfEitherHeaderHandsOverTheFirstMainElement) {
  struct Routine {
    const char* name;
    fsx::PanelSlot slot;
    std::uintptr_t value;
    void (*call)(fsx::GaugeHeader*);
  } routines[] = {
      {"query", fsx::kSlotElementListQuery, 0, [](fsx::GaugeHeader* h) { h->query(); }},
      {"install", fsx::kSlotElementListInstall, 0xBEEF, [](fsx::GaugeHeader* h) { h->install(0xBEEF); }},
      {"initialize", fsx::kSlotElementListInitialize, 0, [](fsx::GaugeHeader* h) { h->initialize(); }},
      {"update", fsx::kSlotElementListUpdate, 0, [](fsx::GaugeHeader* h) { h->update(); }},
      {"generate", fsx::kSlotElementListGenerate, 3, [](fsx::GaugeHeader* h) { h->generate(3); }},
      {"draw", fsx::kSlotElementListDraw, 0, [](fsx::GaugeHeader* h) { h->draw(); }},
      {"kill", fsx::kSlotElementListKill, 0, [](fsx::GaugeHeader* h) { h->kill(); }},
  };
  for (fsx::GaugeHeader* header : {main(), brightness()}) {
    for (const Routine& r : routines) {
      SCOPED_TRACE(std::string(header->gauge_name) + " " + r.name);
      simtest::ClearCalls();
      r.call(header);
      const std::vector<simtest::PanelCall> calls = simtest::Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].slot, r.slot);
      EXPECT_EQ(calls[0].pointer, main()->elements[0]);
      EXPECT_EQ(calls[0].value, r.value);
    }
  }
}

// The table is taken away after connecting, so its absence has to be noticed at the time of the
// call and not once at load. Service 1 would otherwise refresh the variables, so the empty log
// covers the callback path too.
TEST_F(Module, RoutinesWithoutAPanelTableDoNothing) {
  imports_->panels.table = nullptr;
  main()->query();
  brightness()->install(1);
  main()->draw();
  Callback(1);
  EXPECT_TRUE(simtest::Calls().empty());
}

TEST_F(Module, ConfiguredDisplayDrawsTheInstrumentAndRemovesTheTemporaryFile) {
  StartConfigured();
  EXPECT_TRUE(win32_testing::Beeps().empty());
  EXPECT_FALSE(fs::exists(temporary_path()));
  EXPECT_TRUE(fs::exists(data_path()));
  Frame();
  EXPECT_EQ(At(360, 300), kDefaultSky);
  EXPECT_EQ(At(360, 700), kDefaultEarth);
  // The frame consumed the image's redraw bit.
  EXPECT_EQ(drawing_->image_flags & fsx::kImageFlagRedraw, 0u);
}

TEST_F(Module, InstallationLoadsTheConfigurationOnce) {
  // First load fails: one report, and no second try.
  Callback(fsx::kServiceConnectPanelWindow);
  // No data file has been written yet, so this load fails. The attempt still counts as the one
  // try, which is why the valid file written below is not picked up.
  Callback(fsx::kServicePreInstall);
  ASSERT_EQ(win32_testing::Beeps().size(), 1u);
  EXPECT_EQ(win32_testing::Beeps()[0].frequency, 440u);
  EXPECT_EQ(win32_testing::Beeps()[0].duration_ms, 300u);
  auto events = simtest::CallsTo(fsx::kSlotSendPanelEvent);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, kLoadFailedEvent);
  EXPECT_EQ(events[0].value, 0u);

  WriteValidData();
  Callback(fsx::kServicePreInstall);
  EXPECT_EQ(win32_testing::Beeps().size(), 1u);
  EXPECT_EQ(simtest::CountCalls(fsx::kSlotSendPanelEvent), 1u);
  // Never configured, so never drawn.
  sim::SetTokenNumber(kTokenBusPower, 1.0);
  Frame();
  Frame();
  EXPECT_EQ(At(500, 500), kUntouched);
}

TEST_F(Module, SecondInstallationDoesNotReadTheFileAgain) {
  StartConfigured();
  // A second read would fail on the check byte and report itself by a beep and a panel event, so
  // silence here means that the file was left alone.
  WriteCorruptData();
  Callback(fsx::kServicePreInstall);
  EXPECT_TRUE(win32_testing::Beeps().empty());
  EXPECT_EQ(simtest::CountCalls(fsx::kSlotSendPanelEvent), 0u);
  Frame();
  EXPECT_EQ(At(360, 300), kDefaultSky);
}

// The load succeeds and uses up the single attempt while there is no display to take the
// configuration. The connect that follows makes an unconfigured display, and the second
// installation does not load again, so three powered frames leave the image green.
TEST_F(Module, InstallationBeforeConnectConfiguresNothing) {
  WriteValidData();
  Callback(fsx::kServicePreInstall);
  EXPECT_TRUE(win32_testing::Beeps().empty());  // the load itself went well
  EXPECT_FALSE(fs::exists(temporary_path()));
  Callback(fsx::kServiceConnectPanelWindow);
  Callback(fsx::kServicePreInstall);
  sim::SetTokenNumber(kTokenBusPower, 1.0);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(At(500, 500), kUntouched);
  EXPECT_EQ(At(360, 300), kUntouched);
}

TEST_F(Module, DisconnectAndConnectKeepTheOneDisplay) {
  StartConfigured();
  Frame();
  Callback(fsx::kServiceDisconnect);
  Callback(fsx::kServiceConnectPanelWindow);
  // Wiping the image makes sure that the sky colour read below comes from the new frame and not
  // from the one before the disconnect.
  canvas_.Clear(kUntouched);
  Frame();
  // A second display would be unconfigured and draw nothing.
  EXPECT_EQ(At(360, 300), kDefaultSky);
}

// Refreshing is the default: services 2, 6, 10, 12 and 14 to 17 are the exceptions, and numbers
// such as 18, 200 and -1 refresh as well. The module is not reloaded between cases, so state from
// one carries into the next.
TEST_F(Module, ServicesThatRefreshTheVariables) {
  struct Case {
    std::int32_t service;
    bool refreshes;
  } cases[] = {
      {0, true},   {1, true},
      {2, false},  {3, true},
      {4, true},   {5, true},
      {6, false},  {7, true},
      {8, true},   {9, true},
      {10, false}, {11, true},
      {12, false}, {13, true},
      {14, false}, {15, false},
      {16, false}, {17, false},
      {18, true},  {200, true},
      {-1, true},  {std::numeric_limits<std::int32_t>::min(), true},
  };
  WriteValidData();  // so installation does not beep into the other cases
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    simtest::ClearCalls();
    Callback(c.service);
    // A token that only the full refresh reads (the power decision reads the bus).
    EXPECT_EQ(Refreshes(kTokenBank) > 0, c.refreshes);
  }
}

TEST_F(Module, PowerStepsOncePerChangeOfSimulationTime) {
  StartConfigured();
  // Time 0.0 from the start: nothing to step.
  simtest::ClearCalls();
  // Disconnect refreshes no variables, so a bus read during it can come only from the power step.
  // The cached time and the last stepped time are both 0.0 here, hence no read.
  Callback(fsx::kServiceDisconnect);
  Callback(fsx::kServiceDisconnect);
  EXPECT_EQ(BusRefreshes(), 0u);

  sim::SetTokenNumber(kTokenSimulationTime, 5.0);
  Callback(7);  // refresh: the cache now holds the new time
  simtest::ClearCalls();
  Callback(fsx::kServiceDisconnect);
  EXPECT_GT(BusRefreshes(), 0u);
  simtest::ClearCalls();
  Callback(fsx::kServiceDisconnect);
  EXPECT_EQ(BusRefreshes(), 0u);

  // A time that is not a number never equals the last one.
  sim::SetTokenNumber(kTokenSimulationTime, std::nan(""));
  Callback(7);
  for (int i = 0; i < 2; ++i) {
    // Run twice because an ordinary new time would step once and then go quiet; NaN compares
    // unequal even to itself, so the second pass must read the bus again.
    simtest::ClearCalls();
    Callback(fsx::kServiceDisconnect);
    EXPECT_GT(BusRefreshes(), 0u);
  }
}

// The cached time 5.0 differs from the starting 0.0, so it is the missing display alone that keeps
// the bus from being read.
TEST_F(Module, NoPowerStepWithoutADisplay) {
  sim::SetTokenNumber(kTokenSimulationTime, 5.0);
  Callback(7);
  simtest::ClearCalls();
  Callback(fsx::kServiceDisconnect);
  EXPECT_EQ(BusRefreshes(), 0u);
  // The step comes before the service: the connect that makes the display
  // does not step it, the next callback does.
  Callback(fsx::kServiceConnectPanelWindow);
  EXPECT_EQ(BusRefreshes(), 0u);
  Callback(fsx::kServiceDisconnect);
  EXPECT_GT(BusRefreshes(), 0u);
}

TEST_F(Module, ClicksBeforeTheDisplayExistsChangeNothing) {
  EXPECT_EQ(Click(50, 25), 1);
  EXPECT_EQ(Click(50, 75), 1);
  EXPECT_TRUE(simtest::Calls().empty());
  EXPECT_TRUE(win32_testing::Beeps().empty());
  // The display made afterwards starts as any other.
  StartConfigured();
  Frame();
  EXPECT_EQ(At(360, 300), kDefaultSky);
}

TEST_F(Module, BrightnessClicksRecolourTheInstrument) {
  StartConfigured();
  Frame();
  const ARGB day = At(360, 300);
  ASSERT_EQ(day, kDefaultSky);

  EXPECT_EQ(Click(10, 10), 1);  // upper half: brighter
  Frame();
  const ARGB brighter = At(360, 300);
  EXPECT_NE(brighter, day);
  // The day sky is 0x3232FF: blue is already at 255 and cannot rise, so the gain is checked on
  // red, which starts at 50, while blue has only to stay above zero.
  EXPECT_GT(brighter & 0xFFu, 0u);
  EXPECT_GT((brighter >> 16) & 0xFFu, (day >> 16) & 0xFFu);

  // One click up and three down leave the setting below where it started, so now red and blue both
  // have to fall.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Click(90, 90), 1);  // lower half: dimmer
  Frame();
  const ARGB dimmer = At(360, 300);
  EXPECT_LT((dimmer >> 16) & 0xFFu, (day >> 16) & 0xFFu);
  EXPECT_LT(dimmer & 0xFFu, day & 0xFFu);
}

TEST_F(Module, BrightnessClicksWhileOffAreIgnored) {
  StartConfigured();
  Frame();
  sim::SetTokenNumber(kTokenBusPower, 0.0);
  // Fade out to off: 1.0 falls by 0.05 each change of time.
  for (int i = 0; i < 25; ++i) Frame();
  // From 1.0 the fade takes 20 steps of 0.05, one per frame, so after 25 frames it has ended with
  // some to spare.
  const ARGB off = At(360, 300);
  EXPECT_EQ(Rgb(off), 0u);
  Click(10, 10);
  Frame();
  EXPECT_EQ(At(360, 300), off);
}

}  // namespace
