#pragma once
// How a validation finding reaches the host: the location is the reporting
// source path immediately followed by the line number, the message the
// formatted text of a template. The engine's checks and a protocol's own
// checks report the same way.
#include <string>

#include "qor/core/Validation.h"
#include "qor/framework/Resource.h"

namespace qor::travex {

inline void ReportFinding(qor::core::ValidationContext& context, bool isError, const char* source, int line,
                          const qor::framework::ResourceFormatter& message) {
  const std::string location = std::string(source) + std::to_string(line);
  if (isError)
    context.AddError(location, message.ToString());
  else
    context.AddWarning(location, message.ToString());
}

}  // namespace qor::travex
