#pragma once
// Values as bytes: how a structure travels to a test port and is kept
// there, and how a large request carries its records packed from the moment
// they are written (Tm_packed_array).
//
// A packed value is its value type (one byte) and then:
//   integers   LEB128 (signed ones zigzagged first), doubles their 8 bytes
//   strings    length and bytes; binaries and files the same
//   dates      the seconds, zigzagged
//   arrays     element count, then each element as a packed value
//   structures member count, then per member its name's number (name_number)
//              and the packed value
//   messages   request name, message type, group count, then per group its
//              number and its structure
// A packed structure on its own (a record) goes without the leading type
// byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zimlink/Tm_value.h"

class Message;

namespace tm_wire {

// Every member name ever packed, numbered in order of first sight; one
// numbering for the whole process.
uint32_t name_number(std::string_view name);
// The name of a number; Tm_exception for a number never given.
const std::string& name_of(uint32_t number);

inline uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
inline int64_t unzigzag(uint64_t z) { return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1); }
constexpr std::size_t kLongestNumber = 10;  // bytes of a 64-bit LEB128
// Writes v at p (room for kLongestNumber bytes); gives the byte after it.
inline uint8_t* put_unsigned(uint8_t* p, uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<uint8_t>(v);
  return p;
}

// The structure packed in the bytes (a record), built anew. Tm_exception
// when they are none: they end early, hold a bad number or an unknown value
// type, or go on after it.
std::unique_ptr<Tm_struct> unpack_struct(const uint8_t* bytes, std::size_t size);

// Reads packed bytes where they lie. Every read checks the end: bytes that
// end early or hold a bad number throw Tm_exception.
class Cursor {
 public:
  Cursor(const uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
  uint8_t byte() {
    if (p_ == end_) ends_early();
    return *p_++;
  }
  uint64_t number() {
    // One byte is the common case: small counts, names and values.
    if (p_ != end_ && *p_ < 0x80) return *p_++;
    return long_number();
  }
  // Passes over one packed value of the type.
  void skip(int type);
  const uint8_t* position() const { return p_; }
  bool at_end() const { return p_ == end_; }

 private:
  uint64_t long_number();
  [[noreturn]] static void ends_early();
  const uint8_t* p_;
  const uint8_t* end_;
};

// A buffer that bytes are packed into, kept from one structure to the
// next: out_ is where the next byte goes, Room(n) makes n bytes there.
class Output {
 protected:
  // Room for a member's name number, its value type and a simple value.
  static constexpr std::size_t kMemberRoom = 5 + 1 + kLongestNumber;

  void Start() {
    out_ = buffer_.data();
    end_ = out_ + buffer_.size();
  }
  std::size_t Used() const { return static_cast<std::size_t>(out_ - buffer_.data()); }
  uint8_t* Room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - out_) < n) Grow(n);
    return out_;
  }
  void Byte(uint8_t b) {
    *Room(1) = b;
    ++out_;
  }
  void Unsigned(uint64_t v) { out_ = put_unsigned(Room(kLongestNumber), v); }

  std::vector<uint8_t> buffer_;
  uint8_t* out_ = nullptr;
  uint8_t* end_ = nullptr;

 private:
  void Grow(std::size_t n);
};

// Packs structures into bytes it keeps until the next one. One packer
// serves one request: member names are told apart by their address, so a
// name costs one lookup per request, and every structure a packer packs
// must live as long as the packer (a name freed and made again in its place
// would read as the old one).
class Packer : private Output {
 public:
  Packer();

  // Members a caller reads from a structure it packs, found on the way
  // instead of by a search of their own: up to two members of the structure
  // at the end of a path of structures from the record. Names are their
  // numbers; a member not found keeps met false.
  struct Watch {
    static constexpr std::size_t kLongestPath = 3;
    uint32_t path[kLongestPath] = {};
    std::size_t depth = 0;  // structures on the path
    uint32_t names[2] = {};
    std::size_t count = 0;  // members wanted there
    bool met[2] = {};
    // What pack found: the member as the structure holds it.
    Tm_member_view found[2] = {};
    // What find found in packed bytes: where the member's value type is.
    const uint8_t* at[2] = {};
  };

  struct Bytes {
    const uint8_t* data;
    std::size_t size;
  };
  // The structure packed as a record; the bytes last until the next pack.
  Bytes pack(const Tm_struct& s, Watch* watch = nullptr);
  // The watched members of a record packed already (found[] stays as it
  // was). Bytes that end early or are no structure throw Tm_exception.
  static void find(const uint8_t* bytes, std::size_t size, Watch& watch);

