/*
 * Describes an LSP configuration object to the framework and estimates whether its contents fit in
 * the number of segments IS-IS can address. The check goes up from the LSP to its router
 * configuration, router and port, then down to its route blocks and neighbours, and passes their
 * sizes through one LspSegmentBudget phase by phase. Room left in a segment by one phase is used
 * by the next, so the order of the phases affects the result. A finding goes into the validation
 * context, and the check ends at the first one.
 */
#include "IsisLspConfig.h"

#include <sstream>

#include "BllAssert.h"
#include "IsisLogging.h"
#include "IsisLspBudget.h"
#include "IsisLspNeighborConfig.h"
#include "IsisMessages.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "ResourceFormatterAppenders.h"
#include "ValidationReport.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"

ISIS_DEFINE_DEV_LOGGER()

namespace qor::isis {

using namespace qor::framework;

namespace {
// The null name ends each table. The names are also the default values given in the property list,
// and LEVEL1 must stay 1, the value the LSP cache compares with.
const MetaEnumerationInfo::Entry kEnumLspLevel[] = {{"LEVEL1", 1}, {"LEVEL2", 2}, {nullptr, 0}};
const MetaEnumerationInfo::Entry kEnumLspCheckSum[] = {{"BAD", 0}, {"GOOD", 1}, {nullptr, 0}};
}  // namespace

namespace load {
// Calling this forces the description to be built, without an instance being needed.
void IsisLspConfig() { CIsisLspConfig::GetMetaClassStatic(); }
}  // namespace load

// The static local is built on the first call and kept, so later callers get the same object.
CMetaClass& CIsisLspConfig::GetMetaClassStatic() {
  static meta::BuiltMetaClass built(InitStaticMetaClass());
  return built.Get();
}
CMetaClass& CIsisLspConfig::GetMetaClass() const { return GetMetaClassStatic(); }

meta::ClassDesc CIsisLspConfig::InitStaticMetaClass() {
  using meta::Prop;
  meta::ClassDesc d(CLASS_ID, "IsisLspConfig", "routing.travex.ChildObjectConfig",
                    &qor::travex::CChildObjectConfig::GetMetaClassStatic, &meta::Factory<CIsisLspConfig>);
  // The names here must match those passed to Enum() in the property list below.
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
  // Makes the LSP a child of the router configuration, which is why the size check can cast
  // GetParent() to CIsisRouterConfig.
  d.relations = {meta::ParentChild(REL_PARENT_ISIS_ROUTER_CONFIG, "ParentIsisRouterConfig",
                                   "IsisRouterConfig", CIsisRouterConfig::CLASS_ID, "IsisLspConfig", CLASS_ID,
                                   0, -1)};
  return d;
}

}  // namespace qor::isis

// ---------------------------------------------------------------- the LSP size budget

