// Index symbols drawn on a bitmap, and the helpers' kept GDI+ status.
#include <gtest/gtest.h>

#include "gdiplus_canvas.h"
#include "helper_fixtures.h"
#include "helper_status.h"
#include "symbols.h"

namespace {

using test_support::kBlack;
using test_support::Shapes;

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

}  // namespace
