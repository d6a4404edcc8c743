/*
 * Builds the ngc_1 request messages and unpacks replies and notifications into plain records. Each
 * request starts from begin_request, then gets its name and its members in the default group;
 * record lists are packed by the codec. An ISIS configuration can be sent from whole vectors in
 * one call or gathered record by record in ConfigureIsisObjectsBuilder, and both ways give the
 * same member names. Parsers read the default group by member name and overwrite the caller's
 * output.
 */
#include "ngc_1_bll/Messages.h"

#include "Codec.h"
#include "ngc_1_bll/EnumMaps.h"

namespace ngc_1_bll {

namespace {

// Clearing comes first so that a reused Message does not carry default-group members of its
// previous request into the next one.
void begin_request(Message& msg) {
  msg.clear(TMG_DEFAULT);
  msg.set_msg_type(TMT_REQUEST);
}

}  // namespace

void create_req_ConfigInterfaces(Message& msg, const std::vector<NetworkInterfaceStack_t>& stacks,
                                 bool copy) {
  begin_request(msg);
  msg.add_member_and_own(TMG_DEFAULT, "ifStackList", codec::struct_list(stacks, copy));
  msg.set_request_name("ngc_1.ConfigInterfaces");
}

// Values gather in a local vector that is moved out at the end, so an exception midway leaves
// handles as it was. Old contents are replaced, not appended to.
void parse_resp_ConfigInterfaces(const Message& reply, std::vector<uint32_t>& handles) {
  const Tm_array& a = reply.get_member_array(TMG_DEFAULT, "ilHandleList");
  // A negative count becomes 0 here; cast to size_t it would ask reserve for a huge size.
  const int n = std::max(0, a.get_member_count());
  std::vector<uint32_t> out;
  out.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) out.push_back(a.get_member_uint32(i));
  handles = std::move(out);
}

void create_req_DeleteInterfaces(Message& msg, const InterfaceHandleList_t& handles, bool copy) {
  begin_request(msg);
  msg.add_member_and_own(TMG_DEFAULT, "ilHandleList", codec::scalar_list(handles.ilHandleList, copy));
  msg.set_request_name("ngc_1.DeleteInterfaces");
}

void create_req_DeleteObject(Message& msg, const std::vector<DeleteObjectEntry>& entries, bool copy) {
  begin_request(msg);
  msg.set_request_name("ngc_1.DeleteObject");
  msg.add_member_and_own(TMG_DEFAULT, "DeleteObjectList", codec::struct_list(entries, copy));
}

// A status that is absent or not a string yields TMS_ENUM_INVALID; otherwise the text is looked up
// in status_map, so "Failure" gives 1.
void parse_resp_status(const Message& reply, int& status) {
  const Tm_struct& members = reply.get_group(TMG_DEFAULT);
  const Tm_value* value = members.find_member("status");
  if (!value || value->get_value_type() != TMV_STRING) {
    status = TMS_ENUM_INVALID;
    return;
  }
  status = tms_string_to_enum(members.get_member_string("status"), status_map);
}

// All five lists are added even when empty. The request name is the same for either value of
// isAdd, so only that member tells the two apart. Keep the member names in step with
// ConfigureIsisObjectsBuilder::finish.
void create_req_ConfigureIsisObjects(Message& msg, const std::vector<IsisRouterObject>& routers,
                                     const std::vector<IsisLspObject>& lsps,
                                     const std::vector<IsisLspNeighborObject>& neighbors,
                                     const std::vector<IsisIpv4RouteObject>& ipv4Routes,
                                     const std::vector<IsisIpv6RouteObject>& ipv6Routes, bool isAdd,
                                     bool copy) {
  begin_request(msg);
  msg.set_request_name("ngc_1.ConfigureIsisObjects");
  msg.add_member_and_own(TMG_DEFAULT, "routers", codec::struct_list(routers, copy));
  msg.add_member_and_own(TMG_DEFAULT, "lsps", codec::struct_list(lsps, copy));
  msg.add_member_and_own(TMG_DEFAULT, "lspNeighbors", codec::struct_list(neighbors, copy));
  msg.add_member_and_own(TMG_DEFAULT, "lspV4Routes", codec::struct_list(ipv4Routes, copy));
  msg.add_member_and_own(TMG_DEFAULT, "lspV6Routes", codec::struct_list(ipv6Routes, copy));
  msg.add_member(TMG_DEFAULT, "isAdd", isAdd);
}

