// Applying an IS-IS project to the simulated test ports: R router
// configurations over 4 ports, each with 10 LSPs, each LSP with 10
// neighbours and 10 IPv4 route blocks (211 sent objects per router; with the
// routers, interfaces, TE parameters and network blocks the tree holds 416
// objects per router).
//
// - BM_BareReadPass: reads every value a first apply sends through the
//   plug-in's own readers into records, and nothing else. It is the floor
//   the apply is measured against.
// - BM_FirstApply: the first apply sends everything.
// - BM_ApplyAfterOnePercentChange: 1% of the route blocks changed.
// - BM_ApplyNoChange: an apply right after the first, with nothing changed.
// - BM_FirstApplyHeap: a first apply with the heap counted, once per size.
//
// Each runs 9 times, every time in a process of its own forked from the
// benchmark's, so each builds its project on the same clean heap; the
// aggregates give the median and the minimum. On a shared machine a
// repetition now and then runs a third faster than the others: the minimum of
// nine comes close to that floor for every benchmark, where the minimum of
// five is often one benchmark's luck against another's. The repetitions of
// all of them run interleaved in a random order (unless
// --benchmark_enable_random_interleaving says otherwise), so the minima a
// ratio divides are taken over the same stretch of the run, on a machine
// whose speed drifts. Only the bare pass or the apply is timed (manual time:
// the host thread's CPU time in that process); building the project and the
// earlier applies are not. The CPU column is the benchmark process's own and
// tells nothing. Traffic keeping and the routing core's call list are off
// while timing. Heap figures come from a counting operator new (usable bytes
// plus the allocator's 8-byte chunk header), switched on only in
// BM_FirstApplyHeap; peak_rss counts from a reset of the high-water mark just
// before the project is built. The table printed last holds the ratios of the
// goals, each from the minimum of the repetitions in this run, and then, for
// comparison, how the time per object of the bare pass and of the re-applies
// grows from 100 to 4000 routers.
//
// bench-links: lsrplugin qor_core qor_travex qor_framework qor_common
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "IsisConfigFill.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "qor/core/Apply.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Logger.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

// ---- counting heap

namespace {

constexpr size_t kChunkHeader = 8;  // glibc's per-chunk size word
// Counting is on only in the memory benchmark, so timed runs pay nothing for
// it. The counts are net changes since counting started: a block freed then
// that was made before counts as less heap, as it is.
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gHeapLive{0};
std::atomic<int64_t> gHeapPeak{0};

void* Counted(void* p) {
  if (!p) throw std::bad_alloc();
  if (!gCounting.load(std::memory_order_relaxed)) return p;
  const auto size = static_cast<int64_t>(malloc_usable_size(p) + kChunkHeader);
  const int64_t now = gHeapLive.fetch_add(size, std::memory_order_relaxed) + size;
  int64_t peak = gHeapPeak.load(std::memory_order_relaxed);
  while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
  return p;
}

void Uncounted(void* p) noexcept {
  if (!p) return;
  if (gCounting.load(std::memory_order_relaxed))
    gHeapLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p) + kChunkHeader),
                        std::memory_order_relaxed);
  free(p);
}

void StartCounting() {
  gHeapLive.store(0);
  gHeapPeak.store(0);
  gCounting.store(true);
}

void* Aligned(size_t n, std::align_val_t a) {
  const size_t align = static_cast<size_t>(a);
  return Counted(aligned_alloc(align, (n + align - 1) / align * align));
}

}  // namespace

