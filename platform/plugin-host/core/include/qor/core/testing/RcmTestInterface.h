#pragma once
// Tests only: what a port's hardware would report in its capability database.
#include <string>
#include <variant>

#include "qor/core/Capabilities.h"

namespace qor::core {

class CPort;

class RcmTestInterface {
 public:
  static void SetCapability(CPort& port, const std::string& group, const std::string& name,
                            std::variant<int32_t, std::string> value);
  static void RemoveCapability(CPort& port, const std::string& group, const std::string& name);
  static void Reset();
};

}  // namespace qor::core
