#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zimlink/Tm_exception.h"
#include "zimlink/Tm_pool.h"

// Value types (TMV). 0 to 9 are the simple types.
enum Tm_value_type : int {
  TMV_INT8 = 0,
  TMV_UINT8 = 1,
  TMV_INT16 = 2,
  TMV_UINT16 = 3,
  TMV_INT32 = 4,
  TMV_UINT32 = 5,
  TMV_INT64 = 6,
  TMV_UINT64 = 7,
  TMV_DOUBLE = 8,
  TMV_BOOL = 9,
  TMV_STRING = 10,
  TMV_ARRAY = 11,
  TMV_STRUCT = 12,
  TMV_DATE = 13,
  TMV_BINARY = 14,
  TMV_FILE = 15,
  TMV_MESSAGE = 16,
};

inline bool tmv_is_simple(int type) { return type >= TMV_INT8 && type <= TMV_BOOL; }
// "uint32", "struct", ...; "invalid" for a number that is no value type.
const char* tmv_name(int type);

class Message;
class Tm_array;
class Tm_struct;
class Tm_date;
class Tm_binary;
class Tm_file;

// The library's traversal. Every callback answers whether to go on. A walk
// that stopped early reports where through set_stop_position (positions count
// from 1); a visitor that continues such a walk answers is_resuming with the
// position to go on from. Each container that accept walks asks is_resuming,
// so a visitor that resumes nested walks answers per level.
class Tm_visitor {
 public:
  virtual ~Tm_visitor() = default;

  virtual bool is_resuming(int& position) {
    (void)position;
    return false;
  }
  virtual void set_stop_position(int position) { (void)position; }

  virtual bool visit_array_begin(const Tm_array&) { return true; }
  virtual bool visit_array_end(const Tm_array&) { return true; }
  virtual bool visit_struct_begin(const Tm_struct&) { return true; }
  virtual bool visit_struct_end(const Tm_struct&) { return true; }
  virtual bool visit_member_name(const std::string&) { return true; }

  virtual bool visit_bool(bool) { return true; }
  virtual bool visit_int8(int8_t) { return true; }
  virtual bool visit_uint8(uint8_t) { return true; }
  virtual bool visit_int16(int16_t) { return true; }
  virtual bool visit_uint16(uint16_t) { return true; }
  virtual bool visit_int32(int32_t) { return true; }
  virtual bool visit_uint32(uint32_t) { return true; }
  virtual bool visit_int64(int64_t) { return true; }
  virtual bool visit_uint64(uint64_t) { return true; }
  virtual bool visit_double(double) { return true; }
  virtual bool visit_string(const std::string&) { return true; }
  virtual bool visit_date(const Tm_date&) { return true; }
  virtual bool visit_binary(const Tm_binary&) { return true; }
  virtual bool visit_file(const Tm_file&) { return true; }
  virtual bool visit_message(const Message&) { return true; }
};

// The walk of every container's accept: the opening, the elements from
// where a resumed walk goes on, the closing; a step that stops tells its
// position (see Tm_visitor).
template <class Open, class Element, class Close>
bool tm_resumable_walk(Tm_visitor& visitor, int count, Open open, Element element, Close close) {
  int p = 0;
  if (!visitor.is_resuming(p)) p = 0;
  if (p <= 0 && !open()) {
    visitor.set_stop_position(0);
    return false;
  }
  for (int i = std::max(0, std::min(p - 1, count)); i < count; ++i) {
    if (!element(i)) {
      visitor.set_stop_position(i + 1);
      return false;
    }
  }
  if (count + 1 < p) return true;  // the walk that stopped here had closed already
  if (!close()) {
    visitor.set_stop_position(count + 1);
    return false;
  }
  return true;
}

