// The IS-IS object model: defaults, validators, required children,
// descriptions and the trivial operations of the router configuration,
// LSPs, neighbours, TE parameters, route blocks and the state summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "IsisStateSummary.h"
#include "IsisTeParams.h"
#include "LoadOrder.h"
#include "objects.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"
#include "qor/framework/Framework.h"
#include "qor/framework/Validator.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::isis;

using isis_test::Create;

// A router configuration with one LSP holding a neighbour and one route
// block of each family, as a user builds it.
class ObjectModel : public ::testing::Test {
 protected:
  // Builds the tree from the top down, since each object needs its parent to exist: router, router
  // configuration, LSP, then the neighbour and the two route blocks under the LSP.
  void SetUp() override {
    router = Create(qor::core::CRouter::CLASS_ID, CProject::GetCurrentActiveInstance());
    // The cast gives null if the object made is of another type, and the check at the end of SetUp
    // then catches it. A fatal failure in SetUp keeps the test body from running, so the tests use
    // these pointers without checking them again.
    rc = dynamic_cast<CIsisRouterConfig*>(Create(CIsisRouterConfig::CLASS_ID, router));
    lsp = dynamic_cast<CIsisLspConfig*>(Create(CIsisLspConfig::CLASS_ID, rc));
    nbr = dynamic_cast<CIsisLspNeighborConfig*>(Create(CIsisLspNeighborConfig::CLASS_ID, lsp));
    v4 = dynamic_cast<CIpv4IsisRoutesConfig*>(Create(CIpv4IsisRoutesConfig::CLASS_ID, lsp));
    v6 = dynamic_cast<CIpv6IsisRoutesConfig*>(Create(CIpv6IsisRoutesConfig::CLASS_ID, lsp));
    ASSERT_TRUE(router && rc && lsp && nbr && v4 && v6);
  }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }

  // Plain pointers into the object tree, which the fixture doesn't delete itself. They are valid
  // until TearDown destroys the objects.
  CScriptable* router = nullptr;
  CIsisRouterConfig* rc = nullptr;
  CIsisLspConfig* lsp = nullptr;
  CIsisLspNeighborConfig* nbr = nullptr;
  CIpv4IsisRoutesConfig* v4 = nullptr;
  CIpv6IsisRoutesConfig* v6 = nullptr;
};

// A tag table by key (the order of keys is the host's).
std::map<std::string, std::string> AsMap(const TagInfo& tags) { return {tags.begin(), tags.end()}; }

// Finds a property id by its name, inherited properties included: "UpDown" on a route block
// resolves to the property of its abstract parent. A misspelt name in a test table throws with
// that name instead of leading to a null pointer.
PropId IdOf(const CScriptable& obj, const std::string& name) {
  const CMetaProperty* p = obj.GetMetaClass().FindProperty(name);
  if (!p) throw CQorLogicError("no property " + name);
  return p->GetPropertyId();
}

TEST_F(ObjectModel, NewRouterConfigurationReadsItsDefaults) {
  EXPECT_EQ(rc->GetIpVersion(), CIsisRouterConfig::IPV4);
  EXPECT_EQ(rc->GetLevel(), CIsisRouterConfig::LEVEL2);
  EXPECT_EQ(rc->GetSystemId().ToString(), "00:00:00:00:00:01");
  EXPECT_EQ(rc->GetArea1(), "000001");
  EXPECT_EQ(rc->GetArea2(), "");
  EXPECT_EQ(rc->GetHelloInterval(), 10);
  EXPECT_EQ(rc->GetLspSize(), 1492);
  EXPECT_EQ(rc->GetMetricMode(), CIsisRouterConfig::NARROW_AND_WIDE);
  // A nullable property whose default is "null" starts without a value, so the HasValue getter is
  // asked rather than the value itself.
  EXPECT_FALSE(rc->GetTeRouterIdHasValue());
  EXPECT_FALSE(rc->GetRemainingTimeHasValue());
  EXPECT_EQ(rc->GetRouterState(), CIsisRouterConfig::NONE);
  EXPECT_FALSE(rc->GetIsRtrChildAttrDirty());
  // Every property, by its text, as the archetype holds it.
  const std::vector<std::pair<const char*, const char*>> texts = {{"IpVersion", "IPV4"},
                                                                  {"Level", "LEVEL2"},
                                                                  {"SystemId", "00:00:00:00:00:01"},
                                                                  {"CircuitId", "1"},
                                                                  {"Area1", "000001"},
                                                                  {"Area2", ""},
                                                                  {"Area3", ""},
                                                                  {"HelloInterval", "10"},
                                                                  {"HelloMultiplier", "3"},
                                                                  {"PsnInterval", "2"},
                                                                  {"FloodDelay", "33"},
                                                                  {"LspRefreshTime", "900"},
                                                                  {"RetransmissionInterval", "5"},
                                                                  {"LspSize", "1492"},
                                                                  {"TeRouterId", "null"},
                                                                  {"MetricMode", "NARROW_AND_WIDE"},
                                                                  {"L1Metric", "1"},
                                                                  {"L1WideMetric", "1"},
                                                                  {"L2Metric", "1"},
                                                                  {"L2WideMetric", "1"},
                                                                  {"EnableGracefulRestart", "false"},
                                                                  {"T1Timer", "3"},
                                                                  {"RemainingTime", "null"},
                                                                  {"EnableEventLog", "false"},
                                                                  {"EnableBfd", "false"},
                                                                  {"RouterState", "NONE"}};
  // The table names all 26 properties of the class. Reading by text also covers the forms the
  // typed getters don't show, such as enumeration names and "null" for a missing value. The name
  // is added to the failure message because the loop gives no other hint of the row.
  for (const auto& [name, text] : texts) EXPECT_EQ(rc->GetAsString(IdOf(*rc, name)), text) << name;
  // The two required TE children, one of each level.
  ScriptableVec l1, l2, te;
  rc->GetObjects(l1, ClassId(CIsisLevel1TeParams::CLASS_ID));
  rc->GetObjects(l2, ClassId(CIsisLevel2TeParams::CLASS_ID));
  // Asking for the base class also returns objects of derived classes, so the one child of level 1
  // and the one of level 2 give two here.
  rc->GetObjects(te, ClassId(qor::travex::CTeParams::CLASS_ID));
  EXPECT_EQ(l1.size(), 1u);
  EXPECT_EQ(l2.size(), 1u);
  EXPECT_EQ(te.size(), 2u);
}

TEST_F(ObjectModel, NewChildrenReadTheirDefaults) {
  EXPECT_EQ(lsp->GetLevel(), CIsisLspConfig::LEVEL2);
  // The LSP starts with an all-zero system id, unlike the router configuration, whose default ends
  // in 01.
  EXPECT_EQ(lsp->GetSystemId().ToString(), "00:00:00:00:00:00");
  EXPECT_EQ(lsp->GetNeighborPseudonodeId(), 0);
  EXPECT_EQ(lsp->GetLifetime(), 1200);
  EXPECT_EQ(lsp->GetSeqNum(), 1u);
  // The sequence number is declared as hex, so the same value reads as 1 through the typed getter
  // and as "0x1" as text.
  EXPECT_EQ(lsp->GetAsString(CIsisLspConfig::PROP_SEQ_NUM), "0x1");
  EXPECT_FALSE(lsp->GetAtt());
  EXPECT_FALSE(lsp->GetOl());
  EXPECT_EQ(lsp->GetCheckSum(), CIsisLspConfig::GOOD);
  EXPECT_FALSE(lsp->GetTeRouterIdHasValue());

  EXPECT_EQ(nbr->GetMetric(), 1);
  EXPECT_EQ(nbr->GetWideMetric(), 1u);
  EXPECT_EQ(nbr->GetNeighborPseudonodeId(), 0);
  // The neighbour's TE parameters are a required child, bounds 1 and 1, so they exist without
  // having been created by the fixture.
  EXPECT_NE(nbr->GetObject(ClassId(qor::travex::CTeParams::CLASS_ID)), nullptr);

  // Both pointers are cast to the common base so that the list has one element type. The loop then
  // checks the properties which the two families inherit from it.
  for (CIsisRouteParams* r : {static_cast<CIsisRouteParams*>(v4), static_cast<CIsisRouteParams*>(v6)}) {
    EXPECT_EQ(r->GetRouteType(), CIsisRouteParams::INTERNAL);
    EXPECT_EQ(r->GetWideMetric(), 1u);
    EXPECT_EQ(r->GetUpDown(), 0);
    EXPECT_EQ(r->GetRouteCategory(), qor::travex::CRouteParams::UNDEFINED);
  }
  EXPECT_EQ(v4->GetMetricType(), CIsisRouteParams::INTERNAL);
  EXPECT_EQ(v4->GetMetric(), 1);
  // The tag list has an element default of 0 but no elements at the start. A new block therefore
  // has no tag at all, not one tag of value 0.
  EXPECT_EQ(v4->GetConstAdminTag().Count(), 0u);
  EXPECT_NE(v4->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)), nullptr);
  EXPECT_NE(v6->GetObject(ClassId(qor::core::CIpv6NetworkBlock::CLASS_ID)), nullptr);
  // The required network block follows the address family: the IPv6 route block gets an IPv6 one
  // and no IPv4 one.
  EXPECT_EQ(v6->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)), nullptr);
}

