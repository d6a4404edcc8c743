// The GDI+ flat interface as this project uses it: types, enumerations,
// status codes and the functions the gauge (and its harness and tests) call.
// The implementation is the system's GDI+ library: Windows' own (through the
// import library of the cross compiler) or libgdiplus.
//
// Text is UTF-16: the functions take char16_t on every platform, whatever the
// size of wchar_t.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types

#if defined(_WIN32)

// The handles, integers and class ids are the system's.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// On 32-bit Windows the callee pops its arguments under __stdcall, so a function declared without
// this macro would leave the stack unbalanced after the call.
#define GDIPLUS_CALL __stdcall

#else

typedef std::int32_t INT;
typedef std::uint32_t UINT;
typedef std::uint32_t UINT32;
typedef std::uint16_t UINT16;
typedef std::uint8_t BYTE;
// BOOL is four bytes wide, unlike C++ bool. A function that writes through a BOOL* needs all four,
// so pass the address of a BOOL and not of a bool.
typedef std::int32_t BOOL;
typedef std::uint16_t LANGID;
typedef char16_t WCHAR;
typedef std::uintptr_t ULONG_PTR;
typedef void* HDC;

// The fields add up to 16 bytes without padding (4 + 2 + 2 + 8), the layout the library reads
// through a pointer. Their order and sizes must not change.
struct CLSID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

#define GDIPLUS_CALL

#endif

typedef float REAL;
// Alpha sits in the top byte, then red, green and blue: 0xFFFF0000 is opaque red, while 0x00FF0000
// is fully transparent.
typedef std::uint32_t ARGB;
// A plain number, not an object, so there is nothing to free. The value filled in by
// GdipBeginContainer2 goes back to GdipEndContainer.
typedef UINT GraphicsContainer;
typedef INT PixelFormat;

struct GpPointF {
  REAL X;
  REAL Y;
};

// Holds a corner and a size, not two corners: {50, 50, 100, 100} reaches from 50 to 150 on both
// axes. As a text layout, zero width and height leave just a point to align about.
struct GpRectF {
  REAL X;
  REAL Y;
  REAL Width;
  REAL Height;
};

// Opaque objects of the library. The empty bodies only give the derived
// kinds (a bitmap is an image, a solid fill is a brush) their conversions;
// no object of these types is ever made on our side.
struct GpGraphics {};
struct GpImage {};
// The base lets a GpBitmap* go straight to functions that take a GpImage*. That does not extend to
// GpBitmap**, so an out parameter needs a variable of exactly the declared type.
struct GpBitmap : GpImage {};
struct GpBrush {};
struct GpSolidFill : GpBrush {};
struct GpHatch : GpBrush {};
struct GpPen {};
struct GpPath {};
struct GpRegion {};
struct GpMatrix {};
struct GpFont {};
struct GpFontFamily {};
struct GpFontCollection {};
struct GpStringFormat {};
// Declared but not defined here, so it can be passed on only as a pointer. The tests pass nullptr
// when they save a PNG.
struct EncoderParameters;

// ---------------------------------------------------------------------------
// Enumerations

enum GpStatus : INT {
  // Success is zero, so a status used as a condition is true on failure. Compare with Ok instead.
  // Results come back through out pointers and count only when the status is Ok.
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
  ProfileNotFound = 21,
};

// The order decides which transform a point meets first. After a translation by 100, a scale by 2
// that is prepended takes x = 10 to 20 and then 120; appended, it would give (10 + 100) * 2 = 220.
enum GpMatrixOrder : INT {
  MatrixOrderPrepend = 0,
  MatrixOrderAppend = 1,
};

