#pragma once

// Builders of the ngc_1 requests and parsers of their replies. Every request
// lies in member group 1 with message type 0; senders pass copy true, so the
// message owns every value. The parsers do not check the message type: the
// reply handlers do that first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ngc1/Records.h"
#include "zimlink/Message.h"

class Tm_packed_array;

namespace ngc_1_bll {

namespace codec {
class RecordPacker;
}

// "ngc_1.ConfigInterfaces": ifStackList, one structure per stack.
void create_req_ConfigInterfaces(Message& msg, const std::vector<NetworkInterfaceStack_t>& stacks, bool copy);
// Its reply's ilHandleList, in request order. On a malformed reply it throws
// and leaves handles as they were.
void parse_resp_ConfigInterfaces(const Message& reply, std::vector<uint32_t>& handles);

// "ngc_1.DeleteInterfaces": ilHandleList as a uint32 list.
void create_req_DeleteInterfaces(Message& msg, const InterfaceHandleList_t& handles, bool copy);

// "ngc_1.DeleteObject": DeleteObjectList, one structure per entry.
void create_req_DeleteObject(Message& msg, const std::vector<DeleteObjectEntry>& entries, bool copy);

// The "status" of a reply as its value in status_map: 0 is success. An
// unknown name, a missing status or one that is not a string all read as
// TMS_ENUM_INVALID, a failure.
void parse_resp_status(const Message& reply, int& status);

// "ngc_1.ConfigureIsisObjects": the five lists (every one present, possibly
// empty), then isAdd.
void create_req_ConfigureIsisObjects(Message& msg, const std::vector<IsisRouterObject>& routers,
                                     const std::vector<IsisLspObject>& lsps,
                                     const std::vector<IsisLspNeighborObject>& neighbors,
                                     const std::vector<IsisIpv4RouteObject>& ipv4Routes,
                                     const std::vector<IsisIpv6RouteObject>& ipv6Routes, bool isAdd,
                                     bool copy);

// The same request built one record at a time: each record is copied into
// the request as it is added, so a sender can fill one record per kind again
// and again instead of keeping every record until the request is made.
class ConfigureIsisObjectsBuilder {
 public:
  ConfigureIsisObjectsBuilder();
  ~ConfigureIsisObjectsBuilder();
  ConfigureIsisObjectsBuilder(const ConfigureIsisObjectsBuilder&) = delete;
  ConfigureIsisObjectsBuilder& operator=(const ConfigureIsisObjectsBuilder&) = delete;

  // Room for the records to come.
  void reserve(std::size_t routers, std::size_t lsps, std::size_t neighbors, std::size_t ipv4Routes,
               std::size_t ipv6Routes);
  void add(const IsisRouterObject& router);
  void add(const IsisLspObject& lsp);
  void add(const IsisLspNeighborObject& neighbor);
  void add(const IsisIpv4RouteObject& route);
  void add(const IsisIpv6RouteObject& route);
  // The request with every record added, in the order added; the builder
  // starts empty again.
  void finish(Message& msg, bool isAdd);

 private:
  enum List { ROUTERS, LSPS, NEIGHBORS, IPV4_ROUTES, IPV6_ROUTES, LIST_COUNT };
  // The records go in packed (Tm_packed_array): a large request then costs
  // about the bytes a port keeps of it.
  std::unique_ptr<Tm_packed_array> lists_[LIST_COUNT];
  std::unique_ptr<codec::RecordPacker> packer_;
};

// "ngc_1.PerformEvent": eventList, one structure per entry.
void create_req_PerformEvent(Message& msg, const std::vector<EventListEntry>& events, bool copy);

// "ngc_1.GetEndOfTestResults": protocolList, a single uint32 (8 for IS-IS).
void create_req_GetEndOfTestResults(Message& msg, uint32_t protocolFlag);
// The reply's "StatsNotification". On a malformed reply it throws and leaves
// entries as they were.
void parse_notif_StatsNotification(const Message& reply, std::vector<StatsNotificationEntry>& entries);

}  // namespace ngc_1_bll
