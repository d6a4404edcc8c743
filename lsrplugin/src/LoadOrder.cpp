#include "LoadOrder.h"

// Each step is defined by the source file of what it builds.
namespace qor::isis::load {
#define ISIS_LOAD_STEP(name) void name() __attribute__((weak));
ISIS_LOAD_STEP(Ipv4IsisRoutesConfig)
ISIS_LOAD_STEP(Ipv6IsisRoutesConfig)
ISIS_LOAD_STEP(IsisClearOverloadBitCommand)
ISIS_LOAD_STEP(IsisCommand)
ISIS_LOAD_STEP(IsisConfigInfoProvider)
ISIS_LOAD_STEP(IsisDeviceGenProtocolParams)
ISIS_LOAD_STEP(IsisIpRouteCommand)
ISIS_LOAD_STEP(IsisLevel1TeParams)
ISIS_LOAD_STEP(IsisLevel2TeParams)
ISIS_LOAD_STEP(IsisLspCommand)
ISIS_LOAD_STEP(IsisLspConfig)
ISIS_LOAD_STEP(IsisLspGenParams)
ISIS_LOAD_STEP(IsisLspGenRouteAttrParams)
ISIS_LOAD_STEP(IsisLspNeighborCommand)
ISIS_LOAD_STEP(IsisLspNeighborConfig)
ISIS_LOAD_STEP(IsisReadvertiseLspsCommand)
ISIS_LOAD_STEP(IsisRemoveLspNeighborCommand)
ISIS_LOAD_STEP(IsisRestartIsisRouterCommand)
ISIS_LOAD_STEP(IsisResumeHellosCommand)
ISIS_LOAD_STEP(IsisRouteParams)
ISIS_LOAD_STEP(IsisRouterConfig)
ISIS_LOAD_STEP(RoutingGlobalKeys)
ISIS_LOAD_STEP(IsisProtocolConfigImpl)
ISIS_LOAD_STEP(IsisRouterResults)
ISIS_LOAD_STEP(IsisProtocolResultImpl)
ISIS_LOAD_STEP(IsisSetOverloadBitCommand)
ISIS_LOAD_STEP(IsisStateSummary)
ISIS_LOAD_STEP(IsisStopHellosCommand)
ISIS_LOAD_STEP(IsisWithdrawIpRoutesCommand)
ISIS_LOAD_STEP(IsisZeroAgeLspCommand)
#undef ISIS_LOAD_STEP
}  // namespace qor::isis::load

namespace qor::isis {

const std::vector<LoadStep>& GetLoadSteps() {
  using namespace load;
  static const std::vector<LoadStep> steps = {
      {1, "CIpv4IsisRoutesConfig", 0x0E007000, &Ipv4IsisRoutesConfig},
      {2, "CIpv6IsisRoutesConfig", 0x0E008000, &Ipv6IsisRoutesConfig},
      {3, "CIsisClearOverloadBitCommand", 0x0E014000, &IsisClearOverloadBitCommand},
      {4, "CIsisCommand", 0x0E00D000, &IsisCommand},
      {5, "IsisConfigInfoProvider", 0, &IsisConfigInfoProvider},
      {6, "CIsisDeviceGenProtocolParams", 0x0E009000, &IsisDeviceGenProtocolParams},
      {7, "CIsisIpRouteCommand", 0x0E010000, &IsisIpRouteCommand},
      {8, "CIsisLevel1TeParams", 0x0E001000, &IsisLevel1TeParams},
      {9, "CIsisLevel2TeParams", 0x0E002000, &IsisLevel2TeParams},
      {10, "CIsisLspCommand", 0x0E00E000, &IsisLspCommand},
      {11, "CIsisLspConfig", 0x0E004000, &IsisLspConfig},
      {12, "CIsisLspGenParams", 0x0E00B000, &IsisLspGenParams},
      {13, "CIsisLspGenRouteAttrParams", 0x0E00A000, &IsisLspGenRouteAttrParams},
      {14, "CIsisLspNeighborCommand", 0x0E00F000, &IsisLspNeighborCommand},
      {15, "CIsisLspNeighborConfig", 0x0E005000, &IsisLspNeighborConfig},
      {16, "CIsisReadvertiseLspsCommand", 0x0E017000, &IsisReadvertiseLspsCommand},
      {17, "CIsisRemoveLspNeighborCommand", 0x0E016000, &IsisRemoveLspNeighborCommand},
      {18, "CIsisRestartIsisRouterCommand", 0x0E019000, &IsisRestartIsisRouterCommand},
      {19, "CIsisResumeHellosCommand", 0x0E012000, &IsisResumeHellosCommand},
      {20, "CIsisRouteParams", 0x0E006000, &IsisRouteParams},
      {21, "CIsisRouterConfig", 0x0E003000, &IsisRouterConfig},
      {22, "RoutingGlobalKeys", 0, &RoutingGlobalKeys},
      {23, "IsisProtocolConfigImpl", 0, &IsisProtocolConfigImpl},
      {24, "CIsisRouterResults", 0x0E00C000, &IsisRouterResults},
      {25, "IsisProtocolResultImpl", 0, &IsisProtocolResultImpl},
      {26, "CIsisSetOverloadBitCommand", 0x0E013000, &IsisSetOverloadBitCommand},
      {27, "CIsisStateSummary", 0x0E01A000, &IsisStateSummary},
      {28, "CIsisStopHellosCommand", 0x0E011000, &IsisStopHellosCommand},
      {29, "CIsisWithdrawIpRoutesCommand", 0x0E018000, &IsisWithdrawIpRoutesCommand},
      {30, "CIsisZeroAgeLspCommand", 0x0E015000, &IsisZeroAgeLspCommand},
  };
  return steps;
}

namespace {
bool gLoaded = false;

bool RunLoadOrder() {
  for (const LoadStep& s : GetLoadSteps())
    if (s.run) s.run();
  gLoaded = true;
  return true;
}

// The library's one static initialiser that builds anything.
[[maybe_unused]] const bool gLoadOrderRan = RunLoadOrder();
}  // namespace

bool IsLoaded() { return gLoaded; }

}  // namespace qor::isis
