// Command markers. The stand-in has no timeline to put them on, so it keeps
// them for tests.
#include "qor/travex/CommandMarker.h"

#include <vector>

#include "qor/framework/Command.h"
#include "qor/travex/testing/RoutingTestInterface.h"

namespace qor::travex {

namespace {
std::vector<FlapMark>& Marks() {
  static auto* marks = new std::vector<FlapMark>();
  return *marks;
}
}  // namespace

void CCommandMarkerHelper::MarkFlapBegin(qor::framework::CCommand* command, const std::string& name) {
  FlapMark mark;
  mark.name = name;
  if (command) {
    mark.command = command->GetObjectHandle();
    mark.commandClass = command->GetClassId().GetAsInt();
  }
  Marks().push_back(std::move(mark));
}

const std::vector<FlapMark>& RoutingTestInterface::GetFlapMarks() { return Marks(); }
void RoutingTestInterface::ClearFlapMarks() { Marks().clear(); }

}  // namespace qor::travex
