#pragma once
// The routing core's route generator and its model: route blocks to hand
// out (route data), the tree of ports and routers that receive them
// (generation data, port data, router data) and the address assignments
// that pick the blocks' addresses. The routing core supplies the
// operations marked below; a protocol supplies router data whose AddRoute
// turns a block into its own route object.
//
// Records that own a list of records cannot be copied (a copy would destroy
// its source's elements); route data and skip ranges are plain values.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "qor/common/IpAddress.h"

namespace qor::travex {

class CRouteGenParams;
class CWizRouteGenData;
class CWizRouteGenerator;
class CWizRouteGenPortData;

// One block of consecutive networks for one router.
class CWizRouteGenRouteData {
 public:
  enum Type : uint8_t { IPV4 = 0, IPV6 = 1 };
  // Unique to one router, or advertised by a primary and a secondary router.
  enum RouteUsage : uint8_t { UNIQUE = 0, PRIMARY = 1, SECONDARY = 2 };

  virtual ~CWizRouteGenRouteData() = default;
  virtual uint8_t GetType() const = 0;
  // A new copy of the same type.
  virtual std::unique_ptr<CWizRouteGenRouteData> Clone() const = 0;

  uint8_t GetRouteUsage() const { return routeUsage_; }
  void SetRouteUsage(uint8_t usage) { routeUsage_ = usage; }
  uint8_t GetPrefixLength() const { return prefixLength_; }
  void SetPrefixLength(uint8_t len) { prefixLength_ = len; }
  // Networks between two of the block's networks (the network block's increment).
  uint32_t GetAddrIncrement() const { return addrIncrement_; }
  void SetAddrIncrement(uint32_t step) { addrIncrement_ = step; }
  uint32_t GetRouteCount() const { return routeCount_; }
  void SetRouteCount(uint32_t count) { routeCount_ = count; }

 protected:
  explicit CWizRouteGenRouteData(uint8_t prefixLength) : prefixLength_(prefixLength) {}
  CWizRouteGenRouteData(const CWizRouteGenRouteData&) = default;
  CWizRouteGenRouteData& operator=(const CWizRouteGenRouteData&) = default;

 private:
  uint8_t routeUsage_ = UNIQUE;
  uint8_t prefixLength_;
  uint32_t addrIncrement_ = 1;
  uint32_t routeCount_ = 1;
};

class CWizRouteGenIpv4RouteData : public CWizRouteGenRouteData {
 public:
  CWizRouteGenIpv4RouteData() : CWizRouteGenRouteData(24) {}
  CWizRouteGenIpv4RouteData(const CWizRouteGenIpv4RouteData&) = default;
  CWizRouteGenIpv4RouteData& operator=(const CWizRouteGenIpv4RouteData&) = default;
  uint8_t GetType() const override { return IPV4; }
  std::unique_ptr<CWizRouteGenRouteData> Clone() const override {
    return std::make_unique<CWizRouteGenIpv4RouteData>(*this);
  }
  const qor::common::CIpAddress& GetStartAddress() const { return start_; }
  void SetStartAddress(const qor::common::CIpAddress& a) { start_ = a; }

 private:
  qor::common::CIpAddress start_;
};

class CWizRouteGenIpv6RouteData : public CWizRouteGenRouteData {
 public:
  CWizRouteGenIpv6RouteData() : CWizRouteGenRouteData(64) {}
  CWizRouteGenIpv6RouteData(const CWizRouteGenIpv6RouteData&) = default;
  CWizRouteGenIpv6RouteData& operator=(const CWizRouteGenIpv6RouteData&) = default;
  uint8_t GetType() const override { return IPV6; }
  std::unique_ptr<CWizRouteGenRouteData> Clone() const override {
    return std::make_unique<CWizRouteGenIpv6RouteData>(*this);
  }
  const qor::common::CIpv6Address& GetStartAddress() const { return start_; }
  void SetStartAddress(const qor::common::CIpv6Address& a) { start_ = a; }

 private:
  qor::common::CIpv6Address start_;
};

// A router that receives route blocks.
class CWizRouteGenRouterData {
 public:
  CWizRouteGenRouterData() = default;
  virtual ~CWizRouteGenRouterData() = default;
  CWizRouteGenRouterData(const CWizRouteGenRouterData&) = delete;
  CWizRouteGenRouterData& operator=(const CWizRouteGenRouterData&) = delete;

  virtual void AddRoute(const CWizRouteGenRouteData& route) = 0;

  CWizRouteGenPortData* GetPortData() const { return portData_; }
  void SetPortData(CWizRouteGenPortData* port) { portData_ = port; }
  // The routing core: the route-generation parameters being generated, or null.
  CRouteGenParams* GetCurrentRouteGenParams() const;

