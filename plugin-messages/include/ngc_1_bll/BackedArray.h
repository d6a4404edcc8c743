#pragma once

// Arrays of simple values that present a record's list to the message library
// as one array value, instead of one library value per element.
//   Tm_backed_array       a read-only view; the caller's container must outlive
//                         the message that holds it.
//   Tm_copy_backed_array  its own copy of the elements, taken once at construction.
// Both are read-only: every modifying operation and every non-simple getter
// throws Tm_exception "<operation>() is not supported by backed arrays" (the
// copy-backed array keeps the library's reserve, which leaves its elements be).

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "zimlink/Tm_exception.h"
#include "zimlink/Tm_pool.h"
#include "zimlink/Tm_value.h"

namespace ngc_1_bll {

namespace detail {

// The simple value type whose native type E is; -1 for any other E.
template <class E>
constexpr int native_type_of() {
  if constexpr (std::is_same_v<E, bool>) return TMV_BOOL;
  if constexpr (std::is_same_v<E, int8_t>) return TMV_INT8;
  if constexpr (std::is_same_v<E, uint8_t>) return TMV_UINT8;
  if constexpr (std::is_same_v<E, int16_t>) return TMV_INT16;
  if constexpr (std::is_same_v<E, uint16_t>) return TMV_UINT16;
  if constexpr (std::is_same_v<E, int32_t>) return TMV_INT32;
  if constexpr (std::is_same_v<E, uint32_t>) return TMV_UINT32;
  if constexpr (std::is_same_v<E, int64_t>) return TMV_INT64;
  if constexpr (std::is_same_v<E, uint64_t>) return TMV_UINT64;
  if constexpr (std::is_same_v<E, double>) return TMV_DOUBLE;
  return -1;
}

// A run of count elements of type E at first, when they are exactly the
// native values of value_type.
template <class E>
bool simple_run(Tm_simple_run& run, const E* first, int count, int value_type) {
  if (native_type_of<E>() != value_type) return false;
  run.type = value_type;
  run.data = first;
  run.count = count;
  return true;
}

[[noreturn]] inline void not_supported(const char* operation) {
  throw Tm_exception(std::string(operation) + "() is not supported by backed arrays");
}

// Everything both adapters share; Derived gives count() and element(i).
template <class Derived>
class Tm_simple_array : public Tm_array {
 public:
  bool equals(const Tm_value&) const override { return false; }

  bool accept(Tm_visitor& visitor) const override {
    return tm_resumable_walk(
        visitor, self().count(), [&] { return visitor.visit_array_begin(*this); },
        [&](int i) { return visit_element(visitor, i); }, [&] { return visitor.visit_array_end(*this); });
  }

  void clear() override { not_supported("clear"); }
  void reserve(int) override { not_supported("reserve"); }
  void add_member(int8_t) override { not_supported("add_member"); }
  void add_member(uint8_t) override { not_supported("add_member"); }
  void add_member(int16_t) override { not_supported("add_member"); }
  void add_member(uint16_t) override { not_supported("add_member"); }
  void add_member(int32_t) override { not_supported("add_member"); }
  void add_member(uint32_t) override { not_supported("add_member"); }
  void add_member(int64_t) override { not_supported("add_member"); }
  void add_member(uint64_t) override { not_supported("add_member"); }
  void add_member(double) override { not_supported("add_member"); }
  void add_member(bool) override { not_supported("add_member"); }
  void add_member(const char*) override { not_supported("add_member"); }
  void add_member(const std::string&) override { not_supported("add_member"); }
  void add_member(const Tm_date&) override { not_supported("add_member"); }
  void add_member(const Tm_binary&) override { not_supported("add_member"); }
  void add_member(const Tm_file&) override { not_supported("add_member"); }
  void add_member(const Message&) override { not_supported("add_member"); }
  void add_member_and_own(Tm_value* value) override {
    delete value;  // owning add: the value is ours even when refused
    not_supported("add_member_and_own");
  }

  int get_member_count() const override { return self().count(); }
  int get_member_value_type(int index) const override {
    check_range(index);
    return self().value_type();
  }

  int8_t get_member_int8(int i) const override { return get<int8_t>(i, TMV_INT8); }
  uint8_t get_member_uint8(int i) const override { return get<uint8_t>(i, TMV_UINT8); }
  int16_t get_member_int16(int i) const override { return get<int16_t>(i, TMV_INT16); }
  uint16_t get_member_uint16(int i) const override { return get<uint16_t>(i, TMV_UINT16); }
  int32_t get_member_int32(int i) const override { return get<int32_t>(i, TMV_INT32); }
  uint32_t get_member_uint32(int i) const override { return get<uint32_t>(i, TMV_UINT32); }
  int64_t get_member_int64(int i) const override { return get<int64_t>(i, TMV_INT64); }
  uint64_t get_member_uint64(int i) const override { return get<uint64_t>(i, TMV_UINT64); }
  double get_member_double(int i) const override { return get<double>(i, TMV_DOUBLE); }
  bool get_member_bool(int i) const override {
    check_type(TMV_BOOL);
    check_range(i);
    return self().element(i) != 0;
  }

  const std::string& get_member_string(int) const override { not_supported("get_member_string"); }
  const Tm_array& get_member_array(int) const override { not_supported("get_member_array"); }
  const Tm_struct& get_member_struct(int) const override { not_supported("get_member_struct"); }
  const Tm_date& get_member_date(int) const override { not_supported("get_member_date"); }
  const Tm_binary& get_member_binary(int) const override { not_supported("get_member_binary"); }
  const Tm_file& get_member_file(int) const override { not_supported("get_member_file"); }
  const Message& get_member_message(int) const override { not_supported("get_member_message"); }

