#include "IsisProtocol.h"

#include "IsisRouterConfig.h"
#include "qor/framework/Command.h"

namespace qor::isis {

using namespace qor::framework;

std::vector<ClassId> CIsisProtocol::GetManagedProtocolConfigType() const {
  return {ClassId(kIsisRouterConfigClassId)};
}

void CIsisProtocol::ClearResult() {
  qor::travex::CResultsClearRoutingCommand::ResetRoutingResults({GetProtocolName()});
}

void CIsisProtocol::StartStopProtocol(bool start, const std::vector<Handle>& handles) {
  const std::vector<Handle> list(handles.begin(), handles.end());
  ScriptableVec routers;
  CCommand::ProcessInputHandleVec(ClassId(kIsisRouterConfigClassId), list, routers);
  CIsisRouterConfig::StartStopMultipleRouters(start, routers);
}

void CIsisProtocol::StartStopProtocol(bool start) {
  qor::travex::CStartStopRoutingProtocol::StartStopRoutingProtocol(start, GetProtocolName(),
                                                                   ClassId(kIsisRouterConfigClassId));
}

ClassId CIsisProtocol::GetCommandPairs(std::vector<ClassId>& first, std::vector<ClassId>& second) const {
  static const uint32_t kPairs[][2] = {
      {0x0E011000, 0x0E012000},  // stop hellos, resume hellos
      {0x0E016000, 0x0E017000},  // remove LSP neighbours, readvertise LSPs
      {0x0E015000, 0x0E017000},  // zero-age LSPs, readvertise LSPs
      {0x0E018000, 0x0E017000},  // withdraw IP routes, readvertise LSPs
      {0x0E014000, 0x0E013000},  // clear overload bit, set overload bit
  };
  for (const auto& p : kPairs) {
    first.push_back(ClassId(p[0]));
    second.push_back(ClassId(p[1]));
  }
  return ClassId(kIsisRouterConfigClassId);
}

std::vector<qor::core::ResultType> CIsisResultsHandler::GetResultTypes() const {
  return {{ClassId(kProjectClassId), ClassId(kIsisStateSummaryClassId)},
          {ClassId(kPortClassId), ClassId(kIsisStateSummaryClassId)}};
}

CIsisProtocol& GetIsisProtocol() {
  static CIsisProtocol protocol;
  return protocol;
}

CIsisResultsHandler& GetIsisResultsHandler() {
  static CIsisResultsHandler handler;
  return handler;
}

}  // namespace qor::isis
