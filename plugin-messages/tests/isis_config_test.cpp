// "ngc_1.ConfigureIsisObjects".
#include <gtest/gtest.h>

#include "MessageDump.h"
#include "RecordTools.h"
#include "Shapes.h"
#include "ngc_1_bll/Messages.h"
#include "zimlink/Tm_wire.h"

namespace {

using namespace ngc_1_bll;
using testing_records::Filled;
using testing_records::ReadList;

// The members stand in the order of the builder's arguments. Tests fill them by position, as in
// {{r}, {}, {}, {}, {}}, so reordering them would break those tests.
struct Buckets {
  std::vector<IsisRouterObject> routers;
  std::vector<IsisLspObject> lsps;
  std::vector<IsisLspNeighborObject> neighbors;
  std::vector<IsisIpv4RouteObject> v4;
  std::vector<IsisIpv6RouteObject> v6;
};

// With copy false the returned message still reads from b, so b must outlive it. A temporary is
// fine only with the default, copy true.
Message Build(const Buckets& b, bool isAdd, bool copy = true) {
  Message msg;
  create_req_ConfigureIsisObjects(msg, b.routers, b.lsps, b.neighbors, b.v4, b.v6, isAdd, copy);
  return msg;
}

// Each bucket gets exactly one record; listLength is only passed on to Filled and does not change
// the number of records.
Buckets FilledBuckets(int listLength) {
  Buckets b;
  b.routers = {Filled<IsisRouterObject>(listLength, 1)};
  b.lsps = {Filled<IsisLspObject>(listLength, 2000)};
  b.neighbors = {Filled<IsisLspNeighborObject>(listLength, 3000)};
  b.v4 = {Filled<IsisIpv4RouteObject>(listLength, 4000)};
  b.v6 = {Filled<IsisIpv6RouteObject>(listLength, 5000)};
  return b;
}

TEST(ConfigureIsisObjects, MembersAndShapes) {
  Message msg = Build(FilledBuckets(1), true);
  EXPECT_EQ(msg.get_request_name(), "ngc_1.ConfigureIsisObjects");
  EXPECT_EQ(msg.get_msg_type(), TMT_REQUEST);
  EXPECT_EQ(Shape(msg.get_group(1)), "{routers:[" + shapes::ROUTER + "],lsps:[" + shapes::LSP +
                                         "],lspNeighbors:[" + shapes::NEIGHBOR + "],lspV4Routes:[" +
                                         shapes::V4_ROUTE + "],lspV6Routes:[" + shapes::V6_ROUTE +
                                         "],isAdd:bool}");
  EXPECT_TRUE(msg.get_member_bool(1, "isAdd"));
}

// Built a record at a time, the request is the one built from the lists,
// and the builder starts over after each.
TEST(ConfigureIsisObjects, BuiltARecordAtATimeTheSameRequest) {
  Buckets b = FilledBuckets(3);
  b.neighbors.push_back(Filled<IsisLspNeighborObject>(2, 3100));
  b.v4.push_back(Filled<IsisIpv4RouteObject>(5, 4100));
  ConfigureIsisObjectsBuilder builder;
  // The second pass uses the same builder. Anything left over from the first would show up as
  // extra records in the comparison.
  for (bool isAdd : {true, false}) {
    builder.reserve(b.routers.size(), b.lsps.size(), b.neighbors.size(), b.v4.size(), b.v6.size());
    // The lists are added in a different order from the one in the message. The type of the record
    // decides where it goes, so only the order within one list matters.
    for (const auto& r : b.v4) builder.add(r);
    for (const auto& r : b.neighbors) builder.add(r);
    for (const auto& r : b.routers) builder.add(r);
    for (const auto& r : b.v6) builder.add(r);
    for (const auto& r : b.lsps) builder.add(r);
    Message msg;
    builder.finish(msg, isAdd);
    EXPECT_EQ(msg.to_json(), Build(b, isAdd).to_json());
  }
  // Finishing without adding a record gives the same request as five empty lists, and shows that
  // the second pass left nothing behind either.
  Message empty;
  builder.finish(empty, true);
  EXPECT_EQ(empty.to_json(), Build(Buckets{}, true).to_json());
}

// The builder packs each record as the library packs the structure made of
// it: the same names, types and values, byte for byte.
TEST(ConfigureIsisObjects, TheBuilderPacksEachRecordAsItsStructure) {
  // Covers records whose lists are empty, hold one element or hold several.
  for (int listLength : {0, 1, 3}) {
    SCOPED_TRACE(listLength);
    Buckets b = FilledBuckets(listLength);
    IsisIpv4RouteObject tagged = Filled<IsisIpv4RouteObject>(listLength, 4100);
    tagged.routeInfo.AdminTag.assign(kMaxAdminTags + 1, 7);  // more than a route takes: left out
    b.v4.push_back(tagged);
    ConfigureIsisObjectsBuilder builder;
    for (const auto& r : b.routers) builder.add(r);
    for (const auto& r : b.lsps) builder.add(r);
    for (const auto& r : b.neighbors) builder.add(r);
    for (const auto& r : b.v4) builder.add(r);
    for (const auto& r : b.v6) builder.add(r);
    Message built;
    builder.finish(built, true);
    const Message plain = Build(b, true);
    tm_wire::Packer packer;
    for (const char* list : {"routers", "lsps", "lspNeighbors", "lspV4Routes", "lspV6Routes"}) {
      const Tm_array& records = built.get_member_array(1, list);
      const Tm_array& structs = plain.get_member_array(1, list);
      ASSERT_EQ(records.get_member_count(), structs.get_member_count()) << list;
      for (int i = 0; i < records.get_member_count(); ++i) {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        // Succeeds only if the builder's array can hand out the record already packed; the plain
        // message's structure is packed separately for comparison.
        ASSERT_TRUE(records.get_packed_struct(i, bytes, size)) << list;
        const tm_wire::Packer::Bytes want = packer.pack(structs.get_member_struct(i));
        // Both sides are a pointer and a size, so they are put into vectors to compare the bytes
        // and not the addresses.
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size),
                  std::vector<uint8_t>(want.data, want.data + want.size))
            << list << " " << i;
      }
    }
    // The record with too many tags was added last. Its routeInfo has three members where a route
    // within the limit has four, because AdminTag is missing.
    const Tm_array& v4 = built.get_member_array(1, "lspV4Routes");
    EXPECT_EQ(
        v4.get_member_struct(v4.get_member_count() - 1).get_member_struct("routeInfo").get_member_count(), 3);
  }
}

