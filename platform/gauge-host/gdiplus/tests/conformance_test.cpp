// Pins the behaviour of the system's GDI+ library that the gauge relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gdiplus_flat.h"

namespace {

constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kRed = 0xFFFF0000;
constexpr ARGB kGreen = 0xFF00FF00;
constexpr ARGB kBlue = 0xFF0000FF;

class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    GdiplusStartupInput input{1, nullptr, 0, 0};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  // No GdiplusShutdown: libgdiplus then finalises fontconfig, which aborts
  // now and then while a font cache is still referenced. GDI+ stays up until
  // the process ends, as in the harness.

 private:
  ULONG_PTR token_ = 0;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// A bitmap with a graphics made the way the gauge gets one: from the device
// context of the bitmap's own graphics.
class Canvas : public ::testing::Test {
 protected:
  static constexpr int kSize = 200;

  void SetUp() override {
    ASSERT_EQ(GdipCreateBitmapFromScan0(kSize, kSize, 0, PixelFormat32bppARGB, nullptr, &bitmap_), Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap_, &owner_), Ok);
    ASSERT_EQ(GdipGetDC(owner_, &hdc_), Ok);
    ASSERT_EQ(GdipCreateFromHDC(hdc_, &g_), Ok);
    GdipGraphicsClear(g_, kBlack);
  }
  void TearDown() override {
    if (g_) GdipDeleteGraphics(g_);
    if (owner_) {
      GdipReleaseDC(owner_, hdc_);
      GdipDeleteGraphics(owner_);
    }
    if (bitmap_) GdipDisposeImage(bitmap_);
  }

  ARGB Pixel(int x, int y) {
    ARGB c = 0;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap_, x, y, &c), Ok);
    return c;
  }

  GpSolidFill* Brush(ARGB colour) {
    GpSolidFill* b = nullptr;
    EXPECT_EQ(GdipCreateSolidFill(colour, &b), Ok);
    brushes_.push_back(b);
    return b;
  }

  // True when some pixel of the box (device pixels, ends excluded) is not black.
  bool AnyLit(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (Pixel(x, y) != kBlack) return true;
    return false;
  }

  GpPen* Pen(ARGB colour, REAL width) {
    GpPen* p = nullptr;
    EXPECT_EQ(GdipCreatePen1(colour, width, UnitWorld, &p), Ok);
    pens_.push_back(p);
    return p;
  }

  GpFont* SansFont(REAL pixels) {
    GpFontFamily* family = nullptr;
    EXPECT_EQ(GdipGetGenericFontFamilySansSerif(&family), Ok);
    GpFont* font = nullptr;
    EXPECT_EQ(GdipCreateFont(family, pixels, FontStyleRegular, UnitPixel, &font), Ok);
    GdipDeleteFontFamily(family);
    fonts_.push_back(font);
    return font;
  }

  GpStringFormat* Format(StringAlignment align, StringAlignment line) {
    GpStringFormat* f = nullptr;
    EXPECT_EQ(GdipCreateStringFormat(0, 0, &f), Ok);
    GdipSetStringFormatAlign(f, align);
    GdipSetStringFormatLineAlign(f, line);
    formats_.push_back(f);
    return f;
  }

  ~Canvas() override {
    for (auto* b : brushes_) GdipDeleteBrush(b);
    for (auto* p : pens_) GdipDeletePen(p);
    for (auto* f : fonts_) GdipDeleteFont(f);
    for (auto* f : formats_) GdipDeleteStringFormat(f);
  }

  GpBitmap* bitmap_ = nullptr;
  GpGraphics* owner_ = nullptr;
  HDC hdc_ = nullptr;
  GpGraphics* g_ = nullptr;
  std::vector<GpSolidFill*> brushes_;
  std::vector<GpPen*> pens_;
  std::vector<GpFont*> fonts_;
  std::vector<GpStringFormat*> formats_;
};

TEST_F(Canvas, FillsThroughTheDeviceContextGraphics) {
  GdipFillRectangle(g_, Brush(kRed), 10, 10, 50, 50);
  EXPECT_EQ(Pixel(30, 30), kRed);
  EXPECT_EQ(Pixel(100, 100), kBlack);
}

