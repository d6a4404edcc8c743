/*
 * Carries simulator callbacks through to GDI+ frames while keeping power, brightness and drawing
 * objects in step. Panel open and close just note a device context and raise a flag; Update later
 * turns that into per-context flags, and Draw acts on them once PrepareRedraw has chosen the
 * context and checked visibility. Power and time of day steer the brightness, OnBrightnessChanged
 * tells the derived class, and ApplyBrightness derives a paint's colour from its configured one.
 * The tables must be allocated before paints or fonts are made, and colours computed before pens
 * and brushes.
 */
#include "gauge_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "config_readers.h"
#include "data_file.h"
#include "sim_cache.h"
#include "sim_panel.h"

namespace {

constexpr ARGB kOpaqueBlack = 0xFF000000u;

// Text rendering hint for each font-quality index.
constexpr TextRenderingHint kTextHints[] = {TextRenderingHintSystemDefault,
                                            TextRenderingHintSingleBitPerPixelGridFit,
                                            TextRenderingHintAntiAlias, TextRenderingHintClearTypeGridFit};

// Same order as kTextHints: the index found here selects the hint there.
const char* const kFontQualities[] = {"DEFAULT", "SINGLE_BIT", "ANTIALIASED", "CLEAR_TYPE"};

bool PanelWindowVisible(std::uint32_t window_id) {
  // A panel table without this entry counts as a hidden window.
  auto visible = fsx::PanelEntry<fsx::kSlotIsPanelWindowVisible>(CurrentPanelTable());
  return visible != nullptr && visible(window_id) != 0;
}

// Brightness scales a colour component; never below 0, and at most 255. A
// brightness from the configuration may be infinite or not a number: such a
// product is cut like any other, never converted as it is.
std::uint32_t Scale(std::uint32_t component, float brightness) {
  const float value = static_cast<float>(component) * brightness;
  // Zero times an infinite brightness is not a number, and comparisons with that are false, so the
  // test is written negated to catch it.
  if (!(value > 0.0f)) return 0;  // negative, zero or not a number
  if (value >= 255.0f) return 255;
  // The fraction is dropped: 128 at brightness 0.4 gives 51.2 and so 51.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) & 0xFFu;
}

// Takes the slot by reference and nulls it, so a second call on the same slot does nothing.
void DeletePen(GpPen*& pen) {
  if (pen != nullptr) GdipDeletePen(pen);
  pen = nullptr;
}

void DeleteBrush(GpBrush*& brush) {
  if (brush != nullptr) GdipDeleteBrush(brush);
  brush = nullptr;
}

void DeleteFont(GpFont*& font) {
  if (font != nullptr) GdipDeleteFont(font);
  font = nullptr;
}

// A text larger than the whole drawing space shows nothing more, and sizes of
// a million and more overflow the text library's arithmetic (it warns and
// loses memory): larger sizes count as this one.
constexpr std::int32_t kMaxFontSize = 1000;

GpFont* MakeFont(GpFontFamily* family, const FontSpec& spec) {
  GpFont* font = nullptr;
  const std::int32_t size = spec.size < kMaxFontSize ? spec.size : kMaxFontSize;
  if (GdipCreateFont(family, static_cast<REAL>(size), spec.style, UnitPixel, &font) != Ok) {
    return nullptr;
  }
  return font;
}

}  // namespace

fsx::StaticImageElement* DrawingElementOf(fsx::GaugeHeader* gauge) {
  if (gauge == nullptr || gauge->elements == nullptr) return nullptr;
  fsx::StaticImageElement* first = gauge->elements[0];
  if (first == nullptr || first->children == nullptr) return nullptr;
  return first->children[0];
}

DrawingContext::DrawingContext(HDC dc) : hdc(dc) {
  // A context without graphics is still kept, so its handle is found again; PrepareRedraw refuses
  // to draw on it.
  if (GdipCreateFromHDC(dc, &graphics) != Ok) graphics = nullptr;
}

DrawingContext::~DrawingContext() {
  if (graphics != nullptr) GdipDeleteGraphics(graphics);
}

GaugeDisplay::GaugeDisplay(fsx::GaugeHeader* /*gauge*/) {
  if (GdipCreateStringFormat(0, 0, &string_format) != Ok) string_format = nullptr;
  RegisterDisplay(this);
}

GaugeDisplay::~GaugeDisplay() {
  FreeTables();
  for (int i = 0; i < context_count; ++i) delete contexts[i];
  if (string_format != nullptr) GdipDeleteStringFormat(string_format);
}

