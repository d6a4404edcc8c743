// Reading section "PFD". Keys are read in a fixed order so that a key whose
// default is another key's value comes after it: band and ground keywords,
// paints, fonts, element boxes, index shapes, each element's layout, then the
// information items and user messages.
#include <cstdio>
#include <initializer_list>

#include "config_readers.h"
#include "isis_display.h"
#include "rolling_digits.h"
#include "text.h"

// The order must follow IsisIndexShape, because a word's place is the value stored for it. Shape
// keys accept only a leading part of the list, so moving a word also changes which keys accept it.
const char* const kIndexShapeKeywords[kIndexShapeCount] = {
    "NONE",
    "LINE",
    "TRIANGLE",
    "LINE_TRIANGLE",
    "SQUARE",
    "CIRCLE",
    "DIAMOND",
    "LONG_DIAMOND",
    "STAR",
    "AP_SHAPE_SMALL",
    "AP_SHAPE_BIG",
    "AP_SHAPE_SMALL_MIRRORED",
    "AP_SHAPE_BIG_MIRRORED",
    "DOUBLE_TRIANGLE",
    "DOUBLE_TRIANGLE_MIRRORED",
};

namespace {

// Face used by a font that has neither a face key nor another font to follow; kDefaultFontSize is
// the matching size.
const char16_t kCourier[] = u"Courier";
constexpr std::int32_t kDefaultFontSize = 75;
// Default position of the information items, user messages and marker beacons. It lies far outside
// the 0 to 1000 range of the default boxes, so an element stays out of sight until its position
// key is set.
constexpr const char* kHiddenPosition = "-1000,-1000";

// In this list and those below, a word's place is the number its key stores, so the order must
// match the enum the drawing code compares with. "MB", for example, stands at 2, which is kBaroMb.
const char* const kFontStyles[] = {"REGULAR", "BOLD", "ITALIC", "BOLD_ITALIC", "UNDERLINE"};
const char* const kBandShapes[] = {"NONE", "LINE", "DOTS"};
const char* const kGroundAspects[] = {"NONE", "HATCH", "BAR", "DOUBLE_BAR"};
const char* const kAttitudeShapes[] = {"NONE", "RECTANGLE", "ROUND_RECTANGLE", "CIRCLE", "OVAL"};
const char* const kAttitudeFrames[] = {"NONE", "FULL", "TOP"};
const char* const kBarShapes[] = {"NONE", "V_SHAPE", "BAR_SHAPE"};
const char* const kDigitLocations[] = {"NONE", "LEFT", "RIGHT", "BOTH"};
const char* const kSpeedModes[] = {"ABSOLUTE", "RELATIVE"};
const char* const kAltitudeDisplays[] = {"FULL", "HUNDREDS", "THOUSANDS", "HUNDREDTH", "THOUSANDTH"};
const char* const kDisplayModes[] = {"NEVER", "ON_SIGNAL", "ALWAYS"};
const char* const kVsShapes[] = {"SCALE", "NEEDLE", "ARC"};
const char* const kHsiShapes[] = {"TAPE", "DISC"};
const char* const kTickOrientations[] = {"INTERIOR", "EXTERIOR"};
const char* const kBaroFormats[] = {"NONE", "IN_HG", "MB"};

// Takes the length from the array type at compile time, so the count passed to the enum reader
// follows the list when a word is added. A plain pointer does not compile here, which rules out a
// wrong count.
template <std::size_t N>
constexpr std::int32_t Count(const char* const (&)[N]) {
  return static_cast<std::int32_t>(N);
}

// Items 0 to 24 of the information-item keys.
const char* const kInfoNames[kInfoItemCount] = {
    "AP",
    "FD",
    "ATHR",
    "YawDamper",
    "APSpeed",
    "APAltitude",
    "APHeading",
    "Mach",
    "GS",
    "TAS",
    "DH",
    "Baro",
    "VS",
    "VOR1Id",
    "VOR1Bearing",
    "VOR1Distance",
    "VOR2Id",
    "VOR2Bearing",
    "VOR2Distance",
    "ADFId",
    "ADFBearing",
    "WaypointId",
    "WaypointBearing",
    "WaypointDistance",
    "Course",
};

// Paint whose configured colour an item's colour defaults to.
constexpr std::int32_t kInfoColourDefault[kInfoItemCount] = {
    kPaintForeground,    kPaintInfoFirst + 0, kPaintInfoFirst + 0, kPaintInfoFirst + 0, kPaintForeground,
    kPaintInfoFirst + 4, kPaintInfoFirst + 4, kPaintForeground,    kPaintForeground,    kPaintForeground,
    kPaintForeground,    kPaintInfoFirst + 8, kPaintInfoFirst + 7, kPaintForeground,    kPaintVor1Needle,
    kPaintVor1Needle,    kPaintVor1Needle,    kPaintVor2Needle,    kPaintVor2Needle,    kPaintVor2Needle,
    kPaintAdfNeedle,     kPaintAdfNeedle,     kPaintGpsNeedle,     kPaintGpsNeedle,     kPaintGpsNeedle,
};

// Item whose font an item's font defaults to; -1 for "Courier", 75.
constexpr std::int32_t kInfoFontDefault[kInfoItemCount] = {
    -1, 0, 0, 0, -1, 4, 4, -1, -1, -1, 8, 7, -1, -1, 13, 13, 13, 16, 16, 13, 19, 13, 21, 21, 13,
};

// Item whose alignment and display mode an item defaults to; -1 for centre
// and "ALWAYS". Only items 13 to 24 have these keys.
constexpr std::int32_t kInfoLeader[kInfoItemCount] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 13, 13, 13, 16, 16, 13, 19, 13, 21, 21, 13,
};
// Same number as kVor1Id in info_items.cpp. From here on all items share one set of keys and can
// be read in a single loop; the items before it differ in their keys and are read group by group.
constexpr int kFirstNavItem = 13;

// One reading pass over the display's section.
class Reader {
 public:
  // Holds a reference and two borrowed pointers and copies nothing, so a Reader must not outlive
  // the display or the path. Each reading method makes its own on the stack.
  Reader(IsisDisplay& display, const char* path) : d_(display), path_(path), section_(display.section_name) {}