 private:
  CWizRouteGenPortData* portData_ = nullptr;
};

// Router data that keeps its blocks (a copy of each).
class CWizRouteGenRouterDataRouteList : public CWizRouteGenRouterData {
 public:
  void AddRoute(const CWizRouteGenRouteData& route) override { routes_.push_back(route.Clone()); }
  const std::vector<std::unique_ptr<CWizRouteGenRouteData>>& GetRoutes() const { return routes_; }
  void RemoveAll() { routes_.clear(); }

 private:
  std::vector<std::unique_ptr<CWizRouteGenRouteData>> routes_;
};

// A test port that receives route blocks.
class CWizRouteGenPortData {
 public:
  CWizRouteGenPortData() = default;
  virtual ~CWizRouteGenPortData() = default;
  CWizRouteGenPortData(const CWizRouteGenPortData&) = delete;
  CWizRouteGenPortData& operator=(const CWizRouteGenPortData&) = delete;

  CWizRouteGenData* GetGenData() const { return genData_; }
  void SetGenData(CWizRouteGenData* data) { genData_ = data; }
  double GetBitsPerSec() const { return bitsPerSec_; }
  void SetBitsPerSec(double bps) { bitsPerSec_ = bps; }

 private:
  CWizRouteGenData* genData_ = nullptr;
  double bitsPerSec_ = 0;
};

// Port data that holds its routers (owned).
class CWizRouteGenPortDataRouterList : public CWizRouteGenPortData {
 public:
  virtual size_t GetNumRouters() const { return routers_.size(); }
  // Hands the block to the router of that index; an index past the end is ignored.
  virtual void AddRoute(size_t routerIndex, const CWizRouteGenRouteData& route) {
    if (routerIndex < routers_.size()) routers_[routerIndex]->AddRoute(route);
  }
  virtual void AddRouter(std::unique_ptr<CWizRouteGenRouterData> router) {
    router->SetPortData(this);
    routers_.push_back(std::move(router));
  }
  CWizRouteGenRouterData* GetRouterAt(size_t i) const {
    return i < routers_.size() ? routers_[i].get() : nullptr;
  }
  void RemoveAll() { routers_.clear(); }

 private:
  std::vector<std::unique_ptr<CWizRouteGenRouterData>> routers_;
};

// The ports (owned) that one generation hands blocks to.
class CWizRouteGenData {
 public:
  CWizRouteGenData() = default;
  virtual ~CWizRouteGenData() = default;
  CWizRouteGenData(const CWizRouteGenData&) = delete;
  CWizRouteGenData& operator=(const CWizRouteGenData&) = delete;

  CWizRouteGenerator* GetRouteGenerator() const { return generator_; }
  void SetRouteGenerator(CWizRouteGenerator* generator) { generator_ = generator; }
  size_t GetPortCount() const { return ports_.size(); }
  CWizRouteGenPortData* GetPortAt(size_t i) const { return i < ports_.size() ? ports_[i].get() : nullptr; }
  std::vector<CWizRouteGenPortData*> GetPorts() const {
    std::vector<CWizRouteGenPortData*> out;
    for (const auto& p : ports_) out.push_back(p.get());
    return out;
  }
  void AddPort(std::unique_ptr<CWizRouteGenPortData> port) {
    port->SetGenData(this);
    ports_.push_back(std::move(port));
  }
  void RemoveAll() { ports_.clear(); }

 private:
  CWizRouteGenerator* generator_ = nullptr;
  std::vector<std::unique_ptr<CWizRouteGenPortData>> ports_;
};

// How many routes each receiving router gets from one route-generation
// parameters object: routers by (port, router) index, and their counts.
class CRouteTopologyRouteParamsPrefixRouteCounts {
 public:
  CRouteTopologyRouteParamsPrefixRouteCounts(CWizRouteGenerator& generator, const CRouteGenParams& params)
      : generator_(&generator), params_(&params) {}

  CWizRouteGenerator& GetRouteGenerator() const { return *generator_; }
  const CRouteGenParams& GetRouteGenParams() const { return *params_; }
  uint8_t GetPrefixLength() const { return prefixLength_; }
  void SetPrefixLength(uint8_t len) { prefixLength_ = len; }
  void Add(size_t portIndex, size_t routerIndex, uint32_t count) {
    routers_.emplace_back(portIndex, routerIndex);
    counts_.push_back(count);
  }
  size_t GetSize() const { return routers_.size(); }
  const std::pair<size_t, size_t>& GetRouter(size_t i) const { return routers_.at(i); }
  uint32_t GetCount(size_t i) const { return counts_.at(i); }

 private:
  CWizRouteGenerator* generator_;
  const CRouteGenParams* params_;
  uint8_t prefixLength_ = 0;
  std::vector<std::pair<size_t, size_t>> routers_;
  std::vector<uint32_t> counts_;
};

// The block given to each entry of the counts (by entry index).
using RouteAssignmentMap = std::map<size_t, std::unique_ptr<CWizRouteGenRouteData>>;

// Picks the addresses of the blocks. Made on a route generator, it is the
// one that generator uses until another is made on it or it goes.
class CWizRouteAssignment {
 public:
  explicit CWizRouteAssignment(CWizRouteGenerator& generator);
  virtual ~CWizRouteAssignment();
  CWizRouteAssignment(const CWizRouteAssignment&) = delete;
  CWizRouteAssignment& operator=(const CWizRouteAssignment&) = delete;

