// The text an information item shows this frame.
#pragma once

#include "isis_display.h"

// Prefix, value and suffix, each of up to kInfoTextChars characters.
constexpr int kInfoItemTextChars = 3 * kInfoTextChars + 1;

// Prefix, value and suffix joined while the item's compose flag is set, else
// the value alone. Returns text.
const char16_t* InfoItemText(const InfoItem& item, char16_t (&text)[kInfoItemTextChars]);
