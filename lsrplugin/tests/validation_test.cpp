// The engine's validation: the three validators, the per-router BFD,
// gateway and link-layer checks of port validation and the interface
// checks of one router, through the host's validator registry where the
// IS-IS engine reports, and through a probe engine where the frame's order
// of hooks is what is checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IsisProtocolConfigImpl.h"
#include "IsisRouterConfig.h"
#include "objects.h"
#include "qor/core/LinkLayer.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/core/Validation.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/System.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace {

using namespace qor::framework;
using isis_test::Make;
using isis_test::MakePort;
using qor::common::CIpAddress;
using qor::common::CIpv6Address;
using qor::common::CMacAddress;
using qor::core::CIpv4If;
using qor::core::CIpv6If;
using qor::core::CPort;
using qor::core::CRouter;
using qor::core::ValidationContext;
using qor::core::ValidationFinding;
using qor::isis::CIsisRouterConfig;

// Each finding's location must start with exactly this text, mixed slashes included; Findings
// strips it and accepts only digits after it.
constexpr const char* kSource = "../../travex/bll/include\\ProtocolConfigImpl";

// Records which hooks the frame ran, with the lists it handed them.
class ProbeEngine : public qor::travex::ProtocolConfigImpl<CIsisRouterConfig, 8, 0> {
 public:
  using Base = qor::travex::ProtocolConfigImpl<CIsisRouterConfig, 8, 0>;
  // The name shows up in what the tests read back: "PROBE" gives the log categories
  // "morvane.routing.probe" and "user.PROBE".
  explicit ProbeEngine(const std::string& name) : Base("Routing", name) {}

  // This and the next three overrides give empty answers and do not record themselves, so the
  // expected call lists hold validation hooks only.
  bool IsProtocolUp(CIsisRouterConfig*) override { return false; }
  std::vector<ClassId> GetConfigClassOrder() override { return {}; }
  bool WritePrtclCfg(qor::travex::OperationBuckets&, ScriptableVec&, CIsisRouterConfig*, uint8_t) override {
    return false;
  }
  int32_t AddModifyCfgObject(qor::travex::OperationType, qor::travex::OperationBucket&, CPort*) override {
    return 0;
  }
  // The three DoValidate hooks keep copies of both lists, so a test can compare them once the
  // frame has returned. A later hook overwrites what an earlier one stored.
  void DoValidatePort(ValidationContext&, CPort*, const ConfigList& c, const ConfigList& r) override {
    calls.push_back("DoValidatePort");
    configs = c;
    removedConfigs = r;
  }
  void DoValidatePortGroup(ValidationContext&, CScriptable*, const ConfigList& c,
                           const ConfigList& r) override {
    calls.push_back("DoValidatePortGroup");
    configs = c;
    removedConfigs = r;
  }
  void DoValidateProject(ValidationContext&, CScriptable*, const ConfigList& c,
                         const ConfigList& r) override {
    calls.push_back("DoValidateProject");
    configs = c;
    removedConfigs = r;
  }
  // The answer comes from the test through childrenDirty, which lets it choose whether an
  // unchanged port gets validated.
  bool IsProtocolConfigChildrenDirty(CPort*, const ConfigList&, const ConfigList&) override {
    calls.push_back("IsProtocolConfigChildrenDirty");
    return childrenDirty;
  }
  void ValidateActivePortPhy(ValidationContext&) override { calls.push_back("ValidateActivePortPhy"); }
  // Records the call and then leaves the decision to the base class, so the default answer and the
  // log warning that goes with it can be tested.
  bool IsPortGroupValidationRequired(ValidationContext& c, const ConfigList& a,
                                     const ConfigList& b) override {
    calls.push_back("IsPortGroupValidationRequired");
    return Base::IsPortGroupValidationRequired(c, a, b);
  }

  // Reset does not touch this flag; a test that sets it must put it back, as the engine is shared
  // by the whole run.
  bool childrenDirty = false;
  std::vector<std::string> calls;
  ConfigList configs;
  ConfigList removedConfigs;
};

