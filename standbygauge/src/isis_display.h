// The integrated standby instrument: a display that owns the instrument's
// paints, fonts, clip regions and layout, reads them from section "PFD",
// rebuilds its geometry when the surface changes size and draws its elements
// in a fixed order in a 1000 x 1000 logical space (x right, y down).
#pragma once

#include <cstdint>

#include "altitude_tape.h"
#include "attitude.h"
#include "fma.h"
#include "gauge_display.h"
#include "gdiplus_flat.h"
#include "geometry.h"
#include "heading.h"
#include "ils.h"
#include "index_shapes.h"
#include "info_items.h"
#include "marker_beacons.h"
#include "radio_altitude.h"
#include "speed_tape.h"
#include "user_messages.h"
#include "vertical_speed.h"

// Paint slots. The elements draw with these indexes; ReadConfig fills them.
enum IsisPaint : std::int32_t {
  kPaintForeground = 0,
  kPaintBackground = 1,
  kPaintApArm = 2,
  kPaintApEngage = 3,
  kPaintEarth = 4,
  kPaintSky = 5,
  kPaintAttitudeForeground = 6,
  kPaintBarForeground = 7,
  kPaintBarBackground = 8,
  kPaintAttitudeFrame = 9,
  kPaintFlightDirector = 10,
  kPaintFlightDirectorBackground = 11,
  kPaintRadioAltitudeFont = 12,
  kPaintRadioAltitudeBackground = 13,
  kPaintBankIndicatorBackground = 14,
  kPaintSpeedTapeForeground = 15,
  kPaintSpeedTapeBackground = 16,
  kPaintMinSpeedLine = 17,
  kPaintMinSpeedBand = 18,
  kPaintMaxSpeedLine = 19,
  kPaintMaxSpeedBand = 20,
  kPaintSpeedIndexLine = 26,
  kPaintSpeedIndexFill = 27,
  kPaintAltitudeTapeForeground = 28,
  kPaintAltitudeTapeBackground = 29,
  kPaintAltitudeGround = 30,
  kPaintAltitudeHatch = 31,
  kPaintAltitudeWindowForeground = 32,
  kPaintAltitudeWindowBackground = 33,
  kPaintAltitudeWindowFont = 34,
  kPaintFmaForeground = 35,
  kPaintFmaBackground = 36,
  kPaintFmaFont = 37,
  kPaintIlsScale = 38,
  kPaintIlsIndicator = 39,
  kPaintVsBackground = 40,
  kPaintVsForeground = 41,
  kPaintVsIndicator = 42,
  kPaintVsHighIndicator = 43,
  kPaintInfoFirst = 44,  // item i: 44 + i
  kPaintOmiBackground = 69,
  kPaintOmiOuter = 70,
  kPaintOmiMiddle = 71,
  kPaintOmiInner = 72,
  kPaintHsiBackground = 73,
  kPaintHsiForeground = 74,
  kPaintHsiIndex = 75,
  kPaintHsiFont = 76,
  kPaintVor1Needle = 77,
  kPaintVor2Needle = 78,
  kPaintAdfNeedle = 79,
  kPaintGpsNeedle = 83,
  kPaintUserMessageFirst = 86,  // message k (1 to 10): 85 + k
  kIsisPaintCount = 96,
};

// Font slots.
enum IsisFont : std::int32_t {
  kFontAttitude = 0,
  kFontRadioAltitude = 1,
  kFontSpeedTape = 2,
  kFontSpeedWindow = 3,
  kFontAltitudeTape = 5,
  kFontAltitudeWindow = 6,
  kFontAltitudeRolling = 7,
  kFontFma = 8,
  kFontVs = 9,
  kFontInfoFirst = 10,  // item i: 10 + i
  kFontOmi = 35,
  kFontHsi = 36,
  kFontHsiSmall = 37,
  kFontUserMessageFirst = 38,  // message k (1 to 10): 37 + k
  kIsisFontCount = 48,
};

// Clip-region slots.
enum IsisRegion : std::int32_t {
  kRegionAttitude = 0,
  kRegionLadder = 1,
  kRegionSpeedTape = 2,
  kRegionAltitudeTape = 4,
  kRegionAltitudeWindow = 5,
  kRegionVerticalSpeed = 6,
  kRegionHeadingTape = 7,
  kIsisRegionCount = 8,
};

