#pragma once

// How record members become message members and back. A record's tie() lists
// its members in the structure's order; the generic writer and reader walk it
// beside the structure's name table, so a record and its table can never
// disagree in length (checked at compile time).

#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "NameTables.h"
#include "ngc_1_bll/BackedArray.h"
#include "ngc_1_bll/Writers.h"
#include "zimlink/Tm_wire.h"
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

// ---- room: the values of a record's fixed shape made in its block ----
//
// A record's nested structures, addresses, scalar lists and the list values
// themselves have a size known from the record's type, so a writer makes its
// structure with room for all of them (Tm_room) and the record costs one
// block of the store instead of one per value. The elements of lists of
// structures are records of their own, each with its own block.

template <class T>
struct is_vector : std::false_type {};
template <class E, class A>
struct is_vector<std::vector<E, A>> : std::true_type {};

template <class T>
constexpr bool is_address_v =
    std::is_same_v<T, Ipv4Address_t> || std::is_same_v<T, Ipv6Address_t> || std::is_same_v<T, MacAddress_t>;

constexpr std::size_t rounded(std::size_t n) { return (n + Tm_room::kAlign - 1) & ~(Tm_room::kAlign - 1); }

template <class E>
using ListPos = typename std::vector<E>::const_iterator;
using BytePos = const unsigned char*;

template <class E>
constexpr std::size_t scalar_list_bytes(bool copy) {
  return rounded(copy ? sizeof(Tm_copy_backed_array<E, ListPos<E>>) : sizeof(Tm_backed_array<ListPos<E>>));
}
constexpr std::size_t address_bytes(bool copy) {
  return rounded(copy ? sizeof(Tm_copy_backed_array<unsigned char, BytePos>)
                      : sizeof(Tm_backed_array<BytePos>));
}

template <class R>
constexpr std::size_t room_bytes(bool copy);

template <class M>
constexpr std::size_t member_room(bool copy) {
  if constexpr (std::is_arithmetic_v<M>) {
    return 0;  // in the slot (an enumeration's name is a string of its own)
  } else if constexpr (is_vector<M>::value) {
    if constexpr (std::is_arithmetic_v<typename M::value_type>)
      return scalar_list_bytes<typename M::value_type>(copy);
    else
      return rounded(sizeof(Tm_array));
  } else {
    return Tm_prenamed_struct::block_size(name_count<M>()) + room_bytes<M>(copy);
  }
}

template <class Tie, std::size_t... I>
constexpr std::size_t tie_room(bool copy, std::index_sequence<I...>) {
  (void)copy;  // a record without members
  return (std::size_t{0} + ... + member_room<std::decay_t<std::tuple_element_t<I, Tie>>>(copy));
}

template <class R>
constexpr std::size_t room_bytes(bool copy) {
  if constexpr (is_address_v<R>) {
    return address_bytes(copy);
  } else {
    using Tie = decltype(std::declval<const R&>().tie());
    return tie_room<Tie>(copy, std::make_index_sequence<std::tuple_size<Tie>::value>());
  }
}

// Fills s, empty and with R's table installed (as create and create_in make
// it), with r's members; nested values are made in room where they fit.
template <class R>
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const R& r, bool copy, Tm_room& room);
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const IfDescriptor_t& r, bool copy, Tm_room& room);
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const IsisIpv4RouteInfo& r, bool copy, Tm_room& room);
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const ControlEvent& r, bool copy, Tm_room& room);
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const WithdrawRoutesEvent& r, bool copy, Tm_room& room);

// A structure in a block of its own, with room for the record's values.
template <class R>
Tm_prenamed_struct* new_struct(const R& r, bool copy) {
  static constexpr std::size_t kCopied = room_bytes<R>(true);
  static constexpr std::size_t kViewed = room_bytes<R>(false);
  Tm_room room;
  std::unique_ptr<Tm_prenamed_struct> s(
      Tm_prenamed_struct::create(Names<R>::table, name_count<R>(), copy ? kCopied : kViewed, room));
  write_to(s.get(), r, copy, room);
  return s.release();
}

// Fills an array that reserves its final size with one structure per record.
template <class R>
void fill_list(Tm_array& a, const std::vector<R>& list, bool copy) {
  a.reserve(int(list.size()));
  for (const R& r : list) a.add_member_and_own(new_struct(r, copy));
}

template <class R>
Tm_array* struct_list(const std::vector<R>& list, bool copy) {
  auto a = std::make_unique<Tm_array>();
  fill_list(*a, list, copy);
  return a.release();
}