  // This and the following wrappers supply the path and the section, which leaves only the key and
  // its default to the callers.
  std::int32_t Int(const char* key, std::int32_t def) { return ReadIniInt(path_, section_, key, def); }
  float Float(const char* key, float def) { return ReadIniFloat(path_, section_, key, def); }
  double Double(const char* key, double def) { return ReadIniDouble(path_, section_, key, def); }
  std::int32_t Bool(const char* key, std::int32_t def) { return ReadIniBool(path_, section_, key, def); }
  // Both callers, Font and TextField, hand the result straight to CopyWideText, so the display
  // keeps its own characters and no pointer from here is stored.
  const char16_t* Text(const char* key, const char16_t* def) {
    return ReadIniText(path_, section_, key, def);
  }
  PointF Point(const char* key, const char* def) { return ReadIniPoint(path_, section_, key, def); }
  BoxF Box(const char* key, const char* def) { return ReadIniBox(path_, section_, key, def); }
  std::int32_t Alignment(const char* key, std::int32_t def) {
    return ReadIniAlignment(path_, section_, key, def);
  }
  template <std::size_t N>
  std::int32_t Enum(const char* key, const char* const (&words)[N], std::int32_t def) {
    return ReadIniEnum(path_, section_, key, Count(words), words, def);
  }
  // The count cuts the shared list short. With 7 the last accepted word is "DIAMOND", with 8 it is
  // "LONG_DIAMOND", and kIndexShapeCount - 1 leaves out only "DOUBLE_TRIANGLE_MIRRORED".
  std::int32_t Shape(const char* key, std::int32_t count, std::int32_t def) {
    return ReadIniEnum(path_, section_, key, count, kIndexShapeKeywords, def);
  }

  // Colour by name or r,g,b; a transparent slot records "TRANSPARENT".
  void Colour(std::int32_t slot, std::int32_t kind, const char* key, const char* def,
              bool may_be_transparent = false) {
    // A slot that may not be transparent passes null, so its entry in paint_transparent is not
    // handed to the reader at all.
    std::int32_t* flag = may_be_transparent ? &d_.paint_transparent[slot] : nullptr;
    SetColour(slot, kind, ReadIniColour(path_, section_, key, def, flag));
  }
  // Colour whose default is another paint's configured colour.
  void ColourLike(std::int32_t slot, std::int32_t kind, const char* key, std::int32_t like) {
    // The default is looked up at the moment of the call, so the slot named by like must have been
    // read already. Otherwise the colour left from before this pass would be inherited.
    SetColour(slot, kind, ReadIniColourOrDefault(path_, section_, key, Base(like)));
  }
  // Sets the kind and the colour but leaves the thickness alone, so Width may be called before or
  // after it. Paints that have no colour key of their own are filled through here directly.
  void SetColour(std::int32_t slot, std::int32_t kind, COLORREF colour) {
    d_.paints[slot].kind = kind;
    d_.paints[slot].base_colour = colour;
  }
  void Width(std::int32_t slot, float width) { d_.paints[slot].thickness = width; }
  COLORREF Base(std::int32_t slot) const { return d_.paints[slot].base_colour; }
  float WidthOf(std::int32_t slot) const { return d_.paints[slot].thickness; }

  // Face, size and style of a font; the face and size default to another
  // font's (or to "Courier", 75 when like is negative).
  void Font(std::int32_t slot, const char* face_key, const char* size_key, const char* style_key,
            std::int32_t like) {
    // The default face points into the other font's entry, so that font must be read before this
    // one. Callers therefore pass a negative value or a slot they have filled earlier.
    const char16_t* face_default = like >= 0 ? d_.font_specs[like].face : kCourier;
    std::int32_t size_default = like >= 0 ? d_.font_specs[like].size : kDefaultFontSize;
    FontSpec& spec = d_.font_specs[slot];
    CopyWideText(spec.face, kFontFaceChars, Text(face_key, face_default));
    spec.size = Int(size_key, size_default);
    // A font without a style key gets 0, which is "REGULAR", whatever style the font it follows
    // has: only face and size are inherited.
    spec.style = style_key != nullptr ? Enum(style_key, kFontStyles, 0) : 0;
  }

  // Text key into a field of max_chars characters.
  void TextField(char16_t* field, int max_chars, const char* key, const char16_t* def) {
    CopyWideText(field, max_chars, Text(key, def));
  }

 private:
  IsisDisplay& d_;
  const char* path_;
  const char* section_;
};

// "Info<name><suffix>", e.g. "InfoVOR1IdPosition".
const char* InfoKey(char (&buffer)[64], int item, const char* suffix) {
  // The result is the caller's buffer, overwritten by the next call, so two keys needed at once
  // take two buffers. The longest key, "InfoWaypointDistanceAlignment", has 29 characters and fits
  // easily.
  std::snprintf(buffer, sizeof buffer, "Info%s%s", kInfoNames[item], suffix);
  return buffer;
}

// Numbers start at 1 in the keys, as in "UserMessage1Label", whereas the arrays and slots start at
// 0. Callers subtract 1 when they index. The buffer is reused as in InfoKey.
const char* MessageKey(char (&buffer)[64], int number, const char* suffix) {
  std::snprintf(buffer, sizeof buffer, "UserMessage%d%s", number, suffix);
  return buffer;
}

}  // namespace

