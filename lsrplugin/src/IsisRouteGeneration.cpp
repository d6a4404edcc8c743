// Route generation over the generated LSPs, the IS-IS route callback of the
// routing core's route generator, and the generator's summary.
#include <map>
#include <sstream>

#include "IsisGeneratorSupport.h"
#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisLspGenParams.h"
#include "IsisRouteParams.h"
#include "IsisRouteTopologyGenerator.h"
#include "IsisRouterConfig.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RoutingObjects.h"

ISIS_DEFINE_DEV_LOGGER()

namespace {

using qor::isis::generator::kGeneratorSource;

#define ROUTES_LOG(level, method, streamExpr) \
  TRAVEX_LOG_AT(DevLogger(), level, method, kGeneratorSource, streamExpr)
#define ROUTES_INFO(streamExpr) ROUTES_LOG(::qor::framework::LOG_INFO, Info, streamExpr)
#define ROUTES_ERROR(streamExpr) ROUTES_LOG(::qor::framework::LOG_ERROR, Error, streamExpr)

}  // namespace

namespace qor::isis {

using namespace qor::framework;
using qor::travex::CRouteGenParams;
using qor::travex::CWizRouteGenRouteData;

namespace {

// The largest narrow metric a route block takes.
constexpr uint16_t kMaxNarrowMetric = 63;

using generator::CreateUnder;
using generator::IsisConfig;

}  // namespace

// Works through the route blocks one at a time on a single shared generator: load the block's
// parameters, bind an address assignment, list the advertising routers by port, then generate.
// Routes reach the LSPs through the CWizRouteGenIsisRouter objects placed in the port data, so the
// router LSPs must already be in the cache.
void CIsisRouteTopologyGenerator::CreateRoutes(qor::travex::CWizardLinkStateTopology& topology) {
  qor::travex::CWizRouteGenerator generator;
  // Earlier assignments stay alive for the whole loop because later blocks read their ranges to
  // avoid handing out the same addresses.
  std::vector<std::unique_ptr<qor::travex::CWizRouteAssignment>> used;
  const ScriptableVec children = params_.GetObjects(CRouteGenParams::CLASS_ID);
  ROUTES_INFO("Got " << children.size() << " routeParams.");
  std::vector<qor::travex::CWizardLinkStateRouter*> advertising;
  for (CScriptable* child : children) {
    auto* routeGen = dynamic_cast<CRouteGenParams*>(child);
    if (!routeGen || routeGen->GetCount() == 0) continue;
    routeGen->InitWizRouteGeneratorParams(generator);
    std::unique_ptr<qor::travex::CWizRouteAssignment> assignment =
        CreateWizRouteAssignment(generator, *routeGen, topology, used);
    if (!assignment) continue;
    topology.GetAdvertisingRouterIds(advertising, *routeGen);
    BuildRouteGenData(generator.GetRouteGenData(), advertising, *routeGen);
    // Without a participating port nothing is generated, and the assignment is dropped, so its
    // range stays open to later blocks.
    if (generator.GetPortCount() != 0) {
      generator.GenerateRoutes();
      used.push_back(std::move(assignment));
    }
  }
}

std::unique_ptr<qor::travex::CWizRouteAssignment> CIsisRouteTopologyGenerator::CreateWizRouteAssignment(
    qor::travex::CWizRouteGenerator& generator, CRouteGenParams& params,
    const qor::travex::CWizardLinkStateTopology& topology,
    const std::vector<std::unique_ptr<qor::travex::CWizRouteAssignment>>& used) const {
  if (auto* v4 = dynamic_cast<qor::travex::CIpv4RouteGenParams*>(&params)) {
    auto a = std::make_unique<qor::travex::CWizRouteAssignmentIpv4>(generator);
    // The block's own range counts only when its override is enabled; otherwise the IPv4 range in
    // params_ applies, which several blocks can share. That is why the skip ranges below matter.
    const bool own = params.GetEnableIpAddrOverride();
    a->SetAddressRange(own ? v4->GetIpAddrStart() : params_.GetIpv4AddrStart(),
                       own ? v4->GetIpAddrEnd() : params_.GetIpv4AddrEnd(), true);
    // Assignments of the other family fail the cast and are ignored, so an IPv4 block is kept
    // apart only from earlier IPv4 blocks.
    for (const auto& u : used)
      if (auto* u4 = dynamic_cast<const qor::travex::CWizRouteAssignmentIpv4*>(u.get()))
        a->AddSkipRange(u4->GetAddrStart(), u4->GetAddrEnd());
    qor::common::CIpAddress first, last;
    if (topology.GetIfIpv4AddrRange(first, last)) a->AddSkipRange(first, last);
    return a;
  }
  if (auto* v6 = dynamic_cast<qor::travex::CIpv6RouteGenParams*>(&params)) {
    auto a = std::make_unique<qor::travex::CWizRouteAssignmentIpv6>(generator);
    const bool own = params.GetEnableIpAddrOverride();
    a->SetAddressRange(own ? v6->GetIpAddrStart() : params_.GetIpv6AddrStart(),
                       own ? v6->GetIpAddrEnd() : params_.GetIpv6AddrEnd());
    for (const auto& u : used)
      if (auto* u6 = dynamic_cast<const qor::travex::CWizRouteAssignmentIpv6*>(u.get()))
        a->AddSkipRange(u6->GetAddrStart(), u6->GetAddrEnd());
    qor::common::CIpv6Address first, last;
    if (topology.GetIfIpv6AddrRange(first, last)) a->AddSkipRange(first, last);
    return a;
  }
  return nullptr;
}

// Groups the advertising routers by port, leaving out those whose IP version does not match the
// block. A port entry is made only when its first suitable router turns up, so with no such router
// the port count is zero, which CreateRoutes tests.
void CIsisRouteTopologyGenerator::BuildRouteGenData(
    qor::travex::CWizRouteGenData& data, const std::vector<qor::travex::CWizardLinkStateRouter*>& routers,
    CRouteGenParams& params) {
  // The data belongs to the shared generator and may still hold the previous block's ports.
  data.RemoveAll();
  const bool ipv6 = dynamic_cast<qor::travex::CIpv6RouteGenParams*>(&params) != nullptr;
  // Non-owning index into the entries that data owns, so routers sharing a port index land in one
  // list.
  std::map<int, qor::travex::CWizRouteGenPortDataRouterList*> ports;
  for (qor::travex::CWizardLinkStateRouter* router : routers) {
    const CIsisRouterConfig* cfg = IsisConfig(router->GetEmulatedRouter());
    if (!cfg) continue;
    const uint8_t version = cfg->GetIpVersion();
    // A dual-stack router joins blocks of both families; a single-stack one joins only its own. An
    // IPV4 router, for example, is left out when the block is IPv6.
    const bool takesPart = version == CIsisRouterConfig::IPV4_AND_IPV6 ||
                           version == (ipv6 ? CIsisRouterConfig::IPV6 : CIsisRouterConfig::IPV4);
    if (!takesPart) continue;
    auto it = ports.find(router->GetPortIndex());
    if (it == ports.end()) {
      CScriptable* port = router->GetEmulatedRouter()->GetObject(
          qor::core::CPort::CLASS_ID, RelationType(qor::core::RELATION_DEVICE_PORT));
      if (!port) continue;
      std::unique_ptr<qor::travex::CWizRouteGenPortDataRouterList> portData =
          params_.CreateWizRouteGenPortData(*port);
      qor::travex::CWizRouteGenPortDataRouterList* raw = portData.get();
      data.AddPort(std::move(portData));
      it = ports.emplace(router->GetPortIndex(), raw).first;
    }
    it->second->AddRouter(std::make_unique<CWizRouteGenIsisRouter>(*this, *router));
  }
}

// Creates one route block under the LSP and fills in metric, type, up/down bit and route data.
// Both the route callback and the loopback advertisement of CreateRouterLspConfig come through
// here, so the summary covers both. Returns null when the block cannot be created or the route is
// of neither family.
qor::travex::CRouteParams* CIsisRouteTopologyGenerator::AddRouteToLsp(CIsisLspConfig& lsp,
                                                                      const CWizRouteGenRouteData& route,
                                                                      uint16_t metric, uint8_t routeType,
                                                                      bool upDown) {
  AddRouteSummaryCounts(lsp.GetLevel(), routeType, route);
  CIsisRouteParams* block = nullptr;
  if (route.GetType() == CWizRouteGenRouteData::IPV4) {
    if (auto* v4 = CreateUnder<CIpv4IsisRoutesConfig>(CIpv4IsisRoutesConfig::CLASS_ID, lsp)) {
      // The narrow metric is 6 bits: a larger metric is sent as the largest.
      v4->SetMetric(static_cast<uint8_t>(metric <= kMaxNarrowMetric ? metric : kMaxNarrowMetric));
      // Not capped: a metric of 100 is stored as 63 in the narrow field and as 100 here.
      v4->SetWideMetric(metric);
      block = v4;
    }
  } else if (route.GetType() == CWizRouteGenRouteData::IPV6) {
    if (auto* v6 = CreateUnder<CIpv6IsisRoutesConfig>(CIpv6IsisRoutesConfig::CLASS_ID, lsp)) {
      v6->SetWideMetric(metric);
      block = v6;
    }
  }
  if (!block) {
    ROUTES_ERROR("Error getting ISIS route params");
    return nullptr;
  }
  // The two enumerations are separate types and are matched by name, not by value; any other type
  // leaves the block's route type as it was created.
  if (routeType == CIsisLspGenRouteAttrParams::INTERNAL)
    block->SetRouteType(CIsisRouteParams::INTERNAL);
  else if (routeType == CIsisLspGenRouteAttrParams::EXTERNAL)
    block->SetRouteType(CIsisRouteParams::EXTERNAL);
  block->SetUpDown(upDown ? 1 : 0);
  params_.SetRouteParams(route, *block);
  return block;
}

void CIsisRouteTopologyGenerator::AddRouteSummaryCounts(uint8_t level, uint8_t routeType,
                                                        const CWizRouteGenRouteData& route) {
  SummaryBlock& block = summary_[level == 1 ? 0 : 1];
  const bool duplicate = route.GetRouteUsage() == CWizRouteGenRouteData::SECONDARY;
  size_t counter = 0;
  if (route.GetType() == CWizRouteGenRouteData::IPV4 && routeType == CIsisLspGenRouteAttrParams::INTERNAL)
    counter = IPV4_INTERNAL_ROUTES;
  else if (route.GetType() == CWizRouteGenRouteData::IPV6 &&
           routeType == CIsisLspGenRouteAttrParams::INTERNAL)
    counter = IPV6_INTERNAL_ROUTES;
  else if (route.GetType() == CWizRouteGenRouteData::IPV4 &&
           routeType == CIsisLspGenRouteAttrParams::EXTERNAL)
    counter = IPV4_EXTERNAL_ROUTES;
  else if (route.GetType() == CWizRouteGenRouteData::IPV6 &&
           routeType == CIsisLspGenRouteAttrParams::EXTERNAL)
    counter = IPV6_EXTERNAL_ROUTES;
  else
    return;
  // Each duplicate counter must directly follow its plain counter in the enumeration for this
  // offset to work. A SECONDARY IPv4 external route with a count of 500 at level 2 adds 500 to
  // summary_[1][IPV4_EXTERNAL_ROUTES + 1]; UNIQUE and PRIMARY routes go to the plain counter.
  block[counter + (duplicate ? 1 : 0)] += route.GetRouteCount();
}

std::string CIsisRouteTopologyGenerator::GetSummary() const {
  std::ostringstream os;
  os << "ISIS LSP Generator Summary Information\n";
  for (uint8_t level = 1; level <= 2; ++level) {
    const SummaryBlock& b = GetSummaryBlock(level);
    // A level with no system LSPs and no plain routes gets no section, so a level that was not
    // generated stays out of the text.
    if (b[SYSTEM_LSPS] == 0 && b[IPV4_INTERNAL_ROUTES] == 0 && b[IPV6_INTERNAL_ROUTES] == 0 &&
        b[IPV4_EXTERNAL_ROUTES] == 0 && b[IPV6_EXTERNAL_ROUTES] == 0)
      continue;
    // The cast matters: a uint8_t would be written as a character, not as a number.
    os << "\nLevel " << int(level) << "\n\n";
    os << "    System LSPs: " << b[SYSTEM_LSPS] << "\n";
    os << "    Pseudonode LSPs: " << b[PSEUDONODE_LSPS] << "\n";
    os << "    IPv4 Internal Routes: " << b[IPV4_INTERNAL_ROUTES] << "\n";
    os << "    Duplicate IPv4 Internal Routes: " << b[DUPLICATE_IPV4_INTERNAL_ROUTES] << "\n";
    os << "    IPv4 External Routes: " << b[IPV4_EXTERNAL_ROUTES] << "\n";
    os << "    Duplicate IPv4 External Routes: " << b[DUPLICATE_IPV4_EXTERNAL_ROUTES] << "\n";
    os << "    IPv6 Internal Routes: " << b[IPV6_INTERNAL_ROUTES] << "\n";
    os << "    Duplicate IPv6 Internal Routes: " << b[DUPLICATE_IPV6_INTERNAL_ROUTES] << "\n";
    os << "    IPv6 External Routes: " << b[IPV6_EXTERNAL_ROUTES] << "\n";
    os << "    Duplicate IPv6 External Routes: " << b[DUPLICATE_IPV6_EXTERNAL_ROUTES] << "\n";
  }
  return os.str();
}

}  // namespace qor::isis