void* operator new(size_t n) { return Counted(malloc(n ? n : 1)); }
void* operator new[](size_t n) { return Counted(malloc(n ? n : 1)); }
void* operator new(size_t n, std::align_val_t a) { return Aligned(n ? n : 1, a); }
void* operator new[](size_t n, std::align_val_t a) { return Aligned(n ? n : 1, a); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { Uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Uncounted(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Uncounted(p); }

namespace {

using namespace qor::framework;

// The host thread's CPU time: the apply runs on that thread alone and never
// sleeps, so this is its cost, and it holds on a loaded machine.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

constexpr int kPorts = 4;
constexpr int kLspsPerRouter = 10;
constexpr int kChildrenPerLsp = 10;
constexpr uint32_t kLspClass = 0x0E004000;
constexpr uint32_t kNeighborClass = 0x0E005000;
constexpr uint32_t kIpv4RouteClass = 0x0E007000;
constexpr uint32_t kTeParamsClass = 0x06006000;
constexpr PropId kIpv4RouteMetric = 0x0E007004;
constexpr PropId kLspTeRouterId = 0x0E00400A;

// ---- memory

// Resident set high-water mark since the last reset, in bytes.
size_t PeakRss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

// Hands freed memory back and starts the high-water mark again from here.
void ResetPeakRss() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}

// ---- the project

struct Project {
  std::vector<CScriptable*> configs;
  std::vector<CScriptable*> routes;
  size_t sent = 0;  // router configurations, LSPs, neighbours and route blocks
  size_t tree = 0;  // every object below the project
};

CScriptable* Make(uint32_t cls, CScriptable* parent) {
  CScriptableCreator creator;
  return creator.Create(ClassId(cls), parent, true, true, 0);
}

void Quiet() {
  for (const char* category : {"morvane.routing.isis", "user.ISIS"})
    if (BLLLogger* l = BLLLoggerFactory::GetInstance()->GetLogger(category)) l->SetMinLevel(LOG_FATAL);
  qor::core::TestPortTestInterface::SetKeepTraffic(false);
  qor::travex::ProtocolHandlerTestInterface::SetKeepCalls(false);
}

Project Build(int routers) {
  Project p;
  const size_t before = CHandleRegistry::Instance().GetCount();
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
    p.configs.push_back(cfg);
    ++p.sent;
    for (int l = 0; l < kLspsPerRouter; ++l) {
      CScriptable* lsp = Make(kLspClass, cfg);
      ++p.sent;
      for (int c = 0; c < kChildrenPerLsp; ++c) {
        Make(kNeighborClass, lsp);
        p.routes.push_back(Make(kIpv4RouteClass, lsp));
        p.sent += 2;
      }
    }
  }
  p.tree = CHandleRegistry::Instance().GetCount() - before - 1;  // the project itself is no tree object
  return p;
}

size_t PortObjects() {
  size_t n = 0;
  ScriptableVec ports;
  CProject::GetCurrentActiveInstance()->GetObjects(ports, ClassId(qor::core::CPort::CLASS_ID));
  for (CScriptable* port : ports) {
    const auto& db = qor::core::TestPortTestInterface::GetDatabase(static_cast<qor::core::CPort*>(port));
    for (const auto& entry : db.objects) n += entry.second.size();
    n += db.interfaces.size();
  }
  return n;
}

// ---- the bare read pass

std::vector<uint32_t> HandlesAbove(const CScriptable* obj, int levels) {
  std::vector<uint32_t> handles(static_cast<size_t>(levels));
  const CScriptable* p = obj->GetParent();
  for (int i = levels - 1; i >= 0 && p; --i, p = p->GetParent())
    handles[static_cast<size_t>(i)] = p->GetObjectHandle();
  return handles;
}

// Every value of every object that a first apply sends, read into records
// with the plug-in's readers; the records are dropped again.
void ReadPass(const Project& p) {
  ngc_1_bll::IsisRouterObject router;
  ngc_1_bll::IsisLspObject lsp;
  ngc_1_bll::IsisLspNeighborObject neighbor;
  ngc_1_bll::IsisIpv4RouteObject route;
  for (CScriptable* obj : p.configs) {
    const auto& cfg = static_cast<const qor::isis::CIsisRouterConfig&>(*obj);
    qor::isis::FillRouterObject(cfg, router);
    benchmark::DoNotOptimize(router);
    for (CScriptable* l : cfg.GetObjects(ClassId(kLspClass))) {
      qor::isis::FillLspInfo(*l, lsp.lspInfo);
      lsp.lspInfo.ChildObjectConfig.BlockId = l->GetObjectHandle();
      lsp.lspInfo.ChildObjectConfig.ParentIdList = HandlesAbove(l, 1);
      lsp.lspInfo.HasTeRouterId.clear();
      if (l->GetNullableHasValue(kLspTeRouterId))
        lsp.lspInfo.HasTeRouterId.push_back(l->GetIp(kLspTeRouterId).ToU32());
      benchmark::DoNotOptimize(lsp);
      for (CScriptable* n : l->GetObjects(ClassId(kNeighborClass))) {
        if (auto* te = dynamic_cast<const qor::travex::CTeParams*>(n->GetObject(ClassId(kTeParamsClass))))
          qor::isis::FillTeParams(*te, neighbor.teInfo);
        qor::isis::FillNeighborInfo(*n, neighbor.neighborInfo);
        neighbor.neighborInfo.ChildObjectConfig.BlockId = n->GetObjectHandle();
        neighbor.neighborInfo.ChildObjectConfig.ParentIdList = HandlesAbove(n, 2);
        benchmark::DoNotOptimize(neighbor);
      }
      for (CScriptable* r : l->GetObjects(ClassId(kIpv4RouteClass))) {
        if (auto* net = dynamic_cast<const qor::core::CIpv4NetworkBlock*>(
                r->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID))))
          qor::isis::FillIpv4NetworkBlock(*net, route.prefixInfo);
        qor::isis::FillRouteInfo(*r, route.routeInfo);
        route.routeInfo.IsisRouteParams.RouteParams.BlockId = r->GetObjectHandle();
        route.routeInfo.IsisRouteParams.RouteParams.ParentIdList = HandlesAbove(r, 2);
        benchmark::DoNotOptimize(route);
      }
    }
  }
}

