// Ports, emulated routers, interface stacks and network blocks of the core.
#include <gtest/gtest.h>

#include "qor/core/CoreObjects.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::core;
using qor::common::CIpAddress;

// Only the class id and the parent go to the creator, so the description of T must be known to the
// host before the call. The cast gives null if the object made is not a T.
template <typename T>
T* Make(CScriptable* parent) {
  CScriptableCreator creator;
  return dynamic_cast<T*>(creator.Create(ClassId(T::CLASS_ID), parent));
}

// Each test starts with a port, and a router that has an IPv4 interface stacked on an Ethernet
// one. The router is not yet placed on the port; tests that need this link make it themselves.
class CoreObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    project = CProject::GetCurrentActiveInstance();
    port = Make<CPort>(project);
    router = Make<CRouter>(project);
    eth = Make<CEthIIIf>(router);
    ipv4 = Make<CIpv4If>(router);
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use these
    // pointers without checking them again.
    ASSERT_TRUE(port && router && eth && ipv4);
    ASSERT_TRUE(ipv4->AddObject(*eth, RelationType(RELATION_STACKED_ON)));
  }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }

  CProject* project = nullptr;
  CPort* port = nullptr;
  CRouter* router = nullptr;
  CEthIIIf* eth = nullptr;
  CIpv4If* ipv4 = nullptr;
};

// The link is made once, from the router, and must be found from both ends.
TEST_F(CoreObjects, RouterRunsOnOnePortAndThePortFindsIt) {
  ASSERT_TRUE(router->AddObject(*port, RelationType(RELATION_DEVICE_PORT)));
  EXPECT_EQ(router->GetObject(ClassId(CPort::CLASS_ID), RelationType(RELATION_DEVICE_PORT)), port);
  // The port is the target of this relation, so it has to ask for the source side to get the
  // router.
  EXPECT_EQ(
      port->GetObject(ClassId(CRouter::CLASS_ID), RelationType(RELATION_DEVICE_PORT, RelationDir::SOURCE)),
      router);
  CPort* second = Make<CPort>(project);
  // The router already has its port. A second one is refused with an exception; it does not
  // replace the first.
  EXPECT_THROW(router->AddObject(*second, RelationType(RELATION_DEVICE_PORT)), CQorInvalidArgument);
  // A port is no interface: the binding relation refuses it.
  EXPECT_THROW(router->AddObject(*port, RelationType(RELATION_TOP_LEVEL_IF)), CQorInvalidArgument);
}

// The limits tested here come from the class and relation descriptions: who may be whose parent,
// and how many objects a relation may link.
TEST_F(CoreObjects, TreeRelationsFollowTheDescriptions) {
  EXPECT_EQ(eth->GetParent(), router);
  EXPECT_EQ(ipv4->GetObject(ClassId(CNetworkInterface::CLASS_ID), RelationType(RELATION_STACKED_ON)), eth);
  // One interface below another, no more; a port cannot hang under a router.
  CEthIIIf* eth2 = Make<CEthIIIf>(router);
  EXPECT_THROW(ipv4->AddObject(*eth2, RelationType(RELATION_STACKED_ON)), CQorInvalidArgument);
  CScriptableCreator creator;
  EXPECT_THROW(creator.Create(ClassId(CPort::CLASS_ID), router), CQorInvalidArgument);
  // This fails with another exception type than the wrong parent above: the general interface
  // class cannot be created at all, whatever the parent is.
  EXPECT_THROW(creator.Create(ClassId(CNetworkInterface::CLASS_ID), router), CQorLogicError);
  // A relation id the host does not know links nothing.
  EXPECT_THROW(router->AddObject(*port, RelationType(0x01000004)), CQorInvalidArgument);
  // Adding over an unknown relation throws, but asking over it only finds nothing.
  EXPECT_EQ(router->GetObject(ClassId(CPort::CLASS_ID), RelationType(0x01000004)), nullptr);
}

// A stack runs from the top down to the port: no interface below itself.
TEST_F(CoreObjects, ACyclicInterfaceStackIsRefused) {
  // The third interface goes on top, so that linking eth onto ipv6 would close a ring of three and
  // not just of two.
  CIpv6If* ipv6 = Make<CIpv6If>(router);
  ASSERT_TRUE(ipv6->AddObject(*ipv4, RelationType(RELATION_STACKED_ON)));  // ipv6 / ipv4 / eth
  // A try block is used in place of EXPECT_THROW because the message is checked too: it must name
  // both interfaces, and which one is above the other.
  try {
    eth->AddObject(*ipv6, RelationType(RELATION_STACKED_ON));
    FAIL() << "a cycle was linked";
  } catch (const CQorInvalidArgument& e) {
    EXPECT_EQ(std::string(e.what()), "Interface " + ipv6->GetName() + " is above " + eth->GetName() +
                                         " in its stack: stacking " + eth->GetName() +
                                         " on it would make a cycle");
  }
  // Linked from the other end, the same.
  EXPECT_THROW(ipv6->AddObject(*eth, RelationType(RELATION_STACKED_ON, RelationDir::SOURCE)),
               CQorInvalidArgument);
  // The refused links must leave no trace: eth is still the bottom of the stack.
  EXPECT_EQ(eth->GetObject(ClassId(CNetworkInterface::CLASS_ID), RelationType(RELATION_STACKED_ON)), nullptr);
  ngc_1_bll::NetworkInterfaceStack_t stack;
  ASSERT_TRUE(ipv6->GetNetworkInterfaceStackAsILStructs(stack));
  // The three are ipv6, ipv4 and eth. Collecting them also shows that the walk down the stack
  // still comes to an end.
  EXPECT_EQ(stack.ifDescriptors.size(), 3u);
}

