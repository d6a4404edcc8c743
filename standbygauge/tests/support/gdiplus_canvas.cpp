/*
 * Builds an in-memory bitmap that code under test draws on through a device context, then reads
 * pixels back from that same bitmap. Drawing passes from graphics_ through hdc_ and owner_ into
 * bitmap_, while sampling goes straight to bitmap_. Logical coordinates are converted to pixels
 * here, so tests need not know the bitmap's size.
 */
#include "gdiplus_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace test_support {

void EnsureGdiplusStarted() {
  static const bool started = [] {
    ULONG_PTR token = 0;
    GdiplusStartupInput input{1, nullptr, 0, 0};
    if (GdiplusStartup(&token, &input, nullptr) != Ok) std::abort();
    return true;
  }();
  (void)started;
}

GdiplusCanvas::GdiplusCanvas(int width, int height) : width_(width), height_(height) {
  EnsureGdiplusStarted();
  // Each call needs the handle made by the one before, and || stops at the first failure.
  if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap_) != Ok ||
      GdipGetImageGraphicsContext(bitmap_, &owner_) != Ok || GdipGetDC(owner_, &hdc_) != Ok ||
      GdipCreateFromHDC(hdc_, &graphics_) != Ok) {
    std::abort();
  }
  Clear(0xFF000000);
}

GdiplusCanvas::~GdiplusCanvas() {
  // Reverse order of creation: graphics_ stands on hdc_, which is borrowed from owner_, which
  // draws on bitmap_.
  GdipDeleteGraphics(graphics_);
  GdipReleaseDC(owner_, hdc_);
  GdipDeleteGraphics(owner_);
  GdipDisposeImage(bitmap_);
}

void GdiplusCanvas::Clear(ARGB colour) { GdipGraphicsClear(graphics_, colour); }

void GdiplusCanvas::UseLogicalSpace() {
  GdipResetWorldTransform(graphics_);
  // A 400-pixel width gives a scale of 0.4, so logical 500 lands at pixel 200.
  GdipScaleWorldTransform(graphics_, width_ / kLogicalSize, height_ / kLogicalSize, MatrixOrderPrepend);
}

ARGB GdiplusCanvas::Pixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  ARGB colour = 0;
  GdipBitmapGetPixel(bitmap_, x, y, &colour);
  return colour;
}

ARGB GdiplusCanvas::LogicalPixel(float x, float y) const {
  return Pixel(static_cast<int>(std::floor(x * width_ / kLogicalSize)),
               static_cast<int>(std::floor(y * height_ / kLogicalSize)));
}

bool GdiplusCanvas::AnyLogicalPixelNot(ARGB background, float x0, float y0, float x1, float y1) const {
  // Rounding outwards takes in partly covered pixels: at width 400, logical 401 to 404 is 160.4 to
  // 161.6, so pixels 160 and 161 are checked.
  const int px0 = static_cast<int>(std::floor(x0 * width_ / kLogicalSize));
  const int py0 = static_cast<int>(std::floor(y0 * height_ / kLogicalSize));
  const int px1 = static_cast<int>(std::ceil(x1 * width_ / kLogicalSize));
  const int py1 = static_cast<int>(std::ceil(y1 * height_ / kLogicalSize));
  for (int y = std::max(py0, 0); y < std::min(py1, height_); ++y)
    for (int x = std::max(px0, 0); x < std::min(px1, width_); ++x)
      if (Pixel(x, y) != background) return true;
  return false;
}

bool GdiplusCanvas::SavePng(const std::string& path) const {
  const std::u16string wide(path.begin(), path.end());
  return GdipSaveImageToFile(bitmap_, wide.c_str(), &kPngEncoderClsid, nullptr) == Ok;
}

}  // namespace test_support
