/*
 * The public appenders all go through one template that turns the value into text with a string
 * stream, pads it and hands it to the formatter as its next argument.
 */
#include "ResourceFormatterAppenders.h"

#include <sstream>

namespace qor::framework {

namespace {
template <typename T>
ResourceFormatter& Append(ResourceFormatter& f, const T& value) {
  std::ostringstream os;
  os << value;
  std::string arg = os.str();
  // With width 5 and fill '0', 42 becomes "00042"; text already long enough is left whole.
  if (arg.size() < f.GetMinWidth()) arg.insert(0, f.GetMinWidth() - arg.size(), f.GetFillChar());
  f.AddArgument(std::move(arg));
  return f;
}
}  // namespace

// Streaming a null pointer is undefined; it appends an empty argument.
ResourceFormatter& operator<<(ResourceFormatter& f, const char* text) { return Append(f, text ? text : ""); }
ResourceFormatter& operator<<(ResourceFormatter& f, const std::string& text) { return Append(f, text); }
ResourceFormatter& operator<<(ResourceFormatter& f, int32_t value) { return Append(f, value); }
ResourceFormatter& operator<<(ResourceFormatter& f, uint32_t value) { return Append(f, value); }

}  // namespace qor::framework