// Refused and accepted values of every validated property, at both edges.
TEST_F(ObjectModel, ValidatorsTakeTheRangeAndRefuseWhatLiesOutside) {
  // The area pattern allows 6 to 28 hex digits. These two strings are the longest accepted length
  // and one digit more, and they use lower and upper case so that both are tried.
  const std::string hex28(28, 'a');
  const std::string hex29(29, 'F');
  // One row: the object by its short name, the property, the text to set, and whether the property
  // takes it.
  struct Case {
    const char* object;  // "rc", "lsp", "nbr", "v4", "v6"
    const char* property;
    std::string value;
    bool accepted;
  };
  // The rows run in order on the same objects, and an accepted value stays in place for the rows
  // after it. After "000000" is taken for Area1, for example, the 28-digit row replaces it, and
  // the refused 29-digit row must leave those 28 digits. An accepted value has to be written just
  // as it reads back, which is why the accepted sequence numbers are in hex. RouterState is marked
  // read-only, yet it can be set by text here.
  const Case cases[] = {
      {"rc", "Area1", "", false},
      {"rc", "Area1", "00000", false},
      {"rc", "Area1", "000000", true},
      {"rc", "Area1", hex28, true},
      {"rc", "Area1", hex29, false},
      {"rc", "Area1", "00000g", false},
      {"rc", "Area2", "", true},
      {"rc", "Area2", "abcde", false},
      {"rc", "Area2", "ABCDEF", true},
      {"rc", "Area3", "", true},
      {"rc", "Area3", hex29, false},
      {"rc", "Area3", hex28, true},
      {"rc", "CircuitId", "0", true},
      {"rc", "CircuitId", "255", true},
      {"rc", "CircuitId", "256", false},
      {"rc", "HelloInterval", "0", false},
      {"rc", "HelloInterval", "1", true},
      {"rc", "HelloInterval", "300", true},
      {"rc", "HelloInterval", "301", false},
      {"rc", "HelloMultiplier", "0", false},
      {"rc", "HelloMultiplier", "100", true},
      {"rc", "HelloMultiplier", "101", false},
      {"rc", "PsnInterval", "0", false},
      {"rc", "PsnInterval", "20", true},
      {"rc", "PsnInterval", "21", false},
      {"rc", "FloodDelay", "32", false},
      {"rc", "FloodDelay", "33", true},
      {"rc", "FloodDelay", "3000", true},
      {"rc", "FloodDelay", "3001", false},
      {"rc", "LspRefreshTime", "0", false},
      {"rc", "LspRefreshTime", "65535", true},
      {"rc", "RetransmissionInterval", "0", false},
      {"rc", "RetransmissionInterval", "100", true},
      {"rc", "RetransmissionInterval", "101", false},
      {"rc", "LspSize", "99", false},
      {"rc", "LspSize", "100", true},
      {"rc", "LspSize", "1492", true},
      {"rc", "LspSize", "1493", false},
      {"rc", "L1Metric", "0", false},
      {"rc", "L1Metric", "63", true},
      {"rc", "L1Metric", "64", false},
      {"rc", "L2Metric", "0", false},
      {"rc", "L2Metric", "1", true},
      {"rc", "L2Metric", "64", false},
      {"rc", "L1WideMetric", "0", true},
      {"rc", "L1WideMetric", "16777214", true},
      {"rc", "L1WideMetric", "16777215", false},
      {"rc", "L2WideMetric", "16777215", false},
      {"rc", "T1Timer", "0", true},
      {"rc", "T1Timer", "65535", true},
      {"rc", "T1Timer", "65536", false},
      {"rc", "RemainingTime", "0", true},
      {"rc", "RemainingTime", "null", true},
      {"rc", "TeRouterId", "10.0.0.1", true},
      {"rc", "TeRouterId", "10.0.0.256", false},
      {"rc", "SystemId", "00:00:00:00:00:0g", false},
      {"rc", "IpVersion", "IPV4_AND_IPV6", true},
      {"rc", "IpVersion", "IPV5", false},
      {"rc", "IpVersion", "4", false},
      {"rc", "Level", "LEVEL1_AND_2", true},
      {"rc", "MetricMode", "WIDE", true},
      {"rc", "MetricMode", "wide", false},
      {"lsp", "Level", "LEVEL1", true},
      {"lsp", "Level", "LEVEL1_AND_2", false},
      {"lsp", "Level", "3", false},
      {"lsp", "CheckSum", "BAD", true},
      {"lsp", "NeighborPseudonodeId", "255", true},
      {"lsp", "NeighborPseudonodeId", "256", false},
      {"lsp", "SeqNum", "0xFFFFFFFF", true},
      {"lsp", "SeqNum", "4294967296", false},
      {"nbr", "Metric", "0", true},
      {"nbr", "Metric", "63", true},
      {"nbr", "Metric", "64", false},
      {"nbr", "WideMetric", "16777214", true},
      {"nbr", "WideMetric", "16777215", false},
      {"v4", "Metric", "0", false},
      {"v4", "Metric", "1", true},
      {"v4", "Metric", "63", true},
      {"v4", "Metric", "64", false},
      {"v4", "WideMetric", "16777215", false},
      {"v4", "UpDown", "1", true},
      {"v4", "UpDown", "2", false},
      {"v4", "RouteType", "EXTERNAL", true},
      {"v4", "RouteType", "OTHER", false},
      {"v4", "MetricType", "EXTERNAL", true},
      {"v4", "AdminTag", "1,2,3,4,5,6,7,8,9,10", true},
      {"v4", "AdminTag", "1,2,3,4,5,6,7,8,9,10,11", false},
      {"v4", "AdminTag", "", true},
      {"v6", "UpDown", "2", false},
      {"v6", "WideMetric", "0", true},
      // The lower or upper edges not taken above.
      {"rc", "HelloMultiplier", "1", true},
      {"rc", "PsnInterval", "1", true},
      {"rc", "LspRefreshTime", "1", true},
      {"rc", "RetransmissionInterval", "1", true},
      {"rc", "L1Metric", "1", true},
      {"rc", "L2Metric", "63", true},
      {"rc", "L2WideMetric", "0", true},
      {"rc", "L2WideMetric", "16777214", true},
      {"rc", "RemainingTime", "65535", true},
      {"rc", "RemainingTime", "65536", false},
      {"rc", "RouterState", "GR_HELPER", true},
      {"rc", "RouterState", "6", false},
      {"lsp", "Lifetime", "0", true},
      {"lsp", "Lifetime", "65535", true},
      {"lsp", "Lifetime", "65536", false},
      {"lsp", "SeqNum", "0x0", true},
      {"lsp", "CheckSum", "2", false},
      {"nbr", "NeighborPseudonodeId", "256", false},
      {"nbr", "WideMetric", "0", true},
      {"v4", "UpDown", "0", true},
      {"v4", "WideMetric", "0", true},
      {"v4", "WideMetric", "16777214", true},
      {"v4", "MetricType", "OTHER", false},
      {"v6", "UpDown", "1", true},
      {"v6", "WideMetric", "16777214", true},
      {"v6", "WideMetric", "16777215", false},
      {"v6", "RouteType", "EXTERNAL", true},
  };
  // Turns the short name of a row into the object. The return type is spelled out because the
  // branches return pointers of different classes. A name other than the first four falls through
  // to v6, so a new object needs its own branch.
  auto objectOf = [&](const std::string& o) -> CScriptable* {
    if (o == "rc") return rc;
    if (o == "lsp") return lsp;
    if (o == "nbr") return nbr;
    if (o == "v4") return v4;
    return v6;
  };
  for (const Case& c : cases) {
    CScriptable* obj = objectOf(c.object);
    const PropId id = IdOf(*obj, c.property);
    // Adds object, property and value to each failure message inside the loop, since the
    // assertions themselves are the same for every row.
    SCOPED_TRACE(std::string(c.object) + "." + c.property + " = \"" + c.value + "\"");
    // Read before the attempt, so that a refused value can be compared with what was really there,
    // which may come from an earlier row and not from the default.
    const std::string before = obj->GetAsString(id);
    if (c.accepted) {
      EXPECT_NO_THROW(obj->SetFromString(id, c.value));
      // Reading the text back shows that the value was stored as given and not clamped or changed:
      // "63" for a metric must still be "63".
      EXPECT_EQ(obj->GetAsString(id), c.value);
    } else {
      EXPECT_THROW(obj->SetFromString(id, c.value), CQorInvalidArgument);
      EXPECT_EQ(obj->GetAsString(id), before);  // a refused value changes nothing
    }
  }
}

