#pragma once
// One neighbour entry of a simulated LSP, with its traffic-engineering
// parameters child.
#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/common/MacAddress.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisLspNeighborConfig : public qor::travex::CChildObjectConfig {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_lsp_neighbor_config::CLASS_ID;
  static constexpr uint32_t REL_PARENT_ISIS_LSP_CONFIG =
      ids::isis_lsp_neighbor_config::REL_PARENT_ISIS_LSP_CONFIG;
  static constexpr uint32_t REL_CHILD_TE_PARAMS = ids::isis_lsp_neighbor_config::REL_CHILD_TE_PARAMS;
  static constexpr qor::framework::PropId PROP_NEIGHBOR_SYSTEM_ID =
      ids::isis_lsp_neighbor_config::PROP_NEIGHBOR_SYSTEM_ID;
  static constexpr qor::framework::PropId PROP_NEIGHBOR_PSEUDONODE_ID =
      ids::isis_lsp_neighbor_config::PROP_NEIGHBOR_PSEUDONODE_ID;
  static constexpr qor::framework::PropId PROP_METRIC = ids::isis_lsp_neighbor_config::PROP_METRIC;
  static constexpr qor::framework::PropId PROP_WIDE_METRIC = ids::isis_lsp_neighbor_config::PROP_WIDE_METRIC;

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }

  qor::common::CMacAddress GetNeighborSystemId() const { return GetMac(PROP_NEIGHBOR_SYSTEM_ID); }
  void SetNeighborSystemId(const qor::common::CMacAddress& v) { Set(PROP_NEIGHBOR_SYSTEM_ID, v); }
  uint8_t GetNeighborPseudonodeId() const { return GetU8(PROP_NEIGHBOR_PSEUDONODE_ID); }
  void SetNeighborPseudonodeId(uint8_t v) { Set(PROP_NEIGHBOR_PSEUDONODE_ID, v); }
  uint8_t GetMetric() const { return GetU8(PROP_METRIC); }
  void SetMetric(uint8_t v) { Set(PROP_METRIC, v); }
  uint32_t GetWideMetric() const { return GetU32(PROP_WIDE_METRIC); }
  void SetWideMetric(uint32_t v) { Set(PROP_WIDE_METRIC, v); }

  // Switches the remove-neighbour command of this neighbour after command
  // `commandClassId` ran.
  void UpdateCommandStatus(uint32_t commandClassId);

  // The bytes this neighbour takes in a wide-metric neighbour list: its
  // entry and the sub-TLVs its traffic-engineering parameters switch on;
  // 0 without traffic-engineering parameters.
  int32_t GetWideNeighborTlvLength() const;

 protected:
  CIsisLspNeighborConfig() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
