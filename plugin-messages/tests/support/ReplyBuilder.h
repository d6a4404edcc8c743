/*
 * Turns records into the message structures that a reply carries. StatsReply wraps the entries in
 * an array, PortList converts each element with Port, and Port for a result record uses PortWriter
 * to pair the members of tie() with the names in ResultNames. Small nested records and the entry
 * itself have overloads with their names written out. The raw pointers returned belong to the
 * caller, who hands them on with add_member_and_own.
 */
#pragma once

// Builds "StatsNotification" replies the way a port would: plain structures
// with members added by name (names from ResultNames.h), generic arrays.

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ResultNames.h"
#include "ngc1/Records.h"
#include "zimlink/Message.h"

namespace testing_records {

using namespace ngc_1_bll;

template <class R>
Tm_struct* Port(const R& r);
template <class R>
Tm_array* PortList(const std::vector<R>& list);
// Declared ahead of PortList so that the call to Port there finds this overload; the generic
// template would need a ResultNames for the entry, and there is none.
Tm_struct* Port(const StatsNotificationEntry& e);

inline Tm_struct* Port(const Ipv4Address_t& a) {
  // Held by unique_ptr until the end, so an exception while members are added frees the half-built
  // structure.
  auto s = std::make_unique<Tm_struct>();
  auto bytes = std::make_unique<Tm_array>();
  for (uint8_t b : a.address) bytes->add_member(b);
  s->add_member_and_own("address", bytes.release());
  return s.release();
}

inline Tm_struct* Port(const RoutingResult_t& r) {
  auto s = std::make_unique<Tm_struct>();
  s->add_member("BllHandle", r.BllHandle);
  s->add_member("SecondaryHandle", r.SecondaryHandle);
  auto states = std::make_unique<Tm_array>();
  for (uint16_t v : r.States) states->add_member(v);
  s->add_member_and_own("States", states.release());
  return s.release();
}

inline Tm_struct* Port(const ChildObjectConfig_t& r) {
  auto s = std::make_unique<Tm_struct>();
  s->add_member("BlockId", r.BlockId);
  auto ids = std::make_unique<Tm_array>();
  for (uint32_t v : r.ParentIdList) ids->add_member(v);
  s->add_member_and_own("ParentIdList", ids.release());
  return s.release();
}

class PortWriter {
 public:
  PortWriter(Tm_struct& s, std::vector<std::string> names) : s_(s), names_(std::move(names)) {}
  // The argument type picks the overload of add_member, so a member keeps the width it has in the
  // record.
  void add(uint8_t v) { s_.add_member(name(), v); }
  void add(uint16_t v) { s_.add_member(name(), v); }
  void add(uint32_t v) { s_.add_member(name(), v); }
  void add(uint64_t v) { s_.add_member(name(), v); }
  void add(const std::vector<uint8_t>& v) {
    auto a = std::make_unique<Tm_array>();
    for (uint8_t b : v) a->add_member(b);
    s_.add_member_and_own(name(), a.release());
  }
  template <class R>
  void add(const R& r) {
    s_.add_member_and_own(name(), Port(r));
  }

 private:
  // at() throws std::out_of_range if the record has more members than names; surplus names go
  // unnoticed.
  std::string name() { return names_.at(index_++); }
  Tm_struct& s_;
  std::vector<std::string> names_;
  std::size_t index_ = 0;
};

template <class R>
Tm_struct* Port(const R& r) {
  auto s = std::make_unique<Tm_struct>();
  PortWriter w(*s, ResultNames<R>::get());
  std::apply([&w](const auto&... m) { (w.add(m), ...); }, r.tie());
  return s.release();
}

template <class R>
Tm_array* PortList(const std::vector<R>& list) {
  auto a = std::make_unique<Tm_array>();
  for (const R& r : list) a->add_member_and_own(Port(r));
  return a.release();
}

inline Tm_struct* Port(const StatsNotificationEntry& e) {
  auto s = std::make_unique<Tm_struct>();
  // Empty lists are added as empty arrays and not left out, because the tests expect an entry
  // without isisResults or deletedObjects to be refused.
  s->add_member_and_own("bgpResults", PortList(e.bgpResults));
  s->add_member_and_own("isisResults", PortList(e.isisResults));
  s->add_member_and_own("rsvpResults", PortList(e.rsvpResults));
  s->add_member_and_own("rsvpLspResults", PortList(e.rsvpLspResults));
  s->add_member_and_own("ripResults", PortList(e.ripResults));
  s->add_member_and_own("ospfv2Results", PortList(e.ospfv2Results));
  s->add_member_and_own("ospfv3Results", PortList(e.ospfv3Results));
  s->add_member_and_own("ldpResults", PortList(e.ldpResults));
  s->add_member_and_own("ldpLspResults", PortList(e.ldpLspResults));
  s->add_member_and_own("deletedObjects", PortList(e.deletedObjects));
  return s.release();
}

inline Message StatsReply(const std::vector<StatsNotificationEntry>& entries) {
  Message reply;
  reply.set_request_name("ngc_1.GetEndOfTestResults");
  reply.set_msg_type(TMT_REPLY);
  // With no entries the member is still present, as an array of length zero.
  reply.add_member_and_own(TMG_DEFAULT, "StatsNotification", PortList(entries));
  return reply;
}

}  // namespace testing_records
