/*
 * Clears ten containers inside the engine that GetIsisProtocolConfigImpl hands out, leaving the
 * engine object itself in place for the next test to use.
 */
#include "engine_state.h"

#include "IsisProtocolConfigImpl.h"

namespace isis_test {

void ForgetAllPorts() {
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  e.StatusDelegatePorts.clear();
  e.LastHandleLists.clear();
  e.HandlesToDelete.clear();
  e.PendingInterfaces.clear();
  e.Ipv4IfHandles.clear();
  e.Ipv6GlobalIfHandles.clear();
  e.Ipv6LinkLocalIfHandles.clear();
  e.RouterIdIfHandles.clear();
  e.InterfaceReplyDone.clear();
  e.DirtyClearedRouters.clear();
}

}  // namespace isis_test
