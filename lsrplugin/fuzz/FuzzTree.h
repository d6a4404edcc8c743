#pragma once
// The small project the reply-handler fuzz targets work on, built once: one
// test port with two emulated routers, each with its IS-IS router
// configuration; the first uses IPv4 over Ethernet II, the second IPv4, a
// global and a link-local IPv6 interface. Also the engine's per-port state
// emptied between runs, so each input starts from the same engine.
#include <cstdint>

#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Scriptable.h"
#include "qor/framework/Task.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace fuzz {

struct TreeRouter {
  qor::core::CRouter* router = nullptr;
  qor::core::CEthIIIf* eth = nullptr;
  qor::core::CIpv4If* ipv4 = nullptr;
  qor::core::CIpv6If* global = nullptr;
  qor::core::CIpv6If* linkLocal = nullptr;
  qor::isis::CIsisRouterConfig* cfg = nullptr;
};

struct Tree {
  qor::core::CPort* port = nullptr;
  TreeRouter routers[2];
};

template <typename T>
T* New(qor::framework::CScriptable* parent) {
  qor::framework::CScriptableCreator creator;
  auto* obj = dynamic_cast<T*>(creator.Create(qor::framework::ClassId(T::CLASS_ID), parent, true, true, 0));
  if (!obj) __builtin_trap();
  return obj;
}

inline Tree Build() {
  using namespace qor::core;
  using qor::framework::RelationType;
  // A handler that waits for nothing must not run into the idle guard over a long run.
  qor::framework::CTaskManager::Instance().SetIdleYieldLimit(0);
  Tree t;
  qor::framework::CProject* project = qor::framework::CProject::GetCurrentActiveInstance();
  t.port = New<CPort>(project);
  for (int i = 0; i < 2; ++i) {
    TreeRouter& r = t.routers[i];
    r.router = New<CRouter>(project);
    r.router->AddObject(*t.port, RelationType(RELATION_DEVICE_PORT));
    r.eth = New<CEthIIIf>(r.router);
    r.ipv4 = New<CIpv4If>(r.router);
    r.ipv4->AddObject(*r.eth, RelationType(RELATION_STACKED_ON));
    r.cfg = New<qor::isis::CIsisRouterConfig>(r.router);
    r.cfg->AddObject(*r.ipv4, RelationType(RELATION_USES_IF));
    if (i == 1) {
      r.global = New<CIpv6If>(r.router);
      r.global->SetAddress(qor::common::CIpv6Address("2001:db8::7"));
      r.global->AddObject(*r.eth, RelationType(RELATION_STACKED_ON));
      r.linkLocal = New<CIpv6If>(r.router);
      r.linkLocal->SetAddress(qor::common::CIpv6Address("fe80::7"));
      r.linkLocal->AddObject(*r.eth, RelationType(RELATION_STACKED_ON));
      r.cfg->AddObject(*r.global, RelationType(RELATION_USES_IF));
      r.cfg->AddObject(*r.linkLocal, RelationType(RELATION_USES_IF));
    }
  }
  qor::framework::CObjectChangeTracker::Instance().Commit();
  return t;
}

inline Tree& TheTree() {
  static Tree tree = Build();
  return tree;
}

// Also what the loggers kept: a long run must not grow without end.
inline void ForgetPorts(IsisProtocolConfigImpl& e) {
  qor::framework::LoggerTestInterface::ClearEntries();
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

// The user context a reply comes with: none, an object that is no port, or the port.
inline void* Context(uint8_t choice, Tree& t) {
  switch (choice % 3) {
    case 0:
      return nullptr;
    case 1:
      return static_cast<qor::framework::CScriptable*>(t.routers[0].router);
    default:
      return static_cast<qor::framework::CScriptable*>(t.port);
  }
}

}  // namespace fuzz