namespace qor::isis {

namespace {
constexpr const char* kLspSource = ".\\src\\IsisLspConfig";

#define LSP_DEBUG(streamExpr) \
  TRAVEX_LOG_AT(DevLogger(), ::qor::framework::LOG_DEBUG, Debug, kLspSource, streamExpr)

// A budget above this many segments is more than IS-IS numbers.
constexpr int64_t kMaxSegments = 256;
// The LSP header of every segment.
constexpr int64_t kLspHeader = 27;

// What the first segment carries besides its entries: the protocols and
// interface addresses of the router's IP versions.
int64_t IpVersionBytes(uint8_t ipVersion) {
  // Both versions together cost 28 bytes and not 9 + 21 = 30, because a single protocols field
  // lists both.
  switch (ipVersion) {
    case CIsisRouterConfig::IPV4:
      return 9;
    case CIsisRouterConfig::IPV6:
      return 21;
    case CIsisRouterConfig::IPV4_AND_IPV6:
      return 28;
    default:
      return 0;
  }
}

// Bytes of a wide-metric or IPv6 reachability entry of a prefix length.
int64_t PrefixEntryBytes(unsigned prefixLength) { return 5 + (prefixLength + 7) / 8; }

// Null when the route block has no network block of that type; the phases then skip it, adding
// neither entries nor segments.
template <typename Block>
Block* NetworkBlockOf(CScriptable* routeBlock) {
  return dynamic_cast<Block*>(routeBlock->GetObject(ClassId(Block::CLASS_ID), RelationType::ParentChild()));
}
}  // namespace

// The parents are fetched in order, each from the one before, and are used below without another
// null test. LspSegmentBudget does the placing; this method supplies entry sizes and counts the
// segments begun after the first.
void CIsisLspConfig::CheckLspMaxSegments(qor::core::ValidationContext& context) {
  auto* config = dynamic_cast<CIsisRouterConfig*>(GetParent());
  TRAVEX_ASSERT(config, "Invalid ISIS router while trying to check LSP max segments.", "pIsisRouterConfig",
                kLspSource);
  auto* router = dynamic_cast<qor::core::CRouter*>(config->GetParent());
  TRAVEX_ASSERT(router, "Invalid Core router while trying to check LSP max segments.", "pRouter", kLspSource);
  CScriptable* port =
      router->GetObject(ClassId(qor::core::CPort::CLASS_ID), RelationType(qor::core::RELATION_DEVICE_PORT));
  TRAVEX_ASSERT(port, "Invalid Port while trying to check LSP max segments.", "pPort", kLspSource);

  const int64_t lspSize = config->GetLspSize();
  const int64_t areaChars =
      static_cast<int64_t>(config->GetArea1().size() + config->GetArea2().size() + config->GetArea3().size());
  // The TE router id is nullable, and without a value it takes no room.
  const int64_t teRouterId = GetTeRouterIdHasValue() ? 6 : 0;
  const int64_t fresh = lspSize - kLspHeader;
  // Later segments lose just the header, while the first also pays for the router's own data. With
  // an LSP size of 1492, IPv4, area sizes adding up to 3 and no TE router id, fresh is 1465 and
  // the first segment starts with 1465 - 9 - 2 - 3 = 1451.
  LspSegmentBudget budget(fresh, fresh - IpVersionBytes(config->GetIpVersion()) - 2 - areaChars - teRouterId);
  int64_t segments = 0;
  LSP_DEBUG("Checking needed LSP segements for: " << GetName() << " lsp size: " << lspSize);

  auto tooSmall = [&](int line) {
    qor::framework::ResourceFormatter message(msg::kLspSizeTooSmall);
    message << config->GetName() << static_cast<uint32_t>(lspSize) << port->GetName() << GetName();
    qor::travex::ReportFinding(context, true, kLspSource, line, message);
  };
  // After a phase that placed entries: false when the budget is already spent.
  auto phaseDone = [&](uint64_t entries, const char* what, int line) {
    LSP_DEBUG("Number of LSP segments " << segments << " needed for " << entries << what);
    if (segments <= kMaxSegments) return true;
    tooSmall(line);
    return false;
  };

  const uint8_t metricMode = config->GetMetricMode();
  // Both bits can be set; IPv4 routes and neighbours are then counted twice, once in each form, as
  // both forms take up room.
  const bool narrow = (metricMode & CIsisRouterConfig::NARROW) != 0;
  const bool wide = (metricMode & CIsisRouterConfig::WIDE) != 0;
  const ScriptableVec ipv4Blocks =
      GetObjects(ClassId(ids::ipv4_isis_routes_config::CLASS_ID), RelationType::ParentChild());
  const ScriptableVec ipv6Blocks =
      GetObjects(ClassId(ids::ipv6_isis_routes_config::CLASS_ID), RelationType::ParentChild());
  const ScriptableVec neighbors =
      GetObjects(ClassId(ids::isis_lsp_neighbor_config::CLASS_ID), RelationType::ParentChild());

  if (narrow) {
    budget.BeginList();
    uint64_t entries = 0;
    for (CScriptable* block : ipv4Blocks) {
      auto* net = NetworkBlockOf<qor::core::CIpv4NetworkBlock>(block);
      if (!net) continue;
      // At 12 bytes an entry, 21 fit in a list (2 + 21 * 12 = 254) and the next opens another.
      segments += budget.PlaceRun(12, net->GetNetworkCount());
      entries += net->GetNetworkCount();
    }
    // phaseDone has already reported when it answers false, so returning here keeps it to one
    // finding.
    if (entries > 0 && !phaseDone(entries, " narrow IP routes and rest info...", __LINE__)) return;
  }
  if (wide) {
    budget.BeginList();
    uint64_t entries = 0;
    for (CScriptable* block : ipv4Blocks) {
      auto* net = NetworkBlockOf<qor::core::CIpv4NetworkBlock>(block);
      if (!net) continue;
      int64_t size = PrefixEntryBytes(net->GetPrefixLength());
      if (auto* v4 = dynamic_cast<CIpv4IsisRoutesConfig*>(block)) {
        const size_t tags = v4->GetConstAdminTag().GetValues().size();
        // Tags add 4 bytes each and 3 for the group: a /24 route with two tags takes 8 + 11 = 19.
        // A block without tags must not pay the 3.
        if (tags > 0) size += 4 * static_cast<int64_t>(tags) + 3;
      }
      segments += budget.PlaceRun(size, net->GetNetworkCount());
      entries += net->GetNetworkCount();
    }
    if (entries > 0 && !phaseDone(entries, " wide IP routes and rest info...", __LINE__)) return;
  }
  {
    // IPv6 routes, in every metric mode; their segments are counted apart
    // and, from the twelfth on, one more for every thirteen.
    budget.BeginList();
    uint64_t entries = 0;
    // Counted apart because the surcharge below depends on the IPv6 segments alone, not on those
    // of earlier phases.
    int64_t ipv6Segments = 0;
    for (CScriptable* block : ipv6Blocks) {
      auto* net = NetworkBlockOf<qor::core::CIpv6NetworkBlock>(block);
      if (!net) continue;
      ipv6Segments += budget.PlaceRun(PrefixEntryBytes(net->GetPrefixLength()), net->GetNetworkCount());
      entries += net->GetNetworkCount();
    }
    if (entries > 0 && ipv6Segments > 0) {
      // 11 segments stay 11, 12 become 13, 24 become 25 and 25 become 27.
      segments += ipv6Segments >= 12 ? ipv6Segments + 1 + (ipv6Segments - 12) / 13 : ipv6Segments;
      if (!phaseDone(entries, " IPv6 routes and rest info...", __LINE__)) return;
    }
  }
  if (narrow) {
    budget.BeginList();
    // Placed one by one, since neighbours are real objects and few beside the networks of a route
    // block. At 11 bytes, 22 fit in a list; a 23rd would bring it to 255, which is already the
    // limit.
    for (size_t i = 0; i < neighbors.size(); ++i) segments += budget.Place(11) ? 1 : 0;
    if (!neighbors.empty() && !phaseDone(neighbors.size(), " narrow neighbor  and rest info...", __LINE__))
      return;
  }
  if (wide) {
    budget.BeginList();
    for (CScriptable* n : neighbors) {
      auto* neighbor = dynamic_cast<CIsisLspNeighborConfig*>(n);
      // Sizes can differ from neighbour to neighbour, so there is no equal run to place at once. A
      // child of another type counts as 0 bytes but can still open the list.
      segments += budget.Place(neighbor ? neighbor->GetWideNeighborTlvLength() : 0) ? 1 : 0;
    }
    if (!neighbors.empty() && !phaseDone(neighbors.size(), " wide neighbors and rest info...", __LINE__))
      return;
  }

  // So far segments holds those begun after the first, so one is added for the first. The budget
  // starts at least 2 bytes below fresh, so even an LSP without routes or neighbours needs one.
  const int64_t total = segments + (budget.Remaining() != budget.Fresh() ? 1 : 0);
  LSP_DEBUG("Number of LSP segments " << total << " needed for all info...");
  // Needed besides the phase tests: 256 begun segments pass those, but with the first one the
  // total is 257 and is reported here.
  if (total > kMaxSegments) {
    tooSmall(__LINE__);
    return;
  }
  LSP_DEBUG("Checking LSP segements for " << GetName() << " passed, " << total << " lsp segments needed.");
}

}  // namespace qor::isis
