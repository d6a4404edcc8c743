// The topology generator: root routers, system ids, levels, the LSP cache,
// router LSPs, point-to-point adjacencies and LAN pseudonodes.
#include "IsisRouteTopologyGenerator.h"

#include <set>
#include <sstream>

#include "BllAssert.h"
#include "IsisGeneratorSupport.h"
#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisLspGenParams.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouterConfig.h"
#include "StatusUpdater.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Task.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RoutingObjects.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

using namespace qor::framework;
using qor::common::CIpAddress;
using qor::common::CMacAddress;
using qor::travex::CWizardLinkStateRouter;
using qor::travex::CWizardLinkStateTopology;

namespace {

using qor::isis::generator::kGeneratorSource;

#define GEN_LOG(level, method, streamExpr) \
  TRAVEX_LOG_AT(DevLogger(), level, method, kGeneratorSource, streamExpr)
#define GEN_INFO(streamExpr) GEN_LOG(::qor::framework::LOG_INFO, Info, streamExpr)
#define GEN_WARN(streamExpr) GEN_LOG(::qor::framework::LOG_WARN, Warn, streamExpr)
#define GEN_ERROR(streamExpr) GEN_LOG(::qor::framework::LOG_ERROR, Error, streamExpr)

// Gives other tasks a turn during long runs; called between steps and inside the loops that create
// objects.
void Yield() { CTaskManager::CtmYield(0, nullptr, false); }

using generator::CreateUnder;
using generator::IsisConfig;

}  // namespace

CIsisRouteTopologyGenerator::CIsisRouteTopologyGenerator(CIsisLspGenParams& params)
    : params_(params), cache_(std::make_unique<CIsisLspCache>()) {}

CIsisRouteTopologyGenerator::~CIsisRouteTopologyGenerator() { DestroyRouterData(); }

// The map is keyed by the router pointers of one topology, so it is emptied before BuildRouterData
// reads a new topology and again on destruction.
void CIsisRouteTopologyGenerator::DestroyRouterData() { systemIds_.clear(); }

// An unknown router yields a default-constructed address rather than an error, so the ids must
// have been assigned by BuildRouterData first.
CMacAddress CIsisRouteTopologyGenerator::GetSystemId(const CWizardLinkStateRouter& router) const {
  auto it = systemIds_.find(&router);
  return it == systemIds_.end() ? CMacAddress() : it->second;
}

// ---- the run ---------------------------------------------------------------------------

void CIsisRouteTopologyGenerator::CreateLsps() {
  // Root routers go in first, and the wizard then builds the simulated topology into the same
  // object. Without topology parameters only the root routers are processed. The topology lives
  // until this function returns, and the nested CreateLsps works on it by reference.
  qor::travex::CWizardLinkState wizard;
  auto topology = std::make_unique<CWizardLinkStateTopology>();
  auto* topologyParams = dynamic_cast<qor::travex::CTopologyGenParams*>(
      params_.GetObject(qor::travex::CTopologyGenParams::CLASS_ID));
  topology->Clear();
  Yield();
  PopulateRootRouters(*topology);
  if (topologyParams) {
    wizard.BuildTopology(*topologyParams, *topology);
    topology->AssignRouterIds(params_.GetRouterIdStart(), params_.GetRouterIdStep());
    topology->SaveTopology("IsisWizardTopology.dot", true);
  }
  CreateLsps(*topology);
}

void CIsisRouteTopologyGenerator::CreateLsps(CWizardLinkStateTopology& topology) {
  // System ids come first: the LSP and neighbour lookups below use them as keys. This is also
  // where an unusable id start and step raise an exception, before any LSP is created.
  BuildRouterData(topology);
  // Modes 0, 1 and 2 stand for level 1, level 2 and both, as GetLevels reads them; another setting
  // leaves the former mode in place.
  switch (params_.GetLevel()) {
    case CIsisRouterConfig::LEVEL1:
      levelMode_ = 0;
      break;
    case CIsisRouterConfig::LEVEL2:
      levelMode_ = 1;
      break;
    case CIsisRouterConfig::LEVEL1_AND_2:
      levelMode_ = 2;
      break;
    default:
      break;
  }
  // Must precede the router LSPs, whose loopback routes use internalMetric_.
  InitializeDefaultMetrics();
  // Loads the LSPs already present so that the next step reuses them; routes come last because
  // they are attached to the router LSPs that step provides.
  UpdateLspCache(topology);
  GenerateRouterAndNetworkTlvs(topology);
  CreateRoutes(topology);
  cache_->Clear();
}

