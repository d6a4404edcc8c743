/*
 * Copies IS-IS configuration objects into the plain records that are sent on, one property at a
 * time and without changing the objects. FillRouterObject is the widest path: it finds the parent
 * router, collects the interfaces, copies the router's properties, then adds handles, areas and TE
 * parameters. The LSP, neighbour and route functions read through generic getters by property id,
 * so they accept a CScriptable and rely on the caller to pass one of the right class. Lists in the
 * records are emptied before they are filled, so a reused record keeps no old entries.
 */
#include "IsisConfigFill.h"

#include "BllAssert.h"
#include "IsisIds.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "IsisTeParams.h"
#include "qor/common/IpAddress.h"
#include "qor/common/MacAddress.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"

// The fill's assertions name this source file.
#define FILL_ASSERT(cond, message, expression) TRAVEX_ASSERT(cond, message, expression, __FILE__)

namespace qor::isis {

namespace {
using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::PropId;
using qor::framework::RelationType;
using qor::framework::ScriptableVec;

namespace lsp = ids::isis_lsp_config;
namespace neighbor = ids::isis_lsp_neighbor_config;
namespace route = ids::isis_route_params;
namespace ipv4_route = ids::ipv4_isis_routes_config;

// The three overloads share one name so that the network block template can pick the right one
// from its address type. CopyTo writes through a raw pointer, so the record's address must already
// have its full size: 4, 16 and 6 bytes in turn.
void Copy(const qor::common::CIpAddress& a, ngc_1_bll::Ipv4Address_t& out) { a.CopyTo(out.address.data()); }
void Copy(const qor::common::CIpv6Address& a, ngc_1_bll::Ipv6Address_t& out) { a.CopyTo(out.address.data()); }
void Copy(const qor::common::CMacAddress& a, ngc_1_bll::MacAddress_t& out) { a.CopyTo(out.address.data()); }

// The router's own properties.
void FillRouterInfo(const CIsisRouterConfig& r, ngc_1_bll::IsisRouterInfo& info) {
  // Only the change flag of RouterConfig is set here. Its handles and router id need the parent
  // router and are added by FillRouterObject.
  info.RouterConfig.IfChange = r.GetIfChange();
  info.IpVersion = r.GetIpVersion();
  info.Level = r.GetLevel();
  Copy(r.GetSystemId(), info.SystemId);
  info.CircuitId = r.GetCircuitId();
  info.HelloInterval = r.GetHelloInterval();
  info.HelloMultiplier = r.GetHelloMultiplier();
  info.PsnInterval = r.GetPsnInterval();
  info.FloodDelay = r.GetFloodDelay();
  info.LspRefreshTime = r.GetLspRefreshTime();
  info.RetransmissionInterval = r.GetRetransmissionInterval();
  info.LspSize = r.GetLspSize();
  Copy(r.GetTeRouterId(), info.TeRouterId);
  info.MetricMode = r.GetMetricMode();
  info.L1Metric = r.GetL1Metric();
  info.L1WideMetric = r.GetL1WideMetric();
  info.L2Metric = r.GetL2Metric();
  info.L2WideMetric = r.GetL2WideMetric();
  info.EnableGracefulRestart = r.GetEnableGracefulRestart();
  info.T1Timer = r.GetT1Timer();
  info.RemainingTime = r.GetRemainingTime();
  info.EnableEventLog = r.GetEnableEventLog();
  info.EnableBfd = r.GetEnableBfd();
  info.RouterState = r.GetRouterState();
}

// The router's IPv4 interface, and its IPv6 global and link-local pair when it has both.
void FillRouterInterfaces(const CIsisRouterConfig& cfg, ngc_1_bll::InterfaceInfo& ifs) {
  // Both lists are emptied first because each is filled only under a condition. A router without
  // interfaces then yields two empty lists.
  ifs.ipv4IfList.clear();
  ifs.ipv6IfList.clear();
  const RelationType uses(qor::core::RELATION_USES_IF);
  // A missing interface gives null, and dynamic_cast of null is null, so the IPv4 list simply
  // stays empty.
  if (auto* v4 =
          dynamic_cast<qor::core::CIpv4If*>(cfg.GetObject(ClassId(qor::core::CIpv4If::CLASS_ID), uses))) {
    ngc_1_bll::Ipv4IfInfo info;
    qor::core::CIpv4If::ToIdlIpv4Type(v4->GetAddress(), info.ipv4Address);
    qor::core::CIpv4If::ToIdlIpv4Type(v4->GetGateway(), info.ipv4Gateway);
    info.ipv4PrefixLength = v4->GetPrefixLength();
    ifs.ipv4IfList.push_back(info);
  }
  // Every used IPv6 interface is sorted into one of these two slots by its address. If several
  // share a kind, the last one visited stays.
  qor::core::CIpv6If* global = nullptr;
  qor::core::CIpv6If* linkLocal = nullptr;
  ScriptableVec v6s;
  cfg.GetObjects(v6s, ClassId(qor::core::CIpv6If::CLASS_ID), uses);
  for (CScriptable* o : v6s) {
    auto* iptempIf = dynamic_cast<qor::core::CIpv6If*>(o);
    // Has to come before the next statement, which dereferences the pointer.
    FILL_ASSERT(iptempIf, "Ip v6 Interface not found while sending ISIS router config", "iptempIf");
    (iptempIf->GetAddress().IsLinkLocalAddr() ? linkLocal : global) = iptempIf;
  }
  // One record carries both addresses, so half a pair is not sent: a router with only a link-local
  // interface leaves ipv6IfList empty. Prefix length and gateway come from the global interface.
  if (global && linkLocal) {
    ngc_1_bll::Ipv6IfInfo info;
    qor::core::CIpv6If::ToIdlIpv6Type(global->GetAddress(), info.ipv6Address);
    qor::core::CIpv6If::ToIdlIpv6Type(linkLocal->GetAddress(), info.ipv6LinkLocal);
    info.ipv6PrefixLength = global->GetPrefixLength();
    qor::core::CIpv6If::ToIdlIpv6Type(global->GetGateway(), info.ipv6Gateway);
    ifs.ipv6IfList.push_back(info);
  }
}
}  // namespace

// The configuration must hang below a router, because the router id and the parent handle in the
// record are taken from that router and not from the configuration.
void FillRouterObject(const CIsisRouterConfig& cfg, ngc_1_bll::IsisRouterObject& record) {
  auto* parentRtr = dynamic_cast<qor::core::CRouter*>(cfg.GetParent());
  FILL_ASSERT(parentRtr, "Router not found while sending config.", "parentRtr");
  FillRouterInterfaces(cfg, record.interfaceInfo);

  ngc_1_bll::IsisRouterInfo& info = record.routerInfo;
  FillRouterInfo(cfg, info);
  // BlockId identifies the configuration itself and ParentId the router above it. RouterId is the
  // router's IPv4-style id as a number, not a handle.
  info.RouterConfig.BlockId = cfg.GetObjectHandle();
  info.RouterConfig.RouterId = parentRtr->GetRouterId().ToU32();
  info.RouterConfig.ParentId = parentRtr->GetObjectHandle();
  // The first area is parsed even when its text is empty, whereas an empty second or third area
  // skips the parser and becomes an empty byte list.
  info.Area1 = IsisProtocolConfigImpl::ParseArea(cfg.GetArea1());
  const std::string area2 = cfg.GetArea2();
  info.Area2 = area2.empty() ? std::vector<uint8_t>() : IsisProtocolConfigImpl::ParseArea(area2);
  const std::string area3 = cfg.GetArea3();
  info.Area3 = area3.empty() ? std::vector<uint8_t>() : IsisProtocolConfigImpl::ParseArea(area3);
  // The list stands for an optional value: no element means no TE router id is set, one element
  // holds it. TeRouterId itself was already copied unconditionally by FillRouterInfo, so this list
  // is what tells the two cases apart.
  info.HasTeRouterId.clear();
  if (cfg.GetTeRouterIdHasValue()) info.HasTeRouterId.push_back(cfg.GetTeRouterId().ToU32());

  // Either level may lack TE parameters. Its part of the record is then left as the caller passed
  // it, so a fresh record should be used.
  auto* te1 = dynamic_cast<qor::travex::CTeParams*>(cfg.GetObject(ClassId(CIsisLevel1TeParams::CLASS_ID)));
  auto* te2 = dynamic_cast<qor::travex::CTeParams*>(cfg.GetObject(ClassId(CIsisLevel2TeParams::CLASS_ID)));
  if (te1) FillTeParams(*te1, record.level1TeInfo.TeParams);
  if (te2) FillTeParams(*te2, record.level2TeInfo.TeParams);
}

void FillLspInfo(const qor::framework::CScriptable& lsp, ngc_1_bll::IsisLspInfo& info) {
  // The parameter and the namespace alias are both called lsp. A name before :: is looked up only
  // among namespaces, types and templates, so lsp::PROP_LEVEL finds the alias and lsp.GetU8 the
  // object.
  info.Level = lsp.GetU8(lsp::PROP_LEVEL);
  Copy(lsp.GetMac(lsp::PROP_SYSTEM_ID), info.SystemId);
  info.NeighborPseudonodeId = lsp.GetU8(lsp::PROP_NEIGHBOR_PSEUDONODE_ID);
  info.Lifetime = lsp.GetU16(lsp::PROP_LIFETIME);
  info.SeqNum = lsp.GetU32(lsp::PROP_SEQ_NUM);
  info.Att = lsp.GetBool(lsp::PROP_ATT);
  info.Ol = lsp.GetBool(lsp::PROP_OL);
  info.CheckSum = lsp.GetU8(lsp::PROP_CHECK_SUM);
  Copy(lsp.GetIp(lsp::PROP_TE_ROUTER_ID), info.TeRouterId);
}

void FillNeighborInfo(const qor::framework::CScriptable& neighbor, ngc_1_bll::IsisLspNeighborInfo& info) {
  Copy(neighbor.GetMac(neighbor::PROP_NEIGHBOR_SYSTEM_ID), info.NeighborSystemId);
  info.NeighborPseudonodeId = neighbor.GetU8(neighbor::PROP_NEIGHBOR_PSEUDONODE_ID);
  // The narrow metric is read as 8 bits and the wide one as 32, and both are copied whichever
  // metric mode the router uses.
  info.Metric = neighbor.GetU8(neighbor::PROP_METRIC);
  info.WideMetric = neighbor.GetU32(neighbor::PROP_WIDE_METRIC);
}

void FillIsisRouteParams(const qor::framework::CScriptable& block, ngc_1_bll::IsisRouteParams_t& params) {
  // The category property belongs to the general route parameters and the others to the IS-IS
  // ones, so the block must offer the properties of both classes.
  params.RouteParams.RouteCategory = block.GetU8(qor::travex::CRouteParams::PROP_ROUTE_CATEGORY);
  params.RouteType = block.GetU8(route::PROP_ROUTE_TYPE);
  params.WideMetric = block.GetU32(route::PROP_WIDE_METRIC);
  params.UpDown = block.GetU8(route::PROP_UP_DOWN);
}

void FillRouteInfo(const qor::framework::CScriptable& block, ngc_1_bll::IsisIpv4RouteInfo& info) {
  FillIsisRouteParams(block, info.IsisRouteParams);
  info.MetricType = block.GetU8(ipv4_route::PROP_METRIC_TYPE);
  info.Metric = block.GetU8(ipv4_route::PROP_METRIC);
  info.AdminTag.clear();
  // Binds to the block's own values without copying them. The assign below then copies them in
  // order, so tags 10 and 20 arrive as 10, 20, and a block without tags gives an empty list.
  const std::vector<uint32_t>& tags =
      block.GetConstCollection<uint32_t>(ipv4_route::PROP_ADMIN_TAG).GetValues();
  info.AdminTag.assign(tags.begin(), tags.end());
}

// Overwrites every field it names, with no check on SubTlv, so values are copied whether or not
// SubTlv selects them. FillRouterObject uses it once per level.
void FillTeParams(const qor::travex::CTeParams& te, ngc_1_bll::IsisTeParams& p) {
  p.SubTlv = te.GetSubTlv();
  p.BandwidthUnit = te.GetBandwidthUnit();
  Copy(te.GetTeLocalIpv4Addr(), p.TeLocalIpv4Addr);
  Copy(te.GetTeRemoteIpv4Addr(), p.TeRemoteIpv4Addr);
  p.TeGroup = te.GetTeGroup();
  p.TeMaxBandwidth = te.GetTeMaxBandwidth();
  p.TeRsvrBandwidth = te.GetTeRsvrBandwidth();
  p.TeUnRsvrBandwidth0 = te.GetTeUnRsvrBandwidth0();
  p.TeUnRsvrBandwidth1 = te.GetTeUnRsvrBandwidth1();
  p.TeUnRsvrBandwidth2 = te.GetTeUnRsvrBandwidth2();
  p.TeUnRsvrBandwidth3 = te.GetTeUnRsvrBandwidth3();
  p.TeUnRsvrBandwidth4 = te.GetTeUnRsvrBandwidth4();
  p.TeUnRsvrBandwidth5 = te.GetTeUnRsvrBandwidth5();
  p.TeUnRsvrBandwidth6 = te.GetTeUnRsvrBandwidth6();
  p.TeUnRsvrBandwidth7 = te.GetTeUnRsvrBandwidth7();
}

namespace {

// IPv4 and IPv6 blocks differ only in their address types.
template <typename Block, typename Record, typename Address>
void FillNetworkBlock(const Block& block, Record& record) {
  // The counts are copied as they are. The block is not expanded into its single networks: two
  // start addresses give two list entries, whatever NetworkCount says.
  record.NetworkBlock.NetworkCount = block.GetNetworkCount();
  record.NetworkBlock.AddrIncrement = block.GetAddrIncrement();
  record.StartIpList.clear();
  const auto& starts = block.GetStartIpList().GetValues();
  record.StartIpList.reserve(starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    // The overload of Copy is chosen here from the pair of address types, so a new address family
    // needs its own overload.
    Address a;
    Copy(starts[i], a);
    record.StartIpList.push_back(a);
  }
  record.PrefixLength = block.GetPrefixLength();
}

}  // namespace

// Address appears only inside the template's body and cannot be deduced from the arguments, so the
// wrapper spells out all three types.
void FillIpv4NetworkBlock(const qor::core::CIpv4NetworkBlock& block, ngc_1_bll::Ipv4NetworkBlock& record) {
  FillNetworkBlock<qor::core::CIpv4NetworkBlock, ngc_1_bll::Ipv4NetworkBlock, ngc_1_bll::Ipv4Address_t>(
      block, record);
}

void FillIpv6NetworkBlock(const qor::core::CIpv6NetworkBlock& block, ngc_1_bll::Ipv6NetworkBlock& record) {
  FillNetworkBlock<qor::core::CIpv6NetworkBlock, ngc_1_bll::Ipv6NetworkBlock, ngc_1_bll::Ipv6Address_t>(
      block, record);
}

}  // namespace qor::isis
