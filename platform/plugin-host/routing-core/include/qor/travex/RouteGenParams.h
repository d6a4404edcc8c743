#pragma once
// Parameters of the host's route-generation wizard. A protocol derives its
// parameters object from CProtocolRouteGenParams; under it hang one
// topology-generation child (the simulated network) and route-generation
// children (one per block family to generate), each of which carries the
// protocol's route attributes. The emulated routers to generate on are
// linked to the parameters by RELATION_SELECTED_ROUTERS.
//
// The wizard's model records (topology, route generator, status updaters)
// are declared in the engine headers WizardLinkState.h, WizRouteGen.h and
// StatusUpdater.h; only their names are needed here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qor/common/IpAddress.h"
#include "qor/framework/ClassBuilder.h"
#include "qor/framework/Logger.h"

namespace qor::travex {

class CRouteParams;
class CStatusUpdaterProxy;
class CWizRouteGenerator;
class CWizRouteGenPortDataRouterList;
class CWizRouteGenRouteData;
class CRouteGenParams;

// Emulated routers selected for route generation (parameters to router).
inline constexpr qor::framework::RelationTypeId RELATION_SELECTED_ROUTERS = 0x06000001;

class CProtocolRouteGenParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06027000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;
  ~CProtocolRouteGenParams() override;

  // ---- the wizard's calls; a protocol overrides them
  // Default content. The base removes the topology and route-generation
  // children, so the object holds only what the defaults give.
  virtual void SetDefaults();
  virtual void CreateRoutes() {}
  virtual void DeleteRoutes() {}
  virtual bool RoutesExist() { return false; }
  virtual std::string DeleteRoutesPromptString() { return "Delete existing routes on selected routers?"; }
  virtual std::string GetSummaryInformation() { return {}; }

  // ---- services for the protocol
  // The topology-generation child with its defaults, unless there is one.
  void CreateDefaultTopology();
  // Marks deleted, under the selected routers' configurations of class
  // `configClass`, every child of the classes; logs what it deleted
  // ("Deleted 12 ISIS LSPs on 2 routers.") on `logger` when given. Answers the count.
  uint32_t DeleteObjects(const std::string& what, uint32_t configClass, const std::vector<uint32_t>& classes,
                         qor::framework::BLLLogger* logger);
  // Whether such a child exists under any selected router.
  bool ObjectsExist(uint32_t configClass, const std::vector<uint32_t>& classes) const;
  // New port data for a test port of the generation.
  std::unique_ptr<CWizRouteGenPortDataRouterList> CreateWizRouteGenPortData(
      qor::framework::CScriptable& port);
  // Fills the route block's network block from the route data: start
  // address, prefix length, network count and increment. False when the
  // block has no network block of the data's family.
  bool SetRouteParams(const CWizRouteGenRouteData& route, CRouteParams& block);
  // Where the protocol reports progress while it generates.
  CStatusUpdaterProxy& GetStatusUpdater() { return *statusUpdater_; }

 protected:
  CProtocolRouteGenParams();

 private:
  std::unique_ptr<CStatusUpdaterProxy> statusUpdater_;
};

// The protocol's attributes of one route-generation child (route type,
// metrics...): a child of the route-generation parameters.
class CRouteGenRouteAttrParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06025000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  // The route-generation parameters this object belongs to, or null.
  CRouteGenParams* GetRouteGenParams() const;
  // The label the wizard shows for the block family: the parent's label.
  virtual std::string GetLabel() const;

 protected:
  CRouteGenRouteAttrParams() = default;
};

// One family of route blocks to generate. The count of routes is split
// over the advertising routers, one block each.
class CRouteGenParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06028000;
  static constexpr qor::framework::PropId PROP_COUNT = 0x06028002;
  static constexpr qor::framework::PropId PROP_ROUTE_USAGE = 0x06028003;
  static constexpr qor::framework::PropId PROP_ENABLE_IP_ADDR_OVERRIDE = 0x06028004;
  static constexpr qor::framework::PropId PROP_ADVERTISING_ROUTERS = 0x06028005;
  // EnumRouteGenUsage.
  enum RouteUsage : uint8_t { UNIQUE = 0, PRIMARY_AND_SECONDARY = 1 };
  // EnumAdvertisingRouters.
  enum AdvertisingRouters : uint8_t { ALL = 0, SIMULATED = 1, EMULATED = 2 };

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint32_t GetCount() const { return GetU32(PROP_COUNT); }
  void SetCount(uint32_t n) { Set(PROP_COUNT, n); }
  uint8_t GetRouteUsage() const { return GetU8(PROP_ROUTE_USAGE); }
  void SetRouteUsage(uint8_t u) { Set(PROP_ROUTE_USAGE, u); }
  // Whether the child's own address range replaces the protocol's.
  bool GetEnableIpAddrOverride() const { return GetBool(PROP_ENABLE_IP_ADDR_OVERRIDE); }
  void SetEnableIpAddrOverride(bool on) { Set(PROP_ENABLE_IP_ADDR_OVERRIDE, on); }
  uint8_t GetAdvertisingRouters() const { return GetU8(PROP_ADVERTISING_ROUTERS); }
  void SetAdvertisingRouters(uint8_t which) { Set(PROP_ADVERTISING_ROUTERS, which); }
  virtual uint8_t GetPrefixLength() const = 0;

  // Makes the route generator generate this object's routes.
  void InitWizRouteGeneratorParams(CWizRouteGenerator& generator);
  // The protocol's attribute child, or null.
  CRouteGenRouteAttrParams* GetRouteAttrParams() const;
  // The block family as the wizard names it ("IPv4", "IPv6").
  virtual std::string GetLabel() const = 0;

 protected:
  CRouteGenParams() = default;
};

