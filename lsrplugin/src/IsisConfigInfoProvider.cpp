/*
 * Builds summary rows by walking from the input handles to router configurations, their LSPs, the
 * route blocks below these and finally the network blocks. CollectConfigInfo chooses between two
 * layouts: one list over routers, with totals if the active project is among the inputs, or one
 * group per port. In both, router rows are appended at the end and totals are inserted at the
 * front, so the order of these calls shapes the result. Counts flow up from GetLspAndIpCnt through
 * CountsOf into per-router rows and running totals.
 */
#include "IsisConfigInfoProvider.h"

#include <algorithm>
#include <string>

#include "BllAssert.h"
#include "IsisLspConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"

namespace qor::isis {

using namespace qor::framework;

namespace {

constexpr const char* kSource = "src\\IsisConfigInfoProvider";
constexpr const char* kProtocol = "ISIS";

#define CONFIG_INFO_ASSERT(cond, message, expression) TRAVEX_ASSERT(cond, message, expression, kSource)

// The zero initialisers matter: GetLspAndIpCnt adds to the route counters and leaves the LSP
// counter untouched for a router without LSPs.
struct Counts {
  uint32_t lsp = 0;
  uint32_t ipv4Internal = 0;
  uint32_t ipv4External = 0;
  uint32_t ipv6Internal = 0;
  uint32_t ipv6External = 0;

