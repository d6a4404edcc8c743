// The message manager and the simulated test ports: delivery, the kept
// traffic, the port's database and its refusals, faults, and the check
// against the project.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "qor/core/Apply.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/Interfaces.h"
#include "qor/core/RpcManager.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "zimlink/Tm_wire.h"

namespace {

using namespace qor::framework;
using namespace qor::core;

// Stand-ins for a plug-in's IS-IS classes: only ids and tree shape matter here.
class FakeRouterConfig : public CProtocolConfig {
 public:
  static constexpr uint32_t CLASS_ID = 0x0E003000;
  // This class may be created under a router or under a port, each through a relation of its own.
  // The description is built once, on the first call.
  static CMetaClass& GetMetaClassStatic() {
    static CMetaClass& c =
        HostClassBuilder(CLASS_ID, "FakeRouterConfig", &CProtocolConfig::GetMetaClassStatic(),
                         &HostFactory<FakeRouterConfig>, &HostDeleter)
            .Relation(0x0E003F01, "UnderRouter", PARENT_CHILD, CRouter::CLASS_ID, CLASS_ID, 0, 1)
            .Relation(0x0E003F02, "UnderPort", PARENT_CHILD, CPort::CLASS_ID, CLASS_ID, 0, 1)
            .Build();
    return c;
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};

// Each pair of ids makes a class of its own with its own static description. The relation id and
// the name are derived from ID: for 0x0E004000 the relation is 0x0E004F01 and the name is
// "Fake234897408", since to_string writes decimal.
template <uint32_t ID, uint32_t PARENT>
class FakeChild : public CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = ID;
  static CMetaClass& GetMetaClassStatic() {
    static CMetaClass& c =
        HostClassBuilder(CLASS_ID, "Fake" + std::to_string(ID), &CScriptable::GetMetaClassStatic(),
                         &HostFactory<FakeChild>, &HostDeleter)
            .Relation(ID + 0xF01, "UnderParent", PARENT_CHILD, PARENT, CLASS_ID, 0, -1)
            .Build();
    return c;
  }
  CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }
};
using FakeLsp = FakeChild<0x0E004000, 0x0E003000>;
using FakeNeighbor = FakeChild<0x0E005000, 0x0E004000>;
using FakeIpv4Routes = FakeChild<0x0E007000, 0x0E004000>;

// The descriptions are built while the globals are initialised, because the tests create these
// objects by class id alone. They go from parent to child, and SetUp checks the flag.
const bool gClasses = [] {
  FakeRouterConfig::GetMetaClassStatic();
  FakeLsp::GetMetaClassStatic();
  FakeNeighbor::GetMetaClassStatic();
  FakeIpv4Routes::GetMetaClassStatic();
  return true;
}();

// ---- requests as a configuration engine builds them (only what the port reads)

Tm_array* U32s(const std::vector<uint32_t>& v) {
  // The array is returned without an owner; callers pass it on to add_member_and_own, which takes
  // it over.
  auto* a = new Tm_array;
  for (uint32_t x : v) a->add_member(x);
  return a;
}

// Builds the empty frame that the other builders fill: a request of the given name with no members
// in its default group.
Message Request(const std::string& name) {
  Message m;
  m.clear(TMG_DEFAULT);
  m.set_msg_type(TMT_REQUEST);
  m.set_request_name(name);
  return m;
}

// Describes a stack of one IPv4 interface. The descriptor's index 0 refers to the first entry of
// Ipv4InterfaceList, which carries the handle. Each structure passes to the one around it, so only
// the outermost is left for the caller to own.
Tm_struct* Stack(uint32_t bllHandle) {
  auto* s = new Tm_struct;
  auto* d = new Tm_array;
  auto* desc = new Tm_struct;
  desc->add_member("ifType", "IPv4");
  desc->add_member("indexInList", uint32_t(0));
  d->add_member_and_own(desc);
  s->add_member_and_own("ifDescriptors", d);
  auto* list = new Tm_array;
  auto* rec = new Tm_struct;
  auto* head = new Tm_struct;
  head->add_member("BllHandle", bllHandle);
  rec->add_member_and_own("NetworkInterface", head);
  list->add_member_and_own(rec);
  s->add_member_and_own("Ipv4InterfaceList", list);
  return s;
}

// The order of the handles matters, as the reply lists the port's own handles in the same order:
// 77 and 78 sent to a fresh port come back as 1 and 2.
Message ConfigInterfaces(const std::vector<uint32_t>& bllHandles) {
  Message m = Request("ngc_1.ConfigInterfaces");
  auto* stacks = new Tm_array;
  for (uint32_t h : bllHandles) stacks->add_member_and_own(Stack(h));
  m.add_member_and_own(TMG_DEFAULT, "ifStackList", stacks);
  return m;
}

// These are the handles the port gave out, not the BllHandle values sent to it. After 77 and 78
// were configured, deleting 1 removes the interface of 77.
Message DeleteInterfaces(const std::vector<uint32_t>& handles) {
  Message m = Request("ngc_1.DeleteInterfaces");
  m.add_member_and_own(TMG_DEFAULT, "ilHandleList", U32s(handles));
  return m;
}

// LSPs and neighbours have the same shape and differ only in the name of the outer member. The
// parents run from the router down, so a neighbour has two, as in {100, 101}.
Tm_struct* Child(const char* info, uint32_t block, const std::vector<uint32_t>& parents) {
  auto* rec = new Tm_struct;
  auto* i = new Tm_struct;
  auto* c = new Tm_struct;
  c->add_member("BlockId", block);
  c->add_member_and_own("ParentIdList", U32s(parents));
  i->add_member_and_own("ChildObjectConfig", c);
  rec->add_member_and_own(info, i);
  return rec;
}

// A router has a single ParentId where the other records have a list. The port does not need to
// hold that parent: the tests use 9, which they never configure.
Tm_struct* Router(uint32_t block, uint32_t parent) {
  auto* rec = new Tm_struct;
  auto* info = new Tm_struct;
  auto* rc = new Tm_struct;
  rc->add_member("BlockId", block);
  rc->add_member("ParentId", parent);
  info->add_member_and_own("RouterConfig", rc);
  rec->add_member_and_own("routerInfo", info);
  return rec;
}

// The ids of a route block lie one level deeper than those of an LSP, inside IsisRouteParams and
// RouteParams.
Tm_struct* Route(uint32_t block, const std::vector<uint32_t>& parents) {
  auto* rec = new Tm_struct;
  auto* ri = new Tm_struct;
  auto* irp = new Tm_struct;
  auto* rp = new Tm_struct;
  rp->add_member("BlockId", block);
  rp->add_member_and_own("ParentIdList", U32s(parents));
  irp->add_member_and_own("RouteParams", rp);
  ri->add_member_and_own("IsisRouteParams", irp);
  rec->add_member_and_own("routeInfo", ri);
  // Every block advertises ten routes.
  auto* prefix = new Tm_struct;
  auto* nb = new Tm_struct;
  // This count is the upper limit for withdrawals: the event tests withdraw 4 of the 10 routes and
  // are refused when they ask for 11.
  nb->add_member("NetworkCount", uint32_t(10));
  prefix->add_member_and_own("NetworkBlock", nb);
  rec->add_member_and_own("prefixInfo", prefix);
  return rec;
}

// Tests fill this by position, so the order of the members is part of its use: routers, LSPs,
// neighbours, IPv4 route blocks. Left-out members are empty lists.
struct IsisLists {
  std::vector<std::pair<uint32_t, uint32_t>> routers;  // handle, parent
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> lsps, neighbors, v4;
};

