#pragma once
// The routing core's MPLS result notifications of the test ports.

namespace qor::core {
class CPort;
}

namespace qor::travex {

class CMplsResultsHandler {
 public:
  static CMplsResultsHandler& Instance();

  // Forgets the port's MPLS notifications (a port that went offline).
  void ClearNotify(qor::core::CPort* port);
};

}  // namespace qor::travex
