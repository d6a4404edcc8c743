// Interface stacks as the port's records: what a configuration engine sends
// in an interface request.
#include <algorithm>

#include "qor/core/NetworkInterface.h"
#include "qor/core/Relations.h"
#include "qor/framework/Exceptions.h"

namespace qor::core {

using namespace qor::framework;

namespace {

// Fills the part that all interface records share. The link to the interface directly below is its
// handle, or 0 at the bottom of the stack. An interface that is not a CEmulatedIf counts as
// directly connected.
void FillHead(const CNetworkInterface& iface, ngc_1_bll::NetworkInterface_t& head) {
  head.IfCountPerLowerIf = 1;
  head.IfRecycleCount = 0;
  head.TotalCount = 1;
  head.BllHandle = iface.GetObjectHandle();
  const CEmulatedIf* emulated = dynamic_cast<const CEmulatedIf*>(&iface);
  head.EmulatedIf.IsRange = false;
  head.EmulatedIf.IsDirectlyConnected = emulated ? emulated->GetIsDirectlyConnected() : true;
  const CScriptable* below = iface.GetObject(CNetworkInterface::CLASS_ID, RelationType(RELATION_STACKED_ON));
  head.AffiliatedInterface = below ? below->GetObjectHandle() : 0;
}

// The index the next record will get, so it must be read before the push_back: an empty list gives
// 0.
template <typename List>
uint32_t IndexOfNext(const List& list) {
  return static_cast<uint32_t>(list.size());
}

}  // namespace

// Only adding a stacked-on relation is checked; removals and other relations pass. The walk starts
// at `other` itself, so stacking an interface on itself is refused too. With A on B on C, stacking
// C on A walks A, B, C, meets C and throws.
bool CNetworkInterface::OnPreValidateRelationChange(RelationType type, CScriptable& other, bool added) {
  if (!added || type != RelationType(RELATION_STACKED_ON)) return true;
  // `other` goes below this interface: nothing below it may be this one.
  const RelationType down(RELATION_STACKED_ON);
  for (const CScriptable* i = &other; i; i = i->GetObject(CLASS_ID, down))
    if (i == this)
      throw CQorInvalidArgument("Interface " + other.GetName() + " is above " + GetName() +
                                " in its stack: stacking " + GetName() + " on it would make a cycle");
  return true;
}

// The answer for interface kinds that have no record of their own; it makes the export of any
// stack containing one fail.
bool CNetworkInterface::AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t&,
                                       ngc_1_bll::IfDescriptor_t&) const {
  return false;
}

bool CEthIIIf::AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack, ngc_1_bll::IfDescriptor_t& d) const {
  ngc_1_bll::EthIIIf_t rec;
  FillHead(*this, rec.NetworkInterface);
  GetSourceMac().CopyTo(rec.SourceMac.address.data());
  rec.SrcMacRepeatCount = 0;
  d = {ngc_1_bll::IF_TYPE_ETHII, IndexOfNext(stack.EthIIInterfaceList)};
  stack.EthIIInterfaceList.push_back(rec);
  return true;
}

bool CIpv4If::AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack, ngc_1_bll::IfDescriptor_t& d) const {
  ngc_1_bll::Ipv4If_t rec;
  FillHead(*this, rec.NetworkInterface);
  ToIdlIpv4Type(GetAddress(), rec.Address);
  ToIdlIpv4Type(GetGateway(), rec.Gateway);
  rec.PrefixLength = GetPrefixLength();
  rec.AddrRepeatCount = 0;
  rec.Ttl = 64;
  d = {ngc_1_bll::IF_TYPE_IPV4, IndexOfNext(stack.Ipv4InterfaceList)};
  stack.Ipv4InterfaceList.push_back(rec);
  return true;
}

bool CIpv6If::AppendILRecord(ngc_1_bll::NetworkInterfaceStack_t& stack, ngc_1_bll::IfDescriptor_t& d) const {
  ngc_1_bll::Ipv6If_t rec;
  FillHead(*this, rec.NetworkInterface);
  ToIdlIpv6Type(GetAddress(), rec.Address);
  ToIdlIpv6Type(GetGateway(), rec.Gateway);
  rec.PrefixLength = GetPrefixLength();
  rec.HopLimit = 255;
  d = {ngc_1_bll::IF_TYPE_IPV6, IndexOfNext(stack.Ipv6InterfaceList)};
  stack.Ipv6InterfaceList.push_back(rec);
  return true;
}

void CIpv4If::ToIdlIpv4Type(const qor::common::CIpAddress& in, ngc_1_bll::Ipv4Address_t& out) {
  in.CopyTo(out.address.data());
}

void CIpv6If::ToIdlIpv6Type(const qor::common::CIpv6Address& in, ngc_1_bll::Ipv6Address_t& out) {
  in.CopyTo(out.address.data());
}

// Records are written bottom to top. For IPv4 over Ethernet the chain is {IPv4, Ethernet}, and the
// descriptors come out as Ethernet index 0, then IPv4 index 0, since each index counts within the
// list of its own type. The result replaces whatever `stack` held.
bool CNetworkInterface::GetNetworkInterfaceStackAsILStructs(ngc_1_bll::NetworkInterfaceStack_t& stack,
                                                            const void*, ClassId) const {
  stack = ngc_1_bll::NetworkInterfaceStack_t{};
  // Top to bottom first; a stack is short, and a cycle must not hang the walk.
  std::vector<const CNetworkInterface*> chain;
  const RelationType down(RELATION_STACKED_ON);
  for (const CScriptable* i = this; i && chain.size() < 64; i = i->GetObject(CLASS_ID, down)) {
    const CNetworkInterface* ni = dynamic_cast<const CNetworkInterface*>(i);
    // Something below that is not a network interface ends the chain, and the interfaces found so
    // far are still exported.
    if (!ni || std::find(chain.begin(), chain.end(), ni) != chain.end()) break;
    chain.push_back(ni);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    ngc_1_bll::IfDescriptor_t d;
    if (!(*it)->AppendILRecord(stack, d)) {
      // Records of the lower interfaces may already be in place; emptying the stack keeps a caller
      // from seeing half of it.
      stack = ngc_1_bll::NetworkInterfaceStack_t{};
      return false;
    }
    stack.ifDescriptors.push_back(d);
  }
  return true;
}

}  // namespace qor::core