// Turns the selected routers into root routers of the topology. A router without a port or an
// IS-IS configuration is skipped and takes no port index.
void CIsisRouteTopologyGenerator::PopulateRootRouters(CWizardLinkStateTopology& topology) {
  ScriptableVec routers;
  params_.GetObjects(routers, qor::core::CRouter::CLASS_ID,
                     RelationType(qor::travex::RELATION_SELECTED_ROUTERS, RelationDir::DESTINATION));
  GEN_INFO("Got " << routers.size() << " routers.");
  std::map<const CScriptable*, int> portIndex;
  for (CScriptable* obj : routers) {
    auto* router = dynamic_cast<qor::core::CRouter*>(obj);
    if (!router) continue;
    CScriptable* port =
        router->GetObject(qor::core::CPort::CLASS_ID, RelationType(qor::core::RELATION_DEVICE_PORT));
    if (!port) continue;
    if (!IsisConfig(router)) {
      GEN_ERROR("Error getting ISIS Router Config");
      continue;
    }
    // An existing entry is kept, and the size is read before insertion, so a new port gets the
    // next index. Routers on ports A, B, A get 0, 1, 0, and the port count becomes 2.
    const int index = portIndex.emplace(port, static_cast<int>(portIndex.size())).first->second;
    CWizardLinkStateRouter* rtr = topology.CreateRouter(router);
    TRAVEX_ASSERT(rtr != nullptr, "Invalid WizardLinkStateRouter.", "rtr", kGeneratorSource);
    rtr->SetPortIndex(index);
    rtr->SetRouterId(router->GetRouterId());
  }
  topology.SetPortCount(static_cast<int>(portIndex.size()));
}

// Assigns system ids in two passes: root routers keep the id from their configuration, then
// simulated routers take ids counted up from the configured start. The configured ids are
// collected first so that the second pass can step around them.
void CIsisRouteTopologyGenerator::BuildRouterData(CWizardLinkStateTopology& topology) {
  Yield();
  CTaskManager::CtmYielder yielder(10);
  DestroyRouterData();
  for (const auto& r : topology.GetRouters()) {
    systemIds_[r.get()] = CMacAddress();
    yielder.CtmYield();
  }
  std::set<CMacAddress> used;
  for (CWizardLinkStateRouter* root : topology.GetRootRouters()) {
    const CIsisRouterConfig* cfg = IsisConfig(root->GetEmulatedRouter());
    if (!cfg) {
      GEN_ERROR("Failed getting ISIS router config for emulated router.");
      continue;
    }
    systemIds_[root] = cfg->GetSystemId();
    used.insert(cfg->GetSystemId());
  }
  CMacAddress start = params_.GetSystemIdStart();
  CMacAddress step = params_.GetSystemIdStep();
  // A zero step would test the same address again and again.
  if (step.ToU64() == 0) {
    GEN_WARN("System ID step must be greater than 0.  Using system ID step of 1 instead.");
    step = CMacAddress(0, 0, 0, 0, 0, 1);
  }
  for (const auto& r : topology.GetRouters()) {
    if (r->IsEmulated()) continue;
    // Steps wrap at 2^48: once more ids were tried than are in use, every
    // id the step reaches is taken, and the search would never end.
    for (size_t tries = 0; used.count(start); start += step) {
      // With ids 1 and 2 in use, start 1 and step 1, two tries pass and 3 is taken. The exception
      // would need a third hit, which two used ids allow only if the sequence has come round.
      if (++tries > used.size()) {
        throw CQorInvalidArgument("System ID start " + params_.GetSystemIdStart().ToString() + " and step " +
                                  step.ToString() + " give no free system ID for simulated router " +
                                  r->GetName() + ".");
      }
    }
    systemIds_[r.get()] = start;
    used.insert(start);
    start += step;
  }
}

