// IS-IS port validation.
//
// BM_LspBudget/<networks>: the LSP size budget of one LSP holding that many
// IPv4 networks (both metric modes, so each is placed twice) in blocks of
// 100; BM_LspBudgetOneBlock/<networks>: the same networks in one block.
// Counter "ns_per_network" should stay flat (or fall) as the networks grow.
//
// BM_PortValidation/<routers>: the host's port validators over 4 ports
// holding that many new router configurations, each with 2 LSPs of 5 IPv4
// and 5 IPv6 route blocks and 5 neighbours. Counter "us_per_router" should
// stay flat as the routers grow.
//
// bench-links: lsrplugin lsrplugin_test_support qor_core qor_travex qor_framework qor_common
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IsisLspConfig.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/Port.h"
#include "qor/core/Validation.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Logger.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;

constexpr int kPorts = 4;
constexpr int kLspsPerRouter = 2;
constexpr int kChildrenPerLsp = 5;
constexpr uint32_t kNetworksPerBlock = 100;

void Quiet() {
  (void)GetIsisProtocolConfigImpl();
  for (const char* category : {"morvane.routing.isis", "user.ISIS"})
    if (BLLLogger* l = BLLLoggerFactory::GetInstance()->GetLogger(category)) l->SetMinLevel(LOG_FATAL);
  qor::core::TestPortTestInterface::SetKeepTraffic(false);
}

void Reset() {
  isis_test::ForgetAllPorts();
  qor::core::TestPortTestInterface::Reset();
  ObjectTestInterface::DestroyAllObjects();
}

// One LSP on a router of its own, with `networks` IPv4 networks in blocks
// of `perBlock`.
qor::isis::CIsisLspConfig* BuildLsp(uint64_t networks, uint32_t perBlock) {
  qor::core::CPort* port = isis_test::MakePort("p1");
  isis_test::TestRouter r = isis_test::MakeRouter(port, 0x0A000001);
  qor::isis::CIsisLspConfig* lsp = isis_test::MakeLsp(r.cfg, "lsp1");
  for (uint64_t placed = 0; placed < networks; placed += perBlock)
    isis_test::AddIpv4Routes(lsp, static_cast<uint32_t>(std::min<uint64_t>(perBlock, networks - placed)));
  return lsp;
}

void RunBudget(benchmark::State& state, uint32_t perBlock) {
  Quiet();
  Reset();
  const uint64_t networks = static_cast<uint64_t>(state.range(0));
  qor::isis::CIsisLspConfig* lsp = BuildLsp(networks, perBlock);
  for (auto _ : state) {
    qor::core::ValidationContext context;
    lsp->CheckLspMaxSegments(context);
    benchmark::DoNotOptimize(context.GetFindings().size());
  }
  state.counters["ns_per_network"] =
      benchmark::Counter(static_cast<double>(networks) * 1e-9,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Reset();
}

void BM_LspBudget(benchmark::State& state) { RunBudget(state, kNetworksPerBlock); }
void BM_LspBudgetOneBlock(benchmark::State& state) { RunBudget(state, 0xFFFFFFFFu); }

void BM_PortValidation(benchmark::State& state) {
  Quiet();
  Reset();
  const int routers = static_cast<int>(state.range(0));
  std::vector<qor::core::CPort*> ports;
  for (int i = 0; i < kPorts; ++i) ports.push_back(isis_test::MakePort("p" + std::to_string(i + 1)));
  for (int n = 0; n < routers; ++n) {
    isis_test::TestRouter r = isis_test::MakeRouter(ports[n % kPorts], static_cast<uint32_t>(0x0A000000 + n));
    r.cfg->SetIpVersion(qor::isis::CIsisRouterConfig::IPV4_AND_IPV6);
    for (int l = 0; l < kLspsPerRouter; ++l) {
      qor::isis::CIsisLspConfig* lsp = isis_test::MakeLsp(r.cfg);
      qor::common::CMacAddress systemId;
      systemId.CopyFrom(static_cast<uint64_t>(n) << 8 | static_cast<uint64_t>(l));
      lsp->SetSystemId(systemId);
      for (int c = 0; c < kChildrenPerLsp; ++c) {
        isis_test::AddIpv4Routes(lsp, 10);
        isis_test::AddIpv6Routes(lsp, 10);
        isis_test::AddNeighbor(lsp);
      }
    }
  }
  auto& registry = qor::core::ValidatorRegistry::Instance();
  for (auto _ : state)
    for (qor::core::CPort* port : ports) benchmark::DoNotOptimize(registry.ValidateObject(*port).size());
  state.counters["us_per_router"] =
      benchmark::Counter(static_cast<double>(routers) * 1e-6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Reset();
}

BENCHMARK(BM_LspBudget)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LspBudgetOneBlock)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortValidation)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
