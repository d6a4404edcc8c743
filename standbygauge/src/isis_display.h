// The integrated standby instrument: a display that owns the instrument's
// paints, fonts, clip regions and layout, reads them from section "PFD",
// rebuilds its geometry when the surface changes size and draws its elements
// in a fixed order in a 1000 x 1000 logical space (x right, y down).
#pragma once

#include <cstdint>

#include "gauge_display.h"
#include "gdiplus_flat.h"
#include "geometry.h"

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

// The index-shape keyword list; each shape key accepts its first n words.
enum IsisIndexShape : std::int32_t {
  kIndexNone = 0,
  kIndexLine = 1,
  kIndexTriangle = 2,
  kIndexLineTriangle = 3,
  kIndexSquare = 4,
  kIndexCircle = 5,
  kIndexDiamond = 6,
  kIndexLongDiamond = 7,
  kIndexStar = 8,
  kIndexApShapeSmall = 9,
  kIndexApShapeBig = 10,
  kIndexApShapeSmallMirrored = 11,
  kIndexApShapeBigMirrored = 12,
  kIndexDoubleTriangle = 13,
  kIndexDoubleTriangleMirrored = 14,
  kIndexShapeCount = 15,
};
extern const char* const kIndexShapeKeywords[kIndexShapeCount];

enum AttitudeShape : std::int32_t {
  kAttitudeShapeNone = 0,
  kAttitudeShapeRectangle = 1,
  kAttitudeShapeRoundRectangle = 2,
  kAttitudeShapeCircle = 3,
  kAttitudeShapeOval = 4,
};
enum AttitudeFrameKind : std::int32_t { kFrameNone = 0, kFrameFull = 1, kFrameTop = 2 };
enum AttitudeBarShape : std::int32_t { kBarNone = 0, kBarVShape = 1, kBarBarShape = 2 };
enum DigitLocation : std::int32_t {
  kDigitsNone = 0,
  kDigitsLeft = 1,
  kDigitsRight = 2,
  kDigitsBoth = 3,
};
enum BaroFormat : std::int32_t { kBaroNone = 0, kBaroInHg = 1, kBaroMb = 2 };
enum InfoDisplayMode : std::int32_t { kInfoNever = 0, kInfoOnSignal = 1, kInfoAlways = 2 };
enum HsiShape : std::int32_t { kHsiTape = 0, kHsiDisc = 1 };

// Attitude indicator: configuration and what the geometry rebuild derives.
struct AttitudeLayout {
  std::int32_t shape;
  BoxF box;  // the window; for the round shapes the square about the centre
  PointF center;
  std::int32_t corner_ratio;
  float visible_range;           // degrees of pitch over the bank radius
  float bank_radius;             // R
  std::int32_t bank_index_size;  // L
  std::int32_t use_triangles;
  float bank_triangle_size;
  float digit_offset;
  float ladder_step;
  float ladder_size10;
  float ladder_size5;
  float ladder_size2_5;
  std::int32_t ladder_oriented;
  float ladder_height;
  float bank_indicator_size;  // s
  std::int32_t frame;
  std::int32_t bar_shape;
  std::int32_t digit_location;
  float bar_width;      // Wd
  float bar_thickness;  // t
  float fd_height;      // H
  float bar_position;   // P
  float fd_width;       // W
  BoxF bar_box;         // V_SHAPE only; nothing draws it
  float bar_height;
  std::int32_t rotating_numbers;
  std::int32_t slip_indicator;
  std::int32_t bar_center;

  // Rebuilt while the rebuild flag is set.
  float pitch_scale;      // k: logical units per degree of pitch
  float sky_half_length;  // 130 k
  float sky_half_width;   // 1.5 R
  GpPointF symbol_left[6];
  GpPointF symbol_right[6];
  float fd_gain;  // logical units per degree of bank command
};

struct RadioAltitudeLayout {
  PointF position;
  std::int32_t limit;
};

struct SpeedLayout {
  std::int32_t max_speed_shape;
  std::int32_t min_speed_shape;
  BoxF tape_box;
  BoxF window_box;
  std::int32_t tape;
  std::int32_t window;
  std::int32_t mode;  // 0 absolute, 1 relative
  std::int32_t visible_range;
  float big_tick;
  std::int32_t index_shape;
  float index_size;
  float min_speed;
  std::int32_t step;
  float small_tick;
  std::int32_t alignment;
  std::int32_t vertical_line;
  std::int32_t border_lines;
  float scale_height;
  float max_speed_width;
  float min_speed_width;