// Returns the levels that the router's configuration and the run have in common, level 1 first.
// With levelMode_ 2 a LEVEL1 router gives {1} and a LEVEL1_AND_2 router {1, 2}. With levelMode_ 1
// a LEVEL1 router gives an empty list, as does a router without configuration, and the callers'
// loops then do nothing.
void CIsisRouteTopologyGenerator::GetLevels(const CWizardLinkStateRouter& router,
                                            std::vector<uint8_t>& levels) const {
  levels.clear();
  const CIsisRouterConfig* cfg = IsisConfig(router.GetEmulatedRouter());
  if (!cfg) return;
  const uint8_t level = cfg->GetLevel();
  if ((levelMode_ == 0 || levelMode_ == 2) &&
      (level == CIsisRouterConfig::LEVEL1 || level == CIsisRouterConfig::LEVEL1_AND_2))
    levels.push_back(1);
  if ((levelMode_ == 1 || levelMode_ == 2) &&
      (level == CIsisRouterConfig::LEVEL2 || level == CIsisRouterConfig::LEVEL1_AND_2))
    levels.push_back(2);
}

// When several route blocks share a type, the last one sets the metric; without a block of a type
// the former value stays.
void CIsisRouteTopologyGenerator::InitializeDefaultMetrics() {
  for (CScriptable* child : params_.GetObjects(qor::travex::CRouteGenParams::CLASS_ID)) {
    auto* routeGen = dynamic_cast<qor::travex::CRouteGenParams*>(child);
    if (!routeGen) continue;
    const CIsisLspGenRouteAttrParams* attrs = CIsisLspGenRouteAttrParams::GetFromRouteGenParams(routeGen);
    if (!attrs) continue;
    if (attrs->GetRouteType() == CIsisLspGenRouteAttrParams::INTERNAL)
      internalMetric_ = attrs->GetPrimaryMetric();
    else if (attrs->GetRouteType() == CIsisLspGenRouteAttrParams::EXTERNAL)
      externalMetric_ = attrs->GetPrimaryMetric();
  }
}

void CIsisRouteTopologyGenerator::UpdateLspCache(CWizardLinkStateTopology& topology) {
  cache_->Clear();
  Yield();
  CTaskManager::CtmYielder yielder(10);
  for (CWizardLinkStateRouter* root : topology.GetRootRouters()) {
    CIsisRouterConfig* cfg = IsisConfig(root->GetEmulatedRouter());
    if (!cfg) continue;
    for (CScriptable* child : cfg->GetObjects(CIsisLspConfig::CLASS_ID)) {
      if (auto* lsp = dynamic_cast<CIsisLspConfig*>(child)) {
        cache_->AddLsp(*lsp, root->GetEmulatedRouter());
        yielder.CtmYield();
      }
    }
  }
}