  CWizRouteGenerator& GetRouteGenerator() const { return *generator_; }
  // Routes given addresses, and routes left without (the range ran out).
  uint32_t GetAssignedCount() const { return assigned_; }
  uint32_t GetUnassignedCount() const { return unassigned_; }

  void DoRouteAssignment(const CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                         RouteAssignmentMap& blocks) {
    assigned_ = 0;
    unassigned_ = 0;
    Assign(counts, blocks);
  }

 protected:
  // The routing core: fills `blocks` and the two counts.
  virtual void Assign(const CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                      RouteAssignmentMap& blocks) = 0;
  uint32_t assigned_ = 0;
  uint32_t unassigned_ = 0;

 private:
  CWizRouteGenerator* generator_;
};

// Addresses from a range, passing over skip ranges. Once it has assigned,
// its range is the span it handed out (empty when it handed out nothing),
// so a later assignment can skip exactly that.
class CWizRouteAssignmentIpv4 : public CWizRouteAssignment {
 public:
  using Range = std::pair<qor::common::CIpAddress, qor::common::CIpAddress>;
  using CWizRouteAssignment::CWizRouteAssignment;

  // The routing core. With `unicastOnly` the loopback network 127/8 and
  // everything from 224.0.0.0 up are skipped as well.
  void SetAddressRange(const qor::common::CIpAddress& start, const qor::common::CIpAddress& end,
                       bool unicastOnly);
  // A range no block may touch; one whose start lies after its end is empty and ignored.
  void AddSkipRange(const qor::common::CIpAddress& start, const qor::common::CIpAddress& end);

  const qor::common::CIpAddress& GetAddrStart() const { return range_.first; }
  const qor::common::CIpAddress& GetAddrEnd() const { return range_.second; }
  const std::vector<Range>& GetSkipRanges() const { return skip_; }

 protected:
  void Assign(const CRouteTopologyRouteParamsPrefixRouteCounts& counts, RouteAssignmentMap& blocks) override;

 private:
  Range range_;
  std::vector<Range> skip_;
};

class CWizRouteAssignmentIpv6 : public CWizRouteAssignment {
 public:
  using Range = std::pair<qor::common::CIpv6Address, qor::common::CIpv6Address>;
  using CWizRouteAssignment::CWizRouteAssignment;

  void SetAddressRange(const qor::common::CIpv6Address& start, const qor::common::CIpv6Address& end);
  void AddSkipRange(const qor::common::CIpv6Address& start, const qor::common::CIpv6Address& end);

  const qor::common::CIpv6Address& GetAddrStart() const { return range_.first; }
  const qor::common::CIpv6Address& GetAddrEnd() const { return range_.second; }
  const std::vector<Range>& GetSkipRanges() const { return skip_; }

 protected:
  void Assign(const CRouteTopologyRouteParamsPrefixRouteCounts& counts, RouteAssignmentMap& blocks) override;

 private:
  Range range_;
  std::vector<Range> skip_;
};

// Hands the routes of one route-generation parameters object to the
// routers of its generation data.
class CWizRouteGenerator {
 public:
  CWizRouteGenerator() { genData_.SetRouteGenerator(this); }
  virtual ~CWizRouteGenerator() = default;
  CWizRouteGenerator(const CWizRouteGenerator&) = delete;
  CWizRouteGenerator& operator=(const CWizRouteGenerator&) = delete;

  // The routing core: splits the parameters' route count over the routers
  // of every port (in port order, then router order), lets the current
  // assignment pick the addresses and hands each router its block (and, for
  // primary and secondary routes, the next router a secondary copy).
  void GenerateRoutes();
  size_t GetPortCount() const { return genData_.GetPortCount(); }

  CWizRouteGenData& GetRouteGenData() { return genData_; }
  CRouteGenParams* GetCurrentRouteGenParams() const { return params_; }
  void SetCurrentRouteGenParams(CRouteGenParams* params) { params_ = params; }
  CWizRouteAssignment* GetAssignment() const { return assignment_; }
  void SetAssignment(CWizRouteAssignment* assignment) { assignment_ = assignment; }
  // Routes handed out by the generations so far (secondary copies included).
  uint32_t GetGeneratedRouteCount() const { return generated_; }

 private:
  CRouteGenParams* params_ = nullptr;
  CWizRouteAssignment* assignment_ = nullptr;
  uint32_t generated_ = 0;
  CWizRouteGenData genData_;
};

inline CWizRouteAssignment::CWizRouteAssignment(CWizRouteGenerator& generator) : generator_(&generator) {
  generator.SetAssignment(this);
}

inline CWizRouteAssignment::~CWizRouteAssignment() {
  if (generator_->GetAssignment() == this) generator_->SetAssignment(nullptr);
}

}  // namespace qor::travex
