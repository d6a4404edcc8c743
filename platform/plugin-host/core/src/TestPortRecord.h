#pragma once
// Packing what a test port takes into the bytes it keeps (TestPortRecord).
//
// A packed value is its value type (one byte) and then:
//   integers   LEB128 (signed ones zigzagged first), doubles their 8 bytes
//   strings    length and bytes; binaries and files the same
//   dates      the seconds, zigzagged
//   arrays     element count, then each element as a packed value
//   structures member count, then per member its name's number in the
//              shared name pool and the packed value
//   messages   request name, message type, group count, then per group its
//              number and its structure
// A record is a packed structure without the leading type byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "qor/core/testing/TestPortTestInterface.h"

namespace qor::core {

// One per request: the request's member names are told apart by their
// address while the request lives, so a name costs one lookup per request.
class TestPortRecordPacker {
 public:
  TestPortRecordPacker();

  // Members a caller reads from a record it packs, found on the way instead
  // of by a search of their own: up to two members of the structure at the
  // end of a path of structures from the record. Names are their numbers
  // (NameNumber); a member not found keeps met false.
  struct Watch {
    static constexpr size_t kLongestPath = 3;
    uint32_t path[kLongestPath] = {};
    size_t depth = 0;  // structures on the path
    uint32_t names[2] = {};
    size_t count = 0;  // members wanted there
    Tm_member_view found[2] = {};
    bool met[2] = {};
  };
  static uint32_t NameNumber(std::string_view name) { return PoolId(name); }

  TestPortRecord Pack(const Tm_struct& s, Watch* watch = nullptr);

 private:
  friend class SimpleElements;
  struct CachedName {
    const char* text = nullptr;
    uint32_t id = 0;
  };
  static constexpr size_t kNameCacheSize = 1024;  // powers of two
  static constexpr size_t kTableNamesSize = 256;

  // Names are cached by where their text is: a packer serves one request,
  // whose structures stay as they are while it packs them. Two names may
  // share a slot of the cache; the names of tables (constant texts) are also
  // kept apart, each once, so such a pair never goes to the pool again.
  uint32_t NameId(const Tm_member_view& m) {
    const char* name = m.name;
    CachedName& c = names_[Slot(name) & (kNameCacheSize - 1)];
    if (c.text != name) {
      c.text = name;
      c.id = m.name_size == Tm_member_view::kEndsAtNul ? TableNameId(name) : PoolId(m.name_view());
    }
    return c.id;
  }
  static size_t Slot(const char* name) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(name) * 0x9E3779B97F4A7C15ull) >> 40);
  }
  uint32_t TableNameId(const char* name);
  static uint32_t PoolId(std::string_view name);

  // Room for n more bytes at out_.
  uint8_t* Room(size_t n) {
    if (static_cast<size_t>(end_ - out_) < n) Grow(n);
    return out_;
  }
  void Grow(size_t n);
  void Byte(uint8_t b) {
    *Room(1) = b;
    ++out_;
  }
  void Unsigned(uint64_t v) { out_ = PutUnsigned(Room(10), v); }
  static uint64_t Zigzag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
  }
  void Signed(int64_t v) { Unsigned(Zigzag(v)); }
  void Text(std::string_view text);

  static uint8_t* PutUnsigned(uint8_t* p, uint64_t v) {
    while (v >= 0x80) {
      *p++ = static_cast<uint8_t>(v | 0x80);
      v >>= 7;
    }
    *p++ = static_cast<uint8_t>(v);
    return p;
  }
  // A simple value's bits (see Tm_member_view) as the record keeps them.
  static uint8_t* PutSimple(uint8_t* p, int type, uint64_t bits) {
    if (type == TMV_DOUBLE) {
      std::memcpy(p, &bits, sizeof bits);
      return p + sizeof bits;
    }
    if (type == TMV_INT8 || type == TMV_INT16 || type == TMV_INT32 || type == TMV_INT64)
      return PutUnsigned(p, Zigzag(static_cast<int64_t>(bits)));
    return PutUnsigned(p, bits);
  }
  // Room for a member's name number, its value type and a simple value.
  static constexpr size_t kMemberRoom = 5 + 1 + 10;

  // Room is made once for every member as if all were simple (their size is
  // bounded); a member of another kind makes its own, and the room for the
  // members after it is made again.
  void Struct(const Tm_struct& s) {
    size_t left = static_cast<size_t>(s.get_member_count());
    out_ = PutUnsigned(Room(10 + left * kMemberRoom), left);
    s.for_each_member([this, &left](const Tm_member_view& m) {
      --left;
      uint8_t* p = PutUnsigned(out_, NameId(m));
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
  void StructOnPath(const Tm_struct& s, size_t level) {
    Unsigned(static_cast<uint64_t>(s.get_member_count()));
    s.for_each_member([this, level](const Tm_member_view& m) {
      const uint32_t id = NameId(m);
      uint8_t* p = PutUnsigned(Room(kMemberRoom), id);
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
    for (size_t k = 0; k < watch_->count; ++k) {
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
  void Message(const ::Message& m);

  std::vector<uint8_t> buffer_;
  Watch* watch_ = nullptr;  // of the record being packed
  uint8_t* out_ = nullptr;  // next byte to write in buffer_
  uint8_t* end_ = nullptr;
  std::vector<CachedName> names_;
  std::vector<CachedName> tableNames_;  // open addressing, at most half full
  size_t tableNameCount_ = 0;
};

}  // namespace qor::core
