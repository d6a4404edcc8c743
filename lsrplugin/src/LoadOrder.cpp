/*
 * Runs the library's load steps one after another from a single static initialiser, so that they
 * follow a fixed order and not the order in which source files happen to be initialised.
 * GetLoadSteps holds the table, RunLoadOrder walks it and calls each step present, and IsLoaded
 * tells whether the walk has finished. The steps are weak functions, so the table can name one
 * that was not linked in.
 */
#include "LoadOrder.h"

#include "IsisIds.h"

// Each step is defined by the source file of what it builds.
namespace qor::isis::load {
// A weak function without a definition has a null address instead of causing a link error, which
// is why the table may take each address unconditionally. A misspelt name therefore links as well
// and is simply skipped.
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

// The position in the vector decides the order; the number in each entry is not read by the loop
// and has to be kept in step by hand. A new step needs both a declaration above and an entry here.
const std::vector<LoadStep>& GetLoadSteps() {
  using namespace load;
  // Local and static, so the table is built at the first call, even when that call comes during
  // static initialisation. Entries that stand for something other than a class with an id have 0
  // in the id field.
  static const std::vector<LoadStep> steps = {
      {1, "CIpv4IsisRoutesConfig", ids::ipv4_isis_routes_config::CLASS_ID, &Ipv4IsisRoutesConfig},
      {2, "CIpv6IsisRoutesConfig", ids::ipv6_isis_routes_config::CLASS_ID, &Ipv6IsisRoutesConfig},
      {3, "CIsisClearOverloadBitCommand", ids::isis_clear_overload_bit_command::CLASS_ID,
       &IsisClearOverloadBitCommand},
      {4, "CIsisCommand", ids::isis_command::CLASS_ID, &IsisCommand},
      {5, "IsisConfigInfoProvider", 0, &IsisConfigInfoProvider},
      {6, "CIsisDeviceGenProtocolParams", ids::isis_device_gen_protocol_params::CLASS_ID,
       &IsisDeviceGenProtocolParams},
      {7, "CIsisIpRouteCommand", ids::isis_ip_route_command::CLASS_ID, &IsisIpRouteCommand},
      {8, "CIsisLevel1TeParams", ids::isis_level1_te_params::CLASS_ID, &IsisLevel1TeParams},
      {9, "CIsisLevel2TeParams", ids::isis_level2_te_params::CLASS_ID, &IsisLevel2TeParams},
      {10, "CIsisLspCommand", ids::isis_lsp_command::CLASS_ID, &IsisLspCommand},
      {11, "CIsisLspConfig", ids::isis_lsp_config::CLASS_ID, &IsisLspConfig},
      {12, "CIsisLspGenParams", ids::isis_lsp_gen_params::CLASS_ID, &IsisLspGenParams},
      {13, "CIsisLspGenRouteAttrParams", ids::isis_lsp_gen_route_attr_params::CLASS_ID,
       &IsisLspGenRouteAttrParams},
      {14, "CIsisLspNeighborCommand", ids::isis_lsp_neighbor_command::CLASS_ID, &IsisLspNeighborCommand},
      {15, "CIsisLspNeighborConfig", ids::isis_lsp_neighbor_config::CLASS_ID, &IsisLspNeighborConfig},
      {16, "CIsisReadvertiseLspsCommand", ids::isis_readvertise_lsps_command::CLASS_ID,
       &IsisReadvertiseLspsCommand},
      {17, "CIsisRemoveLspNeighborCommand", ids::isis_remove_lsp_neighbor_command::CLASS_ID,
       &IsisRemoveLspNeighborCommand},
      {18, "CIsisRestartIsisRouterCommand", ids::isis_restart_isis_router_command::CLASS_ID,
       &IsisRestartIsisRouterCommand},
      {19, "CIsisResumeHellosCommand", ids::isis_resume_hellos_command::CLASS_ID, &IsisResumeHellosCommand},
      {20, "CIsisRouteParams", ids::isis_route_params::CLASS_ID, &IsisRouteParams},
      {21, "CIsisRouterConfig", ids::isis_router_config::CLASS_ID, &IsisRouterConfig},
      {22, "RoutingGlobalKeys", 0, &RoutingGlobalKeys},
      {23, "IsisProtocolConfigImpl", 0, &IsisProtocolConfigImpl},
      {24, "CIsisRouterResults", ids::isis_router_results::CLASS_ID, &IsisRouterResults},
      {25, "IsisProtocolResultImpl", 0, &IsisProtocolResultImpl},
      {26, "CIsisSetOverloadBitCommand", ids::isis_set_overload_bit_command::CLASS_ID,
       &IsisSetOverloadBitCommand},
      {27, "CIsisStateSummary", ids::isis_state_summary::CLASS_ID, &IsisStateSummary},
      {28, "CIsisStopHellosCommand", ids::isis_stop_hellos_command::CLASS_ID, &IsisStopHellosCommand},
      {29, "CIsisWithdrawIpRoutesCommand", ids::isis_withdraw_ip_routes_command::CLASS_ID,
       &IsisWithdrawIpRoutesCommand},
      {30, "CIsisZeroAgeLspCommand", ids::isis_zero_age_lsp_command::CLASS_ID, &IsisZeroAgeLspCommand},
  };
  return steps;
}

namespace {
// Initialised with a constant, so it already holds false before any dynamic initialiser runs, and
// asking early gives a correct answer.
bool gLoaded = false;

// Returns a value only so that the call can initialise a constant, which is what makes it run at
// load time.
bool RunLoadOrder() {
  // The null test leaves out steps whose weak function has no definition; the remaining ones still
  // run in table order.
  for (const LoadStep& s : GetLoadSteps())
    if (s.run) s.run();
  // Set after the last step has returned, so code called from within a step still sees false.
  gLoaded = true;
  return true;
}

// The library's one static initialiser that builds anything.
[[maybe_unused]] const bool gLoadOrderRan = RunLoadOrder();
}  // namespace

// Tells that the walk is complete, not that each step in the table was present, since skipped
// steps leave no trace here.
bool IsLoaded() { return gLoaded; }

}  // namespace qor::isis
