// The link-state wizard: building a simulated topology from its
// parameters, the topology's router ids and address ranges, and writing it
// as a Graphviz graph.
#include "WizardLinkState.h"

#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include "WizardSupport.h"
#include "qor/core/Router.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Logger.h"
#include "qor/framework/System.h"
#include "qor/travex/RouteGenParams.h"

namespace qor::travex {

using qor::common::CIpAddress;
using qor::common::CIpv6Address;
using qor::framework::CQorInvalidArgument;

namespace {

// What one wizard run builds at most; more is a mistake in the parameters
// rather than a test network.
constexpr size_t kMaxRouters = 1000000;
// A LAN counts as one link here, however many routers are on it.
constexpr uint64_t kMaxLinks = 2000000;

qor::framework::BLLLogger* WizardLogger() {
  return qor::framework::BLLLoggerFactory::GetInstance()->GetLogger(kWizardLoggerCategory);
}

// Adds routers and links to a topology, numbering links and giving their
// interfaces addresses from the parameters' subnets.
class TopologyBuilder {
 public:
  // The bases are the network addresses of the configured starts, so each subnet begins on its own
  // boundary. The IPv4 base is kept in 64 bits so that a sum past the last address can be compared
  // rather than wrap.
  TopologyBuilder(const CTopologyGenParams& p, CWizardLinkStateTopology& t)
      : topology_(t),
        v4Length_(p.GetIpv4IfPrefixLength()),
        v6Length_(p.GetIpv6IfPrefixLength()),
        v4Base_(addr::ToU32(p.GetIpv4IfAddrStart().GetNetwork(v4Length_))),
        v6Base_(addr::ToU128(p.GetIpv6IfAddrStart().GetNetwork(v6Length_))) {
    // Emulated routers are found by name too, so a configured link can name one. If two share a
    // name, the first stays in the map.
    for (CWizardLinkStateRouter* root : t.GetRootRouters()) byName_.emplace(root->GetName(), root);
  }

  // Returns the router of that name, which may be an emulated one, or adds a simulated one. This
  // is how a configured link naming s1 meets the s1 of a generated shape. The limit is tested only
  // when a router is really added.
  CWizardLinkStateRouter& Simulated(const std::string& name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return *it->second;
    if (topology_.GetRouters().size() >= kMaxRouters)
      throw CQorInvalidArgument("The topology would have more than " + std::to_string(kMaxRouters) +
                                " routers");
    auto r = std::make_unique<CWizardLinkStateRouter>();
    r->SetName(name);
    // The topology owns the router; this builder keeps plain pointers to it.
    CWizardLinkStateRouter& added = topology_.AddRouter(std::move(r));
    byName_.emplace(name, &added);
    simulated_.push_back(&added);
    return added;
  }
  CWizardLinkStateRouter* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  const std::vector<CWizardLinkStateRouter*>& SimulatedRouters() const { return simulated_; }

  void Link(CWizardLinkStateRouter& a, CWizardLinkStateRouter& b) {
    // Taken first because it can throw: a refused link leaves no interface behind on either
    // router.
    const uint32_t link = NextLink(2);
    CWizardLinkStateRouterPtpIfc& ia = a.AddPtpIfc();
    CWizardLinkStateRouterPtpIfc& ib = b.AddPtpIfc();
    ia.SetPeerIfc(&ib);
    ib.SetPeerIfc(&ia);
    Address(ia, link, 1);
    Address(ib, link, 2);
  }

  // The carrier's interface has the pseudonode flag; the others do not.
  void Lan(const std::vector<CWizardLinkStateRouter*>& members, const CWizardLinkStateRouter* carrier) {
    const uint32_t link = NextLink(members.size());
    std::vector<CWizardLinkStateRouterBcIfc*> ifcs;
    // Members get host numbers 1, 2, 3 and so on in the order given, and then each interface lists
    // all the others as peers.
    for (size_t i = 0; i < members.size(); ++i) {
      CWizardLinkStateRouterBcIfc& ifc = members[i]->AddBcIfc();
      ifc.SetBc(members[i] == carrier);
      Address(ifc, link, i + 1);
      ifcs.push_back(&ifc);
    }
    for (CWizardLinkStateRouterBcIfc* ifc : ifcs)
      for (CWizardLinkStateRouterBcIfc* peer : ifcs)
        if (peer != ifc) ifc->AddPeerIfc(peer);
  }

