/*
 * Produces records with known contents and decodes message structures for comparison. Filler
 * passes one running counter through a record and what is nested in it, while Reader takes the
 * next member of a structure at each call. ReadBack joins a Reader to a record's tie(), and the
 * two call each other for nested structures and lists. The order of tie() must therefore match the
 * order of the members in the message. Records with enumerations have their own ReadBack, because
 * those members travel as strings.
 */
#pragma once

// Test helpers over the records' tie(): fill every member with a distinct
// value, and read a message structure back into a record by member position
// with strict typed getters (the message's own names are checked by shape).

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "ngc1/Records.h"
#include "ngc_1_bll/EnumMaps.h"
#include "zimlink/Message.h"

namespace testing_records {

using namespace ngc_1_bll;

// ---- filling ----

struct Filler {
  uint32_t next = 1;
  int listLength = 2;

  void fill(bool& v) { v = (next++ % 2) == 0; }
  // Wraps after 255, so long records repeat byte values and can contain a zero.
  void fill(uint8_t& v) { v = uint8_t(next++); }
  // The offsets lift values out of the next narrower type: from a start of 1, 1001 does not fit a
  // byte, 100001 does not fit 16 bits and 2^40 + 1 does not fit 32, so a narrowed member shows up.
  void fill(uint16_t& v) { v = uint16_t(1000 + next++); }
  void fill(int16_t& v) { v = int16_t(-int32_t(next++)); }
  void fill(uint32_t& v) { v = 100000u + next++; }
  // Every int32 member is an enumeration or a step; values within 0..11 are
  // valid in every map.
  void fill(int32_t& v) { v = int32_t(next++ % 12); }
  void fill(uint64_t& v) { v = (uint64_t(1) << 40) + next++; }
  template <std::size_t N>
  void fill(std::array<uint8_t, N>& bytes) {
    for (auto& b : bytes) b = uint8_t(next++);
  }
  void fill(std::vector<UnusedEvent>&) {}  // always sent empty
  template <class T>
  void fill(std::vector<T>& list) {
    // With length 0 the list is emptied and the counter does not move. Lists inside the elements
    // get the same length.
    list.assign(std::size_t(listLength), T{});
    for (T& e : list) fill(e);
  }
  template <class R>
  void fill(R& r) {
    // The comma fold runs left to right, so counter values follow the order of tie().
    std::apply([&](auto&... m) { (fill(m), ...); }, r.tie());  // [&]: an empty record uses nothing
  }
};

template <class R>
R Filled(int listLength = 2, uint32_t start = 1) {
  R r{};
  Filler f{start, listLength};
  f.fill(r);
  return r;
}

// ---- reading back ----

class Reader {
 public:
  Reader(const Tm_struct& s) : s_(s) {}

  void get(bool& v) { v = s_.get_member_bool(name()); }
  void get(uint8_t& v) { v = s_.get_member_uint8(name()); }
  void get(uint16_t& v) { v = s_.get_member_uint16(name()); }
  void get(int16_t& v) { v = s_.get_member_int16(name()); }
  void get(uint32_t& v) { v = s_.get_member_uint32(name()); }
  void get(int32_t& v) { v = s_.get_member_int32(name()); }
  void get(uint64_t& v) { v = s_.get_member_uint64(name()); }
  void get_enum(int32_t& v, const tm_enum_map* map) {
    v = tms_string_to_enum(s_.get_member_string(name()), map);
  }
  template <std::size_t N>
  void get(std::array<uint8_t, N>& bytes) {
    const Tm_array& a = s_.get_member_array(name());
    if (a.get_member_count() != int(N)) throw Tm_exception("address of another width");
    for (int i = 0; i < int(N); ++i) bytes[std::size_t(i)] = a.get_member_uint8(i);
  }
  void get(std::vector<UnusedEvent>& list) {
    // Restores the number of elements alone; their contents are not read.
    list.resize(std::size_t(s_.get_member_array(name()).get_member_count()));
  }
  // These non-template overloads win over the vector template below, which would treat each
  // element as a structure.
  void get(std::vector<uint8_t>& v) { scalars(v, &Tm_array::get_member_uint8); }
  void get(std::vector<uint16_t>& v) { scalars(v, &Tm_array::get_member_uint16); }
  void get(std::vector<uint32_t>& v) { scalars(v, &Tm_array::get_member_uint32); }
  template <class T>
  void get(std::vector<T>& list);
  template <class R>
  void get(R& r);

  int position() const { return index_; }

 private:
  // Each call moves on by one member, so a get must ask for the name exactly once.
  std::string name() { return s_.get_member_name(index_++); }
  template <class E>
  void scalars(std::vector<E>& out, E (Tm_array::*getter)(int) const) {
    const Tm_array& a = s_.get_member_array(name());
    out.clear();
    for (int i = 0; i < a.get_member_count(); ++i) out.push_back((a.*getter)(i));
  }
  const Tm_struct& s_;
  int index_ = 0;
};

// Records with enumerations read those members by name through their map.
inline void ReadBack(const Tm_struct& s, IfDescriptor_t& r) {
  Reader rd(s);
  rd.get_enum(r.ifType, interface_type_map);
  rd.get(r.indexInList);
}
inline void ReadBack(const Tm_struct& s, ControlEvent& r) {
  Reader rd(s);
  rd.get_enum(r.eventType, control_event_type_map);
  rd.get(r.protocolBits);
  rd.get(r.entityList);
}
// Declared before the templates that call ReadBack: without it, lookup there would miss this
// overload, and the generic one would read protocol as an int32 instead of a string.
inline void ReadBack(const Tm_struct& s, WithdrawRoutesEvent& r);

template <class R>
void ReadBack(const Tm_struct& s, R& r) {
  Reader rd(s);
  std::apply([&rd](auto&... m) { (rd.get(m), ...); }, r.tie());
  // Members are read by position, so a surplus one at the end would otherwise pass unseen.
  if (rd.position() != s.get_member_count()) throw Tm_exception("structure has more members than the record");
}

template <class T>
void Reader::get(std::vector<T>& list) {
  const Tm_array& a = s_.get_member_array(name());
  list.clear();
  for (int i = 0; i < a.get_member_count(); ++i) {
    T r{};
    ReadBack(a.get_member_struct(i), r);
    list.push_back(r);
  }
}

template <class R>
void Reader::get(R& r) {
  ReadBack(s_.get_member_struct(name()), r);
}

inline void ReadBack(const Tm_struct& s, WithdrawRoutesEvent& r) {
  Reader rd(s);
  rd.get_enum(r.protocol, withdraw_protocol_map);
  rd.get(r.withdrawRoutesList);
}

// Reads a reply or request member of group 1 into a list of records.
template <class R>
std::vector<R> ReadList(const Message& msg, const std::string& name) {
  // A message is addressed by group and name, not by position, so the list is fetched here and its
  // elements go through ReadBack.
  const Tm_array& a = msg.get_member_array(TMG_DEFAULT, name);
  std::vector<R> out;
  for (int i = 0; i < a.get_member_count(); ++i) {
    R r{};
    ReadBack(a.get_member_struct(i), r);
    out.push_back(r);
  }
  return out;
}

}  // namespace testing_records
