#pragma once
// Test-only access to the apply machinery. Deliverables never include this.
#include <vector>

#include "qor/core/Apply.h"

namespace qor::core {

class ApplyTestInterface {
 public:
  // Errors of reply delegates that ran outside any apply, oldest first.
  static std::vector<ApplyError> TakeLateReplyErrors();
};

}  // namespace qor::core