class CIpv4RouteGenParams : public CRouteGenParams {
 public:
  static constexpr uint32_t CLASS_ID = 0x06029000;
  static constexpr qor::framework::PropId PROP_IP_ADDR_START = 0x06029001;
  static constexpr qor::framework::PropId PROP_IP_ADDR_END = 0x06029002;
  static constexpr qor::framework::PropId PROP_PREFIX_LENGTH = 0x06029003;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::common::CIpAddress GetIpAddrStart() const { return GetIp(PROP_IP_ADDR_START); }
  void SetIpAddrStart(const qor::common::CIpAddress& a) { Set(PROP_IP_ADDR_START, a); }
  qor::common::CIpAddress GetIpAddrEnd() const { return GetIp(PROP_IP_ADDR_END); }
  void SetIpAddrEnd(const qor::common::CIpAddress& a) { Set(PROP_IP_ADDR_END, a); }
  uint8_t GetPrefixLength() const override { return GetU8(PROP_PREFIX_LENGTH); }
  void SetPrefixLength(uint8_t len) { Set(PROP_PREFIX_LENGTH, len); }
  std::string GetLabel() const override { return "IPv4"; }

 protected:
  CIpv4RouteGenParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CIpv4RouteGenParams>();
};

class CIpv6RouteGenParams : public CRouteGenParams {
 public:
  static constexpr uint32_t CLASS_ID = 0x0602A000;
  static constexpr qor::framework::PropId PROP_IP_ADDR_START = 0x0602A001;
  static constexpr qor::framework::PropId PROP_IP_ADDR_END = 0x0602A002;
  static constexpr qor::framework::PropId PROP_PREFIX_LENGTH = 0x0602A003;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  qor::common::CIpv6Address GetIpAddrStart() const { return GetIpv6(PROP_IP_ADDR_START); }
  void SetIpAddrStart(const qor::common::CIpv6Address& a) { Set(PROP_IP_ADDR_START, a); }
  qor::common::CIpv6Address GetIpAddrEnd() const { return GetIpv6(PROP_IP_ADDR_END); }
  void SetIpAddrEnd(const qor::common::CIpv6Address& a) { Set(PROP_IP_ADDR_END, a); }
  uint8_t GetPrefixLength() const override { return GetU8(PROP_PREFIX_LENGTH); }
  void SetPrefixLength(uint8_t len) { Set(PROP_PREFIX_LENGTH, len); }
  std::string GetLabel() const override { return "IPv6"; }

 protected:
  CIpv6RouteGenParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CIpv6RouteGenParams>();
};

