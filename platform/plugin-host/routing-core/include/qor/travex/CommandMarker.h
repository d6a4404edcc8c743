#pragma once
// The routing core's command markers: a protocol command marks where its
// flap begins, so the host can time what the routers do afterwards.
#include <string>

namespace qor::framework {
class CCommand;
}

namespace qor::travex {

class CCommandMarkerHelper {
 public:
  // Marks the start of the command's flap, named for the user.
  static void MarkFlapBegin(qor::framework::CCommand* command, const std::string& name);
};

}  // namespace qor::travex