void GaugeDisplay::AllocateTables(std::int32_t paint_count_, std::int32_t font_count_) {
  // Must come before the counts change, because it walks the old tables by the old counts.
  FreeTables();
  paint_count = std::max<std::int32_t>(paint_count_, 0);
  font_count = std::max<std::int32_t>(font_count_, 0);
  // The trailing parentheses zero the tables. Null pens, brushes and fonts are what the delete
  // helpers and ApplyBrightness test for.
  paints = new PaintSpec[paint_count]();
  pens = new GpPen*[paint_count]();
  brushes = new GpBrush*[paint_count]();
  fonts = new GpFont*[font_count]();
  font_specs = new FontSpec[font_count]();
}

// Deletes the GDI+ objects before the arrays that hold them. Counts and pointers are reset, so
// calling it again is harmless.
void GaugeDisplay::FreeTables() {
  for (int i = 0; i < paint_count; ++i) {
    DeletePen(pens[i]);
    DeleteBrush(brushes[i]);
  }
  for (int i = 0; i < font_count; ++i) DeleteFont(fonts[i]);
  delete[] paints;
  delete[] pens;
  delete[] brushes;
  delete[] fonts;
  delete[] font_specs;
  paints = nullptr;
  pens = nullptr;
  brushes = nullptr;
  fonts = nullptr;
  font_specs = nullptr;
  paint_count = 0;
  font_count = 0;
}

void GaugeDisplay::Clear() {
  if (graphics != nullptr) GdipGraphicsClear(graphics, kOpaqueBlack);
}

void GaugeDisplay::Render() { UpdateBrightnessTarget(); }

void GaugeDisplay::ResetBrightness() {
  brightness = 1.0f;
  OnBrightnessChanged();
}

void GaugeDisplay::ReadConfig(const char* path) {
  // With 0, PrepareRedraw's popup test asks about the main panel window again and adds nothing.
  popup_window = ReadIniInt(path, section_name, "PopupWindowId", 0);
  font_quality = ReadIniEnum(path, section_name, "FontQuality", 4, kFontQualities, 2);
  anti_aliasing = ReadIniBool(path, section_name, "AntiAliasing", 1);
  day_brightness = static_cast<float>(ReadIniDouble(path, section_name, "DayBrightness", 1.0));
  night_brightness = static_cast<float>(ReadIniDouble(path, section_name, "NightBrightness", 0.4));
}

void GaugeDisplay::RecreatePaints() {
  // Passing 0 leaves the existing objects alone, since the next call replaces them using the new
  // colours.
  for (std::int32_t i = 0; i < paint_count; ++i) ApplyBrightness(i, 0);
  CreatePaintObjects();
}

void GaugeDisplay::ApplyBrightness(std::int32_t i, std::int32_t update_objects) {
  if (i < 0 || i >= paint_count) return;
  PaintSpec& paint = paints[i];
  // Starts from base_colour each time, so repeated dimming never accumulates rounding. Red is the
  // low byte there but the third byte of the result: 0x00204080 at brightness 0.5 gives red 64,
  // green 32, blue 16, and so 0xFF402010.
  std::uint32_t red = Scale(paint.base_colour & 0xFFu, brightness);
  std::uint32_t green = Scale((paint.base_colour >> 8) & 0xFFu, brightness);
  std::uint32_t blue = Scale((paint.base_colour >> 16) & 0xFFu, brightness);
  paint.colour = kOpaqueBlack + red * 65536u + green * 256u + blue;
  if (!update_objects) return;
  if (pens[i] != nullptr && (paint.kind == kPaintPen || paint.kind == kPaintPenAndBrush)) {
    GdipSetPenColor(pens[i], paint.colour);
  }
  if (brushes[i] != nullptr && (paint.kind == kPaintPenAndBrush || paint.kind == kPaintBrush)) {
    GdipSetSolidFillColor(static_cast<GpSolidFill*>(brushes[i]), paint.colour);
  }
}

void GaugeDisplay::CreatePaintObjects() {
  static const REAL kDash[] = {4.0f, 4.0f};
  for (std::int32_t i = 0; i < paint_count; ++i) {
    const PaintSpec& paint = paints[i];
    if (paint.kind == kPaintPen || paint.kind == kPaintPenAndBrush || paint.kind == kPaintDashedPen) {
      DeletePen(pens[i]);
      if (GdipCreatePen1(paint.colour, paint.thickness, UnitWorld, &pens[i]) != Ok) {
        pens[i] = nullptr;
      } else if (paint.kind == kPaintDashedPen) {
        // Dash lengths count in pen widths: a pen 2 units thick draws 8 on and 8 off.
        GdipSetPenDashArray(pens[i], kDash, 2);
      }
    }
    // A pen-and-brush paint passes through both blocks; a colour-only paint through neither.
    if (paint.kind == kPaintPenAndBrush || paint.kind == kPaintBrush) {
      DeleteBrush(brushes[i]);
      GpSolidFill* fill = nullptr;
      if (GdipCreateSolidFill(paint.colour, &fill) == Ok) {
        brushes[i] = fill;
      }
    }
  }
}

