// Text conversions, the shared string format and base-line text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gdiplus_canvas.h"
#include "helper_fixtures.h"
#include "text.h"

namespace {

using test_support::Text;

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

}  // namespace