  Counts& operator+=(const Counts& o) {
    lsp += o.lsp;
    ipv4Internal += o.ipv4Internal;
    ipv4External += o.ipv4External;
    ipv6Internal += o.ipv6Internal;
    ipv6External += o.ipv6External;
    return *this;
  }
};

// Gives the rows a fixed order that does not depend on how the lookup returned the objects.
void SortByHandle(ScriptableVec& v) {
  std::stable_sort(v.begin(), v.end(), [](const CScriptable* a, const CScriptable* b) {
    return a->GetObjectHandle() < b->GetObjectHandle();
  });
}

// The input need not name objects of the wanted class directly: callers below pass a port's handle
// to get the router configurations that belong to it.
ScriptableVec Find(uint32_t cls, const std::vector<Handle>& handles) {
  ScriptableVec out;
  CCommand::ProcessInputHandleVec(ClassId(cls), handles, out);
  return out;
}

// Sum over the blocks and their network-block children.
uint32_t NetworkCount(const ScriptableVec& blocks) {
  // Blocks with network children of 10 and 5 give 15. A child that is not a network block adds
  // nothing.
  uint32_t n = 0;
  for (CScriptable* b : blocks) {
    ScriptableVec nets;
    b->GetObjects(nets, ClassId(qor::core::CNetworkBlock::CLASS_ID), RelationType::ParentChild());
    for (CScriptable* net : nets)
      if (auto* nb = dynamic_cast<qor::core::CNetworkBlock*>(net)) n += nb->GetNetworkCount();
  }
  return n;
}

// Inserting can invalidate iterators into the list, so callers pass a fresh begin() or end() for
// each row and never reuse one.
void AddRow(ConfigInfoVec& rows, ConfigInfoVec::iterator at, const std::string& category, const char* label,
            uint32_t value) {
  rows.insert(at, ConfigInfo(ConfigInfo::AppendCategory(category, label), ConvertToString(value)));
}

// The router's own rows, each only when its count is not 0.
void AppendRouterRows(ConfigInfoVec& rows, const std::string& category, const Counts& c) {
  // Listed in display order, because each row is appended behind the one before.
  const std::pair<const char*, uint32_t> items[] = {{"LSP", c.lsp},
                                                    {"Internal IPv4 Routes", c.ipv4Internal},
                                                    {"External IPv4 Routes", c.ipv4External},
                                                    {"Internal IPv6 Routes", c.ipv6Internal},
                                                    {"External IPv6 Routes", c.ipv6External}};
  for (const auto& [label, value] : items)
    if (value != 0) AddRow(rows, rows.end(), category, label, value);
}

// Totals at the front, each only when not 0; every insertion goes first,
// so the list reads "Routers", "LSP", ..., "External IPv6 Routes".
void InsertTotals(ConfigInfoVec& rows, const std::string& category, const Counts& c, uint32_t routers) {
  // Listed in reverse of the display order. With 3 LSPs and 2 routers, LSP goes to the front first
  // and Routers then goes before it. The front is that of the whole list, so the totals also
  // precede rows that were there before the call.
  const std::pair<const char*, uint32_t> items[] = {{"External IPv6 Routes", c.ipv6External},
                                                    {"Internal IPv6 Routes", c.ipv6Internal},
                                                    {"External IPv4 Routes", c.ipv4External},
                                                    {"Internal IPv4 Routes", c.ipv4Internal},
                                                    {"LSP", c.lsp},
                                                    {"Routers", routers}};
  for (const auto& [label, value] : items)
    if (value != 0) AddRow(rows, rows.begin(), category, label, value);
}

Counts CountsOf(const CScriptable& cfg) {
  Counts c;
  // The LSP counter comes last in this call although it is the first field. All five arguments
  // have the same type, so a swapped pair would compile unnoticed.
  IsisConfigInfoProvider::GetLspAndIpCnt(cfg.GetObjectHandle(), c.ipv4Internal, c.ipv4External,
                                         c.ipv6Internal, c.ipv6External, c.lsp);
  return c;
}

}  // namespace

namespace load {
// Calling the getter is enough, since its first call does the registration.
void IsisConfigInfoProvider() { GetIsisConfigInfoProvider(); }
}  // namespace load

// The static initialiser runs once, so repeated calls do not register the provider again. The
// instance is static as well, which keeps the registered pointer valid after the function returns.
IsisConfigInfoProvider& GetIsisConfigInfoProvider() {
  static IsisConfigInfoProvider* provider = [] {
    static IsisConfigInfoProvider instance;
    CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(&instance);
    return &instance;
  }();
  return *provider;
}

void IsisConfigInfoProvider::CollectConfigInfo(const std::vector<Handle>& inputHandles, ConfigInfoVec& rows) {
  ScriptableVec routers = Find(CIsisRouterConfig::CLASS_ID, inputHandles);
  SortByHandle(routers);

  // Needs an active project, as the result is dereferenced at once.
  const Handle projectHandle = CProject::GetCurrentActiveInstance()->GetObjectHandle();
  const bool projectMode =
      std::find(inputHandles.begin(), inputHandles.end(), projectHandle) != inputHandles.end();
  std::string baseCategory;
  ScriptableVec ports;
  // In project mode the port list is left empty on purpose, which leads into the first branch
  // below even when the project has ports.
  if (projectMode)
    baseCategory = ConfigInfo::GetProjectCategory(kProtocol);
  else
    ports = Find(qor::core::CPort::CLASS_ID, inputHandles);

  // Taken for a project or for inputs without ports. Without a project the base category is empty
  // and only the router rows are written, with no totals.
  if (ports.empty()) {
    Counts totals;
    uint32_t routerCount = 0;
    for (CScriptable* r : routers) {
      auto* isisR = dynamic_cast<CIsisRouterConfig*>(r);
      CONFIG_INFO_ASSERT(isisR, "Internal Error: IsisRouterConfig not found while collecting IsisConfigInfo",
                         "isisR");
      auto* rtr = dynamic_cast<qor::core::CRouter*>(isisR->GetParent());
      CONFIG_INFO_ASSERT(rtr, "Internal Error: Unable to get Router from IsisRouterConfig in IsisConfigInfo",
                         "rtr");
      const std::string category = ConfigInfo::GetInstanceCategory(*rtr, baseCategory, "");
      const Counts c = CountsOf(*isisR);
      AppendRouterRows(rows, category, c);
      totals += c;
      ++routerCount;
    }
    if (projectMode) {
      InsertTotals(rows, baseCategory, totals, routerCount);
      uint32_t portCount = 0;
      // Ports are looked up again here because the list above was left empty in this mode.
      for (CScriptable* p : Find(qor::core::CPort::CLASS_ID, inputHandles)) {
        auto* port = dynamic_cast<qor::core::CPort*>(p);
        CONFIG_INFO_ASSERT(
            port, "Internal Error: Port not found while collecting Project level IsisConfigInfo", "port");
        // Counts ports that carry IS-IS, not routers: of four ports, one with two routers and
        // three with none, the result is 1.
        if (!Find(CIsisRouterConfig::CLASS_ID, {port->GetObjectHandle()}).empty()) ++portCount;
      }
      // Inserted after the totals, so it ends up above the Routers row.
      if (portCount != 0) AddRow(rows, rows.begin(), baseCategory, "Ports ", portCount);
    }
    return;
  }

  // From here on routers are taken from each port. The router list built at the top is not used,
  // so a router outside these ports gets no rows.
  SortByHandle(ports);
  for (CScriptable* p : ports) {
    auto* port = dynamic_cast<qor::core::CPort*>(p);
    CONFIG_INFO_ASSERT(port, "Internal Error: Port not found while collecting Port level IsisConfigInfo",
                       "port");
    const std::string portCategory = ConfigInfo::GetPortCategory(*port, kProtocol);
    // Fresh for every port, so the totals of one port do not run into the next.
    Counts totals;
    uint32_t routerCount = 0;
    for (CScriptable* r : Find(CIsisRouterConfig::CLASS_ID, {port->GetObjectHandle()})) {
      auto* isisR = dynamic_cast<CIsisRouterConfig*>(r);
      CONFIG_INFO_ASSERT(
          isisR, "Internal Error: IsisRouterConfig not found while collecting Port level IsisConfigInfo",
          "isisR");
      auto* rtr = dynamic_cast<qor::core::CRouter*>(isisR->GetParent());
      CONFIG_INFO_ASSERT(
          rtr, "Internal Error: Unable to get Router from IsisRouterConfig in port level IsisConfigInfo",
          "rtr");
      const Counts c = CountsOf(*isisR);
      AppendRouterRows(rows, ConfigInfo::GetInstanceCategory(*rtr, portCategory, ""), c);
      totals += c;
      ++routerCount;
    }
    // Each port's totals go before everything already collected. For ports A and B the list reads
    // B's totals, A's totals, A's routers, B's routers; the category in each row tells them apart.
    InsertTotals(rows, portCategory, totals, routerCount);
  }
}

// The four route counters are added to, while lspCount is overwritten, so the caller must set all
// of them to a start value.
void IsisConfigInfoProvider::GetLspAndIpCnt(Handle routerCfg, uint32_t& ipv4Internal, uint32_t& ipv4External,
                                            uint32_t& ipv6Internal, uint32_t& ipv6External,
                                            uint32_t& lspCount) {
  auto* isisR = dynamic_cast<CIsisRouterConfig*>(CHandleRegistry::Instance().Get(routerCfg));
  CONFIG_INFO_ASSERT(
      isisR, "Internal Error: IsisRouterConfig not found while collecting IsisConfigInfo in GetLspAndIpCnt",
      "isisR");
  ScriptableVec lsps;
  isisR->GetObjects(lsps, ClassId(CIsisLspConfig::CLASS_ID), RelationType::ParentChild());
  // Leaves all five counters as they were, lspCount included.
  if (lsps.empty()) return;
  for (CScriptable* l : lsps) {
    auto* lspCfg = dynamic_cast<CIsisLspConfig*>(l);
    CONFIG_INFO_ASSERT(
        lspCfg, "Internal Error: IsisLspConfig not found while collecting IsisConfigInfo in GetLspAndIpCnt",
        "lspCfg");
    // Pairs each route class with its internal and external counter, so both families run through
    // the same loop.
    const std::pair<uint32_t, std::pair<uint32_t*, uint32_t*>> families[] = {
        {CIpv4IsisRoutesConfig::CLASS_ID, {&ipv4Internal, &ipv4External}},
        {CIpv6IsisRoutesConfig::CLASS_ID, {&ipv6Internal, &ipv6External}}};
    for (const auto& [cls, out] : families) {
      // Declared inside the loop because SeparateIntExtRt appends to its outputs without clearing
      // them.
      ScriptableVec blocks, internal, external;
      lspCfg->GetObjects(blocks, ClassId(cls), RelationType::ParentChild());
      SeparateIntExtRt(blocks, internal, external);
      if (!internal.empty()) *out.first += NetworkCount(internal);
      if (!external.empty()) *out.second += NetworkCount(external);
    }
  }
  lspCount = static_cast<uint32_t>(lsps.size());
}

void IsisConfigInfoProvider::SeparateIntExtRt(const ScriptableVec& blocks, ScriptableVec& internal,
                                              ScriptableVec& external) {
  for (CScriptable* b : blocks) {
    // The cast serves only to read the route type. The original pointer is what goes into the
    // output lists, in input order.
    auto* isisRoutes = dynamic_cast<CIsisRouteParams*>(b);
    CONFIG_INFO_ASSERT(
        isisRoutes,
        "In IsisConfigInfoProvider::SeparateIntExtRt unable to typecast from iterator to IsisRoutesParam",
        "isisRoutes");
    if (isisRoutes->GetRouteType() == CIsisRouteParams::INTERNAL)
      internal.push_back(b);
    else if (isisRoutes->GetRouteType() == CIsisRouteParams::EXTERNAL)
      external.push_back(b);
  }
}

}  // namespace qor::isis