  // The span of the subnets handed out.
  void SetRanges() {
    const uint32_t links = topology_.GetLinkCount();
    // Without links the ranges stay unset, and the topology's range getters return false.
    if (links == 0) return;
    topology_.SetIfIpv4AddrRange(addr::FromU32(static_cast<uint32_t>(v4Base_)),
                                 addr::FromU32(static_cast<uint32_t>(v4Base_ + links * V4Size() - 1)));
    topology_.SetIfIpv6AddrRange(addr::FromU128(v6Base_), addr::FromU128(v6Base_ + links * V6Size() - 1));
  }

 private:
  uint64_t V4Size() const { return uint64_t(1) << (32 - v4Length_); }
  addr::U128 V6Size() const { return addr::U128(1) << (128 - v6Length_); }

  // A new link or LAN of `members` routers, checked to fit its subnet and
  // the interface ranges.
  uint32_t NextLink(size_t members) {
    if (topology_.GetLinkCount() >= kMaxLinks)
      throw CQorInvalidArgument("The topology would have more than " + std::to_string(kMaxLinks) + " links");
    // Two addresses per subnet are kept free, the first and the last. A point-to-point link thus
    // just fits a /30, with 2 + 2 = 4 addresses, and is refused on a /31; for IPv6 the longest
    // prefix is /126.
    if (members + 2 > V4Size() || addr::U128(members) + 2 > V6Size()) {
      throw CQorInvalidArgument("A LAN of " + std::to_string(members) +
                                " routers does not fit an interface subnet /" + std::to_string(v4Length_) +
                                " (IPv6 /" + std::to_string(v6Length_) + ")");
    }
    const uint64_t n = topology_.GetLinkCount();
    if (v4Base_ + (n + 1) * V4Size() - 1 > 0xFFFFFFFFull) {
      throw CQorInvalidArgument("The interface addresses from " +
                                addr::FromU32(static_cast<uint32_t>(v4Base_)).ToString() + "/" +
                                std::to_string(v4Length_) + " run out after " + std::to_string(n) + " links");
    }
    // Compares subnet counts by division, as the product form used for IPv4 could wrap in 128
    // bits.
    if (addr::U128(n) + 1 > (~v6Base_) / V6Size()) {
      throw CQorInvalidArgument("The interface addresses from " + addr::FromU128(v6Base_).ToString() + "/" +
                                std::to_string(v6Length_) + " run out after " + std::to_string(n) + " links");
    }
    // The index is drawn only after all checks, so a refused link uses up no subnet.
    return topology_.NextLinkIndex();
  }

  void Address(CWizardLinkStateRouterIfc& ifc, uint32_t link, uint64_t host) {
    ifc.SetLinkIndex(link);
    ifc.SetIpv4Addr(addr::FromU32(static_cast<uint32_t>(v4Base_ + link * V4Size() + host)));
    ifc.SetIpv4PrefixLength(v4Length_);
    ifc.SetIpv6Addr(addr::FromU128(v6Base_ + addr::U128(link) * V6Size() + host));
    ifc.SetIpv6PrefixLength(v6Length_);
  }

