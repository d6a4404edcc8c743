#pragma once
// The IS-IS result collector ("IsisRslt"): the routing core's result engine
// for IS-IS router configurations and their CIsisRouterResults, protocol
// flag 8, daemon 0, with the IS-IS processing of decoded router records.
#include "IsisRouterConfig.h"
#include "IsisRouterResults.h"
#include "ProtocolResultImpl.h"

class IsisProtocolResultImpl : public qor::travex::ProtocolResultImpl<qor::isis::CIsisRouterConfig,
                                                                      qor::isis::CIsisRouterResults, 8, 0> {
 public:
  IsisProtocolResultImpl();
  ~IsisProtocolResultImpl() override;

  // For each IS-IS router record: finds the router configuration, gives it
  // its result object when missing, hands it the protocol states and copies
  // the counters. A record of a deleted configuration ends the delivery.
  int ProcessResults(const qor::travex::ProtocolResultVecStruct& results,
                     qor::framework::CScriptableCreator& creator, double time) override;
};

// The one collector, built by the load order (a function-local static).
IsisProtocolResultImpl& GetIsisProtocolResultImpl();
