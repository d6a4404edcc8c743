// What IS-IS port and port-group validation look for: the areas, LSPs and
// LSP size budget of each router configuration on a port, one IS-IS router
// per SONET port, and the values that must be unique across a port group.
#include <set>
#include <sstream>
#include <string>

#include "IsisIds.h"
#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisMessages.h"
#include "IsisProtocolConfigImpl.h"
#include "ResourceFormatterAppenders.h"
#include "ValidationReport.h"
#include "qor/core/LinkLayer.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"

ISIS_DEFINE_DEV_LOGGER()
ISIS_DEFINE_USER_LOGGER()

namespace {
using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::RelationType;
using qor::framework::ScriptableVec;
using qor::isis::CIsisLspConfig;
using qor::isis::CIsisRouterConfig;
namespace ids = qor::isis::ids;
namespace msg = qor::isis::msg;

constexpr const char* kValidationSource = ".\\src\\IsisValidation";

#define VALIDATION_LOG(logger, level, method, streamExpr) \
  TRAVEX_LOG_AT(logger, level, method, kValidationSource, streamExpr)
#define VALIDATION_ASSERT(cond, message, expression) \
  TRAVEX_ASSERT(cond, message, expression, kValidationSource)

// Returns before any formatting when the user logger is missing or its info level is off. The line
// comes from the caller, so the log names the place that reported.
void UserInfo(uint64_t templateId, const std::string& argument, int line) {
  qor::framework::BLLLogger* user = UserLogger();
  if (!user || !user->IsEnabledFor(qor::framework::LOG_INFO)) return;
  qor::framework::ResourceFormatter text(templateId);
  text << argument;
  user->Info(text.ToString(), kValidationSource, line);
}

void Error(qor::core::ValidationContext& context, int line,
           const qor::framework::ResourceFormatter& message) {
  qor::travex::ReportFinding(context, true, kValidationSource, line, message);
}

// Needs a variable named context in the calling scope. The args may be a chain joined with <<,
// which fills the message template from left to right, so their order must fit the template. The
// do/while form keeps an if/else around it intact.
#define ISIS_FINDING(templateId, args)                        \
  do {                                                        \
    ::qor::framework::ResourceFormatter finding_(templateId); \
    finding_ << args;                                         \
    Error(context, __LINE__, finding_);                       \
  } while (0)

// Whatever is not STATE_CLEAN counts as changed, whichever kind of change it was.
bool Changed(const CScriptable* obj) { return obj->GetObjectState() != qor::framework::STATE_CLEAN; }

// Returns direct children only; deeper levels are reached by calling it again on each child.
ScriptableVec Children(const CScriptable* obj, uint32_t cls) {
  return obj->GetObjects(ClassId(cls), RelationType::ParentChild());
}

// An area is 3 to 14 bytes once its hexadecimal digits are read.
bool AreaSizeOk(const std::string& area) {
  const size_t bytes = IsisProtocolConfigImpl::ParseArea(area).size();
  return bytes >= 3 && bytes <= 14;
}
}  // namespace

// A null configuration is reported as not up, and so is one in a graceful-restart state, since
// only UP matches.
bool IsisProtocolConfigImpl::IsProtocolUp(CIsisRouterConfig* config) {
  VALIDATION_LOG(DevLogger(), qor::framework::LOG_DEBUG, Debug,
                 "***************ISIS IsProtocolUp()***************");
  return config && config->GetRouterState() == CIsisRouterConfig::UP;
}

// ---------------------------------------------------------------- port

