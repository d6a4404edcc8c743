/*
 * Keeps the IS-IS counts as properties of the object, not as C++ data members. Getters and setters
 * pass a property id to GetU32 and Set, so code that picks a row by id and code that calls a named
 * getter see the same value. Counts for not started, router up and router down come from the base
 * class.
 */
#pragma once
// How many IS-IS routers are in each protocol state: one summary per port
// that has IS-IS routers and one for the project.
#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

// Stores numbers only; the counting itself is done by CIsisRouterConfig, which also creates port
// summaries and marks empty ones for deletion.
class CIsisStateSummary : public qor::travex::CRoutingStateSummary {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_state_summary::CLASS_ID;
  static constexpr uint32_t REL_SUMMARY_PARENT_PROJECT = ids::isis_state_summary::REL_SUMMARY_PARENT_PROJECT;
  static constexpr uint32_t REL_PROJECT_SUMMARY_RESULT = ids::isis_state_summary::REL_PROJECT_SUMMARY_RESULT;
  static constexpr uint32_t REL_SUMMARY_PARENT_PORT = ids::isis_state_summary::REL_SUMMARY_PARENT_PORT;
  static constexpr uint32_t REL_PORT_SUMMARY_RESULT = ids::isis_state_summary::REL_PORT_SUMMARY_RESULT;
  static constexpr qor::framework::PropId PROP_IDLE_COUNT = ids::isis_state_summary::PROP_IDLE_COUNT;
  static constexpr qor::framework::PropId PROP_INIT_COUNT = ids::isis_state_summary::PROP_INIT_COUNT;
  static constexpr qor::framework::PropId PROP_UP_COUNT = ids::isis_state_summary::PROP_UP_COUNT;
  static constexpr qor::framework::PropId PROP_GR_COUNT = ids::isis_state_summary::PROP_GR_COUNT;
  static constexpr qor::framework::PropId PROP_GR_HELPER_COUNT =
      ids::isis_state_summary::PROP_GR_HELPER_COUNT;

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  // Several summaries exist side by side, one for each owner, so the class cannot be a singleton.
  bool IsSingleton() const override { return false; }

  uint32_t GetIdleCount() const { return GetU32(PROP_IDLE_COUNT); }
  // Replaces the whole count, as the other setters do; adding or subtracting one means reading the
  // old value first.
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
  // Not public, so instances come from the metaclass factory, which reaches the constructor
  // through the befriended meta::Access.
  CIsisStateSummary() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