// All five lists are written even when they are empty, because the port refuses a request that
// lacks its members. With isAdd true the records must be new to the port; with false they must
// already be there.
Message Configure(const IsisLists& l, bool isAdd) {
  Message m = Request("ngc_1.ConfigureIsisObjects");
  auto* routers = new Tm_array;
  for (auto& r : l.routers) routers->add_member_and_own(Router(r.first, r.second));
  auto* lsps = new Tm_array;
  for (auto& x : l.lsps) lsps->add_member_and_own(Child("lspInfo", x.first, x.second));
  auto* nbrs = new Tm_array;
  for (auto& x : l.neighbors) nbrs->add_member_and_own(Child("neighborInfo", x.first, x.second));
  auto* v4 = new Tm_array;
  for (auto& x : l.v4) v4->add_member_and_own(Route(x.first, x.second));
  m.add_member_and_own(TMG_DEFAULT, "routers", routers);
  m.add_member_and_own(TMG_DEFAULT, "lsps", lsps);
  m.add_member_and_own(TMG_DEFAULT, "lspNeighbors", nbrs);
  m.add_member_and_own(TMG_DEFAULT, "lspV4Routes", v4);
  m.add_member_and_own(TMG_DEFAULT, "lspV6Routes", new Tm_array);
  m.add_member(TMG_DEFAULT, "isAdd", isAdd);
  return m;
}

// A request adding one record, as given, to one of the lists.
Message AddingRecord(const std::string& list, Tm_struct* rec) {
  // Four of the lists stay empty and the named one takes over the record. The name has to be one
  // of the five in the loop, as otherwise nothing becomes the owner of the record.
  Message m = Request("ngc_1.ConfigureIsisObjects");
  for (const char* name : {"routers", "lsps", "lspNeighbors", "lspV4Routes", "lspV6Routes"}) {
    auto* a = new Tm_array;
    if (list == name) a->add_member_and_own(rec);
    m.add_member_and_own(TMG_DEFAULT, name, a);
  }
  m.add_member(TMG_DEFAULT, "isAdd", true);
  return m;
}

// The same request with its lists of records packed, as a large request
// carries them.
Message Packed(const Message& m) {
  // The members are copied in their order, so the result differs from the original only in how its
  // lists are stored. The argument stays unchanged and remains usable.
  Message out = Request(m.get_request_name());
  const Tm_struct& group = m.get_group(TMG_DEFAULT);
  tm_wire::Packer packer;
  for (int i = 0; i < group.get_member_count(); ++i) {
    const Tm_value& v = group.get_member(i);
    // Plain members such as isAdd are cloned, since the new request must own what it holds and the
    // original keeps its own.
    if (v.get_value_type() != TMV_ARRAY) {
      out.add_member_and_own(TMG_DEFAULT, group.member_name(i), v.clone());
      continue;
    }
    const auto& list = static_cast<const Tm_array&>(v);
    auto* packed = new Tm_packed_array;
    // The elements are read as structures, so this works for lists of records but not for the
    // plain number lists of the other requests.
    for (int k = 0; k < list.get_member_count(); ++k) {
      const tm_wire::Packer::Bytes b = packer.pack(list.get_member_struct(k));
      packed->append_packed(b.data, b.size);
    }
    out.add_member_and_own(TMG_DEFAULT, group.member_name(i), packed);
  }
  return out;
}

// A structure holding `inner` under each name of the path, outermost first.
Tm_struct* Under(std::initializer_list<const char*> path, Tm_struct* inner) {
  // The path is walked from its end, because each step wraps what has been built so far. With
  // lspInfo and ChildObjectConfig, the inner structure is first put under ChildObjectConfig and
  // the result under lspInfo.
  for (auto it = std::rbegin(path); it != std::rend(path); ++it) {
    auto* outer = new Tm_struct;
    outer->add_member_and_own(*it, inner);
    inner = outer;
  }
  return inner;
}

// One entry deletes several objects of one type that share the same parents. For a router the
// parent list is empty.
struct Deletion {
  uint32_t type;
  std::vector<uint32_t> parents, blocks;
};

// The entries stay separate in the request, and the port judges them together: one that it refuses
// makes the whole request fail.
Message DeleteObjects(const std::vector<Deletion>& entries) {
  Message m = Request("ngc_1.DeleteObject");
  auto* list = new Tm_array;
  for (const Deletion& d : entries) {
    auto* e = new Tm_struct;
    e->add_member("objectType", d.type);
    e->add_member_and_own("parentIdList", U32s(d.parents));
    e->add_member_and_own("blockIdList", U32s(d.blocks));
    list->add_member_and_own(e);
  }
  m.add_member_and_own(TMG_DEFAULT, "DeleteObjectList", list);
  return m;
}

// One ngc_1.PerformEvent entry: control events (type name, protocol bits,
// routers), then the IS-IS events' entries.
struct Events {
  // The type name is kept as a plain pointer, which is fine for the string literals the tests pass
  // in.
  struct Control {
    const char* type;
    uint32_t bits;
    std::vector<uint32_t> entities;
  };
  // The empty initialisers let a test leave out trailing kinds, or write {} for the leading ones,
  // when it needs only one of them.
  std::vector<Control> control{};
  std::vector<std::vector<uint32_t>> zeroAge{};   // router, LSP
  std::vector<std::vector<uint32_t>> remove{};    // router, LSP, neighbour
  std::vector<std::vector<uint32_t>> withdraw{};  // count, router, LSP, block
};

// Everything goes into a single entry of eventList, control events and IS-IS events side by side,
// so the port has to accept or refuse them as one.
Message PerformEvent(const Events& ev) {
  Message m = Request("ngc_1.PerformEvent");
  auto* entry = new Tm_struct;
  auto* control = new Tm_array;
  for (const auto& c : ev.control) {
    auto* e = new Tm_struct;
    e->add_member("eventType", c.type);
    e->add_member("protocolBits", c.bits);
    e->add_member_and_own("entityList", U32s(c.entities));
    control->add_member_and_own(e);
  }
  entry->add_member_and_own("controlEvents", control);
  auto* isis = new Tm_struct;
  // Writes one kind of IS-IS event as a list with one structure, which in turn holds the list of
  // items. Names and values are matched by position, so an item needs at least as many values as
  // there are names: {4, 100, 101, 103} becomes a count of 4, router 100, LSP 101 and block 103.
  auto event = [&](const char* kind, const char* listName, const std::vector<std::vector<uint32_t>>& items,
                   std::vector<const char*> names) {
    auto* list = new Tm_array;
    for (const auto& item : items) {
      auto* e = new Tm_struct;
      for (size_t i = 0; i < names.size(); ++i) e->add_member(names[i], item[i]);
      list->add_member_and_own(e);
    }
    auto* one = new Tm_struct;
    one->add_member_and_own(listName, list);
    auto* events = new Tm_array;
    events->add_member_and_own(one);
    isis->add_member_and_own(kind, events);
  };
  // The three kinds are written even when they have no items, which gives a present but empty
  // list.
  event("zeroAgeLsp", "zeroAgeLspList", ev.zeroAge, {"routerBlockId", "lspBlockId"});
  event("removeLspNeighbor", "removeLspNeighborList", ev.remove,
        {"routerBlockId", "lspBlockId", "neighborBlockId"});
  event("withdrawIpRoute", "withdrawIpRouteList", ev.withdraw,
        {"ipRouteCount", "routerBlockId", "lspBlockId", "ipRouteBlockId"});
  entry->add_member_and_own("isisEvents", isis);
  auto* list = new Tm_array;
  list->add_member_and_own(entry);
  m.add_member_and_own(TMG_DEFAULT, "eventList", list);
  return m;
}

