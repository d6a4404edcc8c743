#pragma once
// One IS-IS router configuration's protocol counters as its test port
// reports them: a child of the configuration, linked over the result-child
// relation too.
#include <cstdint>

#include "MetaClassBuilder.h"
#include "ngc1/Results.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisRouterResults : public qor::travex::CRoutingResult {
 public:
  static constexpr uint32_t CLASS_ID = 0x0E00C000;
  static constexpr uint32_t REL_PARENT_ISIS_ROUTER_CONFIG = 0x0E00C001;
  static constexpr uint32_t REL_RESULT_PARENT_ISIS_ROUTER_CONFIG = 0x0E00C002;
  // The 18 counters, in record order, from PROP_FIRST_COUNTER.
  static constexpr qor::framework::PropId PROP_FIRST_COUNTER = 0x0E00C003;
  static constexpr int COUNTER_COUNT = 18;
  static constexpr qor::framework::PropId PROP_TX_PTP_HELLO_COUNT = 0x0E00C003;
  static constexpr qor::framework::PropId PROP_RX_PTP_HELLO_COUNT = 0x0E00C004;
  static constexpr qor::framework::PropId PROP_TX_L1_LAN_HELLO_COUNT = 0x0E00C005;
  static constexpr qor::framework::PropId PROP_RX_L1_LAN_HELLO_COUNT = 0x0E00C006;
  static constexpr qor::framework::PropId PROP_TX_L1_LSP_COUNT = 0x0E00C007;
  static constexpr qor::framework::PropId PROP_RX_L1_LSP_COUNT = 0x0E00C008;
  static constexpr qor::framework::PropId PROP_TX_L1_CSNP_COUNT = 0x0E00C009;
  static constexpr qor::framework::PropId PROP_RX_L1_CSNP_COUNT = 0x0E00C00A;
  static constexpr qor::framework::PropId PROP_TX_L1_PSNP_COUNT = 0x0E00C00B;
  static constexpr qor::framework::PropId PROP_RX_L1_PSNP_COUNT = 0x0E00C00C;
  static constexpr qor::framework::PropId PROP_TX_L2_LAN_HELLO_COUNT = 0x0E00C00D;
  static constexpr qor::framework::PropId PROP_RX_L2_LAN_HELLO_COUNT = 0x0E00C00E;
  static constexpr qor::framework::PropId PROP_TX_L2_LSP_COUNT = 0x0E00C00F;
  static constexpr qor::framework::PropId PROP_RX_L2_LSP_COUNT = 0x0E00C010;
  static constexpr qor::framework::PropId PROP_TX_L2_CSNP_COUNT = 0x0E00C011;
  static constexpr qor::framework::PropId PROP_RX_L2_CSNP_COUNT = 0x0E00C012;
  static constexpr qor::framework::PropId PROP_TX_L2_PSNP_COUNT = 0x0E00C013;
  static constexpr qor::framework::PropId PROP_RX_L2_PSNP_COUNT = 0x0E00C014;

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }
  ~CIsisRouterResults() override = default;

  // Counter i of the record order (0..17).
  uint64_t GetCounter(int i) const { return GetU64(PROP_FIRST_COUNTER + static_cast<uint32_t>(i)); }
  // Takes the record's handles and counters; the counters replace the old ones.
  void SetFromRecord(const ngc_1_bll::IsisResult& record);

 protected:
  CIsisRouterResults() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
