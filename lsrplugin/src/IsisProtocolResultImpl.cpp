/*
 * Feeds decoded IS-IS router records into the configuration objects they belong to. Each record
 * carries a handle that is looked up in the handle registry; the router found there keeps a
 * CIsisRouterResults child, which is created when missing and refilled by later records. One
 * collector instance does this work and is reached through GetIsisProtocolResultImpl, which the
 * load function also calls.
 */
#include "IsisProtocolResultImpl.h"

#include <sstream>

#include "IsisLogging.h"

ISIS_DEFINE_DEV_LOGGER()

#define RSLT_LOG(level, method, streamExpr) TRAVEX_LOG_AT(DevLogger(), level, method, __FILE__, streamExpr)

using namespace qor::framework;
using qor::isis::CIsisRouterConfig;
using qor::isis::CIsisRouterResults;

namespace qor::isis::load {
// The call is made for its side effect: it constructs the collector.
void IsisProtocolResultImpl() { GetIsisProtocolResultImpl(); }
}  // namespace qor::isis::load

IsisProtocolResultImpl& GetIsisProtocolResultImpl() {
  static IsisProtocolResultImpl collector;
  return collector;
}

IsisProtocolResultImpl::IsisProtocolResultImpl()
    : ProtocolResultImpl("IsisRslt", qor::isis::kDevLoggerCategory) {}

IsisProtocolResultImpl::~IsisProtocolResultImpl() = default;

int IsisProtocolResultImpl::ProcessResults(const qor::travex::ProtocolResultVecStruct& results,
                                           CScriptableCreator& creator, double) {
  CHandleRegistry& registry = CHandleRegistry::Instance();
  for (const auto& entry : results.ngc1Results) {
    for (const ngc_1_bll::IsisResult& record : entry.isisResults) {
      // The cast turns down a null as well as an object of another type; such a record is skipped
      // and the ones after it are still handled.
      auto* router = dynamic_cast<CIsisRouterConfig*>(registry.Find(record.RoutingResult.BllHandle));
      if (!router) {
        RSLT_LOG(LOG_WARN, Warn, "Received result for invalid ISIS router");
        continue;
      }
      RSLT_LOG(LOG_DEBUG, Debug,
               "Retrieving result for ISIS router " << router->GetName() << " Handle "
                                                    << static_cast<unsigned>(record.RoutingResult.BllHandle));
      if (router->GetObjectState() == STATE_DELETED) {
        RSLT_LOG(LOG_WARN, Warn, "Received result for deleted ISIS router");
        return 0;
      }
      // The child is looked up first so that repeated records update one result object rather than
      // adding another each time.
      CScriptable* result = router->GetObject(ClassId(CIsisRouterResults::CLASS_ID));
      if (!result) {
        result = creator.Create(ClassId(CIsisRouterResults::CLASS_ID), router, true, true, 0);
        PRI_ASSERT(result != nullptr, "Invalid ISIS Results.", "result");
        router->AddObject(*result, RelationType::ResultChild());
      }
      auto* rtrResult = dynamic_cast<CIsisRouterResults*>(result);
      PRI_ASSERT(rtrResult != nullptr, "Invalid ISIS Router Results.", "rtrResult");
      router->SetProtoState(record.RoutingResult.States);
      rtrResult->SetFromRecord(record);
    }
  }
  return 0;
}
