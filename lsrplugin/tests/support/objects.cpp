/*
 * Creates test objects through the host's CScriptableCreator and wires them with relations. Each
 * typed helper goes through Make, which records a test failure for a null object and still returns
 * it, so the calling test keeps running. MakeRouter works from the bottom up: router, port
 * relation, Ethernet, IPv4, then the configuration, because each step links to objects built
 * before it.
 */
#include "objects.h"

#include <gtest/gtest.h>

#include "qor/common/IpAddress.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Relations.h"
#include "qor/framework/Types.h"

namespace isis_test {

using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::RelationType;

CScriptable* Project() { return qor::framework::CProject::GetCurrentActiveInstance(); }

CScriptable* Create(uint32_t cls, CScriptable* parent) {
  qor::framework::CScriptableCreator creator;
  return creator.Create(ClassId(cls), parent, true, true, 0);
}

CScriptable* Make(uint32_t cls, CScriptable* parent) {
  CScriptable* obj = Create(cls, parent);
  // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
  // value.
  EXPECT_NE(obj, nullptr) << qor::framework::FormatId(cls);
  return obj;
}

qor::core::CPort* MakePort(const std::string& name) {
  auto* port = Make<qor::core::CPort>(qor::core::CPort::CLASS_ID, Project());
  if (port && !name.empty()) port->SetName(name);
  return port;
}

TestRouter MakeRouter(qor::core::CPort* port, const RouterSpec& spec) {
  TestRouter r;
  r.router = Make<qor::core::CRouter>(qor::core::CRouter::CLASS_ID, Project());
  if (!spec.name.empty()) r.router->SetName(spec.name);
  // Tests whether an id was given, not its value, so an explicit id of 0 is still set.
  if (spec.routerId) r.router->SetRouterId(qor::common::CIpAddress(*spec.routerId));
  if (port) r.router->AddObject(*port, RelationType(qor::core::RELATION_DEVICE_PORT));
  if (spec.ethernet) r.eth = Make<qor::core::CEthIIIf>(qor::core::CEthIIIf::CLASS_ID, r.router);
  if (spec.ipv4) {
    r.ipv4 = Make<qor::core::CIpv4If>(qor::core::CIpv4If::CLASS_ID, r.router);
    // Without Ethernet the IPv4 interface is still made and stays top-level, but is stacked on
    // nothing.
    if (r.eth) r.ipv4->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    r.router->AddObject(*r.ipv4, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  }
  r.cfg = Make<qor::isis::CIsisRouterConfig>(qor::isis::CIsisRouterConfig::CLASS_ID, r.router);
  if (!spec.name.empty()) r.cfg->SetName("rc-" + spec.name);
  if (r.ipv4) r.cfg->AddObject(*r.ipv4, RelationType(qor::core::RELATION_USES_IF));
  return r;
}

TestRouter MakeRouter(qor::core::CPort* port, uint32_t routerId) {
  RouterSpec spec;
  spec.routerId = routerId;
  return MakeRouter(port, spec);
}

qor::isis::CIsisLspConfig* MakeLsp(CScriptable* config, const std::string& name) {
  auto* lsp = Make<qor::isis::CIsisLspConfig>(qor::isis::CIsisLspConfig::CLASS_ID, config);
  if (lsp && !name.empty()) lsp->SetName(name);
  return lsp;
}

namespace {
template <typename Block, typename Net>
Block* AddRoutes(CScriptable* lsp, uint32_t count, uint8_t prefix) {
  auto* block = Make<Block>(Block::CLASS_ID, lsp);
  if (!block) return nullptr;
  // The network block is looked up as a child of the route block, not created here; the count and
  // prefix length live on it.
  auto* net = dynamic_cast<Net*>(block->GetObject(ClassId(Net::CLASS_ID), RelationType::ParentChild()));
  EXPECT_NE(net, nullptr) << "network block of " << block->GetName();
  // The route block is still returned, with the failure recorded and its count and prefix left as
  // they were.
  if (!net) return block;
  net->SetNetworkCount(count);
  net->SetPrefixLength(prefix);
  return block;
}
}  // namespace

qor::isis::CIpv4IsisRoutesConfig* AddIpv4Routes(CScriptable* lsp, uint32_t count, uint8_t prefix) {
  return AddRoutes<qor::isis::CIpv4IsisRoutesConfig, qor::core::CIpv4NetworkBlock>(lsp, count, prefix);
}

qor::isis::CIpv6IsisRoutesConfig* AddIpv6Routes(CScriptable* lsp, uint32_t count, uint8_t prefix) {
  return AddRoutes<qor::isis::CIpv6IsisRoutesConfig, qor::core::CIpv6NetworkBlock>(lsp, count, prefix);
}

qor::isis::CIsisLspNeighborConfig* AddNeighbor(CScriptable* lsp) {
  return Make<qor::isis::CIsisLspNeighborConfig>(qor::isis::CIsisLspNeighborConfig::CLASS_ID, lsp);
}

}  // namespace isis_test