TEST(ConfigureIsisObjects, RecordsReadBackEqual) {
  Buckets b = FilledBuckets(2);
  // A second router with a different list length checks that records in one list are kept apart
  // and in order.
  b.routers.push_back(Filled<IsisRouterObject>(3, 7000));
  for (bool copy : {true, false}) {
    SCOPED_TRACE(copy);
    Message msg = Build(b, false, copy);
    EXPECT_EQ(ReadList<IsisRouterObject>(msg, "routers"), b.routers);
    EXPECT_EQ(ReadList<IsisLspObject>(msg, "lsps"), b.lsps);
    EXPECT_EQ(ReadList<IsisLspNeighborObject>(msg, "lspNeighbors"), b.neighbors);
    EXPECT_EQ(ReadList<IsisIpv4RouteObject>(msg, "lspV4Routes"), b.v4);
    EXPECT_EQ(ReadList<IsisIpv6RouteObject>(msg, "lspV6Routes"), b.v6);
    EXPECT_FALSE(msg.get_member_bool(1, "isAdd"));
  }
}

TEST(ConfigureIsisObjects, ModifyBucketWithOneRouter) {
  Buckets b;
  b.routers = {Filled<IsisRouterObject>(1)};
  Message msg = Build(b, false);
  EXPECT_EQ(msg.get_member_array(1, "routers").get_member_count(), 1);
  for (const char* name : {"lsps", "lspNeighbors", "lspV4Routes", "lspV6Routes"})
    EXPECT_EQ(msg.get_member_array(1, name).get_member_count(), 0) << name;
  EXPECT_FALSE(msg.get_member_bool(1, "isAdd"));
  // Index 5 follows the five lists, so isAdd is sent last, and it is sent even when false.
  EXPECT_EQ(msg.get_group(1).get_member_name(5), "isAdd");
}

TEST(ConfigureIsisObjects, EmptyAreasAreEmptyArrays) {
  IsisRouterObject r = Filled<IsisRouterObject>(1);
  // Area1 gets three bytes and the others none. An empty area stays in the message as an empty
  // array, so a reader can fetch all three without asking first whether they exist.
  r.routerInfo.Area1 = {0x49, 0x00, 0x01};
  r.routerInfo.Area2.clear();
  r.routerInfo.Area3.clear();
  Message msg = Build({{r}, {}, {}, {}, {}}, true);
  const Tm_struct& info =
      msg.get_member_array(1, "routers").get_member_struct(0).get_member_struct("routerInfo");
  EXPECT_EQ(Shape(info.get_member_array("Area1")), "[uint8,uint8,uint8]");
  EXPECT_EQ(Shape(info.get_member_array("Area2")), "[]");
  EXPECT_EQ(Shape(info.get_member_array("Area3")), "[]");
  EXPECT_EQ(info.get_member_array("Area1").get_member_uint8(0), 0x49);
}

