// The altitude window's rolling-digit counter, checked glyph by glyph
// against the same glyphs drawn directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdiplus_canvas.h"
#include "helper_fixtures.h"
#include "rolling_digits.h"
#include "win32/win32_testing.h"

namespace {

using test_support::GdiplusCanvas;
using test_support::Text;

TEST(Conversions, PowersOfTen) {
  // The product is kept in 32 bits: 10^9 is the last power that fits, and from 10^32 on the true
  // value is a multiple of 2^32, which leaves 0. A zero or negative exponent gives the empty
  // product 1.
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

// Renders the same glyphs directly, so the counter can be checked glyph by
// glyph without restating its arithmetic.
struct Glyph {
  const char* text;
  // An anchor and not a corner: the alignment decides whether the text starts or ends at x, and y
  // is the middle of the line.
  float x;
  float y;
  GpFont* font;
};

// The counter draws on canvas_ and DrawReference puts the expected glyphs on a second canvas with
// the same brush and fonts. Demanding zero differing pixels over the whole bitmap also rules out
// missing or extra glyphs.
class RollingDigits : public Text {
 protected:
  // Device pixels where the two bitmaps differ.
  static int Differences(const GdiplusCanvas& a, const GdiplusCanvas& b) {
    // The loops run over the size of a, so b has to be at least as large.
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
      // An empty layout rectangle makes GDI+ take the point as the anchor, without wrapping or
      // clipping: with far alignment the text ends at x, and with centred line alignment it lies
      // half above and half below y.
      const GpRectF at{glyph.x, glyph.y, 0, 0};
      GdipDrawString(canvas.graphics(), text.c_str(), -1, glyph.font, &at, format, brush_);
    }
    GdipDeleteStringFormat(format);
  }
  // Measures with the same kind of format as the drawing, because the box GDI+ reports is wider
  // than the ink and depends on it; the expected positions step left by 0.7 of this width.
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
  // 95 of 100 is 0.95, half way between the threshold 0.9 and 1, so the rolling digits shift by
  // half of 40 units, which is 20. The drum shifts on its own: 95 leaves 15 after whole steps of
  // 20, and 15/20 is the 0.75 used below.
  DrawRollingDigits(canvas_.graphics(), brush_, font_, small_font_, 12995.0, 12995, 100, 20, 2, kOrigin,
                    kDrum, kAlignRight | kAlignVCenter, 0.9f);
  const float x0 = kOrigin.x - 0.8f * kDrum.width;
  // A place stands left of its neighbour by the width of the digit leaving that neighbour, not of
  // the one rolling in: the 9 counts here, though a 0 is drawn in the same place.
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
  // 12000 leaves 0 for the drum, which is under the threshold, so each upper place has a single
  // glyph at the origin's height. Below 00 the drum wraps to 80 and 60, and its labels keep two
  // digits.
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
  // The box is 60 wide, so the drum starts at 210, while the upper digits still run leftwards from
  // 150.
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
  // 995 has no thousands place to take the carry, so the 9 itself rolls to the text "10": the 9
  // stands 20 below the origin and the 10 stands 20 above. The drum is as for 12995: 0.75 of 32 is
  // 24, and its neighbours lie at 56 and -8.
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

// With a divisor of 0 the number cannot be split into upper digits and drum, so the call reports
// itself with one short beep and leaves the whole canvas dark, the drum included.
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