// Built on first use and never deleted, so one engine serves all tests and its recorded calls have
// to be cleared between them.
ProbeEngine& Probe() {
  static ProbeEngine* e = new ProbeEngine("PROBE");
  return *e;
}
// Differs from Probe in its name only, so any difference in behaviour between the two comes from
// the name.
ProbeEngine& Stp() {
  static ProbeEngine* e = new ProbeEngine("STP");
  return *e;
}

using Router = isis_test::TestRouter;

// Gives each test an empty host: no objects, queued tasks, log entries or recorded hook calls.
// Tests then build ports and routers, run a validation, and compare findings, log lines and the
// hooks the probe saw.
class ValidationTest : public ::testing::Test {
 protected:
  // Resetting before the test as well as after it keeps leftovers of other fixtures out. The three
  // engines exist before the test body creates its first port.
  void SetUp() override {
    Reset();
    (void)GetIsisProtocolConfigImpl();
    (void)Probe();
    (void)Stp();
  }
  void TearDown() override { Reset(); }
  // Also called at the top of table loops, so each row starts with no objects and may reuse the
  // names p1 and r1. The log and the call lists are cleared after the objects are destroyed, which
  // drops whatever the destruction itself recorded.
  static void Reset() {
    qor::core::TestPortTestInterface::Reset();
    qor::travex::ProtocolHandlerTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
    Probe().calls.clear();
    Stp().calls.clear();
  }

  // An emulated router on the port: IPv4 over Ethernet II, used by its IS-IS configuration.
  static Router MakeRouter(CPort* port, const std::string& name, uint32_t routerId = 0x01010101) {
    isis_test::RouterSpec spec;
    spec.name = name;
    spec.routerId = routerId;
    return isis_test::MakeRouter(port, spec);
  }
  // Needs a router with Ethernet, as the interface is stacked on r.eth. With `bind` false the
  // interface belongs to the router but its IS-IS configuration does not use it.
  static CIpv6If* AddIpv6(Router& r, const char* address, const char* gateway, uint8_t prefix, bool bind) {
    auto* v6 = Make<CIpv6If>(CIpv6If::CLASS_ID, r.router);
    v6->SetAddress(CIpv6Address(address));
    v6->SetGateway(CIpv6Address(gateway));
    v6->SetPrefixLength(prefix);
    v6->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    if (bind) r.cfg->AddObject(*v6, RelationType(qor::core::RELATION_USES_IF));
    return v6;
  }
  static void SetV4(CIpv4If* i, const char* address, const char* gateway, uint8_t prefix) {
    i->SetAddress(CIpAddress(address));
    i->SetGateway(CIpAddress(gateway));
    i->SetPrefixLength(prefix);
  }

  // "error <message>" / "warning <message>" of one validator's findings; each location is the
  // engine's source path followed by a line number.
  static std::vector<std::string> Findings(CScriptable& obj, const std::string& validator) {
    // Runs the validators the registry has for the object and keeps the findings of one, in the
    // order reported, so expected lists are sensitive to order.
    std::vector<std::string> out;
    for (const ValidationFinding& f : qor::core::ValidatorRegistry::Instance().ValidateObject(obj)) {
      if (f.validator != validator) continue;
      // rfind with position 0 is a starts-with test. What remains must be a plain number: "412"
      // passes, while ":412" does not.
      EXPECT_EQ(f.location.rfind(kSource, 0), 0u) << f.location;
      const std::string line = f.location.substr(std::string(kSource).size());
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.find_first_not_of("0123456789"), std::string::npos) << f.location;
      out.push_back((f.kind == ValidationFinding::ERROR ? "error " : "warning ") + f.message);
    }
    return out;
  }
  // Builds the expected text from the same string resource and arguments the engine should use, so
  // tests pin the message id and argument order instead of the wording.
  static std::string Msg(uint32_t id, const std::vector<std::string>& args) {
    ResourceFormatter f(id);
    for (const std::string& a : args) f.AddArgument(a);
    return f.ToString();
  }
  // Category, level and text must all match exactly; one matching entry is enough, however many
  // there are.
  static bool Logged(const std::string& category, int level, const std::string& text) {
    for (const LogEntry& e : LoggerTestInterface::GetEntries(category))
      if (e.level == level && e.text == text) return true;
    return false;
  }
  // Returns the lines in logging order with repeats kept, for tests where the number of messages
  // matters.
  static std::vector<std::string> Lines(const std::string& category, int level) {
    std::vector<std::string> out;
    for (const LogEntry& e : LoggerTestInterface::GetEntries(category))
      if (e.level == level) out.push_back(e.text);
    return out;
  }
};