// Each test gets one port whose simulated side starts empty. Handles and sequence numbers
// therefore begin at 1, and the tests can expect exact values.
class TestPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gClasses);
    TestPortTestInterface::Reset();
    CScriptableCreator creator;
    port =
        dynamic_cast<CPort*>(creator.Create(ClassId(CPort::CLASS_ID), CProject::GetCurrentActiveInstance()));
    ASSERT_NE(port, nullptr);
  }
  void TearDown() override {
    TestPortTestInterface::Reset();
    // A listener may capture variables of the test that set it, and those are gone once the test
    // body has returned.
    TestPortTestInterface::SetTrafficListener(nullptr);
    // Errors from late replies are collected outside the fixture; taking them here keeps them from
    // being counted in a later test.
    ApplyTestInterface::TakeLateReplyErrors();
    ObjectTestInterface::DestroyAllObjects();
  }

  // Sends synchronously and answers the reply's status ("" when it has none).
  std::string Sync(const Message& request, Message* replyOut = nullptr) {
    // Delivery itself must succeed here even when the port refuses, since a refusal comes as a
    // normal reply with the status "Failure". Tests of failed sends therefore call CRpcManager
    // directly.
    Message reply;
    EXPECT_EQ(CRpcManager::SendSyncMessage(port->GetMessenger(), request, reply, 0), 0);
    if (replyOut) *replyOut = reply;
    // The member is looked up first so that a reply without a status gives an empty string and can
    // be told apart from both "Success" and "Failure".
    const Tm_value* s = reply.get_group(TMG_DEFAULT).find_member("status");
    return s ? reply.get_member_string(TMG_DEFAULT, "status") : "";
  }
  // Reads the handles the port assigned, in reply order. The reply must have the list, so this is
  // for answers to ConfigInterfaces.
  std::vector<uint32_t> Handles(const Message& reply) {
    std::vector<uint32_t> out;
    const Tm_array& a = reply.get_member_array(TMG_DEFAULT, "ilHandleList");
    for (int i = 0; i < a.get_member_count(); ++i) out.push_back(a.get_member_uint32(i));
    return out;
  }
  // Gives the tests a direct look at what the port holds, so they can check the effect of a
  // request and not only its reply.
  const TestPortDatabase& Db() { return TestPortTestInterface::GetDatabase(port); }

  CPort* port = nullptr;
};

// Receives asynchronous replies. It copies the message, because the reply is looked at after the
// callback has returned. A delegate holds its address, so it has to live until the yield that
// delivers the reply.
struct Delivery {
  int calls = 0;
  Message reply;
  void* context = nullptr;
  void OnReply(uint16_t, const Message& m, void* ctx) {
    ++calls;
    reply = m;
    context = ctx;
  }
};

TEST_F(TestPorts, AsyncRepliesWaitForAYieldSyncRepliesDoNot) {
  Delivery d;
  ReplyDelegate delegate(&d, &Delivery::OnReply);
  ASSERT_EQ(
      CRpcManager::SendAsyncMessage(port->GetMessenger(), ConfigInterfaces({77, 78}), delegate, port, 0), 0);
  // The send has returned, but the reply is held back. Code that sends several requests relies on
  // not being called back in between.
  EXPECT_EQ(d.calls, 0);
  CTaskManager::CtmYield(0, nullptr, false);
  ASSERT_EQ(d.calls, 1);
  // The pointer passed as user context at the send comes back unchanged with the reply.
  EXPECT_EQ(d.context, port);
  EXPECT_EQ(d.reply.get_msg_type(), TMT_REPLY);
  EXPECT_EQ(Handles(d.reply), (std::vector<uint32_t>{1, 2}));

  Message reply;
  // No yield is needed here: the reply is filled in when the call returns.
  EXPECT_EQ(Sync(DeleteInterfaces({1}), &reply), "Success");
  EXPECT_EQ(reply.get_request_name(), "ngc_1.DeleteInterfaces");
  EXPECT_EQ(Db().interfaces.size(), 1u);
  // Handle 1 belonged to 77 and is gone; handle 2 still stands for 78, so deletion does not
  // renumber what is left.
  EXPECT_EQ(Db().interfaces.at(2).bllHandle, 78u);
}

TEST_F(TestPorts, TrafficIsKeptInSendOrderAsJsonLines) {
  std::vector<std::string> heard;
  TestPortTestInterface::SetTrafficListener([&](const MessageRecord& r) { heard.push_back(r.ToJson()); });
  // The port holds no interface 5, so the request is refused. It is kept all the same, as traffic
  // records what was exchanged and not what took effect.
  Sync(DeleteInterfaces({5}));
  const auto& t = TestPortTestInterface::GetTraffic();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_TRUE(t[0].isRequest);
  EXPECT_FALSE(t[1].isRequest);
  // The port's name is put into the expected text at run time, so the test does not depend on what
  // name the port was given.
  const std::string name = port->GetName();
  EXPECT_EQ(t[0].ToJson(),
            "{\"seq\":1,\"port\":\"" + name +
                "\",\"direction\":\"request\",\"name\":\"ngc_1.DeleteInterfaces\",\"mode\":\"sync\","
                "\"type\":0,\"members\":{\"ilHandleList\":[5]}}");
  EXPECT_EQ(t[1].ToJson(),
            "{\"seq\":2,\"port\":\"" + name +
                "\",\"direction\":\"reply\",\"name\":\"ngc_1.DeleteInterfaces\",\"mode\":\"sync\","
                "\"type\":1,\"members\":{\"status\":\"Failure\"}}");
  // The export is the single records joined, each ended by a newline, including the last. The loop
  // below then checks that every line is valid JSON by itself.
  EXPECT_EQ(TestPortTestInterface::TrafficAsJsonLines(), t[0].ToJson() + "\n" + t[1].ToJson() + "\n");
  std::istringstream lines(TestPortTestInterface::TrafficAsJsonLines());
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  // The listener heard the request and the reply, just as the stored list has both.
  EXPECT_EQ(heard.size(), 2u);
}

// Interface 11 is in both requests. The second one finds it under handle 2 and keeps that handle,
// while 12 gets the next free one, 3. Three interfaces remain, not four.
TEST_F(TestPorts, AStackForAnInterfaceThePortRunsKeepsItsHandle) {
  Message r1, r2;
  Sync(ConfigInterfaces({10, 11}), &r1);
  Sync(ConfigInterfaces({11, 12}), &r2);
  EXPECT_EQ(Handles(r1), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(Handles(r2), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(Db().interfaces.size(), 3u);
}

TEST_F(TestPorts, ObjectsAreAddedModifiedAndDeletedWithWhatIsUnderThem) {
  // Builds a small tree in one request: router 100, LSP 101 under it, and neighbour 102 and route
  // block 103 under that LSP. Parents that come with the same request are accepted.
  EXPECT_EQ(Sync(Configure({{{100, 9}}, {{101, {100}}}, {{102, {100, 101}}}, {{103, {100, 101}}}}, true)),
            "Success");
  EXPECT_EQ(Db().Of(kTestPortLspType).at(101).parents, (std::vector<uint32_t>{100}));
  EXPECT_EQ(Db().Of(kTestPortIpv4RouteType).at(103).parents, (std::vector<uint32_t>{100, 101}));
  // The router exists, so with isAdd false this is a valid modification; the same record with true
  // would be refused.
  EXPECT_EQ(Sync(Configure({{{100, 9}}, {}, {}, {}}, false)), "Success");
  // Only the router is named, with no parents. The port must remove the LSP, the neighbour and the
  // route block itself.
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {100}}})), "Success");
  for (uint32_t t : {kTestPortRouterType, kTestPortLspType, kTestPortNeighborType, kTestPortIpv4RouteType})
    EXPECT_TRUE(Db().Of(t).empty()) << t;
  // The index of what lies under what has to be emptied together with the objects, or it would
  // refer to handles that no longer exist.
  EXPECT_TRUE(Db().children.empty());
}

// Each request contradicts what the port holds: router 100 with LSP 101
// and route block 103 under it.
struct Contradiction {
  const char* what;
  Message request;
};