void GaugeDisplay::CreateFonts() {
  for (std::int32_t i = 0; i < font_count; ++i) {
    DeleteFont(fonts[i]);
    const FontSpec& spec = font_specs[i];
    GpFontFamily* family = nullptr;
    if (GdipCreateFontFamilyFromName(spec.face, nullptr, &family) == Ok && family != nullptr) {
      fonts[i] = MakeFont(family, spec);
      GdipDeleteFontFamily(family);
    }
    // Reached when the face is not installed, or when its family cannot supply the font, for
    // example in the wanted style. If the generic font fails too, the slot stays null.
    if (fonts[i] == nullptr) {
      GpFontFamily* generic = nullptr;
      if (GdipGetGenericFontFamilySansSerif(&generic) == Ok && generic != nullptr) {
        fonts[i] = MakeFont(generic, spec);
        GdipDeleteFontFamily(generic);
      }
    }
  }
}

void GaugeDisplay::UpdatePowerState() {
  std::int32_t powered = IsPowered();
  if (powered != last_powered) {
    if (powered) {
      // Forgets the target and the time of day. Without the -1 in last_time_of_day,
      // UpdateBrightnessTarget would return early while the time of day is unchanged and no new
      // target would be chosen.
      target_brightness = -1.0f;
      last_time_of_day = -1;
      power_state = kPowerFadingIn;
    } else {
      power_state = kPowerFadingOut;
    }
  }
  last_powered = powered;

  if (power_state == kPowerFadingIn) {
    brightness += kBrightnessStep;
    if (brightness > target_brightness) {
      brightness = target_brightness;
      power_state = kPowerOn;
    }
    OnBrightnessChanged();
  } else if (power_state == kPowerFadingOut) {
    // From full brightness the fade to black takes about 20 calls, and each one reports the change
    // so that colours follow.
    brightness -= kBrightnessStep;
    if (brightness < 0.0f) {
      brightness = 0.0f;
      power_state = kPowerOff;
    }
    OnBrightnessChanged();
  }
}

std::int32_t GaugeDisplay::IsPowered() { return IsElectricalPowerAvailable(); }

void GaugeDisplay::UpdateBrightnessTarget() {
  std::int32_t time_of_day = GetTimeOfDay();
  if (time_of_day == last_time_of_day) return;
  // A negative target means none is chosen yet; one already set is kept.
  if (target_brightness < 0.0f) {
    if (IsNight()) {
      target_brightness = night_brightness;
    } else if (IsDawnOrDusk()) {
      // Halfway between the two: 0.4 and 1.0 give 0.7.
      target_brightness = (night_brightness + day_brightness) * 0.5f;
    } else {
      target_brightness = day_brightness;
    }
  }
  // Applies the first target straight away when the power is already on. After a daytime panel
  // open with power, brightness goes from 0 to day_brightness here. In the other states brightness
  // is left to UpdatePowerState.
  if (last_time_of_day == -1 && power_state == kPowerOn) {
    brightness = target_brightness;
    OnBrightnessChanged();
  }
  last_time_of_day = time_of_day;
}

DrawingContext* GaugeDisplay::CurrentContext() {
  if (current_context < 0 || current_context >= context_count) return nullptr;
  return contexts[current_context];
}

std::int32_t GaugeDisplay::FindContext(HDC hdc) const {
  for (std::int32_t i = 0; i < context_count; ++i) {
    if (contexts[i]->hdc == hdc) return i;
  }
  return -1;
}

std::int32_t GaugeDisplay::AddContext(HDC hdc) {
  if (context_count >= kMaxContexts) return -1;
  contexts[context_count] = new DrawingContext(hdc);
  // Set before the count grows, so it is the index of the new slot.
  current_context = context_count;
  return context_count++;
}

void GaugeDisplay::TakeDrawingElement(fsx::GaugeHeader* gauge) {
  gauge_header = gauge;
  drawing_element = DrawingElementOf(gauge);
  // A broken element chain clears the handle too, so no earlier device context is drawn on by
  // mistake.
  device_context = drawing_element != nullptr ? drawing_element->device_context : nullptr;
}