// ---- the frame, through the probe engine

TEST_F(ValidationTest, PortWithoutConfigurationsRunsNoCheck) {
  CPort* p1 = MakePort("p1");
  ValidationContext ctx;
  ctx.SetCurrentObject(p1);
  Probe().OnValidatePort(ctx);
  // Not even the phy hook runs when the port has no configuration; the debug line checked below
  // shows that the frame did reach its decision.
  EXPECT_TRUE(Probe().calls.empty()) << ::testing::PrintToString(Probe().calls);
  EXPECT_TRUE(ctx.GetFindings().empty());
  EXPECT_TRUE(
      Logged("morvane.routing.probe", LOG_DEBUG, "DoValidatePort not required on p1 for content PROBE"));
}

TEST_F(ValidationTest, NewConfigurationIsValidatedWithItsListsAndThePhyOfAnOnlinePort) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  ValidationContext ctx;
  ctx.SetCurrentObject(p1);
  Probe().OnValidatePort(ctx);
  // A configuration that was never committed counts as changed by itself, so the frame does not
  // ask IsProtocolConfigChildrenDirty. The phy check comes before the port validation.
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"ValidateActivePortPhy", "DoValidatePort"}));
  EXPECT_EQ(Probe().configs, (std::vector<CIsisRouterConfig*>{r.cfg}));

  Probe().calls.clear();
  // Nothing is committed in between, so the configuration is still new and going offline is the
  // only difference: the phy hook drops out, the validation stays.
  p1->SetOnline(false);
  Probe().OnValidatePort(ctx);
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"DoValidatePort"}));
}

TEST_F(ValidationTest, UnchangedConfigurationStillGetsThePhyAndGatewayChecksButNoPortValidation) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  SetV4(r.ipv4, "10.0.0.2", "10.0.1.1", 24);
  r.cfg->SetEnableBfd(true);  // would be a BFD error if BFD were looked at
  // Turns everything built so far into the unchanged state; without it the port would be validated
  // as new, as in the test before.
  CObjectChangeTracker::Instance().Commit();

  ValidationContext ctx;
  ctx.SetCurrentObject(p1);
  Probe().OnValidatePort(ctx);
  EXPECT_EQ(Probe().calls,
            (std::vector<std::string>{"IsProtocolConfigChildrenDirty", "ValidateActivePortPhy"}));
  // The single finding is the gateway error, which shows that the BFD check was skipped along with
  // DoValidatePort.
  ASSERT_EQ(ctx.GetFindings().size(), 1u);
  EXPECT_EQ(ctx.GetFindings()[0].message, Msg(0x06000016, {"r1", "p1", "10.0.0.2", "10.0.1.1"}));
  EXPECT_TRUE(
      Logged("morvane.routing.probe", LOG_DEBUG, "DoValidatePort not required on p1 for content PROBE"));

  // Dirty children make the port validated, BFD included.
  Probe().calls.clear();
  Probe().childrenDirty = true;
  // A fresh context, because findings add up in the one they are reported to.
  ValidationContext again;
  again.SetCurrentObject(p1);
  Probe().OnValidatePort(again);
  // Put back right after the run and before the assertions, since a failing ASSERT leaves the test
  // early and the probe outlives it.
  Probe().childrenDirty = false;
  EXPECT_EQ(Probe().calls.back(), "DoValidatePort");
  // The BFD error now comes first, and the second finding leaves room for the gateway problem that
  // is still there.
  ASSERT_EQ(again.GetFindings().size(), 2u);
  EXPECT_EQ(again.GetFindings()[0].message, Msg(0x06000024, {"r1", "p1"}));
}

