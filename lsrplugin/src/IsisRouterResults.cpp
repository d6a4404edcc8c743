/*
 * Copies one IS-IS result record into an object's properties and describes those properties to the
 * object framework. InitStaticMetaClass lays out the class description, GetMetaClassStatic turns
 * it into the one shared metaclass, and SetFromRecord later fills the counters it declares. Both
 * sides depend on the same counter order, so a counter added or moved must change in the property
 * ids, the record array and the count together.
 */
#include "IsisRouterResults.h"

#include "IsisRouterConfig.h"

namespace qor::isis {

using namespace qor::framework;

namespace load {
// Asking for the metaclass is enough to build it, so calling this registers the class description
// ahead of first use; the returned reference is not needed.
void IsisRouterResults() { CIsisRouterResults::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisRouterResults::GetMetaClassStatic() {
  // A function-local static is built once, on the first call, and later calls return the same
  // metaclass.
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisRouterResults::GetMetaClass() const { return GetMetaClassStatic(); }

void CIsisRouterResults::SetFromRecord(const ngc_1_bll::IsisResult& r) {
  SetBllHandle(r.RoutingResult.BllHandle);
  SetSecondaryHandle(r.RoutingResult.SecondaryHandle);
  // The position in this array decides which property a value lands in. RxL1CsnpCount is at index
  // 7 and so goes to PROP_FIRST_COUNTER + 7. A missing entry would still compile and leave a zero
  // at the end.
  const uint64_t counters[COUNTER_COUNT] = {
      r.TxPtpHelloCount,   r.RxPtpHelloCount,   r.TxL1LanHelloCount, r.RxL1LanHelloCount, r.TxL1LspCount,
      r.RxL1LspCount,      r.TxL1CsnpCount,     r.RxL1CsnpCount,     r.TxL1PsnpCount,     r.RxL1PsnpCount,
      r.TxL2LanHelloCount, r.RxL2LanHelloCount, r.TxL2LspCount,      r.RxL2LspCount,      r.TxL2CsnpCount,
      r.RxL2CsnpCount,     r.TxL2PsnpCount,     r.RxL2PsnpCount};
  // Works only while the counter ids are consecutive, starting at PROP_FIRST_COUNTER.
  for (int i = 0; i < COUNTER_COUNT; ++i) Set(PROP_FIRST_COUNTER + static_cast<uint32_t>(i), counters[i]);
}

meta::ClassDesc CIsisRouterResults::InitStaticMetaClass() {
  meta::ClassDesc d(CLASS_ID, "IsisRouterResults", "routing.travex.RoutingResult",
                    &qor::travex::CRoutingResult::GetMetaClassStatic, &meta::Factory<CIsisRouterResults>);
  // Counters share one shape: unsigned 64-bit, default 0, read-only and not saved with the
  // configuration.
  auto count = [](PropId id, const char* name, const char* display) {
    return meta::Prop(id, name, "u64", "0", display).Category("result").NoSave().ReadOnly();
  };
  d.props = {
      count(PROP_TX_PTP_HELLO_COUNT, "TxPtpHelloCount", "Tx PtP Hello Count"),
      count(PROP_RX_PTP_HELLO_COUNT, "RxPtpHelloCount", "Rx PtP Hello Count"),
      count(PROP_TX_L1_LAN_HELLO_COUNT, "TxL1LanHelloCount", "L1 Tx LAN Hello Count"),
      count(PROP_RX_L1_LAN_HELLO_COUNT, "RxL1LanHelloCount", "L1 Rx Lan Hello Count"),
      count(PROP_TX_L1_LSP_COUNT, "TxL1LspCount", "L1 Tx LSP Count"),
      count(PROP_RX_L1_LSP_COUNT, "RxL1LspCount", "L1 Rx LSP Count"),
      count(PROP_TX_L1_CSNP_COUNT, "TxL1CsnpCount", "L1 Tx CSNP Count"),
      count(PROP_RX_L1_CSNP_COUNT, "RxL1CsnpCount", "L1 Rx CSNP Count"),
      count(PROP_TX_L1_PSNP_COUNT, "TxL1PsnpCount", "L1 Tx PSNP Count"),
      count(PROP_RX_L1_PSNP_COUNT, "RxL1PsnpCount", "L1 Rx PSNP Count"),
      count(PROP_TX_L2_LAN_HELLO_COUNT, "TxL2LanHelloCount", "L2 Tx LAN Hello Count"),
      count(PROP_RX_L2_LAN_HELLO_COUNT, "RxL2LanHelloCount", "L2 Rx Lan Hello Count"),
      count(PROP_TX_L2_LSP_COUNT, "TxL2LspCount", "L2 Tx LSP Count"),
      count(PROP_RX_L2_LSP_COUNT, "RxL2LspCount", "L2 Rx LSP Count"),
      count(PROP_TX_L2_CSNP_COUNT, "TxL2CsnpCount", "L2 Tx CSNP Count"),
      count(PROP_RX_L2_CSNP_COUNT, "RxL2CsnpCount", "L2 Rx CSNP Count"),
      count(PROP_TX_L2_PSNP_COUNT, "TxL2PsnpCount", "L2 Tx PSNP Count"),
      count(PROP_RX_L2_PSNP_COUNT, "RxL2PsnpCount", "L2 Rx PSNP Count"),
  };
  const uint32_t router = CIsisRouterConfig::CLASS_ID;
  // Two relations join the same pair of classes, router configuration to results: one for
  // ownership as a child, one marking the object as a result.
  d.relations = {
      meta::ParentChild(REL_PARENT_ISIS_ROUTER_CONFIG, "ParentIsisRouterConfig", "IsisRouterConfig", router,
                        "IsisRouterResults", CLASS_ID, 0, -1),
      meta::ResultChild(REL_RESULT_PARENT_ISIS_ROUTER_CONFIG, "ResultParentIsisRouterConfig",
                        "IsisRouterConfig", router, "IsisRouterResults", CLASS_ID, 0, -1),
  };
  return d;
}

}  // namespace qor::isis