// Runs in three passes because AddNeighbor needs the LSP of the reporting router in the cache:
// router LSPs first, then point-to-point links, then LANs, where the peers' router LSPs also
// receive an entry.
void CIsisRouteTopologyGenerator::GenerateRouterAndNetworkTlvs(CWizardLinkStateTopology& topology) {
  qor::travex::CStatusUpdaterProxy& status = params_.GetStatusUpdater();
  status.SetStatus("Generating simulated router topology LSPs...");
  const auto& routers = topology.GetRouters();
  std::vector<uint8_t> levels;
  // Router LSPs.
  for (const auto& r : routers) {
    GetLevels(*r, levels);
    for (uint8_t level : levels) {
      CreateRouterLspConfig(*r, level);
      Yield();
    }
  }
  // Point-to-point adjacencies, each direction from its own end.
  for (const auto& r : routers) {
    GetLevels(*r, levels);
    for (uint8_t level : levels) {
      for (const auto& ifc : r->GetPtpIfcs()) {
        const qor::travex::CWizardLinkStateRouterPtpIfc* peer = ifc->GetPeerIfc();
        if (!peer || !peer->GetParent()) continue;
        AddNeighbor(*r, 0, *peer->GetParent(), 0, level, ifc->GetIpv4Addr(), peer->GetIpv4Addr());
        Yield();
      }
    }
  }
  // LAN pseudonodes, from the interface that carries each.
  const CIpAddress none;
  for (const auto& r : routers) {
    GetLevels(*r, levels);
    for (uint8_t level : levels) {
      for (const auto& ifc : r->GetBcIfcs()) {
        if (!ifc->IsBc()) continue;
        const uint8_t pseudonodeId = GetNextNeighborPseudonodeId(*r, level);
        if (pseudonodeId == 0) {
          GEN_ERROR("No pseudonode ID left for a LAN of router " << GetSystemId(*r).ToString() << " at level "
                                                                 << int(level)
                                                                 << ": no pseudonode LSP created.");
          continue;
        }
        ++summary_[level == 1 ? 0 : 1][PSEUDONODE_LSPS];
        CreateLspConfig(*r, pseudonodeId, level);
        Yield();
        // The pseudonode lists its members at metric 0 while the members list the pseudonode at
        // their normal metric, so crossing the LAN costs only the metric of the side entering it.
        // For router R with one peer P this makes four entries: LAN to R, R to LAN, LAN to P and P
        // to LAN.
        if (CIsisLspNeighborConfig* n = AddNeighbor(*r, pseudonodeId, *r, 0, level, none, none)) {
          n->SetMetric(0);
          n->SetWideMetric(0);
        }
        AddNeighbor(*r, 0, *r, pseudonodeId, level, none, none);
        Yield();
        for (size_t i = 0; i < ifc->GetNumPeers(); ++i) {
          const qor::travex::CWizardLinkStateRouterBcIfc* peerIfc = ifc->GetPeerIfc(i);
          const CWizardLinkStateRouter* peer = peerIfc ? peerIfc->GetParent() : nullptr;
          if (!peer) continue;
          if (CIsisLspNeighborConfig* n = AddNeighbor(*r, pseudonodeId, *peer, 0, level, none, none)) {
            n->SetMetric(0);
            n->SetWideMetric(0);
          }
          AddNeighbor(*peer, 0, *r, pseudonodeId, level, none, none);
          Yield();
        }
      }
    }
  }
  status.SetStatus("");
}

// ---- LSPs and neighbours -------------------------------------------------------------

CIsisLspConfig* CIsisRouteTopologyGenerator::CreateRouterLspConfig(const CWizardLinkStateRouter& router,
                                                                   uint8_t level) {
  ++summary_[level == 1 ? 0 : 1][SYSTEM_LSPS];
  // An existing LSP is returned as it is; router id and loopback are added only to a new one, so a
  // repeated run does not stack up loopback blocks.
  if (CIsisLspConfig* existing = GetRouterLspConfig(router, level)) return existing;
  CIsisLspConfig* lsp = CreateLspConfig(router, 0, level);
  if (!lsp) return nullptr;
  if (params_.GetTeEnabled()) lsp->SetTeRouterId(router.GetRouterId());
  if (params_.GetEnableLoopbackAdvertisement()) {
    qor::travex::CWizRouteGenIpv4RouteData loopback;
    loopback.SetStartAddress(router.GetRouterId());
    loopback.SetPrefixLength(32);
    loopback.SetRouteCount(1);
    loopback.SetRouteUsage(qor::travex::CWizRouteGenRouteData::UNIQUE);
    AddRouteToLsp(*lsp, loopback, internalMetric_, CIsisLspGenRouteAttrParams::INTERNAL, false);
  }
  return lsp;
}

// Finds or creates the LSP for an emulated router, system id, pseudonode id and level. A simulated
// router's LSP is placed under the IS-IS configuration of the emulated router it refers to.
// Returns null when that configuration is absent or creation fails.
CIsisLspConfig* CIsisRouteTopologyGenerator::CreateLspConfig(const CWizardLinkStateRouter& router,
                                                             uint8_t pseudonodeId, uint8_t level) {
  const CMacAddress systemId = GetSystemId(router);
  qor::core::CRouter* emulated = router.GetEmulatedRouter();
  if (CIsisLspConfig* existing = cache_->FindLsp(emulated, systemId, pseudonodeId, level)) return existing;
  CIsisRouterConfig* cfg = IsisConfig(emulated);
  if (!cfg) return nullptr;
  auto* lsp = CreateUnder<CIsisLspConfig>(CIsisLspConfig::CLASS_ID, *cfg);
  if (!lsp) return nullptr;
  lsp->SetSystemId(systemId);
  lsp->SetNeighborPseudonodeId(pseudonodeId);
  lsp->SetLevel(level);
  // System id, pseudonode id and level must be set by now, since AddLsp is given only the LSP and
  // the emulated router.
  cache_->AddLsp(*lsp, emulated);
  return lsp;
}