TEST_F(ValidationTest, PortGroupWarnsOfEachRepeatedRouterIdInTheLogOnly) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  Router a = MakeRouter(p1, "r1", 0x0A000001);
  Router b = MakeRouter(p2, "r2", 0x0A000001);
  Router c = MakeRouter(p2, "r3", 0x0A000001);
  Router d = MakeRouter(p1, "r4", 0x0A000002);
  auto* group = Make(qor::core::CPhysicalPortGroup::CLASS_ID, CProject::GetCurrentActiveInstance());
  Make(qor::core::CPortGroupMember::CLASS_ID, group);  // a member without a port comes first
  for (CPort* p : {p1, p2})
    Make(qor::core::CPortGroupMember::CLASS_ID, group)
        ->AddObject(*p, RelationType(qor::core::RELATION_GROUP_MEMBER_PORT));

  // Gives the message a known text. The id is placed before the ports although it is the second
  // argument, so swapped arguments would show.
  CResourceManager::Instance().AddStringResource(0x06000009, "Router id {2} repeats on ports {1}");
  ValidationContext ctx;
  ctx.SetCurrentObject(group);
  Probe().OnValidatePortGroup(ctx);
  EXPECT_TRUE(ctx.GetFindings().empty());
  // Three uses of one id give two warnings, one for each use after the first. Both carry the same
  // port list, where p2 appears once despite its two routers.
  EXPECT_EQ(Lines("user.PROBE", LOG_WARN),
            (std::vector<std::string>{"Router id 10.0.0.1 repeats on ports , p1, p2",
                                      "Router id 10.0.0.1 repeats on ports , p1, p2"}));
  EXPECT_EQ(Probe().calls,
            (std::vector<std::string>{"IsPortGroupValidationRequired", "DoValidatePortGroup"}));
  // Configurations are grouped by port in member order: r1 and r4 from p1, then r2 and r3 from p2.
  EXPECT_EQ(Probe().configs, (std::vector<CIsisRouterConfig*>{a.cfg, d.cfg, b.cfg, c.cfg}));
  EXPECT_TRUE(
      Logged("morvane.routing.probe", LOG_WARN,
             "Protocol PROBE need to override IsPortGroupValidationRequired to avoid unnecessary config "
             "validation"));

  // The same group and the same repeated ids, yet an engine named STP logs no warning about them.
  Stp().OnValidatePortGroup(ctx);
  EXPECT_TRUE(Lines("user.STP", LOG_WARN).empty());
}

TEST_F(ValidationTest, ProjectValidationGetsTheListsOfEveryPort) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  // The first router goes on the second port, so the expected order, b before a, shows that the
  // lists follow the ports and not the creation of the routers.
  Router a = MakeRouter(p2, "r1");
  Router b = MakeRouter(p1, "r2");
  ValidationContext ctx;
  ctx.SetCurrentObject(CProject::GetCurrentActiveInstance());
  Probe().OnValidateProject(ctx);
  // The probe does not override IsProjectValidationRequired, so that step leaves no entry here and
  // is seen only through the warning it logs.
  EXPECT_EQ(Probe().calls, (std::vector<std::string>{"DoValidateProject"}));
  EXPECT_EQ(Probe().configs, (std::vector<CIsisRouterConfig*>{b.cfg, a.cfg}));
  EXPECT_TRUE(
      Logged("morvane.routing.probe", LOG_WARN,
             "Protocol PROBE need to override IsProjectValidationRequired to avoid unnecessary config "
             "validation"));
}

// ---- per-router checks of port validation, through the IS-IS validator