// Angles are degrees clockwise on screen: +x turned by 90 points down.
TEST_F(Canvas, RotationIsClockwiseInYDownSpace) {
  GdipTranslateWorldTransform(g_, 100, 100, MatrixOrderPrepend);
  GdipRotateWorldTransform(g_, 90, MatrixOrderPrepend);
  GdipFillRectangle(g_, Brush(kRed), 20, -5, 40, 10);
  EXPECT_EQ(Pixel(100, 140), kRed);
  EXPECT_EQ(Pixel(140, 100), kBlack);
  EXPECT_EQ(Pixel(100, 60), kBlack);
}

TEST_F(Canvas, ArcAnglesRunClockwiseFromPlusX) {
  GdipDrawArc(g_, Pen(kGreen, 8), 50, 50, 100, 100, 0, 90);
  // 45 degrees clockwise from +x is lower right on screen.
  EXPECT_EQ(Pixel(135, 135), kGreen);
  EXPECT_EQ(Pixel(135, 64), kBlack);
  EXPECT_EQ(Pixel(64, 135), kBlack);
}

// Each call's transform applies before those already set (prepend).
TEST_F(Canvas, WorldTransformsArePrepended) {
  GdipTranslateWorldTransform(g_, 100, 0, MatrixOrderPrepend);
  GdipScaleWorldTransform(g_, 2, 2, MatrixOrderPrepend);
  GdipFillRectangle(g_, Brush(kRed), 10, 10, 5, 5);  // device 120..130, 20..30
  EXPECT_EQ(Pixel(125, 25), kRed);
  EXPECT_EQ(Pixel(25, 25), kBlack);
  EXPECT_EQ(Pixel(112, 12), kBlack);
}

TEST_F(Canvas, MatrixTransformsPointsPrependedLikeTheWorld) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&m), Ok);
  GdipTranslateMatrix(m, 10, 0, MatrixOrderPrepend);
  GdipRotateMatrix(m, 90, MatrixOrderPrepend);
  GpPointF p[1] = {{1, 0}};
  ASSERT_EQ(GdipTransformMatrixPoints(m, p, 1), Ok);
  EXPECT_NEAR(p[0].X, 10, 1e-4);
  EXPECT_NEAR(p[0].Y, 1, 1e-4);
  GdipDeleteMatrix(m);
}

