// Fixtures of the drawing-helper tests: a 400 x 400 bitmap with a white pen
// and brush (Shapes, drawn in the logical space), or with two fonts and a
// white brush (Text, drawn in device units).
#pragma once

#include <gtest/gtest.h>

#include "gdiplus_canvas.h"

namespace test_support {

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

// A 400 x 400 bitmap in device units, with a regular and a bold sans-serif
// font and a white brush.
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

}  // namespace test_support