// Adds the members of one structure by index, in order. A value goes in
// the room when it fits there, else in a block of its own; either way the
// structure owns it from the moment it is added.
class MemberWriter {
 public:
  MemberWriter(Tm_prenamed_struct* s, bool copy, Tm_room& room) : s_(s), copy_(copy), room_(room) {}

  [[gnu::always_inline]] void add(bool v) { s_->add_member(index_++, v); }
  [[gnu::always_inline]] void add(uint8_t v) { s_->add_member(index_++, v); }
  [[gnu::always_inline]] void add(uint16_t v) { s_->add_member(index_++, v); }
  [[gnu::always_inline]] void add(int16_t v) { s_->add_member(index_++, v); }
  [[gnu::always_inline]] void add(uint32_t v) { s_->add_member(index_++, v); }
  [[gnu::always_inline]] void add(int32_t v) { s_->add_member(index_++, v); }
  void add_enum(int32_t v, const tm_enum_map* map) { s_->add_member(index_++, tms_enum_to_string(v, map)); }
  void add(const std::vector<uint8_t>& v) { add_scalars(v); }
  void add(const std::vector<uint16_t>& v) { add_scalars(v); }
  void add(const std::vector<uint32_t>& v) { add_scalars(v); }
  // Lists that IS-IS never fills go out empty, whatever the record holds.
  void add(const std::vector<UnusedEvent>&) { make<Tm_array>(); }
  template <class R>
  void add(const std::vector<R>& list) {
    fill_list(*make<Tm_array>(), list, copy_);
  }
  template <class R>
  void add(const R& r) {
    if (Tm_prenamed_struct* c = Tm_prenamed_struct::create_in(room_, Names<R>::table, name_count<R>())) {
      s_->add_member_in_place(index_++, c);
      write_to(c, r, copy_, room_);
    } else {
      s_->add_member_and_own(index_++, new_struct(r, copy_));
    }
  }
  // An address's bytes.
  template <std::size_t N>
  [[gnu::always_inline]] void add_bytes(const std::array<uint8_t, N>& bytes) {
    if (copy_)
      make<Tm_copy_backed_array<unsigned char, BytePos>>(bytes.data(), int(N), TMV_UINT8);
    else
      make<Tm_backed_array<BytePos>>(bytes.data(), int(N), TMV_UINT8);
  }
  // The members of a record in order.
  template <class R>
  void add_all(const R& r) {
    static_assert(std::tuple_size<decltype(r.tie())>::value == std::size_t(name_count<R>()),
                  "record and name table differ");
    std::apply([&](const auto&... m) { (add(m), ...); }, r.tie());
  }

 private:
  template <class E>
  void add_scalars(const std::vector<E>& v) {
    const int n = int(v.size());
    if (copy_)
      make<Tm_copy_backed_array<E, ListPos<E>>>(v, v.begin(), n, value_type_of<E>());
    else
      make<Tm_backed_array<ListPos<E>>>(v, v.begin(), n, value_type_of<E>());
  }
  // Whether destroying the value would free nothing: a copy that keeps its
  // elements in itself, or a view.
  template <class E, class P>
  static bool nothing_to_destroy(const Tm_copy_backed_array<E, P>& a) {
    return a.keeps_elements_inside();
  }
  template <class P>
  static bool nothing_to_destroy(const Tm_backed_array<P>&) {
    return true;
  }
  static bool nothing_to_destroy(const Tm_value&) { return false; }
  // The next member, a new T(args...) in the room or in a block of its own.
  template <class T, class... A>
  [[gnu::always_inline]] T* make(A&&... args) {
    if (void* at = room_.take(sizeof(T))) {
      T* v = ::new (at) T(std::forward<A>(args)...);
      s_->add_member_in_place(index_++, v, nothing_to_destroy(*v));
      return v;
    }
    T* v = new T(std::forward<A>(args)...);
    s_->add_member_and_own(index_++, v);
    return v;
  }
  Tm_prenamed_struct* s_;
  bool copy_;
  Tm_room& room_;
  int index_ = 0;
};

template <class R>
Tm_prenamed_struct* write_to(Tm_prenamed_struct* s, const R& r, bool copy, Tm_room& room) {
  MemberWriter w(s, copy, room);
  if constexpr (is_address_v<R>)
    w.add_bytes(r.address);
  else
    w.add_all(r);
  return s;
}

// ---- packed: a record's bytes written straight from it ----
//
// The same bytes the message library packs the structure that write_to
// makes into (zimlink/Tm_wire.h), without making it: a request of many
// records carries them in a Tm_packed_array.