 private:
  friend class SimpleElements;
  struct CachedName {
    const char* text = nullptr;
    uint32_t id = 0;
  };
  static constexpr std::size_t kNameCacheSize = 1024;  // powers of two
  static constexpr std::size_t kTableNamesSize = 256;

  // Names are cached by where their text is: a packer serves one request,
  // whose structures stay as they are while it packs them. Two names may
  // share a slot of the cache; the names of tables (constant texts) are also
  // kept apart, each once, so such a pair never goes to the pool again.
  uint32_t NameId(const Tm_member_view& m) {
    const char* name = m.name;
    CachedName& c = names_[Slot(name) & (kNameCacheSize - 1)];
    if (c.text != name) {
      c.text = name;
      c.id = m.name_size == Tm_member_view::kEndsAtNul ? TableNameId(name) : name_number(m.name_view());
    }
    return c.id;
  }
  static std::size_t Slot(const char* name) {
    return static_cast<std::size_t>((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 40);
  }
  uint32_t TableNameId(const char* name);

  void Signed(int64_t v) { Unsigned(zigzag(v)); }
  void Text(std::string_view text);

  // A simple value's bits (see Tm_member_view) as packed.
  static uint8_t* PutSimple(uint8_t* p, int type, uint64_t bits) {
    if (type == TMV_DOUBLE) {
      std::memcpy(p, &bits, sizeof bits);
      return p + sizeof bits;
    }
    if (type == TMV_INT8 || type == TMV_INT16 || type == TMV_INT32 || type == TMV_INT64)
      return put_unsigned(p, zigzag(static_cast<int64_t>(bits)));
    return put_unsigned(p, bits);
  }

  // Room is made once for every member as if all were simple (their size is
  // bounded); a member of another kind makes its own, and the room for the
  // members after it is made again.
  void Struct(const Tm_struct& s) {
    std::size_t left = static_cast<std::size_t>(s.get_member_count());
    out_ = put_unsigned(Room(kLongestNumber + left * kMemberRoom), left);
    s.for_each_member([this, &left](const Tm_member_view& m) {
      --left;
      uint8_t* p = put_unsigned(out_, NameId(m));
      *p++ = static_cast<uint8_t>(m.type);
      if (!m.value) {
        out_ = PutSimple(p, m.type, m.bits);
        return;
      }
      out_ = p;
      if (m.type == TMV_STRUCT)
        Struct(static_cast<const Tm_struct&>(*m.value));
      else if (m.type == TMV_ARRAY)
        Array(static_cast<const Tm_array&>(*m.value));
      else
        Other(*m.value, m.type);
      Room(left * kMemberRoom);
    });
  }
  // A structure on the watch's path, `level` structures down it: the same
  // bytes as Struct, and the watched members noted on the way.
  void StructOnPath(const Tm_struct& s, std::size_t level) {
    Unsigned(static_cast<uint64_t>(s.get_member_count()));
    s.for_each_member([this, level](const Tm_member_view& m) {
      const uint32_t id = NameId(m);
      uint8_t* p = put_unsigned(Room(kMemberRoom), id);
      *p++ = static_cast<uint8_t>(m.type);
      if (level == watch_->depth) Watched(id, m);
      if (!m.value) {
        out_ = PutSimple(p, m.type, m.bits);
        return;
      }
      out_ = p;
      if (m.type != TMV_STRUCT)
        Other(*m.value, m.type);
      else if (level < watch_->depth && level < Watch::kLongestPath && id == watch_->path[level])
        StructOnPath(static_cast<const Tm_struct&>(*m.value), level + 1);
      else
        Struct(static_cast<const Tm_struct&>(*m.value));
    });
  }
  void Watched(uint32_t id, const Tm_member_view& m) {
    for (std::size_t k = 0; k < watch_->count; ++k) {
      if (id != watch_->names[k]) continue;
      watch_->found[k] = m;
      watch_->met[k] = true;
    }
  }
  void Other(const Tm_value& v, int type);
  void Array(const Tm_array& a);
  bool Element(int type, uint64_t v);  // an array's simple element
  void Run(const Tm_simple_run& run);  // an array's simple elements in one run, into room made
  void ArrayElement(const Tm_array& a, int index, int type);
  void PackMessage(const ::Message& m);

  Watch* watch_ = nullptr;  // of the record being packed
  std::vector<CachedName> names_;
  std::vector<CachedName> tableNames_;  // open addressing, at most half full
  std::size_t tableNameCount_ = 0;
};

}  // namespace tm_wire