// Inside a container, transforms add to the outer one; ending the container
// gives back the transform, the clip and the quality settings of before.
TEST_F(Canvas, ContainerSavesAndRestoresTransformClipAndQuality) {
  GdipSetSmoothingMode(g_, SmoothingModeNone);
  GdipSetTextRenderingHint(g_, TextRenderingHintSingleBitPerPixel);
  GdipTranslateWorldTransform(g_, 50, 50, MatrixOrderPrepend);

  GraphicsContainer c = 0;
  ASSERT_EQ(GdipBeginContainer2(g_, &c), Ok);
  GdipTranslateWorldTransform(g_, 20, 0, MatrixOrderPrepend);
  GdipFillRectangle(g_, Brush(kRed), 0, 0, 10, 10);  // device 70..80, 50..60
  GpRectF clip_rect{0, 0, 5, 5};
  GpRegion* clip = nullptr;
  ASSERT_EQ(GdipCreateRegionRect(&clip_rect, &clip), Ok);
  GdipSetClipRegion(g_, clip, CombineModeReplace);
  GdipDeleteRegion(clip);
  GdipSetSmoothingMode(g_, SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(g_, TextRenderingHintAntiAlias);
  ASSERT_EQ(GdipEndContainer(g_, c), Ok);

  EXPECT_EQ(Pixel(75, 55), kRed);
  SmoothingMode mode = SmoothingModeInvalid;
  GdipGetSmoothingMode(g_, &mode);
  EXPECT_EQ(mode, SmoothingModeNone);
  TextRenderingHint hint = TextRenderingHintSystemDefault;
  GdipGetTextRenderingHint(g_, &hint);
  EXPECT_EQ(hint, TextRenderingHintSingleBitPerPixel);

  // The outer translation is back and nothing is clipped.
  GdipFillRectangle(g_, Brush(kBlue), 100, 100, 10, 10);  // device 150..160
  EXPECT_EQ(Pixel(155, 155), kBlue);
}

// A clip is fixed on the device when set: later transforms do not move it.
TEST_F(Canvas, ClipStaysWhereItWasSetWhenTheTransformChanges) {
  GdipTranslateWorldTransform(g_, 100, 0, MatrixOrderPrepend);
  GpRectF r{0, 0, 50, 50};
  GpRegion* region = nullptr;
  ASSERT_EQ(GdipCreateRegionRect(&r, &region), Ok);
  GdipSetClipRegion(g_, region, CombineModeReplace);
  GdipDeleteRegion(region);
  GdipResetWorldTransform(g_);
  GdipRotateWorldTransform(g_, 10, MatrixOrderPrepend);
  GdipResetWorldTransform(g_);
  GdipFillRectangle(g_, Brush(kRed), 0, 0, 200, 200);
  EXPECT_EQ(Pixel(120, 20), kRed);
  EXPECT_EQ(Pixel(20, 20), kBlack);
  EXPECT_EQ(Pixel(120, 80), kBlack);

  GdipResetClip(g_);
  GdipFillRectangle(g_, Brush(kBlue), 0, 0, 200, 200);
  EXPECT_EQ(Pixel(20, 20), kBlue);
}

TEST_F(Canvas, ClipRegionsCombineByIntersection) {
  GpRectF a{0, 0, 100, 100};
  GpRectF b{50, 50, 100, 100};
  GpRegion* ra = nullptr;
  GpRegion* rb = nullptr;
  ASSERT_EQ(GdipCreateRegionRect(&a, &ra), Ok);
  ASSERT_EQ(GdipCreateRegionRect(&b, &rb), Ok);

  // Region with region, as the clip shapes are built.
  GpRegion* both = nullptr;
  ASSERT_EQ(GdipCreateRegionRect(&a, &both), Ok);
  ASSERT_EQ(GdipCombineRegionRegion(both, rb, CombineModeIntersect), Ok);
  GdipSetClipRegion(g_, both, CombineModeReplace);
  GdipFillRectangle(g_, Brush(kRed), 0, 0, 200, 200);
  EXPECT_EQ(Pixel(75, 75), kRed);
  EXPECT_EQ(Pixel(25, 25), kBlack);
  EXPECT_EQ(Pixel(125, 125), kBlack);

  // Clip with region: the current clip is narrowed, not replaced.
  GdipGraphicsClear(g_, kBlack);
  GdipSetClipRegion(g_, ra, CombineModeReplace);
  GdipSetClipRegion(g_, rb, CombineModeIntersect);
  GdipFillRectangle(g_, Brush(kBlue), 0, 0, 200, 200);
  EXPECT_EQ(Pixel(75, 75), kBlue);
  EXPECT_EQ(Pixel(25, 25), kBlack);
  EXPECT_EQ(Pixel(125, 125), kBlack);

  GdipDeleteRegion(ra);
  GdipDeleteRegion(rb);
  GdipDeleteRegion(both);
}

TEST_F(Canvas, PathRegionClipsToItsShape) {
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  GdipAddPathEllipse(path, 0, 0, 200, 200);
  GpRegion* region = nullptr;
  ASSERT_EQ(GdipCreateRegionPath(path, &region), Ok);
  GdipSetClipRegion(g_, region, CombineModeReplace);
  GdipFillRectangle(g_, Brush(kRed), 0, 0, 200, 200);
  EXPECT_EQ(Pixel(100, 100), kRed);
  EXPECT_EQ(Pixel(5, 5), kBlack);
  GdipDeleteRegion(region);
  GdipDeletePath(path);
}

// A world-unit pen scales with the world transform.
TEST_F(Canvas, PenWidthIsInWorldUnits) {
  GdipScaleWorldTransform(g_, 2, 2, MatrixOrderPrepend);
  GdipDrawLine(g_, Pen(kRed, 10), 10, 50, 90, 50);  // device y 90..110
  EXPECT_EQ(Pixel(100, 92), kRed);
  EXPECT_EQ(Pixel(100, 108), kRed);
  EXPECT_EQ(Pixel(100, 86), kBlack);
}

// Dash lengths count in pen widths: 4, 4 with a 2-unit pen is 8 on, 8 off.
TEST_F(Canvas, DashPatternCountsInPenWidths) {
  GpPen* pen = Pen(kRed, 2);
  const REAL dashes[] = {4, 4};
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  GdipDrawLine(g_, pen, 0, 50, 200, 50);
  EXPECT_EQ(Pixel(4, 50), kRed);
  EXPECT_EQ(Pixel(12, 50), kBlack);
  EXPECT_EQ(Pixel(20, 50), kRed);
}

TEST_F(Canvas, PolygonFillAndOutline) {
  const GpPointF tri[] = {{100, 150}, {50, 50}, {150, 50}};
  GdipFillPolygon(g_, Brush(kRed), tri, 3, FillModeAlternate);
  EXPECT_EQ(Pixel(100, 80), kRed);
  EXPECT_EQ(Pixel(60, 140), kBlack);
  GdipGraphicsClear(g_, kBlack);
  GdipDrawPolygon(g_, Pen(kGreen, 2), tri, 3);
  EXPECT_EQ(Pixel(100, 50), kGreen);  // closing edge drawn
  EXPECT_EQ(Pixel(100, 80), kBlack);  // inside untouched
}

TEST_F(Canvas, BrushesRecolourAndClone) {
  GpSolidFill* brush = Brush(kRed);
  ASSERT_EQ(GdipSetSolidFillColor(brush, kGreen), Ok);
  GpBrush* clone = nullptr;
  ASSERT_EQ(GdipCloneBrush(brush, &clone), Ok);
  GdipFillRectangle(g_, clone, 0, 0, 10, 10);
  EXPECT_EQ(Pixel(5, 5), kGreen);
  GdipDeleteBrush(clone);

  GpHatch* hatch = nullptr;
  ASSERT_EQ(GdipCreateHatchBrush(HatchStyleCross, kRed, kBlue, &hatch), Ok);
  GdipFillRectangle(g_, hatch, 100, 100, 50, 50);
  EXPECT_TRUE(Pixel(120, 120) == kRed || Pixel(120, 120) == kBlue);
  GdipDeleteBrush(hatch);
}

struct AlignCase {
  StringAlignment align;
  bool left_of_point;
  bool right_of_point;
};

// Text laid out in an empty rectangle is placed about its point.
TEST_F(Canvas, TextIsPlacedAboutItsPointByHorizontalAlignment) {
  const AlignCase cases[] = {
      {StringAlignmentNear, false, true},
      {StringAlignmentCenter, true, true},
      {StringAlignmentFar, true, false},
  };
  GpFont* font = SansFont(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    GdipGraphicsClear(g_, kBlack);
    GpRectF at{100, 100, 0, 0};
    ASSERT_EQ(GdipDrawString(g_, u"HHHH", -1, font, &at, Format(c.align, StringAlignmentCenter), Brush(kRed)),
              Ok);
    EXPECT_EQ(AnyLit(0, 80, 97, 120), c.left_of_point);
    EXPECT_EQ(AnyLit(103, 80, 200, 120), c.right_of_point);
  }
}

TEST_F(Canvas, TextIsPlacedAboutItsPointByLineAlignment) {
  const AlignCase cases[] = {
      {StringAlignmentNear, false, true},  // here: above, below
      {StringAlignmentCenter, true, true},
      {StringAlignmentFar, true, false},
  };
  GpFont* font = SansFont(30);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.align);
    GdipGraphicsClear(g_, kBlack);
    GpRectF at{100, 100, 0, 0};
    GdipDrawString(g_, u"HH", -1, font, &at, Format(StringAlignmentCenter, c.align), Brush(kRed));
    EXPECT_EQ(AnyLit(70, 0, 130, 97), c.left_of_point);
    EXPECT_EQ(AnyLit(70, 103, 130, 200), c.right_of_point);
  }
}