// Finds or creates the entry by which one LSP reports another node; pseudonode id 0 on either side
// means the router itself. It covers a single direction, so a full adjacency takes two calls. Null
// comes back when the reporting LSP is not in the cache or the entry cannot be created.
CIsisLspNeighborConfig* CIsisRouteTopologyGenerator::AddNeighbor(
    const CWizardLinkStateRouter& router, uint8_t pseudonodeId, const CWizardLinkStateRouter& neighbor,
    uint8_t neighborPseudonodeId, uint8_t level, const CIpAddress& local, const CIpAddress& remote) {
  qor::core::CRouter* emulated = router.GetEmulatedRouter();
  const CMacAddress systemId = GetSystemId(router);
  const CMacAddress neighborSystemId = GetSystemId(neighbor);
  CIsisLspNeighborConfig* n =
      cache_->FindNeighbor(emulated, systemId, pseudonodeId, neighborSystemId, neighborPseudonodeId, level);
  if (!n) {
    CIsisLspConfig* lsp = cache_->FindLsp(emulated, systemId, pseudonodeId, level);
    if (!lsp) return nullptr;
    n = CreateUnder<CIsisLspNeighborConfig>(CIsisLspNeighborConfig::CLASS_ID, *lsp);
    if (!n) return nullptr;
    n->SetNeighborSystemId(neighborSystemId);
    n->SetNeighborPseudonodeId(neighborPseudonodeId);
    cache_->AddNeighbor(*n, emulated, systemId);
  }
  if (params_.GetTeEnabled()) {
    if (auto* te = dynamic_cast<qor::travex::CTeParams*>(n->GetObject(qor::travex::CTeParams::CLASS_ID))) {
      // The template is copied before the addresses and flags are set; the other order would
      // overwrite them with the template's values.
      if (auto* templ =
              dynamic_cast<qor::travex::CTeParams*>(params_.GetObject(qor::travex::CTeParams::CLASS_ID)))
        te->CopyProperties(*templ);
      const CIpAddress zero;
      uint16_t bits = te->GetSubTlv();
      // Each sub-TLV flag follows its address: a point-to-point link with both addresses turns
      // both on, while the LAN calls pass default addresses and turn both off, even if the
      // template had them set.
      bits = static_cast<uint16_t>(local != zero ? bits | qor::travex::CTeParams::SUB_TLV_LOCAL_IP
                                                 : bits & ~qor::travex::CTeParams::SUB_TLV_LOCAL_IP);
      te->SetTeLocalIpv4Addr(local);
      bits = static_cast<uint16_t>(remote != zero ? bits | qor::travex::CTeParams::SUB_TLV_REMOTE_IP
                                                  : bits & ~qor::travex::CTeParams::SUB_TLV_REMOTE_IP);
      te->SetTeRemoteIpv4Addr(remote);
      te->SetSubTlv(bits);
    }
  }
  return n;
}

CIsisLspConfig* CIsisRouteTopologyGenerator::GetRouterLspConfig(const CWizardLinkStateRouter& router,
                                                                uint8_t level) const {
  return cache_->FindLsp(router.GetEmulatedRouter(), GetSystemId(router), 0, level);
}

// Reads the next id for the level without reserving it, so the caller adds the pseudonode LSP
// through CreateLspConfig before asking again. With no cache entry the numbering starts at 1,
// because 0 is the router itself; the caller takes a returned 0 to mean that no id is left.
uint8_t CIsisRouteTopologyGenerator::GetNextNeighborPseudonodeId(const CWizardLinkStateRouter& router,
                                                                 uint8_t level) const {
  const CIsisLspCache::Entry* e = cache_->FindEntry(router.GetEmulatedRouter(), GetSystemId(router));
  if (!e) return 1;
  return level == 1 ? e->nextPseudonodeIdL1 : e->nextPseudonodeIdL2;
}

}  // namespace qor::isis
