#pragma once
// A simulated LSP under an IS-IS router configuration: of the simulated
// system itself (pseudonode 0) or of one of its pseudonodes.
#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"
#include "qor/core/Validation.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisLspConfig : public qor::travex::CChildObjectConfig {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_lsp_config::CLASS_ID;
  static constexpr uint32_t REL_PARENT_ISIS_ROUTER_CONFIG =
      ids::isis_lsp_config::REL_PARENT_ISIS_ROUTER_CONFIG;
  static constexpr qor::framework::PropId PROP_LEVEL = ids::isis_lsp_config::PROP_LEVEL;
  static constexpr qor::framework::PropId PROP_SYSTEM_ID = ids::isis_lsp_config::PROP_SYSTEM_ID;
  static constexpr qor::framework::PropId PROP_NEIGHBOR_PSEUDONODE_ID =
      ids::isis_lsp_config::PROP_NEIGHBOR_PSEUDONODE_ID;
  static constexpr qor::framework::PropId PROP_LIFETIME = ids::isis_lsp_config::PROP_LIFETIME;
  static constexpr qor::framework::PropId PROP_SEQ_NUM = ids::isis_lsp_config::PROP_SEQ_NUM;
  static constexpr qor::framework::PropId PROP_ATT = ids::isis_lsp_config::PROP_ATT;
  static constexpr qor::framework::PropId PROP_OL = ids::isis_lsp_config::PROP_OL;
  static constexpr qor::framework::PropId PROP_CHECK_SUM = ids::isis_lsp_config::PROP_CHECK_SUM;
  static constexpr qor::framework::PropId PROP_TE_ROUTER_ID = ids::isis_lsp_config::PROP_TE_ROUTER_ID;

  // EnumLspLevel.
  enum Level : uint8_t { LEVEL1 = 1, LEVEL2 = 2 };
  // EnumLspCheckSum.
  enum CheckSum : uint8_t { BAD = 0, GOOD = 1 };

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }

  uint8_t GetLevel() const { return GetU8(PROP_LEVEL); }
  void SetLevel(uint8_t v) { Set(PROP_LEVEL, v); }
  qor::common::CMacAddress GetSystemId() const { return GetMac(PROP_SYSTEM_ID); }
  void SetSystemId(const qor::common::CMacAddress& v) { Set(PROP_SYSTEM_ID, v); }
  uint8_t GetNeighborPseudonodeId() const { return GetU8(PROP_NEIGHBOR_PSEUDONODE_ID); }
  void SetNeighborPseudonodeId(uint8_t v) { Set(PROP_NEIGHBOR_PSEUDONODE_ID, v); }
  uint16_t GetLifetime() const { return GetU16(PROP_LIFETIME); }
  uint32_t GetSeqNum() const { return GetU32(PROP_SEQ_NUM); }
  bool GetAtt() const { return GetBool(PROP_ATT); }
  bool GetOl() const { return GetBool(PROP_OL); }
  uint8_t GetCheckSum() const { return GetU8(PROP_CHECK_SUM); }
  qor::common::CIpAddress GetTeRouterId() const { return GetIp(PROP_TE_ROUTER_ID); }
  void SetTeRouterId(const qor::common::CIpAddress& v) { Set(PROP_TE_ROUTER_ID, v); }
  bool GetTeRouterIdHasValue() const { return GetNullableHasValue(PROP_TE_ROUTER_ID); }

  // Switches the zero-age command of this LSP after command `commandClassId` ran.
  void UpdateCommandStatus(uint32_t commandClassId);

  // The LSP size budget: whether this LSP's routes and neighbours fit into
  // the segments IS-IS allows at its router's LSP size. Adds at most one
  // error to the context.
  void CheckLspMaxSegments(qor::core::ValidationContext& context);

 protected:
  CIsisLspConfig() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
