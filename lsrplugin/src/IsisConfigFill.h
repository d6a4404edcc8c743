#pragma once
// Filling the records of ngc_1.ConfigureIsisObjects from the IS-IS objects
// and the host objects around them.
#include "ngc1/IsisConfig.h"
#include "qor/core/NetworkBlock.h"
#include "qor/framework/Scriptable.h"
#include "qor/travex/RoutingObjects.h"

namespace qor::isis {

class CIsisRouterConfig;

// A router configuration's whole record: its interfaces, its own properties
// with its handles, areas and TE router id, and its two levels' TE parameters.
void FillRouterObject(const CIsisRouterConfig& router, ngc_1_bll::IsisRouterObject& record);
// An LSP's properties (`CIsisLspConfig`); the caller adds the handles.
void FillLspInfo(const qor::framework::CScriptable& lsp, ngc_1_bll::IsisLspInfo& info);
// An LSP neighbour's properties (`CIsisLspNeighborConfig`); the caller adds the handles.
void FillNeighborInfo(const qor::framework::CScriptable& neighbor, ngc_1_bll::IsisLspNeighborInfo& info);
// An IPv4 route block's properties (`CIpv4IsisRoutesConfig`); the caller adds the handles.
void FillRouteInfo(const qor::framework::CScriptable& block, ngc_1_bll::IsisIpv4RouteInfo& info);
// The IS-IS route parameters shared by IPv4 and IPv6 route blocks (`CIsisRouteParams`).
void FillIsisRouteParams(const qor::framework::CScriptable& block, ngc_1_bll::IsisRouteParams_t& params);

void FillTeParams(const qor::travex::CTeParams& te, ngc_1_bll::IsisTeParams& params);
void FillIpv4NetworkBlock(const qor::core::CIpv4NetworkBlock& block, ngc_1_bll::Ipv4NetworkBlock& record);
void FillIpv6NetworkBlock(const qor::core::CIpv6NetworkBlock& block, ngc_1_bll::Ipv6NetworkBlock& record);

}  // namespace qor::isis