TEST_F(ValidationTest, BfdMustBeConfiguredAsEnabled) {
  // Covers all four combinations of the BFD flag and the BFD configuration object. The flag
  // without the object is an error, the object without the flag only a warning, and agreement
  // either way is silent. The two messages take router and port in opposite order.
  struct Case {
    bool enabled;
    bool present;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, false, {"error " + Msg(0x06000024, {"r1", "p1"})}},
      {false, true, {"warning " + Msg(0x06000025, {"p1", "r1"})}},
      {true, true, {}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    r.cfg->SetEnableBfd(c.enabled);
    if (c.present) {
      ASSERT_TRUE(r.cfg->CreateBfdRouterConfig());
    }
    // On failure the row is printed as two digits, enabled then present: "10" is the flag without
    // the object.
    EXPECT_EQ(Findings(*p1, "ISISPort"), c.expected) << c.enabled << c.present;
  }
}

TEST_F(ValidationTest, UnreachableIpv4GatewayIsAnErrorUnlessATunnelCarriesIt) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  SetV4(r.ipv4, "10.0.0.2", "10.0.1.1", 24);
  EXPECT_EQ(Findings(*p1, "ISISPort"),
            (std::vector<std::string>{"error " + Msg(0x06000016, {"r1", "p1", "10.0.0.2", "10.0.1.1"})}));

  auto* gre = Make(qor::core::CGreIf::CLASS_ID, r.router);
  // The Ethernet relation has to go before the tunnel is added, otherwise the interface would be
  // stacked on both. The addresses stay as they were, so the tunnel alone makes the error
  // disappear.
  r.ipv4->RemoveObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
  r.ipv4->AddObject(*gre, RelationType(qor::core::RELATION_STACKED_ON));
  EXPECT_TRUE(Findings(*p1, "ISISPort").empty());
}

TEST_F(ValidationTest, RouterBehindAnotherTakesItsGateway) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  // This gateway would be unreachable for r1 alone. Once r1 is linked to n1 it is compared with
  // n1's gateway instead, and both are 10.0.1.1.
  SetV4(r.ipv4, "10.0.0.2", "10.0.1.1", 24);
  Router n = MakeRouter(p1, "n1");
  SetV4(n.ipv4, "10.0.1.2", "10.0.1.1", 24);
  r.router->AddObject(*n.router, RelationType(qor::core::RELATION_LINKED_ROUTER));
  EXPECT_TRUE(Findings(*p1, "ISISPort").empty());

  n.ipv4->SetGateway(CIpAddress("10.0.1.9"));
  // Taken before the validation, because validating is what changes r1 and registers the
  // notification.
  const size_t told = CNotificationService::Instance().GetRegistered().size();
  EXPECT_EQ(Findings(*p1, "ISISPort"),
            (std::vector<std::string>{"warning " + Msg(0x06000019, {"r1", "p1", "10.0.1.9", "n1"})}));
  // Validation repairs the object it checks: r1 now holds n1's gateway, and exactly one more
  // notification is registered, for r1's IPv4 interface.
  EXPECT_EQ(r.ipv4->GetGateway(), CIpAddress("10.0.1.9"));
  ASSERT_EQ(CNotificationService::Instance().GetRegistered().size(), told + 1);
  EXPECT_EQ(CNotificationService::Instance().GetRegistered().back(), r.ipv4);
  EXPECT_TRUE(Logged("morvane.routing.isis", LOG_INFO, "Fixing indirectly connected router's gateway"));

  // A tunnel towards a router behind another is an error of its own.
  SetV4(r.ipv4, "10.0.0.2", "10.0.2.1", 24);
  SetV4(n.ipv4, "10.0.2.2", "10.0.2.1", 24);
  auto* gre = Make(qor::core::CGreIf::CLASS_ID, r.router);
  r.ipv4->RemoveObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
  r.ipv4->AddObject(*gre, RelationType(qor::core::RELATION_STACKED_ON));
  EXPECT_EQ(Findings(*p1, "ISISPort"), (std::vector<std::string>{"error " + Msg(0x06000017, {"r1", "p1"})}));
}

