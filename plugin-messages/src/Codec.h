#pragma once

// How record members become message members and back. A record's tie() lists
// its members in the structure's order; the generic writer and reader walk it
// beside the structure's name table, so a record and its table can never
// disagree in length (checked at compile time).

#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "NameTables.h"
#include "ngc_1_bll/BackedArray.h"
#include "ngc_1_bll/Writers.h"
#include "zimlink/tm_enum.h"

namespace ngc_1_bll::codec {

template <class E>
constexpr int value_type_of() {
  if constexpr (std::is_same_v<E, uint8_t>)
    return TMV_UINT8;
  else if constexpr (std::is_same_v<E, uint16_t>)
    return TMV_UINT16;
  else {
    static_assert(std::is_same_v<E, uint32_t>, "scalar lists hold uint8, uint16 or uint32");
    return TMV_UINT32;
  }
}

// One adapter value for a whole scalar list: a copy, or a view into the record.
template <class E>
Tm_array* scalar_list(const std::vector<E>& v, bool copy) {
  using It = typename std::vector<E>::const_iterator;
  const int n = int(v.size());
  if (copy) return new Tm_copy_backed_array<E, It>(v, v.begin(), n, value_type_of<E>());
  return new Tm_backed_array<It>(v, v.begin(), n, value_type_of<E>());
}

template <std::size_t N>
Tm_prenamed_struct* address(Tm_prenamed_struct* s, const char* const* table,
                            const std::array<uint8_t, N>& bytes, bool copy) {
  s->clear(table);
  const unsigned char* first = bytes.data();
  if (copy)
    s->add_member_and_own(
        0, new Tm_copy_backed_array<unsigned char, const unsigned char*>(first, int(N), TMV_UINT8));
  else
    s->add_member_and_own(0, new Tm_backed_array<const unsigned char*>(first, int(N), TMV_UINT8));
  return s;
}

// A structure and its member slots in one block.
template <class R>
Tm_prenamed_struct* new_struct(const R& r, bool copy) {
  std::unique_ptr<Tm_prenamed_struct> s(Tm_prenamed_struct::create(Names<R>::table, name_count<R>()));
  write(s.get(), r, copy);
  return s.release();
}

// An array that reserves its final size, then one structure per record.
template <class R>
Tm_array* struct_list(const std::vector<R>& list, bool copy) {
  auto a = std::make_unique<Tm_array>();
  a->reserve(int(list.size()));
  for (const R& r : list) a->add_member_and_own(new_struct(r, copy));
  return a.release();
}

// Adds the members of one structure by index, in order.
class MemberWriter {
 public:
  MemberWriter(Tm_prenamed_struct* s, bool copy) : s_(s), copy_(copy) {}

  void add(bool v) { s_->add_member(index_++, v); }
  void add(uint8_t v) { s_->add_member(index_++, v); }
  void add(uint16_t v) { s_->add_member(index_++, v); }
  void add(int16_t v) { s_->add_member(index_++, v); }
  void add(uint32_t v) { s_->add_member(index_++, v); }
  void add(int32_t v) { s_->add_member(index_++, v); }
  void add_enum(int32_t v, const tm_enum_map* map) { s_->add_member(index_++, tms_enum_to_string(v, map)); }
  void add(const std::vector<uint8_t>& v) { own(scalar_list(v, copy_)); }
  void add(const std::vector<uint16_t>& v) { own(scalar_list(v, copy_)); }
  void add(const std::vector<uint32_t>& v) { own(scalar_list(v, copy_)); }
  // Lists that IS-IS never fills go out empty, whatever the record holds.
  void add(const std::vector<UnusedEvent>&) { own(new Tm_array); }
  template <class R>
  void add(const std::vector<R>& list) {
    own(struct_list(list, copy_));
  }
  template <class R>
  void add(const R& r) {
    own(new_struct(r, copy_));
  }

 private:
  void own(Tm_value* v) { s_->add_member_and_own(index_++, v); }
  Tm_prenamed_struct* s_;
  bool copy_;
  int index_ = 0;
};

template <class R>
Tm_prenamed_struct* write_all(Tm_prenamed_struct* s, const R& r, bool copy) {
  static_assert(std::tuple_size<decltype(r.tie())>::value == std::size_t(name_count<R>()),
                "record and name table differ");
  s->clear(Names<R>::table);
  MemberWriter w(s, copy);
  std::apply([&w](const auto&... m) { (w.add(m), ...); }, r.tie());
  return s;
}

// Reads the members of one structure by name, in table order.
class MemberReader {
 public:
  MemberReader(const Tm_struct& s, const char* const* names) : s_(s), names_(names) {}

  void get(uint8_t& v) { v = s_.get_member_uint8(next()); }
  void get(uint16_t& v) { v = s_.get_member_uint16(next()); }
  void get(uint32_t& v) { v = s_.get_member_uint32(next()); }
  void get(uint64_t& v) { v = s_.get_member_uint64(next()); }
  void get(std::vector<uint8_t>& v) { scalars(s_.get_member_array(next()), v, &Tm_array::get_member_uint8); }
  void get(std::vector<uint16_t>& v) {
    scalars(s_.get_member_array(next()), v, &Tm_array::get_member_uint16);
  }
  void get(std::vector<uint32_t>& v) {
    scalars(s_.get_member_array(next()), v, &Tm_array::get_member_uint32);
  }
  template <class R>
  void get(std::vector<R>& list) {
    const Tm_array& a = s_.get_member_array(next());
    const int n = std::max(0, a.get_member_count());
    list.clear();
    list.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      R r{};
      read(a.get_member_struct(i), r);
      list.push_back(std::move(r));
    }
  }
  template <class R>
  void get(R& r) {
    read(s_.get_member_struct(next()), r);
  }

 private:
  template <class E>
  static void scalars(const Tm_array& a, std::vector<E>& out, E (Tm_array::*getter)(int) const) {
    const int n = std::max(0, a.get_member_count());
    out.clear();
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) out.push_back((a.*getter)(i));
  }
  const char* next() { return names_[index_++]; }
  const Tm_struct& s_;
  const char* const* names_;
  int index_ = 0;
};

template <class R>
void read_all(const Tm_struct& s, R& r) {
  static_assert(std::tuple_size<decltype(r.tie())>::value == std::size_t(name_count<R>()),
                "record and name table differ");
  MemberReader rd(s, Names<R>::table);
  std::apply([&rd](auto&... m) { (rd.get(m), ...); }, r.tie());
}

// The port's bytes go into the record from the first byte on, never more than
// the record holds; bytes the port did not send read as 0.
template <std::size_t N>
void read_address(const Tm_struct& s, std::array<uint8_t, N>& bytes) {
  const Tm_array& a = s.get_member_array("address");
  const int n = std::min(std::max(0, a.get_member_count()), int(N));
  std::array<uint8_t, N> out{};
  for (int i = 0; i < n; ++i) out[std::size_t(i)] = a.get_member_uint8(i);
  bytes = out;
}

}  // namespace ngc_1_bll::codec