// The simulated network behind the emulated routers: one of the usual
// shapes (its routers are named s1, s2, ... in the order the shape gives
// them), plus whatever links and LANs its CTopologyLinkParams children add.
class CTopologyGenParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x06026000;
  static constexpr qor::framework::PropId PROP_TOPOLOGY_TYPE = 0x06026002;
  static constexpr qor::framework::PropId PROP_ROWS = 0x06026003;
  static constexpr qor::framework::PropId PROP_COLUMNS = 0x06026004;
  static constexpr qor::framework::PropId PROP_ROUTER_COUNT = 0x06026005;
  static constexpr qor::framework::PropId PROP_FANOUT = 0x06026006;
  static constexpr qor::framework::PropId PROP_ATTACH_ROUTER = 0x06026007;
  static constexpr qor::framework::PropId PROP_IPV4_IF_ADDR_START = 0x06026008;
  static constexpr qor::framework::PropId PROP_IPV4_IF_PREFIX_LENGTH = 0x06026009;
  static constexpr qor::framework::PropId PROP_IPV6_IF_ADDR_START = 0x0602600A;
  static constexpr qor::framework::PropId PROP_IPV6_IF_PREFIX_LENGTH = 0x0602600B;
  // EnumTopologyType. GRID: Rows x Columns, each router linked to its right
  // and lower neighbour; RING, FULL_MESH: RouterCount routers; TREE:
  // RouterCount routers, each with Fanout children, breadth first;
  // BROADCAST_LAN: RouterCount routers and the emulated routers on one LAN;
  // LINKS: only the links of the children.
  enum TopologyType : uint8_t { GRID = 0, RING = 1, FULL_MESH = 2, TREE = 3, BROADCAST_LAN = 4, LINKS = 5 };

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint8_t GetTopologyType() const { return GetU8(PROP_TOPOLOGY_TYPE); }
  void SetTopologyType(uint8_t t) { Set(PROP_TOPOLOGY_TYPE, t); }
  uint16_t GetRows() const { return GetU16(PROP_ROWS); }
  void SetRows(uint16_t n) { Set(PROP_ROWS, n); }
  uint16_t GetColumns() const { return GetU16(PROP_COLUMNS); }
  void SetColumns(uint16_t n) { Set(PROP_COLUMNS, n); }
  uint32_t GetRouterCount() const { return GetU32(PROP_ROUTER_COUNT); }
  void SetRouterCount(uint32_t n) { Set(PROP_ROUTER_COUNT, n); }
  uint16_t GetFanout() const { return GetU16(PROP_FANOUT); }
  void SetFanout(uint16_t n) { Set(PROP_FANOUT, n); }
  // The simulated router (1 is s1) that the first emulated router is linked
  // to; each further emulated router goes to the next one. Not used by
  // BROADCAST_LAN (the emulated routers are on the LAN) or LINKS.
  uint32_t GetAttachRouter() const { return GetU32(PROP_ATTACH_ROUTER); }
  void SetAttachRouter(uint32_t n) { Set(PROP_ATTACH_ROUTER, n); }
  // Every link and LAN gets the next subnet of this size from the start.
  qor::common::CIpAddress GetIpv4IfAddrStart() const { return GetIp(PROP_IPV4_IF_ADDR_START); }
  void SetIpv4IfAddrStart(const qor::common::CIpAddress& a) { Set(PROP_IPV4_IF_ADDR_START, a); }
  uint8_t GetIpv4IfPrefixLength() const { return GetU8(PROP_IPV4_IF_PREFIX_LENGTH); }
  void SetIpv4IfPrefixLength(uint8_t n) { Set(PROP_IPV4_IF_PREFIX_LENGTH, n); }
  qor::common::CIpv6Address GetIpv6IfAddrStart() const { return GetIpv6(PROP_IPV6_IF_ADDR_START); }
  void SetIpv6IfAddrStart(const qor::common::CIpv6Address& a) { Set(PROP_IPV6_IF_ADDR_START, a); }
  uint8_t GetIpv6IfPrefixLength() const { return GetU8(PROP_IPV6_IF_PREFIX_LENGTH); }
  void SetIpv6IfPrefixLength(uint8_t n) { Set(PROP_IPV6_IF_PREFIX_LENGTH, n); }

 protected:
  CTopologyGenParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CTopologyGenParams>();
};

// One link or LAN of a topology, between routers named by the link: an
// emulated router by its object name (it must be selected for the
// generation), any other name a simulated router (s1... of the shape, or a
// new one).
class CTopologyLinkParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x0602B000;
  static constexpr qor::framework::PropId PROP_LINK_TYPE = 0x0602B002;
  static constexpr qor::framework::PropId PROP_ROUTERS = 0x0602B003;
  static constexpr qor::framework::PropId PROP_PSEUDONODE = 0x0602B004;
  // EnumTopologyLinkType: a point-to-point link (two routers) or a LAN (two or more).
  enum LinkType : uint8_t { PTP = 0, LAN = 1 };

  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  uint8_t GetLinkType() const { return GetU8(PROP_LINK_TYPE); }
  void SetLinkType(uint8_t t) { Set(PROP_LINK_TYPE, t); }
  std::vector<std::string> GetRouters() const {
    return GetConstCollection<std::string>(PROP_ROUTERS).GetValues();
  }
  void SetRouters(std::vector<std::string> names) {
    GetCollection<std::string>(PROP_ROUTERS).SetValues(std::move(names));
  }
  // The LAN member whose interface carries the pseudonode (empty: the first).
  std::string GetPseudonode() const { return GetString(PROP_PSEUDONODE); }
  void SetPseudonode(const std::string& name) { Set(PROP_PSEUDONODE, name); }

 protected:
  CTopologyLinkParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CTopologyLinkParams>();
};

}  // namespace qor::travex
