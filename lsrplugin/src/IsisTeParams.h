/*
 * Gives each IS-IS level a distinct type over the same set of parameters. Neither class adds data,
 * so the class id is what tells a level 1 object from a level 2 one.
 */
#pragma once
// The IS-IS router's per-level traffic-engineering parameters; all their
// values are the routing core's TE parameters.
#include "IsisIds.h"
#include "MetaClassBuilder.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisLevel1TeParams : public qor::travex::CTeParams {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_level1_te_params::CLASS_ID;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  // Each owner needs parameters of its own, so many instances may exist.
  bool IsSingleton() const override { return false; }

 protected:
  // Construction goes through meta::Access, which the metaclass factory uses.
  CIsisLevel1TeParams() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

// Kept as a sibling of the level 1 class, not derived from it, so a cast to one level fails on an
// object of the other.
class CIsisLevel2TeParams : public qor::travex::CTeParams {
 public:
  static constexpr uint32_t CLASS_ID = ids::isis_level2_te_params::CLASS_ID;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  bool IsSingleton() const override { return false; }

 protected:
  CIsisLevel2TeParams() = default;
  friend struct meta::Access;

 private:
  static meta::ClassDesc InitStaticMetaClass();
};

}  // namespace qor::isis