TEST_F(ObjectModel, AreaValidatorsCarryTheirMessages) {
  const std::pair<PropId, const char*> areas[] = {
      {CIsisRouterConfig::PROP_AREA1, "Area 1 must contain 6 - 28 HEX values"},
      {CIsisRouterConfig::PROP_AREA2, "Area 2 must contain 6 - 28 HEX values"},
      {CIsisRouterConfig::PROP_AREA3, "Area 3 must contain 6 - 28 HEX values"}};
  for (const auto& [id, message] : areas) {
    try {
      // "xyz" is too short, is not hex and is not empty. It therefore fails the pattern of Area 1
      // and also those of Area 2 and 3, which accept an empty string.
      rc->Set(id, std::string("xyz"));
      // This failure is not fatal, so the remaining areas are still tried.
      ADD_FAILURE() << "accepted xyz";
    } catch (const CQorInvalidArgument& e) {
      EXPECT_STREQ(e.what(), message);
    }
  }
}

TEST_F(ObjectModel, TypedAccessorsReadAndWriteTheirProperties) {
  // Values are written through the typed setters and mostly read back as text by property id. A
  // setter tied to the wrong property would show up as an unchanged text.
  rc->SetSystemId(qor::common::CMacAddress("00:00:00:00:10:01"));
  rc->SetTeRouterId(qor::common::CIpAddress(10, 0, 0, 9));
  rc->SetRemainingTime(30);
  rc->SetL2WideMetric(16777214);
  rc->SetEnableBfd(true);
  rc->SetArea3("abcdef");
  EXPECT_EQ(rc->GetAsString(CIsisRouterConfig::PROP_SYSTEM_ID), "00:00:00:00:10:01");
  EXPECT_TRUE(rc->GetTeRouterIdHasValue());
  EXPECT_EQ(rc->GetTeRouterId().ToString(), "10.0.0.9");
  EXPECT_EQ(rc->GetAsString(CIsisRouterConfig::PROP_REMAINING_TIME), "30");
  EXPECT_EQ(rc->GetL2WideMetric(), 16777214u);
  EXPECT_TRUE(rc->GetEnableBfd());
  EXPECT_EQ(rc->GetArea3(), "abcdef");
  rc->SetTeRouterIdHasValue(false);
  EXPECT_EQ(rc->GetAsString(CIsisRouterConfig::PROP_TE_ROUTER_ID), "null");
  // The typed setter goes through the same range check as the text form: 99 is one below the lower
  // bound of 100.
  EXPECT_THROW(rc->SetLspSize(99), CQorInvalidArgument);
  nbr->SetNeighborSystemId(qor::common::CMacAddress("00:00:00:00:20:01"));
  EXPECT_EQ(nbr->GetAsString(CIsisLspNeighborConfig::PROP_NEIGHBOR_SYSTEM_ID), "00:00:00:00:20:01");
  v4->SetUpDown(1);
  // The bit is set on the IPv4 block but read with the id from CIsisRouteParams, because the
  // property is declared there and inherited by both families.
  EXPECT_EQ(v4->GetAsString(CIsisRouteParams::PROP_UP_DOWN), "1");
}

TEST_F(ObjectModel, ProtocolStateUpOnlyInStateUp) {
  // The states run from 0 to 5 without gaps, so counting upwards visits each of them.
  // GetProtoState must return the number unchanged.
  for (uint16_t state = CIsisRouterConfig::NONE; state <= CIsisRouterConfig::GR_HELPER; ++state) {
    rc->SetRouterState(state);
    EXPECT_EQ(rc->GetProtoState(), state);
    // The answer is not a boolean: 1 means up and 2 means not up. State 3, UP, gives 1; the other
    // five give 2, including GR and GR_HELPER.
    EXPECT_EQ(rc->GetIsProtoStateUp(), state == CIsisRouterConfig::UP ? 1 : 2) << state;
  }
  // 6 is the first number after GR_HELPER and names no state, so the typed setter refuses it.
  EXPECT_THROW(rc->SetRouterState(6), CQorInvalidArgument);
}

TEST_F(ObjectModel, TrivialOperationsAnswerAsTheHostExpects) {
  EXPECT_EQ(rc->GetProtocolName(), "Isis");
  EXPECT_EQ(rc->GetDaemon(), 0u);
  EXPECT_EQ(rc->GetFecInfo(7), "Invalid FEC");
  EXPECT_TRUE(rc->CanDeleteUsesIf());
  EXPECT_FALSE(rc->IsSingleton());
  // These two calls have nothing to compare afterwards. They are here to show that they return
  // without throwing, the second one even with a null interface.
  rc->ForceUnbind(v4);
  rc->OnInterfaceUpdate(nullptr);
}

TEST_F(ObjectModel, AdminTagChangesCountAsChangesOfTheBlock) {
  // The fixture has just created these objects, so they carry pending changes. The commit brings
  // the block to the clean state, without which the change to "modified" below could not be seen.
  CObjectChangeTracker::Instance().Commit();
  ASSERT_EQ(v4->GetObjectState(), STATE_CLEAN);
  // The tag is added through the collection and not through a setter of the block. The collection
  // must still report the change to the object that owns it.
  v4->GetAdminTag().Add(7);
  EXPECT_EQ(v4->GetObjectState(), STATE_MODIFIED);
  EXPECT_EQ(v4->GetConstAdminTag().GetValues(), std::vector<uint32_t>{7});
  // With 7 already in the list, the tags 8 to 16 add nine more and make ten, the upper bound. Tag
  // 17 would be the eleventh and is refused, and the count stays at 10.
  for (uint32_t t = 8; t < 17; ++t) v4->GetAdminTag().Add(t);
  EXPECT_THROW(v4->GetAdminTag().Add(17), CQorInvalidArgument);
  EXPECT_EQ(v4->GetConstAdminTag().Count(), 10u);
}

TEST_F(ObjectModel, RouteBlockRelationChangesReachItsEndpointHelper) {
  // The helper is held by reference and read again after each change below, so the checks see how
  // it follows the relations of the block.
  const auto& helper = v4->GetTrafficEndpointHelper();
  EXPECT_EQ(helper.GetEndpoint(), v4);
  ASSERT_EQ(helper.GetEndpointBlocks().size(), 1u);
  CScriptable* block = helper.GetEndpointBlocks()[0];
  // The helper must list the very network block that was created as the required child, not
  // another object of the same class.
  EXPECT_EQ(block, v4->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)));
  // Removing the block takes it out of the relation but leaves the object itself in place, which
  // is why the same pointer can be added again afterwards.
  v4->RemoveObject(*block);
  EXPECT_TRUE(helper.GetEndpointBlocks().empty());
  v4->AddObject(*block);
  // The block has to be back before the next checks: the second IPv4 network block is refused
  // because the single place is already taken. The IPv6 route block refuses one for another
  // reason, as it has no relation to that class.
  EXPECT_EQ(helper.GetEndpointBlocks().size(), 1u);
  // A block may hold only one network block, of its own family.
  EXPECT_THROW(Create(qor::core::CIpv4NetworkBlock::CLASS_ID, v4), CQorInvalidArgument);
  EXPECT_THROW(Create(qor::core::CIpv4NetworkBlock::CLASS_ID, v6), CQorInvalidArgument);
}

