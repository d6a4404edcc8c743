/*
 * Checks protocol configurations at three scopes: each validator gathers the live and removed
 * configs below the current object, asks whether checking is needed, and then calls the matching
 * DoValidate method. Port validation also runs BFD, gateway and link-layer checks for active
 * configs that sit under a router, and these can change an interface's gateway as well as report
 * on it. CheckRouterInterfaces is a separate step that stops at its first problem and tells its
 * caller by returning false. Findings go through PCI_FINDING into the validation context, except
 * duplicate router IDs, which go to the user log.
 */
#pragma once
// The engine's validation: the port, port-group and project validators, the
// per-router BFD, gateway and link-layer checks of port validation, and the
// interface checks of one router. Included at the end of
// ProtocolConfigImpl.h; not to be included on its own.
#include <cstring>
#include <set>
#include <string>

#include "ValidationReport.h"
#include "qor/core/LinkLayer.h"
#include "qor/framework/System.h"
#include "qor/travex/UserMessages.h"

namespace qor::travex {

namespace validation_detail {
// Host part all ones (the subnet's broadcast) or all zeros (its network) under `prefix`.
template <typename Addr>
bool IsSubnetEdge(const Addr& a, unsigned prefix) {
  const unsigned bits = static_cast<unsigned>(Addr::kSize) * 8;
  bool allOnes = true;
  bool allZeros = true;
  for (unsigned b = prefix; b < bits; ++b) {
    const bool set = (a[b / 8] >> (7 - b % 8)) & 1;
    if (set)
      allZeros = false;
    else
      allOnes = false;
  }
  return allOnes || allZeros;
}
template <typename Addr>
bool IsValidUnicast(const Addr& a, unsigned prefix, unsigned edgeBelow) {
  if (a.IsMulticastAddr()) return false;
  return !(prefix < edgeBelow && IsSubnetEdge(a, prefix));
}
}  // namespace validation_detail

// Needs a variable named `context` and a member function around it. `args` is pasted after the
// first `<<`, so several values are passed as one chain, and `__LINE__` gives the line where the
// macro is used. The do/while wrapper makes it a single statement, which the unbraced ifs below
// rely on.
#define PCI_FINDING(isError, templateId, args)               \
  do {                                                       \
    ::qor::framework::ResourceFormatter pciMsg_(templateId); \
    pciMsg_ << args;                                         \
    this->AddFinding(context, isError, __LINE__, pciMsg_);   \
  } while (0)

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::AddFinding(ValidationContext& context, bool isError, int line,
                                             qor::framework::ResourceFormatter& message) {
  ReportFinding(context, isError, kProtocolConfigImplSource, line, message);
}

template <typename T, uint32_t F, int D>
std::string ProtocolConfigImpl<T, F, D>::PortListText(CScriptable* group) {
  std::string ports;
  ScriptableVec members;
  group->GetObjects(members, ClassId(qor::core::CPortGroupMember::CLASS_ID), RelationType::ParentChild());
  for (size_t n = 0; n < members.size(); ++n) {
    CScriptable* p = members[n]->GetObject(ClassId(qor::core::CPort::CLASS_ID),
                                           RelationType(qor::core::RELATION_GROUP_MEMBER_PORT));
    if (!p) continue;
    // The separator goes by the member's place in the group, so a first member without a port
    // leaves the text starting with one.
    if (n != 0) ports += ", ";
    ports += p->GetName();
  }
  return ports;
}

// ---------------------------------------------------------------- validators

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::OnValidatePort(ValidationContext& context) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CPort* port = dynamic_cast<CPort*>(context.GetCurrentObject());
  PCI_ASSERT(port, "Invalid port while validating protocol config.", "pPort");
  ConfigList configs;
  ConfigList removed;
  CollectProtocolConfigs(port, configs, removed);

