// Building the objects a test works on: ports, emulated routers with their
// interfaces and IS-IS router configurations, and any object by class id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"
#include "qor/framework/Scriptable.h"

namespace isis_test {

// The active project.
qor::framework::CScriptable* Project();

// An object of `cls` under `parent`, or null when it cannot be created.
qor::framework::CScriptable* Create(uint32_t cls, qor::framework::CScriptable* parent);
// The same, and the test fails when it cannot be created.
qor::framework::CScriptable* Make(uint32_t cls, qor::framework::CScriptable* parent);
template <typename T>
T* Make(uint32_t cls, qor::framework::CScriptable* parent) {
  return dynamic_cast<T*>(Make(cls, parent));
}

// A test port in the project, named when a name is given.
qor::core::CPort* MakePort(const std::string& name = std::string());

// What MakeRouter builds.
struct RouterSpec {
  // The router's id; unset leaves the host's default.
  std::optional<uint32_t> routerId;
  // The router's name; its configuration is named "rc-" + name.
  std::string name;
  // Ethernet II below an IPv4 interface, the router's top-level interface
  // and the one its configuration uses.
  bool ethernet = true;
  bool ipv4 = true;
};

struct TestRouter {
  qor::core::CRouter* router = nullptr;
  qor::core::CEthIIIf* eth = nullptr;
  qor::core::CIpv4If* ipv4 = nullptr;
  qor::isis::CIsisRouterConfig* cfg = nullptr;
};

// An emulated router in the project, placed on `port` when one is given,
// with its IS-IS router configuration.
TestRouter MakeRouter(qor::core::CPort* port, const RouterSpec& spec);
// The usual one: IPv4 over Ethernet II with the given router id.
TestRouter MakeRouter(qor::core::CPort* port, uint32_t routerId);

// An LSP under a router configuration, named when a name is given.
qor::isis::CIsisLspConfig* MakeLsp(qor::framework::CScriptable* config,
                                   const std::string& name = std::string());
// Route blocks under an LSP, their network blocks holding `count` networks
// of `prefix` bits.
qor::isis::CIpv4IsisRoutesConfig* AddIpv4Routes(qor::framework::CScriptable* lsp, uint32_t count,
                                                uint8_t prefix = 24);
qor::isis::CIpv6IsisRoutesConfig* AddIpv6Routes(qor::framework::CScriptable* lsp, uint32_t count,
                                                uint8_t prefix = 64);
// A neighbour under an LSP (with the traffic-engineering child the host
// gives it).
qor::isis::CIsisLspNeighborConfig* AddNeighbor(qor::framework::CScriptable* lsp);

}  // namespace isis_test