TEST_F(ObjectModel, TreeFollowsTheRelations) {
  // A router holds at most one IS-IS router configuration; an LSP goes
  // only under a router configuration, routes and neighbours only under an LSP.
  EXPECT_THROW(Create(CIsisRouterConfig::CLASS_ID, router), CQorInvalidArgument);
  // The router is the parent of the router configuration, not of LSPs, and no relation joins it to
  // the LSP class directly. The next two cases skip a level of the tree in the same way.
  EXPECT_THROW(Create(CIsisLspConfig::CLASS_ID, router), CQorInvalidArgument);
  EXPECT_THROW(Create(CIpv4IsisRoutesConfig::CLASS_ID, rc), CQorInvalidArgument);
  EXPECT_THROW(Create(CIsisLspNeighborConfig::CLASS_ID, rc), CQorInvalidArgument);
  // A router configuration may hold LSPs without an upper limit, so a second one beside the
  // fixture's is accepted.
  EXPECT_NE(Create(CIsisLspConfig::CLASS_ID, rc), nullptr);
  // Deleting the router configuration takes everything under it along.
  rc->MarkDelete(true, true);
  // Marked objects can still be asked for their state, so the old pointers are used here. The list
  // type is written out because the four pointers have different classes and it could not be
  // deduced.
  for (CScriptable* o : std::initializer_list<CScriptable*>{lsp, nbr, v4, v6}) EXPECT_TRUE(o->IsDeleted());
}

TEST_F(ObjectModel, StateSummaryCountsStartAtZeroAndAreNotSaved) {
  // The fixture's router configuration made the project's summary; a port
  // without routers has none yet.
  CScriptable* port = Create(qor::core::CPort::CLASS_ID, CProject::GetCurrentActiveInstance());
  ASSERT_NE(port, nullptr);
  auto* s = dynamic_cast<CIsisStateSummary*>(Create(CIsisStateSummary::CLASS_ID, port));
  ASSERT_NE(s, nullptr);
  // Creating the summary under the port gives it the parent-child relation. The result relation is
  // a separate one and is added by hand, and the lookup on the next line goes through that one.
  ASSERT_TRUE(port->AddObject(*s, RelationType::ResultChild()));
  EXPECT_EQ(port->GetObject(ClassId(CIsisStateSummary::CLASS_ID), RelationType::ResultChild()), s);
  // Five of these counts are the class's own properties. The not-started, router-up and
  // router-down counts come from its parent class.
  const std::vector<uint32_t> counts = {
      s->GetIdleCount(),     s->GetInitCount(),       s->GetUpCount(),       s->GetGrCount(),
      s->GetGrHelperCount(), s->GetNotStartedCount(), s->GetRouterUpCount(), s->GetRouterDownCount()};
  EXPECT_EQ(counts, std::vector<uint32_t>(8, 0));
  // GetProperties returns the properties the class declares itself, so the loop covers its five
  // own counts and not the inherited ones.
  for (const CMetaProperty* p : s->GetMetaClass().GetProperties()) {
    EXPECT_EQ(p->GetMetaInfo().GetTag("noSave"), "true") << p->GetName();
    EXPECT_EQ(p->GetMetaInfo().GetTag("category"), "result") << p->GetName();
    // The flag exists twice, as a tag with the text "true" and as a typed field, and the two are
    // checked separately.
    EXPECT_TRUE(p->GetMetaInfo().noSave);
  }
  // The read-only mark describes the property to the outside and does not stop the typed setter
  // from writing the count.
  s->SetUpCount(2);
  EXPECT_EQ(s->GetUpCount(), 2u);
  // One summary per container.
  EXPECT_THROW(Create(CIsisStateSummary::CLASS_ID, port), CQorInvalidArgument);
}

TEST(ObjectModelClasses, AbstractClassesRefuseCreationWithTheirCppName) {
  // The ids of the classes that can't be created, each with the C++ name that must appear in the
  // message.
  const std::pair<uint32_t, const char*> abstract[] = {{0x0E006000, "CIsisRouteParams"},
                                                       {0x0E00D000, "CIsisCommand"},
                                                       {0x0E00E000, "CIsisLspCommand"},
                                                       {0x0E00F000, "CIsisLspNeighborCommand"},
                                                       {0x0E010000, "CIsisIpRouteCommand"}};
  for (const auto& [id, name] : abstract) {
    try {
      // No parent is passed. The creation must fail because the class is abstract, and the message
      // check below shows that this was the reason.
      Create(id, nullptr);
      ADD_FAILURE() << name << " was created";
    } catch (const CQorLogicError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Trying to create an abstract class : ") + name);
    }
    // An abstract class is still registered and can be described. It is only its creation that is
    // refused, and its tag says so.
    EXPECT_EQ(CMetaClassManager::Instance().GetClass(ClassId(id))->GetMetaInfo().GetTag("canCreate"),
              "false");
  }
  ObjectTestInterface::DestroyAllObjects();
}

TEST(ObjectModelClasses, RouterConfigurationDescription) {
  const CMetaClass& c = CIsisRouterConfig::GetMetaClassStatic();
  // The full tag table of one class, compared in one step, so that a tag too many is noticed as
  // well as a wrong or absent one.
  const TagInfo tags = {{"profile", "isis"},          {"displayName", "ISIS"},
                        {"name", "IsisRouterConfig"}, {"isReadOnly", "false"},
                        {"isInternal", "false"},      {"noSave", "false"},
                        {"isSingleton", "false"},     {"idlMapped", "isis"},
                        {"canCreate", "true"},        {"baseClass", "routing.travex.RouterConfig"},
                        {"id", "0x0E003000"},         {"ilMapped", "default"}};
  EXPECT_EQ(c.GetMetaInfo().tagInfo, tags);
  // Compares addresses: the parent must be the one registered meta-class of CRouterConfig and not
  // a description with equal contents.
  EXPECT_EQ(c.GetParent(), &qor::travex::CRouterConfig::GetMetaClassStatic());
  // Property ids run in order; the exceptions to the common tags.
  const auto& props = c.GetProperties();
  // The ids run from 0x0E003006 to 0x0E00301F. That is 0x19, or 25, steps and so 26 properties,
  // which means that no id in between is left out.
  ASSERT_EQ(props.size(), 26u);
  EXPECT_EQ(props.front()->GetPropertyId(), 0x0E003006u);
  EXPECT_EQ(props.back()->GetPropertyId(), 0x0E00301Fu);
  const MetaPropertyInfo& state = c.FindProperty("RouterState")->GetMetaInfo();
  EXPECT_EQ(state.GetTag("category"), "state");
  EXPECT_EQ(state.GetTag("onModifyNotifyMode"), "queued");
  EXPECT_TRUE(state.isReadOnly && state.noSave);
  // The properties checked from here on differ from the usual tags in one point each, except
  // Level, which stands for the common "periodic" notification.
  EXPECT_EQ(c.FindProperty("Area2")->GetMetaInfo().GetTag("idlMapped"), "false");
  EXPECT_EQ(c.FindProperty("EnableEventLog")->GetMetaInfo().GetTag("isInternal"), "true");
  EXPECT_EQ(c.FindProperty("TeRouterId")->GetMetaInfo().GetTag("nullable"), "true");
  EXPECT_EQ(c.FindProperty("Level")->GetMetaInfo().GetTag("onModifyNotifyMode"), "periodic");
  // Attributes in order.
  ASSERT_EQ(c.GetAttributes().size(), 2u);
  EXPECT_EQ(c.GetAttributes()[0]->GetName(), "EventMessageAllTypes");
  EXPECT_EQ(c.GetAttributes()[0]->GetValueAsString(), "AllEvents");
  EXPECT_EQ(c.GetAttributes()[1]->GetName(), "EventMessageDefaultTypes");
  EXPECT_EQ(c.GetAttributes()[1]->GetValueAsString(), "DefaultEvents");
}