enum GpUnit : INT {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

// Alternate fills by the even-odd rule, so an area enclosed twice becomes a hole. Winding counts
// direction, and the same area stays filled when both outlines run the same way.
enum GpFillMode : INT {
  FillModeAlternate = 0,
  FillModeWinding = 1,
};

// The existing region is the left operand: Exclude keeps the existing part outside the new region,
// Complement the new part outside the existing one. Intersecting 0..100 with 50..150 leaves
// 50..100.
enum CombineMode : INT {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5,
};

enum SmoothingMode : INT {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};

enum TextRenderingHint : INT {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

enum StringAlignment : INT {
  StringAlignmentNear = 0,
  StringAlignmentCenter = 1,
  StringAlignmentFar = 2,
};

// These are bit flags: BoldItalic is 1 | 2 = 3. Bold with underline is 1 | 4 = 5, which has no
// enumerator, and this is why the font functions take the style as INT.
enum FontStyle : INT {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

enum HatchStyle : INT {
  HatchStyleHorizontal = 0,
  HatchStyleVertical = 1,
  HatchStyleForwardDiagonal = 2,
  HatchStyleBackwardDiagonal = 3,
  HatchStyleCross = 4,
  HatchStyleDiagonalCross = 5,
  HatchStyle05Percent = 6,
  HatchStyle10Percent = 7,
  HatchStyle20Percent = 8,
  HatchStyle25Percent = 9,
  HatchStyle30Percent = 10,
  HatchStyle40Percent = 11,
  HatchStyle50Percent = 12,
};

// Pixel format of the harness's bitmaps: 32 bits, alpha, red, green, blue.
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;

// Encoder of GdipSaveImageToFile for PNG files.
constexpr CLSID kPngEncoderClsid = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// The library reads this by layout, so field order matters. The tests ask for version 1 and leave
// the rest null or zero, and may then pass a null output to GdiplusStartup.
struct GdiplusStartupInput {
  UINT32 GdiplusVersion;
  void* DebugEventCallback;
  BOOL SuppressBackgroundThread;
  BOOL SuppressExternalCodecs;
};

struct GdiplusStartupOutput {
  void* NotificationHook;
  void* NotificationUnhook;
};

// ---------------------------------------------------------------------------
// Functions

extern "C" {

// Start and stop: the host process does this, never the gauge.
GpStatus GDIPLUS_CALL GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                     GdiplusStartupOutput* output);
void GDIPLUS_CALL GdiplusShutdown(ULONG_PTR token);

void* GDIPLUS_CALL GdipAlloc(std::size_t size);
// Pairs with GdipAlloc; memory from one allocator must not be given to free or delete of another.
void GDIPLUS_CALL GdipFree(void* ptr);

// Bitmaps and images (harness and tests).
GpStatus GDIPLUS_CALL GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                                BYTE* scan0, GpBitmap** bitmap);
GpStatus GDIPLUS_CALL GdipCreateBitmapFromFile(const char16_t* filename, GpBitmap** bitmap);
GpStatus GDIPLUS_CALL GdipDisposeImage(GpImage* image);
GpStatus GDIPLUS_CALL GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
GpStatus GDIPLUS_CALL GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus GDIPLUS_CALL GdipGetImageHeight(GpImage* image, UINT* height);
GpStatus GDIPLUS_CALL GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
GpStatus GDIPLUS_CALL GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
// The encoder id chooses the file format; the extension of the filename does not.
GpStatus GDIPLUS_CALL GdipSaveImageToFile(GpImage* image, const char16_t* filename, const CLSID* encoder,
                                          const EncoderParameters* params);

// Graphics on a device context.
GpStatus GDIPLUS_CALL GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus GDIPLUS_CALL GdipDeleteGraphics(GpGraphics* graphics);
GpStatus GDIPLUS_CALL GdipGetDC(GpGraphics* graphics, HDC* hdc);
// Takes the same context that GdipGetDC gave, before the graphics is deleted. A second graphics
// made from that context goes first, as in the tests' TearDown.
GpStatus GDIPLUS_CALL GdipReleaseDC(GpGraphics* graphics, HDC hdc);
GpStatus GDIPLUS_CALL GdipGraphicsClear(GpGraphics* graphics, ARGB color);
GpStatus GDIPLUS_CALL GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
GpStatus GDIPLUS_CALL GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
GpStatus GDIPLUS_CALL GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
GpStatus GDIPLUS_CALL GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);

// World transform and containers.
GpStatus GDIPLUS_CALL GdipResetWorldTransform(GpGraphics* graphics);
GpStatus GDIPLUS_CALL GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order);
GpStatus GDIPLUS_CALL GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy,
                                                  GpMatrixOrder order);