  bool need = false;
  if (!configs.empty() || !removed.empty()) {
    // The checks run from left to right and stop at the first that asks for validation; the
    // children are examined only when neither of the first two did.
    need = IsProtocolConfigValidationRequired(configs, removed) ||
           IsRouterInterfaceValidationRequired(configs, removed);
    if (!need) need = IsProtocolConfigChildrenDirty(port, configs, removed);

    bool anyActive = false;
    for (T* c : configs) anyActive = anyActive || IsProtocolActive(c);
    // Removed configs count too, so taking away an active protocol still triggers the PHY check on
    // an online port.
    for (T* r : removed) anyActive = anyActive || IsProtocolActive(r);
    if (anyActive && port->GetOnline()) ValidateActivePortPhy(context);

    for (T* c : configs) {
      if (!IsProtocolActive(c)) continue;
      CScriptable* parent = c->GetParent();
      // A config placed directly under the port has no router, and both per-router checks assert
      // that there is one.
      if (!parent || parent->IsTypeOf(ClassId(qor::core::CPort::CLASS_ID))) continue;
      if (need) ValidateBfd(context, port, c);
      // Runs even when `need` is false, so gateways are compared with the linked router's on each
      // validation of the port, not just after a change to this protocol.
      CheckRouterGatewaysAndLinkLayer(context, port, c);
    }
  }
  if (need)
    DoValidatePort(context, port, configs, removed);
  else
    PCI_DEBUG("DoValidatePort not required on " << port->GetName() << " for content " << ProtocolName);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::OnValidatePortGroup(ValidationContext& context) {
  using namespace messages;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CScriptable* group = context.GetCurrentObject();
  PCI_ASSERT(group, "Invalid port group while validating protocol config.", "pPortGroup");
  ScriptableVec members;
  group->GetObjects(members, ClassId(qor::core::CPortGroupMember::CLASS_ID), RelationType::ParentChild());
  ConfigList configs;
  ConfigList removed;
  for (CScriptable* m : members)
    if (CScriptable* p = m->GetObject(ClassId(qor::core::CPort::CLASS_ID),
                                      RelationType(qor::core::RELATION_GROUP_MEMBER_PORT)))
      CollectProtocolConfigs(p, configs, removed);

  // These two protocols are left out of the router ID comparison.
  if (ProtocolName != "STP" && ProtocolName != "MSTP") {
    std::set<uint32_t> routerIds;
    for (T* c : configs) {
      CScriptable* parent = c->GetParent();
      // Only configs directly under a port are skipped. A config with no parent goes on to the
      // assertion below.
      if (parent && parent->IsTypeOf(ClassId(qor::core::CPort::CLASS_ID))) continue;
      auto* router = dynamic_cast<qor::core::CRouter*>(parent);
      PCI_ASSERT(router, "Invalid router while checking validation errors/warnings.", "pRouter");
      const qor::common::CIpAddress id = router->GetRouterId();
      if (routerIds.insert(id.ToU32()).second) continue;
      qor::framework::BLLLogger* user = UserLog();
      if (user && user->IsEnabledFor(qor::framework::LOG_WARN)) {
        qor::framework::ResourceFormatter msg(kDuplicateRouterId);
        msg << PortListText(group) << id.ToString();
        user->Warn(msg.ToString(), kProtocolConfigImplSource, __LINE__);
      }
    }
  }
  if (IsPortGroupValidationRequired(context, configs, removed))
    DoValidatePortGroup(context, group, configs, removed);
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::OnValidateProject(ValidationContext& context) {
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CScriptable* project = context.GetCurrentObject();
  PCI_ASSERT(project, "Invalid project while validating protocol config.", "pProject");
  ScriptableVec ports;
  project->GetObjects(ports, ClassId(qor::core::CPort::CLASS_ID), RelationType::ParentChild());
  ConfigList configs;
  ConfigList removed;
  for (CScriptable* p : ports) CollectProtocolConfigs(p, configs, removed);
  if (IsProjectValidationRequired(context, configs, removed))
    DoValidateProject(context, project, configs, removed);
}

// ---------------------------------------------------------------- per-router checks of port validation

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::ValidateBfd(ValidationContext& context, CPort* port, T* config) {
  using namespace messages;
  PCI_ASSERT(port, "Port Not found", "pPort");
  PCI_ASSERT(config, "ProtoConfig Not Found", "pProtoConfig");
  CScriptable* router = dynamic_cast<qor::core::CRouter*>(config->GetParent());
  PCI_ASSERT(router, "Router Not found", "pRouter");
  const bool present = CBfdInstanceManager::IsBfdRouterConfigPresent(router);
  const bool enabled = config->GetEnableBfd();
  if (enabled && !present) {
    PCI_FINDING(true, kBfdNotPresent, router->GetName() << port->GetName());
    return false;
  }
  if (!enabled && present) {
    // This config does not use BFD, but another protocol on the same router may, and one such user
    // is enough to justify the router's BFD config.
    ScriptableVec protocols;
    router->GetObjects(protocols, ClassId(CRouterConfig::CLASS_ID), RelationType::ParentChild());
    for (CScriptable* p : protocols) {
      auto* rc = dynamic_cast<CRouterConfig*>(p);
      if (rc && rc->GetEnableBfd()) return true;
    }
    PCI_FINDING(false, kBfdNotEnabled, port->GetName() << router->GetName());
    return false;
  }
  return true;
}

// Takes the first IPv6 interface among the router's children whose address is not link-local.
// Returns null if there is none or if the config's parent is not a router, so callers must test
// the result.
template <typename T, uint32_t F, int D>
qor::core::CIpv6If* ProtocolConfigImpl<T, F, D>::GetIpv6If(T* config) {
  PCI_ASSERT(config, "Invalid Config class.", "pConfig");
  auto* router = dynamic_cast<qor::core::CRouter*>(config->GetParent());
  if (!router) return nullptr;
  ScriptableVec children;
  router->GetObjects(children, ClassId(qor::core::CIpv6If::CLASS_ID), RelationType::ParentChild());
  for (CScriptable* c : children) {
    auto* v6 = dynamic_cast<qor::core::CIpv6If*>(c);
    PCI_ASSERT(v6, "Ip v6 Interface not found during validation", "pIpv6If");
    if (!v6->GetAddress().IsLinkLocalAddr()) return v6;
  }
  return nullptr;
}

template <typename T, uint32_t F, int D>
void ProtocolConfigImpl<T, F, D>::CheckRouterGatewaysAndLinkLayer(ValidationContext& context, CPort* port,
                                                                  T* config) {
  using namespace messages;
  auto* router = dynamic_cast<qor::core::CRouter*>(config->GetParent());
  PCI_ASSERT(router, "Router not found during validation.", "pRouter");
  const RelationType uses(qor::core::RELATION_USES_IF);
  const RelationType stacked(qor::core::RELATION_STACKED_ON);
  const RelationType towards(qor::core::RELATION_TOP_LEVEL_IF);
  // The IPv4 interface is the one this config is related to, whereas the IPv6 one is looked up
  // among the router's children. Either may be null, and its checks are then skipped.
  auto* ipv4If =
      dynamic_cast<qor::core::CIpv4If*>(config->GetObject(ClassId(qor::core::CIpv4If::CLASS_ID), uses));
  qor::core::CIpv6If* ipv6If = GetIpv6If(config);

  // Gateway checks apply only to routers with an Ethernet interface; the link-layer check further
  // down runs for the others as well.
  if (router->GetObject(ClassId(qor::core::CEthIIIf::CLASS_ID), RelationType::ParentChild())) {
    CScriptable* linked = router->GetObject(ClassId(qor::core::CRouter::CLASS_ID),
                                            RelationType(qor::core::RELATION_LINKED_ROUTER));
    if (ipv4If) {
      const qor::common::CIpAddress a = ipv4If->GetAddress();
      const qor::common::CIpAddress g = ipv4If->GetGateway();
      const unsigned len = ipv4If->GetPrefixLength();
      if (!a.OnSameSubnet(g, len)) {
        CScriptable* gre = ipv4If->GetObject(ClassId(qor::core::CGreIf::CLASS_ID), stacked);
        if (linked) {
          if (gre) PCI_FINDING(true, kGreBehindRouter, router->GetName() << port->GetName());
          auto* j = dynamic_cast<qor::core::CIpv4If*>(
              linked->GetObject(ClassId(qor::core::CIpv4If::CLASS_ID), towards));
          if (j && j->GetGateway() != g) {
            PCI_INFO("Fixing indirectly connected router's gateway");
            ipv4If->SetGateway(j->GetGateway());
            qor::framework::CNotificationService::Instance().RegisterCallback(ipv4If);
            PCI_FINDING(false, kGatewayFixed,
                        router->GetName()
                            << port->GetName() << j->GetGateway().ToString() << linked->GetName());
          }
        } else if (!gre) {
          PCI_FINDING(true, kGatewayUnreachable,
                      router->GetName() << port->GetName() << a.ToString() << g.ToString());
        }
      }
    }
    if (ipv6If) {
      const qor::common::CIpv6Address a = ipv6If->GetAddress();
      const qor::common::CIpv6Address g = ipv6If->GetGateway();
      const unsigned len = ipv6If->GetPrefixLength();
      // An IPv4-mapped address has the form ::ffff:192.0.2.1. Address and gateway are tested
      // separately, so both can be reported, and the subnet check still follows.
      if (a.IsIpv4MappedAddr())
        PCI_FINDING(true, kIpv4MappedAddress, router->GetName() << port->GetName() << a.ToString());
      if (g.IsIpv4MappedAddr())
        PCI_FINDING(true, kIpv4MappedGateway, router->GetName() << port->GetName() << g.ToString());
      if (!a.OnSameSubnet(g, len)) {
        CScriptable* gre = ipv6If->GetObject(ClassId(qor::core::CGreIf::CLASS_ID), stacked);
        if (linked) {
          if (gre) PCI_FINDING(true, kGreBehindRouter, router->GetName() << port->GetName());
          ScriptableVec theirs;
          linked->GetObjects(theirs, ClassId(qor::core::CIpv6If::CLASS_ID), towards);
          for (CScriptable* t : theirs) {
            auto* j = dynamic_cast<qor::core::CIpv6If*>(t);
            // Link-local interfaces of the linked router are passed over. The first remaining one
            // decides, and the break below ends the search whether or not its gateway differed.
            if (!j || j->GetAddress().IsLinkLocalAddr()) continue;
            if (j->GetGateway() != g) {
              PCI_INFO("Fixing indirectly connected router's gateway");
              ipv6If->SetGateway(j->GetGateway());
              qor::framework::CNotificationService::Instance().RegisterCallback(ipv6If);
              PCI_FINDING(false, kGatewayFixed,
                          router->GetName()
                              << port->GetName() << j->GetGateway().ToString() << linked->GetName());
            }
            break;
          }
        } else if (!gre) {
          PCI_FINDING(true, kGatewayUnreachable,
                      router->GetName() << port->GetName() << a.ToString() << g.ToString());
        }
      }
    }
  }

  CScriptable* phy = port->GetCurrentActivePhy();
  if (!phy) return;
  // Here 0 means the PHY is not a link-layer PHY, 1 means its link layer is 1 or it has no
  // link-layer object, and 2 means any other link layer. PPP is accepted only with 1 and HDLC only
  // with 2, so on a PHY of kind 0 either of them is an error.
  int kind = 0;
  if (phy->IsTypeOf(ClassId(qor::core::CLinkLayerPhy::CLASS_ID))) {
    auto* layer = dynamic_cast<qor::core::CPhyLinkLayer*>(
        phy->GetObject(ClassId(qor::core::CPhyLinkLayer::CLASS_ID), RelationType::ParentChild()));
    kind = (!layer || layer->GetLinkLayer() == 1) ? 1 : 2;
  }
  auto checkStack = [&](CScriptable* top) {
    if (top->GetObject(ClassId(qor::core::CPppIf::CLASS_ID), stacked) && kind != 1)
      PCI_FINDING(true, kLinkLayerMismatch, port->GetName() << router->GetName());
    if (top->GetObject(ClassId(qor::core::CHdlcIf::CLASS_ID), stacked) && kind != 2)
      PCI_FINDING(true, kLinkLayerMismatch, port->GetName() << router->GetName());
  };
  // The stacks are checked separately, so a mismatch below both interfaces is reported twice with
  // the same text.
  if (ipv4If) checkStack(ipv4If);
  if (ipv6If) checkStack(ipv6If);
}

// ---------------------------------------------------------------- interface checks of one router

template <typename T, uint32_t F, int D>
bool ProtocolConfigImpl<T, F, D>::CheckRouterInterfaces(ValidationContext& context, T* config,
                                                        unsigned bits) {
  using namespace messages;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  auto* router = dynamic_cast<qor::core::CRouter*>(config->GetParent());
  PCI_ASSERT(router, "No parent router", "pRtr");
  CScriptable* port =
      router->GetObject(ClassId(qor::core::CPort::CLASS_ID), RelationType(qor::core::RELATION_DEVICE_PORT));
  PCI_ASSERT(port, "No affiliation port", "pPort");
  PCI_INFO("Checking Interfaces for " << config->GetName());

  ScriptableVec eths;
  router->GetObjects(eths, ClassId(qor::core::CEthIIIf::CLASS_ID), RelationType::ParentChild());
  for (CScriptable* e : eths) {
    auto* eth = dynamic_cast<qor::core::CEthIIIf*>(e);
    // The lowest bit of the first octet marks a group address: 01:00:5e:00:00:01 is refused as a
    // source, while 02:00:00:00:00:01 passes.
    if (eth && (eth->GetSourceMac()[0] & 0x01)) {
      PCI_FINDING(true, kMulticastMac, router->GetName() << port->GetName());
      return false;
    }
  }

  ScriptableVec relinked;
  RelinkInterfaces(bits, config, relinked);
  const RelationType uses(qor::core::RELATION_USES_IF);

  if (bits & 0x1) {
    ScriptableVec v4;
    config->GetObjects(v4, ClassId(qor::core::CIpv4If::CLASS_ID), uses);
    if (v4.size() > 1) {
      PCI_FINDING(true, kSeveralIpv4Ifs, router->GetName() << port->GetName());
      return false;
    }
    // The IPv4 interface must be the first relinked entry. An empty list, or another kind of
    // interface in that place, is reported as a missing IPv4 interface.
    auto* ipv4If = relinked.empty() ? nullptr : dynamic_cast<qor::core::CIpv4If*>(relinked[0]);
    if (!ipv4If) {
      PCI_FINDING(true, kNoIpv4If, router->GetName() << port->GetName());
      return false;
    }
    const qor::common::CIpAddress a = ipv4If->GetAddress();
    const unsigned len = ipv4If->GetPrefixLength();
    const bool valid = validation_detail::IsValidUnicast(a, len, 31);
    if (len < 32) {
      const qor::common::CIpAddress g = ipv4If->GetGateway();
      if (g.GetHost(len).ToU32() == 0) {
        PCI_FINDING(true, kGatewayIsNetwork,
                    g.ToString() << ProtocolName << router->GetName() << port->GetName());
        return false;
      }
    }
    if (!valid) {
      PCI_FINDING(true, kInvalidAddress,
                  a.ToString() << ProtocolName << router->GetName() << port->GetName());
      return false;
    }
  }

  if (bits & 0x2) {
    ScriptableVec v6;
    config->GetObjects(v6, ClassId(qor::core::CIpv6If::CLASS_ID), uses);
    // Both pointers stay null unless there are exactly two interfaces, so a wrong count and a
    // wrong type end in the same finding.
    auto* i1 = v6.size() == 2 ? dynamic_cast<qor::core::CIpv6If*>(v6[0]) : nullptr;
    auto* i2 = v6.size() == 2 ? dynamic_cast<qor::core::CIpv6If*>(v6[1]) : nullptr;
    if (!i1 || !i2) {
      PCI_FINDING(true, kNotTwoIpv6Ifs, router->GetName() << port->GetName());
      return false;
    }
    for (qor::core::CIpv6If* i : {i1, i2}) {
      if (!validation_detail::IsValidUnicast(i->GetAddress(), i->GetPrefixLength(), 127)) {
        PCI_FINDING(true, kInvalidAddress,
                    i->GetAddress().ToString() << ProtocolName << router->GetName() << port->GetName());
        return false;
      }
    }
    // Picks the link-local interface whichever way round the two are stored. If both are
    // link-local, `gl` fails the test below; if neither is, `ll` falls back to `i2` and fails it.
    // Only one of each kind passes.
    qor::core::CIpv6If* ll = i1->GetAddress().IsLinkLocalAddr() ? i1 : i2;
    qor::core::CIpv6If* gl = ll == i1 ? i2 : i1;
    if (gl->GetAddress().IsLinkLocalAddr() || !ll->GetAddress().IsLinkLocalAddr()) {
      PCI_FINDING(true, kIpv6LinkLocalPair, router->GetName() << port->GetName());
      return false;
    }
  }
  PCI_INFO("Interfaces for " << config->GetName() << " checked and validated.");
  return true;
}

#undef PCI_FINDING

}  // namespace qor::travex
