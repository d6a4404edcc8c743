// The ILS deviation scales drawn on a bitmap for deviations set on the
// simulator stand-in.
#include <gtest/gtest.h>

#include "deviation_scales.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "helper_fixtures.h"
#include "index_shapes.h"
#include "sim_cache.h"
#include "sim_cache_testing.h"
#include "sim_panel.h"

namespace {

using test_support::kBlack;
using test_support::kWhite;
using test_support::Shapes;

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
  DrawVerticalDeviationScale(g(), 50, {300, 500}, kIndexCircle, kIndexCircle, pen_, indicator_pen_, 20);
  DrawHorizontalDeviationScale(g(), 50, {700, 500}, kIndexCircle, kIndexCircle, pen_, indicator_pen_, 20);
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
      {kIndexSquare, kIndexSquare, true, true, true},
      {kIndexCircle, kIndexCircle, false, true, true},
      {kIndexDiamond, kIndexDiamond, false, true, true},
      {0, kIndexLongDiamond, false, false, false},  // no dots; tall diamond reaches 40 up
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
    EXPECT_EQ(At(500, 600 - 40) == 0xFFFF0000, c.indicator_shape == kIndexLongDiamond);
  }
}

// The horizontal scale turns the long diamond wide: its indicator reaches 2s
// along the scale and s across it.
TEST_F(DeviationScales, HorizontalLongDiamondIsWide) {
  SetDeviations(0.0, 0.5);
  DrawHorizontalDeviationScale(g(), 100, {500, 500}, 0, kIndexLongDiamond, pen_, indicator_pen_, 20);
  // Indicator at 500 + 2 x 0.5 x 100 = 600.
  EXPECT_EQ(At(600 + 40, 500), 0xFFFF0000);
  EXPECT_EQ(At(600, 500 - 20), 0xFFFF0000);
  EXPECT_NE(At(600, 500 - 40), 0xFFFF0000);
}

}  // namespace