// An array of structures kept packed (see above), side by side in rooms of
// the library's store (tm_pool::allocate_room): a request of many records
// costs their bytes, not a value per member, and its rooms serve the next
// request. A writer appends each record's bytes as it packs them; a reader
// that asks for an element as a structure gets it unpacked when first asked
// (the reference lasts until the array changes), and one that knows the
// format takes the bytes themselves (get_packed_struct). The array holds
// structures only: adding any value throws Tm_exception.
class Tm_packed_array : public Tm_array {
 public:
  Tm_packed_array();
  Tm_packed_array(const Tm_packed_array& other);
  ~Tm_packed_array() override;

  Tm_packed_array* clone() const override { return new Tm_packed_array(*this); }
  bool equals(const Tm_value& other) const override;
  bool accept(Tm_visitor& visitor) const override;

  void clear() override;
  // Room for count more records.
  void reserve(int count) override;
  // A record's bytes (a packed structure without its type byte), taken as
  // they are: the writer vouches for them.
  void append_packed(const uint8_t* bytes, std::size_t size);

  void add_member(int8_t) override { refuse(); }
  void add_member(uint8_t) override { refuse(); }
  void add_member(int16_t) override { refuse(); }
  void add_member(uint16_t) override { refuse(); }
  void add_member(int32_t) override { refuse(); }
  void add_member(uint32_t) override { refuse(); }
  void add_member(int64_t) override { refuse(); }
  void add_member(uint64_t) override { refuse(); }
  void add_member(double) override { refuse(); }
  void add_member(bool) override { refuse(); }
  void add_member(const char*) override { refuse(); }
  void add_member(const std::string&) override { refuse(); }
  void add_member(const Tm_date&) override { refuse(); }
  void add_member(const Tm_binary&) override { refuse(); }
  void add_member(const Tm_file&) override { refuse(); }
  void add_member(const Message&) override { refuse(); }
  void add_member_and_own(Tm_value* value) override;

  int get_member_count() const override { return static_cast<int>(sizes_.size()); }
  int get_member_value_type(int index) const override;
  int8_t get_member_int8(int i) const override { return mismatch<int8_t>(i, TMV_INT8); }
  uint8_t get_member_uint8(int i) const override { return mismatch<uint8_t>(i, TMV_UINT8); }
  int16_t get_member_int16(int i) const override { return mismatch<int16_t>(i, TMV_INT16); }
  uint16_t get_member_uint16(int i) const override { return mismatch<uint16_t>(i, TMV_UINT16); }
  int32_t get_member_int32(int i) const override { return mismatch<int32_t>(i, TMV_INT32); }
  uint32_t get_member_uint32(int i) const override { return mismatch<uint32_t>(i, TMV_UINT32); }
  int64_t get_member_int64(int i) const override { return mismatch<int64_t>(i, TMV_INT64); }
  uint64_t get_member_uint64(int i) const override { return mismatch<uint64_t>(i, TMV_UINT64); }
  double get_member_double(int i) const override { return mismatch<double>(i, TMV_DOUBLE); }
  bool get_member_bool(int i) const override { return mismatch<bool>(i, TMV_BOOL); }
  const std::string& get_member_string(int i) const override {
    return *mismatch<const std::string*>(i, TMV_STRING);
  }
  const Tm_array& get_member_array(int i) const override { return *mismatch<const Tm_array*>(i, TMV_ARRAY); }
  const Tm_struct& get_member_struct(int index) const override;
  const Tm_date& get_member_date(int i) const override { return *mismatch<const Tm_date*>(i, TMV_DATE); }
  const Tm_binary& get_member_binary(int i) const override {
    return *mismatch<const Tm_binary*>(i, TMV_BINARY);
  }
  const Tm_file& get_member_file(int i) const override { return *mismatch<const Tm_file*>(i, TMV_FILE); }
  const Message& get_member_message(int i) const override {
    return *mismatch<const Message*>(i, TMV_MESSAGE);
  }
  bool get_packed_struct(int index, const uint8_t*& bytes, std::size_t& size) const override;

 private:
  void check_range(int index) const;
  [[noreturn]] void refuse() const;
  [[noreturn]] void throw_mismatch(int index, int requested) const;
  template <class R>
  R mismatch(int index, int requested) const {
    throw_mismatch(index, requested);
  }
  void release();

  // Rooms from the store, or a block of its own for a record larger than a
  // room; records never straddle two.
  struct Room {
    uint8_t* data;
    bool own;
  };
  std::vector<Room> rooms_;
  std::size_t used_ = 0;                // bytes used of the last room from the store
  std::vector<const uint8_t*> begins_;  // each record's first byte
  std::vector<uint32_t> sizes_;
  mutable std::vector<std::unique_ptr<Tm_struct>> unpacked_;  // by index, when asked for
};