TEST_F(TestPorts, ContradictionsAreRefusedAndChangeNothing) {
  // This is the state that every case below is measured against: one router, one LSP, one route
  // block and, from the next request, one interface with handle 1.
  ASSERT_EQ(Sync(Configure({{{100, 9}}, {{101, {100}}}, {}, {{103, {100, 101}}}}, true)), "Success");
  ASSERT_EQ(Handles([&] {
              Message r;
              Sync(ConfigInterfaces({50}), &r);
              return r;
            }()),
            std::vector<uint32_t>{1});
  // Several cases mix a valid part with a bad one, such as the new router 200 before the existing
  // block 103, or the deletion of LSP 101 together with 998. They show that a request is checked
  // as a whole before any of it takes effect.
  const std::vector<Contradiction> cases = {
      {"adding an existing router", Configure({{{100, 9}}, {}, {}, {}}, true)},
      {"adding an existing route block after a new router",
       Configure({{{200, 9}}, {}, {}, {{103, {100, 101}}}}, true)},
      {"modifying an unknown LSP", Configure({{}, {{999, {100}}}, {}, {}}, false)},
      {"modifying under another router", Configure({{}, {{101, {555}}}, {}, {}}, false)},
      {"an LSP under a router the port lacks", Configure({{}, {{300, {555}}}, {}, {}}, true)},
      {"a neighbour under an LSP of another router",
       Configure({{{200, 9}}, {}, {{301, {200, 101}}}, {}}, true)},
      {"a neighbour with one parent", Configure({{}, {}, {{301, {101}}}, {}}, true)},
      {"deleting an unknown object", DeleteObjects({{kTestPortLspType, {100}, {101, 998}}})},
      {"deleting under other parents", DeleteObjects({{kTestPortIpv4RouteType, {100}, {103}}})},
      {"deleting an unknown type", DeleteObjects({{0x0E00F000, {}, {100}}})},
      {"deleting an unknown interface", DeleteInterfaces({1, 2})},
      {"an unknown request", Request("ngc_1.NoSuchRequest")},
      {"a request missing its members", Request("ngc_1.ConfigureIsisObjects")},
      {"a router without its configuration", AddingRecord("routers", Under({"routerInfo"}, new Tm_struct))},
      {"an LSP whose handle is of another type",
       [] {
         // The id is written with 16 bits where the port expects 32. The value 300 would fit, so
         // it is the type alone that causes the refusal.
         auto* c = new Tm_struct;
         c->add_member("BlockId", uint16_t(300));
         c->add_member_and_own("ParentIdList", U32s({100}));
         return AddingRecord("lsps", Under({"lspInfo", "ChildObjectConfig"}, c));
       }()},
      {"a neighbour without its parent list",
       [] {
         auto* c = new Tm_struct;
         c->add_member("BlockId", uint32_t(301));
         return AddingRecord("lspNeighbors", Under({"neighborInfo", "ChildObjectConfig"}, c));
       }()},
      {"a route block whose parameters are not a structure",
       [] {
         // RouteParams is present under the right name but is a number, so finding the name is not
         // enough: its kind has to be checked as well.
         auto* irp = new Tm_struct;
         irp->add_member("RouteParams", uint32_t(302));
         return AddingRecord("lspV4Routes", Under({"routeInfo"}, irp));
       }()},
  };
  // Records come as structures, or packed as a large request carries them.
  for (bool packed : {false, true}) {
    for (const Contradiction& c : cases) {
      // Only this request carries lists of records; the others would be the same test a second
      // time, or have lists of numbers that cannot be packed as structures.
      if (packed && c.request.get_request_name() != "ngc_1.ConfigureIsisObjects") continue;
      const std::string what = std::string(c.what) + (packed ? " (packed)" : "");
      // All cases run against the same port one after another. That works only because none may
      // change it, which the counts below check after each one.
      EXPECT_EQ(Sync(packed ? Packed(c.request) : c.request), "Failure") << what;
      EXPECT_EQ(Db().Of(kTestPortRouterType).size(), 1u) << what;
      EXPECT_EQ(Db().Of(kTestPortLspType).size(), 1u) << what;
      EXPECT_EQ(Db().Of(kTestPortIpv4RouteType).size(), 1u) << what;
      EXPECT_EQ(Db().interfaces.size(), 1u) << what;
      // The links between objects are counted too, since a half-done request could leave a link
      // behind even when the object counts are right.
      EXPECT_EQ(Db().children.size(), 2u) << what;
    }
  }
}

// A request of packed records configures the port as the same request of
// structures does, byte for byte.
TEST_F(TestPorts, PackedRecordsAreTakenAsTheirStructures) {
  // Two separate trees, under routers 100 and 200, so that a record attached to the wrong parent
  // would show up in the comparison.
  const IsisLists lists{{{100, 9}, {200, 9}},
                        {{101, {100}}, {201, {200}}},
                        {{102, {100, 101}}},
                        {{103, {100, 101}}, {203, {200, 201}}}};
  // Each object as the port holds it: its parents and its record's bytes.
  const auto held = [this] {
    // The key joins type and handle, and the text holds the parents, the size in bytes and the
    // contents of the record. Comparing two of these maps therefore compares everything about the
    // objects at once.
    std::map<std::pair<uint32_t, uint32_t>, std::string> objects;
    for (const auto& [type, objs] : Db().objects) {
      for (const auto& [handle, obj] : objs) {
        std::ostringstream os;
        os << obj.parents << " " << obj.record.size() << " " << obj.record.Unpack()->to_json();
        objects[{type, handle}] = os.str();
      }
    }
    return objects;
  };
  ASSERT_EQ(Sync(Packed(Configure(lists, true))), "Success");
  const auto packed = held();
  const size_t packedParents = Db().children.size();
  // The port is emptied before the same objects are sent again; otherwise the second request would
  // be refused for adding what already exists.
  TestPortTestInterface::Reset();
  ASSERT_EQ(Sync(Configure(lists, true)), "Success");
  EXPECT_EQ(packed, held());
  // Two routers, two LSPs, one neighbour and two route blocks make seven. The count rules out that
  // two empty maps were found equal.
  EXPECT_EQ(packed.size(), 7u);
  EXPECT_EQ(packedParents, Db().children.size());
  // A modification of packed records replaces them.
  ASSERT_EQ(Sync(Packed(Configure({{}, {}, {}, {{103, {100, 101}}}}, false))), "Success");
  // Block 103 was replaced in place: the two blocks are still two.
  EXPECT_EQ(Db().Of(kTestPortIpv4RouteType).size(), 2u);
}

// A list of simple values that keeps its elements outside the library, as
// the plug-in's lists do.
class OutsideList : public Tm_array {
 public:
  // The base class gets no container, so what it would normally read from there has to be answered
  // by the overrides below from v_.
  explicit OutsideList(std::vector<uint16_t> v)
      : Tm_array(static_cast<Tm_value_container*>(nullptr)), v_(std::move(v)) {}
  OutsideList* clone() const override { return new OutsideList(v_); }
  // A list of this class equals nothing, not even a copy of itself. Tests that compare whole
  // records must leave it out or use the JSON text.
  bool equals(const Tm_value&) const override { return false; }
  // Presents the values one by one between the begin and end calls. A visitor that returns false
  // stops the walk at once, and that result is passed on.
  bool accept(Tm_visitor& visitor) const override {
    if (!visitor.visit_array_begin(*this)) return false;
    for (uint16_t x : v_)
      if (!visitor.visit_uint16(x)) return false;
    return visitor.visit_array_end(*this);
  }
  int get_member_count() const override { return int(v_.size()); }
  int get_member_value_type(int) const override { return TMV_UINT16; }
  // An index outside the list throws, as at() checks the range.
  uint16_t get_member_uint16(int i) const override { return v_.at(std::size_t(i)); }

 private:
  std::vector<uint16_t> v_;
};

// A list of the sender's own that hands out its elements as one run.
template <class E>
class RunList : public OutsideList {
 public:
  // The base gets an empty list, because the values live in an array of this class. One element
  // more than needed is allocated, so the array has a length of at least one even for an empty
  // list. The type code has to match E, since the reader of the run goes by the code.
  RunList(const std::vector<E>& v, int type)
      : OutsideList({}), v_(new E[v.size() + 1]), count_(int(v.size())), type_(type) {
    std::copy(v.begin(), v.end(), v_.get());
  }
  RunList* clone() const override { return new RunList(std::vector<E>(v_.get(), v_.get() + count_), type_); }
  int get_member_count() const override { return count_; }
  int get_member_value_type(int) const override { return type_; }
  // Hands out a pointer into this list's own array, valid only while the list lives. The inherited
  // accept and get_member_uint16 look at the base's list, which is empty here, so neither of them
  // yields these values.
  bool get_simple_run(Tm_simple_run& run) const override {
    run.type = type_;
    run.data = v_.get();
    run.count = count_;
    return true;
  }