// Reads the base class's keys, then fills this display's tables and layouts step by step. Each
// step may rely on what earlier ones stored, so moving a call can silently change defaults. The
// flags set at the end make the drawing code pick up the new values.
void IsisDisplay::ReadConfig(const char* path) {
  GaugeDisplay::ReadConfig(path);
  Reader r(*this, path);

  // The two band shapes and the ground aspect belong to the tapes, but ReadPaintKeys needs them to
  // choose paint kinds and widths, so they cannot wait for the layout methods. No word in the band
  // list stands for kBandLineAndDots; it comes in as the default.
  speed.max_speed_shape = r.Enum("SpeedTapeMaxSpeedShape", kBandShapes, kBandLineAndDots);
  speed.min_speed_shape = r.Enum("SpeedTapeMinSpeedShape", kBandShapes, kBandLineAndDots);
  altitude.ground_aspect = r.Enum("AltitudeGroundAspect", kGroundAspects, kGroundHatch);

  ReadPaintKeys(path);
  // Called once all paint keys are in, so that it works from a complete table of kinds, colours
  // and widths. CreateFonts stands in the same relation to ReadFontKeys.
  RecreatePaints();
  ReadFontKeys(path);
  CreateFonts();
  ReadBoxKeys(path);
  ReadIndexShapeKeys(path);
  ReadAttitudeLayout(path);
  radio_altitude.position = r.Point("RadioAltitudePosition", "500,750");
  // FormatInfoItems uses this limit too: the decision height item is visible while the rounded
  // radio altitude is at or below it. With 1500 it shows at 1500 and is gone at 1501.
  radio_altitude.limit = r.Int("RadioAltitudeLimit", 1500);
  ReadSpeedLayout(path);
  ReadAltitudeLayout(path);
  ReadOtherLayouts(path);
  ReadInfoItems(path);
  ReadUserMessages(path);

  configured = 1;
  // Derived layout is computed only while this flag is set. Without it DrawIls, for one, would go
  // on using spacings and centres taken from the previous boxes.
  rebuild = 1;
}