  // Rebuilt while the rebuild flag is set.
  float scale;     // logical units per knot; negative, so higher speeds lie higher up
  float center_y;  // the tape's centre line
  // Written by every drawing of the tape, read by its bands in that frame.
  std::int64_t half_range;  // knots
};

struct AltitudeLayout {
  std::int32_t ground_aspect;  // 0 none, 1 hatch, 2 bar, 3 double bar
  float ground_thickness;
  BoxF tape_box;
  BoxF window_box;
  std::int32_t tape;
  std::int32_t window;
  std::int32_t step;
  float big_tick;
  float small_tick;
  std::int32_t vertical_line;
  std::int32_t visible_range;
  std::int32_t display;  // FULL, HUNDREDS, THOUSANDS, HUNDREDTH, THOUSANDTH
  std::int32_t label_step;
  std::int32_t border_lines;
  std::int32_t alignment;
  float window_triangle_size;
  std::int32_t window_alignment;
  std::int32_t rolling_digits;
  float rolling_height;
  std::int32_t rolling_step;
  std::int32_t frame_step;
  std::int32_t ground_height;

  // Rebuilt while the rebuild flag is set.
  float scale;     // va: logical units per foot, negative (higher lies higher up)
  float center_y;  // the tape's centre line
  GpPointF window_outline[11];
  PointF window_anchor;
  BoxF drum_box;
  std::int32_t divisor;  // 10 to the rolling digits
  // Written by each drawing of the tape, read by its ground mark.
  std::int32_t half_range;
};

struct FmaLayout {
  BoxF box;
  std::int32_t on;
  std::int32_t columns;
  std::int32_t lines;

  // Rebuilt while the rebuild flag is set.
  float column_width;
  float line_height;  // measured height of "A" in the annunciation font
};

struct IlsLayout {
  BoxF vertical_box;
  BoxF horizontal_box;
  std::int32_t display;  // NEVER, ON_SIGNAL, ALWAYS
  std::int32_t scale_size;
  std::int32_t scale_shape;
  std::int32_t indicator_shape;

  // Rebuilt while the rebuild flag is set.
  float vertical_spacing;
  float horizontal_spacing;
  PointF vertical_centre;
  PointF horizontal_centre;
};

struct VsLayout {
  BoxF box;
  std::int32_t display;
  double high_threshold;
  std::int32_t digits_visible;
  std::int32_t shape;  // SCALE, NEEDLE, ARC
  float big_tick;
  float small_tick;
  std::int32_t radial_ticks;
  float radius;
  float label_radius;

  // Rebuilt while the rebuild flag is set.
  float text_width;  // of "4" in the vertical-speed font
  float text_height;
  float pivot_x;  // the needle's pivot is (pivot_x, box centre y)
  float scale_x;  // left end of the marks
  float scale_top;
  float unit;  // u: the marks stand 0, 1, 2, 3, 4, 5, 6 u from the centre
  GpPointF outline[10];
};

struct MarkerLayout {
  PointF position;
};

struct HsiLayout {
  std::int32_t display;
  std::int32_t index_shape;
  float index_size;
  float big_tick;
  float small_tick;
  std::int32_t border_line;
  std::int32_t shape;
  BoxF tape_box;
  std::int32_t visible_range;
  std::int32_t small_digits;
  PointF center;
  float radius;
  float label_radius;
  std::int32_t tick_orientation;
  std::int32_t index;

  // Rebuilt while the rebuild flag is set.
  float scale;            // tape units per degree
  PointF lubber;          // lubber point
  float lubber_line_end;  // y the lubber line runs down to
};

struct ApIndexLayout {
  std::int32_t speed_shape;
  std::int32_t altitude_shape;
  std::int32_t heading_shape;
  std::int32_t vs_shape;
  float size;
};

constexpr int kInfoTextChars = 19;
constexpr int kUserMessageChars = 49;
constexpr int kInfoItemCount = 25;
constexpr int kUserMessageCount = 10;

struct InfoItem {
  std::int32_t display_mode;
  char16_t label[kInfoTextChars + 1];
  char16_t prefix[kInfoTextChars + 1];
  char16_t suffix[kInfoTextChars + 1];
  char16_t value[kInfoTextChars + 1];
  PointF position;
  float threshold;
  std::int32_t alignment;
  std::int32_t compose;
  std::int32_t visible;
};

struct UserMessage {
  char16_t label[kUserMessageChars + 1];
  PointF position;
  std::int32_t alignment;
  std::int32_t on;
};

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

// Copies text into a field of max_chars characters and its terminator,
// cutting what does not fit.
void CopyWideText(char16_t* field, int max_chars, const char16_t* text);