 private:
  std::unique_ptr<E[]> v_;  // not a vector: a vector of bool keeps no bools
  int count_;
  int type_;
};

// A record with a member of every kind, under the ids a route block needs.
Tm_struct* EveryKind(uint32_t block, const std::vector<uint32_t>& parents) {
  // It starts from a normal route block, so the port accepts the record; the rest are extra
  // members. Many of them are at the edge of their type, where a wrong width or sign would change
  // the value.
  Tm_struct* rec = Route(block, parents);
  rec->add_member("i8", int8_t(-128));
  rec->add_member("u16", uint16_t(65535));
  rec->add_member("i64", std::numeric_limits<int64_t>::min());
  rec->add_member("u64", std::numeric_limits<uint64_t>::max());
  rec->add_member("d", -0.125);
  rec->add_member("b", true);
  rec->add_member("s", std::string("text with \"quotes\""));
  rec->add_member("when", Tm_date(-86400));
  rec->add_member("bytes", Tm_binary({0, 255, 7}));
  rec->add_member("file", Tm_file("/tmp/x"));
  // The length is given because the name contains a zero character: without it the string would
  // end after "nul". The ten characters count that zero.
  rec->add_member(std::string("nul\0inside", 10), 5u);
  // The nested message has members in two groups, the default one and group 4, so keeping only the
  // default group would be noticed.
  Message inner;
  inner.set_request_name("a.b");
  inner.add_member(TMG_DEFAULT, "n", 3u);
  inner.add_member(4, "late", false);
  rec->add_member("msg", inner);
  rec->add_member_and_own("outside", new OutsideList({1, 300, 65535}));
  // One list with a number, a text and a structure, the last holding an empty list. It covers
  // lists whose elements are of different types and lists with nothing to tell their type.
  auto* mixed = new Tm_array;
  mixed->add_member(uint8_t(1));
  mixed->add_member("two");
  auto* nested = new Tm_struct;
  nested->add_member_and_own("empty", new Tm_array);
  mixed->add_member_and_own(nested);
  rec->add_member_and_own("mixed", mixed);
  return rec;
}

TEST_F(TestPorts, APortKeepsEachRecordAsReceived) {
  // This request is never sent. It only supplies ready-made lists, which are cloned into the
  // request below in place of building each by hand.
  Message m = Configure({{{100, 9}}, {{101, {100}}}, {}, {}}, true);
  Message add = Request("ngc_1.ConfigureIsisObjects");
  std::unique_ptr<Tm_struct> sent(EveryKind(103, {100, 101}));
  for (const char* list : {"routers", "lsps", "lspNeighbors", "lspV6Routes"})
    add.add_member_and_own(TMG_DEFAULT, list, m.get_member_array(TMG_DEFAULT, list).clone());
  auto* v4 = new Tm_array;
  // A clone goes into the request and the original stays here, so there is something to compare
  // with after the request has been handled.
  v4->add_member_and_own(sent->clone());
  add.add_member_and_own(TMG_DEFAULT, "lspV4Routes", v4);
  add.add_member(TMG_DEFAULT, "isAdd", true);
  ASSERT_EQ(Sync(add), "Success");
  Sync(ConfigInterfaces({77}));

  std::unique_ptr<Tm_struct> kept = Db().Of(kTestPortIpv4RouteType).at(103).record.Unpack();
  EXPECT_EQ(kept->to_json(), sent->to_json());
  // The list of the sender's own class can be read by index after unpacking, and 300 does not fit
  // into 8 bits, so its width was kept.
  EXPECT_EQ(kept->get_member_array("outside").get_member_uint16(1), 300);
  EXPECT_EQ(kept->get_member_uint32(std::string("nul\0inside", 10)), 5u);
  // Every member equals what was sent, but the list of a class of the
  // sender's own, which the port keeps as a plain list (the same JSON above).
  for (int i = 0; i < sent->get_member_count(); ++i) {
    if (sent->get_member_name(i) == "outside") continue;
    EXPECT_TRUE(kept->get_member(i).equals(sent->get_member(i))) << sent->get_member_name(i);
  }
  EXPECT_TRUE(kept->get_member_message("msg").equals(sent->get_member_message("msg")));
  std::unique_ptr<Tm_struct> stack = Db().interfaces.at(1).stack.Unpack();
  // The temporary owner frees the structure that Stack builds just for this comparison.
  EXPECT_EQ(stack->to_json(), std::unique_ptr<Tm_struct>(Stack(77))->to_json());

  // A modification that is refused part way leaves the record as it was.
  Message modify = Request("ngc_1.ConfigureIsisObjects");
  for (const char* list : {"routers", "lsps", "lspNeighbors", "lspV6Routes"})
    modify.add_member_and_own(TMG_DEFAULT, list, new Tm_array);
  auto* both = new Tm_array;
  // The first record is valid and comes before the bad one, so a port that stored records as it
  // went along would already have replaced 103.
  both->add_member_and_own(Route(103, {100, 101}));
  both->add_member_and_own(Route(999, {100, 101}));  // not there: the request is refused
  modify.add_member_and_own(TMG_DEFAULT, "lspV4Routes", both);
  modify.add_member(TMG_DEFAULT, "isAdd", false);
  EXPECT_EQ(Sync(modify), "Failure");
  // The plain record for 103 lacks all the extra members, so equal text proves that the old record
  // is still there.
  EXPECT_EQ(Db().Of(kTestPortIpv4RouteType).at(103).record.Unpack()->to_json(), sent->to_json());
}

// A list handed out as one run is kept as the same list of its values.
TEST_F(TestPorts, APortKeepsAListOfOneRunAsItsValues) {
  // The router and the LSP must be on the port first, as the route block sent below names them as
  // its parents.
  Message m = Configure({{{100, 9}}, {{101, {100}}}, {}, {}}, true);
  ASSERT_EQ(Sync(m), "Success");
  std::unique_ptr<Tm_struct> sent(Route(103, {100, 101}));
  std::unique_ptr<Tm_struct> plain(Route(103, {100, 101}));
  // Adds the same values to both records: to the sent one as a run, to the plain one element by
  // element. The plain record is thus what the port is expected to hold, and a new element type
  // needs only one more line.
  auto both = [&](const char* name, auto values, int type) {
    sent->add_member_and_own(name, new RunList<typename decltype(values)::value_type>(values, type));
    auto* list = new Tm_array;
    for (auto v : values) list->add_member(v);
    plain->add_member_and_own(name, list);
  };
  both("i8", std::vector<int8_t>{-128, 0, 127}, TMV_INT8);
  both("u8", std::vector<uint8_t>{0, 255}, TMV_UINT8);
  both("i16", std::vector<int16_t>{-32768, 7}, TMV_INT16);
  both("u16", std::vector<uint16_t>{65535}, TMV_UINT16);
  both("i32", std::vector<int32_t>{std::numeric_limits<int32_t>::min(), -1}, TMV_INT32);
  both("u32", std::vector<uint32_t>{0, 4000000000u}, TMV_UINT32);
  both("i64", std::vector<int64_t>{std::numeric_limits<int64_t>::min()}, TMV_INT64);
  both("u64", std::vector<uint64_t>{std::numeric_limits<uint64_t>::max()}, TMV_UINT64);
  both("d", std::vector<double>{-0.125, 1e300}, TMV_DOUBLE);
  both("b", std::vector<bool>{true, false}, TMV_BOOL);
  // An empty run must become an empty list; it must not be dropped.
  both("none", std::vector<uint32_t>{}, TMV_UINT32);
  Message add = Request("ngc_1.ConfigureIsisObjects");
  for (const char* list : {"routers", "lsps", "lspNeighbors", "lspV6Routes"})
    add.add_member_and_own(TMG_DEFAULT, list, new Tm_array);
  auto* v4 = new Tm_array;
  // The request takes the record over here, so sent is null from now on and the comparison uses
  // only the plain record.
  v4->add_member_and_own(sent.release());
  add.add_member_and_own(TMG_DEFAULT, "lspV4Routes", v4);
  add.add_member(TMG_DEFAULT, "isAdd", true);
  ASSERT_EQ(Sync(add), "Success");
  std::unique_ptr<Tm_struct> kept = Db().Of(kTestPortIpv4RouteType).at(103).record.Unpack();
  // Comparing with equals is stricter than comparing JSON text, and it is possible here because
  // the port keeps plain lists, not the sender's class.
  EXPECT_TRUE(kept->equals(*plain)) << kept->to_json();
}

