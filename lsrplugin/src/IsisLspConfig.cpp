#include "IsisLspConfig.h"

#include "IsisRouterConfig.h"

namespace qor::isis {

using namespace qor::framework;

namespace {
const MetaEnumerationInfo::Entry kEnumLspLevel[] = {{"LEVEL1", 1}, {"LEVEL2", 2}, {nullptr, 0}};
const MetaEnumerationInfo::Entry kEnumLspCheckSum[] = {{"BAD", 0}, {"GOOD", 1}, {nullptr, 0}};
}  // namespace

namespace load {
void IsisLspConfig() { CIsisLspConfig::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisLspConfig::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLspConfig::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisLspConfig::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisLspConfig", "routing.travex.ChildObjectConfig",
                    &qor::travex::CChildObjectConfig::GetMetaClassStatic, &meta::Factory<CIsisLspConfig>);
  d.enums = {{"EnumLspLevel", kEnumLspLevel}, {"EnumLspCheckSum", kEnumLspCheckSum}};
  d.props = {
      Prop(PROP_LEVEL, "Level", "u8", "LEVEL2", "Level").Enum("EnumLspLevel"),
      Prop(PROP_SYSTEM_ID, "SystemId", "mac", "00:00:00:00:00:00", "System ID"),
      Prop(PROP_NEIGHBOR_PSEUDONODE_ID, "NeighborPseudonodeId", "u8", "0", "Pseudonode ID").Range(0, 255),
      Prop(PROP_LIFETIME, "Lifetime", "u16", "1200", "Lifetime (sec)").Range(0, 65535),
      Prop(PROP_SEQ_NUM, "SeqNum", "u32", "0x1", "Sequence Number").Range(0, 4294967295u).Hex(),
      Prop(PROP_ATT, "Att", "bool", "false", "Attached Bit Set"),
      Prop(PROP_OL, "Ol", "bool", "false", "Overload Bit Set"),
      Prop(PROP_CHECK_SUM, "CheckSum", "u8", "GOOD", "Checksum").Enum("EnumLspCheckSum"),
      Prop(PROP_TE_ROUTER_ID, "TeRouterId", "ip", "null", "TE Router ID").Nullable(),
  };
  d.relations = {meta::ParentChild(REL_PARENT_ISIS_ROUTER_CONFIG, "ParentIsisRouterConfig",
                                   "IsisRouterConfig", CIsisRouterConfig::CLASS_ID, "IsisLspConfig", CLASS_ID,
                                   0, -1)};
  return d;
}

}  // namespace qor::isis