// Fills the paint table: kind and colour through Colour, ColourLike or SetColour, thickness
// through Width. The order of the blocks carries the inheritance, since a colour can only follow a
// slot that has been read.
void IsisDisplay::ReadPaintKeys(const char* path) {
  Reader r(*this, path);

  // Has to come first, as later slots fall back on it directly or through others. The altitude
  // window's foreground follows the altitude tape, which follows the speed tape, which follows
  // this one; setting only ForegroundColor therefore changes all four.
  r.Colour(kPaintForeground, kPaintPenAndBrush, "ForegroundColor", "WHITE");
  r.Width(kPaintForeground, r.Float("ForegroundThickness", 1.0f));
  r.Colour(kPaintBackground, kPaintPenAndBrush, "BackgroundColor", "BLACK");
  r.Colour(kPaintApArm, kPaintPenAndBrush, "APArmColor", "WHITE", true);
  r.Width(kPaintApArm, r.Float("APArmThickness", 1.0f));
  r.Colour(kPaintApEngage, kPaintPenAndBrush, "APEngageColor", "WHITE", true);
  // Defaults to the arm thickness just stored: with only APArmThickness set to 3, both paints are
  // 3 wide.
  r.Width(kPaintApEngage, r.Float("APEngageThickness", r.WidthOf(kPaintApArm)));

  // Attitude indicator.
  r.Colour(kPaintEarth, kPaintBrush, "EarthColor", "200,100,0");
  r.Colour(kPaintSky, kPaintBrush, "SkyColor", "50,50,255");
  r.ColourLike(kPaintAttitudeForeground, kPaintPenAndBrush, "AttitudeForegroundColor", kPaintForeground);
  r.Width(kPaintAttitudeForeground, r.Float("AttitudeForegroundThickness", 1.0f));
  // The frame has no colour key and takes the attitude foreground as configured above; only its
  // thickness can be set separately.
  r.SetColour(kPaintAttitudeFrame, kPaintPen, r.Base(kPaintAttitudeForeground));
  r.Width(kPaintAttitudeFrame, r.Float("AttitudeFrameThickness", 1.0f));
  r.Colour(kPaintBankIndicatorBackground, kPaintBrush, "AttitudeBankIndicatorBackgroundColor", "BLACK", true);
  r.Colour(kPaintBarForeground, kPaintPen, "AttitudeBarForegroundColor", "YELLOW");
  r.Width(kPaintBarForeground, r.Float("AttitudeBarForegroundThickness", 1.0f));
  r.Colour(kPaintBarBackground, kPaintBrush, "AttitudeBarBackgroundColor", "BLACK");
  float fd_width = r.Float("FlightDirectorThickness", 1.0f);
  r.Colour(kPaintFlightDirector, kPaintPen, "FlightDirectorForegroundColor", "GREEN");
  r.Width(kPaintFlightDirector, fd_width);
  r.Colour(kPaintFlightDirectorBackground, kPaintBrush, "FlightDirectorBackgroundColor", "MAGENTA", true);

  // Radio altitude.
  r.Colour(kPaintRadioAltitudeFont, kPaintBrush, "RadioAltitudeFontColor", "WHITE");
  r.Colour(kPaintRadioAltitudeBackground, kPaintBrush, "RadioAltitudeBackgroundColor", "BLACK", true);

  // Speed tape. The band widths are 1 unless the band is a plain line.
  float tape_width = r.Float("SpeedTapeThickness", 1.0f);
  r.ColourLike(kPaintSpeedTapeForeground, kPaintPenAndBrush, "SpeedTapeForegroundColor", kPaintForeground);
  r.Width(kPaintSpeedTapeForeground, tape_width);
  r.ColourLike(kPaintSpeedTapeBackground, kPaintBrush, "SpeedTapeBackgroundColor", kPaintBackground);
  // The width key is consulted only for a plain line. With "DOTS" or the line-and-dots default the
  // width is 1, even if the key is present. The minimum speed band below follows the same rule.
  float max_width = speed.max_speed_shape == kBandLine ? r.Float("SpeedTapeMaxSpeedThickness", 1.0f) : 1.0f;
  r.Colour(kPaintMaxSpeedLine, kPaintPen, "SpeedTapeMaxSpeedColor", "WHITE");
  r.Width(kPaintMaxSpeedLine, max_width);
  // Only a band with dots needs a brush. Otherwise the slot is set to kPaintNone, which also
  // replaces the kind an earlier reading may have left there.
  bool max_dots = speed.max_speed_shape == kBandDots || speed.max_speed_shape == kBandLineAndDots;
  r.SetColour(kPaintMaxSpeedBand, max_dots ? kPaintBrush : kPaintNone, r.Base(kPaintMaxSpeedLine));
  float min_width = speed.min_speed_shape == kBandLine ? r.Float("SpeedTapeMinSpeedThickness", 1.0f) : 1.0f;
  r.Colour(kPaintMinSpeedLine, kPaintPen, "SpeedTapeMinSpeedColor", "WHITE");
  r.Width(kPaintMinSpeedLine, min_width);
  bool min_dots = speed.min_speed_shape == kBandDots || speed.min_speed_shape == kBandLineAndDots;
  r.SetColour(kPaintMinSpeedBand, min_dots ? kPaintBrush : kPaintNone, r.Base(kPaintMinSpeedLine));
  float index_width = r.Float("SpeedIndexThickness", 1.0f);
  r.Colour(kPaintSpeedIndexLine, kPaintPen, "SpeedIndexColor", "WHITE");
  r.Width(kPaintSpeedIndexLine, index_width);
  // The fill has no key of its own, so outline and inside of the speed index share one colour.
  r.SetColour(kPaintSpeedIndexFill, kPaintBrush, r.Base(kPaintSpeedIndexLine));

  // Altitude tape and window. A hatched ground keeps its colour only.
  altitude.ground_thickness = r.Float("AltitudeGroundThickness", 1.0f);
  r.ColourLike(kPaintAltitudeTapeForeground, kPaintPenAndBrush, "AltitudeTapeForegroundColor",
               kPaintSpeedTapeForeground);
  r.Width(kPaintAltitudeTapeForeground, r.Float("AltitudeTapeThickness", 1.0f));
  r.ColourLike(kPaintAltitudeTapeBackground, kPaintBrush, "AltitudeTapeBackgroundColor",
               kPaintSpeedTapeBackground);
  // Read into a local because the ground aspect decides which slot receives it: the bars need a
  // pen with a width, the hatch keeps just the colour, and "NONE" stores nothing.
  COLORREF ground = ReadIniColour(path, section_name, "AltitudeGroundColor", "WHITE");
  if (altitude.ground_aspect == kGroundBar || altitude.ground_aspect == kGroundDoubleBar) {
    r.SetColour(kPaintAltitudeGround, kPaintPen, ground);
    r.Width(kPaintAltitudeGround, altitude.ground_thickness);
  } else if (altitude.ground_aspect == kGroundHatch) {
    r.SetColour(kPaintAltitudeHatch, kPaintColourOnly, ground);
  }
  r.ColourLike(kPaintAltitudeWindowForeground, kPaintPen, "AltitudeWindowForegroundColor",
               kPaintAltitudeTapeForeground);
  r.Width(kPaintAltitudeWindowForeground, r.Float("AltitudeWindowThickness", 1.0f));
  r.ColourLike(kPaintAltitudeWindowBackground, kPaintBrush, "AltitudeWindowBackgroundColor",
               kPaintAltitudeTapeBackground);
  r.Colour(kPaintAltitudeWindowFont, kPaintBrush, "AltitudeWindowFontColor", "WHITE");

  // Mode annunciation.
  r.ColourLike(kPaintFmaForeground, kPaintPen, "FMAForegroundColor", kPaintForeground);
  r.Width(kPaintFmaForeground, r.Float("FMAForegroundThickness", 1.0f));
  r.Colour(kPaintFmaBackground, kPaintBrush, "FMABackgroundColor", "BLACK", true);
  r.Colour(kPaintFmaFont, kPaintBrush, "FMAFontColor", "WHITE");

  // ILS.
  r.ColourLike(kPaintIlsScale, kPaintPen, "ILSScaleColor", kPaintForeground);
  r.Width(kPaintIlsScale, r.Float("ILSScaleThickness", 1.0f));
  float ils_indicator_width = r.Float("ILSIndicatorThickness", 1.0f);
  r.Colour(kPaintIlsIndicator, kPaintPen, "ILSIndicatorColor", "WHITE");
  r.Width(kPaintIlsIndicator, ils_indicator_width);

  // Vertical speed.
  r.ColourLike(kPaintVsForeground, kPaintPenAndBrush, "VSForegroundColor", kPaintForeground);
  r.Width(kPaintVsForeground, r.Float("VSForegroundThickness", 1.0f));
  r.Colour(kPaintVsBackground, kPaintBrush, "VSBackgroundColor", "BLACK", true);
  // One thickness serves both needle paints, so the needle keeps its width whether the normal or
  // the high colour is used.
  float needle_width = r.Float("VSIndicatorThickness", 1.0f);
  r.Colour(kPaintVsIndicator, kPaintPen, "VSIndicatorColor", "WHITE");
  r.Colour(kPaintVsHighIndicator, kPaintPen, "VSHighIndicatorColor", "WHITE");
  r.Width(kPaintVsIndicator, needle_width);
  r.Width(kPaintVsHighIndicator, needle_width);

  // Marker beacons.
  r.Colour(kPaintOmiBackground, kPaintBrush, "OMIBackgroundColor", "BLACK", true);
  r.Colour(kPaintOmiOuter, kPaintBrush, "OMIOuterColor", "WHITE");
  r.Colour(kPaintOmiMiddle, kPaintBrush, "OMIMiddleColor", "WHITE");
  r.Colour(kPaintOmiInner, kPaintBrush, "OMIInnerColor", "WHITE");

  // Heading. The needle colours only serve as defaults of information items.
  r.ColourLike(kPaintHsiForeground, kPaintPenAndBrush, "HSIForegroundColor", kPaintForeground);
  // Unlike the other foreground thicknesses, which default to 1, this one follows
  // ForegroundThickness, and the index thickness below follows this one. With ForegroundThickness
  // at 2 and no HSI keys, both are 2 while the vertical speed stays at 1.
  r.Width(kPaintHsiForeground, r.Float("HSIForegroundThickness", r.WidthOf(kPaintForeground)));
  r.Colour(kPaintHsiBackground, kPaintBrush, "HSIBackgroundColor", "BLACK", true);
  r.ColourLike(kPaintHsiIndex, kPaintPen, "HSIIndexColor", kPaintHsiForeground);
  r.Width(kPaintHsiIndex, r.Float("HSIIndexThickness", r.WidthOf(kPaintHsiForeground)));
  r.Colour(kPaintVor1Needle, kPaintColourOnly, "VOR1NeedleColor", "WHITE");
  r.Colour(kPaintVor2Needle, kPaintColourOnly, "VOR2NeedleColor", "WHITE");
  r.Colour(kPaintAdfNeedle, kPaintColourOnly, "ADFNeedleColor", "WHITE");
  r.Colour(kPaintGpsNeedle, kPaintColourOnly, "GPSNeedleColor", "WHITE");
  r.ColourLike(kPaintHsiFont, kPaintBrush, "HSIFontColor", kPaintHsiForeground);

  char key[64];
  // Must run upwards and after the needle colours: an item that follows another item always names
  // a lower one. Setting InfoAPColor alone, for example, also colours the FD, ATHR and YawDamper
  // items.
  for (int i = 0; i < kInfoItemCount; ++i) {
    r.ColourLike(kPaintInfoFirst + i, kPaintBrush, InfoKey(key, i, "Color"), kInfoColourDefault[i]);
  }
  for (int n = 1; n <= kUserMessageCount; ++n) {
    r.ColourLike(kPaintUserMessageFirst + n - 1, kPaintBrush, MessageKey(key, n, "Color"), kPaintForeground);
  }
}