void IsisProtocolConfigImpl::DoValidatePort(ValidationContext& context, CPort* port,
                                            const ConfigList& configs, const ConfigList& removed) {
  (void)removed;
  // A port without IS-IS routers gets neither findings nor the start and end messages.
  if (configs.empty()) return;
  LspKeys.clear();
  UserInfo(msg::kValidatingPort, port->GetName(), __LINE__);

  for (CIsisRouterConfig* config : configs) {
    auto* router = dynamic_cast<qor::core::CRouter*>(config->GetParent());
    // The router's name goes into nearly all findings below, so the parent must be a core router.
    VALIDATION_ASSERT(router, "Invalid core router while validating ISIS config.", "pRouter");
    const uint8_t ipVersion = config->GetIpVersion();
    const ScriptableVec lsps = Children(config, ids::isis_lsp_config::CLASS_ID);
    const uint8_t level = config->GetLevel();
    // The flag is kept beside the value because 0 is also what stands in for an unset TE router
    // ID; comparisons must look at the flag first.
    const bool hasTeRouterId = config->GetTeRouterIdHasValue();
    const uint32_t teRouterId = hasTeRouterId ? config->GetTeRouterId().ToU32() : 0;
    // Emptied for each configuration, so two routers on one port may hold LSPs with equal keys;
    // duplicates matter only within one router.
    LspKeys.clear();

    const std::string area1 = config->GetArea1();
    const std::string area2 = config->GetArea2();
    const std::string area3 = config->GetArea3();
    // Area 1 is checked even when it is empty, while areas 2 and 3 are optional and checked only
    // when filled. A finding does not end the pass, so one run reports as many problems as it
    // meets.
    if (!AreaSizeOk(area1)) ISIS_FINDING(msg::kArea1Length, area1 << router->GetName() << port->GetName());
    if (!area2.empty() && !AreaSizeOk(area2))
      ISIS_FINDING(msg::kArea2Length, area2 << router->GetName() << port->GetName());
    if (!area3.empty() && !AreaSizeOk(area3))
      ISIS_FINDING(msg::kArea3Length, area3 << router->GetName() << port->GetName());
    if (!area3.empty() && area2.empty())
      ISIS_FINDING(msg::kArea2BeforeArea3, router->GetName() << port->GetName());

    const std::string systemId = config->GetSystemId().ToString();
    for (CScriptable* child : lsps) {
      auto* lsp = dynamic_cast<CIsisLspConfig*>(child);
      VALIDATION_ASSERT(lsp, "Invalid LSP while validating ISIS configuration.", "pLsp");
      const bool ipv4Routes = !Children(lsp, ids::ipv4_isis_routes_config::CLASS_ID).empty();
      const bool ipv6Routes = !Children(lsp, ids::ipv6_isis_routes_config::CLASS_ID).empty();
      // The IP version is tested as a bit mask, so a router with both the IPv4 and the IPv6 bit
      // may carry either kind of route.
      if (ipv4Routes && !(ipVersion & CIsisRouterConfig::IPV4))
        ISIS_FINDING(msg::kIpv6RouterWithIpv4Routes, router->GetName() << port->GetName());
      if (ipv6Routes) {
        if (!(ipVersion & CIsisRouterConfig::IPV6))
          ISIS_FINDING(msg::kIpv4RouterWithIpv6Routes, router->GetName() << port->GetName());
        // Separate from the version check: an IPv4-only router with narrow metrics and IPv6 routes
        // gets two findings.
        if (config->GetMetricMode() == CIsisRouterConfig::NARROW)
          ISIS_FINDING(msg::kNarrowMetricWithIpv6Routes, router->GetName() << port->GetName());
      }
      const std::string lspSystemId = lsp->GetSystemId().ToString();
      // Applies only to LSPs that carry the router's own system ID, and only when both sides have
      // a TE router ID. LSPs of other systems may have a different one.
      if (lspSystemId == systemId && lsp->GetTeRouterIdHasValue() && hasTeRouterId &&
          lsp->GetTeRouterId().ToU32() != teRouterId)
        ISIS_FINDING(msg::kTeRouterIdMismatch, router->GetName()
                                                   << lsp->GetName() << lspSystemId << port->GetName());
      // A level 1 router accepts only level 1 LSPs, while a router on both levels accepts an LSP
      // of either.
      if (lsp->GetLevel() != level && level != CIsisRouterConfig::LEVEL1_AND_2)
        ISIS_FINDING(msg::kLspLevelMismatch, lsp->GetName() << router->GetName() << port->GetName());
      // An LSP with a non-zero pseudonode ID must have no IPv4 or IPv6 route blocks beneath it.
      if (lsp->GetNeighborPseudonodeId() != 0 && (ipv4Routes || ipv6Routes))
        ISIS_FINDING(msg::kPseudonodeWithRoutes, lsp->GetName() << router->GetName() << port->GetName());

      // System ID, level and pseudonode ID together identify an LSP. With a system ID printed as
      // S, level 1 and pseudonode 0 give S.1.0, which does not clash with S.2.0 or S.1.5.
      const std::string key = lspSystemId + "." + std::to_string(lsp->GetLevel()) + "." +
                              std::to_string(lsp->GetNeighborPseudonodeId());
      // The first LSP with a key is recorded and passes; each later one with that key is reported.
      if (LspKeys.count(key) != 0)
        ISIS_FINDING(msg::kDuplicateLspSystemId,
                     lsp->GetName() << router->GetName() << port->GetName() << lsp->GetLevel()
                                    << lsp->GetNeighborPseudonodeId() << lspSystemId);
      else
        LspKeys[key] = true;

      lsp->CheckLspMaxSegments(context);
    }
  }
  UserInfo(msg::kValidatingPortComplete, port->GetName(), __LINE__);
}