// The angle is in degrees. With the origin moved to (100, 100) and a prepended turn of 90, the
// local point (40, 0) lands at (100, 140).
GpStatus GDIPLUS_CALL GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);
GpStatus GDIPLUS_CALL GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GDIPLUS_CALL GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state);
// Transforms set inside the container are dropped here. With 50 outside and 20 inside, x = 0 falls
// on device 70; after the end, x = 100 falls on 150 again.
GpStatus GDIPLUS_CALL GdipEndContainer(GpGraphics* graphics, GraphicsContainer state);

// Clipping and regions.
GpStatus GDIPLUS_CALL GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode);
GpStatus GDIPLUS_CALL GdipResetClip(GpGraphics* graphics);
GpStatus GDIPLUS_CALL GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result);
GpStatus GDIPLUS_CALL GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
GpStatus GDIPLUS_CALL GdipCreateRegionPath(GpPath* path, GpRegion** region);
// The result replaces the first region; the second is just read.
GpStatus GDIPLUS_CALL GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, CombineMode mode);
// The caller still owns a region after GdipSetClipRegion. The tests delete it straight after that
// call and the clip stays in force.
GpStatus GDIPLUS_CALL GdipDeleteRegion(GpRegion* region);

// Paths.
GpStatus GDIPLUS_CALL GdipCreatePath(GpFillMode fill_mode, GpPath** path);
GpStatus GDIPLUS_CALL GdipDeletePath(GpPath* path);
GpStatus GDIPLUS_CALL GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GDIPLUS_CALL GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL start_angle,
                                     REAL sweep_angle);
GpStatus GDIPLUS_CALL GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GDIPLUS_CALL GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count);
GpStatus GDIPLUS_CALL GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
// Joins the end of the current figure to its start. Without it an open figure has no closing edge
// when drawn, and the next line or arc would carry on from its end.
GpStatus GDIPLUS_CALL GdipClosePathFigure(GpPath* path);

// Matrices.
GpStatus GDIPLUS_CALL GdipCreateMatrix(GpMatrix** matrix);
GpStatus GDIPLUS_CALL GdipDeleteMatrix(GpMatrix* matrix);
GpStatus GDIPLUS_CALL GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus GDIPLUS_CALL GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
// Overwrites the points in place. With a translation by (10, 0) and a prepended turn of 90
// degrees, (1, 0) becomes (0, 1) and then (10, 1).
GpStatus GDIPLUS_CALL GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count);
// The order is m11, m12, m21, m22, dx, dy, so x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 *
// y + dy.
GpStatus GDIPLUS_CALL GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);  // 6 values

// Pens and brushes.
GpStatus GDIPLUS_CALL GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
GpStatus GDIPLUS_CALL GdipDeletePen(GpPen* pen);
GpStatus GDIPLUS_CALL GdipSetPenColor(GpPen* pen, ARGB color);
GpStatus GDIPLUS_CALL GdipGetPenColor(GpPen* pen, ARGB* color);
GpStatus GDIPLUS_CALL GdipGetPenWidth(GpPen* pen, REAL* width);
// Entries alternate between drawn and blank lengths, starting with a drawn one, and scale with the
// pen width.
GpStatus GDIPLUS_CALL GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
GpStatus GDIPLUS_CALL GdipGetPenDashCount(GpPen* pen, INT* count);
GpStatus GDIPLUS_CALL GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GDIPLUS_CALL GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GDIPLUS_CALL GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
GpStatus GDIPLUS_CALL GdipCreateHatchBrush(HatchStyle style, ARGB fore, ARGB back, GpHatch** brush);
// The clone is a separate brush with the colour of that moment, and needs its own GdipDeleteBrush.
GpStatus GDIPLUS_CALL GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GDIPLUS_CALL GdipDeleteBrush(GpBrush* brush);

