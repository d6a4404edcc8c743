/*
 * Connects IS-IS to the host's routing core, with the router configuration as the class that the
 * protocol manages. Starting and stopping takes one of two paths: given handles are resolved to
 * router objects here, while the call without handles is left to the routing core. The command
 * pairs and result types are fixed tables, and the two accessors at the end each share one object
 * across the program.
 */
#include "IsisProtocol.h"

#include "IsisIds.h"
#include "IsisRouterConfig.h"
#include "qor/core/Port.h"
#include "qor/framework/Command.h"

namespace qor::isis {

using namespace qor::framework;

std::vector<ClassId> CIsisProtocol::GetManagedProtocolConfigType() const {
  return {ClassId(CIsisRouterConfig::CLASS_ID)};
}

void CIsisProtocol::ClearResult() {
  // Resets by protocol name, passing a list with IS-IS as its one entry.
  qor::travex::CResultsClearRoutingCommand::ResetRoutingResults({GetProtocolName()});
}

void CIsisProtocol::StartStopProtocol(bool start, const std::vector<Handle>& handles) {
  const std::vector<Handle> list(handles.begin(), handles.end());
  ScriptableVec routers;
  // Turns the handles into router configuration objects, so that the next call can start or stop
  // them together.
  CCommand::ProcessInputHandleVec(ClassId(CIsisRouterConfig::CLASS_ID), list, routers);
  CIsisRouterConfig::StartStopMultipleRouters(start, routers);
}

void CIsisProtocol::StartStopProtocol(bool start) {
  // No handles here: the core receives the protocol name and the configuration class instead of a
  // list of routers.
  qor::travex::CStartStopRoutingProtocol::StartStopRoutingProtocol(start, GetProtocolName(),
                                                                   ClassId(CIsisRouterConfig::CLASS_ID));
}

ClassId CIsisProtocol::GetCommandPairs(std::vector<ClassId>& first, std::vector<ClassId>& second) const {
  using namespace ids;
  // Each row is a command and its counterpart. Re-advertising LSPs is the counterpart of three
  // commands, so a second entry does not identify its first.
  static const uint32_t kPairs[][2] = {
      {isis_stop_hellos_command::CLASS_ID, isis_resume_hellos_command::CLASS_ID},
      {isis_remove_lsp_neighbor_command::CLASS_ID, isis_readvertise_lsps_command::CLASS_ID},
      {isis_zero_age_lsp_command::CLASS_ID, isis_readvertise_lsps_command::CLASS_ID},
      {isis_withdraw_ip_routes_command::CLASS_ID, isis_readvertise_lsps_command::CLASS_ID},
      {isis_clear_overload_bit_command::CLASS_ID, isis_set_overload_bit_command::CLASS_ID},
  };
  // Appends to both lists in step, so that equal positions form a pair if the lists had equal
  // lengths on entry. Neither list is cleared first.
  for (const auto& p : kPairs) {
    first.push_back(ClassId(p[0]));
    second.push_back(ClassId(p[1]));
  }
  return ClassId(CIsisRouterConfig::CLASS_ID);
}

std::vector<qor::core::ResultType> CIsisResultsHandler::GetResultTypes() const {
  // The same state summary class is listed twice, once under the project and once under the port.
  return {{ClassId(CProject::CLASS_ID), ClassId(ids::isis_state_summary::CLASS_ID)},
          {ClassId(qor::core::CPort::CLASS_ID), ClassId(ids::isis_state_summary::CLASS_ID)}};
}

CIsisProtocol& GetIsisProtocol() {
  // Created on the first call; every caller shares this one object.
  static CIsisProtocol protocol;
  return protocol;
}

CIsisResultsHandler& GetIsisResultsHandler() {
  static CIsisResultsHandler handler;
  return handler;
}

}  // namespace qor::isis
