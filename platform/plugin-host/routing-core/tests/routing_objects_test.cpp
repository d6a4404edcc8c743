// The routing core's base classes: TE parameters, route categories, the
// BFD configuration of a router and the traffic-endpoint helper.
#include <gtest/gtest.h>

#include "qor/core/NetworkBlock.h"
#include "qor/core/Router.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/TrafficEndpointHelper.h"
#include "qor/travex/testing/RoutingTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::travex;
using qor::common::CIpAddress;

// A router configuration and a route block as a protocol plug-in would
// declare them.
class CTestRouterConfig : public CRouterConfig {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E001000;
  // The class is built on the first call and kept in a function-local static, so later calls
  // return the same object and do not register the id twice.
  static CMetaClass& GetMetaClassStatic() {
    // The router is optional (0 to 1), which lets a test create a configuration without a parent.
    static CMetaClass& c =
        HostClassBuilder(CLASS_ID, "TestRouterConfig", &CRouterConfig::GetMetaClassStatic(),
                         &HostFactory<CTestRouterConfig>, &HostDeleter)
            .Relation(0x7E001001, "ParentRouter", PARENT_CHILD, qor::core::CRouter::CLASS_ID, CLASS_ID, 0, 1)
            .Build();
    return c;
  }
};

class CTestRouteBlock : public CRouteParams {
 public:
  static constexpr uint32_t CLASS_ID = 0x7E002000;
  static CMetaClass& GetMetaClassStatic() {
    // ChildBlock has a minimum of 1, so creating a route block brings an IPv4 network block with
    // it. AdvertisedBy uses its own id as its type instead of PARENT_CHILD, which gives the helper
    // a relation that it has to ignore.
    static CMetaClass& c =
        HostClassBuilder(CLASS_ID, "TestRouteBlock", &CRouteParams::GetMetaClassStatic(),
                         &HostFactory<CTestRouteBlock>, &HostDeleter)
            .Relation(0x7E002001, "ChildBlock", PARENT_CHILD, CLASS_ID,
                      qor::core::CIpv4NetworkBlock::CLASS_ID, 1, 1)
            .Relation(0x7E00FFFF, "AdvertisedBy", 0x7E00FFFF, CLASS_ID, qor::core::CRouter::CLASS_ID, 0, 1)
            .Build();
    return c;
  }
  // The endpoint is set in the constructor, so the helper knows its block before a relation change
  // can be passed on to it.
  CTestRouteBlock() { helper.SetEndpoint(this); }
  // Each change is passed on unfiltered; telling child blocks from other relations is left to the
  // helper.
  void OnRelationModified(RelationType type, CScriptable& other, bool added) override {
    helper.OnRelationModified(type, other, added);
  }
  CTrafficEndpointHelper helper;
};

// Creates an object by the meta class of T. The result is null if the object is not a T; a null
// parent leaves it on its own. Callers do not delete it, the fixture destroys all objects.
template <typename T>
T* Make(CScriptable* parent) {
  CScriptableCreator creator;
  return dynamic_cast<T*>(creator.Create(T::GetMetaClassStatic(), parent));
}

class RoutingObjects : public ::testing::Test {
 protected:
  void TearDown() override {
    // The switch is static, so a test that ends early would otherwise leave it on for the next
    // one.
    RoutingTestInterface::SetCreateBfdRouterConfigFails(false);
    ObjectTestInterface::DestroyAllObjects();
  }
};

TEST_F(RoutingObjects, TeParamsDefaultsAndCopy) {
  auto* a = Make<CTeParams>(nullptr);
  auto* b = Make<CTeParams>(nullptr);
  EXPECT_EQ(a->GetSubTlv(), 0);
  EXPECT_EQ(a->GetTeLocalIpv4Addr().ToString(), "0.0.0.0");
  EXPECT_EQ(a->GetAsString(CTeParams::PROP_BANDWIDTH_UNIT), "BYTES_PER_SEC");
  // Values that differ from the defaults, since a copy that did nothing would otherwise pass the
  // comparison below.
  a->SetSubTlv(CTeParams::SUB_TLV_GROUP | CTeParams::SUB_TLV_REMOTE_IP);
  a->SetTeGroup(7);
  a->SetTeMaxBandwidth(1000);
  a->SetTeRsvrBandwidth(900);
  // Each of the eight slots gets its own value, 100 to 107, so a copy that mixes up slots is
  // noticed; slot 7 must read 107.
  for (unsigned i = 0; i < 8; ++i) a->SetTeUnRsvrBandwidth(i, 100 + i);
  a->SetTeRemoteIpv4Addr(CIpAddress(10, 0, 0, 2));
  a->SetBandwidthUnit(1);
  b->CopyProperties(*a);
  // The ids come from the data store, so a property added to it later is compared without a change
  // here.
  for (PropId id : a->GetDataStore().GetPropertyIds()) {
    SCOPED_TRACE(FormatId(id));
    EXPECT_EQ(b->GetAsString(id), a->GetAsString(id));
  }
  EXPECT_EQ(b->GetTeUnRsvrBandwidth7(), 107u);
  // Each setter or getter refuses a value just outside its range: slots run from 0 to 7, so 8
  // throws, and unit 1 was accepted above while 2 is not.
  EXPECT_THROW(a->SetSubTlv(0x40), CQorInvalidArgument);
  EXPECT_THROW(a->GetTeUnRsvrBandwidth(8), CQorInvalidArgument);
  EXPECT_THROW(a->SetBandwidthUnit(2), CQorInvalidArgument);
}