  CWizardLinkStateTopology& topology_;
  // The lengths must stay declared before the bases: members are initialized in this order, and
  // the bases are computed from the lengths.
  uint8_t v4Length_;
  uint8_t v6Length_;
  uint64_t v4Base_;
  addr::U128 v6Base_;
  std::unordered_map<std::string, CWizardLinkStateRouter*> byName_;
  std::vector<CWizardLinkStateRouter*> simulated_;
};

// Names count from 1 while indexes count from 0: index 0 is s1. Configured links use these names
// to reach the routers of a shape.
std::string SimName(size_t i) { return "s" + std::to_string(i + 1); }

void BuildShape(const CTopologyGenParams& p, TopologyBuilder& b,
                const std::vector<CWizardLinkStateRouter*>& roots) {
  const uint8_t type = p.GetTopologyType();
  std::vector<CWizardLinkStateRouter*> s;
  auto make = [&](uint64_t n) {
    // Checked before the first router is made, in 64 bits because rows times columns can exceed
    // 32.
    if (n > kMaxRouters)
      throw CQorInvalidArgument("The topology would have " + std::to_string(n) + " routers, more than " +
                                std::to_string(kMaxRouters));
    for (uint64_t i = 0; i < n; ++i) s.push_back(&b.Simulated(SimName(i)));
  };
  switch (type) {
    case CTopologyGenParams::GRID: {
      const uint32_t rows = p.GetRows(), cols = p.GetColumns();
      make(uint64_t(rows) * cols);
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
          // Routers are numbered row by row, and each links only to its right and lower neighbour,
          // so no link is made twice. In a grid of 3 rows and 4 columns, router 6 links to 7 and
          // 10, and there are 17 links in all.
          const size_t i = size_t(r) * cols + c;
          if (c + 1 < cols) b.Link(*s[i], *s[i + 1]);
          if (r + 1 < rows) b.Link(*s[i], *s[i + cols]);
        }
      break;
    }
    case CTopologyGenParams::RING: {
      make(p.GetRouterCount());
      const size_t n = s.size();
      // With two routers the general loop would link the same pair twice, once in each direction.
      // A single router gets no link.
      if (n == 2) b.Link(*s[0], *s[1]);
      if (n > 2)
        for (size_t i = 0; i < n; ++i) b.Link(*s[i], *s[(i + 1) % n]);
      break;
    }
    case CTopologyGenParams::FULL_MESH: {
      const uint64_t n = p.GetRouterCount();
      // Tested before any router is made. 2000 routers have 1999000 links and pass; 2001 have
      // 2001000 and are refused. For n = 0 the product is 0 although n - 1 wraps.
      if (n * (n - 1) / 2 > kMaxLinks) {
        throw CQorInvalidArgument("A full mesh of " + std::to_string(n) + " routers has " +
                                  std::to_string(n * (n - 1) / 2) + " links, more than " +
                                  std::to_string(kMaxLinks));
      }
      make(n);
      for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size(); ++j) b.Link(*s[i], *s[j]);
      break;
    }
    case CTopologyGenParams::TREE: {
      make(p.GetRouterCount());
      const size_t fanout = p.GetFanout();
      // The parent follows from the index: with a fanout of 2, routers 1 and 2 hang from 0, and 3
      // and 4 from 1. The division needs a fanout of at least 1.
      for (size_t i = 1; i < s.size(); ++i) b.Link(*s[(i - 1) / fanout], *s[i]);
      break;
    }
    case CTopologyGenParams::BROADCAST_LAN: {
      make(p.GetRouterCount());
      std::vector<CWizardLinkStateRouter*> members(s);
      // The emulated routers come last, so the simulated ones get the lower host addresses; s1
      // carries the pseudonode.
      members.insert(members.end(), roots.begin(), roots.end());
      if (members.size() > 1) b.Lan(members, s.front());
      return;  // the emulated routers are on the LAN
    }
    // Leaves before the attachment below, so emulated routers are connected only where a
    // configured link names them.
    case CTopologyGenParams::LINKS:
      return;
    default:
      throw CQorInvalidArgument("Unknown topology type " + std::to_string(type));
  }
  // Each emulated router is linked to the next simulated router from the attach point.
  if (s.empty()) return;
  // The attach router is counted from 1 and wraps round: attaching at 3 of 5 routers, four
  // emulated routers go to s3, s4, s5 and s1.
  const size_t first = (p.GetAttachRouter() - 1) % s.size();
  for (size_t k = 0; k < roots.size(); ++k) b.Link(*roots[k], *s[(first + k) % s.size()]);
}