// Every class's tag table as the host reads it.
TEST(ObjectModelClasses, ClassTagTables) {
  // What differs between the classes. The tags that are the same for each class are filled in by
  // the loop below.
  struct Row {
    uint32_t id;
    const char* name;
    const char* displayName;  // null: no "displayName" tag
    bool canCreate;
    const char* baseClass;
    bool mappedIsis;  // "idlMapped" "isis" and "ilMapped" "default", else both "na"
  };
  // The base class is written with its module when it belongs to the host, as in
  // "routing.travex.TeParams", and without one when it is a class of the plug-in, as in
  // "IsisRouteParams". The commands follow this too: the abstract ones name "framework.Command",
  // the concrete ones the abstract class above them.
  const Row rows[] = {
      {0x0E003000, "IsisRouterConfig", "ISIS", true, "routing.travex.RouterConfig", true},
      {0x0E004000, "IsisLspConfig", nullptr, true, "routing.travex.ChildObjectConfig", true},
      {0x0E005000, "IsisLspNeighborConfig", nullptr, true, "routing.travex.ChildObjectConfig", true},
      {0x0E001000, "IsisLevel1TeParams", nullptr, true, "routing.travex.TeParams", true},
      {0x0E002000, "IsisLevel2TeParams", nullptr, true, "routing.travex.TeParams", true},
      {0x0E006000, "IsisRouteParams", nullptr, false, "routing.travex.RouteParams", true},
      {0x0E007000, "Ipv4IsisRoutesConfig", nullptr, true, "IsisRouteParams", true},
      {0x0E008000, "Ipv6IsisRoutesConfig", nullptr, true, "IsisRouteParams", true},
      {0x0E01A000, "IsisStateSummary", nullptr, true, "routing.travex.RoutingStateSummary", false},
      {0x0E009000, "IsisDeviceGenProtocolParams", nullptr, true, "core.DeviceGenProtocolParams", false},
      {0x0E00D000, "IsisCommand", nullptr, false, "framework.Command", false},
      {0x0E00E000, "IsisLspCommand", nullptr, false, "framework.Command", false},
      {0x0E00F000, "IsisLspNeighborCommand", nullptr, false, "framework.Command", false},
      {0x0E010000, "IsisIpRouteCommand", nullptr, false, "framework.Command", false},
      {0x0E011000, "IsisStopHellosCommand", "Stop Hellos", true, "IsisCommand", false},
      {0x0E012000, "IsisResumeHellosCommand", "Resume Hellos", true, "IsisCommand", false},
      {0x0E013000, "IsisSetOverloadBitCommand", "Set Overload Bit", true, "IsisCommand", false},
      {0x0E014000, "IsisClearOverloadBitCommand", "Clear Overload Bit", true, "IsisCommand", false},
      {0x0E015000, "IsisZeroAgeLspCommand", "Zero Age LSPs", true, "IsisLspCommand", false},
      {0x0E016000, "IsisRemoveLspNeighborCommand", "Remove LSP Neighbors", true, "IsisLspNeighborCommand",
       false},
      {0x0E017000, "IsisReadvertiseLspsCommand", "Readvertise LSPs", true, "IsisCommand", false},
      {0x0E018000, "IsisWithdrawIpRoutesCommand", "Withdraw Routes", true, "IsisIpRouteCommand", false},
      {0x0E019000, "IsisRestartIsisRouterCommand", "Restart Router", true, "IsisCommand", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The class is looked up by id and not fetched through its own static getter, so the test also
    // shows that it was registered before.
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(r.id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), r.name);
    EXPECT_EQ(c->GetMetaInfo().description, "");
    std::map<std::string, std::string> expected = {{"profile", "isis"},
                                                   {"name", r.name},
                                                   {"isReadOnly", "false"},
                                                   {"isInternal", "false"},
                                                   {"noSave", "false"},
                                                   {"isSingleton", "false"},
                                                   {"idlMapped", r.mappedIsis ? "isis" : "na"},
                                                   {"canCreate", r.canCreate ? "true" : "false"},
                                                   {"baseClass", r.baseClass},
                                                   {"id", FormatId(r.id)},
                                                   {"ilMapped", r.mappedIsis ? "default" : "na"}};
    // The tag is expected only when the row has a display name. For a null entry the map stays
    // without it, so an empty "displayName" tag would fail the comparison.
    if (r.displayName) expected["displayName"] = r.displayName;
    const TagInfo& tags = c->GetMetaInfo().tagInfo;
    EXPECT_EQ(AsMap(tags), expected);
    // Turning the table into a map drops repeated keys, so a doubled tag would pass the comparison
    // above. The sizes of the original table and the expected map reveal it.
    EXPECT_EQ(tags.size(), expected.size());  // no key twice
  }
}

// The enumerations each class registers, with their value tables.
TEST(ObjectModelClasses, EnumerationTables) {
  using Table = std::vector<std::pair<std::string, uint32_t>>;
  // An enumeration is listed under the class that declares it. The IPv4 route block 0x0E007000 has
  // only its metric type, since the route type belongs to its parent 0x0E006000. The class
  // 0x0E009000 has its own copies of three tables from 0x0E003000. An empty entry is a check too:
  // that class must register none.
  const std::map<uint32_t, std::map<std::string, Table>> expected = {
      {0x0E003000,
       {{"EnumIsisIpVersion", {{"IPV4", 1}, {"IPV6", 2}, {"IPV4_AND_IPV6", 3}}},
        {"EnumIsisLevel", {{"LEVEL1", 1}, {"LEVEL2", 2}, {"LEVEL1_AND_2", 3}}},
        {"EnumIsisMetricMode", {{"NARROW", 1}, {"WIDE", 2}, {"NARROW_AND_WIDE", 3}}},
        {"EnumIsisRouterState",
         {{"NONE", 0}, {"IDLE", 1}, {"INIT", 2}, {"UP", 3}, {"GR", 4}, {"GR_HELPER", 5}}}}},
      {0x0E004000,
       {{"EnumLspLevel", {{"LEVEL1", 1}, {"LEVEL2", 2}}}, {"EnumLspCheckSum", {{"BAD", 0}, {"GOOD", 1}}}}},
      {0x0E006000, {{"EnumIsisRouteType", {{"INTERNAL", 1}, {"EXTERNAL", 2}}}}},
      {0x0E007000, {{"EnumIsisMetricType", {{"INTERNAL", 1}, {"EXTERNAL", 2}}}}},
      {0x0E009000,
       {{"EnumIsisIpVersion", {{"IPV4", 1}, {"IPV6", 2}, {"IPV4_AND_IPV6", 3}}},
        {"EnumIsisLevel", {{"LEVEL1", 1}, {"LEVEL2", 2}, {"LEVEL1_AND_2", 3}}},
        {"EnumIsisMetricMode", {{"NARROW", 1}, {"WIDE", 2}, {"NARROW_AND_WIDE", 3}}}}},
      {0x0E005000, {}},
      {0x0E001000, {}},
      {0x0E002000, {}},
      {0x0E008000, {}},
      {0x0E01A000, {}},
  };
  for (const auto& [id, enums] : expected) {
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(id));
    ASSERT_NE(c, nullptr);
    // Collects what is registered into the same shape as the expectation. One comparison then
    // finds wrong values, wrong order within a table, and enumerations that are absent or surplus.
    std::map<std::string, Table> got;
    for (const auto& [name, e] : c->GetMetaInfo().enumerations) {
      EXPECT_FALSE(e.isFlags) << name;
      got[name] = e.entries;
    }
    EXPECT_EQ(got, enums) << c->GetName();
  }
}

