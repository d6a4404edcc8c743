// Applying an IS-IS project to the simulated test ports: R router
// configurations over 4 ports, each with 10 LSPs, each LSP with 10
// neighbours and 10 IPv4 route blocks. The first apply sends everything;
// the apply after 1% of the route blocks changed sends only those.
// Counter "us_per_object" should stay flat as R grows.
//
// bench-links: lsrplugin lsrplugin_test_support qor_core qor_travex qor_framework qor_common
#include <benchmark/benchmark.h>

#include <vector>

#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Logger.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;

constexpr int kPorts = 4;
constexpr int kLspsPerRouter = 10;
constexpr int kChildrenPerLsp = 10;
constexpr uint32_t kIpv4RouteMetric = 0x0E007004;

struct Project {
  std::vector<CScriptable*> routes;
  size_t objects = 0;  // router configurations, LSPs, neighbours and route blocks
};

CScriptable* Make(uint32_t cls, CScriptable* parent) {
  CScriptableCreator creator;
  return creator.Create(ClassId(cls), parent, true, true, 0);
}

void Quiet() {
  for (const char* category : {"morvane.routing.isis", "user.ISIS"})
    if (BLLLogger* l = BLLLoggerFactory::GetInstance()->GetLogger(category)) l->SetMinLevel(LOG_FATAL);
  qor::core::TestPortTestInterface::SetKeepTraffic(false);
}

void Reset() {
  isis_test::ForgetAllPorts();
  qor::core::TestPortTestInterface::Reset();
  ObjectTestInterface::DestroyAllObjects();
}

Project Build(int routers) {
  Project p;
  CScriptable* project = CProject::GetCurrentActiveInstance();
  std::vector<CScriptable*> ports;
  for (int i = 0; i < kPorts; ++i) ports.push_back(Make(qor::core::CPort::CLASS_ID, project));
  for (int r = 0; r < routers; ++r) {
    auto* router = dynamic_cast<qor::core::CRouter*>(Make(qor::core::CRouter::CLASS_ID, project));
    router->SetRouterId(qor::common::CIpAddress(static_cast<uint32_t>(0x0A000000 + r)));
    router->AddObject(*ports[r % kPorts], RelationType(qor::core::RELATION_DEVICE_PORT));
    CScriptable* eth = Make(qor::core::CEthIIIf::CLASS_ID, router);
    CScriptable* v4 = Make(qor::core::CIpv4If::CLASS_ID, router);
    v4->AddObject(*eth, RelationType(qor::core::RELATION_STACKED_ON));
    router->AddObject(*v4, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
    CScriptable* cfg = Make(qor::isis::CIsisRouterConfig::CLASS_ID, router);
    cfg->AddObject(*v4, RelationType(qor::core::RELATION_USES_IF));
    ++p.objects;
    for (int l = 0; l < kLspsPerRouter; ++l) {
      CScriptable* lsp = Make(0x0E004000, cfg);
      ++p.objects;
      for (int c = 0; c < kChildrenPerLsp; ++c) {
        Make(0x0E005000, lsp);
        p.routes.push_back(Make(0x0E007000, lsp));
        p.objects += 2;
      }
    }
  }
  return p;
}

void Apply(benchmark::State& state) {
  qor::core::ApplyResult result = qor::core::CApplyDriver::Instance().Apply();
  if (!result.ok()) state.SkipWithError(result.errors.front().text.c_str());
}

void BM_FirstApply(benchmark::State& state) {
  Quiet();
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Reset();
    Project p = Build(static_cast<int>(state.range(0)));
    objects = p.objects;
    state.ResumeTiming();
    Apply(state);
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(objects) * 1e-6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Reset();
}

void BM_ApplyAfterOnePercentChange(benchmark::State& state) {
  Quiet();
  size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Reset();
    Project p = Build(static_cast<int>(state.range(0)));
    objects = p.objects;
    Apply(state);
    for (size_t i = 0; i < p.routes.size(); i += 100) p.routes[i]->Set(kIpv4RouteMetric, uint8_t(7));
    state.ResumeTiming();
    Apply(state);
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(objects) * 1e-6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Reset();
}

BENCHMARK(BM_FirstApply)->Arg(100)->Arg(1000)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyAfterOnePercentChange)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