ConfigureIsisObjectsBuilder::ConfigureIsisObjectsBuilder()
    : packer_(std::make_unique<codec::RecordPacker>()) {
  // No slot of lists_ is null from here on, which lets add and reserve dereference without a
  // check.
  for (auto& list : lists_) list = std::make_unique<Tm_packed_array>();
}

// Defined here because unique_ptr needs the complete RecordPacker type to delete it.
ConfigureIsisObjectsBuilder::~ConfigureIsisObjectsBuilder() = default;

void ConfigureIsisObjectsBuilder::reserve(std::size_t routers, std::size_t lsps, std::size_t neighbors,
                                          std::size_t ipv4Routes, std::size_t ipv6Routes) {
  // The counts are records still to come: with 10 routers packed, asking for 5 reserves 15. Their
  // order must match the list indexes.
  const std::size_t counts[LIST_COUNT] = {routers, lsps, neighbors, ipv4Routes, ipv6Routes};
  for (int i = 0; i < LIST_COUNT; ++i) lists_[i]->reserve(lists_[i]->get_member_count() + int(counts[i]));
}

void ConfigureIsisObjectsBuilder::add(const IsisRouterObject& r) { packer_->pack(r, *lists_[ROUTERS]); }
void ConfigureIsisObjectsBuilder::add(const IsisLspObject& r) { packer_->pack(r, *lists_[LSPS]); }
void ConfigureIsisObjectsBuilder::add(const IsisLspNeighborObject& r) {
  packer_->pack(r, *lists_[NEIGHBORS]);
}
void ConfigureIsisObjectsBuilder::add(const IsisIpv4RouteObject& r) {
  packer_->pack(r, *lists_[IPV4_ROUTES]);
}
void ConfigureIsisObjectsBuilder::add(const IsisIpv6RouteObject& r) {
  packer_->pack(r, *lists_[IPV6_ROUTES]);
}

// Hands the packed lists to msg and leaves the builder with empty ones, ready for another batch;
// space reserved earlier goes with the old lists.
void ConfigureIsisObjectsBuilder::finish(Message& msg, bool isAdd) {
  begin_request(msg);
  msg.set_request_name("ngc_1.ConfigureIsisObjects");
  static const char* const kNames[LIST_COUNT] = {"routers", "lsps", "lspNeighbors", "lspV4Routes",
                                                 "lspV6Routes"};
  for (int i = 0; i < LIST_COUNT; ++i) {
    // Allocated before release, so a failed allocation leaves this slot still owning its records.
    auto fresh = std::make_unique<Tm_packed_array>();
    msg.add_member_and_own(TMG_DEFAULT, kNames[i], lists_[i].release());
    lists_[i] = std::move(fresh);
  }
  msg.add_member(TMG_DEFAULT, "isAdd", isAdd);
}

void create_req_PerformEvent(Message& msg, const std::vector<EventListEntry>& events, bool copy) {
  begin_request(msg);
  msg.set_request_name("ngc_1.PerformEvent");
  msg.add_member_and_own(TMG_DEFAULT, "eventList", codec::struct_list(events, copy));
}

// protocolList carries a single uint32, not an array, despite its name.
void create_req_GetEndOfTestResults(Message& msg, uint32_t protocolFlag) {
  begin_request(msg);
  msg.set_request_name("ngc_1.GetEndOfTestResults");
  msg.add_member(TMG_DEFAULT, "protocolList", protocolFlag);
}

void parse_notif_StatsNotification(const Message& reply, std::vector<StatsNotificationEntry>& entries) {
  const Tm_array& a = reply.get_member_array(TMG_DEFAULT, "StatsNotification");
  const int n = std::max(0, a.get_member_count());
  std::vector<StatsNotificationEntry> out;
  out.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    // A new entry each time round, since the previous one has been moved from.
    StatsNotificationEntry entry;
    read(a.get_member_struct(i), entry);
    out.push_back(std::move(entry));
  }
  entries = std::move(out);
}

}  // namespace ngc_1_bll
