/*
 * Holds the counters of one router as numbered properties, so that they can be reached by name
 * through the framework or by index through GetCounter. A record enters through SetFromRecord,
 * which overwrites the previous values, and is read back by the same index arithmetic. The class
 * adds no data members of its own; the values live in the property store of its base classes.
 */
#pragma once
// One IS-IS router configuration's protocol counters as its test port
// reports them: a child of the configuration, linked over the result-child
// relation too.
#include <cstdint>

#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "ngc1/Results.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisRouterResults : public qor::travex::CRoutingResult {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_router_results::CLASS_ID;
  // These ids come from the shared id header and are used again when the metaclass describes the
  // relations, so the two places cannot drift apart.
  static constexpr uint32_t REL_PARENT_ISIS_ROUTER_CONFIG =
      ids::isis_router_results::REL_PARENT_ISIS_ROUTER_CONFIG;
  static constexpr uint32_t REL_RESULT_PARENT_ISIS_ROUTER_CONFIG =
      ids::isis_router_results::REL_RESULT_PARENT_ISIS_ROUTER_CONFIG;
  // The 18 counters, in record order, from PROP_FIRST_COUNTER.
  static constexpr qor::framework::PropId PROP_FIRST_COUNTER = ids::isis_router_results::PROP_FIRST_COUNTER;
  // Sizes the array and bounds the loop in SetFromRecord. It must equal the number of counter ids
  // below.
  static constexpr int COUNTER_COUNT = 18;
  // From here on, transmit and receive ids alternate: the point-to-point hellos, then the level 1
  // group, then the level 2 group. SetFromRecord fills its array in the same order.
  static constexpr qor::framework::PropId PROP_TX_PTP_HELLO_COUNT =
      ids::isis_router_results::PROP_TX_PTP_HELLO_COUNT;
  static constexpr qor::framework::PropId PROP_RX_PTP_HELLO_COUNT =
      ids::isis_router_results::PROP_RX_PTP_HELLO_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L1_LAN_HELLO_COUNT =
      ids::isis_router_results::PROP_TX_L1_LAN_HELLO_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L1_LAN_HELLO_COUNT =
      ids::isis_router_results::PROP_RX_L1_LAN_HELLO_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L1_LSP_COUNT =
      ids::isis_router_results::PROP_TX_L1_LSP_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L1_LSP_COUNT =
      ids::isis_router_results::PROP_RX_L1_LSP_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L1_CSNP_COUNT =
      ids::isis_router_results::PROP_TX_L1_CSNP_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L1_CSNP_COUNT =
      ids::isis_router_results::PROP_RX_L1_CSNP_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L1_PSNP_COUNT =
      ids::isis_router_results::PROP_TX_L1_PSNP_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L1_PSNP_COUNT =
      ids::isis_router_results::PROP_RX_L1_PSNP_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L2_LAN_HELLO_COUNT =
      ids::isis_router_results::PROP_TX_L2_LAN_HELLO_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L2_LAN_HELLO_COUNT =
      ids::isis_router_results::PROP_RX_L2_LAN_HELLO_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L2_LSP_COUNT =
      ids::isis_router_results::PROP_TX_L2_LSP_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L2_LSP_COUNT =
      ids::isis_router_results::PROP_RX_L2_LSP_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L2_CSNP_COUNT =
      ids::isis_router_results::PROP_TX_L2_CSNP_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L2_CSNP_COUNT =
      ids::isis_router_results::PROP_RX_L2_CSNP_COUNT;
  static constexpr qor::framework::PropId PROP_TX_L2_PSNP_COUNT =
      ids::isis_router_results::PROP_TX_L2_PSNP_COUNT;
  static constexpr qor::framework::PropId PROP_RX_L2_PSNP_COUNT =
      ids::isis_router_results::PROP_RX_L2_PSNP_COUNT;

  // The static form serves callers that have no object, such as the class loader; the virtual one
  // below returns the same metaclass for an object known only by its base.
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  // There can be many of these, one set for each router configuration.
  bool IsSingleton() const override { return false; }
  ~CIsisRouterResults() override = default;

  // Counter i of the record order (0..17).
  uint64_t GetCounter(int i) const { return GetU64(PROP_FIRST_COUNTER + static_cast<uint32_t>(i)); }
  // Takes the record's handles and counters; the counters replace the old ones.
  void SetFromRecord(const ngc_1_bll::IsisResult& record);

 protected:
  // Not public, so that objects come from the metaclass factory, which gets in through the friend
  // declaration below.
  CIsisRouterResults() = default;
  friend struct meta::Access;

 private:
  // Builds a fresh description on each call; GetMetaClassStatic calls it once and keeps the
  // outcome.
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
