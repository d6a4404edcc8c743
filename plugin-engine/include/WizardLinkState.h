#pragma once
// The link-state wizard's model of a simulated topology: routers (the
// emulated root routers and the simulated ones), their point-to-point and
// broadcast interfaces, and the topology that owns them. The routing core
// builds it (CWizardLinkState::BuildTopology) and answers the questions
// marked below; a protocol's generator reads it.
//
// Routers and interfaces point at each other, so none of these records can
// be copied: a copy would share (and destroy twice) what its source owns.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/common/IpAddress.h"

namespace qor::core {
class CRouter;
}

namespace qor::travex {

class CRouteGenParams;
class CTopologyGenParams;
class CWizardLinkStateRouter;

class CWizardLinkStateRouterIfc {
 public:
  explicit CWizardLinkStateRouterIfc(CWizardLinkStateRouter* parent) : parent_(parent) {}
  virtual ~CWizardLinkStateRouterIfc() = default;
  CWizardLinkStateRouterIfc(const CWizardLinkStateRouterIfc&) = delete;
  CWizardLinkStateRouterIfc& operator=(const CWizardLinkStateRouterIfc&) = delete;

  CWizardLinkStateRouter* GetParent() const { return parent_; }
  const qor::common::CIpAddress& GetIpv4Addr() const { return ipv4_; }
  void SetIpv4Addr(const qor::common::CIpAddress& a) { ipv4_ = a; }
  const qor::common::CIpv6Address& GetIpv6Addr() const { return ipv6_; }
  void SetIpv6Addr(const qor::common::CIpv6Address& a) { ipv6_ = a; }
  // The link or LAN the interface is on, numbered in the topology.
  uint32_t GetLinkIndex() const { return linkIndex_; }
  void SetLinkIndex(uint32_t index) { linkIndex_ = index; }
  uint8_t GetIpv4PrefixLength() const { return ipv4PrefixLength_; }
  void SetIpv4PrefixLength(uint8_t len) { ipv4PrefixLength_ = len; }
  uint8_t GetIpv6PrefixLength() const { return ipv6PrefixLength_; }
  void SetIpv6PrefixLength(uint8_t len) { ipv6PrefixLength_ = len; }

 private:
  CWizardLinkStateRouter* parent_;
  qor::common::CIpAddress ipv4_;
  qor::common::CIpv6Address ipv6_;
  uint32_t linkIndex_ = 0;
  uint8_t ipv4PrefixLength_ = 24;
  uint8_t ipv6PrefixLength_ = 64;
};

// One end of a point-to-point link.
class CWizardLinkStateRouterPtpIfc : public CWizardLinkStateRouterIfc {
 public:
  using CWizardLinkStateRouterIfc::CWizardLinkStateRouterIfc;
  CWizardLinkStateRouterPtpIfc* GetPeerIfc() const { return peer_; }
  void SetPeerIfc(CWizardLinkStateRouterPtpIfc* peer) { peer_ = peer; }

 private:
  CWizardLinkStateRouterPtpIfc* peer_ = nullptr;
};

// A router's interface on a LAN. Exactly one member interface of a LAN has
// the flag set: the one whose router advertises the LAN's pseudonode.
class CWizardLinkStateRouterBcIfc : public CWizardLinkStateRouterIfc {
 public:
  using CWizardLinkStateRouterIfc::CWizardLinkStateRouterIfc;
  size_t GetNumPeers() const { return peers_.size(); }
  // The other members' interfaces, in LAN order; null past the end.
  CWizardLinkStateRouterBcIfc* GetPeerIfc(size_t i) const { return i < peers_.size() ? peers_[i] : nullptr; }
  void AddPeerIfc(CWizardLinkStateRouterBcIfc* peer) { peers_.push_back(peer); }
  bool IsBc() const { return bc_; }
  void SetBc(bool bc) { bc_ = bc; }

 private:
  std::vector<CWizardLinkStateRouterBcIfc*> peers_;
  bool bc_ = true;
};

class CWizardLinkStateRouter {
 public:
  CWizardLinkStateRouter() = default;
  virtual ~CWizardLinkStateRouter() = default;
  CWizardLinkStateRouter(const CWizardLinkStateRouter&) = delete;
  CWizardLinkStateRouter& operator=(const CWizardLinkStateRouter&) = delete;

  // Index of the test port of the router's emulated router (numbered by
  // the generator in the order ports are first met).
  int GetPortIndex() const { return portIndex_; }
  void SetPortIndex(int index) { portIndex_ = index; }
  const qor::common::CIpAddress& GetRouterId() const { return routerId_; }
  void SetRouterId(const qor::common::CIpAddress& id) { routerId_ = id; }
  // For a root router its own emulated router; for a simulated router the
  // emulated router whose protocol configuration advertises it.
  qor::core::CRouter* GetEmulatedRouter() const { return emulatedRouter_; }
  void SetEmulatedRouter(qor::core::CRouter* router) { emulatedRouter_ = router; }
  bool IsEmulated() const { return emulated_; }
  void SetEmulated(bool emulated) { emulated_ = emulated; }
  // The router's number in its topology, from 0 in topology order.
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  // How links name the router: a simulated router's given name, an
  // emulated router's object name.
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const std::vector<std::unique_ptr<CWizardLinkStateRouterPtpIfc>>& GetPtpIfcs() const { return ptpIfcs_; }
  const std::vector<std::unique_ptr<CWizardLinkStateRouterBcIfc>>& GetBcIfcs() const { return bcIfcs_; }
  CWizardLinkStateRouterPtpIfc& AddPtpIfc() {
    ptpIfcs_.push_back(std::make_unique<CWizardLinkStateRouterPtpIfc>(this));
    return *ptpIfcs_.back();
  }
  CWizardLinkStateRouterBcIfc& AddBcIfc() {
    bcIfcs_.push_back(std::make_unique<CWizardLinkStateRouterBcIfc>(this));
    return *bcIfcs_.back();
  }

