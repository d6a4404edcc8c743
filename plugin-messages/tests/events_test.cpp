// "ngc_1.PerformEvent".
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

// Returns a reference reached through msg, so the message has to stay alive while the entry is in
// use.
const Tm_struct& Entry(const Message& msg, int i = 0) {
  return msg.get_member_array(1, "eventList").get_member_struct(i);
}

// Shape gives member names and types without values, so this test fixes the layout and the next
// one the contents.
TEST(PerformEvent, MembersAndShape) {
  Message msg;
  create_req_PerformEvent(msg, {Filled<EventListEntry>(1)}, true);
  EXPECT_EQ(msg.get_request_name(), "ngc_1.PerformEvent");
  EXPECT_EQ(msg.get_msg_type(), TMT_REQUEST);
  EXPECT_EQ(Shape(msg.get_group(1)), "{eventList:[" + shapes::EVENT_ENTRY + "]}");
}

TEST(PerformEvent, EntriesReadBackEqual) {
  // The entries are a named variable outside the loop because a message built with copy false may
  // read from them later. Tests that pass a braced temporary use copy true for that reason.
  std::vector<EventListEntry> entries = {Filled<EventListEntry>(2, 1), Filled<EventListEntry>(3, 900)};
  for (bool copy : {true, false}) {
    Message msg;
    create_req_PerformEvent(msg, entries, copy);
    EXPECT_EQ(ReadList<EventListEntry>(msg, "eventList"), entries) << copy;
  }
}

// The event type goes out as its name, while the protocol bits stay a number. The entity ids
// 0x1234 and 0x5678 appear in decimal as 4660 and 22136. Comparing the whole text also fixes the
// member order and shows that lists without elements are sent as empty arrays, not left out.
TEST(PerformEvent, OverloadBitControlEvent) {
  EventListEntry e;
  e.controlEvents.push_back({CE_SetIsisOverLoadBit, kIsisProtocolFlag, {0x1234, 0x5678}});
  Message msg;
  create_req_PerformEvent(msg, {e}, true);
  EXPECT_EQ(
      tm_to_json(Entry(msg)),
      "{\"controlEvents\":[{\"eventType\":\"SetIsisOverLoadBit\",\"protocolBits\":8,\"entityList\":[4660,"
      "22136]}],\"withdrawRoutesEvents\":[],\"bgpEvents\":{\"breakTcpSessions\":[]},\"isisEvents\":{"
      "\"zeroAgeLsp\":[],\"removeLspNeighbor\":[],\"withdrawIpRoute\":[]},\"ospfv3Events\":{\"ageLsas\":[],"
      "\"removeRouterLsaInterfaces\":[],\"removeNetworkLsaRouterIds\":[]},\"ospfEvents\":{\"ageLsas\":[],"
      "\"readvertiseLsas\":[],\"ageRouterLsas\":[],\"removeRouterLsaLinks\":[],\"ageTeLsas\":[],"
      "\"ageNetworkLsas\":[],\"removeNetworkLsaLinks\":[]}}");
}

TEST(PerformEvent, ZeroAgeEventWithThreeEntries) {
  EventListEntry e;
  // This is one event whose list holds three pairs, not three events; hence a count of 1 below and
  // three structures inside it.
  e.isisEvents.zeroAgeLsp.push_back({{{1, 10}, {1, 11}, {2, 20}}});
  Message msg;
  create_req_PerformEvent(msg, {e}, true);
  EXPECT_EQ(Entry(msg).get_member_array("controlEvents").get_member_count(), 0);
  const Tm_array& zero = Entry(msg).get_member_struct("isisEvents").get_member_array("zeroAgeLsp");
  ASSERT_EQ(zero.get_member_count(), 1);
  EXPECT_EQ(
      Shape(zero.get_member_struct(0)),
      "{zeroAgeLspList:[{routerBlockId:uint32,lspBlockId:uint32},{routerBlockId:uint32,lspBlockId:uint32},"
      "{routerBlockId:uint32,lspBlockId:uint32}]}");
  // The shape above shows only types, so reading the entry back is what checks the numbers.
  EXPECT_EQ(ReadList<EventListEntry>(msg, "eventList")[0], e);
}

