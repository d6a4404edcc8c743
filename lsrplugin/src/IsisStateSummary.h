#pragma once
// How many IS-IS routers are in each protocol state: one summary per port
// that has IS-IS routers and one for the project.
#include "MetaClassBuilder.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisStateSummary : public qor::travex::CRoutingStateSummary {
 public:
  static constexpr uint32_t CLASS_ID = 0x0E01A000;
  static constexpr uint32_t REL_SUMMARY_PARENT_PROJECT = 0x0E01A001;
  static constexpr uint32_t REL_PROJECT_SUMMARY_RESULT = 0x0E01A002;
  static constexpr uint32_t REL_SUMMARY_PARENT_PORT = 0x0E01A003;
  static constexpr uint32_t REL_PORT_SUMMARY_RESULT = 0x0E01A004;
  static constexpr qor::framework::PropId PROP_IDLE_COUNT = 0x0E01A005;
  static constexpr qor::framework::PropId PROP_INIT_COUNT = 0x0E01A006;
  static constexpr qor::framework::PropId PROP_UP_COUNT = 0x0E01A007;
  static constexpr qor::framework::PropId PROP_GR_COUNT = 0x0E01A008;
  static constexpr qor::framework::PropId PROP_GR_HELPER_COUNT = 0x0E01A009;

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }

  uint32_t GetIdleCount() const { return GetU32(PROP_IDLE_COUNT); }
  void SetIdleCount(uint32_t n) { Set(PROP_IDLE_COUNT, n); }
  uint32_t GetInitCount() const { return GetU32(PROP_INIT_COUNT); }
  void SetInitCount(uint32_t n) { Set(PROP_INIT_COUNT, n); }
  uint32_t GetUpCount() const { return GetU32(PROP_UP_COUNT); }
  void SetUpCount(uint32_t n) { Set(PROP_UP_COUNT, n); }
  uint32_t GetGrCount() const { return GetU32(PROP_GR_COUNT); }
  void SetGrCount(uint32_t n) { Set(PROP_GR_COUNT, n); }
  uint32_t GetGrHelperCount() const { return GetU32(PROP_GR_HELPER_COUNT); }
  void SetGrHelperCount(uint32_t n) { Set(PROP_GR_HELPER_COUNT, n); }

 protected:
  CIsisStateSummary() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
