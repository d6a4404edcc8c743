// The module's bitmaps, in the exported table the simulator reads: 4576, the
// gauge image every element uses (100 x 100, 8 bits a pixel), and 4592, a
// 10 x 10 bitmap that nothing refers to. Both are black.
#include <cstdint>

#include "fsx/resources.h"

extern "C" __attribute__((visibility("default"))) const fsx::ResourceTable GaugeResources;

namespace {

const std::uint32_t kBlackPalette[256] = {};
const std::uint8_t kGaugeImagePixels[100 * 100] = {};
const std::uint8_t kSmallBitmapPixels[10 * 10] = {};

const fsx::BitmapResource kBitmaps[] = {
    {4576, 100, 100, 8, kBlackPalette, 256, kGaugeImagePixels},
    {4592, 10, 10, 8, kBlackPalette, 256, kSmallBitmapPixels},
};

}  // namespace

const fsx::ResourceTable GaugeResources = {sizeof kBitmaps / sizeof kBitmaps[0], kBitmaps};