// Runs after each shape, so configured links can extend it. Each link is checked completely before
// its routers are made, but an error in a later link leaves the earlier ones in the topology.
void BuildLinks(const CTopologyGenParams& p, TopologyBuilder& b) {
  for (qor::framework::CScriptable* child : p.GetObjects(CTopologyLinkParams::CLASS_ID)) {
    auto* link = dynamic_cast<CTopologyLinkParams*>(child);
    if (!link) continue;
    const std::vector<std::string> names = link->GetRouters();
    const bool lan = link->GetLinkType() == CTopologyLinkParams::LAN;
    const std::string what = "Link " + link->GetName();
    if (!lan && names.size() != 2)
      throw CQorInvalidArgument(what + ": a point-to-point link joins 2 routers, not " +
                                std::to_string(names.size()));
    if (lan && names.size() < 2)
      throw CQorInvalidArgument(what + ": a LAN joins at least 2 routers, not " +
                                std::to_string(names.size()));
    // Catches a router named twice and then serves as the member list for the pseudonode check.
    // That check also applies to a point-to-point link, although its pseudonode is not used.
    std::set<std::string> seen;
    for (const std::string& n : names) {
      if (n.empty()) throw CQorInvalidArgument(what + ": a router without a name");
      if (!seen.insert(n).second) throw CQorInvalidArgument(what + ": router " + n + " is named twice");
    }
    const std::string pseudonode = link->GetPseudonode();
    if (!pseudonode.empty() && !seen.count(pseudonode))
      throw CQorInvalidArgument(what + ": the pseudonode router " + pseudonode + " is not on the LAN");
    std::vector<CWizardLinkStateRouter*> members;
    for (const std::string& n : names) members.push_back(&b.Simulated(n));
    // Without a pseudonode the first router named carries it. Find cannot return null here: the
    // name is among the members, and these were just found or made.
    if (lan)
      b.Lan(members, pseudonode.empty() ? members.front() : b.Find(pseudonode));
    else
      b.Link(*members[0], *members[1]);
  }
}

// Every simulated router is advertised by the emulated router nearest to it
// (fewest links; the earlier root on a tie), one that no link reaches by
// the first root; it takes that root's port.
void AttachToRoots(const CWizardLinkStateTopology& t) {
  // Doubles as the visited set of a breadth-first search that starts from all emulated routers at
  // once.
  std::unordered_map<const CWizardLinkStateRouter*, const CWizardLinkStateRouter*> root;
  std::deque<const CWizardLinkStateRouter*> queue;
  // Queued in root order, and the queue keeps that order at each distance; this is what decides a
  // tie for the earlier root.
  for (const CWizardLinkStateRouter* r : t.GetRootRouters()) {
    root.emplace(r, r);
    queue.push_back(r);
  }
  auto visit = [&](const CWizardLinkStateRouter* from, const CWizardLinkStateRouter* to) {
    // emplace succeeds only on the first visit, so the nearest root is not replaced by one found
    // later, and each router is queued once.
    if (to && root.emplace(to, root[from]).second) queue.push_back(to);
  };
  while (!queue.empty()) {
    const CWizardLinkStateRouter* r = queue.front();
    queue.pop_front();
    for (const auto& ifc : r->GetPtpIfcs())
      if (ifc->GetPeerIfc()) visit(r, ifc->GetPeerIfc()->GetParent());
    for (const auto& ifc : r->GetBcIfcs())
      for (size_t i = 0; i < ifc->GetNumPeers(); ++i) visit(r, ifc->GetPeerIfc(i)->GetParent());
  }
  // Needs at least one root, which BuildTopology makes sure of before it calls this.
  const CWizardLinkStateRouter* first = t.GetRootRouters().front();
  for (const auto& r : t.GetRouters()) {
    if (r->IsEmulated()) continue;
    auto it = root.find(r.get());
    const CWizardLinkStateRouter* owner = it == root.end() ? first : it->second;
    r->SetEmulatedRouter(owner->GetEmulatedRouter());
    r->SetPortIndex(owner->GetPortIndex());
  }
}

// Escapes quotes and backslashes, as a bare quote in a router name would end the label early in
// the graph file.
std::string DotText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// ---- topology ---------------------------------------------------------------------------

