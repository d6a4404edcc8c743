// "ngc_1.ConfigInterfaces", "ngc_1.DeleteInterfaces", "ngc_1.DeleteObject"
// and the "status" reader.
#include <gtest/gtest.h>

#include "MessageDump.h"
#include "RecordTools.h"
#include "Shapes.h"
#include "ngc_1_bll/EnumMaps.h"
#include "ngc_1_bll/Messages.h"

namespace {

using namespace ngc_1_bll;
using testing_records::Filled;
using testing_records::ReadList;

// Builds a reply without members; each test adds the ones its parser is to meet.
Message Reply(const char* name = "ngc_1.ConfigInterfaces") {
  Message m;
  m.set_request_name(name);
  m.set_msg_type(TMT_REPLY);
  return m;
}

TEST(ConfigInterfaces, EveryInterfaceTypeHasItsShape) {
  Message msg;
  create_req_ConfigInterfaces(msg, {Filled<NetworkInterfaceStack_t>(1)}, true);
  EXPECT_EQ(msg.get_request_name(), "ngc_1.ConfigInterfaces");
  EXPECT_EQ(msg.get_msg_type(), TMT_REQUEST);
  // The request uses one group only. It is the one that the other tests address as group 1.
  EXPECT_EQ(msg.get_groups(), std::vector<int>{TMG_DEFAULT});
  EXPECT_EQ(Shape(msg.get_group(TMG_DEFAULT)), "{ifStackList:[" + shapes::STACK + "]}");
}

TEST(ConfigInterfaces, StacksReadBackEqualToTheRecords) {
  // Declared before the loop so that the records outlive each message, which may read from them
  // when copy is false.
  const std::vector<NetworkInterfaceStack_t> stacks = {Filled<NetworkInterfaceStack_t>(2, 1),
                                                       Filled<NetworkInterfaceStack_t>(2, 5000)};
  for (bool copy : {true, false}) {
    Message msg;
    create_req_ConfigInterfaces(msg, stacks, copy);
    EXPECT_EQ(ReadList<NetworkInterfaceStack_t>(msg, "ifStackList"), stacks) << copy;
  }
}

TEST(ConfigInterfaces, EthernetAndIpv4StackSendsAllTwelveLists) {
  NetworkInterfaceStack_t stack;
  // Each descriptor pairs a type with an index. Both indexes are 0 because each of the two lists
  // below holds a single element.
  stack.ifDescriptors = {{IF_TYPE_ETHII, 0}, {IF_TYPE_IPV4, 0}};
  stack.EthIIInterfaceList.push_back(Filled<EthIIIf_t>(1));
  stack.Ipv4InterfaceList.push_back(Filled<Ipv4If_t>(1));
  Message msg;
  create_req_ConfigInterfaces(msg, {stack}, true);

  const Tm_struct& s = msg.get_member_array(1, "ifStackList").get_member_struct(0);
  // Thirteen members are the descriptors, at index 0, and one list per interface type. The loop
  // starts at 1 to skip the descriptors.
  ASSERT_EQ(s.get_member_count(), 13);
  int empty = 0;
  for (int i = 1; i < 13; ++i) {
    // A member that is not an array gives -1, which is neither 0 nor 1 and so fails the check
    // below instead of passing as an empty list.
    const int n = s.get_member(i).get_value_type() == TMV_ARRAY
                      ? s.get_member_array(s.get_member_name(i)).get_member_count()
                      : -1;
    if (n == 0)
      ++empty;
    else
      EXPECT_EQ(n, 1) << s.get_member_name(i);
  }
  // Two of the twelve lists were filled with one element each, so ten must be present and empty.
  EXPECT_EQ(empty, 10);
  const Tm_array& d = s.get_member_array("ifDescriptors");
  ASSERT_EQ(d.get_member_count(), 2);
  EXPECT_EQ(d.get_member_struct(0).get_member_string("ifType"), "ETHII");
  EXPECT_EQ(d.get_member_struct(0).get_member_uint32("indexInList"), 0u);
  EXPECT_EQ(d.get_member_struct(1).get_member_string("ifType"), "IPv4");
  EXPECT_EQ(ReadList<NetworkInterfaceStack_t>(msg, "ifStackList")[0], stack);
}

TEST(ConfigInterfaces, InterfaceTypeNames) {
  // The position in the table is the enum value, 0 for "IPv6" up to 11 for "ITAG".
  const char* names[] = {"IPv6",  "IPv4", "ETHII", "VLAN",  "MPLS",   "PPP",
                         "PPPOE", "GRE",  "HDLC",  "WIMAX", "L2TPv2", "ITAG"};
  for (int v = 0; v < 12; ++v) {
    NetworkInterfaceStack_t stack;
    // Index 3 refers to no element, since the stack's lists are empty. The builder writes the
    // descriptor as given and does not check it against them.
    stack.ifDescriptors.push_back({v, 3});
    Message msg;
    create_req_ConfigInterfaces(msg, {stack}, true);
    EXPECT_EQ(msg.get_member_array(1, "ifStackList")
                  .get_member_struct(0)
                  .get_member_array("ifDescriptors")
                  .get_member_struct(0)
                  .get_member_string("ifType"),
              names[v]);
  }
  // A value outside the map never becomes a null text.
  NetworkInterfaceStack_t stack;
  // 12 is the first value past the map.
  stack.ifDescriptors.push_back({12, 0});
  Message msg;
  create_req_ConfigInterfaces(msg, {stack}, true);
  EXPECT_EQ(msg.get_member_array(1, "ifStackList")
                .get_member_struct(0)
                .get_member_array("ifDescriptors")
                .get_member_struct(0)
                .get_member_string("ifType"),
            TMS_ENUM_UNMAPPED);
}

// A message may be reused for a new request: the builder empties group 1 and sets the type again,
// but members in other groups stay and would be sent along.
TEST(ConfigInterfaces, BuildingClearsOnlyGroupOne) {
  Message msg;
  msg.add_member(1, "stale", 1u);
  msg.add_member(2, "kept", 2u);
  msg.set_msg_type(TMT_REPLY);
  create_req_ConfigInterfaces(msg, {}, true);
  EXPECT_FALSE(msg.get_group(1).has_member("stale"));
  EXPECT_EQ(msg.get_member_array(1, "ifStackList").get_member_count(), 0);
  EXPECT_EQ(msg.get_msg_type(), TMT_REQUEST);
  EXPECT_EQ(msg.get_member_uint32(2, "kept"), 2u);
}

TEST(ConfigInterfaces, CopiedRequestOutlivesItsRecords) {
  Message msg;
  auto stacks = std::make_unique<std::vector<NetworkInterfaceStack_t>>(
      std::vector<NetworkInterfaceStack_t>{Filled<NetworkInterfaceStack_t>(2)});
  // Taken before the records are destroyed, as it is the only thing left to compare with.
  const auto expected = *stacks;
  create_req_ConfigInterfaces(msg, *stacks, true);
  stacks.reset();
  // Copying the message after the records are gone checks that the copy, too, gets its elements
  // from the message alone.
  Message copy(msg);
  EXPECT_EQ(ReadList<NetworkInterfaceStack_t>(copy, "ifStackList"), expected);
}

TEST(ConfigInterfaces, ReplyHandlesInOrder) {
  struct Case {
    std::vector<uint32_t> sent;
    std::vector<uint32_t> before;
  };
  // The second list is what the caller's vector holds beforehand. Parsing replaces it: a reply
  // without handles turns {1, 2, 3} into an empty list. 0xFFFFFFFF is an ordinary handle and comes
  // through unchanged.
  const Case cases[] = {{{7, 3, 9}, {}}, {{}, {1, 2, 3}}, {{0xFFFFFFFFu}, {5}}};
  for (const Case& c : cases) {
    Message reply = Reply();
    auto* list = new Tm_array;
    for (uint32_t h : c.sent) list->add_member(h);
    // Hands the list over to the reply, so the test must not delete it.
    reply.add_member_and_own(1, "ilHandleList", list);
    std::vector<uint32_t> handles = c.before;
    parse_resp_ConfigInterfaces(reply, handles);
    EXPECT_EQ(handles, c.sent);
  }
}

// The caller's list changes only when the whole reply is good; on failure the parser throws and
// leaves it as it was.
TEST(ConfigInterfaces, MalformedReplyThrowsAndKeepsTheList) {
  std::vector<std::function<void(Message&)>> faults = {
      [](Message&) {},  // no ilHandleList
      [](Message& m) { m.add_member(1, "ilHandleList", 5u); },
      [](Message& m) {
        // The first element is valid and the second is not. A parser that wrote straight into the
        // caller's vector would already have changed it when it threw.
        auto* a = new Tm_array;
        a->add_member(1u);
        a->add_member(uint16_t(2));  // wrong width
        m.add_member_and_own(1, "ilHandleList", a);
      },
      [](Message& m) {
        auto* a = new Tm_array;
        a->add_member("1");
        m.add_member_and_own(1, "ilHandleList", a);
      },
  };
  for (std::size_t i = 0; i < faults.size(); ++i) {
    Message reply = Reply();
    faults[i](reply);
    std::vector<uint32_t> handles{4, 5};
    EXPECT_THROW(parse_resp_ConfigInterfaces(reply, handles), Tm_exception) << i;
    EXPECT_EQ(handles, (std::vector<uint32_t>{4, 5})) << i;
  }
}

TEST(DeleteInterfaces, HandleListCopiedOrViewed) {
  InterfaceHandleList_t record{{11, 12, 13}};
  Message copied, viewed;
  create_req_DeleteInterfaces(copied, record, true);
  create_req_DeleteInterfaces(viewed, record, false);
  for (const Message* m : {&copied, &viewed}) {
    EXPECT_EQ(m->get_request_name(), "ngc_1.DeleteInterfaces");
    EXPECT_EQ(m->get_msg_type(), TMT_REQUEST);
    EXPECT_EQ(Shape(m->get_group(1)), "{ilHandleList:[uint32,uint32,uint32]}");
  }
  // The change comes after both requests are built. The copied one keeps 11, while the viewed one
  // now gives 99, so with copy false the record must stay alive and unchanged until the request
  // has been used.
  record.ilHandleList[0] = 99;
  EXPECT_EQ(copied.get_member_array(1, "ilHandleList").get_member_uint32(0), 11u);
  EXPECT_EQ(viewed.get_member_array(1, "ilHandleList").get_member_uint32(0), 99u);

  Message none;
  // A temporary record is fine with copy true. Its empty list is still sent, as an empty array.
  create_req_DeleteInterfaces(none, InterfaceHandleList_t{}, true);
  EXPECT_EQ(Shape(none.get_group(1)), "{ilHandleList:[]}");
}

TEST(DeleteObject, EntriesInOrderEmptyListsPresent) {
  // One entry has no parents and the other no blocks, so the shape shows that both lists are
  // present in each entry even without elements.
  const std::vector<DeleteObjectEntry> entries = {{0x06002000u, {}, {41, 42}}, {7, {1}, {}}};
  Message msg;
  create_req_DeleteObject(msg, entries, true);
  EXPECT_EQ(msg.get_request_name(), "ngc_1.DeleteObject");
  EXPECT_EQ(msg.get_msg_type(), TMT_REQUEST);
  EXPECT_EQ(Shape(msg.get_group(1)),
            "{DeleteObjectList:[{objectType:uint32,parentIdList:[],blockIdList:[uint32,uint32]},"
            "{objectType:uint32,parentIdList:[uint32],blockIdList:[]}]}");
  EXPECT_EQ(ReadList<DeleteObjectEntry>(msg, "DeleteObjectList"), entries);
  Message one;
  create_req_DeleteObject(one, {Filled<DeleteObjectEntry>(1)}, true);
  EXPECT_EQ(Shape(one.get_group(1)), "{DeleteObjectList:[" + shapes::DELETE_ENTRY + "]}");
}

// Names are matched with their case, so "success" is invalid, and the text must sit in group 1.
// Unlike the handle parser, this one does not throw on a missing or wrongly typed member but
// reports TMS_ENUM_INVALID.
TEST(Status, OnlySuccessIsSuccess) {
  struct Case {
    const char* what;
    std::function<void(Message&)> fill;
    int expected;
  };
  const Case cases[] = {
      {"Success", [](Message& m) { m.add_member(1, "status", "Success"); }, STATUS_SUCCESS},
      {"Failure", [](Message& m) { m.add_member(1, "status", "Failure"); }, STATUS_FAILURE},
      {"Max", [](Message& m) { m.add_member(1, "status", "Max"); }, STATUS_MAX},
      {"unknown", [](Message& m) { m.add_member(1, "status", "success"); }, TMS_ENUM_INVALID},
      {"empty", [](Message& m) { m.add_member(1, "status", ""); }, TMS_ENUM_INVALID},
      {"missing", [](Message&) {}, TMS_ENUM_INVALID},
      {"number 0", [](Message& m) { m.add_member(1, "status", 0u); }, TMS_ENUM_INVALID},
      {"other group", [](Message& m) { m.add_member(2, "status", "Success"); }, TMS_ENUM_INVALID},
  };
  for (const Case& c : cases) {
    Message reply = Reply("ngc_1.DeleteObject");
    c.fill(reply);
    // Starts at 0, the value that stands for "Success". If the parser left it untouched when the
    // member is missing, the failure would read as success and the check below would catch it.
    int status = 0;
    parse_resp_status(reply, status);
    EXPECT_EQ(status, c.expected) << c.what;
    EXPECT_EQ(status == STATUS_SUCCESS, c.expected == STATUS_SUCCESS) << c.what;
  }
}

TEST(Status, MapNames) {
  EXPECT_STREQ(tms_enum_to_string(0, status_map), "Success");
  EXPECT_STREQ(tms_enum_to_string(1, status_map), "Failure");
  EXPECT_STREQ(tms_enum_to_string(2, status_map), "Max");
  // 3 is the first value past the map and gives the placeholder text rather than null.
  EXPECT_STREQ(tms_enum_to_string(3, status_map), TMS_ENUM_UNMAPPED);
}

}  // namespace