 private:
  int portIndex_ = 0;
  qor::common::CIpAddress routerId_;
  qor::core::CRouter* emulatedRouter_ = nullptr;
  bool emulated_ = false;
  int index_ = 0;
  std::string name_;
  std::vector<std::unique_ptr<CWizardLinkStateRouterPtpIfc>> ptpIfcs_;
  std::vector<std::unique_ptr<CWizardLinkStateRouterBcIfc>> bcIfcs_;
};

class CWizardLinkStateTopology {
 public:
  CWizardLinkStateTopology() = default;
  virtual ~CWizardLinkStateTopology() = default;
  CWizardLinkStateTopology(const CWizardLinkStateTopology&) = delete;
  CWizardLinkStateTopology& operator=(const CWizardLinkStateTopology&) = delete;

  // ---- the routing core
  // A new root router for the emulated router, or null (no router, or one
  // that is a root router already).
  CWizardLinkStateRouter* CreateRouter(qor::core::CRouter* emulated);
  // Destroys every router and forgets the interface ranges.
  void Clear();
  // Router ids for the simulated routers, in topology order from `start`
  // by `step` (0.0.0.0 counts as 0.0.0.1), passing over the root routers' ids.
  void AssignRouterIds(const qor::common::CIpAddress& start, const qor::common::CIpAddress& step);
  // Writes the topology as a Graphviz graph to the file, placed in the
  // host's output directory when the name is relative; with `addresses`
  // the links carry their interface addresses. False when it cannot be written.
  bool SaveTopology(const std::string& fileName, bool addresses) const;
  // The routers that advertise the routes of `params`, in topology order.
  void GetAdvertisingRouterIds(std::vector<CWizardLinkStateRouter*>& routers,
                               const CRouteGenParams& params) const;
  // The span of the interfaces' subnets; false when no interface has an address.
  bool GetIfIpv4AddrRange(qor::common::CIpAddress& first, qor::common::CIpAddress& last) const;
  bool GetIfIpv6AddrRange(qor::common::CIpv6Address& first, qor::common::CIpv6Address& last) const;

  // ---- the record
  // Every router, root routers included, in topology order; owned.
  const std::vector<std::unique_ptr<CWizardLinkStateRouter>>& GetRouters() const { return routers_; }
  // The root routers, in the order they were created.
  const std::vector<CWizardLinkStateRouter*>& GetRootRouters() const { return roots_; }
  CWizardLinkStateRouter& AddRouter(std::unique_ptr<CWizardLinkStateRouter> router) {
    router->SetIndex(static_cast<int>(routers_.size()));
    routers_.push_back(std::move(router));
    return *routers_.back();
  }
  int GetPortCount() const { return portCount_; }
  void SetPortCount(int count) { portCount_ = count; }
  // Links and LANs numbered so far.
  uint32_t GetLinkCount() const { return linkCount_; }
  uint32_t NextLinkIndex() { return linkCount_++; }
  void SetIfIpv4AddrRange(const qor::common::CIpAddress& first, const qor::common::CIpAddress& last) {
    ifIpv4First_ = first;
    ifIpv4Last_ = last;
    hasIfIpv4Range_ = true;
  }
  void SetIfIpv6AddrRange(const qor::common::CIpv6Address& first, const qor::common::CIpv6Address& last) {
    ifIpv6First_ = first;
    ifIpv6Last_ = last;
    hasIfIpv6Range_ = true;
  }

 private:
  qor::common::CIpAddress ifIpv4First_;
  qor::common::CIpv6Address ifIpv6First_;
  qor::common::CIpAddress ifIpv4Last_;
  qor::common::CIpv6Address ifIpv6Last_;
  bool hasIfIpv4Range_ = false;
  bool hasIfIpv6Range_ = false;
  int portCount_ = 0;
  uint32_t linkCount_ = 0;
  std::vector<std::unique_ptr<CWizardLinkStateRouter>> routers_;
  std::vector<CWizardLinkStateRouter*> roots_;
};

// The wizard: builds a topology from its parameters.
class CWizardLinkState {
 public:
  CWizardLinkState() = default;
  virtual ~CWizardLinkState() = default;
  CWizardLinkState(const CWizardLinkState&) = delete;
  CWizardLinkState& operator=(const CWizardLinkState&) = delete;

  // Adds the simulated routers, links and LANs that the parameters
  // describe to a topology that holds the root routers; throws
  // CQorInvalidArgument for parameters that describe no buildable shape.
  void BuildTopology(const CTopologyGenParams& params, CWizardLinkStateTopology& topology);
};

}  // namespace qor::travex
