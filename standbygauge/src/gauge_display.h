// Base of every display: turns the simulator's gauge services into frames.
// It keeps one drawing context per device context the simulator hands over,
// decides whether a draw service draws at all, runs the power state machine
// with its brightness, and owns the paints and fonts the elements draw with.
#pragma once

#include <cstdint>

#include "fsx/records.h"
#include "gdiplus_flat.h"

// What a paint makes in GDI+.
enum PaintKind : std::int32_t {
  kPaintNone = 0,
  kPaintPen = 1,
  kPaintPenAndBrush = 2,
  kPaintDashedPen = 3,
  kPaintBrush = 5,
  kPaintColourOnly = 6,
};

struct PaintSpec {
  std::int32_t kind;
  std::uint32_t colour;       // ARGB with brightness applied, alpha 0xFF
  std::uint32_t base_colour;  // COLORREF as configured
  float thickness;            // logical units
};

constexpr int kFontFaceChars = 99;

struct FontSpec {
  std::int32_t size;   // pixels of the logical space
  std::int32_t style;  // 0 regular, 1 bold, 2 italic, 3 bold italic, 4 underline
  char16_t face[kFontFaceChars + 1];
};

// One per device context the simulator has handed the gauge.
class DrawingContext {
 public:
  explicit DrawingContext(HDC hdc);
  ~DrawingContext();
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  HDC hdc;
  std::int32_t no_redraw = 0;
  std::int32_t closed = 0;
  std::int32_t virtual_cockpit = 1;
  std::int32_t sized = 0;
  GpGraphics* graphics = nullptr;  // null when GDI+ could not make one
};

enum PowerState : std::int32_t {
  kPowerOff = 0,
  kPowerFadingIn = 1,
  kPowerOn = 2,
  kPowerFadingOut = 3,
};

class GaugeDisplay {
 public:
  static constexpr int kMaxContexts = 50;
  static constexpr int kMaxStackedHdcs = 50;
  static constexpr int kSectionNameSize = 32;
  static constexpr float kBrightnessStep = 0.05f;

  // Registers the display in the display registry; the gauge is not used.
  explicit GaugeDisplay(fsx::GaugeHeader* gauge);
  virtual ~GaugeDisplay();
  GaugeDisplay(const GaugeDisplay&) = delete;
  GaugeDisplay& operator=(const GaugeDisplay&) = delete;

  // Overridable operations, in this order.
  virtual void Clear();
  virtual void Render();
  virtual void ResetBrightness();
  virtual void ReadConfig(const char* path);
  virtual void RecreatePaints();
  virtual void ApplyBrightness(std::int32_t paint, std::int32_t update_objects);
  virtual void CreatePaintObjects();
  virtual void CreateFonts();
  virtual void UpdatePowerState();
  virtual std::int32_t IsPowered();
  virtual void RebuildGeometry() = 0;
  virtual void OnBrightnessChanged() = 0;

  // Gauge services.
  void Draw(fsx::GaugeHeader* gauge);
  void Update();
  void Kill(fsx::GaugeHeader* gauge);
  void OnPanelOpen(fsx::GaugeHeader* gauge);
  void OnPanelClose(fsx::GaugeHeader* gauge);

  std::int32_t PrepareRedraw(fsx::GaugeHeader* gauge);
  void ApplyRenderQuality(std::int32_t force_antialiased_text);
  void UpdateBrightnessTarget();
  void PushHdc(HDC hdc);
  HDC PullHdc();

  // The derived class sizes its tables once, in its constructor. The display
  // owns them and every GDI+ object in them.
  void AllocateTables(std::int32_t paint_count, std::int32_t font_count);

  std::int32_t anti_aliasing = 0;
  std::int32_t font_quality = 0;
  PaintSpec* paints = nullptr;
  GpPen** pens = nullptr;
  GpFont** fonts = nullptr;
  GpBrush** brushes = nullptr;
  DrawingContext* contexts[kMaxContexts] = {};
  GpGraphics* graphics = nullptr;
  GpStringFormat* string_format = nullptr;
  std::int32_t paint_count = 0;
  std::int32_t font_count = 0;
  char section_name[kSectionNameSize] = {};
  fsx::StaticImageElement* drawing_element = nullptr;
  fsx::GaugeHeader* gauge_header = nullptr;
  HDC device_context = nullptr;
  std::int32_t configured = 0;
  std::int32_t image_width = 0;
  std::int32_t image_height = 0;
  std::int32_t last_width = 0;
  std::int32_t last_height = 0;
  std::int32_t context_count = 0;
  std::int32_t current_context = -1;
  HDC pending_hdc = nullptr;
  std::int32_t open_pending = 0;
  std::int32_t close_pending = 0;
  std::int32_t killed = 0;
  HDC hdc_stack[kMaxStackedHdcs] = {};
  std::int32_t hdc_stack_count = 0;
  std::int32_t rebuild = 0;
  float brightness = 0.0f;
  float target_brightness = -1.0f;
  std::int32_t power_state = kPowerOff;
  std::int32_t last_powered = 0;
  std::int32_t last_time_of_day = -1;
  FontSpec* font_specs = nullptr;
  std::int32_t popup_window = 0;
  float day_brightness = 0.0f;
  float night_brightness = 0.0f;

 private:
  DrawingContext* CurrentContext();
  std::int32_t FindContext(HDC hdc) const;
  // Appends a context for hdc and makes it current; -1 when the table is full.
  std::int32_t AddContext(HDC hdc);
  void TakeDrawingElement(fsx::GaugeHeader* gauge);
  void FreeTables();
};

// The drawing element of a gauge: the first child of the first element of its
// element list. Null when any link is missing.
fsx::StaticImageElement* DrawingElementOf(fsx::GaugeHeader* gauge);