// Walks from router to LSP and on to route blocks, networks and neighbours, and stops at the first
// change. What DoValidatePort weighs should be covered here as well, or a change to it could go
// unnoticed.
bool IsisProtocolConfigImpl::IsProtocolConfigChildrenDirty(CPort* port, const ConfigList& configs,
                                                           const ConfigList& removed) {
  (void)port;
  (void)removed;
  const uint32_t blockClasses[] = {ids::ipv4_isis_routes_config::CLASS_ID,
                                   ids::ipv6_isis_routes_config::CLASS_ID};
  for (CIsisRouterConfig* config : configs) {
    if (Changed(config)) return true;
    for (CScriptable* lsp : Children(config, ids::isis_lsp_config::CLASS_ID)) {
      VALIDATION_ASSERT(lsp && lsp->IsTypeOf(ClassId(ids::isis_lsp_config::CLASS_ID)),
                        "Invalid LSP while validating ISIS configuration.", "pLsp");
      if (Changed(lsp)) return true;
      for (uint32_t cls : blockClasses) {
        ScriptableVec gone;
        // Removed blocks no longer appear among the children, so they have to be asked for
        // separately.
        lsp->GetRemovedObjects(gone, ClassId(cls), RelationType::ParentChild());
        if (!gone.empty()) return true;
      }
      for (uint32_t cls : blockClasses) {
        for (CScriptable* block : Children(lsp, cls)) {
          if (Changed(block)) return true;
          // A block's networks (their count, their prefix length) are what
          // the LSP size budget weighs.
          for (CScriptable* net : Children(block, qor::core::CNetworkBlock::CLASS_ID))
            if (Changed(net)) return true;
        }
      }
      // Neighbours and their traffic-engineering parameters weigh in the
      // budget too.
      ScriptableVec goneNeighbors;
      lsp->GetRemovedObjects(goneNeighbors, ClassId(ids::isis_lsp_neighbor_config::CLASS_ID),
                             RelationType::ParentChild());
      if (!goneNeighbors.empty()) return true;
      for (CScriptable* neighbor : Children(lsp, ids::isis_lsp_neighbor_config::CLASS_ID)) {
        if (Changed(neighbor)) return true;
        // A neighbour can be clean while its TE parameters have changed, so these are looked at on
        // their own.
        for (CScriptable* te : Children(neighbor, qor::travex::CTeParams::CLASS_ID))
          if (Changed(te)) return true;
      }
    }
  }
  return false;
}

// Takes the port from the context's current object, unlike DoValidatePort, which is handed one. It
// returns early without an active PHY or when the PHY is not SONET.
void IsisProtocolConfigImpl::ValidateActivePortPhy(ValidationContext& context) {
  auto* port = dynamic_cast<CPort*>(context.GetCurrentObject());
  VALIDATION_ASSERT(port, "Invalid port in ValidateActivePortPhy", "pPort");
  auto* phy = dynamic_cast<qor::core::CPhy*>(port->GetCurrentActivePhy());
  if (!phy || phy->GetPhyKind() != qor::core::CPhy::KIND_SONET) return;
  ScriptableVec routers;
  // SOURCE follows the device-port relation backwards, from the port to the routers that use it.
  port->GetObjects(routers, ClassId(qor::core::CRouter::CLASS_ID),
                   RelationType(qor::core::RELATION_DEVICE_PORT, qor::framework::RelationDir::SOURCE));
  int isisRouters = 0;
  for (CScriptable* router : routers) {
    // Routers without an IS-IS configuration are allowed in any number and do not count.
    if (!router->GetObject(ClassId(CIsisRouterConfig::CLASS_ID), RelationType::ParentChild())) continue;
    // Reported at the second IS-IS router and then left, so three routers on one port still give a
    // single finding.
    if (++isisRouters > 1) {
      ISIS_FINDING(msg::kOneRouterOnSonet, port->GetName());
      return;
    }
  }
}

// ---------------------------------------------------------------- port group

namespace {
// Whether the group gained or lost a port since the last apply: its routers
// were then never checked against one another, however unchanged they are.
bool MembershipChanged(const CScriptable* group) {
  // With no group there is no membership to compare, so nothing is demanded.
  if (!group) return false;
  if (Changed(group)) return true;
  // A port that left the group shows up only among the removed members, not in the loop over
  // current ones below.
  ScriptableVec gone;
  group->GetRemovedObjects(gone, ClassId(qor::core::CPortGroupMember::CLASS_ID), RelationType::ParentChild());
  if (!gone.empty()) return true;
  const RelationType memberPort(qor::core::RELATION_GROUP_MEMBER_PORT);
  // Checks each member's own state and also whether its link to a port was added or removed, since
  // a new link puts other routers into the comparison.
  for (CScriptable* member : Children(group, qor::core::CPortGroupMember::CLASS_ID)) {
    if (Changed(member)) return true;
    ScriptableVec relinked;
    member->GetAddedObjects(relinked, ClassId(qor::core::CPort::CLASS_ID), memberPort);
    member->GetRemovedObjects(relinked, ClassId(qor::core::CPort::CLASS_ID), memberPort);
    if (!relinked.empty()) return true;
  }
  return false;
}
}  // namespace