// Fills the font table that CreateFonts uses next. A font passed with -1 stands on its own; the
// others inherit face and size from a font read earlier in this method.
void IsisDisplay::ReadFontKeys(const char* path) {
  Reader r(*this, path);
  r.Font(kFontAttitude, "AttitudeFont", "AttitudeFontSize", "AttitudeFontStyle", -1);
  r.Font(kFontRadioAltitude, "RadioAltitudeFont", "RadioAltitudeFontSize", "RadioAltitudeFontStyle", -1);
  r.Font(kFontSpeedTape, "SpeedTapeFont", "SpeedTapeFontSize", nullptr, -1);
  r.Font(kFontSpeedWindow, "SpeedWindowFont", "SpeedWindowFontSize", nullptr, -1);
  // The altitude fonts follow the speed fonts, and the rolling digits follow the altitude window.
  // With only SpeedWindowFontSize set to 60, the speed window, the altitude window and the rolling
  // digits are all 60.
  r.Font(kFontAltitudeTape, "AltitudeTapeFont", "AltitudeTapeFontSize", nullptr, kFontSpeedTape);
  r.Font(kFontAltitudeWindow, "AltitudeWindowFont", "AltitudeWindowFontSize", nullptr, kFontSpeedWindow);
  r.Font(kFontAltitudeRolling, "AltitudeWindowRollingFont", "AltitudeWindowRollingFontSize", nullptr,
         kFontAltitudeWindow);
  r.Font(kFontFma, "FMAFont", "FMAFontSize", nullptr, -1);
  r.Font(kFontVs, "VSFont", "VSFontSize", nullptr, -1);
  r.Font(kFontOmi, "OMIFont", "OMIFontSize", nullptr, -1);
  r.Font(kFontHsi, "HSIFont", "HSIFontSize", nullptr, -1);
  // The small heading font has no face key; it copies the face of the heading font, which must be
  // read first. Its default size is an integer half, so 75 gives 37.
  FontSpec& small = font_specs[kFontHsiSmall];
  CopyWideText(small.face, kFontFaceChars, font_specs[kFontHsi].face);
  small.size = r.Int("HSISmallFontSize", font_specs[kFontHsi].size / 2);
  small.style = 0;

  // Two buffers, because the face key and the size key are arguments of the same call and a shared
  // one would leave both pointing at the same text.
  char face_key[64];
  char size_key[64];
  for (int i = 0; i < kInfoItemCount; ++i) {
    // The table counts from item 0 but Font expects a slot number, hence the offset. A negative
    // entry must be passed on as -1, since adding the offset would turn it into the slot before
    // the first item.
    std::int32_t like = kInfoFontDefault[i] >= 0 ? kFontInfoFirst + kInfoFontDefault[i] : -1;
    r.Font(kFontInfoFirst + i, InfoKey(face_key, i, "Font"), InfoKey(size_key, i, "FontSize"), nullptr, like);
  }
  for (int n = 1; n <= kUserMessageCount; ++n) {
    r.Font(kFontUserMessageFirst + n - 1, MessageKey(face_key, n, "Font"),
           MessageKey(size_key, n, "FontSize"), nullptr, -1);
  }
}

void IsisDisplay::ReadBoxKeys(const char* path) {
  Reader r(*this, path);
  speed.tape_box = r.Box("SpeedTapeBox", "0,200,180,800");
  speed.window_box = r.Box("SpeedWindowBox", "0,450,180,550");
  altitude.tape_box = r.Box("AltitudeTapeBox", "820,200,930,800");
  altitude.window_box = r.Box("AltitudeWindowBox", "820,450,960,550");
  fma.box = r.Box("FMABox", "100,0,800,160");
  // DrawIls derives the spacing and the centre of each scale from these two boxes at the next
  // rebuild.
  ils.vertical_box = r.Box("ILSVerticalBox", "800,200,900,800");
  ils.horizontal_box = r.Box("ILSHorizontalBox", "200,800,800,900");
  vs.box = r.Box("VSBox", "940,200,1000,800");
}

// Reads the four target index shapes and their common size. The two tapes accept all the shape
// words, while heading and vertical speed stop one short of the end.
void IsisDisplay::ReadIndexShapeKeys(const char* path) {
  Reader r(*this, path);
  ap_index.speed_shape = r.Shape("APSpeedIndexShape", kIndexShapeCount, kIndexTriangle);
  ap_index.altitude_shape = r.Shape("APAltitudeIndexShape", kIndexShapeCount, kIndexTriangle);
  ap_index.heading_shape = r.Shape("APHeadingIndexShape", kIndexShapeCount - 1, kIndexTriangle);
  ap_index.vs_shape = r.Shape("APVSIndexShape", kIndexShapeCount - 1, kIndexTriangle);
  ap_index.size = r.Float("APIndexSize", 40.0f);
}