 protected:
  Tm_simple_array() : Tm_array(static_cast<Tm_value_container*>(nullptr)) {}
  Tm_simple_array(const Tm_simple_array& other) : Tm_array(other) {}

  static int checked_count(int count) {
    if (count < 0) throw Tm_exception("backed array with a negative element count");
    return count;
  }

 private:
  const Derived& self() const { return static_cast<const Derived&>(*this); }

  void check_type(int requested) const {
    if (requested != self().value_type()) throw Tm_type_mismatch_exception(self().value_type(), requested);
  }
  void check_range(int index) const {
    const int count = self().count();
    if (index < 0 || index >= count) throw Tm_out_of_range_exception(index, 0, count - 1);
  }
  // The type check comes before the range check.
  template <class R>
  R get(int index, int requested) const {
    check_type(requested);
    check_range(index);
    return static_cast<R>(self().element(index));
  }

  bool visit_element(Tm_visitor& v, int i) const {
    const auto e = self().element(i);
    switch (self().value_type()) {
      case TMV_BOOL:
        return v.visit_bool(e != 0);
      case TMV_INT8:
        return v.visit_int8(static_cast<int8_t>(e));
      case TMV_UINT8:
        return v.visit_uint8(static_cast<uint8_t>(e));
      case TMV_INT16:
        return v.visit_int16(static_cast<int16_t>(e));
      case TMV_UINT16:
        return v.visit_uint16(static_cast<uint16_t>(e));
      case TMV_INT32:
        return v.visit_int32(static_cast<int32_t>(e));
      case TMV_UINT32:
        return v.visit_uint32(static_cast<uint32_t>(e));
      case TMV_INT64:
        return v.visit_int64(static_cast<int64_t>(e));
      case TMV_UINT64:
        return v.visit_uint64(static_cast<uint64_t>(e));
      case TMV_DOUBLE:
        return v.visit_double(static_cast<double>(e));
      default:
        throw Tm_exception("invalid use of Tm_backed_array: supports only simple TMV types");
    }
  }
};

}  // namespace detail

// A view over count elements from first. Pos is the position type: a const
// iterator of the owning container, or a pointer (then there is no container).
template <class Pos>
class Tm_backed_array : public detail::Tm_simple_array<Tm_backed_array<Pos>> {
  using Base = detail::Tm_simple_array<Tm_backed_array<Pos>>;

 public:
  template <class Container>
  Tm_backed_array(const Container& container, Pos first, int count, int value_type)
      : container_(&container), first_(first), count_(Base::checked_count(count)), value_type_(value_type) {}
  Tm_backed_array(Pos first, int count, int value_type)
      : container_(nullptr), first_(first), count_(Base::checked_count(count)), value_type_(value_type) {}

  Tm_backed_array* clone() const override { return new Tm_backed_array(*this); }

  int count() const { return count_; }
  int value_type() const { return value_type_; }
  auto element(int i) const { return *std::next(first_, i); }

  // A view over a plain pointer is one run.
  bool get_simple_run(Tm_simple_run& run) const override {
    if constexpr (std::is_pointer_v<Pos>)
      return detail::simple_run(run, first_, count_, value_type_);
    else
      return Base::get_simple_run(run);
  }

 private:
  Tm_backed_array(const Tm_backed_array&) = default;

  const void* container_;  // only identifies the owner; the view never frees it
  Pos first_;
  int count_;
  int value_type_;
};

// Its own copy of count elements of type E from first. Short lists (an
// address, a parent list) are kept in the array itself, longer ones in a
// block of the library's store.
template <class E, class Pos>
class Tm_copy_backed_array : public detail::Tm_simple_array<Tm_copy_backed_array<E, Pos>> {
  using Base = detail::Tm_simple_array<Tm_copy_backed_array<E, Pos>>;
  static_assert(std::is_trivially_copyable_v<E>, "copied lists hold simple values");

 public:
  template <class Container>
  Tm_copy_backed_array(const Container&, Pos first, int count, int value_type)
      : Tm_copy_backed_array(first, count, value_type) {}
  Tm_copy_backed_array(Pos first, int count, int value_type)
      : data_(room(Base::checked_count(count))), count_(count), value_type_(value_type) {
    std::copy_n(first, count, data_);
  }
  ~Tm_copy_backed_array() override { release(); }

  Tm_copy_backed_array* clone() const override { return new Tm_copy_backed_array(*this); }
  // The library's own reserve: there is no library container to grow, and
  // the copied elements stay as they are.
  void reserve(int count) override { Tm_array::reserve(count); }
  bool get_simple_run(Tm_simple_run& run) const override {
    return detail::simple_run(run, data_, count_, value_type_);
  }

  int count() const { return count_; }
  int value_type() const { return value_type_; }
  E element(int i) const { return data_[i]; }
  // The elements lie in the array itself, so destroying it frees nothing.
  bool keeps_elements_inside() const { return data_ == inline_; }

 private:
  static constexpr int kInline = sizeof(E) >= 16 ? 1 : int(16 / sizeof(E));

  Tm_copy_backed_array(const Tm_copy_backed_array& other)
      : Base(other), data_(room(other.count_)), count_(other.count_), value_type_(other.value_type_) {
    std::copy_n(other.data_, count_, data_);
  }
  E* room(int count) {
    if (count <= kInline) return inline_;
    return static_cast<E*>(tm_pool::allocate(std::size_t(count) * sizeof(E)));
  }
  void release() {
    if (data_ != inline_) tm_pool::deallocate(data_, std::size_t(count_) * sizeof(E));
  }

  E* data_;
  int count_;
  int value_type_;
  E inline_[kInline];
};

}  // namespace ngc_1_bll