// Fonts and text.
GpStatus GDIPLUS_CALL GdipCreateFontFamilyFromName(const char16_t* name, GpFontCollection* collection,
                                                   GpFontFamily** family);
GpStatus GDIPLUS_CALL GdipGetGenericFontFamilySansSerif(GpFontFamily** family);
// A family can be deleted as soon as a font has been created from it, as the tests do. One
// obtained through GdipGetFamily must be deleted too.
GpStatus GDIPLUS_CALL GdipDeleteFontFamily(GpFontFamily* family);
// The array parameter is really a pointer, so the compiler does not check the size: the caller
// must supply room for 32 units, terminator included.
GpStatus GDIPLUS_CALL GdipGetFamilyName(const GpFontFamily* family, char16_t name[32], LANGID language);
GpStatus GDIPLUS_CALL GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, GpUnit unit,
                                     GpFont** font);
GpStatus GDIPLUS_CALL GdipDeleteFont(GpFont* font);
GpStatus GDIPLUS_CALL GdipGetFamily(GpFont* font, GpFontFamily** family);
GpStatus GDIPLUS_CALL GdipGetFontSize(GpFont* font, REAL* size);
GpStatus GDIPLUS_CALL GdipGetFontStyle(GpFont* font, INT* style);
GpStatus GDIPLUS_CALL GdipGetFontUnit(GpFont* font, GpUnit* unit);
// Ascent and em height are in the font's design units, so only their ratio is useful. Multiply by
// the REAL size first: 40 * 1854 / 2048 is about 36.2, whereas 1854 / 2048 in integers is 0.
GpStatus GDIPLUS_CALL GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent);
GpStatus GDIPLUS_CALL GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* em_height);
GpStatus GDIPLUS_CALL GdipCreateStringFormat(INT format_attributes, LANGID language, GpStringFormat** format);
GpStatus GDIPLUS_CALL GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** clone);
GpStatus GDIPLUS_CALL GdipDeleteStringFormat(GpStringFormat* format);
GpStatus GDIPLUS_CALL GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align);
GpStatus GDIPLUS_CALL GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align);
// Sets the vertical placement, where Near means top; GdipSetStringFormatAlign sets the horizontal
// one.
GpStatus GDIPLUS_CALL GdipSetStringFormatLineAlign(GpStringFormat* format, StringAlignment align);
GpStatus GDIPLUS_CALL GdipGetStringFormatLineAlign(GpStringFormat* format, StringAlignment* align);
// A length of -1 means the text ends at its terminator. The two counts may be null. For centred
// text at x = 100 in an empty layout, bounds start at 100 minus half the measured width.
GpStatus GDIPLUS_CALL GdipMeasureString(GpGraphics* graphics, const char16_t* text, INT length,
                                        const GpFont* font, const GpRectF* layout,
                                        const GpStringFormat* format, GpRectF* bounds, INT* codepoints_fitted,
                                        INT* lines_filled);
GpStatus GDIPLUS_CALL GdipDrawString(GpGraphics* graphics, const char16_t* text, INT length,
                                     const GpFont* font, const GpRectF* layout, const GpStringFormat* format,
                                     const GpBrush* brush);

// Drawing.
GpStatus GDIPLUS_CALL GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GDIPLUS_CALL GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                        REAL height);
GpStatus GDIPLUS_CALL GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                        REAL height);
// The last point is joined to the first, so the caller does not repeat it.
GpStatus GDIPLUS_CALL GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count);
GpStatus GDIPLUS_CALL GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                                      GpFillMode fill_mode);
// The box encloses the whole ellipse, not just the arc. Box (50, 50, 100, 100) with start 0 and
// sweep 90 runs from (150, 100) through about (135, 135) to (100, 150).
GpStatus GDIPLUS_CALL GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                                  REAL start_angle, REAL sweep_angle);
GpStatus GDIPLUS_CALL GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width,
                                      REAL height);

}  // extern "C"
