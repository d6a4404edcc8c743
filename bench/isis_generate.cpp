// Generating a simulated IS-IS grid with the route-generation wizard: R
// simulated routers (a square-ish grid) behind 4 emulated routers on 4
// ports, at both levels, with the four default route children handing each
// router an IPv4 and an IPv6 block, internal and external. Counters:
// "us_per_router" (should stay flat as R grows), "objects" (every object the
// generation created, required children included) and "bytes_per_object"
// (heap growth of the generation over those objects).
//
// bench-links: lsrplugin lsrplugin_test_support qor_core qor_travex qor_framework qor_common
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "IsisLspGenParams.h"
#include "IsisRouterConfig.h"
#include "engine_state.h"
#include "objects.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Logger.h"
#include "qor/framework/System.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RouteGenWizard.h"

namespace {

using namespace qor::framework;

constexpr int kPorts = 4;
constexpr uint32_t kRoutesPerRouter = 10;  // per route child

void Quiet() {
  for (const char* category : {"morvane.routing.isis", "user.ISIS", "morvane.routing.wizard"})
    if (BLLLogger* l = BLLLoggerFactory::GetInstance()->GetLogger(category)) l->SetMinLevel(LOG_FATAL);
  CQorSystem::Instance().SetOutputDirectory("/tmp");
}

void Reset() {
  isis_test::ForgetAllPorts();
  qor::core::TestPortTestInterface::Reset();
  ObjectTestInterface::DestroyAllObjects();
}

qor::isis::CIsisLspGenParams* Build(int routers) {
  CScriptable* project = CProject::GetCurrentActiveInstance();
  auto* params = dynamic_cast<qor::isis::CIsisLspGenParams*>(
      isis_test::Create(qor::isis::CIsisLspGenParams::CLASS_ID, project));
  params->SetLevel(qor::isis::CIsisRouterConfig::LEVEL1_AND_2);
  for (int i = 0; i < kPorts; ++i) {
    CScriptable* port = isis_test::Create(qor::core::CPort::CLASS_ID, project);
    auto* router =
        dynamic_cast<qor::core::CRouter*>(isis_test::Create(qor::core::CRouter::CLASS_ID, project));
    router->SetRouterId(qor::common::CIpAddress(static_cast<uint32_t>(0xC0000201 + i)));
    router->AddObject(*port, RelationType(qor::core::RELATION_DEVICE_PORT));
    auto* cfg = dynamic_cast<qor::isis::CIsisRouterConfig*>(
        isis_test::Create(qor::isis::CIsisRouterConfig::CLASS_ID, router));
    cfg->SetSystemId(qor::common::CMacAddress(0, 0, 0, 0, 0x10, static_cast<uint8_t>(i + 1)));
    cfg->SetLevel(qor::isis::CIsisRouterConfig::LEVEL1_AND_2);
    cfg->SetIpVersion(qor::isis::CIsisRouterConfig::IPV4_AND_IPV6);
    params->AddObject(*router, RelationType(qor::travex::RELATION_SELECTED_ROUTERS));
  }
  params->SetDefaults();
  auto* topology = dynamic_cast<qor::travex::CTopologyGenParams*>(
      params->GetObject(qor::travex::CTopologyGenParams::CLASS_ID));
  // The squarest grid of exactly that many routers.
  int rows = static_cast<int>(std::sqrt(routers));
  while (routers % rows) --rows;
  topology->SetRows(static_cast<uint16_t>(rows));
  topology->SetColumns(static_cast<uint16_t>(routers / rows));
  topology->SetIpv4IfPrefixLength(30);
  for (CScriptable* c : params->GetObjects(qor::travex::CRouteGenParams::CLASS_ID)) {
    auto* routes = dynamic_cast<qor::travex::CRouteGenParams*>(c);
    routes->SetCount(kRoutesPerRouter * static_cast<uint32_t>(routers));
    routes->SetAdvertisingRouters(qor::travex::CRouteGenParams::SIMULATED);
  }
  return params;
}

void BM_GenerateGrid(benchmark::State& state) {
  Quiet();
  const int routers = static_cast<int>(state.range(0));
  size_t objects = 0;
  double bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Reset();
    // Merge the previous iteration's freed objects now (a large request
    // does), so that this is not charged to this generation; the heap
    // keeps its pages, as a host's heap would.
    free(malloc(size_t(1) << 16));
    qor::isis::CIsisLspGenParams* params = Build(routers);
    const size_t before = CHandleRegistry::Instance().GetCount();
    const size_t heapBefore = mallinfo2().uordblks;
    state.ResumeTiming();
    qor::travex::CRouteGenWizard::Generate(*params);
    state.PauseTiming();
    objects = CHandleRegistry::Instance().GetCount() - before;
    bytes = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore);
    state.ResumeTiming();
  }
  state.counters["routers"] = routers;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["bytes_per_object"] = objects ? bytes / static_cast<double>(objects) : 0;
  state.counters["us_per_router"] =
      benchmark::Counter(static_cast<double>(routers) * 1e-6,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  Reset();
}

BENCHMARK(BM_GenerateGrid)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
