// The information items: their configuration and what each shows this frame.
#pragma once

#include <cstdint>

#include "geometry.h"

constexpr int kInfoTextChars = 19;
constexpr int kInfoItemCount = 25;

enum BaroFormat : std::int32_t { kBaroNone = 0, kBaroInHg = 1, kBaroMb = 2 };

struct InfoItem {
  std::int32_t display_mode;
  char16_t label[kInfoTextChars + 1];
  char16_t prefix[kInfoTextChars + 1];
  char16_t suffix[kInfoTextChars + 1];
  char16_t value[kInfoTextChars + 1];
  PointF position;
  float threshold;
  std::int32_t alignment;
  std::int32_t compose;
  std::int32_t visible;
};

// Prefix, value and suffix, each of up to kInfoTextChars characters.
constexpr int kInfoItemTextChars = 3 * kInfoTextChars + 1;

// Prefix, value and suffix joined while the item's compose flag is set, else
// the value alone. Returns text.
const char16_t* InfoItemText(const InfoItem& item, char16_t (&text)[kInfoItemTextChars]);