// Both routers must appear although no result was set for them: they are listed because the port
// holds them, in the order 100, 200, with counters of zero.
TEST_F(TestPorts, EndOfTestResultsNameEveryRouter) {
  Sync(Configure({{{100, 9}, {200, 9}}, {}, {}, {}}, true));
  Message req = Request("ngc_1.GetEndOfTestResults");
  req.add_member(TMG_DEFAULT, "protocolList", uint32_t(8));
  Message reply;
  Sync(req, &reply);
  const Tm_array& entries = reply.get_member_array(TMG_DEFAULT, "StatsNotification");
  ASSERT_EQ(entries.get_member_count(), 1);
  const Tm_array& isis = entries.get_member_struct(0).get_member_array("isisResults");
  ASSERT_EQ(isis.get_member_count(), 2);
  EXPECT_EQ(isis.get_member_struct(1).get_member_struct("RoutingResult").get_member_uint32("BllHandle"),
            200u);
  EXPECT_EQ(isis.get_member_struct(1).get_member_uint64("RxL2PsnpCount"), 0u);
}

// Each fault here is used up by the first request it applies to, unless a count is given, so every
// part can begin with a new one. The call counter runs on through the whole test: 1, 2, 3.
TEST_F(TestPorts, FaultsChangeWhatTheSenderSees) {
  Delivery d;
  ReplyDelegate delegate(&d, &Delivery::OnReply);
  // The yield is part of the helper, so a reply that is going to come has come by the time it
  // returns. An unchanged counter then means there was none.
  auto sendAsync = [&](const Message& m) {
    int16_t rc = CRpcManager::SendAsyncMessage(port->GetMessenger(), m, delegate, port, 0);
    CTaskManager::CtmYield(0, nullptr, false);
    return rc;
  };

  TestPortTestInterface::InjectFault(port, PortFault::SEND_FAILS);
  EXPECT_LT(sendAsync(ConfigInterfaces({1})), 0);
  EXPECT_EQ(d.calls, 0);
  // A failed send leaves no record either: the port never saw the request.
  EXPECT_TRUE(TestPortTestInterface::GetTraffic().empty());

  // The sender cannot tell this from a slow port: the send succeeds and no reply follows.
  TestPortTestInterface::InjectFault(port, PortFault::NO_REPLY);
  EXPECT_EQ(sendAsync(ConfigInterfaces({1})), 0);
  EXPECT_EQ(d.calls, 0);
  EXPECT_EQ(Db().interfaces.size(), 1u);  // applied, just not answered

  TestPortTestInterface::InjectFault(port, PortFault::WRONG_MESSAGE_TYPE);
  sendAsync(ConfigInterfaces({2}));
  ASSERT_EQ(d.calls, 1);
  // The reply does arrive, so the receiver has to look at the message type before it trusts the
  // contents.
  EXPECT_EQ(d.reply.get_msg_type(), TMT_REQUEST);

  // A synchronous request carries no user context: the fault passes over it
  // and waits for the next asynchronous one.
  TestPortTestInterface::InjectFault(port, PortFault::MISSING_USER_CONTEXT);
  EXPECT_EQ(Sync(DeleteInterfaces(std::vector<uint32_t>{})), "Success");
  sendAsync(ConfigInterfaces({3}));
  ASSERT_EQ(d.calls, 2);
  EXPECT_EQ(d.context, nullptr);

  TestPortTestInterface::InjectFault(port, PortFault::SHORT_HANDLE_LIST, "ngc_1.ConfigInterfaces");
  sendAsync(ConfigInterfaces({4, 5}));
  ASSERT_EQ(d.calls, 3);
  // Two interfaces were sent and one handle came back, so a receiver must compare the counts
  // before it pairs handles with interfaces.
  EXPECT_EQ(Handles(d.reply).size(), 1u);

  // A refusal for one request name leaves the others alone, for ever.
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.DeleteObject", -1);
  EXPECT_EQ(Sync(Configure({{{100, 9}}, {}, {}, {}}, true)), "Success");
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {100}}})), "Failure");
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {100}}})), "Failure");
  // A refused deletion is not carried out, so the router is still there for the successful one
  // after the faults are cleared.
  EXPECT_EQ(Db().Of(kTestPortRouterType).size(), 1u);
  TestPortTestInterface::ClearFaults();
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {100}}})), "Success");

  // A synchronous send that gets no answer fails with an empty reply.
  TestPortTestInterface::InjectFault(port, PortFault::NO_REPLY);
  Message reply;
  // A synchronous caller does learn of the missing answer, through the negative result; the
  // asynchronous one above got 0.
  EXPECT_LT(CRpcManager::SendSyncMessage(port->GetMessenger(), DeleteInterfaces({1}), reply, 0), 0);
  EXPECT_EQ(reply.get_group(TMG_DEFAULT).get_member_count(), 0);
}

// The offline clean-up names everything of the port, applied or not; an
// offline port deletes what it holds of that and takes the rest as gone.
// Online, the same deletion is a contradiction.
TEST_F(TestPorts, AnOfflinePortTakesTheDeletionOfWhatItNoLongerHolds) {
  Sync(ConfigInterfaces({77}));
  ASSERT_EQ(Sync(Configure({{{100, 9}}, {{101, {100}}}, {}, {}}, true)), "Success");
  // Router 100 could be deleted, but 200 is unknown. Online this fails the whole request and
  // leaves 100 in place, so the same request can be repeated below.
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {100}}, {kTestPortRouterType, {}, {200}}})),
            "Failure");
  port->SetOnline(false);
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {100}}, {kTestPortRouterType, {}, {200}}})),
            "Success");
  // Interface 1 is held and 5 is not: the first is deleted, the second is passed over.
  EXPECT_EQ(Sync(DeleteInterfaces({1, 5})), "Success");
  EXPECT_TRUE(Db().Of(kTestPortRouterType).empty());
  EXPECT_TRUE(Db().Of(kTestPortLspType).empty());
  EXPECT_TRUE(Db().interfaces.empty());
  // Still no deletion under other parents.
  ASSERT_EQ(Sync(Configure({{{100, 9}}, {{101, {100}}}, {}, {}}, true)), "Success");
  // LSP 101 is there, but under router 100 and not 300. This is no leftover of an earlier state
  // but a false statement about an object the port holds, so being offline does not excuse it.
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortLspType, {300}, {101}}})), "Failure");
  port->SetOnline(true);
  // The tolerance ends as soon as the port is back online.
  EXPECT_EQ(Sync(DeleteObjects({{kTestPortRouterType, {}, {200}}})), "Failure");
}