// Every own property of the object classes: description, tag table and validator.
TEST(ObjectModelClasses, PropertyDescriptions) {
  // One property as a row. The last two columns are small texts which the loop below takes apart,
  // so that a row states only what is special about the property.
  struct Row {
    uint32_t cls;
    PropId id;
    const char* name;
    const char* type;
    const char* def;  // the "default" tag
    const char* displayName;
    const char* allowed;  // "", "enum <name>", "range <lo> <hi>" or "regex <expression>|<message>"
    const char* other;    // exceptions to the common tags, as words
  };
  // A pattern and its message are joined by a bar. The patterns of Area 2 and 3 contain a bar of
  // their own, before "^$", so the loop splits at the last one, and a message must not contain a
  // bar.
  const char* kArea = "regex ^[a-fA-F0-9]{6,28}$|Area 1 must contain 6 - 28 HEX values";
  const char* kArea2 = "regex ^[a-fA-F0-9]{6,28}$|^$|Area 2 must contain 6 - 28 HEX values";
  const char* kArea3 = "regex ^[a-fA-F0-9]{6,28}$|^$|Area 3 must contain 6 - 28 HEX values";
  // Rows of one class must be in id order, because the expected id list is built from them in the
  // order they stand. AdminTag has an empty "allowed" column although it is limited to ten
  // elements: that limit is part of the list bounds, not of a validator.
  const Row rows[] = {
      {0x0E003000, 0x0E003006, "IpVersion", "u8", "IPV4", "IP Version", "enum EnumIsisIpVersion", ""},
      {0x0E003000, 0x0E003007, "Level", "u8", "LEVEL2", "Level", "enum EnumIsisLevel", ""},
      {0x0E003000, 0x0E003008, "SystemId", "mac", "00:00:00:00:00:01", "System ID", "", ""},
      {0x0E003000, 0x0E003009, "CircuitId", "u8", "1", "Circuit ID", "range 0 255", ""},
      {0x0E003000, 0x0E00300A, "Area1", "string", "000001", "Area 1", kArea, "notmapped"},
      {0x0E003000, 0x0E00300B, "Area2", "string", "", "Area 2", kArea2, "notmapped"},
      {0x0E003000, 0x0E00300C, "Area3", "string", "", "Area 3", kArea3, "notmapped"},
      {0x0E003000, 0x0E00300D, "HelloInterval", "u16", "10", "Hello Interval (sec)", "range 1 300", ""},
      {0x0E003000, 0x0E00300E, "HelloMultiplier", "u16", "3", "Hello Multiplier", "range 1 100", ""},
      {0x0E003000, 0x0E00300F, "PsnInterval", "u16", "2", "PSN Interval (sec)", "range 1 20", ""},
      {0x0E003000, 0x0E003010, "FloodDelay", "u16", "33", "Flood Delay (ms)", "range 33 3000", ""},
      {0x0E003000, 0x0E003011, "LspRefreshTime", "u16", "900", "LSP Refresh Time (sec)", "range 1 65535", ""},
      {0x0E003000, 0x0E003012, "RetransmissionInterval", "u16", "5", "Retransmission Interval (sec)",
       "range 1 100", ""},
      {0x0E003000, 0x0E003013, "LspSize", "u16", "1492", "LSP Size", "range 100 1492", ""},
      {0x0E003000, 0x0E003014, "TeRouterId", "ip", "null", "TE Router ID", "", "nullable"},
      {0x0E003000, 0x0E003015, "MetricMode", "u8", "NARROW_AND_WIDE", "Metric Mode",
       "enum EnumIsisMetricMode", ""},
      {0x0E003000, 0x0E003016, "L1Metric", "u8", "1", "L1 Metric", "range 1 63", ""},
      {0x0E003000, 0x0E003017, "L1WideMetric", "u32", "1", "L1 Wide Metric", "range 0 16777214", ""},
      {0x0E003000, 0x0E003018, "L2Metric", "u8", "1", "L2 Metric", "range 1 63", ""},
      {0x0E003000, 0x0E003019, "L2WideMetric", "u32", "1", "L2 Wide Metric", "range 0 16777214", ""},
      {0x0E003000, 0x0E00301A, "EnableGracefulRestart", "bool", "false", "Enable Graceful Restart", "", ""},
      {0x0E003000, 0x0E00301B, "T1Timer", "u16", "3", "T1 Timer (sec)", "range 0 65535", ""},
      {0x0E003000, 0x0E00301C, "RemainingTime", "u16", "null", "Remaining Time (sec)", "range 0 65535",
       "nullable"},
      {0x0E003000, 0x0E00301D, "EnableEventLog", "bool", "false", "Enable Event Log", "", "internal"},
      {0x0E003000, 0x0E00301E, "EnableBfd", "bool", "false", "Enable BFD", "", ""},
      {0x0E003000, 0x0E00301F, "RouterState", "u16", "NONE", "Router State", "enum EnumIsisRouterState",
       "state nosave readonly queued"},
      {0x0E004000, 0x0E004002, "Level", "u8", "LEVEL2", "Level", "enum EnumLspLevel", ""},
      {0x0E004000, 0x0E004003, "SystemId", "mac", "00:00:00:00:00:00", "System ID", "", ""},
      {0x0E004000, 0x0E004004, "NeighborPseudonodeId", "u8", "0", "Pseudonode ID", "range 0 255", ""},
      {0x0E004000, 0x0E004005, "Lifetime", "u16", "1200", "Lifetime (sec)", "range 0 65535", ""},
      {0x0E004000, 0x0E004006, "SeqNum", "u32", "0x1", "Sequence Number", "range 0 4294967295", "hex"},
      {0x0E004000, 0x0E004007, "Att", "bool", "false", "Attached Bit Set", "", ""},
      {0x0E004000, 0x0E004008, "Ol", "bool", "false", "Overload Bit Set", "", ""},
      {0x0E004000, 0x0E004009, "CheckSum", "u8", "GOOD", "Checksum", "enum EnumLspCheckSum", ""},
      {0x0E004000, 0x0E00400A, "TeRouterId", "ip", "null", "TE Router ID", "", "nullable"},
      {0x0E005000, 0x0E005003, "NeighborSystemId", "mac", "00:00:00:00:00:00", "Neighbor System ID", "", ""},
      {0x0E005000, 0x0E005004, "NeighborPseudonodeId", "u8", "0", "Pseudonode System ID", "range 0 255", ""},
      {0x0E005000, 0x0E005005, "Metric", "u8", "1", "Narrow Metric", "range 0 63", ""},
      {0x0E005000, 0x0E005006, "WideMetric", "u32", "1", "Wide Metric", "range 0 16777214", ""},
      {0x0E006000, 0x0E006001, "RouteType", "u8", "INTERNAL", "Route Type", "enum EnumIsisRouteType", ""},
      {0x0E006000, 0x0E006002, "WideMetric", "u32", "1", "Wide Metric", "range 0 16777214", ""},
      {0x0E006000, 0x0E006003, "UpDown", "u8", "0", "Up/Down Bit Set", "range 0 1", ""},
      {0x0E007000, 0x0E007003, "MetricType", "u8", "INTERNAL", "Metric Type", "enum EnumIsisMetricType", ""},
      {0x0E007000, 0x0E007004, "Metric", "u8", "1", "Narrow Metric", "range 1 63", ""},
      {0x0E007000, 0x0E007005, "AdminTag", "u32", "0", "Admin Tag", "", "list 0 10"},
      {0x0E01A000, 0x0E01A005, "IdleCount", "u32", "0", "Idle Count", "", "result nosave readonly"},
      {0x0E01A000, 0x0E01A006, "InitCount", "u32", "0", "Init Count", "", "result nosave readonly"},
      {0x0E01A000, 0x0E01A007, "UpCount", "u32", "0", "Up Count", "", "result nosave readonly"},
      {0x0E01A000, 0x0E01A008, "GrCount", "u32", "0", "GR Count", "", "result nosave readonly"},
      {0x0E01A000, 0x0E01A009, "GrHelperCount", "u32", "0", "GR Helper Count", "", "result nosave readonly"},
      {0x0E009000, 0x0E009002, "IpVersion", "u8", "IPV4", "IP Version", "enum EnumIsisIpVersion", ""},
      {0x0E009000, 0x0E009003, "Level", "u8", "LEVEL2", "Level", "enum EnumIsisLevel", ""},
      {0x0E009000, 0x0E009004, "SystemId", "mac", "00:00:00:00:00:01", "System ID", "", ""},
      {0x0E009000, 0x0E009005, "SystemIdStep", "mac", "00:00:00:00:00:01", "System ID Step", "", ""},
      {0x0E009000, 0x0E009006, "Area", "string", "000001", "Area",
       "regex ^[a-fA-F0-9]{6,28}$|Area must contain 6 - 28 HEX values", ""},
      {0x0E009000, 0x0E009007, "MetricMode", "u8", "NARROW_AND_WIDE", "Metric Mode",
       "enum EnumIsisMetricMode", ""},
      {0x0E009000, 0x0E009008, "EnableGracefulRestart", "bool", "false", "Enable Graceful Restart", "", ""},
      {0x0E009000, 0x0E009009, "EnableBfd", "bool", "false", "Enable BFD", "", ""},
      {0x0E00D000, 0x0E00D002, "RouterList", "handle", "0", "Isis Router Handle List", "", "input"},
      {0x0E00E000, 0x0E00E002, "IsisLspList", "handle", "0", "ISIS LSP Handle List", "", "input"},
      {0x0E00F000, 0x0E00F002, "IsisLspNeighborList", "handle", "0", "ISIS LSP Neighbor Handle List", "",
       "input"},
      {0x0E010000, 0x0E010002, "IsisIpRouteList", "handle", "0", "ISIS IP Route Handle List", "", "input"},
  };
  // Own properties, in id order, of each class of the table; the TE
  // parameters and the IPv6 route block have none.
  std::map<uint32_t, std::vector<PropId>> expectedIds = {
      {0x0E001000, {}}, {0x0E002000, {}}, {0x0E008000, {}}};
  // The first row of a class creates its entry and the later ones extend it. The three classes
  // entered above by hand have no row, and without those entries they would not be checked at all.
  for (const Row& r : rows) expectedIds[r.cls].push_back(r.id);
  for (const auto& [cls, ids] : expectedIds) {
    std::vector<PropId> got;
    for (const CMetaProperty* p : CMetaClassManager::Instance().GetClass(ClassId(cls))->GetProperties())
      got.push_back(p->GetPropertyId());
    // Comparing the whole list catches a property that is registered but has no row, which the
    // loop over the rows alone would miss.
    EXPECT_EQ(got, ids) << FormatId(cls);
  }
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + FormatId(r.id));
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(r.cls));
    ASSERT_NE(c, nullptr);
    const CMetaProperty* p = c->FindProperty(r.id);
    ASSERT_NE(p, nullptr);
    // The lookup by id may also find an inherited property. This makes sure that the property is
    // declared by the class named in the row.
    ASSERT_EQ(p->GetMetaClass(), c);
    const MetaPropertyInfo& m = p->GetMetaInfo();
    // A space on both sides lets each word be searched together with its spaces, so that only
    // whole words match. "state nosave" becomes " state nosave ", in which " state " and " nosave
    // " are found but " save " is not.
    const std::string other = std::string(" ") + r.other + " ";
    auto has = [&](const char* word) {
      return other.find(std::string(" ") + word + " ") != std::string::npos;
    };
    const bool input = has("input");
    int minOccurs = 1, maxOccurs = 1;
    // Input properties are handle lists without an upper limit, expressed as 0 and -1. The other
    // properties hold exactly one value unless the row says "list".
    if (input) minOccurs = 0, maxOccurs = -1;
    if (has("list")) {
      // Reads the two numbers after the word. For "list 0 10" the stream starts behind "list" and
      // gives 0 and 10.
      std::istringstream in(other.substr(other.find("list") + 4));
      in >> minOccurs >> maxOccurs;
    }
    // The first matching word decides, and a row with none of them is plain configuration.
    const std::string category = input           ? "input"
                                 : has("state")  ? "state"
                                 : has("result") ? "result"
                                                 : "config";
    // Input lists send no notification at all. The other properties are periodic unless the row
    // says "queued", as RouterState does.
    const std::string notify = input ? "none" : has("queued") ? "queued" : "periodic";
    const char* mapped = has("notmapped") ? "false" : "true";
    auto flag = [&](const char* word) { return has(word) ? "true" : "false"; };
    // The full tag table as it follows from the row. The two mapping tags take the same value, and
    // an upper bound below zero is written as "unbounded". AdminTag thus gets "0" and "10", and an
    // input list gets "0" and "unbounded".
    const std::map<std::string, std::string> expectedTags = {
        {"category", category},
        {"collectionType", "vector"},
        {"displayName", r.displayName},
        {"name", r.name},
        {"minOccurs", std::to_string(minOccurs)},
        {"format", has("hex") ? "hex" : "number"},
        {"default", r.def},
        {"isInternal", flag("internal")},
        {"isDeprecated", "false"},
        {"isDataStream", "false"},
        {"noSave", flag("nosave")},
        {"isReadOnly", flag("readonly")},
        {"nullable", flag("nullable")},
        {"maxOccurs", maxOccurs < 0 ? "unbounded" : std::to_string(maxOccurs)},
        {"idlMapped", mapped},
        {"onModifyNotifyMode", notify},
        {"type", r.type},
        {"id", FormatId(r.id)},
        {"ilMapped", mapped}};
    EXPECT_EQ(AsMap(m.tagInfo), expectedTags);
    // As with the classes, the map would hide a repeated key, so the number of tags is compared as
    // well.
    EXPECT_EQ(m.tagInfo.size(), expectedTags.size());
    // From here on the typed fields are compared. They state the same facts as the tags but are
    // read separately, so a tag and its field can't drift apart unnoticed.
    EXPECT_EQ(m.name, r.name);
    EXPECT_EQ(m.typeName, r.type);
    EXPECT_EQ(m.description, "");
    EXPECT_EQ(m.minOccurs, minOccurs);
    EXPECT_EQ(m.maxOccurs, maxOccurs);
    EXPECT_EQ(m.isInternal, has("internal"));
    EXPECT_FALSE(m.isDeprecated || m.isDataStream);
    EXPECT_EQ(m.noSave, has("nosave"));
    EXPECT_EQ(m.isReadOnly, has("readonly"));
    EXPECT_EQ(m.nullable, has("nullable"));
    EXPECT_EQ(m.onModifyNotifyMode, input           ? NotifyMode::NONE
                                    : has("queued") ? NotifyMode::QUEUED
                                                    : NotifyMode::PERIODIC);
    // Enumeration owner and name; validator.
    const std::string allowed = r.allowed;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with "enum ". The name is what follows these five characters.
    if (allowed.rfind("enum ", 0) == 0) {
      EXPECT_EQ(m.enumClassId, ClassId(r.cls));
      EXPECT_EQ(m.enumName, allowed.substr(5));
    } else {
      // Without an enumeration the owner id is zero and the name is empty.
      EXPECT_EQ(m.enumClassId, ClassId(0));
      EXPECT_EQ(m.enumName, "");
    }
    const PropValidatorImpl* v = p->GetValidator().GetImpl();
    if (allowed.rfind("range ", 0) == 0) {
      // 64 bits hold the largest bound in the table, 4294967295, and can be compared with the
      // limits of each of the three widths without loss.
      uint64_t lo = 0, hi = 0;
      std::istringstream(allowed.substr(6)) >> lo >> hi;
      ASSERT_NE(v, nullptr);
      // The validator is a template over the type of the property, so the cast must name the same
      // width. For a u8 property with a 16-bit validator the cast gives null and the test stops
      // there.
      if (std::string(r.type) == "u8") {
        auto* n = dynamic_cast<const NumericValidator<uint8_t>*>(v);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetMin(), lo);
        EXPECT_EQ(n->GetMax(), hi);
      } else if (std::string(r.type) == "u16") {
        auto* n = dynamic_cast<const NumericValidator<uint16_t>*>(v);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetMin(), lo);
        EXPECT_EQ(n->GetMax(), hi);
      } else {
        // The ranges left at this point belong to u32 properties. A range on a property of another
        // type would need its own branch.
        auto* n = dynamic_cast<const NumericValidator<uint32_t>*>(v);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetMin(), lo);
        EXPECT_EQ(n->GetMax(), hi);
      }
    } else if (allowed.rfind("regex ", 0) == 0) {
      auto* x = dynamic_cast<const RegExpValidator*>(v);
      ASSERT_NE(x, nullptr);
      const std::string spec = allowed.substr(6);
      // The last bar separates the two parts. For Area 2 the expression keeps its inner bar,
      // "^[a-fA-F0-9]{6,28}$|^$", and the message starts at "Area 2".
      const size_t bar = spec.rfind('|');
      EXPECT_EQ(x->GetExpression(), spec.substr(0, bar));
      EXPECT_EQ(x->GetMessage(), spec.substr(bar + 1));
    } else {
      // Enumerations arrive here too and must have no validator object. Their unknown names and
      // numbers are refused all the same, as the tests with "IPV5" and state 6 show, so that check
      // does not come from this object.
      EXPECT_EQ(v, nullptr);
    }
  }
}