// The first half pins the values that new objects start with; the second half sets a value through
// each setter and reads it back as text.
TEST_F(CoreObjects, DefaultsAndAccessors) {
  EXPECT_TRUE(port->GetOnline());
  EXPECT_EQ(router->GetRouterId().ToString(), "192.0.0.1");
  EXPECT_EQ(ipv4->GetPrefixLength(), 24);
  CIpv6If* ipv6 = Make<CIpv6If>(router);
  EXPECT_EQ(ipv6->GetPrefixLength(), 64);
  EXPECT_EQ(ipv6->GetAddress().ToString(), "2001:db8::2");
  qor::common::CMacAddress mac;
  ASSERT_TRUE(mac.CopyFromString("00:00:02:00:00:09"));
  eth->SetSourceMac(mac);
  EXPECT_EQ(eth->GetSourceMac().ToString(), "00:00:02:00:00:09");
  ipv4->SetGateway(CIpAddress(10, 0, 0, 1));
  EXPECT_EQ(ipv4->GetGateway().ToString(), "10.0.0.1");
}

// The prefix limits are tried at the last accepted value and the first refused one, such as 32 and
// 33 for IPv4. An IPv4 block also refuses a prefix of 0, and a block refuses a count or an
// increment of 0.
TEST_F(CoreObjects, ValidatorsRefuseOutOfRangeValues) {
  CIpv6If* ipv6 = Make<CIpv6If>(router);
  auto* v4 = Make<CIpv4NetworkBlock>(nullptr);
  auto* v6 = Make<CIpv6NetworkBlock>(nullptr);
  struct Case {
    CScriptable* obj;
    PropId id;
    uint32_t value;
    bool accepted;
  };
  const Case cases[] = {
      {ipv4, CIpv4If::PROP_PREFIX_LENGTH, 32, true},
      {ipv4, CIpv4If::PROP_PREFIX_LENGTH, 33, false},
      {ipv6, CIpv6If::PROP_PREFIX_LENGTH, 128, true},
      {ipv6, CIpv6If::PROP_PREFIX_LENGTH, 129, false},
      {v4, CIpv4NetworkBlock::PROP_PREFIX_LENGTH, 0, false},
      {v4, CIpv4NetworkBlock::PROP_PREFIX_LENGTH, 32, true},
      {v6, CIpv6NetworkBlock::PROP_PREFIX_LENGTH, 128, true},
      {v4, CNetworkBlock::PROP_NETWORK_COUNT, 0, false},
      {v4, CNetworkBlock::PROP_ADDR_INCREMENT, 0, false},
      {v6, CNetworkBlock::PROP_NETWORK_COUNT, 100, true},
  };
  for (const Case& c : cases) {
    // The cases share one loop, so the trace adds the object, the property and the value to a
    // failure; for example, it ends in "= 33" for the refused IPv4 prefix.
    SCOPED_TRACE(c.obj->GetName() + " " + FormatId(c.id) + " = " + std::to_string(c.value));
    if (c.accepted)
      EXPECT_NO_THROW(c.obj->Set(c.id, c.value));
    else
      EXPECT_THROW(c.obj->Set(c.id, c.value), CQorInvalidArgument);
  }
}

// A new block has exactly one start address, one network and an increment of one, for both address
// families; only the address itself differs.
TEST_F(CoreObjects, NetworkBlockStartsWithOneStartAddress) {
  auto* v4 = Make<CIpv4NetworkBlock>(nullptr);
  ASSERT_EQ(v4->GetStartIpList().Count(), 1u);
  EXPECT_EQ(v4->GetStartIpList().GetAt(0).ToString(), "192.0.1.0");
  EXPECT_EQ(v4->GetNetworkCount(), 1u);
  EXPECT_EQ(v4->GetAddrIncrement(), 1u);
  auto* v6 = Make<CIpv6NetworkBlock>(nullptr);
  ASSERT_EQ(v6->GetStartIpList().Count(), 1u);
  EXPECT_EQ(v6->GetStartIpList().GetAt(0).ToString(), "2000::");
  // Changes through the writable list are changes of the block.
  CObjectChangeTracker::Instance().Commit();
  v4->GetStartIpList().SetAt(0, CIpAddress(10, 1, 0, 0));
  // The commit just before the write is what gives this check its meaning: after it, only SetAt
  // can have marked the block as modified.
  EXPECT_EQ(v4->GetObjectState(), STATE_MODIFIED);
  EXPECT_EQ(v4->GetAsString(CIpv4NetworkBlock::PROP_START_IP_LIST), "10.1.0.0");
}