TEST_F(ValidationTest, Ipv6GatewayAndMappedAddresses) {
  struct Case {
    const char* address;
    const char* gateway;
    std::vector<std::string> expected;
  };
  // With 64 bits, 2001:db8::2 and 2001:db8::1 share a prefix, whereas 2001:db9::1 differs in the
  // second group. The IPv4-mapped pair also shares its prefix, so it gets no gateway error, but
  // address and gateway are each reported.
  const Case cases[] = {
      {"2001:db8::2", "2001:db8::1", {}},
      {"2001:db8::2",
       "2001:db9::1",
       {"error " + Msg(0x06000016, {"r1", "p1", "2001:db8::2", "2001:db9::1"})}},
      {"::ffff:10.0.0.2",
       "::ffff:10.0.0.1",
       {"error " + Msg(0x06000033, {"r1", "p1", "::ffff:10.0.0.2"}),
        "error " + Msg(0x06000034, {"r1", "p1", "::ffff:10.0.0.1"})}},
      // Only link-local addresses: no IPv6 check at all.
      {"fe80::2", "2001:db9::1", {}},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    // A link-local interface is bound in each row before the one under test, so a row's own
    // address decides whether the router has anything but link-local addresses.
    AddIpv6(r, "fe80::9", "fe80::1", 64, true);
    AddIpv6(r, c.address, c.gateway, 64, true);
    EXPECT_EQ(Findings(*p1, "ISISPort"), c.expected) << c.address;
  }
}

TEST_F(ValidationTest, SerialInterfacesMustMatchThePortsLinkLayer) {
  // The order matters: values from LINK_NO_CHILD on get a CLinkLayerPhy below, and those after it
  // a link layer child as well.
  enum Phy { NONE, PLAIN, LINK_NO_CHILD, LINK_PPP, LINK_HDLC };
  struct Case {
    Phy phy;
    uint32_t ifClass;
    bool error;
  };
  // No phy, or a link layer phy without its child, gives nothing to compare and passes. A plain
  // phy fails with both serial classes, and a configured link layer passes only with its own
  // class.
  const Case cases[] = {
      {NONE, qor::core::CPppIf::CLASS_ID, false},       {PLAIN, qor::core::CPppIf::CLASS_ID, true},
      {PLAIN, qor::core::CHdlcIf::CLASS_ID, true},      {LINK_NO_CHILD, qor::core::CPppIf::CLASS_ID, false},
      {LINK_PPP, qor::core::CPppIf::CLASS_ID, false},   {LINK_PPP, qor::core::CHdlcIf::CLASS_ID, true},
      {LINK_HDLC, qor::core::CHdlcIf::CLASS_ID, false}, {LINK_HDLC, qor::core::CPppIf::CLASS_ID, true},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    // Serial routers have no Ethernet: the gateway checks do not run.
    SetV4(r.ipv4, "10.0.0.2", "10.0.1.1", 24);
    // The Ethernet interface is deleted and the deletion committed before the serial one takes its
    // place under IPv4; r.eth is not used after this.
    r.eth->MarkDelete(true, true);
    CObjectChangeTracker::Instance().Commit();
    auto* serial = Make(c.ifClass, r.router);
    r.ipv4->AddObject(*serial, RelationType(qor::core::RELATION_STACKED_ON));
    if (c.phy == PLAIN) Make(qor::core::CPhy::CLASS_ID, p1);
    if (c.phy >= LINK_NO_CHILD) {
      auto* phy = Make(qor::core::CLinkLayerPhy::CLASS_ID, p1);
      if (c.phy != LINK_NO_CHILD)
        Make<qor::core::CPhyLinkLayer>(qor::core::CPhyLinkLayer::CLASS_ID, phy)
            ->SetLinkLayer(c.phy == LINK_PPP ? 1 : 2);
    }
    std::vector<std::string> expected;
    if (c.error) expected.push_back("error " + Msg(0x0600001F, {"p1", "r1"}));
    EXPECT_EQ(Findings(*p1, "ISISPort"), expected) << c.phy << " " << FormatId(c.ifClass);
  }
}