// Returns 1 when a frame should be drawn, with graphics, current_context and the image size set
// for it.
std::int32_t GaugeDisplay::PrepareRedraw(fsx::GaugeHeader* gauge) {
  TakeDrawingElement(gauge);
  if (gauge == nullptr || drawing_element == nullptr || device_context == nullptr || !configured) {
    return 0;
  }

  std::int32_t index = FindContext(device_context);
  if (index >= 0) {
    current_context = index;
  } else {
    index = AddContext(device_context);
    if (index < 0) return 0;  // every context slot is taken
    // The first new device context after Kill is taken as a panel window, not the virtual cockpit
    // that a context starts as.
    if (killed) {
      contexts[index]->virtual_cockpit = 0;
      killed = 0;
    }
  }
  DrawingContext* context = contexts[index];
  if (context->no_redraw) return 0;

  bool main_panel_visible = PanelWindowVisible(0);
  // The virtual cockpit draws while the main panel is hidden; other contexts need the main panel
  // or the popup window to be visible.
  if (context->virtual_cockpit) {
    if (main_panel_visible) return 0;
  } else if (!main_panel_visible && !PanelWindowVisible(static_cast<std::uint32_t>(popup_window))) {
    return 0;
  }

  // Nothing to draw on without GDI+ graphics for this device context.
  if (context->graphics == nullptr) return 0;
  graphics = context->graphics;
  ApplyRenderQuality(0);

  image_width = drawing_element->image_size.width;
  image_height = drawing_element->image_size.height;
  // The last size is shared by all contexts, while sized belongs to one. A context's first frame
  // therefore rebuilds even at an unchanged size, and contexts of 300 and 600 pixels drawn in turn
  // rebuild each time.
  if (image_width == last_width && image_height == last_height && context->sized) return 1;
  context->sized = 1;
  last_width = image_width;
  last_height = image_height;
  rebuild = 1;
  return 1;
}

void GaugeDisplay::ApplyRenderQuality(std::int32_t force_antialiased_text) {
  if (graphics == nullptr) return;
  if (anti_aliasing) GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
  if (force_antialiased_text) {
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
  } else if (font_quality >= 0 && font_quality < 4) {
    GdipSetTextRenderingHint(graphics, kTextHints[font_quality]);
  }
}

void GaugeDisplay::Draw(fsx::GaugeHeader* gauge) {
  if (!PrepareRedraw(gauge)) return;
  Clear();
  DrawingContext* context = CurrentContext();
  // A closed context gets one last black frame, then no_redraw keeps it silent until Update clears
  // the flag.
  if (context != nullptr && context->closed) {
    context->closed = 0;
    context->no_redraw = 1;
  } else {
    Render();
  }
  // PrepareRedraw returned 1, so the element is not null here. The other flag bits are kept.
  drawing_element->image_flags &= ~fsx::kImageFlagRedraw;
  rebuild = 0;
}

void GaugeDisplay::Update() {
  if (open_pending) {
    std::int32_t index = FindContext(pending_hdc);
    // The panel may open before its first draw, so its context may have to be made here.
    if (index < 0) index = AddContext(pending_hdc);
    if (index >= 0) {
      for (std::int32_t i = 0; i < context_count; ++i) {
        DrawingContext* context = contexts[i];
        if (i == index) {
          context->virtual_cockpit = 0;
          context->closed = 0;
          context->no_redraw = 0;
        } else {
          context->closed = 1;
        }
      }
    }
    open_pending = 0;
    // A close that is also pending waits for the next call.
    return;
  }
  if (close_pending) {
    for (std::int32_t i = 0; i < context_count; ++i) {
      DrawingContext* context = contexts[i];
      if (context->hdc == pending_hdc) {
        context->closed = 1;
      } else {
        context->closed = 0;
        context->no_redraw = 0;
      }
    }
    close_pending = 0;
    // Brings back the newest open that was pushed aside. If A and B open before one Update, A is
    // stacked and B shown; closing B then returns A on the following call.
    HDC reopened = PullHdc();
    if (reopened != nullptr) {
      pending_hdc = reopened;
      open_pending = 1;
    }
  }
}

void GaugeDisplay::Kill(fsx::GaugeHeader* /*gauge*/) { killed = 1; }

void GaugeDisplay::OnPanelOpen(fsx::GaugeHeader* gauge) {
  last_powered = IsPowered();
  // Sets the state directly and keeps last_powered in step, so UpdatePowerState sees no power
  // change and starts no fade.
  power_state = last_powered ? kPowerOn : kPowerOff;
  if (gauge != nullptr) TakeDrawingElement(gauge);
  // Saves an open not yet handled by Update before its handle is overwritten.
  if (open_pending) PushHdc(pending_hdc);
  open_pending = 1;
  pending_hdc = device_context;
}

void GaugeDisplay::OnPanelClose(fsx::GaugeHeader* gauge) {
  if (gauge != nullptr) TakeDrawingElement(gauge);
  close_pending = 1;
  pending_hdc = device_context;
}

void GaugeDisplay::PushHdc(HDC hdc) {
  // A full stack keeps what it holds; the newest open is then lost.
  if (hdc_stack_count >= kMaxStackedHdcs) return;
  hdc_stack[hdc_stack_count++] = hdc;
}

HDC GaugeDisplay::PullHdc() {
  if (hdc_stack_count <= 0) return nullptr;
  return hdc_stack[--hdc_stack_count];
}
