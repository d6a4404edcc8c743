// A bitmap to draw on in tests, set up the way the simulator hands the gauge
// its image: GDI+ started once per process, a 32-bit ARGB bitmap, the device
// context of the bitmap's graphics, and a graphics made from that device
// context (what the gauge itself would make with GdipCreateFromHDC).
#pragma once

#include <string>

#include "gdiplus_flat.h"

namespace test_support {

// Starts GDI+ the first time it is called; it stays up until the process ends.
void EnsureGdiplusStarted();

class GdiplusCanvas {
 public:
  static constexpr float kLogicalSize = 1000.0f;

  GdiplusCanvas(int width, int height);
  ~GdiplusCanvas();
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  HDC hdc() const { return hdc_; }
  // Graphics on the device context; drawing on it lands in the bitmap.
  GpGraphics* graphics() const { return graphics_; }
  GpBitmap* bitmap() const { return bitmap_; }

  void Clear(ARGB colour);
  // Scales the graphics so that 1000 x 1000 logical units cover the bitmap.
  void UseLogicalSpace();

  // Colour of a device pixel (clamped into the bitmap).
  ARGB Pixel(int x, int y) const;
  // Colour at a point of the 1000 x 1000 logical space.
  ARGB LogicalPixel(float x, float y) const;
  // True when a pixel of the logical box [x0, x1) x [y0, y1) differs from
  // the background colour.
  bool AnyLogicalPixelNot(ARGB background, float x0, float y0, float x1, float y1) const;

  bool SavePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  GpBitmap* bitmap_ = nullptr;
  GpGraphics* owner_ = nullptr;
  HDC hdc_ = nullptr;
  GpGraphics* graphics_ = nullptr;
};

// Opaque colours the tests configure and sample.
constexpr ARGB kBlack = 0xFF000000u;
constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kRed = 0xFFFF0000u;
constexpr ARGB kGreen = 0xFF00FF00u;
constexpr ARGB kBlue = 0xFF0000FFu;
constexpr ARGB kYellow = 0xFFFFFF00u;
constexpr ARGB kTeal = 0xFF008080u;

// Strips alpha: 0xRRGGBB of an ARGB colour, for readable expectations.
inline unsigned Rgb(ARGB colour) { return colour & 0x00FFFFFFu; }

}  // namespace test_support