// ---- interface checks of one router

TEST_F(ValidationTest, RouterInterfaceChecks) {
  // Each row is one router and the single finding it should give, so a row that breaks two rules
  // also shows which is checked first.
  struct Case {
    const char* name;
    const char* mac;
    const char* address;
    const char* gateway;
    uint8_t prefix;
    // Selects the address families to check: 1 for IPv4, 2 for IPv6, 3 for both.
    unsigned bits;
    std::vector<const char*> ipv6;  // bound IPv6 addresses
    uint32_t error;                 // 0: passes
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"valid", "00:00:01:00:00:01", "10.1.1.2", "10.1.1.1", 24, 1, {}, 0, {}},
      {"multicast mac", "01:00:5E:00:00:01", "10.1.1.2", "10.1.1.1", 24, 1, {}, 0x06000002, {"r1", "p1"}},
      {"network address",
       "00:00:01:00:00:01",
       "10.1.1.0",
       "10.1.1.1",
       24,
       1,
       {},
       0x06000010,
       {"10.1.1.0", "ISIS", "r1", "p1"}},
      {"network address /31", "00:00:01:00:00:01", "10.1.1.0", "10.1.1.1", 31, 1, {}, 0, {}},
      {"broadcast",
       "00:00:01:00:00:01",
       "10.1.1.255",
       "10.1.1.1",
       24,
       1,
       {},
       0x06000010,
       {"10.1.1.255", "ISIS", "r1", "p1"}},
      {"multicast address",
       "00:00:01:00:00:01",
       "224.0.0.5",
       "224.0.0.1",
       24,
       1,
       {},
       0x06000010,
       {"224.0.0.5", "ISIS", "r1", "p1"}},
      {"network gateway first",
       "00:00:01:00:00:01",
       "10.1.1.0",
       "10.1.1.0",
       24,
       1,
       {},
       0x06000011,
       {"10.1.1.0", "ISIS", "r1", "p1"}},
      {"gateway ignored at /32", "00:00:01:00:00:01", "10.1.1.5", "10.1.1.0", 32, 1, {}, 0, {}},
      {"ipv4 only without ipv6", "00:00:01:00:00:01", "10.1.1.2", "10.1.1.1", 24, 1, {}, 0, {}},
      {"ipv6 pair", "00:00:01:00:00:01", "10.1.1.2", "10.1.1.1", 24, 3, {"2001:db8::2", "fe80::2"}, 0, {}},
      {"ipv6 both global",
       "00:00:01:00:00:01",
       "10.1.1.2",
       "10.1.1.1",
       24,
       2,
       {"2001:db8::2", "2001:db8::3"},
       0x06000008,
       {"r1", "p1"}},
      {"ipv6 both link-local",
       "00:00:01:00:00:01",
       "10.1.1.2",
       "10.1.1.1",
       24,
       2,
       {"fe80::3", "fe80::2"},
       0x06000008,
       {"r1", "p1"}},
      {"ipv6 three",
       "00:00:01:00:00:01",
       "10.1.1.2",
       "10.1.1.1",
       24,
       2,
       {"2001:db8::2", "fe80::2", "fe80::3"},
       0x06000006,
       {"r1", "p1"}},
      {"ipv6 one",
       "00:00:01:00:00:01",
       "10.1.1.2",
       "10.1.1.1",
       24,
       2,
       {"2001:db8::2"},
       0x06000006,
       {"r1", "p1"}},
      {"ipv6 multicast",
       "00:00:01:00:00:01",
       "10.1.1.2",
       "10.1.1.1",
       24,
       2,
       {"ff02::5", "fe80::2"},
       0x06000010,
       {"ff02::5", "ISIS", "r1", "p1"}},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    r.eth->SetSourceMac(CMacAddress(c.mac));
    SetV4(r.ipv4, c.address, c.gateway, c.prefix);
    // The gateway and prefix are the same for each address, so the rows differ in number and kind
    // of IPv6 addresses only.
    for (const char* a : c.ipv6) AddIpv6(r, a, "2001:db8::1", 64, true);
    ValidationContext ctx;
    // Calls the check directly with its own context, because the return value is tested along with
    // the findings.
    const bool ok = GetIsisProtocolConfigImpl().CheckRouterInterfaces(ctx, r.cfg, c.bits);
    EXPECT_EQ(ok, c.error == 0) << c.name;
    std::vector<std::string> found;
    for (const ValidationFinding& f : ctx.GetFindings())
      found.push_back((f.kind == ValidationFinding::ERROR ? "error " : "warning ") + f.message);
    std::vector<std::string> expected;
    if (c.error) expected.push_back("error " + Msg(c.error, c.args));
    EXPECT_EQ(found, expected) << c.name;
    EXPECT_TRUE(Logged("morvane.routing.isis", LOG_INFO, "Checking Interfaces for rc-r1")) << c.name;
    // The closing line must appear exactly when the check passes, while the opening line above is
    // logged either way. "rc-r1" is the configuration name that the router helper derives from
    // "r1".
    EXPECT_EQ(Logged("morvane.routing.isis", LOG_INFO, "Interfaces for rc-r1 checked and validated."), ok)
        << c.name;
  }
}

