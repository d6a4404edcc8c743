#pragma once
// Test-only switches of the routing-core stand-in. Deliverables never
// include this.
#include <cstdint>
#include <string>
#include <vector>

#include "qor/framework/Types.h"

namespace qor::travex {

// One CCommandMarkerHelper::MarkFlapBegin: the command's handle and class,
// and the name it was marked with.
struct FlapMark {
  qor::framework::Handle command = qor::framework::NULL_HANDLE;
  uint32_t commandClass = 0;
  std::string name;
};

class RoutingTestInterface {
 public:
  // Makes CRouterConfig::CreateBfdRouterConfig fail (true) or work again.
  static void SetCreateBfdRouterConfigFails(bool fails);
  // Every flap mark, in order.
  static const std::vector<FlapMark>& GetFlapMarks();
  static void ClearFlapMarks();
};

}  // namespace qor::travex
