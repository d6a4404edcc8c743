#pragma once
// Appending arguments to the host's ResourceFormatter: each value is
// formatted with default stream formatting and padded in front with the
// formatter's fill character up to its minimum width.
//
//   ResourceFormatter f(IsisMsg::kCommandFailed);
//   f << "Stop Hellos" << portName;
//   std::string text = f.ToString();
//
// 8- and 16-bit numbers are promoted to the signed 32-bit appender, so they
// print as numbers. A null text pointer appends an empty argument.
#include <cstdint>
#include <string>

#include "qor/framework/Resource.h"

namespace qor::framework {

ResourceFormatter& operator<<(ResourceFormatter& f, const char* text);
ResourceFormatter& operator<<(ResourceFormatter& f, const std::string& text);
ResourceFormatter& operator<<(ResourceFormatter& f, int32_t value);
ResourceFormatter& operator<<(ResourceFormatter& f, uint32_t value);

// Lets a temporary formatter take arguments too.
template <typename T>
ResourceFormatter& operator<<(ResourceFormatter&& f, const T& value) {
  return f << value;
}

}  // namespace qor::framework