TEST_F(ValidationTest, RouterInterfaceChecksBindThePrimaryIpv4OrReportItsAbsence) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  // Only the configuration's link is removed; the interface is still the router's top-level one,
  // which is what the check falls back on.
  r.cfg->RemoveObject(*r.ipv4, RelationType(qor::core::RELATION_USES_IF));
  ValidationContext ctx;
  EXPECT_TRUE(GetIsisProtocolConfigImpl().CheckRouterInterfaces(ctx, r.cfg, 1));
  // The check does more than pass: it restores the missing relation on the configuration.
  EXPECT_EQ(r.cfg->GetObject(ClassId(CIpv4If::CLASS_ID), RelationType(qor::core::RELATION_USES_IF)), r.ipv4);

  // A second bound IPv4 interface.
  auto* second = Make<CIpv4If>(CIpv4If::CLASS_ID, r.router);
  // The first interface was bound again by the check above, so this makes two, and one is the
  // limit.
  r.cfg->AddObject(*second, RelationType(qor::core::RELATION_USES_IF));
  EXPECT_FALSE(GetIsisProtocolConfigImpl().CheckRouterInterfaces(ctx, r.cfg, 1));

  // No bound and no primary interface.
  Router bare = MakeRouter(p1, "r2");
  bare.cfg->RemoveObject(*bare.ipv4, RelationType(qor::core::RELATION_USES_IF));
  // With the top-level relation gone too there is nothing to fall back on, even though the
  // interface still exists under the router.
  bare.router->RemoveObject(*bare.ipv4, RelationType(qor::core::RELATION_TOP_LEVEL_IF));
  EXPECT_FALSE(GetIsisProtocolConfigImpl().CheckRouterInterfaces(ctx, bare.cfg, 1));
  // All three calls share one context: the first added nothing, the second reported r1's extra
  // interface and the third r2's missing one.
  ASSERT_EQ(ctx.GetFindings().size(), 2u);
  EXPECT_EQ(ctx.GetFindings()[0].message, Msg(0x06000003, {"r1", "p1"}));
  EXPECT_EQ(ctx.GetFindings()[1].message, Msg(0x06000004, {"r2", "p1"}));
}

TEST_F(ValidationTest, RouterWithoutPortIsABrokenInvariant) {
  Router r = MakeRouter(nullptr, "r1");
  ValidationContext ctx;
  // A router without a port is not reported as a finding but thrown; the test accepts an exception
  // of any type.
  EXPECT_ANY_THROW(GetIsisProtocolConfigImpl().CheckRouterInterfaces(ctx, r.cfg, 1));
}

}  // namespace