TEST_F(Canvas, MeasuredTextLiesAboutItsPoint) {
  GpFont* font = SansFont(30);
  GpRectF at{100, 100, 0, 0};
  const StringAlignment aligns[] = {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar};
  for (auto align : aligns) {
    SCOPED_TRACE(align);
    GpRectF box{};
    ASSERT_EQ(GdipMeasureString(g_, u"HHHH", -1, font, &at, Format(align, StringAlignmentNear), &box, nullptr,
                                nullptr),
              Ok);
    EXPECT_GT(box.Width, 40);
    EXPECT_GT(box.Height, 20);
    const REAL expected_left = align == StringAlignmentNear     ? 100
                               : align == StringAlignmentCenter ? 100 - box.Width / 2
                                                                : 100 - box.Width;
    EXPECT_NEAR(box.X, expected_left, 1.0);
  }
}

// The cell ascent over the em height places the base line: text laid out at
// y - size * ascent / em stands on y.
TEST_F(Canvas, CellAscentPlacesTheBaseLine) {
  GpFont* font = SansFont(40);
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipGetFamily(font, &family), Ok);
  INT style = -1;
  REAL size = 0;
  GdipGetFontStyle(font, &style);
  GdipGetFontSize(font, &size);
  EXPECT_EQ(style, FontStyleRegular);
  EXPECT_FLOAT_EQ(size, 40);
  UINT16 ascent = 0;
  UINT16 em = 0;
  ASSERT_EQ(GdipGetCellAscent(family, style, &ascent), Ok);
  ASSERT_EQ(GdipGetEmHeight(family, style, &em), Ok);
  ASSERT_GT(em, 0);
  EXPECT_GT(ascent, em / 2);
  GdipDeleteFontFamily(family);

  GpRectF at{50, 120 - size * ascent / em, 0, 0};
  GdipDrawString(g_, u"HH", -1, font, &at, Format(StringAlignmentNear, StringAlignmentNear), Brush(kRed));
  EXPECT_TRUE(AnyLit(50, 112, 120, 119));   // the letters reach down to the line
  EXPECT_FALSE(AnyLit(50, 122, 120, 140));  // and nothing of "H" hangs below it
}

