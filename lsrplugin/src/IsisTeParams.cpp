/*
 * Registers the level 1 and level 2 parameter classes, each with its own metaclass derived from
 * that of CTeParams. Each load step calls the class's GetMetaClassStatic, which builds the
 * metaclass once and keeps it.
 */
#include "IsisTeParams.h"

namespace qor::isis {

using namespace qor::framework;

namespace load {
void IsisLevel1TeParams() { CIsisLevel1TeParams::GetMetaClassStatic(); }
void IsisLevel2TeParams() { CIsisLevel2TeParams::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisLevel1TeParams::GetMetaClassStatic() {
  // Built on first use, so it is ready even when asked for during static initialisation.
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLevel1TeParams::GetMetaClass() const { return GetMetaClassStatic(); }
meta::ClassDesc CIsisLevel1TeParams::InitStaticMetaClass() {
  // No properties or relations are added, so the description holds just the identity, the base and
  // the factory.
  return meta::ClassDesc(CLASS_ID, "IsisLevel1TeParams", "routing.travex.TeParams",
                         &qor::travex::CTeParams::GetMetaClassStatic, &meta::Factory<CIsisLevel1TeParams>);
}

CMetaClass& CIsisLevel2TeParams::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLevel2TeParams::GetMetaClass() const { return GetMetaClassStatic(); }
// Differs from level 1 in class id, name and factory; a change to one description usually belongs
// in both.
meta::ClassDesc CIsisLevel2TeParams::InitStaticMetaClass() {
  return meta::ClassDesc(CLASS_ID, "IsisLevel2TeParams", "routing.travex.TeParams",
                         &qor::travex::CTeParams::GetMetaClassStatic, &meta::Factory<CIsisLevel2TeParams>);
}

}  // namespace qor::isis
