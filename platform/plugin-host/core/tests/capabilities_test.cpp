// The capability database and the event-message subscriptions.
#include <gtest/gtest.h>

#include "qor/core/Capabilities.h"
#include "qor/core/EventMessages.h"
#include "qor/core/Port.h"
#include "qor/core/Router.h"
#include "qor/core/testing/RcmTestInterface.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::core;

// The class is chosen by T::CLASS_ID and the result is cast back to T, so an object of another
// class would come back as a null pointer. The tests here use the result unchecked.
template <typename T>
T* Make(CScriptable* parent) {
  CScriptableCreator creator;
  return dynamic_cast<T*>(creator.Create(ClassId(T::CLASS_ID), parent));
}

// Capability values and subscriptions sit in process-wide instances, not in the fixture, so they
// are cleared after each test along with the objects they refer to.
class CapabilitiesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RcmTestInterface::Reset();
    CEventMessageResultHandler::Instance().Clear();
    ObjectTestInterface::DestroyAllObjects();
  }
  // The key is made of the port's context and the group; the name then selects the value under
  // that key. A null pointer means there is no such value. The database mutex is taken before the
  // read and released on return.
  static const RcmCapability* Lookup(CPort& port, const std::string& group, const std::string& name) {
    RcmKey key;
    RcmKeyMgr::GetLookupKey(port.GetRcmContext(), group, key);
    CLock lock(RcmDBMgr::Instance().GetMutex());
    return RcmDBMgr::Instance().GetCapabilityPtr_(key, name);
  }
};

// The same group and name hold the number 7 on one port and the text "seven" on the other, so
// neither write may reach the other port's value. A lookup that differs only in group or only in
// name finds nothing.
TEST_F(CapabilitiesTest, ValuesArePerPortGroupAndName) {
  CProject* project = CProject::GetCurrentActiveInstance();
  CPort* p1 = Make<CPort>(project);
  CPort* p2 = Make<CPort>(project);
  RcmTestInterface::SetCapability(*p1, "Routing", "ISIS/max", 7);
  RcmTestInterface::SetCapability(*p2, "Routing", "ISIS/max", std::string("seven"));
  const RcmCapability* c1 = Lookup(*p1, "Routing", "ISIS/max");
  ASSERT_NE(c1, nullptr);
  EXPECT_TRUE(c1->HoldsInt());
  EXPECT_EQ(c1->GetInt(), 7);
  const RcmCapability* c2 = Lookup(*p2, "Routing", "ISIS/max");
  ASSERT_NE(c2, nullptr);
  EXPECT_FALSE(c2->HoldsInt());
  EXPECT_EQ(Lookup(*p1, "Other", "ISIS/max"), nullptr);
  EXPECT_EQ(Lookup(*p1, "Routing", "ISIS/min"), nullptr);
  RcmTestInterface::RemoveCapability(*p1, "Routing", "ISIS/max");
  EXPECT_EQ(Lookup(*p1, "Routing", "ISIS/max"), nullptr);
}

// The first router is destroyed while still subscribed. If its entry survived, the "on" list would
// not be empty; what remains is the second router alone.
TEST_F(CapabilitiesTest, DestroyedObjectsDropOut) {
  auto& h = CEventMessageResultHandler::Instance();
  h.Subscribe(*Make<CRouter>(CProject::GetCurrentActiveInstance()), "AllEvents");
  ObjectTestInterface::DestroyAllObjects();
  CRouter* x = Make<CRouter>(CProject::GetCurrentActiveInstance());
  h.Subscribe(*x, "AllEvents");
  // Unsubscribing does not make an object unknown: it moves to the "off" list, which is why x is
  // expected there.
  h.Unsubscribe(*x, "AllEvents");
  std::vector<EventSubscriptionEntry> on, off;
  CEventMessageResultHandler::GetSubscriptionInfo({"AllEvents"}, on, off);
  EXPECT_TRUE(on.empty());
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].object, x);
}

// A deleted object keeps its handle until the commit but is gone for the
// subscription lists, so nobody switches the event log of what is deleted.
TEST_F(CapabilitiesTest, DeletedObjectsDropOutBeforeTheCommit) {
  auto& h = CEventMessageResultHandler::Instance();
  CRouter* kept = Make<CRouter>(CProject::GetCurrentActiveInstance());
  CRouter* gone = Make<CRouter>(CProject::GetCurrentActiveInstance());
  h.Subscribe(*kept, "AllEvents");
  h.Subscribe(*gone, "AllEvents");
  gone->MarkDelete();
  std::vector<EventSubscriptionEntry> on, off;
  CEventMessageResultHandler::GetSubscriptionInfo({"AllEvents"}, on, off);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].object, kept);
  EXPECT_TRUE(off.empty());
}

// The routers are created as a, b, c but subscribed as b, a, so the expected order b, a shows that
// the list follows subscription and not creation.
TEST_F(CapabilitiesTest, SubscriptionOrderAndTypes) {
  CProject* project = CProject::GetCurrentActiveInstance();
  CRouter* a = Make<CRouter>(project);
  CRouter* b = Make<CRouter>(project);
  CRouter* c = Make<CRouter>(project);
  auto& h = CEventMessageResultHandler::Instance();
  h.Subscribe(*b, "AllEvents");
  h.Subscribe(*a, "AllEvents");
  h.Subscribe(*c, "AllEvents");
  h.Unsubscribe(*c, "AllEvents");
  // This must not influence the first query, which asks for "AllEvents" only and so still reports
  // c as off.
  h.Subscribe(*c, "Other");
  std::vector<EventSubscriptionEntry> on, off;
  CEventMessageResultHandler::GetSubscriptionInfo({"AllEvents"}, on, off);
  ASSERT_EQ(on.size(), 2u);
  EXPECT_EQ(on[0].object, b);
  EXPECT_EQ(on[1].object, a);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].object, c);

  // Both lists are emptied so that the sizes below count the second query alone.
  on.clear();
  off.clear();
  // With two types asked for, one live subscription is enough to count as on: a and b through
  // "AllEvents", c through "Other", which makes three.
  CEventMessageResultHandler::GetSubscriptionInfo({"AllEvents", "Other"}, on, off);
  EXPECT_EQ(on.size(), 3u);
  EXPECT_TRUE(off.empty());  // c is still subscribed to "Other"
}

}  // namespace
