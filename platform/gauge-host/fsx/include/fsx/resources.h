// Bitmap resources of a gauge module. A module carries its bitmaps in an
// exported table under the name kResourceTableSymbol; the simulator looks
// the table up after loading the module and finds each element's image by
// its resource number.
#pragma once

#include <cstdint>

namespace fsx {

constexpr char kResourceTableSymbol[] = "GaugeResources";

// An 8-bit palette image: one palette index a pixel, rows top down.
struct BitmapResource {
  std::uint32_t id;
  std::int32_t width;
  std::int32_t height;
  std::uint32_t bits_per_pixel;
  const std::uint32_t* palette;  // COLORREF (0x00BBGGRR) entries
  std::uint32_t palette_size;
  const std::uint8_t* pixels;  // width x height indexes
};

struct ResourceTable {
  std::uint32_t count;
  const BitmapResource* bitmaps;
};

// The bitmap with that number, or null when the table has none.
inline const BitmapResource* FindBitmapResource(const ResourceTable* table, std::uint32_t id) {
  if (table == nullptr || table->bitmaps == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < table->count; ++i) {
    if (table->bitmaps[i].id == id) return &table->bitmaps[i];
  }
  return nullptr;
}

// A bitmap the simulator can make an image from: an 8-bit image whose
// pixels all name palette entries.
inline bool IsUsableBitmap(const BitmapResource& bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.bits_per_pixel != 8) return false;
  if (bitmap.palette == nullptr || bitmap.palette_size == 0 || bitmap.palette_size > 256) return false;
  if (bitmap.pixels == nullptr) return false;
  const std::int64_t count = static_cast<std::int64_t>(bitmap.width) * bitmap.height;
  for (std::int64_t i = 0; i < count; ++i) {
    if (bitmap.pixels[i] >= bitmap.palette_size) return false;
  }
  return true;
}

}  // namespace fsx