// A port the host restarts (here: one that was offline, at the next apply)
// holds nothing afterwards; its faults and the results a test set stay, and
// no handle of its earlier life is handed out again.
TEST_F(TestPorts, ARestartedPortStartsEmptyAndNeverReusesAHandle) {
  Message reply;
  Sync(ConfigInterfaces({77, 78}), &reply);
  ASSERT_EQ(Handles(reply), (std::vector<uint32_t>{1, 2}));
  ASSERT_EQ(Sync(Configure({{{100, 9}}, {}, {}, {}}, true)), "Success");
  TestPortTestInterface::SetRouterResult(port, 100, {5, {1, 3}, {}});
  TestPortTestInterface::InjectFault(port, PortFault::REFUSE, "ngc_1.PerformEvent", -1);
  port->SetOnline(false);
  port->SetOnline(true);
  // Coming back online does not by itself restore agreement: the port stays out of step until an
  // apply has restarted it.
  EXPECT_FALSE(port->IsInStep());
  ASSERT_TRUE(CApplyDriver::Instance().Apply().ok());
  EXPECT_TRUE(port->IsInStep());
  EXPECT_TRUE(Db().interfaces.empty());
  EXPECT_TRUE(Db().Of(kTestPortRouterType).empty());
  // The result set for router 100 outlives the router itself, so a test can prepare results before
  // the apply that brings the objects back.
  EXPECT_EQ(Db().routerResults.count(100), 1u);
  Sync(ConfigInterfaces({77}), &reply);
  // Handles 1 and 2 were given out before the restart, so the count goes on with 3, although the
  // port holds nothing. An old handle can thus never point to a new interface.
  EXPECT_EQ(Handles(reply), (std::vector<uint32_t>{3}));
  Message event = Request("ngc_1.PerformEvent");
  event.add_member_and_own(TMG_DEFAULT, "eventList", new Tm_array);
  // The refusal injected before the restart still applies.
  EXPECT_EQ(Sync(event), "Failure");
}

TEST_F(TestPorts, APortGoingOfflineTakesTheRequestAndGoesOfflineAtTheNextYield) {
  Delivery d;
  TestPortTestInterface::InjectFault(port, PortFault::GO_OFFLINE);
  // The send reports success, so the sender has no hint yet that anything is wrong.
  EXPECT_EQ(CRpcManager::SendAsyncMessage(port->GetMessenger(), ConfigInterfaces({1}),
                                          ReplyDelegate(&d, &Delivery::OnReply), port, 0),
            0);
  // The state changes only inside the yield, never in the middle of the send; code that has just
  // sent can still count on the port being as it was.
  EXPECT_TRUE(port->GetOnline());
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_FALSE(port->GetOnline());
  // The reply is lost for good, and the interface was not taken either.
  EXPECT_EQ(d.calls, 0);
  EXPECT_TRUE(Db().interfaces.empty());
}

TEST_F(TestPorts, AThrowingReplyDelegateIsReportedNotPropagated) {
  ReplyDelegate thrower(
      [](uint16_t, const Message&, void*) { throw CCommandErrorException("Failed to configure"); }, nullptr,
      "thrower");
  // Nothing is thrown yet: the delegate runs at the yield, far from the code that sent the
  // request.
  CRpcManager::SendAsyncMessage(port->GetMessenger(), DeleteInterfaces({}), thrower, port, 0);
  // If the exception left the yield, it would hit whoever happened to yield and could keep other
  // replies from being delivered.
  EXPECT_NO_THROW(CTaskManager::CtmYield(0, nullptr, false));
  std::vector<ApplyError> late = ApplyTestInterface::TakeLateReplyErrors();
  // The error is kept with its text so that it can be reported later. Taking it also removes it
  // from the store.
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "Failed to configure");
}

// Router 100 with LSP 101, neighbour 102 and route block 103 under it;
// router 200 with LSP 201.
class TestPortEvents : public TestPorts {
 protected:
  // The base has to run first, since it creates the port that the request is sent to.
  void SetUp() override {
    TestPorts::SetUp();
    ASSERT_EQ(
        Sync(Configure(
            {{{100, 9}, {200, 9}}, {{101, {100}}, {201, {200}}}, {{102, {100, 101}}}, {{103, {100, 101}}}},
            true)),
        "Success");
  }
  // The object must exist, as at() throws for an unknown handle. The result refers to the port's
  // own record and is not a copy.
  const TestPortObjectEvents& Of(uint32_t type, uint32_t handle) { return Db().Of(type).at(handle).events; }
};

TEST_F(TestPortEvents, EachEventIsKeptOnItsObjectUntilTheLspsAreReadvertised) {
  // One request with every kind of event: hellos stopped on 100, the overload bit set on both
  // routers, LSP 101 aged out, neighbour 102 removed and 4 of the 10 routes of block 103
  // withdrawn.
  ASSERT_EQ(Sync(PerformEvent({{{"StopHello", 8, {100}}, {"SetIsisOverLoadBit", 8, {100, 200}}},
                               {{100, 101}},
                               {{100, 101, 102}},
                               {{4, 100, 101, 103}}})),
            "Success");
  EXPECT_TRUE(Of(kTestPortRouterType, 100).hellosStopped);
  EXPECT_FALSE(Of(kTestPortRouterType, 200).hellosStopped);
  EXPECT_TRUE(Of(kTestPortRouterType, 200).overloadBitSet);
  EXPECT_TRUE(Of(kTestPortLspType, 101).zeroAged);
  EXPECT_FALSE(Of(kTestPortLspType, 201).zeroAged);
  EXPECT_TRUE(Of(kTestPortNeighborType, 102).removed);
  EXPECT_EQ(Of(kTestPortIpv4RouteType, 103).withdrawnRoutes, 4u);
  // The port stores the request as one entry, however many events it contains.
  EXPECT_EQ(Db().events.size(), 1u);

  // A modification of the router keeps what events did.
  ASSERT_EQ(Sync(Configure({{{100, 9}}, {}, {}, {}}, false)), "Success");
  // What events did is kept apart from the configured record, so replacing the record must not
  // reset it.
  EXPECT_TRUE(Of(kTestPortRouterType, 100).hellosStopped);

  // Each control event names one router only, so the checks below can tell whether an event
  // reached the other one by mistake.
  ASSERT_EQ(Sync(PerformEvent({{{"ReadvertiseIsisLsp", 8, {100}},
                                {"GracefulRestart", 8, {200}},
                                {"ResumeHello", 8, {100}},
                                {"ClearIsisOverLoadBit", 8, {200}}}})),
            "Success");
  const TestPortObjectEvents& router = Of(kTestPortRouterType, 100);
  EXPECT_EQ(router.readvertised, 1u);
  EXPECT_FALSE(router.hellosStopped);
  EXPECT_TRUE(router.overloadBitSet);  // only 200's was cleared
  EXPECT_FALSE(Of(kTestPortRouterType, 200).overloadBitSet);
  EXPECT_EQ(Of(kTestPortRouterType, 200).gracefulRestarts, 1u);
  // Readvertising was asked of router 100, and it takes back what happened below it: the aged LSP,
  // the removed neighbour and the withdrawn routes, whose count returns to 0.
  EXPECT_FALSE(Of(kTestPortLspType, 101).zeroAged);
  EXPECT_FALSE(Of(kTestPortNeighborType, 102).removed);
  EXPECT_EQ(Of(kTestPortIpv4RouteType, 103).withdrawnRoutes, 0u);
}

