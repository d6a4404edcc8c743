#pragma once
// Test-only switches of the routing-core stand-in. Deliverables never
// include this.

namespace qor::travex {

class RoutingTestInterface {
 public:
  // Makes CRouterConfig::CreateBfdRouterConfig fail (true) or work again.
  static void SetCreateBfdRouterConfigFails(bool fails);
};

}  // namespace qor::travex