// The checks run in sequence, and a later one is made only while the earlier ones have found no
// reason to validate.
bool IsisProtocolConfigImpl::IsPortGroupValidationRequired(ValidationContext& context,
                                                           const ConfigList& configs,
                                                           const ConfigList& removed) {
  bool need = IsProtocolConfigValidationRequired(configs, removed);
  if (!need) need = IsRouterInterfaceValidationRequired(configs, removed);
  // Covers the case where each router is unchanged but the set of ports is not, so values that
  // were fine apart may now collide.
  if (!need) need = MembershipChanged(context.GetCurrentObject());
  VALIDATION_LOG(DevLogger(), qor::framework::LOG_DEBUG, Debug,
                 "IsPortGroupValidationRequired = " << (need ? 1 : 0));
  return need;
}

void IsisProtocolConfigImpl::DoValidatePortGroup(ValidationContext& context, CScriptable* portGroup,
                                                 const ConfigList& configs, const ConfigList& removed) {
  (void)removed;
  if (configs.empty()) return;
  UserInfo(msg::kValidatingPortGroup, PortListText(portGroup), __LINE__);

  // The sets live for one call and span all configurations passed in, so a value is compared
  // across ports and not just within one.
  std::set<std::string> systemIds;
  std::set<std::string> ipv4Addresses;
  std::set<std::string> ipv6Addresses;  // global and link-local alike
  std::set<std::string> macAddresses;
  // The first of each value passes; every later one is a finding.
  auto seen = [](std::set<std::string>& set, const std::string& value) { return !set.insert(value).second; };
  const RelationType uses(qor::core::RELATION_USES_IF);

  for (CIsisRouterConfig* config : configs) {
    // Runs the checks on the router's own interfaces first; the comparisons below only look for
    // equal values.
    CheckRouterInterfaces(context, config, config->GetIpVersion());

    const std::string systemId = config->GetSystemId().ToString();
    // Three routers sharing one system ID give two findings, for the second and the third.
    if (seen(systemIds, systemId))
      ISIS_FINDING(msg::kPortGroupDuplicateSystemId, PortListText(portGroup) << systemId);

    // A configuration that uses no IPv4 interface is passed over without a finding here.
    if (auto* ipv4 = dynamic_cast<qor::core::CIpv4If*>(
            config->GetObject(ClassId(qor::core::CIpv4If::CLASS_ID), uses))) {
      const std::string address = ipv4->GetAddress().ToString();
      if (seen(ipv4Addresses, address))
        ISIS_FINDING(msg::kPortGroupDuplicateIpv4, PortListText(portGroup) << address);
    }

    ScriptableVec ipv6;
    config->GetObjects(ipv6, ClassId(qor::core::CIpv6If::CLASS_ID), uses);
    // Compared only when there are exactly two IPv6 interfaces, because the message is chosen by
    // position; with any other number the step is skipped.
    if (ipv6.size() == 2) {
      // By position: which one is link-local is the interface checks' business.
      const uint64_t templates[] = {msg::kPortGroupDuplicateIpv6, msg::kPortGroupDuplicateLinkLocal};
      for (size_t i = 0; i < 2; ++i) {
        auto* v6 = dynamic_cast<qor::core::CIpv6If*>(ipv6[i]);
        if (!v6) continue;
        const std::string address = v6->GetAddress().ToString();
        // Both positions share one set. An address first met at position 0 on one router and again
        // at position 1 on another is reported with the link-local template.
        if (seen(ipv6Addresses, address)) ISIS_FINDING(templates[i], PortListText(portGroup) << address);
      }
    }

    // The MAC address belongs to the router's Ethernet interface, so it is looked up from the
    // parent and not from the configuration. A router without such an interface is skipped.
    if (CScriptable* router = config->GetParent()) {
      if (auto* eth = dynamic_cast<qor::core::CEthIIIf*>(
              router->GetObject(ClassId(qor::core::CEthIIIf::CLASS_ID), RelationType::ParentChild()))) {
        const std::string mac = eth->GetSourceMac().ToString();
        if (seen(macAddresses, mac))
          ISIS_FINDING(msg::kPortGroupDuplicateMac, PortListText(portGroup) << mac);
      }
    }
  }
  UserInfo(msg::kValidatingPortGroupComplete, PortListText(portGroup), __LINE__);
}