// The numbers of a record's member names, found once (one more entry than
// names, so a record without members has an array too).
template <class R>
const uint32_t* name_numbers() {
  static const std::array<uint32_t, std::size_t(name_count<R>()) + 1> numbers = [] {
    std::array<uint32_t, std::size_t(name_count<R>()) + 1> n{};
    for (int i = 0; i < name_count<R>(); ++i) n[std::size_t(i)] = tm_wire::name_number(Names<R>::table[i]);
    return n;
  }();
  return numbers.data();
}

template <class R>
constexpr bool has_writer_of_its_own_v =
    std::is_same_v<R, IfDescriptor_t> || std::is_same_v<R, ControlEvent> ||
    std::is_same_v<R, WithdrawRoutesEvent>;

// Packs one record at a time into a buffer it keeps from one to the next.
class RecordPacker : private tm_wire::Output {
 public:
  template <class R>
  void pack(const R& r, Tm_packed_array& into) {
    Start();
    record(r);
    into.append_packed(buffer_.data(), Used());
  }

 private:
  // Into room made before.
  void number(uint64_t v) { out_ = tm_wire::put_unsigned(out_, v); }
  void byte(int b) { *out_++ = uint8_t(b); }

  // A structure: its member count, then each member. Every member makes
  // room for its name, type and a simple value; a list for its elements.
  template <class R>
  void record(const R& r) {
    static_assert(!has_writer_of_its_own_v<R>,
                  "records with a writer of their own are written as structures");
    const uint32_t* names = name_numbers<R>();
    if constexpr (is_address_v<R>) {
      constexpr std::size_t n = std::tuple_size<decltype(r.address)>::value;
      Room(2 * tm_wire::kLongestNumber + 2 + n * 3);
      number(1);
      number(names[0]);
      byte(TMV_ARRAY);
      number(n);
      for (uint8_t b : r.address) {
        byte(TMV_UINT8);
        number(b);
      }
    } else {
      using Tie = decltype(r.tie());
      constexpr std::size_t count = std::tuple_size<Tie>::value;
      static_assert(count == std::size_t(name_count<R>()), "record and name table differ");
      Room(tm_wire::kLongestNumber);
      number(count);
      members(names, r.tie(), std::make_index_sequence<count>());
    }
  }
  // The route's tags are left out when there are more than a route takes
  // (as its writer does).
  void record(const IsisIpv4RouteInfo& r) {
    const uint32_t* names = name_numbers<IsisIpv4RouteInfo>();
    const bool tags = r.AdminTag.size() <= kMaxAdminTags;
    Room(tm_wire::kLongestNumber);
    number(tags ? 4 : 3);
    member(names[0], r.IsisRouteParams);
    member(names[1], r.MetricType);
    member(names[2], r.Metric);
    if (tags) member(names[3], r.AdminTag);
  }
  template <class Tie, std::size_t... I>
  void members(const uint32_t* names, const Tie& tie, std::index_sequence<I...>) {
    (member(names[I], std::get<I>(tie)), ...);
  }
  template <class M>
  void member(uint32_t name, const M& m) {
    Room(kMemberRoom);
    number(name);
    value(m);
  }
  template <class M>
  void value(const M& m) {
    if constexpr (std::is_same_v<M, bool>) {
      byte(TMV_BOOL);
      number(m ? 1 : 0);
    } else if constexpr (std::is_same_v<M, int16_t> || std::is_same_v<M, int32_t>) {
      byte(std::is_same_v<M, int16_t> ? TMV_INT16 : TMV_INT32);
      number(tm_wire::zigzag(m));
    } else if constexpr (std::is_arithmetic_v<M>) {
      byte(value_type_of<M>());
      number(m);
    } else if constexpr (is_vector<M>::value) {
      list(m);
    } else {
      byte(TMV_STRUCT);
      record(m);
    }
  }
  template <class E>
  void list(const std::vector<E>& v) {
    byte(TMV_ARRAY);  // in the member's room
    if constexpr (std::is_same_v<E, UnusedEvent>) {
      number(0);  // lists that IS-IS never fills go out empty
    } else if constexpr (std::is_arithmetic_v<E>) {
      number(v.size());
      Room(v.size() * (1 + tm_wire::kLongestNumber));
      for (E e : v) {
        byte(value_type_of<E>());
        number(e);
      }
    } else {
      number(v.size());
      for (const E& e : v) {
        Room(1);
        byte(TMV_STRUCT);
        record(e);
      }
    }
  }
};

// The public writer takes any structure, so it installs the table first;
// without room, nested values get blocks of their own.
template <class R>
Tm_prenamed_struct* write_all(Tm_prenamed_struct* s, const R& r, bool copy) {
  s->clear(Names<R>::table);
  Tm_room none;
  return write_to(s, r, copy, none);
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
