#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drawing_helpers.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "gdiplus_canvas.h"
#include "sim_cache.h"
#include "sim_cache_testing.h"
#include "sim_panel.h"
#include "win32/win32_testing.h"

namespace {

using test_support::GdiplusCanvas;

constexpr ARGB kBlack = 0xFF000000;
constexpr ARGB kWhite = 0xFFFFFFFF;

// --- Conversions -----------------------------------------------------------

TEST(Conversions, HeadingLabels) {
  const struct {
    std::int32_t degrees;
    const char16_t* text;
  } cases[] = {
      {0, u"N"},    {90, u"E"}, {180, u"S"},  {270, u"W"}, {45, u"4"},
      {355, u"35"}, {30, u"3"}, {330, u"33"}, {5, u"0"},   {-30, u"-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(std::u16string(IntToWideText(c.degrees)), c.text);
  }
}

TEST(Conversions, PowersOfTen) {
  const struct {
    std::int32_t n;
    std::int32_t expected;
  } cases[] = {
      {-3, 1}, {0, 1}, {1, 10}, {2, 100}, {3, 1000}, {9, 1000000000}, {32, 0}, {2000000000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(PowerOfTen(c.n), c.expected);
  }
}

TEST(Conversions, WideTextIsLatin1WithUnderscoresAsBlanks) {
  EXPECT_EQ(std::u16string(ToWideText("A_b__c")), u"A b  c");
  EXPECT_EQ(std::u16string(ToWideText("90\xB0 caf\xE9")), u"90\u00B0 caf\u00E9");
  EXPECT_EQ(std::u16string(ToWideText("")), u"");
  EXPECT_EQ(std::u16string(ToWideText(nullptr)), u"");
  // Longer than the buffer: cut, never overrun.
  const std::string long_text(500, 'x');
  EXPECT_EQ(std::u16string(ToWideText(long_text.c_str())), std::u16string(kWideTextChars - 1, u'x'));
}

TEST(StringFormat, AlignmentFlagsPickNearCentreOrFar) {
  test_support::EnsureGdiplusStarted();
  const struct {
    std::int32_t flags;
    StringAlignment align;
    StringAlignment line;
  } cases[] = {
      {36, StringAlignmentFar, StringAlignmentFar},      // right, bottom
      {17, StringAlignmentNear, StringAlignmentNear},    // left, base line
      {10, StringAlignmentCenter, StringAlignmentNear},  // centre, top
      {66, StringAlignmentCenter, StringAlignmentCenter}, {68, StringAlignmentFar, StringAlignmentCenter},
      {6, StringAlignmentFar, StringAlignmentNear},   // right wins over centre
      {96, StringAlignmentNear, StringAlignmentFar},  // bottom wins over middle
      {0, StringAlignmentNear, StringAlignmentNear},
  };
  GpStringFormat* first = GetStringFormat(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    GpStringFormat* format = GetStringFormat(c.flags);
    EXPECT_EQ(format, first);  // one shared format
    StringAlignment align = StringAlignmentNear;
    StringAlignment line = StringAlignmentNear;
    GdipGetStringFormatAlign(format, &align);
    GdipGetStringFormatLineAlign(format, &line);
    EXPECT_EQ(align, c.align);
    EXPECT_EQ(line, c.line);
  }
}

// --- Shapes ----------------------------------------------------------------

// A 400 x 400 bitmap over the 1000 x 1000 logical space, with a white pen
// and brush.
class Shapes : public ::testing::Test {
 protected:
  Shapes() : canvas_(400, 400) {
    canvas_.UseLogicalSpace();
    GdipCreatePen1(kWhite, 6, UnitWorld, &pen_);
    GdipCreateSolidFill(kWhite, &brush_);
  }
  ~Shapes() override {
    GdipDeletePen(pen_);
    GdipDeleteBrush(brush_);
  }
  bool Lit(float x, float y) const { return canvas_.LogicalPixel(x, y) != kBlack; }
  GpGraphics* g() const { return canvas_.graphics(); }

  GdiplusCanvas canvas_;
  GpPen* pen_ = nullptr;
  GpSolidFill* brush_ = nullptr;
};

TEST_F(Shapes, TrianglePointsAwayFromItsBase) {
  const struct {
    float angle;
    PointF inside;   // just behind the apex
    PointF outside;  // just beyond the apex
  } cases[] = {
      {0, {500, 480}, {500, 520}},    // apex below the base
      {180, {500, 520}, {500, 480}},  // apex above the base
      {90, {520, 500}, {480, 500}},   // base to the right: points left
      {270, {480, 500}, {520, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    canvas_.Clear(kBlack);
    FillTriangle(g(), brush_, {500, 500}, 200, c.angle);
    EXPECT_TRUE(Lit(c.inside.x, c.inside.y));
    EXPECT_FALSE(Lit(c.outside.x, c.outside.y));
  }
}

TEST(TrianglePoints, EquilateralAboutTheApex) {
  test_support::EnsureGdiplusStarted();
  const GpPointF* p = TransformPoints({100, 100}, 10, 0);
  EXPECT_FLOAT_EQ(p[0].X, 100);
  EXPECT_FLOAT_EQ(p[0].Y, 100);
  EXPECT_FLOAT_EQ(p[1].X, 95);
  EXPECT_NEAR(p[1].Y, 91.34, 0.01);
  EXPECT_FLOAT_EQ(p[2].X, 105);
  p = TransformPoints({100, 100}, 10, 180);
  EXPECT_NEAR(p[0].X, 100, 1e-4);
  EXPECT_NEAR(p[0].Y, 100, 1e-4);
  EXPECT_NEAR(p[1].X, 105, 1e-4);
  EXPECT_NEAR(p[1].Y, 108.66, 0.01);
}

TEST_F(Shapes, TriangleOutlineLeavesItsInsideEmpty) {
  DrawTriangle(g(), pen_, {500, 500}, 300, 0);
  EXPECT_TRUE(Lit(500, 500 - 0.866f * 300));  // middle of the base edge
  EXPECT_FALSE(Lit(500, 400));                // inside
}

TEST_F(Shapes, CircleAndDiamonds) {
  DrawCircle(g(), pen_, {250, 250}, 100);
  EXPECT_TRUE(Lit(350, 250));
  EXPECT_TRUE(Lit(250, 150));
  EXPECT_FALSE(Lit(250, 250));

  DrawDiamond(g(), pen_, {700, 250}, 100);
  EXPECT_TRUE(Lit(750, 200));   // middle of the upper right edge
  EXPECT_FALSE(Lit(700, 250));  // centre
  EXPECT_FALSE(Lit(790, 160));  // outside the corner a box would have

  const struct {
    std::int32_t orientation;
    PointF on_edge;
    PointF off_edge;
  } cases[] = {
      // Each case's outline misses a point on another orientation's outline.
      {0, {650, 725}, {550, 650}},  // wide: 200 by 100
      {1, {550, 650}, {650, 725}},  // tall: 100 by 200
      {7, {550, 700}, {550, 650}},  // square
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    canvas_.Clear(kBlack);
    DrawLongDiamond(g(), pen_, {500, 750}, 100, c.orientation);
    EXPECT_TRUE(Lit(c.on_edge.x, c.on_edge.y));
    EXPECT_FALSE(Lit(c.off_edge.x, c.off_edge.y));
  }
}

using ShapeFn = void (*)(GpGraphics*, GpPen*, PointF, float, float);

TEST_F(Shapes, IndexSymbolsTurnAboutTheirReferencePoint) {
  const struct {
    const char* name;
    ShapeFn draw;
    PointF edge;   // a point of the outline at angle 0, relative to the reference
    PointF inner;  // a point inside the outline, relative to the reference
  } cases[] = {
      {"index", DrawIndexShape, {100, -50}, {-50, -20}},
      {"ap small", DrawApShapeSmall, {100, -25}, {-75, -20}},
      {"ap big", DrawApShapeBig, {15, -80}, {0, -85}},
  };
  const PointF ref{500, 500};
  for (const auto& c : cases) {
    for (float angle : {0.0f, 90.0f}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(angle));
      canvas_.Clear(kBlack);
      c.draw(g(), pen_, ref, 100, angle);
      // Turned clockwise by 90: (dx, dy) becomes (-dy, dx).
      const PointF edge = angle == 0 ? c.edge : PointF{-c.edge.y, c.edge.x};
      const PointF inner = angle == 0 ? c.inner : PointF{-c.inner.y, c.inner.x};
      EXPECT_TRUE(Lit(ref.x + edge.x, ref.y + edge.y));
      EXPECT_FALSE(Lit(ref.x + inner.x, ref.y + inner.y));
      if (angle != 0) {
        EXPECT_FALSE(Lit(ref.x + c.edge.x, ref.y + c.edge.y));
      }
    }
  }
}

// --- Deviation scales --------------------------------------------------------

class DeviationScales : public Shapes {
 protected:
  void SetUp() override {
    fsx::standin::testing::Reset();
    ASSERT_TRUE(fsx::standin::ConnectModule(&ImportTable));
    ResetSimDataForTesting();
    GdipCreatePen1(0xFFFF0000, 6, UnitWorld, &indicator_pen_);
  }
  void TearDown() override {
    GdipDeletePen(indicator_pen_);
    ResetSimDataForTesting();
    fsx::standin::testing::Reset();
  }
  void SetDeviations(double glideslope, double localizer) {
    fsx::standin::SetTokenNumber(850, glideslope);
    fsx::standin::SetTokenNumber(849, localizer);
    RefreshSimData();
  }
  ARGB At(float x, float y) const { return canvas_.LogicalPixel(x, y); }
  GpPen* indicator_pen_ = nullptr;
};

TEST_F(DeviationScales, IndicatorReachesTheOuterDotAtFullDeviation) {
  SetDeviations(1.0, -1.0);
  // Dots: circles of radius 0.7 x 20 = 14, 50 apart; indicator circle radius 20.
  DrawVerticalDeviationScale(g(), 50, {300, 500}, kShapeCircle, kShapeCircle, pen_, indicator_pen_, 20);
  DrawHorizontalDeviationScale(g(), 50, {700, 500}, kShapeCircle, kShapeCircle, pen_, indicator_pen_, 20);
  // Vertical: centre line across, dots above and below, indicator on the lowest dot.
  EXPECT_EQ(At(300 + 10, 500), kWhite);
  EXPECT_EQ(At(300 + 14, 450), kWhite);
  EXPECT_EQ(At(300 + 14, 400), kWhite);
  EXPECT_EQ(At(300 + 20, 600), 0xFFFF0000);
  EXPECT_EQ(At(300, 600), kBlack);
  // Horizontal: the line runs up and down, indicator on the leftmost dot.
  EXPECT_EQ(At(700, 500 - 10), kWhite);
  EXPECT_EQ(At(750, 500 - 14), kWhite);
  EXPECT_EQ(At(600, 500 - 20), 0xFFFF0000);
}

TEST_F(DeviationScales, ShapesOfDotsAndIndicator) {
  SetDeviations(0.5, 0.0);
  const struct {
    std::int32_t scale_shape;
    std::int32_t indicator_shape;
    bool dot_at_corner;     // a square's corner
    bool dot_at_rim;        // a circle's or diamond's right end
    bool indicator_at_top;  // indicator 20 above its centre (not for the square's side)
  } cases[] = {
      {kShapeSquare, kShapeSquare, true, true, true},
      {kShapeCircle, kShapeCircle, false, true, true},
      {kShapeDiamond, kShapeDiamond, false, true, true},
      {0, kShapeLongDiamond, false, false, false},  // no dots; tall diamond reaches 40 up
      {0, 0, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale_shape * 100 + c.indicator_shape);
    canvas_.Clear(kBlack);
    DrawVerticalDeviationScale(g(), 100, {500, 500}, c.scale_shape, c.indicator_shape, pen_, indicator_pen_,
                               20);
    // The centre line is drawn whatever the shapes.
    EXPECT_EQ(At(500 + 10, 500), kWhite);
    // The dot at i = 0 is 200 above the centre: r = 14.
    EXPECT_EQ(At(500 + 14, 300 - 14) == kWhite, c.dot_at_corner);
    EXPECT_EQ(At(500 + 14, 300) == kWhite, c.dot_at_rim);
    // Indicator at 500 + 2 x 0.5 x 100 = 600.
    EXPECT_EQ(At(500, 600 - 20) == 0xFFFF0000, c.indicator_at_top);
    EXPECT_EQ(At(500, 600 - 40) == 0xFFFF0000, c.indicator_shape == kShapeLongDiamond);
  }
}

// The horizontal scale turns the long diamond wide: its indicator reaches 2s
// along the scale and s across it.
TEST_F(DeviationScales, HorizontalLongDiamondIsWide) {
  SetDeviations(0.0, 0.5);
  DrawHorizontalDeviationScale(g(), 100, {500, 500}, 0, kShapeLongDiamond, pen_, indicator_pen_, 20);
  // Indicator at 500 + 2 x 0.5 x 100 = 600.
  EXPECT_EQ(At(600 + 40, 500), 0xFFFF0000);
  EXPECT_EQ(At(600, 500 - 20), 0xFFFF0000);
  EXPECT_NE(At(600, 500 - 40), 0xFFFF0000);
}

// --- GDI+ status ---------------------------------------------------------------

// A failed GDI+ call is kept as the last status; later calls that succeed do
// not clear it, and the helper still completes.
TEST_F(Shapes, FailedCallIsKeptAsTheLastStatus) {
  DrawCircle(g(), nullptr, {500, 500}, 100);
  EXPECT_EQ(LastHelperStatus(), InvalidParameter);
  DrawCircle(g(), pen_, {500, 500}, 100);
  EXPECT_TRUE(Lit(600, 500));
  EXPECT_EQ(LastHelperStatus(), InvalidParameter);
}

// --- Text --------------------------------------------------------------------

class Text : public ::testing::Test {
 protected:
  Text() : canvas_(400, 400) {
    GpFontFamily* family = nullptr;
    GdipGetGenericFontFamilySansSerif(&family);
    GdipCreateFont(family, 30, FontStyleRegular, UnitPixel, &font_);
    GdipCreateFont(family, 24, FontStyleBold, UnitPixel, &small_font_);
    GdipDeleteFontFamily(family);
    GdipCreateSolidFill(kWhite, &brush_);
  }
  ~Text() override {
    GdipDeleteFont(font_);
    GdipDeleteFont(small_font_);
    GdipDeleteBrush(brush_);
  }
  bool AnyLit(float x0, float y0, float x1, float y1) const {
    // The canvas is used in device units here: 1000 logical = 400 pixels.
    const float k = 1000.0f / 400.0f;
    return canvas_.AnyLogicalPixelNot(kBlack, x0 * k, y0 * k, x1 * k, y1 * k);
  }
  GdiplusCanvas canvas_;
  GpFont* font_ = nullptr;
  GpFont* small_font_ = nullptr;
  GpSolidFill* brush_ = nullptr;
};

TEST_F(Text, AlignedTextStandsOnItsBaseLine) {
  GpStringFormat* format = GetStringFormat(kAlignLeft | kAlignBaseLine);
  DrawAlignedText(canvas_.graphics(), u"HHH", -1, font_, {50, 100}, format, brush_);
  EXPECT_TRUE(AnyLit(50, 85, 150, 99));     // the letters reach down to the line
  EXPECT_FALSE(AnyLit(50, 102, 150, 140));  // nothing of "H" below it
  EXPECT_FALSE(AnyLit(0, 0, 400, 70));      // and their top is a cap height above

  // The caller's format keeps its own line alignment.
  StringAlignment line = StringAlignmentNear;
  GdipSetStringFormatLineAlign(format, StringAlignmentFar);
  DrawAlignedText(canvas_.graphics(), u"HHH", 1, small_font_, {200, 300}, format, brush_);
  GdipGetStringFormatLineAlign(format, &line);
  EXPECT_EQ(line, StringAlignmentFar);
  EXPECT_TRUE(AnyLit(200, 285, 220, 299));
  EXPECT_FALSE(AnyLit(220, 270, 300, 310));  // only one character drawn
}

// Renders the same glyphs directly, so the counter can be checked glyph by
// glyph without restating its arithmetic.
struct Glyph {
  const char* text;
  float x;
  float y;
  GpFont* font;
};

class RollingDigits : public Text {
 protected:
  // Device pixels where the two bitmaps differ.
  static int Differences(const GdiplusCanvas& a, const GdiplusCanvas& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) ++count;
    return count;
  }
  void DrawReference(GdiplusCanvas& canvas, const std::vector<Glyph>& glyphs,
                     StringAlignment align = StringAlignmentFar) {
    GpStringFormat* format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    GdipSetStringFormatAlign(format, align);
    GdipSetStringFormatLineAlign(format, StringAlignmentCenter);
    for (const auto& glyph : glyphs) {
      const std::u16string text(glyph.text, glyph.text + std::strlen(glyph.text));
      const GpRectF at{glyph.x, glyph.y, 0, 0};
      GdipDrawString(canvas.graphics(), text.c_str(), -1, glyph.font, &at, format, brush_);
    }
    GdipDeleteStringFormat(format);
  }
  float Width(const char16_t* text, StringAlignment align = StringAlignmentFar) {
    GpStringFormat* format = nullptr;
    GdipCreateStringFormat(0, 0, &format);
    GdipSetStringFormatAlign(format, align);
    GdipSetStringFormatLineAlign(format, StringAlignmentCenter);
    const GpRectF at{0, 0, 0, 0};
    GpRectF box{};
    GdipMeasureString(canvas_.graphics(), text, -1, font_, &at, format, &box, nullptr, nullptr);
    GdipDeleteStringFormat(format);
    return box.Width;
  }

  static constexpr PointF kOrigin{300, 200};
  static constexpr BoxF kDrum{0, 0, 60, 40};
};

// 12995 with two drum digits and a step of 20: the hundreds 9 rolls half way
// toward 0, the thousands 2 moves with it toward 3, the ten-thousands 1 stays.
TEST_F(RollingDigits, CarryMovesDigitsTogether) {
  DrawRollingDigits(canvas_.graphics(), brush_, font_, small_font_, 12995.0, 12995, 100, 20, 2, kOrigin,
                    kDrum, kAlignRight | kAlignVCenter, 0.9f);
  const float x0 = kOrigin.x - 0.8f * kDrum.width;
  const float x1 = x0 - 0.7f * Width(u"9");
  const float x2 = x1 - 0.7f * Width(u"2");
  const float rolled = kOrigin.y + 20;  // offset 0.5 of a 40-unit digit
  GdiplusCanvas expected(400, 400);
  DrawReference(expected, {
                              {"9", x0, rolled, font_},
                              {"0", x0, rolled - 40, font_},
                              {"2", x1, rolled, font_},
                              {"3", x1, rolled - 40, font_},
                              {"1", x2, kOrigin.y, font_},
                              // drum: 95 with its neighbours, 3/4 of a step on
                              {"55", kOrigin.x, kOrigin.y + (2 + 0.75f) * 32, small_font_},
                              {"75", kOrigin.x, kOrigin.y + (1 + 0.75f) * 32, small_font_},
                              {"95", kOrigin.x, kOrigin.y + 0.75f * 32, small_font_},
                              {"15", kOrigin.x, kOrigin.y - 0.25f * 32, small_font_},
                              {"35", kOrigin.x, kOrigin.y - 1.25f * 32, small_font_},
                          });
  EXPECT_EQ(Differences(canvas_, expected), 0);
}

TEST_F(RollingDigits, NothingRollsBelowTheThreshold) {
  DrawRollingDigits(canvas_.graphics(), brush_, font_, small_font_, 12000.0, 12000, 100, 20, 2, kOrigin,
                    kDrum, kAlignRight | kAlignVCenter, 0.9f);
  const float x0 = kOrigin.x - 0.8f * kDrum.width;
  const float x1 = x0 - 0.7f * Width(u"0");
  const float x2 = x1 - 0.7f * Width(u"2");
  GdiplusCanvas expected(400, 400);
  DrawReference(expected, {
                              {"0", x0, kOrigin.y, font_},
                              {"2", x1, kOrigin.y, font_},
                              {"1", x2, kOrigin.y, font_},
                              {"60", kOrigin.x, kOrigin.y + 64, small_font_},
                              {"80", kOrigin.x, kOrigin.y + 32, small_font_},
                              {"00", kOrigin.x, kOrigin.y, small_font_},
                              {"20", kOrigin.x, kOrigin.y - 32, small_font_},
                              {"40", kOrigin.x, kOrigin.y - 64, small_font_},
                          });
  EXPECT_EQ(Differences(canvas_, expected), 0);
}

// Not right-aligned: the upper digits start at the origin with alignment
// near, and the drum stands a box width to the right of it.
TEST_F(RollingDigits, LeftAlignedStartsAtTheOrigin) {
  const PointF origin{150, 200};
  DrawRollingDigits(canvas_.graphics(), brush_, font_, small_font_, 12995.0, 12995, 100, 20, 2, origin, kDrum,
                    kAlignLeft | kAlignVCenter, 0.9f);
  const float x0 = origin.x;
  const float x1 = x0 - 0.7f * Width(u"9", StringAlignmentNear);
  const float x2 = x1 - 0.7f * Width(u"2", StringAlignmentNear);
  const float rolled = origin.y + 20;
  const float drum = origin.x + kDrum.width;
  GdiplusCanvas expected(400, 400);
  DrawReference(expected,
                {
                    {"9", x0, rolled, font_},
                    {"0", x0, rolled - 40, font_},
                    {"2", x1, rolled, font_},
                    {"3", x1, rolled - 40, font_},
                    {"1", x2, origin.y, font_},
                    {"55", drum, origin.y + (2 + 0.75f) * 32, small_font_},
                    {"75", drum, origin.y + (1 + 0.75f) * 32, small_font_},
                    {"95", drum, origin.y + 0.75f * 32, small_font_},
                    {"15", drum, origin.y - 0.25f * 32, small_font_},
                    {"35", drum, origin.y - 1.25f * 32, small_font_},
                },
                StringAlignmentNear);
  EXPECT_EQ(Differences(canvas_, expected), 0);
}

// A 9 in the top place shows 10 coming in, not 0.
TEST_F(RollingDigits, TopDigitNineRollsToTen) {
  DrawRollingDigits(canvas_.graphics(), brush_, font_, small_font_, 995.0, 995, 100, 20, 2, kOrigin, kDrum,
                    kAlignRight | kAlignVCenter, 0.9f);
  const float x0 = kOrigin.x - 0.8f * kDrum.width;
  GdiplusCanvas expected(400, 400);
  DrawReference(expected, {
                              {"9", x0, kOrigin.y + 20, font_},
                              {"10", x0, kOrigin.y - 20, font_},
                              {"55", kOrigin.x, kOrigin.y + 88, small_font_},
                              {"75", kOrigin.x, kOrigin.y + 56, small_font_},
                              {"95", kOrigin.x, kOrigin.y + 24, small_font_},
                              {"15", kOrigin.x, kOrigin.y - 8, small_font_},
                              {"35", kOrigin.x, kOrigin.y - 40, small_font_},
                          });
  EXPECT_EQ(Differences(canvas_, expected), 0);
}

TEST_F(RollingDigits, ZeroDivisorBeepsAndDrawsNothing) {
  win32_testing::ClearBeeps();
  DrawRollingDigits(canvas_.graphics(), brush_, font_, small_font_, 12995.0, 12995, 0, 20, 2, kOrigin, kDrum,
                    kAlignRight, 0.9f);
  const auto beeps = win32_testing::Beeps();
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].frequency, 440u);
  EXPECT_EQ(beeps[0].duration_ms, 50u);
  EXPECT_FALSE(AnyLit(0, 0, 400, 400));
}

}  // namespace