// Base of every value in a message.
class Tm_value {
 public:
  // Values come from the library's store (Tm_pool.h).
  static void* operator new(std::size_t size) { return tm_pool::allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { tm_pool::deallocate(p, size); }

  virtual ~Tm_value() = default;
  virtual Tm_value* clone() const = 0;
  virtual bool equals(const Tm_value& other) const = 0;
  virtual int get_value_type() const = 0;
  virtual bool accept(Tm_visitor& visitor) const = 0;

 protected:
  Tm_value() = default;
  Tm_value(const Tm_value&) = default;
  Tm_value& operator=(const Tm_value&) = default;
};

// One simple value (types 0 to 9).
class Tm_simple : public Tm_value {
 public:
  explicit Tm_simple(int8_t v) : type_(TMV_INT8), v_{v} {}  // widened with its sign
  explicit Tm_simple(uint8_t v) : type_(TMV_UINT8) { v_.u = v; }
  explicit Tm_simple(int16_t v) : type_(TMV_INT16) { v_.i = v; }
  explicit Tm_simple(uint16_t v) : type_(TMV_UINT16) { v_.u = v; }
  explicit Tm_simple(int32_t v) : type_(TMV_INT32) { v_.i = v; }
  explicit Tm_simple(uint32_t v) : type_(TMV_UINT32) { v_.u = v; }
  explicit Tm_simple(int64_t v) : type_(TMV_INT64) { v_.i = v; }
  explicit Tm_simple(uint64_t v) : type_(TMV_UINT64) { v_.u = v; }
  explicit Tm_simple(double v) : type_(TMV_DOUBLE) { v_.d = v; }
  explicit Tm_simple(bool v) : type_(TMV_BOOL) { v_.u = v ? 1 : 0; }