// Whatever the record holds for BGP, OSPF and OSPFv3, the builder sends the fixed empty
// structures. The first entry has 2, 1 and 3 elements in such lists, the second has none, and both
// must look the same in the message.
TEST(PerformEvent, UnusedProtocolEventsAlwaysEmpty) {
  EventListEntry e;
  e.bgpEvents.breakTcpSessions.resize(2);
  e.ospfEvents.ageLsas.resize(1);
  e.ospfv3Events.removeNetworkLsaRouterIds.resize(3);
  Message msg;
  create_req_PerformEvent(msg, {e, EventListEntry{}}, true);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Shape(Entry(msg, i).get_member_struct("bgpEvents")), shapes::EMPTY_BGP);
    EXPECT_EQ(Shape(Entry(msg, i).get_member_struct("ospfv3Events")), shapes::EMPTY_OSPFV3);
    EXPECT_EQ(Shape(Entry(msg, i).get_member_struct("ospfEvents")), shapes::EMPTY_OSPF);
  }
}

TEST(PerformEvent, EventTypeAndProtocolNames) {
  // The position in this table is the enum value, from 0 for "BreakPortLink" to 37 for "Max". A
  // name inserted in the middle would shift all those after it.
  const char* types[] = {"BreakPortLink",        "RestorePortLink",
                         "StopKeepalive",        "ResumeKeepalive",
                         "BgpRouteRefresh",      "StopHello",
                         "ResumeHello",          "PauseRouteUpdate",
                         "ResumeRouteUpdate",    "ReadvertiseRoutes",
                         "RestoreTcpSession",    "GracefulRestart",
                         "CompleteUnflap",       "StartBfdSession",
                         "StopBfdSession",       "AdminUpBfdSession",
                         "AdminDownBfdSession",  "EnableBfdDemandMode",
                         "DisableBfdDemandMode", "InitiateBfdPoll",
                         "StopLacpPdus",         "ResumeLacpPdus",
                         "SetIsisOverLoadBit",   "ClearIsisOverLoadBit",
                         "ReadvertiseIsisLsp",   "PimIncrementGenId",
                         "PimStopBsm",           "PimResumeBsm",
                         "PimSendBsm",           "BfdResumePdus",
                         "BfdStopPdus",          "BfdAdminUp",
                         "BfdAdminDown",         "StpTopologyChange",
                         "ShutdownRouter",       "RestoreRouter",
                         "ReadvertiseLsas",      "Max"};
  // Positions are values here as well: "ISIS" is 6 and "MAX" is 25.
  const char* protocols[] = {"INVALID",
                             "NONE",
                             "BGP",
                             "RIP",
                             "OSPFV2",
                             "RIPNG",
                             "ISIS",
                             "RSVP",
                             "LDP",
                             "OSPFV3",
                             "PIM",
                             "MCAST",
                             "STP",
                             "DHCP",
                             "PPPOE",
                             "DHCPV6",
                             "L2TP",
                             "MSTP",
                             "IPTV",
                             "LACP",
                             "RSVP_TUNNEL",
                             "LDP_TUNNEL",
                             "BFD",
                             "BFD_IPV4_SESSION",
                             "BFD_IPV6_SESSION",
                             "MAX"};
  EventListEntry e;
  // Adds the values in order, so an event's index in the list equals its enum value. Both loops
  // run one step past the last name, to 38 here and 26 below, to reach the unmapped case in the
  // same message.
  for (int v = 0; v <= 38; ++v) e.controlEvents.push_back({v, kIsisProtocolFlag, {}});
  for (int v = 0; v <= 26; ++v) e.withdrawRoutesEvents.push_back({v, {}});
  Message msg;
  create_req_PerformEvent(msg, {e}, true);
  const Tm_array& ce = Entry(msg).get_member_array("controlEvents");
  const Tm_array& we = Entry(msg).get_member_array("withdrawRoutesEvents");
  // Stops at 37, the last index of the table; the extra event 38 is checked on its own below.
  for (int v = 0; v <= 37; ++v) EXPECT_EQ(ce.get_member_struct(v).get_member_string("eventType"), types[v]);
  for (int v = 0; v <= 25; ++v)
    EXPECT_EQ(we.get_member_struct(v).get_member_string("protocol"), protocols[v]);
  // Past the maps: a text, never null, that reads back as no valid value.
  EXPECT_EQ(ce.get_member_struct(38).get_member_string("eventType"), TMS_ENUM_UNMAPPED);
  EXPECT_EQ(we.get_member_struct(26).get_member_string("protocol"), TMS_ENUM_UNMAPPED);
  EXPECT_EQ(tms_string_to_enum(TMS_ENUM_UNMAPPED, control_event_type_map), TMS_ENUM_INVALID);
  // "Max" is an ordinary name to the map and reads back as 37, not as invalid. A reader that
  // accepts only real events has to exclude it separately.
  EXPECT_EQ(tms_string_to_enum("Max", control_event_type_map), 37);
  EXPECT_EQ(tms_string_to_enum("ISIS", withdraw_protocol_map), 6);
}

}  // namespace