std::u16string FamilyName(const GpFontFamily* family) {
  WCHAR name[32] = {};
  EXPECT_EQ(GdipGetFamilyName(family, name, 0), Ok);
  return std::u16string(name);
}

// A face that is not installed ends up as the generic sans-serif family:
// either the library refuses it (and the gauge takes the generic family) or
// it substitutes that family itself, as libgdiplus does.
TEST(Fonts, AFamilyThatIsNotInstalledEndsUpAsSansSerif) {
  GpFontFamily* sans = nullptr;
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&sans), Ok);
  const std::u16string sans_name = FamilyName(sans);
  EXPECT_FALSE(sans_name.empty());

  GpFontFamily* missing = nullptr;
  if (GdipCreateFontFamilyFromName(u"No Such Face Anywhere", nullptr, &missing) == Ok) {
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(FamilyName(missing), sans_name);
    GdipDeleteFontFamily(missing);
  }

  GpFont* font = nullptr;
  EXPECT_EQ(GdipCreateFont(sans, 12, FontStyleBold, UnitPixel, &font), Ok);
  GpUnit unit = UnitWorld;
  GdipGetFontUnit(font, &unit);
  EXPECT_EQ(unit, UnitPixel);
  GpFontFamily* of_font = nullptr;
  ASSERT_EQ(GdipGetFamily(font, &of_font), Ok);
  EXPECT_EQ(FamilyName(of_font), sans_name);
  GdipDeleteFontFamily(of_font);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(sans);
}

TEST_F(Canvas, SavesPng) {
  GdipFillRectangle(g_, Brush(kRed), 0, 0, 10, 10);
  const std::string path = ::testing::TempDir() + "gdiplus_conformance.png";
  const std::u16string wide(path.begin(), path.end());
  ASSERT_EQ(GdipSaveImageToFile(bitmap_, wide.c_str(), &kPngEncoderClsid, nullptr), Ok);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
}

TEST(Memory, AllocAndFreeRoundTrip) {
  void* p = GdipAlloc(64);
  ASSERT_NE(p, nullptr);
  GdipFree(p);
}

}  // namespace