// Whether a stack is dirty depends on the interface, on those below it and on the links between
// them. Each part commits first, so that only the one change under test can be the cause.
TEST_F(CoreObjects, InterfaceStackIsDirtyUntilApplied) {
  EXPECT_TRUE(ipv4->IsIfStackDirty());
  CObjectChangeTracker::Instance().Commit();
  EXPECT_FALSE(ipv4->IsIfStackDirty());
  // A change below the interface makes its stack dirty, not the one below.
  eth->SetSourceMac(qor::common::CMacAddress(0, 0, 2, 0, 0, 1));
  // The changed address belongs to eth, yet it is the interface on top of it that is asked.
  EXPECT_TRUE(ipv4->IsIfStackDirty());
  CObjectChangeTracker::Instance().Commit();
  EXPECT_FALSE(ipv4->IsIfStackDirty());
  // Restacking is a change even though no interface's value changed.
  CEthIIIf* eth2 = Make<CEthIIIf>(router);
  // This commit takes the creation of eth2 out of the picture, leaving the two relation changes as
  // the only reason for a dirty stack.
  CObjectChangeTracker::Instance().Commit();
  ipv4->RemoveObject(*eth, RelationType(RELATION_STACKED_ON));
  ipv4->AddObject(*eth2, RelationType(RELATION_STACKED_ON));
  EXPECT_TRUE(ipv4->IsIfStackDirty());
  // What is stacked on eth, or no longer is, does not belong to eth's own stack.
  EXPECT_FALSE(eth->IsIfStackDirty());
}

// Going offline must notify those who registered for the property, but must not mark the port as
// changed, or the state change would count as configuration still to be applied.
TEST_F(CoreObjects, PortOnlineStateIsNoConfigurationChange) {
  CObjectChangeTracker::Instance().Commit();
  int calls = 0;
  PropertyChangeDelegate d([&](CScriptable*, PropId) { ++calls; }, &calls);
  port->RegisterPropertyChangeDelegate(CPort::PROP_ONLINE, d);
  port->SetOnline(false);
  EXPECT_FALSE(port->GetOnline());
  // Exactly one call is expected for one change of the value.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(port->GetObjectState(), STATE_CLEAN);
}

}  // namespace

namespace {

// A protocol configuration that records the offline notices it gets.
class OfflineProbe : public qor::core::CProtocolConfig {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E050000;
  // The description is built on the first call and kept in a local static, so later calls return
  // the same one. The relation in it is what allows such an object to be created under an emulated
  // device.
  static CMetaClass& GetMetaClassStatic() {
    static CMetaClass& c =
        HostClassBuilder(CLASS_ID, "OfflineProbe", &CProtocolConfig::GetMetaClassStatic(),
                         &HostFactory<OfflineProbe>, &HostDeleter)
            .Relation(0x7E050001, "ParentDevice", PARENT_CHILD, CEmulatedDevice::CLASS_ID, CLASS_ID, 0, -1)
            .Build();
    return c;
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
  // The object received is stored, not just counted, so a test can see both how many notices came
  // and which object they were for.
  void OnPortStateChangeOffline(CScriptable* self) override { notices.push_back(self); }
  std::vector<CScriptable*> notices;
};

TEST_F(CoreObjects, PortGoingOfflineTellsTheConfigurationsOfItsDevices) {
  // Make passes only a class id, and nothing else here has built the description yet, so this call
  // has to come before the first probe is created.
  OfflineProbe::GetMetaClassStatic();
  // One probe sits under the router that is placed on the port, the other under a router without a
  // port. Only the first may hear of the port's state.
  auto* onPort = Make<OfflineProbe>(router);
  CRouter* elsewhere = Make<CRouter>(project);
  auto* offPort = Make<OfflineProbe>(elsewhere);
  ASSERT_TRUE(onPort && offPort);
  ASSERT_TRUE(router->AddObject(*port, RelationType(RELATION_DEVICE_PORT)));
  // A port starts online, so setting it online again must not send anything.
  port->SetOnline(true);  // no change
  EXPECT_TRUE(onPort->notices.empty());
  port->SetOnline(false);
  // The comparison with a list of one checks two things: there was a single notice, and it carried
  // the configuration itself.
  EXPECT_EQ(onPort->notices, std::vector<CScriptable*>{static_cast<CScriptable*>(onPort)});
  EXPECT_TRUE(offPort->notices.empty());
  port->SetOnline(true);  // coming back online is no notice
  EXPECT_EQ(onPort->notices.size(), 1u);
}

}  // namespace
