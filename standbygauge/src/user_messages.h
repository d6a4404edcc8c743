// The user messages: configured texts drawn last, over every other element.
#pragma once

#include <cstdint>

#include "geometry.h"

constexpr int kUserMessageChars = 49;
constexpr int kUserMessageCount = 10;

struct UserMessage {
  char16_t label[kUserMessageChars + 1];
  PointF position;
  std::int32_t alignment;
  std::int32_t on;
};