CWizardLinkStateRouter* CWizardLinkStateTopology::CreateRouter(qor::core::CRouter* emulated) {
  // Returns null and changes nothing when there is no router or when it is already a root, so a
  // router is represented only once.
  if (!emulated) return nullptr;
  for (const CWizardLinkStateRouter* r : roots_)
    if (r->GetEmulatedRouter() == emulated) return nullptr;
  auto r = std::make_unique<CWizardLinkStateRouter>();
  r->SetEmulated(true);
  r->SetEmulatedRouter(emulated);
  // Id and name are read once here; later changes to the router do not show in the topology.
  r->SetRouterId(emulated->GetRouterId());
  r->SetName(emulated->GetName());
  CWizardLinkStateRouter& added = AddRouter(std::move(r));
  roots_.push_back(&added);
  return &added;
}

void CWizardLinkStateTopology::Clear() {
  // The roots point into routers_, so they go first. Resetting the link count makes the next build
  // hand out subnets from the base again.
  roots_.clear();
  routers_.clear();
  hasIfIpv4Range_ = hasIfIpv6Range_ = false;
  portCount_ = 0;
  linkCount_ = 0;
}

void CWizardLinkStateTopology::AssignRouterIds(const CIpAddress& start, const CIpAddress& step) {
  // A zero step would try the same id forever, so it counts as 1.
  const uint32_t by = step.ToU32() ? step.ToU32() : 1;
  std::set<uint32_t> used;
  for (const CWizardLinkStateRouter* r : roots_) used.insert(r->GetRouterId().ToU32());
  uint32_t next = start.ToU32();
  for (const auto& r : routers_) {
    if (r->IsEmulated()) continue;
    // Stepping wraps at 2^32: once more ids were tried than are used, the
    // ids the step reaches are all taken.
    for (size_t tries = 0; used.count(next); next += by) {
      if (++tries > used.size())
        throw CQorInvalidArgument("Router id start " + start.ToString() + " and step " + step.ToString() +
                                  " give no free router id for router " + r->GetName());
    }
    r->SetRouterId(CIpAddress(next));
    // Recorded so that stepping past the top and round again does not give an id out twice.
    used.insert(next);
    next += by;
  }
}

void CWizardLinkStateTopology::GetAdvertisingRouterIds(std::vector<CWizardLinkStateRouter*>& routers,
                                                       const CRouteGenParams& params) const {
  routers.clear();
  // Any value other than SIMULATED and EMULATED selects all routers. They come in topology order,
  // and the pointers stay owned by the topology.
  const uint8_t which = params.GetAdvertisingRouters();
  for (const auto& r : routers_) {
    if ((which == CRouteGenParams::SIMULATED && r->IsEmulated()) ||
        (which == CRouteGenParams::EMULATED && !r->IsEmulated()))
      continue;
    routers.push_back(r.get());
  }
}

bool CWizardLinkStateTopology::GetIfIpv4AddrRange(CIpAddress& first, CIpAddress& last) const {
  // On false the arguments are left as they were.
  if (!hasIfIpv4Range_) return false;
  first = ifIpv4First_;
  last = ifIpv4Last_;
  return true;
}

bool CWizardLinkStateTopology::GetIfIpv6AddrRange(CIpv6Address& first, CIpv6Address& last) const {
  if (!hasIfIpv6Range_) return false;
  first = ifIpv6First_;
  last = ifIpv6Last_;
  return true;
}