// Reads the shape first because it decides which geometry keys apply. Several later keys depend in
// the same way on a setting read just before them, and where the condition fails a constant is
// stored or the field is left as it was.
void IsisDisplay::ReadAttitudeLayout(const char* path) {
  Reader r(*this, path);
  AttitudeLayout& a = attitude;
  a.shape = r.Enum("AttitudeShape", kAttitudeShapes, kAttitudeShapeRectangle);
  // The two rectangles are placed by a box, every other shape, "NONE" included, by a centre point.
  // The field that does not apply is not written.
  bool rectangular = a.shape == kAttitudeShapeRectangle || a.shape == kAttitudeShapeRoundRectangle;
  if (rectangular) {
    a.box = r.Box("AttitudeBox", "200,200,800,800");
  } else {
    a.center = r.Point("AttitudeCenter", "500,500");
  }
  // Other shapes get 10 without looking at the key, so the field holds a defined value in every
  // case.
  a.corner_ratio = a.shape == kAttitudeShapeRoundRectangle ? r.Int("AttitudeCornerRatio", 10) : 10;
  a.visible_range = r.Float("PitchAngleVisibleRange", 20.0f);
  a.bank_radius = r.Float("AttitudeBankIndexRadius", 425.0f);
  a.bank_index_size = r.Int("AttitudeBankIndexSize", 50);
  a.use_triangles = r.Bool("AttitudeBankUseTriangles", 1);
  a.bank_triangle_size = r.Float("AttitudeBankTriangleSize", 60.0f);
  a.digit_offset = r.Float("AttitudeDigitOffset", 200.0f);
  a.ladder_step = r.Float("AttitudePitchLadderStep", 2.5f);
  a.ladder_size10 = r.Float("AttitudePitchLadderSize10", 80.0f);
  a.ladder_size5 = r.Float("AttitudePitchLadderSize5", 60.0f);
  a.ladder_size2_5 = r.Float("AttitudePitchLadderSize2.5", 40.0f);
  a.ladder_oriented = r.Bool("AttitudePitchLadderOriented", 0);
  // The height matters to the reader only for an oriented ladder; otherwise it is 10 whatever the
  // key says.
  a.ladder_height = a.ladder_oriented ? r.Float("AttitudePitchLadderHeight", 10.0f) : 10.0f;
  a.bank_indicator_size = r.Float("AttitudeBankIndicatorSize", 60.0f);
  a.frame = r.Enum("AttitudeFrame", kAttitudeFrames, kFrameNone);
  a.bar_shape = r.Enum("AttitudeBarShape", kBarShapes, kBarBarShape);
  a.digit_location = r.Enum("AttitudeDigitLocation", kDigitLocations, kDigitsBoth);
  a.bar_width = r.Float("AttitudeBarWidth", 150.0f);
  a.bar_thickness = r.Float("AttitudeBarThickness", 20.0f);
  a.fd_height = r.Float("FlightDirectorHeight", 150.0f);
  // The bar position and the flight director width can be configured only with "BAR_SHAPE"; any
  // other bar shape gives 50 and 150.
  bool bar = a.bar_shape == kBarBarShape;
  a.bar_position = bar ? r.Float("AttitudeBarPosition", 50.0f) : 50.0f;
  a.fd_width = bar ? r.Float("FlightDirectorWidth", 150.0f) : 150.0f;
  // Only "V_SHAPE" sets the bar's box and height. With the other shapes both fields keep their
  // earlier contents.
  if (a.bar_shape == kBarVShape) {
    a.bar_box = r.Box("AttitudeBarBox", "150,490,250,510");
    a.bar_height = r.Float("AttitudeBarHeight", 50.0f);
  }
  a.rotating_numbers = r.Bool("AttitudeRotatingNumbers", 1);
  a.slip_indicator = r.Bool("AttitudeSlipIndicator", 0);
  a.bar_center = r.Bool("AttitudeBarCenter", 1);
}

// Settles tape, window and mode first, then stores plain defaults and replaces them by configured
// values only where the tape uses them. The band shapes it tests were read at the start of
// ReadConfig.
void IsisDisplay::ReadSpeedLayout(const char* path) {
  Reader r(*this, path);
  SpeedLayout& s = speed;
  s.tape = r.Bool("SpeedTape", 1);
  s.window = r.Bool("SpeedWindow", 0);
  s.mode = r.Enum("SpeedMode", kSpeedModes, 0);
  s.visible_range = r.Int("SpeedVisibleRange", 200);
  s.big_tick = r.Float("SpeedTapeBigTickSize", 40.0f);
  s.index_shape = r.Shape("SpeedIndexShape", 7, kIndexLineTriangle);
  // Without an index the size key is skipped and the size is 40.
  s.index_size = s.index_shape != kIndexNone ? r.Float("SpeedIndexSize", 40.0f) : 40.0f;
  bool absolute = s.mode == kSpeedModeAbsolute;
  // Only the absolute mode takes its lowest speed from the configuration; the relative mode has
  // 30.
  s.min_speed = absolute ? r.Float("SpeedMin", 30.0f) : 30.0f;
  // Assigned before the condition below, so a second reading with the tape switched off does not
  // keep values from the first.
  s.step = 5;
  s.small_tick = 20.0f;
  s.alignment = kAlignRight;
  s.vertical_line = 1;
  s.border_lines = 0;
  s.scale_height = 15.0f;
  s.max_speed_width = 10.0f;
  s.min_speed_width = 10.0f;
  // The detailed tape keys count only for an absolute tape. With SpeedMode "RELATIVE" and
  // SpeedTapeStep 10, the step remains 5.
  if (absolute && s.tape) {
    s.step = r.Int("SpeedTapeStep", 5);
    s.small_tick = r.Float("SpeedTapeSmallTickSize", 20.0f);
    s.alignment = r.Alignment("SpeedTapeAlignment", kAlignRight);
    s.vertical_line = r.Bool("SpeedTapeVerticalLine", 1);
    s.border_lines = r.Bool("SpeedTapeBorderLines", 0);
    auto dotted = [](std::int32_t shape) { return shape == kBandDots || shape == kBandLineAndDots; };
    // Either band having dots is enough for the key to count. As line-and-dots is the default
    // shape, it is read when neither band key is set.
    if (dotted(s.max_speed_shape) || dotted(s.min_speed_shape)) {
      s.scale_height = r.Float("SpeedTapeScaleHeight", 15.0f);
    }
    s.max_speed_width = r.Float("SpeedTapeMaxSpeedWidth", 10.0f);
    s.min_speed_width = r.Float("SpeedTapeMinSpeedWidth", 10.0f);
  }
}