// Takes one route from the route generator and writes it to this router's LSP at each level the
// router takes part in, with metric and category chosen from the route's usage. Relies on the
// cached router LSPs made by CreateRouterLspConfig.
void CWizRouteGenIsisRouter::AddRoute(const qor::travex::CWizRouteGenRouteData& route) {
  using qor::isis::CIsisLspGenRouteAttrParams;
  using qor::travex::CWizRouteGenRouteData;
  std::vector<uint8_t> levels;
  generator_.GetLevels(router_, levels);
  const bool bothLevels = levels.size() == 2;
  for (uint8_t level : levels) {
    qor::isis::CIsisLspConfig* lsp = generator_.GetRouterLspConfig(router_, level);
    if (!lsp) {
      ROUTES_ERROR("Error getting ISIS Router Lsp Config");
      return;
    }
    // In IS-IS the up/down bit marks a prefix passed down from level 2 into level 1, which keeps
    // it from being advertised back up. On a router with both levels the level 1 copy gets the bit
    // and the level 2 copy does not; a router on level 1 alone leaves it clear.
    const bool upDown = bothLevels && level == 1;
    const CIsisLspGenRouteAttrParams* attrs =
        CIsisLspGenRouteAttrParams::GetFromRouteGenParams(GetCurrentRouteGenParams());
    if (!attrs) {
      ROUTES_ERROR("Error getting ISIS route attributes");
      return;
    }
    const uint8_t usage = route.GetRouteUsage();
    // UNIQUE and PRIMARY routes share the primary metric; only the duplicate copy takes the
    // secondary one.
    const uint16_t metric =
        usage == CWizRouteGenRouteData::SECONDARY ? attrs->GetSecondaryMetric() : attrs->GetPrimaryMetric();
    qor::travex::CRouteParams* block =
        generator_.AddRouteToLsp(*lsp, route, metric, attrs->GetRouteType(), upDown);
    if (!block) continue;
    switch (usage) {
      case CWizRouteGenRouteData::UNIQUE:
        block->SetRouteCategory(qor::travex::CRouteParams::UNIQUE);
        break;
      case CWizRouteGenRouteData::PRIMARY:
        block->SetRouteCategory(qor::travex::CRouteParams::PRIMARY);
        break;
      case CWizRouteGenRouteData::SECONDARY:
        block->SetRouteCategory(qor::travex::CRouteParams::SECONDARY);
        break;
      default:
        break;
    }
  }
}