TEST(ObjectModelClasses, RelationsAreDescribedWithTheirIds) {
  // One relation with its two ends and bounds, where -1 as the upper bound means no limit.
  struct Rel {
    uint32_t id;
    const char* name;
    uint32_t src, dst;
    int min, max;
    RelationTypeId type;
    const char* srcRef;
    const char* dstRef;
  };
  // The source is the parent end in each row, whether the name begins with "Parent" or "Child".
  // The summary appears twice for the project and twice for the port, once as an ordinary child
  // and once as a result. The bounds 1 and 1 mark the required children.
  const Rel rels[] = {
      {0x0E003003, "ParentRouter", 0x01007000, 0x0E003000, 0, 1, PARENT_CHILD, "core.Router",
       "IsisRouterConfig"},
      {0x0E003004, "ChildIsisLevel1TeParams", 0x0E003000, 0x0E001000, 1, 1, PARENT_CHILD, "IsisRouterConfig",
       "IsisLevel1TeParams"},
      {0x0E003005, "ChildIsisLevel2TeParams", 0x0E003000, 0x0E002000, 1, 1, PARENT_CHILD, "IsisRouterConfig",
       "IsisLevel2TeParams"},
      {0x0E004001, "ParentIsisRouterConfig", 0x0E003000, 0x0E004000, 0, -1, PARENT_CHILD, "IsisRouterConfig",
       "IsisLspConfig"},
      {0x0E005001, "ParentIsisLspConfig", 0x0E004000, 0x0E005000, 0, -1, PARENT_CHILD, "IsisLspConfig",
       "IsisLspNeighborConfig"},
      {0x0E005002, "ChildTeParams", 0x0E005000, 0x06006000, 1, 1, PARENT_CHILD, "IsisLspNeighborConfig",
       "routing.travex.TeParams"},
      {0x0E007001, "ParentIsisRouteParams", 0x0E004000, 0x0E007000, 0, -1, PARENT_CHILD, "IsisLspConfig",
       "Ipv4IsisRoutesConfig"},
      {0x0E007002, "ChildNetworkBlock", 0x0E007000, 0x0101C000, 1, 1, PARENT_CHILD, "Ipv4IsisRoutesConfig",
       "core.Ipv4NetworkBlock"},
      {0x0E008001, "ParentIsisRouteParams", 0x0E004000, 0x0E008000, 0, -1, PARENT_CHILD, "IsisLspConfig",
       "Ipv6IsisRoutesConfig"},
      {0x0E008002, "ChildNetworkBlock", 0x0E008000, 0x0101D000, 1, 1, PARENT_CHILD, "Ipv6IsisRoutesConfig",
       "core.Ipv6NetworkBlock"},
      {0x0E009001, "ParentRouterGenParams", 0x01053000, 0x0E009000, 0, -1, PARENT_CHILD,
       "core.RouterGenParams", "IsisDeviceGenProtocolParams"},
      {0x0E01A001, "SummaryParentProject", 0x00003000, 0x0E01A000, 0, 1, PARENT_CHILD, "framework.Project",
       "IsisStateSummary"},
      {0x0E01A002, "ProjectSummaryResult", 0x00003000, 0x0E01A000, 0, 1, RESULT_CHILD, "framework.Project",
       "IsisStateSummary"},
      {0x0E01A003, "SummaryParentPort", 0x01028000, 0x0E01A000, 0, 1, PARENT_CHILD, "core.Port",
       "IsisStateSummary"},
      {0x0E01A004, "PortSummaryResult", 0x01028000, 0x0E01A000, 0, 1, RESULT_CHILD, "core.Port",
       "IsisStateSummary"},
  };
  for (const Rel& r : rels) {
    // The lookup uses the id because names repeat: "ParentIsisRouteParams" and "ChildNetworkBlock"
    // each occur for both address families.
    const MetaRelationInfo* m = CRelationManager::Instance().FindById(r.id);
    ASSERT_NE(m, nullptr) << r.name;
    EXPECT_EQ(m->name, r.name);
    EXPECT_EQ(m->srcClassId, ClassId(r.src)) << r.name;
    EXPECT_EQ(m->dstClassId, ClassId(r.dst)) << r.name;
    EXPECT_EQ(m->minOccurs, r.min) << r.name;
    EXPECT_EQ(m->maxOccurs, r.max) << r.name;
    EXPECT_EQ(m->typeCode, r.type) << r.name;
    // The typed name is the short form, while the "type" tag below carries the module in front, as
    // in "framework.ResultChild".
    EXPECT_EQ(m->typeName, r.type == RESULT_CHILD ? "ResultChild" : "ParentChild") << r.name;
    EXPECT_TRUE(m->saveAtSource && !m->isInternal && !m->allowDuplicate) << r.name;
    // Writes a bound the way the tags do: -1 becomes "unbounded", and other numbers become their
    // digits.
    auto count = [](int n) { return n < 0 ? std::string("unbounded") : std::to_string(n); };
    const std::map<std::string, std::string> tags = {
        {"srcName", "none"},
        {"dstName", "none"},
        {"srcClassRef", r.srcRef},
        {"dstClassRef", r.dstRef},
        {"minOccurs", count(r.min)},
        {"maxOccurs", count(r.max)},
        {"isInternal", "false"},
        {"embedDstInIlClass", "false"},
        {"embedSrcInIlClass", "false"},
        {"allowDuplicate", "false"},
        {"saveAtSource", "true"},
        {"type", r.type == RESULT_CHILD ? "framework.ResultChild" : "framework.ParentChild"},
        {"id", FormatId(r.id)},
        {"name", r.name}};
    EXPECT_EQ(AsMap(m->tagInfo), tags) << r.name;
  }
  EXPECT_EQ(CRelationManager::Instance().FindById(0x0E005002)->GetTag("dstClassRef"),
            "routing.travex.TeParams");
  EXPECT_EQ(CRelationManager::Instance().FindById(0x0E01A002)->GetTag("type"), "framework.ResultChild");
}

TEST(ObjectModelClasses, EveryLoadedClassFollowsItsParent) {
  const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
  // Position in the registration order. A class that is not in the list gets the length of the
  // list, which lies after each registered one.
  auto pos = [&](const CMetaClass* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
  for (const auto& step : GetLoadSteps()) {
    // A step without a class id has no class to look up, so there is nothing to compare for it.
    if (!step.classId) continue;
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(step.classId));
    if (!c) continue;  // built by a later part of the plug-in
    ASSERT_NE(c->GetParent(), nullptr) << step.what;
    // A class refers to its parent, which must therefore be registered first. The comparison
    // allows other classes to stand between the two.
    EXPECT_LT(pos(c->GetParent()), pos(c)) << step.what;
    // The load step names the C++ class and the meta-class the registered name, which differ by
    // the leading C: "CIsisLspConfig" belongs to "IsisLspConfig".
    EXPECT_EQ(std::string("C") + c->GetName(), step.what);
  }
  // Route blocks come first in the load order, so their abstract parent is
  // built while the first is.
  EXPECT_EQ(pos(&CIsisRouteParams::GetMetaClassStatic()) + 1,
            pos(&CIpv4IsisRoutesConfig::GetMetaClassStatic()));
}

}  // namespace