TEST_F(TestPortEvents, AnEventThatContradictsThePortRefusesTheWholeRequest) {
  struct Case {
    const char* what;
    Events events;
  };
  // Some cases put a valid event before the bad one, such as StopHello on 100 before an LSP named
  // under router 200. The withdrawal counts 0 and 11 lie just outside the allowed range of 1 to
  // 10.
  const Case cases[] = {
      {"an unknown router", {{{"StopHello", 8, {100, 999}}}}},
      {"another protocol's event", {{{"StopHello", 1, {100}}}}},
      {"an event IS-IS does not take", {{{"BreakPortLink", 8, {100}}}}},
      {"an LSP under another router", {{{"StopHello", 8, {100}}}, {{200, 101}}}},
      {"a neighbour under another LSP", {{}, {}, {{100, 201, 102}}}},
      {"an unknown route block", {{}, {}, {}, {{1, 100, 101, 555}}}},
      {"no routes withdrawn", {{}, {}, {}, {{0, 100, 101, 103}}}},
      {"more routes than the block has", {{}, {}, {}, {{11, 100, 101, 103}}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sync(PerformEvent(c.events)), "Failure") << c.what;
    EXPECT_FALSE(Of(kTestPortRouterType, 100).hellosStopped) << c.what;
    EXPECT_FALSE(Of(kTestPortLspType, 101).zeroAged) << c.what;
    EXPECT_EQ(Of(kTestPortIpv4RouteType, 103).withdrawnRoutes, 0u) << c.what;
    // A refused request is not added to the port's list of events either.
    EXPECT_TRUE(Db().events.empty()) << c.what;
  }
}

TEST_F(TestPortEvents, AReplyWithoutStatusStillTookTheEvents) {
  TestPortTestInterface::InjectFault(port, PortFault::MISSING_STATUS, "ngc_1.PerformEvent");
  Message reply;
  // The empty text comes from the missing status member. The reply is otherwise a proper one, so
  // only the status tells the sender that something is off.
  EXPECT_EQ(Sync(PerformEvent({{{"StopHello", 8, {100}}}}), &reply), "");
  EXPECT_EQ(reply.get_msg_type(), TMT_REPLY);
  EXPECT_TRUE(Of(kTestPortRouterType, 100).hellosStopped);
  // The fault was used up by the first request, and the port goes on from the state that request
  // left.
  EXPECT_EQ(Sync(PerformEvent({{{"ResumeHello", 8, {100}}}})), "Success");
}

// The project side of the comparison: router r on the port with a
// configuration, one LSP with a neighbour and a route block, one IPv4
// interface in use.
class CompareWithProjectTest : public TestPorts {
 protected:
  // Here the objects are real ones in the project, while the port starts with nothing;
  // ConfigureAll brings the port up to the same state by hand.
  void SetUp() override {
    TestPorts::SetUp();
    CScriptableCreator c;
    CScriptable* project = CProject::GetCurrentActiveInstance();
    router = c.Create(ClassId(CRouter::CLASS_ID), project);
    ipv4 = c.Create(ClassId(CIpv4If::CLASS_ID), router);
    cfg = c.Create(ClassId(FakeRouterConfig::CLASS_ID), router);
    lsp = c.Create(ClassId(FakeLsp::CLASS_ID), cfg);
    nbr = c.Create(ClassId(FakeNeighbor::CLASS_ID), lsp);
    routes = c.Create(ClassId(FakeIpv4Routes::CLASS_ID), lsp);
    ASSERT_TRUE(router && ipv4 && cfg && lsp && nbr && routes);
    router->AddObject(*port, RelationType(RELATION_DEVICE_PORT));
    // This link is what makes the interface count as in use, and so what makes its stack expected
    // on the port.
    cfg->AddObject(*ipv4, RelationType(RELATION_USES_IF));
  }
  // Sends what an apply would: the stack first, then the objects, with the project's own handles
  // as ids. The parents follow the project tree, so the neighbour and the route block name the
  // configuration and the LSP.
  void ConfigureAll() {
    Sync(ConfigInterfaces({H(ipv4)}));
    ASSERT_EQ(Sync(Configure({{{H(cfg), H(router)}},
                              {{H(lsp), {H(cfg)}}},
                              {{H(nbr), {H(cfg), H(lsp)}}},
                              {{H(routes), {H(cfg), H(lsp)}}}},
                             true)),
              "Success");
  }
  static uint32_t H(CScriptable* o) { return o->GetObjectHandle(); }
  CScriptable *router, *ipv4, *cfg, *lsp, *nbr, *routes;
};

TEST_F(CompareWithProjectTest, MatchesWhenThePortHoldsWhatTheProjectConfigures) {
  // The four objects are the configuration, the LSP, the neighbour and the route block; the router
  // itself is not counted as something the port should hold.
  EXPECT_EQ(TestPortTestInterface::CompareWithProject(port).size(), 5u);  // four objects and a stack missing
  ConfigureAll();
  EXPECT_EQ(TestPortTestInterface::CompareWithProject(port), std::vector<std::string>{});
}

TEST_F(CompareWithProjectTest, NamesEachDifference) {
  ConfigureAll();
  // An object marked for deletion no longer counts as wanted, so the neighbour the port still
  // holds becomes an extra one.
  nbr->MarkDelete();               // the port still has it
  Sync(ConfigInterfaces({9999}));  // a stack no configuration uses
  // The LSP is sent again unchanged. This must not show up as a difference, so the list below has
  // two entries.
  Sync(Configure({{}, {{H(lsp), {H(cfg)}}}, {}, {}}, false));
  std::vector<std::string> d = TestPortTestInterface::CompareWithProject(port);
  // The stack of 9999 has the port's handle 2, since handle 1 went to the IPv4 interface in
  // ConfigureAll.
  EXPECT_EQ(d, (std::vector<std::string>{"extra neighbour " + std::to_string(H(nbr)),
                                         "extra interface 2 of 9999"}));
}

// This test uses no fixture and no port: a stack record is built from the interfaces alone. It
// therefore has to destroy its objects itself at the end.
TEST(InterfaceStacks, StackRecordsRunBottomToTopAndNameTheirInterfaces) {
  CScriptableCreator c;
  CScriptable* router = c.Create(ClassId(CRouter::CLASS_ID), CProject::GetCurrentActiveInstance());
  auto* eth = dynamic_cast<CEthIIIf*>(c.Create(ClassId(CEthIIIf::CLASS_ID), router));
  auto* v4 = dynamic_cast<CIpv4If*>(c.Create(ClassId(CIpv4If::CLASS_ID), router));
  auto* v6 = dynamic_cast<CIpv6If*>(c.Create(ClassId(CIpv6If::CLASS_ID), router));
  v4->AddObject(*eth, RelationType(RELATION_STACKED_ON));
  // Both IP interfaces share one Ethernet interface. The stack of one must not include the other,
  // so each is expected to have two levels.
  v6->AddObject(*eth, RelationType(RELATION_STACKED_ON));
  v4->SetAddress(qor::common::CIpAddress(10, 1, 2, 3));
  v4->SetPrefixLength(16);

  ngc_1_bll::NetworkInterfaceStack_t s;
  ASSERT_TRUE(v4->GetNetworkInterfaceStackAsILStructs(s));
  ASSERT_EQ(s.ifDescriptors.size(), 2u);
  // The lowest interface comes first, so the Ethernet entry has index 0 although the walk starts
  // at the IPv4 interface.
  EXPECT_EQ(s.ifDescriptors[0].ifType, ngc_1_bll::IF_TYPE_ETHII);
  EXPECT_EQ(s.ifDescriptors[1].ifType, ngc_1_bll::IF_TYPE_IPV4);
  ASSERT_EQ(s.Ipv4InterfaceList.size(), 1u);
  EXPECT_EQ(s.Ipv4InterfaceList[0].NetworkInterface.BllHandle, v4->GetObjectHandle());
  // Each record points to the interface below it by handle, which keeps the stacking even though
  // the records are sorted into lists by type.
  EXPECT_EQ(s.Ipv4InterfaceList[0].NetworkInterface.AffiliatedInterface, eth->GetObjectHandle());
  EXPECT_EQ(s.Ipv4InterfaceList[0].Address.address, (std::array<uint8_t, 4>{10, 1, 2, 3}));
  EXPECT_EQ(s.Ipv4InterfaceList[0].PrefixLength, 16);
  // No source address was set in this test, so this is the value a new Ethernet interface starts
  // with.
  EXPECT_EQ(s.EthIIInterfaceList[0].SourceMac.address, (std::array<uint8_t, 6>{0, 0, 1, 0, 0, 1}));

  ASSERT_TRUE(v6->GetNetworkInterfaceStackAsILStructs(s));  // the record is refilled, not appended to
  EXPECT_EQ(s.ifDescriptors.size(), 2u);
  // The IPv4 entry of the first call must be gone, or the record would describe a stack that does
  // not exist.
  EXPECT_TRUE(s.Ipv4InterfaceList.empty());
  EXPECT_EQ(s.Ipv6InterfaceList[0].PrefixLength, 64);
  ObjectTestInterface::DestroyAllObjects();
}

}  // namespace