// ---- results kept for the table of ratios: the minimum per benchmark and size

struct Figures {
  double seconds = 1e300;
  size_t sent = 0;
  double peakRssPerSent = 0;
};
std::map<std::string, std::map<int, Figures>>& Results() {
  static std::map<std::string, std::map<int, Figures>> results;
  return results;
}

void Keep(const std::string& name, int routers, double seconds, size_t sent, double peakRssPerSent = 0) {
  Figures& f = Results()[name][routers];
  if (seconds < f.seconds) f.seconds = seconds;
  f.sent = sent;
  f.peakRssPerSent = std::max(f.peakRssPerSent, peakRssPerSent);
}

// What one repetition measured. Every repetition runs in a process of its
// own, forked from the benchmark's: each builds its project on the same
// clean heap, so no repetition walks a tree laid out by the frees of the
// ones before it.
struct Measured {
  bool ok = true;
  char error[240] = {};
  double seconds = 0;
  double peakRss = 0;
  size_t sent = 0;
  size_t tree = 0;
  size_t portObjects = 0;
  int64_t heapTree = 0;
  int64_t heapAfter = 0;
  int64_t heapPeak = 0;
};

template <typename Fn>
Measured Isolated(Fn fn) {
  Measured m;
  int fds[2];
  if (pipe(fds) != 0) {
    m.ok = false;
    std::snprintf(m.error, sizeof m.error, "pipe failed");
    return m;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Measured child = fn();
    const char* p = reinterpret_cast<const char*>(&child);
    size_t left = sizeof child;
    while (left > 0) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  char* p = reinterpret_cast<char*>(&m);
  size_t got = 0;
  while (pid > 0 && got < sizeof m) {
    const ssize_t n = read(fds[0], p + got, sizeof m - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  if (pid <= 0 || got != sizeof m) {
    m = Measured{};
    m.ok = false;
    std::snprintf(m.error, sizeof m.error, "the repetition's process failed");
  }
  return m;
}

bool Apply(Measured& m) {
  qor::core::ApplyResult result = qor::core::CApplyDriver::Instance().Apply();
  if (result.ok()) return true;
  m.ok = false;
  std::snprintf(m.error, sizeof m.error, "%s", result.errors.front().text.c_str());
  return false;
}

double TimedApply(Measured& m) {
  const double start = ThreadSeconds();
  Apply(m);
  return ThreadSeconds() - start;
}

void Counters(benchmark::State& state, const Measured& m) {
  state.counters["sent_objects"] = static_cast<double>(m.sent);
  state.counters["tree_objects"] = static_cast<double>(m.tree);
  state.counters["time_per_sent_object"] =
      benchmark::Counter(static_cast<double>(m.sent),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs one repetition in its own process and reports it.
template <typename Fn>
Measured Repetition(benchmark::State& state, const char* name, Fn fn) {
  Quiet();
  Measured m = Isolated(fn);
  if (!m.ok) {
    state.SkipWithError(m.error);
    return m;
  }
  state.SetIterationTime(m.seconds);
  Keep(name, static_cast<int>(state.range(0)), m.seconds, m.sent,
       m.peakRss / static_cast<double>(std::max<size_t>(m.sent, 1)));
  return m;
}

Measured Built(int routers, Project& p) {
  Measured m;
  p = Build(routers);
  m.sent = p.sent;
  m.tree = p.tree;
  return m;
}

void BM_BareReadPass(benchmark::State& state) {
  const int routers = static_cast<int>(state.range(0));
  Measured m;
  for (auto _ : state) {
    m = Repetition(state, "BareReadPass", [routers] {
      Project p;
      Measured r = Built(routers, p);
      const double start = ThreadSeconds();
      ReadPass(p);
      r.seconds = ThreadSeconds() - start;
      return r;
    });
  }
  Counters(state, m);
}

void BM_FirstApply(benchmark::State& state) {
  const int routers = static_cast<int>(state.range(0));
  Measured m;
  for (auto _ : state) {
    m = Repetition(state, "FirstApply", [routers] {
      ResetPeakRss();
      Project p;
      Measured r = Built(routers, p);
      r.seconds = TimedApply(r);
      r.peakRss = static_cast<double>(PeakRss());
      return r;
    });
    state.counters["peak_rss_bytes_per_sent_object"] =
        m.peakRss / static_cast<double>(std::max<size_t>(m.sent, 1));
  }
  Counters(state, m);
}

// A first apply with the heap counted (its time includes the counting and
// is no figure of this benchmark).
void BM_FirstApplyHeap(benchmark::State& state) {
  const int routers = static_cast<int>(state.range(0));
  Measured m;
  Quiet();
  for (auto _ : state) {
    m = Isolated([routers] {
      StartCounting();
      Project p;
      Measured r = Built(routers, p);
      r.heapTree = gHeapLive.load();
      gHeapPeak.store(r.heapTree);
      r.seconds = TimedApply(r);
      r.heapAfter = gHeapLive.load();
      r.heapPeak = gHeapPeak.load();
      gCounting.store(false);
      r.portObjects = PortObjects();
      return r;
    });
    if (!m.ok) {
      state.SkipWithError(m.error);
      break;
    }
    state.SetIterationTime(m.seconds);
    state.counters["heap_bytes_per_tree_object"] =
        static_cast<double>(m.heapTree) / static_cast<double>(m.tree);
    state.counters["peak_heap_bytes_per_sent_object"] =
        static_cast<double>(m.heapPeak) / static_cast<double>(m.sent);
    // What the apply leaves behind is the ports' databases (and the engine's
    // per-port handle lists, a small share).
    state.counters["heap_bytes_per_port_object"] =
        static_cast<double>(m.heapAfter - m.heapTree) / static_cast<double>(m.portObjects);
    state.counters["port_objects"] = static_cast<double>(m.portObjects);
  }
  Counters(state, m);
}

void BM_ApplyAfterOnePercentChange(benchmark::State& state) {
  const int routers = static_cast<int>(state.range(0));
  Measured m;
  for (auto _ : state) {
    m = Repetition(state, "ApplyAfterOnePercentChange", [routers] {
      Project p;
      Measured r = Built(routers, p);
      if (!Apply(r)) return r;
      for (size_t i = 0; i < p.routes.size(); i += 100) p.routes[i]->Set(kIpv4RouteMetric, uint8_t(7));
      r.seconds = TimedApply(r);
      return r;
    });
  }
  Counters(state, m);
}

void BM_ApplyNoChange(benchmark::State& state) {
  const int routers = static_cast<int>(state.range(0));
  Measured m;
  for (auto _ : state) {
    m = Repetition(state, "ApplyNoChange", [routers] {
      Project p;
      Measured r = Built(routers, p);
      if (!Apply(r)) return r;
      r.seconds = TimedApply(r);
      return r;
    });
  }
  Counters(state, m);
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Nine repetitions unless --benchmark_repetitions says otherwise (profiling
// runs take one).
int gRepetitions = 9;

void Register() {
  const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
      {"BM_BareReadPass", BM_BareReadPass},
      {"BM_FirstApply", BM_FirstApply},
      {"BM_ApplyAfterOnePercentChange", BM_ApplyAfterOnePercentChange},
      {"BM_ApplyNoChange", BM_ApplyNoChange}};
  for (const auto& [name, fn] : benchmarks) {
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(name, fn);
    b->Arg(100)->Arg(1000)->Arg(4000);
    b->Iterations(1)->Repetitions(gRepetitions)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  // The heap counts are the same in every repetition.
  benchmark::RegisterBenchmark("BM_FirstApplyHeap", BM_FirstApplyHeap)
      ->Arg(100)
      ->Arg(1000)
      ->Arg(4000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// ---- the goals as ratios, from the minima of this run

double PerObject(const Figures& f) { return f.seconds / static_cast<double>(f.sent); }

void PrintRatios() {
  auto& r = Results();
  auto has = [&](const char* name, int routers) { return r.count(name) && r[name].count(routers); };
  std::printf("\nRatios from the minimum of the repetitions:\n");
  for (int routers : {100, 1000, 4000}) {
    if (has("FirstApply", routers) && has("BareReadPass", routers))
      std::printf("  first apply / bare read pass, %4d routers: %6.2f\n", routers,
                  r["FirstApply"][routers].seconds / r["BareReadPass"][routers].seconds);
  }
  for (int routers : {100, 1000, 4000}) {
    if (!has("FirstApply", routers)) continue;
    const double first = r["FirstApply"][routers].seconds;
    if (has("ApplyAfterOnePercentChange", routers))
      std::printf("  1%% change apply / first apply, %4d routers: %6.2f%%\n", routers,
                  100.0 * r["ApplyAfterOnePercentChange"][routers].seconds / first);
    if (has("ApplyNoChange", routers))
      std::printf("  no-change apply / first apply, %4d routers: %6.2f%%\n", routers,
                  100.0 * r["ApplyNoChange"][routers].seconds / first);
  }
  if (has("FirstApply", 4000))
    std::printf("  peak RSS per sent object, 4000 routers: %.0f bytes\n",
                r["FirstApply"][4000].peakRssPerSent);
  auto scaling = [&](const char* name) {
    if (has(name, 100) && has(name, 4000))
      std::printf("  %s time per sent object, 4000 / 100 routers: %6.2f\n", name,
                  PerObject(r[name][4000]) / PerObject(r[name][100]));
  };
  scaling("FirstApply");
  // A re-apply reads a few bytes of each of many objects and sends few.
  // Right after the first apply a project of 100 routers is still in the
  // processor's caches and one of 4000 is not, so a re-apply's time per
  // object grows with the project by what a read from memory costs over one
  // from the cache.
  std::printf("\nFor comparison, not goals:\n");
  for (const char* name : {"BareReadPass", "ApplyAfterOnePercentChange", "ApplyNoChange"}) scaling(name);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool interleavingGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string flag = "--benchmark_repetitions=";
    if (arg.rfind(flag, 0) == 0) gRepetitions = std::max(1, std::atoi(arg.c_str() + flag.size()));
    if (arg.rfind("--benchmark_enable_random_interleaving", 0) == 0) interleavingGiven = true;
  }
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!interleavingGiven) args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  Register();
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatios();
  return 0;
}