// Works in two stages, one for the tape and one for the window: defaults go in first, then the
// configured values if that part is switched on. The rolling digit count is brought into range
// last, after both sources of its value.
void IsisDisplay::ReadAltitudeLayout(const char* path) {
  Reader r(*this, path);
  AltitudeLayout& a = altitude;
  a.tape = r.Bool("AltitudeTape", 1);
  a.window = r.Bool("AltitudeWindow", 1);
  a.step = 50;
  a.big_tick = 40.0f;
  a.small_tick = 20.0f;
  a.vertical_line = 1;
  a.visible_range = 500;
  a.display = 0;
  a.label_step = 100;
  a.border_lines = 0;
  a.alignment = kAlignHCenter;
  if (a.tape) {
    a.step = r.Int("AltitudeTapeStep", 50);
    a.big_tick = r.Float("AltitudeTapeBigTickSize", 40.0f);
    a.small_tick = r.Float("AltitudeTapeSmallTickSize", 20.0f);
    a.vertical_line = r.Bool("AltitudeTapeVerticalLine", 1);
    a.visible_range = r.Int("AltitudeVisibleRange", 500);
    a.display = r.Enum("AltitudeTapeDisplay", kAltitudeDisplays, 0);
    a.label_step = r.Int("AltitudeTapeLabelStep", 100);
    a.border_lines = r.Bool("AltitudeTapeBorderLines", 0);
    a.alignment = r.Alignment("AltitudeTapeAlignment", kAlignHCenter);
  }
  // Values for a window that is switched off. They are stored on each reading, so nothing from an
  // earlier configuration survives.
  a.window_triangle_size = 40.0f;
  a.window_alignment = kAlignHCenter;
  a.rolling_digits = 2;
  a.rolling_height = 0.0f;
  a.rolling_step = 10;
  if (a.window) {
    a.window_triangle_size = r.Float("AltitudeWindowTriangleSize", 40.0f);
    a.window_alignment = r.Alignment("AltitudeWindowAlignment", kAlignHCenter);
    a.rolling_digits = r.Int("AltitudeWindowRollingDigits", 2);
    // With one digit or fewer nothing rolls, so the height and step keys are not consulted.
    if (a.rolling_digits > 1) {
      a.rolling_height = r.Float("AltitudeWindowRollingHeight", 0.0f);
      a.rolling_step = r.Int("AltitudeWindowRollingStep", 10);
    }
  }
  // 10 to the count must fit 32 bits: more drum digits than 9 show as 9.
  if (a.rolling_digits > kMaxRollingDigits) a.rolling_digits = kMaxRollingDigits;
  // From here on the count is 0 or at least 2, so 0 is the single way to say that nothing rolls. A
  // configured 1 or -3 becomes 0 with step 10, while 12 has been cut above and keeps its step.
  if (a.rolling_digits <= 1) {
    a.rolling_digits = 0;
    a.rolling_step = 10;
    a.rolling_height = 0.0f;
  }
  // Read outside both conditions, so the frame step and the ground height are honoured even with
  // the tape or the window off.
  a.frame_step = r.Int("AltitudeTapeFrameStep", 1000);
  a.ground_height = r.Int("AltitudeGroundHeight", -1);
}

// Reads the layouts of the mode annunciation, the ILS, the vertical speed, the marker beacons and
// the heading. Keys that suit only one shape are read after that shape is known.
void IsisDisplay::ReadOtherLayouts(const char* path) {
  Reader r(*this, path);

  fma.on = r.Bool("FMA", 1);
  fma.columns = r.Int("FMAColumns", 3);
  fma.lines = r.Int("FMALines", 2);

  // With this default the scales appear only while both ILS signals are valid, as DrawIls tests
  // them together.
  ils.display = r.Enum("ILSDisplay", kDisplayModes, kInfoOnSignal);
  ils.scale_size = r.Int("ILSScaleSize", 30);
  // Scale marks accept the words up to "DIAMOND"; the indicator below has one more,
  // "LONG_DIAMOND".
  ils.scale_shape = r.Shape("ILSScaleShape", 7, kIndexCircle);
  ils.indicator_shape = r.Shape("ILSIndicatorShape", 8, kIndexDiamond);

  vs.display = r.Bool("VSDisplay", 1);
  vs.high_threshold = r.Double("VSHighThreshold", 6500.0);
  vs.digits_visible = r.Bool("VSDigitsVisible", 1);
  vs.shape = r.Enum("VSShape", kVsShapes, 1);
  vs.big_tick = r.Float("VSBigTickSize", 30.0f);
  vs.small_tick = r.Float("VSSmallTickSize", 20.0f);
  vs.radial_ticks = r.Bool("VSRadialTicks", 1);
  // The two radii can be set for "ARC" only; "SCALE" and "NEEDLE" get 100 and 150.
  vs.radius = 100.0f;
  vs.label_radius = 150.0f;
  if (vs.shape == kVsArc) {
    vs.radius = r.Float("VSRadius", 100.0f);
    vs.label_radius = r.Float("VSLabelRadius", 150.0f);
  }

  markers.position = r.Point("OMIPosition", kHiddenPosition);

  hsi.display = r.Bool("HSIDisplay", 1);
  hsi.index_shape = r.Shape("HSIIndexShape", kIndexShapeCount - 1, kIndexLineTriangle);
  hsi.index_size = r.Float("HSIIndexSize", 30.0f);
  hsi.big_tick = r.Float("HSIBigTickSize", 40.0f);
  hsi.small_tick = r.Float("HSISmallTickSize", 20.0f);
  hsi.border_line = r.Bool("HSIBorderLine", 0);
  hsi.shape = r.Enum("HSIShape", kHsiShapes, kHsiDisc);
  // Stands for the disc as well; only a tape reads its box and its own visible range.
  hsi.visible_range = 50;
  if (hsi.shape == kHsiTape) {
    hsi.tape_box = r.Box("HSITapeBox", "200,850,800,975");
    hsi.visible_range = r.Int("HSIVisibleRange", 50);
  }
  hsi.small_digits = r.Bool("HSISmallDigits", 0);
  hsi.radius = 300.0f;
  hsi.label_radius = 350.0f;
  // A tape keeps the radii set just above, and its centre, tick orientation and index flag are not
  // written here.
  if (hsi.shape == kHsiDisc) {
    hsi.center = r.Point("HSICenter", "500,1000");
    hsi.radius = r.Float("HSIRadius", 300.0f);
    hsi.label_radius = r.Float("HSILabelRadius", 350.0f);
    hsi.tick_orientation = r.Enum("HSITickOrientation", kTickOrientations, 0);
    hsi.index = r.Bool("HSIIndex", 0);
  }
}

