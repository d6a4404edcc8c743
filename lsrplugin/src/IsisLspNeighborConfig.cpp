/*
 * Registers the neighbour entry of an LSP and works out its encoded size for wide metrics. The
 * size depends on the traffic-engineering child, whose bit mask says which sub-TLVs are present;
 * the neighbour's own properties do not affect it.
 */
#include "IsisLspNeighborConfig.h"

#include "IsisLspConfig.h"

namespace qor::isis {

using namespace qor::framework;

namespace load {
void IsisLspNeighborConfig() { CIsisLspNeighborConfig::GetMetaClassStatic(); }
}  // namespace load

CMetaClass& CIsisLspNeighborConfig::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLspNeighborConfig::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisLspNeighborConfig::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisLspNeighborConfig", "routing.travex.ChildObjectConfig",
                    &qor::travex::CChildObjectConfig::GetMetaClassStatic,
                    &meta::Factory<CIsisLspNeighborConfig>);
  // The narrow metric's limit of 63 is the largest 6-bit value. The wide limit, 16777214, is 2^24
  // - 2, one below the largest value that fits the 3-byte field.
  d.props = {
      Prop(PROP_NEIGHBOR_SYSTEM_ID, "NeighborSystemId", "mac", "00:00:00:00:00:00", "Neighbor System ID"),
      Prop(PROP_NEIGHBOR_PSEUDONODE_ID, "NeighborPseudonodeId", "u8", "0", "Pseudonode System ID")
          .Range(0, 255),
      Prop(PROP_METRIC, "Metric", "u8", "1", "Narrow Metric").Range(0, 63),
      Prop(PROP_WIDE_METRIC, "WideMetric", "u32", "1", "Wide Metric").Range(0, 16777214),
  };
  d.relations = {
      meta::ParentChild(REL_PARENT_ISIS_LSP_CONFIG, "ParentIsisLspConfig", "IsisLspConfig",
                        CIsisLspConfig::CLASS_ID, "IsisLspNeighborConfig", CLASS_ID, 0, -1),
      meta::ParentChild(REL_CHILD_TE_PARAMS, "ChildTeParams", "IsisLspNeighborConfig", CLASS_ID,
                        "routing.travex.TeParams", qor::travex::CTeParams::CLASS_ID, 1, 1),
  };
  return d;
}

}  // namespace qor::isis

namespace qor::isis {

int32_t CIsisLspNeighborConfig::GetWideNeighborTlvLength() const {
  // Finds the child by class and parent-child relation; the cast turns a missing or different
  // object into null.
  const auto* te = dynamic_cast<const qor::travex::CTeParams*>(
      GetObject(ClassId(qor::travex::CTeParams::CLASS_ID), RelationType::ParentChild()));
  if (!te) return 0;
  // Neighbour id, metric and sub-TLV length; then each sub-TLV with its
  // type and length bytes: group, maximum and reservable bandwidth, local
  // and remote address take 4 bytes of value, the eight unreserved
  // bandwidths 32.
  using qor::travex::CTeParams;
  // Each bit stands for one sub-TLV, so the bits can be tested independently and in any order.
  const uint16_t bits = te->GetSubTlv();
  // 7 bytes of neighbour id (system id 6, pseudonode 1), 3 of metric and 1 for the sub-TLV length.
  // This is the result when none of the bits tested below is set.
  int32_t length = 11;
  // Each match adds 2 header bytes and 4 of value. With group and maximum bandwidth set, the
  // length is 11 + 6 + 6 = 23.
  for (uint16_t fourByteValue :
       {CTeParams::SUB_TLV_GROUP, CTeParams::SUB_TLV_MAX_BW, CTeParams::SUB_TLV_MAX_RSV_BW,
        CTeParams::SUB_TLV_LOCAL_IP, CTeParams::SUB_TLV_REMOTE_IP})
    if (bits & fourByteValue) length += 6;
  // Eight bandwidths of 4 bytes plus the 2 header bytes make 34. With all six sub-TLVs the entry
  // takes 11 + 5 * 6 + 34 = 75 bytes.
  if (bits & CTeParams::SUB_TLV_UNRESERVED_BW) length += 34;
  return length;
}

}  // namespace qor::isis
