// The protocol object and the results handler.
#include <gtest/gtest.h>

#include "IsisProtocol.h"
#include "IsisRouterConfig.h"
#include "qor/core/Router.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

// Stands in for the router control here (this program's definition takes
// precedence over the library's), so the test sees what the protocol hands it.
namespace {
// Each record keeps its own copy of the list it was given, so it stays readable after the caller's
// vector is gone.
struct StartStopCall {
  bool start;
  qor::framework::ScriptableVec routers;
};
std::vector<StartStopCall> gStartStopCalls;
}  // namespace

// Touches no router and reports success whatever it is given.
bool qor::isis::CIsisRouterConfig::StartStopMultipleRouters(bool start,
                                                            const qor::framework::ScriptableVec& objects) {
  gStartStopCalls.push_back({start, objects});
  return true;
}

namespace {

using namespace qor::framework;
using qor::isis::GetIsisProtocol;

TEST(IsisProtocol, Answers) {
  const auto& p = GetIsisProtocol();
  EXPECT_EQ(&p, &GetIsisProtocol());  // one instance
  EXPECT_EQ(p.GetProtocolFlags(), 0u);
  EXPECT_EQ(p.GetProtocolName(), "Isis");
  EXPECT_EQ(p.GetProtocolCategory(), "Routing");
  EXPECT_EQ(p.GetProtocolVersion(), 1u);
  EXPECT_EQ(p.GetProtocolLayer(), 5u);
  EXPECT_EQ(p.GetStartOrder(), 3u);
  EXPECT_EQ(p.GetStopOrder(), 3u);
  EXPECT_EQ(p.GetManagedProtocolConfigType(), std::vector<ClassId>{ClassId(0x0E003000)});
}

// Each list starts with one entry so that a call which replaced the contents, instead of
// appending, would fail.
TEST(IsisProtocol, CommandPairsAppendFivePairs) {
  std::vector<ClassId> first{ClassId(1)}, second{ClassId(2)};
  EXPECT_EQ(GetIsisProtocol().GetCommandPairs(first, second), ClassId(0x0E003000));
  EXPECT_EQ(first, (std::vector<ClassId>{1, 0x0E011000, 0x0E016000, 0x0E015000, 0x0E018000, 0x0E014000}));
  // The lists pair up by index: 0x0E016000 at index 2 goes with 0x0E017000 here. That second id
  // recurs at indexes 3 and 4, so dropping duplicates would break the pairing.
  EXPECT_EQ(second, (std::vector<ClassId>{2, 0x0E012000, 0x0E017000, 0x0E017000, 0x0E017000, 0x0E013000}));
  // The routing-protocol base appends nothing and answers 0.
  struct Plain : qor::travex::CRoutingProtocol {
    // Only the name is overridden, so the GetCommandPairs call below runs the inherited version.
    std::string GetProtocolName() const override { return "x"; }
  } plain;
  std::vector<ClassId> a, b;
  EXPECT_EQ(plain.GetCommandPairs(a, b), ClassId(0));
  EXPECT_TRUE(a.empty() && b.empty());
}

TEST(IsisProtocol, StartStopAllAndClearResultsGoToTheRoutingCore) {
  // Both request logs are static and may hold entries from earlier tests, which would upset the
  // exact counts below.
  qor::travex::CStartStopRoutingProtocol::ClearRequests();
  qor::travex::CResultsClearRoutingCommand::ClearRequests();
  GetIsisProtocol().StartStopProtocol(true);
  GetIsisProtocol().StartStopProtocol(false);
  GetIsisProtocol().ClearResult();
  const auto& ss = qor::travex::CStartStopRoutingProtocol::GetRequests();
  // Stops the test here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(ss.size(), 2u);
  EXPECT_TRUE(ss[0].start);
  EXPECT_FALSE(ss[1].start);
  EXPECT_EQ(ss[0].protocolName, "Isis");
  EXPECT_EQ(ss[0].configClass, ClassId(0x0E003000));
  // One inner list per request: the single ClearResult call yields one request, naming just
  // "Isis".
  EXPECT_EQ(qor::travex::CResultsClearRoutingCommand::GetRequests(),
            (std::vector<std::vector<std::string>>{{"Isis"}}));
}

TEST(IsisProtocol, StartStopByHandlesGoesToTheRouterConfigurationsInListOrder) {
  CScriptableCreator creator;
  CProject* project = CProject::GetCurrentActiveInstance();
  CScriptable* r1 = creator.Create(ClassId(qor::core::CRouter::CLASS_ID), project, true, true, 0);
  CScriptable* r2 = creator.Create(ClassId(qor::core::CRouter::CLASS_ID), project, true, true, 0);
  // The parent matters: rc1 sits under r1 and rc2 under r2, which the lookup through r1's handle
  // relies on.
  CScriptable* rc1 = creator.Create(ClassId(0x0E003000), r1, true, true, 0);
  CScriptable* rc2 = creator.Create(ClassId(0x0E003000), r2, true, true, 0);
  ASSERT_TRUE(rc1 && rc2);
  gStartStopCalls.clear();
  // A handle of another class contributes the router configurations under it.
  GetIsisProtocol().StartStopProtocol(true, {rc2->GetObjectHandle(), rc1->GetObjectHandle()});
  // r1 is a router, not a configuration, so it must resolve to rc1 alone; rc2 belongs to r2.
  GetIsisProtocol().StartStopProtocol(false, {r1->GetObjectHandle()});
  ASSERT_EQ(gStartStopCalls.size(), 2u);
  EXPECT_TRUE(gStartStopCalls[0].start);
  // The handles were passed in reverse creation order, so a list sorted by creation, {rc1, rc2},
  // would fail.
  EXPECT_EQ(gStartStopCalls[0].routers, (ScriptableVec{rc2, rc1}));
  EXPECT_FALSE(gStartStopCalls[1].start);
  EXPECT_EQ(gStartStopCalls[1].routers, (ScriptableVec{rc1}));
  // The log still holds pointers to these objects afterwards; clear it before using its entries
  // again.
  ObjectTestInterface::DestroyAllObjects();
}

TEST(IsisResultsHandler, NameAndResultTypesInOrder) {
  const auto& h = qor::isis::GetIsisResultsHandler();
  EXPECT_EQ(h.GetName(), "CIsisResultsHandler");
  // Vector equality checks order too, so swapping the two pairs would fail.
  EXPECT_EQ(h.GetResultTypes(),
            (std::vector<qor::core::ResultType>{{ClassId(0x00003000), ClassId(0x0E01A000)},
                                                {ClassId(0x01028000), ClassId(0x0E01A000)}}));
}

}  // namespace