// Reads what FormatInfoItems and DrawInfoItems need for each item: texts, place, alignment and
// display mode. The first thirteen items differ in their keys and are handled in groups; the
// navigation items share one loop.
void IsisDisplay::ReadInfoItems(const char* path) {
  Reader r(*this, path);
  for (InfoItem& item : info_items) {
    // Items 0 to 12 have no display key, so this value stays with them. The navigation items
    // replace it further down.
    item.display_mode = kInfoAlways;
    item.alignment = kAlignHCenter;
  }

  // Items 0 to 3: a label shown while its flag is on.
  struct Flag {
    int item;
    const char* label_key;
    const char16_t* label;
    const char* position_key;
    const char* alignment_key;
  };
  // These keys are written out because InfoKey would not yield them all: the yaw damper uses
  // "InfoYD" here, but "InfoYawDamper" for its colour and font.
  static const Flag kFlags[] = {
      {0, "InfoAPLabel", u"A/P", "InfoAPPosition", "InfoAPAlignment"},
      {1, "InfoFDLabel", u"F/D", "InfoFDPosition", "InfoFDAlignment"},
      {2, "InfoATHRLabel", u"A/THR", "InfoATHRPosition", "InfoATHRAlignment"},
      {3, "InfoYDLabel", u"YD", "InfoYDPosition", "InfoYDAlignment"},
  };
  for (const Flag& f : kFlags) {
    InfoItem& item = info_items[f.item];
    r.TextField(item.label, kInfoTextChars, f.label_key, f.label);
    item.position = r.Point(f.position_key, kHiddenPosition);
    item.alignment = r.Alignment(f.alignment_key, kAlignHCenter);
  }

  char key[64];
  // The four helpers share one key buffer. That works because each key is used up by its own read
  // before the next one is built.
  auto prefix = [&](int i) {
    r.TextField(info_items[i].prefix, kInfoTextChars, InfoKey(key, i, "Prefix"), u"");
  };
  auto suffix = [&](int i) {
    r.TextField(info_items[i].suffix, kInfoTextChars, InfoKey(key, i, "Suffix"), u"");
  };
  auto position = [&](int i) {
    info_items[i].position = r.Point(InfoKey(key, i, "Position"), kHiddenPosition);
  };
  auto alignment = [&](int i, std::int32_t def) {
    info_items[i].alignment = r.Alignment(InfoKey(key, i, "Alignment"), def);
  };

  // Items 4 to 12.
  for (int i : {4, 5, 6}) {
    prefix(i);
    suffix(i);
    position(i);
    alignment(i, kAlignHCenter);
  }
  // Mach has no suffix key. Its threshold is the lowest Mach number shown: with 0.5, a value of
  // 0.49 leaves the item blank and 0.50 shows as " .50".
  prefix(7);
  position(7);
  info_items[7].threshold = r.Float("InfoMachMin", 0.0f);
  alignment(7, kAlignHCenter);
  for (int i : {8, 9, 10}) {
    prefix(i);
    suffix(i);
    position(i);
    alignment(i, kAlignHCenter);
  }
  constexpr int kBaro = 11;
  // Shown in place of the pressure while standard pressure is set, and then without prefix or
  // suffix.
  r.TextField(info_items[kBaro].label, kInfoTextChars, "InfoBaroStandardLabel", u"STD");
  prefix(kBaro);
  suffix(kBaro);
  position(kBaro);
  alignment(kBaro, kAlignHCenter);
  // FormatInfoItems tests for "IN_HG" only, so "NONE", the default, is shown in millibars just
  // like "MB".
  baro_format = r.Enum("InfoBaroFormat", kBaroFormats, kBaroNone);
  // The two unit suffixes are kept apart from the item, and FormatInfoItems copies the one that
  // fits the format into it each time a pressure is shown.
  r.TextField(baro_in_hg_suffix, kInfoTextChars, "InfoBaroInHgSuffix", u"");
  r.TextField(baro_mb_suffix, kInfoTextChars, "InfoBaroMbSuffix", u"");
  prefix(12);
  suffix(12);
  position(12);
  alignment(12, kAlignHCenter);

  // Items 13 to 24: alignment and display mode default to the leader's.
  for (int i = kFirstNavItem; i < kInfoItemCount; ++i) {
    prefix(i);
    suffix(i);
    position(i);
    // A leader has a lower number than its followers, so its values are already final. Setting
    // InfoVOR1IdAlignment alone reaches VOR2Id directly and VOR2Bearing through VOR2Id.
    int leader = kInfoLeader[i];
    std::int32_t align_default = leader >= 0 ? info_items[leader].alignment : kAlignHCenter;
    std::int32_t mode_default = leader >= 0 ? info_items[leader].display_mode : kInfoAlways;
    alignment(i, align_default);
    // SetSignalVisibility applies this mode: without a signal an "ALWAYS" item stays and shows its
    // frequency or dashes, while an "ON_SIGNAL" item disappears.
    info_items[i].display_mode = r.Enum(InfoKey(key, i, "Display"), kDisplayModes, mode_default);
  }

  // A starting value. FormatInfoItems recomputes it for items such as the decision height and the
  // radios; for others, such as the autopilot targets, it stays 1.
  for (InfoItem& item : info_items) item.visible = 1;
}

// Reads the label, place and alignment of each user message. Colours and fonts were read earlier
// for all messages, whether they are on or not.
void IsisDisplay::ReadUserMessages(const char* path) {
  Reader r(*this, path);
  char key[64];
  for (int n = 1; n <= kUserMessageCount; ++n) {
    UserMessage& message = user_messages[n - 1];
    r.TextField(message.label, kUserMessageChars, MessageKey(key, n, "Label"), u"");
    // A label with at least one character switches the message on; there is no separate key for
    // it.
    message.on = message.label[0] != u'\0';
    // Position and alignment of a message that is off keep their old contents, so they mean
    // nothing unless on is set.
    if (!message.on) continue;
    message.position = r.Point(MessageKey(key, n, "Position"), kHiddenPosition);
    message.alignment = r.Alignment(MessageKey(key, n, "Alignment"), kAlignHCenter);
  }
}