bool CWizardLinkStateTopology::SaveTopology(const std::string& fileName, bool addresses) const {
  std::string path = fileName;
  // Only a name starting with a slash is used as given; others are placed under the output
  // directory.
  if (path.empty() || path[0] != '/')
    path = qor::framework::CQorSystem::Instance().GetOutputDirectory() + "/" + path;
  std::ofstream out(path, std::ios::trunc);
  size_t links = 0, lans = 0;
  // Collected separately because the header line written before it states link and LAN counts
  // known only after the walk.
  std::ostringstream body;
  for (const auto& r : routers_) {
    // Nodes are identified by index, so routers sharing a name stay separate in the graph.
    body << "  n" << r->GetIndex() << " [label=\"" << DotText(r->GetName());
    if (r->IsEmulated()) body << " (emulated)";
    body << "\\nrouter id " << r->GetRouterId().ToString() << "\\nport " << r->GetPortIndex() << "\"";
    if (r->IsEmulated()) body << ", shape=box, style=\"filled,bold\", fillcolor=\"#cfe2ff\"";
    body << "];\n";
  }
  for (const auto& r : routers_) {
    for (const auto& ifc : r->GetPtpIfcs()) {
      // Both ends list the link, so only one may draw it. For a link from a router to itself the
      // interface addresses in memory decide.
      const CWizardLinkStateRouterPtpIfc* peer = ifc->GetPeerIfc();
      // Each link once, from the end with the lower link-local order.
      if (!peer || peer->GetParent()->GetIndex() < r->GetIndex() ||
          (peer->GetParent() == r.get() && peer < ifc.get()))
        continue;
      ++links;
      body << "  n" << r->GetIndex() << " -- n" << peer->GetParent()->GetIndex();
      if (addresses)
        body << " [label=\"" << ifc->GetIpv4Addr().ToString() << " - " << peer->GetIpv4Addr().ToString()
             << "\"]";
      body << ";\n";
    }
    for (const auto& ifc : r->GetBcIfcs()) {
      // Only the pseudonode carrier draws its LAN, which makes each LAN appear once with all its
      // members. The link index tells the LAN nodes apart.
      if (!ifc->IsBc()) continue;
      ++lans;
      const uint32_t lan = ifc->GetLinkIndex();
      body << "  lan" << lan << " [label=\"LAN " << lan << "\\npseudonode of " << DotText(r->GetName())
           << "\", shape=hexagon, style=filled, fillcolor=\"#fff3cd\"];\n";
      std::vector<const CWizardLinkStateRouterBcIfc*> members{ifc.get()};
      for (size_t i = 0; i < ifc->GetNumPeers(); ++i) members.push_back(ifc->GetPeerIfc(i));
      for (const CWizardLinkStateRouterBcIfc* m : members) {
        body << "  n" << m->GetParent()->GetIndex() << " -- lan" << lan;
        std::vector<std::string> attrs;
        if (addresses) attrs.push_back("label=\"" + m->GetIpv4Addr().ToString() + "\"");
        if (m == ifc.get()) attrs.push_back("style=bold");
        // The first attribute opens the bracket and the others follow a comma; with none, no
        // bracket is written.
        for (size_t i = 0; i < attrs.size(); ++i) body << (i ? ", " : " [") << attrs[i];
        if (!attrs.empty()) body << "]";
        body << ";\n";
      }
    }
  }
  out << "// IS-IS wizard topology: " << routers_.size() << " routers (" << roots_.size() << " emulated), "
      << links << " point-to-point links, " << lans << (lans == 1 ? " LAN\n" : " LANs\n")
      << "graph IsisWizardTopology {\n"
      << "  node [shape=ellipse, fontname=\"DejaVu Sans\", fontsize=10];\n"
      << "  edge [fontname=\"DejaVu Sans\", fontsize=8];\n"
      << body.str() << "}\n";
  // Flushed before the test so that a failed write shows in the stream state; a failed open shows
  // there as well.
  out.flush();
  if (out) return true;
  if (auto* log = WizardLogger(); log && log->IsEnabledFor(qor::framework::LOG_WARN))
    log->Warn("Cannot write the topology to " + path, __FILE__, __LINE__);
  return false;
}

// ---- wizard -----------------------------------------------------------------------------

void CWizardLinkState::BuildTopology(const CTopologyGenParams& params, CWizardLinkStateTopology& topology) {
  // Emulated routers have to be added with CreateRouter beforehand; without one, nothing is built.
  const auto roots = topology.GetRootRouters();
  if (roots.empty()) {
    if (auto* log = WizardLogger(); log && log->IsEnabledFor(qor::framework::LOG_WARN))
      log->Warn("No emulated router to attach a simulated topology to: none built.", __FILE__, __LINE__);
    return;
  }
  TopologyBuilder b(params, topology);
  // The order matters: the shape first, so that configured links find its routers by name; the
  // owners once all links exist, since they depend on distances; the ranges last, from the final
  // link count. An exception on the way leaves a partly built topology, which Clear empties.
  BuildShape(params, b, roots);
  BuildLinks(params, b);
  AttachToRoots(topology);
  b.SetRanges();
}

}  // namespace qor::travex