TEST_F(RoutingObjects, RouteCategory) {
  auto* r = Make<CTestRouteBlock>(nullptr);
  EXPECT_EQ(r->GetRouteCategory(), CRouteParams::UNDEFINED);
  // The category can be set by the name of its enum value as well as by number; 4 is refused
  // below.
  r->SetFromString(CRouteParams::PROP_ROUTE_CATEGORY, "SECONDARY");
  EXPECT_TRUE(r->IsRouteCategory(CRouteParams::SECONDARY));
  EXPECT_FALSE(r->IsRouteCategory(CRouteParams::PRIMARY));
  EXPECT_THROW(r->SetRouteCategory(4), CQorInvalidArgument);
}

TEST_F(RoutingObjects, RouterConfigKeepsFlagsBesideItsProperties) {
  auto* cfg = Make<CTestRouterConfig>(nullptr);
  cfg->SetIfChange(0x06);
  cfg->SetCacheRouterState(3);
  EXPECT_EQ(cfg->GetIfChange(), 0x06);
  EXPECT_EQ(cfg->GetCacheRouterState(), 3);
  EXPECT_FALSE(cfg->protocolStarted);
  // The initial state is 2, neither 0 nor 1, so it must not be read as a plain yes or no.
  EXPECT_EQ(cfg->GetIsProtoStateUp(), 2);
}

TEST_F(RoutingObjects, CreateBfdRouterConfigNeedsARouterAndCanBeMadeToFail) {
  auto* orphan = Make<CTestRouterConfig>(nullptr);
  EXPECT_FALSE(orphan->CreateBfdRouterConfig());

  auto* router = Make<qor::core::CRouter>(CProject::GetCurrentActiveInstance());
  auto* cfg = Make<CTestRouterConfig>(router);
  // A forced failure must return false and leave nothing behind on the router. The same
  // configuration then succeeds once the switch is off, so a failed attempt does not block a later
  // one.
  RoutingTestInterface::SetCreateBfdRouterConfigFails(true);
  EXPECT_FALSE(cfg->CreateBfdRouterConfig());
  EXPECT_FALSE(CBfdInstanceManager::IsBfdRouterConfigPresent(router));
  RoutingTestInterface::SetCreateBfdRouterConfigFails(false);
  EXPECT_TRUE(cfg->CreateBfdRouterConfig());
  EXPECT_TRUE(CBfdInstanceManager::IsBfdRouterConfigPresent(router));
  // A second request finds the one there is.
  EXPECT_TRUE(cfg->CreateBfdRouterConfig());
  // Counted on the router itself, because a true result alone would not reveal a duplicate.
  ScriptableVec bfd;
  router->GetObjects(bfd, ClassId(CBfdRouterConfig::CLASS_ID));
  EXPECT_EQ(bfd.size(), 1u);
}

TEST_F(RoutingObjects, TrafficEndpointHelperFollowsTheBlocksNetworkBlocks) {
  auto* route = Make<CTestRouteBlock>(nullptr);
  ASSERT_EQ(route->helper.GetEndpoint(), route);
  ASSERT_EQ(route->helper.GetEndpointBlocks().size(), 1u);  // the required child
  CScriptable* block = route->helper.GetEndpointBlocks()[0];
  EXPECT_TRUE(block->IsTypeOf(qor::core::CIpv4NetworkBlock::CLASS_ID));
  // Other relations of the block are not endpoints.
  auto* router = Make<qor::core::CRouter>(CProject::GetCurrentActiveInstance());
  // This reaches the helper through OnRelationModified like any other change, but its type is not
  // the parent-child one, so the list stays at one block.
  route->AddObject(*router, RelationType(0x7E00FFFF));
  EXPECT_EQ(route->helper.GetEndpointBlocks().size(), 1u);
  // Removing the child is reported the same way with added as false, and the helper drops the
  // block from its list.
  route->RemoveObject(*block);
  EXPECT_TRUE(route->helper.GetEndpointBlocks().empty());
  // A copy keeps its endpoint.
  CTrafficEndpointHelper copy(route->helper);
  EXPECT_EQ(copy.GetEndpoint(), route);
}

TEST_F(RoutingObjects, StateSummaryCountsAreResults) {
  // The summary is not meant to be created by a user, and its counts are tagged as results with a
  // default of 0. The tags are read from the meta class, so no instance is needed.
  EXPECT_EQ(CRoutingStateSummary::GetMetaClassStatic().GetMetaInfo().GetTag("canCreate"), "false");
  const CMetaProperty* p =
      CRoutingStateSummary::GetMetaClassStatic().FindProperty(CRoutingStateSummary::PROP_ROUTER_DOWN_COUNT);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetMetaInfo().GetTag("category"), "result");
  EXPECT_EQ(p->GetMetaInfo().GetTag("default"), "0");
}

}  // namespace