// The display-mode keyword list of the ILS scales and the information items.
enum InfoDisplayMode : std::int32_t { kInfoNever = 0, kInfoOnSignal = 1, kInfoAlways = 2 };

class IsisDisplay : public GaugeDisplay {
 public:
  explicit IsisDisplay(fsx::GaugeHeader* gauge);
  ~IsisDisplay() override;

  void Clear() override;
  void Render() override;
  void ReadConfig(const char* path) override;
  void RebuildGeometry() override;
  void OnBrightnessChanged() override;

  // Attitude indicator.
  virtual void DrawAttitude();
  virtual void DrawSkyAndEarth();
  virtual void DrawPitchLadder();
  virtual void DrawBankPointer();
  virtual void DrawBankScale();
  virtual void DrawAttitudeFrame();
  virtual void DrawAircraftSymbol();
  virtual void DrawFlightDirector();
  // Radio altitude and marker beacons.
  virtual void DrawRadioAltitude();
  virtual void DrawMarkerBeacons();
  // Speed tape.
  virtual void DrawSpeedTape();
  virtual void DrawMinSpeedBand(double speed_shown, double band_speed);
  virtual void DrawMaxSpeedBand(double speed_shown, double band_speed);
  virtual void DrawApSpeedIndex();
  virtual void DrawSpeedTapeOverlay(double speed_shown);
  // Altitude tape and window.
  virtual void DrawAltitude();
  virtual void DrawAltitudeTape();
  virtual void DrawAltitudeWindow();
  virtual void DrawApAltitudeIndex();
  // The ground mark, in the tape's frame, for the altitude shown.
  void DrawAltitudeGround(double altitude_shown);
  // Mode annunciation, vertical speed, heading, ILS.
  virtual void DrawFma();
  virtual void DrawVerticalSpeed();
  virtual void BuildVsRegion(GpPointF* points);
  virtual void FillVsPolygon(const GpPointF* points, std::int32_t count);
  virtual void DrawVsScale(const char16_t* const* labels);
  virtual void DrawVsIndicator();
  virtual void DrawHsi();
  virtual std::int32_t SelectApHeadingIndexPaint(GpPen** pen);
  virtual void Reserved1();
  virtual void Reserved2();
  virtual void DrawIls();
  // Information items and user messages.
  virtual void FormatInfoItems();
  virtual void DrawUserMessages();

  // The speed group and the information items, called by Render.
  void DrawSpeed();
  void DrawSpeedIndex();
  void DrawInfoItems();
  // The heading tape, drawn by DrawHsi.
  void DrawHeadingTape(PointF lubber, double ap_heading);

  // The brightness knob: a step of 0.05 while the display is on.
  void BrightnessUp();
  void BrightnessDown();

  // Transparent flag of each paint whose colour key may say "TRANSPARENT".
  std::int32_t paint_transparent[kIsisPaintCount] = {};
  GpRegion* regions[kIsisRegionCount] = {};
  // Logical units a device pixel covers across and down the image, set with
  // the world transform at each rebuild: marks of a scale closer than that
  // cannot be told apart and are not drawn (scale_marks.h).
  float pixel_width = 1.0f;
  float pixel_height = 1.0f;

  AttitudeLayout attitude = {};
  RadioAltitudeLayout radio_altitude = {};
  SpeedLayout speed = {};
  AltitudeLayout altitude = {};
  FmaLayout fma = {};
  IlsLayout ils = {};
  VsLayout vs = {};
  MarkerLayout markers = {};
  HsiLayout hsi = {};
  ApIndexLayout ap_index = {};

  InfoItem info_items[kInfoItemCount] = {};
  UserMessage user_messages[kUserMessageCount] = {};
  char16_t baro_in_hg_suffix[kInfoTextChars + 1] = {};
  char16_t baro_mb_suffix[kInfoTextChars + 1] = {};
  std::int32_t baro_format = kBaroNone;
  std::int32_t standard_pressure = 0;

 protected:
  void DeleteRegions();

 private:
  void ReadPaintKeys(const char* path);
  void ReadFontKeys(const char* path);
  void ReadBoxKeys(const char* path);
  void ReadIndexShapeKeys(const char* path);
  void ReadAttitudeLayout(const char* path);
  void ReadSpeedLayout(const char* path);
  void ReadAltitudeLayout(const char* path);
  void ReadOtherLayouts(const char* path);
  void ReadInfoItems(const char* path);
  void ReadUserMessages(const char* path);
  void BuildAttitudeRegion();
};