// Tries the edges of the limit. Ten tags are all sent, while with eleven the whole AdminTag member
// is left out instead of being cut to ten; the other members still go out. No tags at all is a
// different case, sent as an empty array.
TEST(ConfigureIsisObjects, AdminTagLimit) {
  for (std::size_t count : {std::size_t(0), std::size_t(10), std::size_t(11)}) {
    SCOPED_TRACE(count);
    IsisIpv4RouteObject route = Filled<IsisIpv4RouteObject>(1);
    route.routeInfo.AdminTag.assign(count, 0);
    // Numbers the tags from 100 upwards, so that a lost or moved tag shows when the route is read
    // back.
    for (std::size_t i = 0; i < count; ++i) route.routeInfo.AdminTag[i] = uint32_t(100 + i);
    Message msg = Build({{}, {}, {}, {route}, {}}, true);
    const Tm_struct& info =
        msg.get_member_array(1, "lspV4Routes").get_member_struct(0).get_member_struct("routeInfo");
    if (count <= 10) {
      ASSERT_EQ(info.get_member_count(), 4);
      EXPECT_EQ(info.get_member_array("AdminTag").get_member_count(), int(count));
      EXPECT_EQ(ReadList<IsisIpv4RouteObject>(msg, "lspV4Routes")[0], route);
    } else {
      EXPECT_EQ(info.get_member_count(), 3);
      EXPECT_FALSE(info.has_member("AdminTag"));
      EXPECT_EQ(info.get_member_uint8("Metric"), route.routeInfo.Metric);
    }
  }
}

// The bytes are sent first to last as the record holds them, with no reversal, and leading zeros
// are kept: the system id goes out as six numbers.
TEST(ConfigureIsisObjects, TeRouterIdBytesInRecordOrder) {
  IsisRouterObject r;
  r.routerInfo.TeRouterId.address = {192, 0, 2, 77};
  r.routerInfo.SystemId.address = {0, 0, 0, 0, 0, 1};
  Message msg = Build({{r}, {}, {}, {}, {}}, true);
  const Tm_struct& info =
      msg.get_member_array(1, "routers").get_member_struct(0).get_member_struct("routerInfo");
  EXPECT_EQ(tm_to_json(info.get_member_struct("TeRouterId")), "{\"address\":[192,0,2,77]}");
  EXPECT_EQ(tm_to_json(info.get_member_struct("SystemId")), "{\"address\":[0,0,0,0,0,1]}");
}

TEST(ConfigureIsisObjects, CopyFlagDecidesWhoOwnsListsAndAddresses) {
  Buckets b;
  b.lsps = {Filled<IsisLspObject>(2)};
  // Saved before the changes below, since the copied message has to match the record as it was
  // when built.
  const IsisLspObject original = b.lsps[0];
  Message copied = Build(b, true, true);
  Message viewed = Build(b, true, false);  // views into b, which outlives it
  // The record is changed in place, in a nested list and in a fixed address. The viewed message
  // must follow both changes and the copied one neither.
  b.lsps[0].lspInfo.ChildObjectConfig.ParentIdList[0] = 1;
  b.lsps[0].lspInfo.TeRouterId.address[0] = 1;
  EXPECT_EQ(ReadList<IsisLspObject>(copied, "lsps")[0], original);
  EXPECT_EQ(ReadList<IsisLspObject>(viewed, "lsps")[0], b.lsps[0]);
}

// The endpoint and route members are sent in a fixed form: even from a filled record,
// NetworkEndpoint goes out without members, and routeInfo holds IsisRouteParams alone.
TEST(ConfigureIsisObjects, EndpointsAreEmptyWhateverTheRecord) {
  IsisIpv6RouteObject route = Filled<IsisIpv6RouteObject>(1);
  Message msg = Build({{}, {}, {}, {}, {route}}, true);
  const Tm_struct& prefix =
      msg.get_member_array(1, "lspV6Routes").get_member_struct(0).get_member_struct("prefixInfo");
  EXPECT_EQ(prefix.get_member_struct("NetworkBlock").get_member_struct("NetworkEndpoint").get_member_count(),
            0);
  const Tm_struct& info =
      msg.get_member_array(1, "lspV6Routes").get_member_struct(0).get_member_struct("routeInfo");
  ASSERT_EQ(info.get_member_count(), 1);
  EXPECT_EQ(info.get_member_name(0), "IsisRouteParams");
}

}  // namespace