  Tm_simple* clone() const override { return new Tm_simple(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return type_; }
  bool accept(Tm_visitor& visitor) const override;

  // The value of a signed type (int8 to int64); 0 for the other types.
  int64_t signed_value() const { return is_signed() ? v_.i : 0; }
  // The value of an unsigned type (uint8 to uint64, bool as 0 or 1); 0 for the other types.
  uint64_t unsigned_value() const { return is_unsigned() ? v_.u : 0; }
  // The value of a double; 0 for the other types.
  double double_value() const { return type_ == TMV_DOUBLE ? v_.d : 0.0; }

 private:
  friend class Tm_struct;
  // A value of a simple type from its bits (see Tm_member_view).
  Tm_simple(int type, uint64_t bits);
  Tm_simple() : Tm_simple(TMV_BOOL, 0) {}
  bool is_signed() const {
    return type_ == TMV_INT8 || type_ == TMV_INT16 || type_ == TMV_INT32 || type_ == TMV_INT64;
  }
  bool is_unsigned() const {
    return type_ == TMV_UINT8 || type_ == TMV_UINT16 || type_ == TMV_UINT32 || type_ == TMV_UINT64 ||
           type_ == TMV_BOOL;
  }
  uint64_t bits() const { return v_.u; }

  int type_;
  union {
    int64_t i;
    uint64_t u;
    double d;
  } v_;
};

// One member as a walk over a structure hands it over. A simple value comes
// as its bits: integers widened to 64 bits (signed ones with their sign),
// bool as 0 or 1, a double as its bit pattern; any other value as itself.
struct Tm_member_view {
  static constexpr uint32_t kEndsAtNul = UINT32_MAX;
  const char* name;       // NUL-ended; lasts as long as the member
  uint32_t name_size;     // its length, or kEndsAtNul for a name that ends at its NUL
  int type;               // TMV_*
  uint64_t bits;          // simple values
  const Tm_value* value;  // other values (null for simple ones)
  // The whole name (a name of the structure's own may hold NUL characters).
  std::string_view name_view() const {
    return name_size == kEndsAtNul ? std::string_view(name) : std::string_view(name, name_size);
  }
};

class Tm_string : public Tm_value {
 public:
  explicit Tm_string(std::string value) : value_(std::move(value)) {}
  Tm_string* clone() const override { return new Tm_string(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_STRING; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_string(value_); }
  const std::string& get() const { return value_; }

 private:
  std::string value_;
};

// A point in time: seconds since 1970-01-01 UTC.
class Tm_date : public Tm_value {
 public:
  explicit Tm_date(int64_t seconds = 0) : seconds_(seconds) {}
  Tm_date* clone() const override { return new Tm_date(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_DATE; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_date(*this); }
  int64_t get_seconds() const { return seconds_; }

 private:
  int64_t seconds_;
};

class Tm_binary : public Tm_value {
 public:
  Tm_binary() = default;
  explicit Tm_binary(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Tm_binary* clone() const override { return new Tm_binary(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_BINARY; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_binary(*this); }
  const std::vector<uint8_t>& get_bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A file named by its path.
class Tm_file : public Tm_value {
 public:
  explicit Tm_file(std::string path = std::string()) : path_(std::move(path)) {}
  Tm_file* clone() const override { return new Tm_file(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_FILE; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_file(*this); }
  const std::string& get_path() const { return path_; }

 private:
  std::string path_;
};

// Named members in the order they were added. Getters are strict: a missing
// member throws Tm_exception, a member of another type (also another width)
// throws Tm_type_mismatch_exception (actual, requested).
//
// A member costs one 16-byte slot: where its name is (an entry of the
// structure's name table, or a copy the structure owns) and its value,
// simple values in the slot itself. get_member and find_member hand out a
// simple value as a Tm_simple made when first asked for; such a reference
// lasts until the structure changes. Other values stay where they are until
// the structure is cleared.
class Tm_struct : public Tm_value {
 public:
  Tm_struct() = default;
  Tm_struct(const Tm_struct& other);
  Tm_struct& operator=(const Tm_struct& other);
  ~Tm_struct() override;

  Tm_struct* clone() const override { return new Tm_struct(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const final { return TMV_STRUCT; }
  bool accept(Tm_visitor& visitor) const override;

  void clear();
  void reserve(int count);

  // A name may appear once; adding it again throws Tm_exception.
  void add_member(std::string_view name, int8_t value);
  void add_member(std::string_view name, uint8_t value);
  void add_member(std::string_view name, int16_t value);
  void add_member(std::string_view name, uint16_t value);
  void add_member(std::string_view name, int32_t value);
  void add_member(std::string_view name, uint32_t value);
  void add_member(std::string_view name, int64_t value);
  void add_member(std::string_view name, uint64_t value);
  void add_member(std::string_view name, double value);
  void add_member(std::string_view name, bool value);
  void add_member(std::string_view name, const char* value);  // null throws
  void add_member(std::string_view name, const std::string& value);
  void add_member(std::string_view name, const Tm_date& value);
  void add_member(std::string_view name, const Tm_binary& value);
  void add_member(std::string_view name, const Tm_file& value);
  void add_member(std::string_view name, const Message& value);
  // Takes ownership, also when it throws.
  void add_member_and_own(std::string_view name, Tm_value* value);

  int get_member_count() const { return int(count_); }
  std::string get_member_name(int index) const;
  // The same name without a copy (its text is NUL-ended); it lasts as long as
  // the member.
  std::string_view member_name(int index) const;
  const Tm_value& get_member(int index) const;
  // Calls f(const Tm_member_view&) for every member in order.
  template <class F>
  void for_each_member(F&& f) const {
    for (const Member* m = members_; m != members_ + count_; ++m)
      f(Tm_member_view{name_of(*m), m->own_name ? extras_->names[m->name].size : Tm_member_view::kEndsAtNul,
                       m->type, m->held ? 0 : m->v.bits, m->held ? m->v.value : nullptr});
  }
  const Tm_value* find_member(std::string_view name) const;  // null when missing
  bool has_member(std::string_view name) const { return find(name) != nullptr; }
  int get_member_value_type(std::string_view name) const;

  int8_t get_member_int8(std::string_view name) const;
  uint8_t get_member_uint8(std::string_view name) const;
  int16_t get_member_int16(std::string_view name) const;
  uint16_t get_member_uint16(std::string_view name) const;
  int32_t get_member_int32(std::string_view name) const;
  uint32_t get_member_uint32(std::string_view name) const;
  int64_t get_member_int64(std::string_view name) const;
  uint64_t get_member_uint64(std::string_view name) const;
  double get_member_double(std::string_view name) const;
  bool get_member_bool(std::string_view name) const;
  const std::string& get_member_string(std::string_view name) const;
  const Tm_array& get_member_array(std::string_view name) const;
  const Tm_struct& get_member_struct(std::string_view name) const;
  const Tm_date& get_member_date(std::string_view name) const;
  const Tm_binary& get_member_binary(std::string_view name) const;
  const Tm_file& get_member_file(std::string_view name) const;
  const Message& get_member_message(std::string_view name) const;

  // One line of JSON: an object with the members in order.
  std::string to_json() const;

 protected:
  // The table that names table members (it must outlive the structure).
  void set_name_table(const char* const* names) { names_ = names; }
  const char* const* name_table() const { return names_; }
  // A member named by entry `index` of the name table; the caller has
  // checked that it is not there yet.
  void add_table_member(int index, const Tm_simple& value) {
    Member& m = push();
    m.type = uint8_t(value.type_);
    m.name = uint32_t(index);
    m.v.bits = value.bits();
    noted(index);
  }
  void add_table_member(int index, std::unique_ptr<Tm_value> value) {
    if (tmv_is_simple(value->get_value_type()))
      return add_table_member(index, static_cast<Tm_simple&>(*value));
    Member& m = push();
    m.type = uint8_t(value->get_value_type());
    m.held = 1;
    m.name = uint32_t(index);
    m.v.value = value.release();
    noted(index);
  }
  // Adds a table member when that needs no check beyond the index being in
  // the table (below count): room is kept, the index is above every one so
  // far, and nothing was handed out. False when it added nothing. Writers add
  // members in table order, so this is how nearly every member comes in.
  // A simple value comes as its type and bits (see Tm_member_view).
  [[gnu::always_inline]] bool add_table_fast(int index, int count, int type, uint64_t bits) {
    if (!fast_slot(index, count)) return false;
    Member& m = members_[count_++];
    m = Member{};
    m.type = uint8_t(type);
    m.name = uint32_t(index);
    m.v.bits = bits;
    return true;
  }
  [[gnu::always_inline]] bool add_table_fast(int index, int count, Tm_value* value, int type) {
    if (!fast_slot(index, count)) return false;
    Member& m = members_[count_++];
    m = Member{};
    m.type = uint8_t(type);
    m.held = 1;
    m.name = uint32_t(index);
    m.v.value = value;
    return true;
  }
  // add_table_member for a simple value given as its type and bits.
  void add_table_bits(int index, int type, uint64_t bits);
  // Whether a member of the table entry `index` (or of its name) is there.
  bool has_table_member(int index) const;
  // Whether every member so far came from the table, in ascending table order.
  bool table_order() const { return !unordered_; }
  // The table index of the last member (-1 for none); with table_order()
  // it is the highest one.
  int last_table_index() const { return count_ ? int(members_[count_ - 1].name) : -1; }

 private:
  struct Member {
    uint8_t type;      // TMV_*
    uint8_t held;      // v.value owns a value of another kind than simple
    uint8_t own_name;  // the name is the structure's copy (else the table's)
    uint8_t in_place;  // v.value lies in a structure's block: kInPlace or kNothingToDestroy
    uint32_t name;     // the place of the name in the table or in the copies
    union {
      uint64_t bits;  // simple values, as in Tm_member_view
      Tm_value* value;
    } v;
  };
  // What only some structures need: copies of their own member names, and
  // the simple values handed out by reference.
  struct OwnName {
    std::unique_ptr<char[]> text;  // NUL-ended (the name itself may hold NULs)
    uint32_t size;
  };
  struct Extras {
    std::vector<OwnName> names;
    std::unique_ptr<Tm_simple[]> simples;
    uint32_t simpleCount = 0;
  };

  const char* name_of(const Member& m) const {
    return m.own_name ? extras_->names[m.name].text.get() : names_[m.name];
  }
  std::string_view name_view(const Member& m) const {
    if (!m.own_name) return names_[m.name];
    const OwnName& n = extras_->names[m.name];
    return {n.text.get(), n.size};
  }
  [[gnu::always_inline]] bool fast_slot(int index, int count) const {
    return uint32_t(index) < uint32_t(count) && count_ < capacity_ && !unordered_ && !extras_ &&
           (count_ == 0 || uint32_t(index) > members_[count_ - 1].name);
  }
  Member& push() {
    if (count_ == capacity_) grow(capacity_ ? 2 * capacity_ : 4);
    forget_simples();
    Member& m = members_[count_++];
    m = Member{};
    return m;
  }
  // Called with the member just added.
  void noted(int index) {
    if (count_ > 1 && uint32_t(index) <= members_[count_ - 2].name) unordered_ = true;
  }
  void forget_simples() {
    if (extras_ && extras_->simples) {
      extras_->simples.reset();
      extras_->simpleCount = 0;
    }
  }
  // Values in a structure's block are destroyed there, never freed alone;
  // those whose destructor would free nothing are just forgotten.
  static constexpr uint8_t kInPlace = 1;
  static constexpr uint8_t kNothingToDestroy = 2;
  static void destroy(Member& m) {
    if (m.in_place == 0)
      delete m.v.value;
    else if (m.in_place == kInPlace)
      m.v.value->~Tm_value();
  }
  void grow(uint32_t capacity);
  void add_named(std::string_view name, const Tm_simple& value);
  void add_named(std::string_view name, std::unique_ptr<Tm_value> value);
  uint32_t copy_name(std::string_view name);
  const Member* find(std::string_view name) const;
  const Member& require(std::string_view name, int type) const;
  const Tm_value& value_of(uint32_t index) const;
  void copy_from(const Tm_struct& other);

  Member* members_ = nullptr;  // from the library's store, or in the structure's own block
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  const char* const* names_ = nullptr;
  mutable std::unique_ptr<Extras> extras_;
  // A member was added by a name of its own, or out of ascending table
  // order: a new table member then needs a search for its name.
  bool unordered_ = false;
  bool slots_inside_ = false;  // members_ lies in the structure's own block: never freed alone

  friend class Tm_prenamed_struct;
};

// Spare bytes at the end of a structure's block (Tm_prenamed_struct::create)
// that the values it holds, and those its nested structures hold, are made
// in: a record of fixed shape then costs one block of the store instead of
// one per value, and its values are destroyed where they lie.
class Tm_room {
 public:
  // size bytes, aligned for any value, or null when they no longer fit.
  void* take(std::size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (std::size_t(end_ - next_) < size) return nullptr;
    void* p = next_;
    next_ += size;
    return p;
  }
  std::size_t left() const { return std::size_t(end_ - next_); }
  static constexpr std::size_t kAlign = 8;

 private:
  friend class Tm_prenamed_struct;
  char* next_ = nullptr;
  char* end_ = nullptr;
};

// A structure whose member names come from a static NULL-ended name table;
// members are added by their index in the table, the names are the table's.
class Tm_prenamed_struct : public Tm_struct {
 public:
  Tm_prenamed_struct() = default;
  Tm_prenamed_struct* clone() const override { return new Tm_prenamed_struct(*this); }

  // A new structure with the table installed (as clear(names) does) and its
  // member slots in the same block of the library's store, so a structure
  // costs one block; delete frees it. count is the number of names in the
  // table, which a writer knows from the table's definition.
  static Tm_prenamed_struct* create(const char* const* names, int count);
  // The same with room_bytes more in the block, handed out through room
  // (which stays empty when the block would be too large for the store).
  static Tm_prenamed_struct* create(const char* const* names, int count, std::size_t room_bytes,
                                    Tm_room& room);
  // A structure made in room, with its slots (null when it does not fit); it
  // is for add_member_in_place of a structure of the same block.
  static Tm_prenamed_struct* create_in(Tm_room& room, const char* const* names, int count) {
    check_name_count(names, count);
    if (!names) return nullptr;
    void* at = room.take(block_size(count));
    return at ? make_at(at, names, count) : nullptr;
  }
  // The bytes a structure of count members takes in a block.
  static constexpr std::size_t block_size(int count) {
    return sizeof(Tm_prenamed_struct) + std::size_t(count) * sizeof(Member);
  }

  // Empties the structure and installs the table (which must outlive it);
  // room for one member per table entry is kept.
  void clear(const char* const* names) {
    // A structure just made for its table has nothing to undo.
    if (!names || names != name_table() || count_ || extras_ || capacity_ < uint32_t(name_count_))
      clear_slowly(names);
  }
  int get_name_count() const { return name_count_; }
  const char* const* get_name_table() const { return name_table(); }

  // An index outside the table throws Tm_out_of_range_exception (index, 0, count - 1);
  // adding before a table is installed throws Tm_exception, and so does an
  // index that is there already.
  [[gnu::always_inline]] void add_member(int index, int8_t value) {
    add_simple(index, TMV_INT8, uint64_t(int64_t(value)));
  }
  [[gnu::always_inline]] void add_member(int index, uint8_t value) { add_simple(index, TMV_UINT8, value); }
  [[gnu::always_inline]] void add_member(int index, int16_t value) {
    add_simple(index, TMV_INT16, uint64_t(int64_t(value)));
  }
  [[gnu::always_inline]] void add_member(int index, uint16_t value) { add_simple(index, TMV_UINT16, value); }
  [[gnu::always_inline]] void add_member(int index, int32_t value) {
    add_simple(index, TMV_INT32, uint64_t(int64_t(value)));
  }
  [[gnu::always_inline]] void add_member(int index, uint32_t value) { add_simple(index, TMV_UINT32, value); }
  [[gnu::always_inline]] void add_member(int index, int64_t value) {
    add_simple(index, TMV_INT64, uint64_t(value));
  }
  [[gnu::always_inline]] void add_member(int index, uint64_t value) { add_simple(index, TMV_UINT64, value); }
  [[gnu::always_inline]] void add_member(int index, double value) {
    add_simple(index, TMV_DOUBLE, bits_of(value));
  }
  [[gnu::always_inline]] void add_member(int index, bool value) {
    add_simple(index, TMV_BOOL, value ? 1 : 0);
  }
  void add_member(int index, const char* value);
  void add_member(int index, const std::string& value);
  void add_member(int index, const Tm_date& value);
  void add_member(int index, const Tm_binary& value);
  void add_member(int index, const Tm_file& value);
  void add_member(int index, const Message& value);
  void add_member_and_own(int index, Tm_value* value) {
    if (value) {
      const int type = value->get_value_type();
      if (!tmv_is_simple(type) && add_table_fast(index, name_count_, value, type)) return;
    }
    std::unique_ptr<Tm_value> owned(value);
    checked(index);
    if (!owned) throw_null_value();
    add_table_member(index, std::move(owned));
  }
  // add_member_and_own for a value made in the room of this structure's
  // block (Tm_room): it is destroyed in place, also when this throws. A
  // structure or array pointer tells the type without asking the value.
  // nothing_to_destroy tells that its destructor would free nothing (no
  // block, no text of its own): the structure then only forgets it.
  template <class V>
  [[gnu::always_inline]] void add_member_in_place(int index, V* value, bool nothing_to_destroy = false) {
    static_assert(std::is_base_of_v<Tm_value, V>, "values only");
    if (value) {
      const int type = value->get_value_type();
      if (!tmv_is_simple(type) && add_table_fast(index, name_count_, value, type)) {
        members_[count_ - 1].in_place = nothing_to_destroy ? kNothingToDestroy : kInPlace;
        return;
      }
    }
    add_in_place_slowly(index, value, nothing_to_destroy);
  }

 private:
  // The index, checked to name a table entry not there yet. Writers add
  // members in table order, so a new index above the last one needs no search.
  int checked(int index) const {
    if (name_table() && index >= 0 && index < name_count_ && table_order() && index > last_table_index())
      return index;
    return checked_slowly(index);
  }
  int checked_slowly(int index) const;
  void clear_slowly(const char* const* names);
  [[gnu::always_inline]] void add_simple(int index, int type, uint64_t bits) {
    if (!add_table_fast(index, name_count_, type, bits)) add_simple_slowly(index, type, bits);
  }
  void add_simple_slowly(int index, int type, uint64_t bits);
  void add_in_place_slowly(int index, Tm_value* value, bool nothing_to_destroy);
  // The structure at block, with its slots right after it.
  static Tm_prenamed_struct* make_at(void* block, const char* const* names, int count) {
    auto* s = ::new (block) Tm_prenamed_struct;
    s->members_ = reinterpret_cast<Member*>(static_cast<char*>(block) + sizeof(Tm_prenamed_struct));
    s->capacity_ = uint32_t(count);
    s->slots_inside_ = true;
    s->set_name_table(names);
    s->name_count_ = count;
    return s;
  }
  static void check_name_count(const char* const* names, int count) {
    if (count < 0 || (names && names[count])) throw_name_count();
  }
  [[noreturn]] static void throw_name_count();
  static uint64_t bits_of(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  }
  [[noreturn]] static void throw_null_value();
  int name_count_ = 0;
};

// The values of a generic array.
class Tm_value_container {
 public:
  static void* operator new(std::size_t size) { return tm_pool::allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { tm_pool::deallocate(p, size); }
  Tm_value_container() = default;
  Tm_value_container(const Tm_value_container& other);
  Tm_value_container& operator=(const Tm_value_container&) = delete;
  std::vector<std::unique_ptr<Tm_value>, tm_pool::Allocator<std::unique_ptr<Tm_value>>> values;
};

// Simple elements that an array keeps side by side as native values of
// their type (uint8_t for TMV_UINT8, ..., double, bool), so a reader can take
// the whole list in one go instead of one virtual call per element.
struct Tm_simple_run {
  int type = TMV_BOOL;         // TMV_* of every element
  const void* data = nullptr;  // the first element
  int count = 0;
};

// An ordered list of values. Typed getters check the index first
// (Tm_out_of_range_exception (index, 0, count - 1)), then the element's type.
class Tm_array : public Tm_value {
 public:
  Tm_array();
  ~Tm_array() override;

  Tm_array* clone() const override;
  bool equals(const Tm_value& other) const override;
  int get_value_type() const final { return TMV_ARRAY; }
  bool accept(Tm_visitor& visitor) const override;

  virtual void clear();
  virtual void reserve(int count);
  virtual void add_member(int8_t value);
  virtual void add_member(uint8_t value);
  virtual void add_member(int16_t value);
  virtual void add_member(uint16_t value);
  virtual void add_member(int32_t value);
  virtual void add_member(uint32_t value);
  virtual void add_member(int64_t value);
  virtual void add_member(uint64_t value);
  virtual void add_member(double value);
  virtual void add_member(bool value);
  virtual void add_member(const char* value);
  virtual void add_member(const std::string& value);
  virtual void add_member(const Tm_date& value);
  virtual void add_member(const Tm_binary& value);
  virtual void add_member(const Tm_file& value);
  virtual void add_member(const Message& value);
  // Takes ownership, also when it throws.
  virtual void add_member_and_own(Tm_value* value);

  virtual int get_member_count() const;
  virtual int get_member_value_type(int index) const;
  virtual int8_t get_member_int8(int index) const;
  virtual uint8_t get_member_uint8(int index) const;
  virtual int16_t get_member_int16(int index) const;
  virtual uint16_t get_member_uint16(int index) const;
  virtual int32_t get_member_int32(int index) const;
  virtual uint32_t get_member_uint32(int index) const;
  virtual int64_t get_member_int64(int index) const;
  virtual uint64_t get_member_uint64(int index) const;
  virtual double get_member_double(int index) const;
  virtual bool get_member_bool(int index) const;
  virtual const std::string& get_member_string(int index) const;
  virtual const Tm_array& get_member_array(int index) const;
  virtual const Tm_struct& get_member_struct(int index) const;
  virtual const Tm_date& get_member_date(int index) const;
  virtual const Tm_binary& get_member_binary(int index) const;
  virtual const Tm_file& get_member_file(int index) const;
  virtual const Message& get_member_message(int index) const;
  // Where the elements are when the array keeps them as one run of native
  // simple values; false (and nothing told) for any other array. The run
  // lasts until the array changes.
  virtual bool get_simple_run(Tm_simple_run& run) const {
    (void)run;
    return false;
  }
  // Where element `index` lies packed (Tm_wire.h) when the array keeps its
  // structures packed; false (and nothing told) for any other array. The
  // bytes last until the array changes.
  virtual bool get_packed_struct(int index, const uint8_t*& bytes, std::size_t& size) const {
    (void)index;
    (void)bytes;
    (void)size;
    return false;
  }

  // One line of JSON.
  std::string to_json() const;

 protected:
  // Takes ownership of the container; derived arrays that keep their
  // elements themselves pass none.
  explicit Tm_array(Tm_value_container* values) : values_(values) {}
  Tm_array(const Tm_array& other);
  Tm_array& operator=(const Tm_array&) = delete;

 private:
  Tm_value_container& values();
  const Tm_value& element(int index, int type) const;
  void append(std::unique_ptr<Tm_value> value);
  std::unique_ptr<Tm_value_container> values_;
};

// One line of JSON for any value (structures as objects, arrays as lists,
// strings and enumeration names quoted, 64-bit numbers exact).
std::string tm_to_json(const Tm_value& value);
