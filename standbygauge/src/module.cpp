// The face the simulator's panel system sees: the exported linkage record
// with the gauges "Main" and "Brightness", their element lists and mouse
// areas, the standard routines, the gauge callback and the brightness knob.
// Everything here runs on the simulator's thread, one call at a time.
#include <cmath>
#include <cstdint>
#include <new>

#include "data_file.h"
#include "fsx/panel_table.h"
#include "fsx/records.h"
#include "isis_gauge.h"
#include "sim_cache.h"
#include "sim_panel.h"
#include "win32/win32_api.h"

// Declared ahead of its definition because MainElement() reads the header list from it.
FSX_MODULE_EXPORT fsx::Linkage Linkage;
FSX_MODULE_EXPORT BOOL FSX_CALL DllMain(void* instance, DWORD reason, void* reserved);

namespace {

constexpr std::uint32_t kGaugeImageResource = 4576;
constexpr std::uint32_t kImageFlagsParent = 1;
constexpr std::uint32_t kImageFlagsDrawing = 0x26;
constexpr std::uint32_t kGaugeWidthMm = 100;
constexpr std::int32_t kCursorUp = 1;
constexpr std::int32_t kCursorDown = 2;

// Module-wide state, all zero at load.
IsisGauge* g_display = nullptr;
// Kept apart from g_display so the click handlers depend on a target only; it stays null until a
// panel window connects.
IsisDisplay* g_brightness_target = nullptr;
double g_last_simulation_time = 0.0;
// Set after the first pre-install service, so later ones do not load the data file again.
bool g_installed = false;
void* g_instance = nullptr;

void FSX_CALL DoNothing() {}

void SetBrightnessTarget(IsisDisplay* display) { g_brightness_target = display; }

// Both headers drive the first element of "Main".
fsx::StaticImageElement* MainElement() {
  // Index 0 is "Main" only because of the order in Linkage at the end of the file; swapping the
  // headers there would redirect the standard routines.
  fsx::GaugeHeader* main = Linkage.gauge_headers[0];
  if (main == nullptr || main->elements == nullptr) return nullptr;
  return main->elements[0];
}

template <fsx::PanelSlot S>
void CallElementList() {
  // The panel table and its entry are looked up at each call, and a missing entry makes the
  // routine do nothing.
  if (auto call = fsx::PanelEntry<S>(CurrentPanelTable())) call(MainElement());
}

void FSX_CALL GaugeQuery() { CallElementList<fsx::kSlotElementListQuery>(); }

// Written out instead of using CallElementList() because this entry takes a second argument, the
// resource, which is passed on unchanged.
void FSX_CALL GaugeInstall(std::uintptr_t resource) {
  if (auto install = fsx::PanelEntry<fsx::kSlotElementListInstall>(CurrentPanelTable())) {
    install(MainElement(), resource);
  }
}

void FSX_CALL GaugeInitialize() { CallElementList<fsx::kSlotElementListInitialize>(); }
void FSX_CALL GaugeUpdate() { CallElementList<fsx::kSlotElementListUpdate>(); }

// Passes the phase through as a second argument, hence no CallElementList() here either.
void FSX_CALL GaugeGenerate(std::uint32_t phase) {
  if (auto generate = fsx::PanelEntry<fsx::kSlotElementListGenerate>(CurrentPanelTable())) {
    generate(MainElement(), phase);
  }
}

void FSX_CALL GaugeDraw() { CallElementList<fsx::kSlotElementListDraw>(); }
void FSX_CALL GaugeKill() { CallElementList<fsx::kSlotElementListKill>(); }

// A change of simulation time steps the power state before the service runs.
void StepPowerOnTimeChange() {
  // Needs a non-null g_display, which the callback checks. The time comes from the cache, so
  // repeated services between two refreshes see the same value and step the power state once.
  const double now = GetSimulationTime();
  if (now == g_last_simulation_time) return;  // false for a NaN on either side
  g_display->UpdatePowerState();
  // Read again instead of storing now, so a cached time that moved during UpdatePowerState()
  // already counts as handled.
  g_last_simulation_time = GetSimulationTime();
}

// Dispatches the services of "Main". The power step runs before the switch, so update and draw
// work with the stepped state. It compares cached time, so a refresh made in the default branch
// takes effect here at the next service at the earliest.
void FSX_CALL MainGaugeCallback(fsx::GaugeHeader* gauge, std::int32_t service, std::uintptr_t /*extra*/) {
  if (g_display != nullptr) StepPowerOnTimeChange();
  switch (service) {
    case fsx::kServicePreInstall:
      if (!g_installed) {
        LoadDataFile(gauge);
        g_installed = true;
      }
      break;
    case fsx::kServicePreUpdate:
      if (g_display != nullptr) g_display->Update();
      break;
    case fsx::kServicePreDraw:
      if (g_display != nullptr) g_display->Draw(gauge);
      break;
    case fsx::kServicePreKill:
      if (g_display != nullptr) g_display->Kill(gauge);
      break;
    case fsx::kServiceConnectPanelWindow:
      // One display serves the module: a second connect keeps the existing one, and the pre-kill
      // branch leaves the pointer set. If the allocation fails the pointer stays null, the other
      // services skip their work, and the next connect tries again.
      if (g_display == nullptr) {
        g_display = new (std::nothrow) IsisGauge(gauge);
        SetBrightnessTarget(g_display);
      }
      break;
    case fsx::kServiceDisconnect:
      break;
    case fsx::kServicePanelOpen:
      if (g_display != nullptr) g_display->OnPanelOpen(gauge);
      break;
    case fsx::kServicePanelClose:
      if (g_display != nullptr) g_display->OnPanelClose(gauge);
      break;
    default:
      // Services without a case of their own drive the cache refresh, whether or not a display
      // exists yet.
      RefreshSimData();
      break;
  }
}

std::int32_t FSX_CALL OnBrightnessUpClick(const fsx::Point* /*point*/, std::uint32_t /*flags*/) {
  if (g_brightness_target == nullptr) return 1;
  // The brightness steps first, so the paints are recreated after the change; the reverse order
  // would rebuild them before it.
  g_brightness_target->BrightnessUp();
  g_brightness_target->RecreatePaints();
  return 1;
}

std::int32_t FSX_CALL OnBrightnessDownClick(const fsx::Point* /*point*/, std::uint32_t /*flags*/) {
  if (g_brightness_target == nullptr) return 1;
  g_brightness_target->BrightnessDown();
  g_brightness_target->RecreatePaints();
  return 1;
}

// Elements point to their header and the header points to its element list, so the headers must be
// declared before either can be defined.
extern fsx::GaugeHeader g_main_header;
extern fsx::GaugeHeader g_brightness_header;

// List M: the gauge's image, with the drawing element as its child; the
// simulator keeps the device context the instrument is drawn into there.
fsx::StaticImageElement g_main_drawing = {fsx::kElementStaticImage,
                                          kGaugeImageResource,
                                          {0, 0},
                                          &g_main_header,
                                          nullptr,
                                          kImageFlagsDrawing,
                                          nullptr,
                                          {0, 0}};
// The null entry ends the list; new children go before it.
fsx::StaticImageElement* const g_main_children[] = {&g_main_drawing, nullptr};
fsx::StaticImageElement g_main_image = {
    fsx::kElementStaticImage, kGaugeImageResource, {0, 0},  &g_main_header,
    g_main_children,          kImageFlagsParent,   nullptr, {0, 0}};
fsx::StaticImageElement* const g_main_elements[] = {&g_main_image, nullptr};

// List B: never handed to the simulator; the knob drives "Main".
fsx::StaticImageElement g_brightness_image = {fsx::kElementStaticImage,
                                              kGaugeImageResource,
                                              {0, 0},
                                              &g_brightness_header,
                                              nullptr,
                                              kImageFlagsParent,
                                              nullptr,
                                              {0, 0}};
fsx::StaticImageElement* const g_brightness_elements[] = {&g_brightness_image, nullptr};

// A parent entry opens a group that its end-parent entry closes, and the last entry ends the whole
// table. This group holds only a tooltip, so "Main" reacts to no clicks.
fsx::MouseArea g_main_areas[] = {
    {fsx::kMouseAreaParent, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, {}, 0},
    {fsx::kMouseAreaTooltip, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, "ISIS", 0},
    {fsx::kMouseAreaEndParent, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, {}, 0},
    {fsx::kMouseAreaEnd, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, {}, 0},
};

// The two child areas split a 100 x 100 face: y from 0 to 50 brightens and y from 50 to 100 dims.
// Both react to a single left click, and their order must stay inside the parent group.
fsx::MouseArea g_brightness_areas[] = {
    {fsx::kMouseAreaParent, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, {}, 0},
    {fsx::kMouseAreaTooltip, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, "ISIS Brightness", 0},
    {fsx::kMouseAreaChild, 0, 0, 100, 50, kCursorUp, 0, fsx::kMouseLeftSingle, 0, &OnBrightnessUpClick, 0},
    {fsx::kMouseAreaChild, 0, 50, 100, 50, kCursorDown, 0, fsx::kMouseLeftSingle, 0, &OnBrightnessDownClick,
     0},
    {fsx::kMouseAreaEndParent, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, {}, 0},
    {fsx::kMouseAreaEnd, 0, 0, 0, 0, fsx::kCursorNone, 0, 0, 0, {}, 0},
};

fsx::GaugeHeader g_main_header = {fsx::kGaugeHeaderVersion,
                                  "Main",
                                  g_main_elements,
                                  &GaugeQuery,
                                  &GaugeInstall,
                                  &GaugeInitialize,
                                  &GaugeUpdate,
                                  &GaugeGenerate,
                                  &GaugeDraw,
                                  &GaugeKill,
                                  kGaugeWidthMm,
                                  g_main_areas,
                                  &MainGaugeCallback};

// Has no callback, so services for this gauge never reach the display; loading, updating and
// drawing hang on "Main". The standard routines are shared and work on the first element of
// "Main".
fsx::GaugeHeader g_brightness_header = {fsx::kGaugeHeaderVersion,
                                        "Brightness",
                                        g_brightness_elements,
                                        &GaugeQuery,
                                        &GaugeInstall,
                                        &GaugeInitialize,
                                        &GaugeUpdate,
                                        &GaugeGenerate,
                                        &GaugeDraw,
                                        &GaugeKill,
                                        kGaugeWidthMm,
                                        g_brightness_areas,
                                        nullptr};

}  // namespace

// The two entry points do nothing because setup happens in the callback's pre-install and connect
// services. The null after the headers ends the list.
fsx::Linkage Linkage = {fsx::kModuleId,
                        &DoNothing,
                        &DoNothing,
                        0,
                        0,
                        fsx::kModuleVersion,
                        {&g_main_header, &g_brightness_header, nullptr}};

// The loader's entry: called once the library is mapped, for every reason.
BOOL FSX_CALL DllMain(void* instance, DWORD /*reason*/, void* /*reserved*/) {
  g_instance = instance;
  // A zero returned on process attach would make the loader reject the library.
  return 1;
}
