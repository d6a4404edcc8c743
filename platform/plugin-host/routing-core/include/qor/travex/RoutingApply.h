#pragma once
// The routing core's share of an apply: the "RoutingApply" sub-context of
// the host's apply context, registered when the library loads.
#include <string>
#include <vector>

#include "qor/core/Apply.h"

namespace qor::core {
class CPort;
}

namespace qor::travex {

inline constexpr const char* kRoutingApplySubContextName = "RoutingApply";

class RoutingApplySubContext : public qor::core::ApplySubContext {
 public:
  // The ports whose routing configuration was sent in this apply; the
  // engines keep it sorted and free of duplicates.
  std::vector<qor::core::CPort*>& GetPortList() { return ports_; }
  const std::vector<qor::core::CPort*>& GetPortList() const { return ports_; }

 private:
  std::vector<qor::core::CPort*> ports_;
};

}  // namespace qor::travex
