#pragma once

#include <tuple>
#include <utility>

// Every record lists its members once, in message order: tie() gives them as a
// tuple of references (const and mutable), which equality, the message writers
// and readers walk member by member.
#define NGC1_FIELDS(...)                             \
  auto tie() const { return std::tie(__VA_ARGS__); } \
  auto tie() { return std::tie(__VA_ARGS__); }

namespace ngc_1_bll {

// Member by member; lists element by element.
template <class T, class = decltype(std::declval<const T&>().tie())>
bool operator==(const T& a, const T& b) {
  return a.tie() == b.tie();
}

template <class T, class = decltype(std::declval<const T&>().tie())>
bool operator!=(const T& a, const T& b) {
  return !(a == b);
}

}  // namespace ngc_1_bll
