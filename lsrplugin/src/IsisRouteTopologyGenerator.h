#pragma once
// Turns the LSP-generation parameters into IS-IS objects under the selected
// routers' IS-IS router configurations: an LSP for each router of the
// simulated topology and level, the point-to-point adjacencies, a
// pseudonode LSP for each LAN, and the routes; then renders the counts as
// the summary. Nothing is sent: the objects go out with the next apply.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "IsisLspCache.h"
#include "WizRouteGen.h"
#include "WizardLinkState.h"
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"

namespace qor::travex {
class CRouteParams;
}

namespace qor::isis {

class CIsisLspConfig;
class CIsisLspGenParams;
class CIsisLspNeighborConfig;

class CIsisRouteTopologyGenerator {
 public:
  // The counters of a level's summary block.
  enum SummaryCounter : size_t {
    SYSTEM_LSPS = 0,
    PSEUDONODE_LSPS = 1,
    IPV4_INTERNAL_ROUTES = 2,
    DUPLICATE_IPV4_INTERNAL_ROUTES = 3,
    IPV6_INTERNAL_ROUTES = 4,
    DUPLICATE_IPV6_INTERNAL_ROUTES = 5,
    IPV4_EXTERNAL_ROUTES = 6,
    DUPLICATE_IPV4_EXTERNAL_ROUTES = 7,
    IPV6_EXTERNAL_ROUTES = 8,
    DUPLICATE_IPV6_EXTERNAL_ROUTES = 9,
  };
  using SummaryBlock = std::array<uint32_t, 10>;

  explicit CIsisRouteTopologyGenerator(CIsisLspGenParams& params);
  ~CIsisRouteTopologyGenerator();
  CIsisRouteTopologyGenerator(const CIsisRouteTopologyGenerator&) = delete;
  CIsisRouteTopologyGenerator& operator=(const CIsisRouteTopologyGenerator&) = delete;

  CIsisLspGenParams& GetProtocolParams() const { return params_; }

  // The whole run: topology, LSPs, neighbours, pseudonodes and routes.
  void CreateLsps();
  // The generation over a built topology.
  void CreateLsps(qor::travex::CWizardLinkStateTopology& topology);

  void PopulateRootRouters(qor::travex::CWizardLinkStateTopology& topology);
  void BuildRouterData(qor::travex::CWizardLinkStateTopology& topology);
  void InitializeDefaultMetrics();
  void UpdateLspCache(qor::travex::CWizardLinkStateTopology& topology);
  void GenerateRouterAndNetworkTlvs(qor::travex::CWizardLinkStateTopology& topology);
  // The levels (1, 2) that both the run and the router's configuration have.
  void GetLevels(const qor::travex::CWizardLinkStateRouter& router, std::vector<uint8_t>& levels) const;
  CIsisLspConfig* CreateRouterLspConfig(const qor::travex::CWizardLinkStateRouter& router, uint8_t level);
  CIsisLspConfig* CreateLspConfig(const qor::travex::CWizardLinkStateRouter& router, uint8_t pseudonodeId,
                                  uint8_t level);
  CIsisLspNeighborConfig* AddNeighbor(const qor::travex::CWizardLinkStateRouter& router, uint8_t pseudonodeId,
                                      const qor::travex::CWizardLinkStateRouter& neighbor,
                                      uint8_t neighborPseudonodeId, uint8_t level,
                                      const qor::common::CIpAddress& local,
                                      const qor::common::CIpAddress& remote);
  CIsisLspConfig* GetRouterLspConfig(const qor::travex::CWizardLinkStateRouter& router, uint8_t level) const;
  // 1 without a cache entry; 0 when the router has no pseudonode id left at the level.
  uint8_t GetNextNeighborPseudonodeId(const qor::travex::CWizardLinkStateRouter& router, uint8_t level) const;
  // The system id given to the router in this run (the default when none).
  qor::common::CMacAddress GetSystemId(const qor::travex::CWizardLinkStateRouter& router) const;

  // ---- routes and summary
  void CreateRoutes(qor::travex::CWizardLinkStateTopology& topology);
  std::unique_ptr<qor::travex::CWizRouteAssignment> CreateWizRouteAssignment(
      qor::travex::CWizRouteGenerator& generator, qor::travex::CRouteGenParams& params,
      const qor::travex::CWizardLinkStateTopology& topology,
      const std::vector<std::unique_ptr<qor::travex::CWizRouteAssignment>>& used) const;
  void BuildRouteGenData(qor::travex::CWizRouteGenData& data,
                         const std::vector<qor::travex::CWizardLinkStateRouter*>& routers,
                         qor::travex::CRouteGenParams& params);
  qor::travex::CRouteParams* AddRouteToLsp(CIsisLspConfig& lsp,
                                           const qor::travex::CWizRouteGenRouteData& route, uint16_t metric,
                                           uint8_t routeType, bool upDown);
  void AddRouteSummaryCounts(uint8_t level, uint8_t routeType,
                             const qor::travex::CWizRouteGenRouteData& route);
  std::string GetSummary() const;
  const SummaryBlock& GetSummaryBlock(uint8_t level) const { return summary_[level == 1 ? 0 : 1]; }

 private:
  void DestroyRouterData();

  CIsisLspGenParams& params_;
  std::unique_ptr<CIsisLspCache> cache_;
  std::map<const qor::travex::CWizardLinkStateRouter*, qor::common::CMacAddress> systemIds_;
  uint8_t levelMode_ = 1;  // 0 level 1, 1 level 2, 2 both
  uint16_t internalMetric_ = 1;
  uint16_t externalMetric_ = 2;
  SummaryBlock summary_[2] = {};
};

}  // namespace qor::isis

// The IS-IS side of the route generator: turns each block handed to a
// router into a route block under the router's own LSP at each level.
class CWizRouteGenIsisRouter : public qor::travex::CWizRouteGenRouterData {
 public:
  CWizRouteGenIsisRouter(qor::isis::CIsisRouteTopologyGenerator& generator,
                         const qor::travex::CWizardLinkStateRouter& router)
      : generator_(generator), router_(router) {}
  ~CWizRouteGenIsisRouter() override = default;
  void AddRoute(const qor::travex::CWizRouteGenRouteData& route) override;

 private:
  qor::isis::CIsisRouteTopologyGenerator& generator_;
  const qor::travex::CWizardLinkStateRouter& router_;
};
