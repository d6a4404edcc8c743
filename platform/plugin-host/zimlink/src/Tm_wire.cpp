/*
 * Turns Tm_struct trees into compact bytes and back. A structure is a member count, then for each
 * member a name number, a type byte and the value; integers are base-128 numbers, signed ones
 * zigzag-folded first. The bytes hold numbers instead of names, drawn from one process-wide pool,
 * so they can be read only in the process that packed them. Packer writes, Reader builds new
 * structures, and Cursor and find walk the bytes without building anything. Tm_packed_array copies
 * such records into rooms and unpacks an element when it is first read.
 */
#include "zimlink/Tm_wire.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>

#include "zimlink/Message.h"
#include "zimlink/Tm_exception.h"
#include "zimlink/Tm_pool.h"

namespace tm_wire {

namespace {

// Every member name ever packed, numbered in order of first sight.
class NamePool {
 public:
  static NamePool& Instance() {
    static NamePool* pool = new NamePool();  // records may outlive statics
    return *pool;
  }
  // A name's number is its index in names_: the first name gets 0, the next new one 1. Nothing is
  // removed, so a number once packed keeps its meaning for the life of the process.
  uint32_t Id(std::string_view name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    names_.emplace_back(name);
    const auto id = static_cast<uint32_t>(names_.size() - 1);
    // The key views the pool's own copy, since the caller's text may be gone after the call.
    ids_.emplace(names_.back(), id);
    return id;
  }
  const std::string& Name(uint32_t id) const {
    // Numbers reach here from packed bytes, so one past the end is bad data and is reported as
    // such.
    if (id >= names_.size()) throw Tm_exception("packed record names an unknown member");
    return names_[id];
  }

 private:
  std::deque<std::string> names_;  // elements stay where they are
  std::unordered_map<std::string_view, uint32_t> ids_;
};

// ---- unpacking

class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}

  // Recurses through Member and Add for nested values. The unique_ptr frees what was built so far
  // when a later byte makes a read throw.
  std::unique_ptr<Tm_struct> Struct() {
    auto s = std::make_unique<Tm_struct>();
    const uint64_t count = Unsigned();
    s->reserve(static_cast<int>(count));
    // The name number is consumed while the arguments are evaluated, before Member reads the type
    // byte, which is the order of the bytes.
    for (uint64_t i = 0; i < count; ++i)
      Member(*s, NamePool::Instance().Name(static_cast<uint32_t>(Unsigned())));
    return s;
  }
  bool AtEnd() const { return p_ == end_; }

 private:
  uint8_t Byte() {
    if (p_ == end_) throw Tm_exception("packed structure ends early");
    return *p_++;
  }
  // Seven bits a byte, lowest first, with the top bit set on all but the last: AC 02 gives 0x2C +
  // (2 << 7) = 300. A 64-bit value needs at most ten bytes, so a tenth byte that still asks for
  // more is refused.
  uint64_t Unsigned() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    throw Tm_exception("packed structure holds a bad number");
  }
  // Undoes the zigzag folding, in which 0, 1, 2, 3 stand for 0, -1, 1, -2. For 3: 3 >> 1 is 1, and
  // 1 ^ -1 is -2.
  int64_t Signed() {
    const uint64_t z = Unsigned();
    return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
  }
  std::string Text() {
    const uint64_t n = Unsigned();
    // The length is compared with the bytes left; adding it to p_ first could carry the pointer
    // past any valid address.
    if (n > static_cast<uint64_t>(end_ - p_)) throw Tm_exception("packed structure ends early");
    std::string out(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
    p_ += n;
    return out;
  }
  double Double() {
    if (end_ - p_ < 8) throw Tm_exception("packed structure ends early");
    double d;
    // Copied, not cast, because a double can start at any byte offset. The order of its bytes is
    // the machine's own.
    std::memcpy(&d, p_, sizeof d);
    p_ += 8;
    return d;
  }

  // Adds the next packed value to a structure (by name) or an array.
  template <class Target, class... Name>
  void Add(Target& t, int type, Name... name) {
    // The name pack holds one view for a structure and nothing for an array, so one switch serves
    // both. The casts pick the add_member overload, and with it the type the value has once
    // unpacked.
    switch (type) {
      case TMV_INT8:
        return t.add_member(name..., static_cast<int8_t>(Signed()));
      case TMV_UINT8:
        return t.add_member(name..., static_cast<uint8_t>(Unsigned()));
      case TMV_INT16:
        return t.add_member(name..., static_cast<int16_t>(Signed()));
      case TMV_UINT16:
        return t.add_member(name..., static_cast<uint16_t>(Unsigned()));
      case TMV_INT32:
        return t.add_member(name..., static_cast<int32_t>(Signed()));
      case TMV_UINT32:
        return t.add_member(name..., static_cast<uint32_t>(Unsigned()));
      case TMV_INT64:
        return t.add_member(name..., Signed());
      case TMV_UINT64:
        return t.add_member(name..., Unsigned());
      case TMV_DOUBLE:
        return t.add_member(name..., Double());
      case TMV_BOOL:
        return t.add_member(name..., Unsigned() != 0);
      case TMV_STRING:
        return t.add_member(name..., Text());
      case TMV_ARRAY:
        // The target takes ownership here, hence the release of a value that is already complete.
        return t.add_member_and_own(name..., ArrayValue().release());
      case TMV_STRUCT:
        return t.add_member_and_own(name..., Struct().release());
      case TMV_DATE:
        return t.add_member(name..., Tm_date(Signed()));
      case TMV_BINARY: {
        const std::string bytes = Text();
        return t.add_member(name..., Tm_binary(std::vector<uint8_t>(bytes.begin(), bytes.end())));
      }
      case TMV_FILE:
        return t.add_member(name..., Tm_file(Text()));
      case TMV_MESSAGE:
        return t.add_member(name..., MessageValue());
      default:
        throw Tm_exception("packed structure holds an unknown value type");
    }
  }
  void Member(Tm_struct& s, const std::string& name) { Add(s, Byte(), std::string_view(name)); }
  // Like Struct, but the elements carry a type byte and no name number.
  std::unique_ptr<Tm_array> ArrayValue() {
    auto a = std::make_unique<Tm_array>();
    const uint64_t count = Unsigned();
    a->reserve(static_cast<int>(count));
    for (uint64_t i = 0; i < count; ++i) Add(*a, Byte());
    return a;
  }
  ::Message MessageValue() {
    ::Message m;
    const std::string name = Text();
    // An empty name is not set, so the message keeps what its constructor gave it.
    if (!name.empty()) m.set_request_name(name);
    m.set_msg_type(static_cast<int>(Unsigned()));
    const uint64_t groups = Unsigned();
    for (uint64_t g = 0; g < groups; ++g) {
      const int group = static_cast<int>(Signed());
      std::unique_ptr<Tm_struct> s = Struct();
      m.clear(group);
      // The members still belong to s, which dies at the end of this round, so the message is
      // given clones to own.
      for (int i = 0; i < s->get_member_count(); ++i)
        m.add_member_and_own(group, s->member_name(i), s->get_member(i).clone());
    }
    return m;
  }

  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace

uint32_t name_number(std::string_view name) { return NamePool::Instance().Id(name); }
const std::string& name_of(uint32_t number) { return NamePool::Instance().Name(number); }

std::unique_ptr<Tm_struct> unpack_struct(const uint8_t* bytes, std::size_t size) {
  // No bytes at all count as an empty structure, although packing one yields a single count byte
  // of 0.
  if (size == 0) return std::make_unique<Tm_struct>();
  Reader r(bytes, size);
  std::unique_ptr<Tm_struct> s = r.Struct();
  // Bytes after the last member mean the size and the content disagree, so the record is refused
  // as a whole.
  if (!r.AtEnd()) throw Tm_exception("packed structure has bytes left over");
  return s;
}

// ---- reading in place

uint64_t Cursor::long_number() {
  // Reads the same format as Reader::Unsigned, with the same limit of ten bytes.
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    const uint8_t b = byte();
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  throw Tm_exception("packed structure holds a bad number");
}

void Cursor::ends_early() { throw Tm_exception("packed structure ends early"); }

// Passes over one value whose type byte the caller has already read. Containers recurse, and
// nothing is allocated or looked up in the name pool.
void Cursor::skip(int type) {
  switch (type) {
    // Signed or not, a number ends at the first byte without its top bit, so these kinds are
    // skipped alike.
    case TMV_INT8:
    case TMV_UINT8:
    case TMV_INT16:
    case TMV_UINT16:
    case TMV_INT32:
    case TMV_UINT32:
    case TMV_INT64:
    case TMV_UINT64:
    case TMV_BOOL:
    case TMV_DATE:
      (void)number();
      return;
    case TMV_DOUBLE:
      if (end_ - p_ < 8) ends_early();
      p_ += 8;
      return;
    case TMV_STRING:
    case TMV_BINARY:
    case TMV_FILE: {
      const uint64_t n = number();
      if (n > static_cast<uint64_t>(end_ - p_)) ends_early();
      p_ += n;
      return;
    }
    case TMV_ARRAY:
      // The count is read once, in the loop's initialiser; after that each round takes a type byte
      // and its value.
      for (uint64_t n = number(); n > 0; --n) skip(byte());
      return;
    case TMV_STRUCT:
      for (uint64_t n = number(); n > 0; --n) {
        (void)number();
        skip(byte());
      }
      return;
    case TMV_MESSAGE:
      // Follows the order PackMessage writes: request name, message type, number of groups, then a
      // group number and a structure for each group.
      skip(TMV_STRING);
      (void)number();
      for (uint64_t groups = number(); groups > 0; --groups) {
        (void)number();
        skip(TMV_STRUCT);
      }
      return;
    default:
      throw Tm_exception("packed structure holds an unknown value type");
  }
}

// ---- packing

Packer::Packer() : names_(kNameCacheSize), tableNames_(kTableNamesSize) {}

// An open-addressing table keyed by the address of the name, not its text, so a hit costs no
// string compare. The same text at two addresses takes two slots with one number. An address must
// keep its text while the packer is in use, or it would yield the old name's number.
uint32_t Packer::TableNameId(const char* name) {
  // The mask stands in for a modulo, which requires a table size that is a power of two.
  size_t mask = tableNames_.size() - 1;
  size_t i = Slot(name) & mask;
  // Ends at the entry or at the first free slot. There is always a free one, because the table is
  // kept at most half full.
  for (; tableNames_[i].text; i = (i + 1) & mask)
    if (tableNames_[i].text == name) return tableNames_[i].id;
  const uint32_t id = name_number(name);
  tableNames_[i] = {name, id};
  // The count goes up for the new entry first: with 8 slots the fifth name makes 10 > 8 and the
  // table doubles to 16.
  if (++tableNameCount_ * 2 <= tableNames_.size()) return id;
  std::vector<CachedName> old(tableNames_.size() * 2);
  old.swap(tableNames_);
  mask = tableNames_.size() - 1;
  // The wider mask changes where entries belong, so each is placed anew. They are known to be
  // distinct, so the search is for a free slot only.
  for (const CachedName& c : old) {
    if (!c.text) continue;
    size_t j = Slot(c.text) & mask;
    while (tableNames_[j].text) j = (j + 1) & mask;
    tableNames_[j] = c;
  }
  return id;
}

// Doubles the buffer, or goes further if one request needs it: 1024 bytes with 1000 used and 2000
// wanted become 3256. The resize can move the storage, so out_ and end_ are set again and pointers
// taken earlier are void.
void Output::Grow(size_t n) {
  const size_t used = Used();
  buffer_.resize(std::max(buffer_.size() * 2, used + n + 256));
  out_ = buffer_.data() + used;
  end_ = buffer_.data() + buffer_.size();
}

// The result points into the packer's own buffer: copy it before the next pack, which writes over
// it. With a watch, the walk starts at level 0 of the watched path and notes the members met
// there.
Packer::Bytes Packer::pack(const Tm_struct& s, Watch* watch) {
  Start();
  watch_ = watch;
  if (watch) {
    // Cleared here so that a Watch can be used for one pack after another.
    watch->met[0] = watch->met[1] = false;
    StructOnPath(s, 0);
  } else {
    Struct(s);
  }
  watch_ = nullptr;
  return {buffer_.data(), Used()};
}

// The length goes first and no terminator follows, so text with NUL bytes survives and binary
// values can share this form.
void Packer::Text(std::string_view text) {
  Unsigned(text.size());
  uint8_t* p = Room(text.size());
  std::memcpy(p, text.data(), text.size());
  out_ = p + text.size();
}

// Packs the elements of an array of simple values as the array's own walk
// hands them over; gives up (false) at the first element of another kind.
class SimpleElements : public Tm_visitor {
 public:
  explicit SimpleElements(Packer& packer) : packer_(packer) {}
  bool visit_array_begin(const Tm_array&) override {
    if (opened_) return false;  // an array in the array
    opened_ = true;
    return true;
  }
  // False ends the walk, which makes accept return false and sends Array to its element-by-element
  // way.
  bool visit_struct_begin(const Tm_struct&) override { return false; }
  bool visit_string(const std::string&) override { return false; }
  bool visit_date(const Tm_date&) override { return false; }
  bool visit_binary(const Tm_binary&) override { return false; }
  bool visit_file(const Tm_file&) override { return false; }
  bool visit_message(const Message&) override { return false; }
  bool visit_bool(bool v) override { return packer_.Element(TMV_BOOL, v ? 1 : 0); }
  bool visit_int8(int8_t v) override { return packer_.Element(TMV_INT8, zigzag(v)); }
  bool visit_uint8(uint8_t v) override { return packer_.Element(TMV_UINT8, v); }
  bool visit_int16(int16_t v) override { return packer_.Element(TMV_INT16, zigzag(v)); }
  bool visit_uint16(uint16_t v) override { return packer_.Element(TMV_UINT16, v); }
  bool visit_int32(int32_t v) override { return packer_.Element(TMV_INT32, zigzag(v)); }
  bool visit_uint32(uint32_t v) override { return packer_.Element(TMV_UINT32, v); }
  bool visit_int64(int64_t v) override { return packer_.Element(TMV_INT64, zigzag(v)); }
  bool visit_uint64(uint64_t v) override { return packer_.Element(TMV_UINT64, v); }
  bool visit_double(double v) override {
    // Element takes values as 64-bit numbers, so a double travels as its bit pattern.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return packer_.Element(TMV_DOUBLE, bits);
  }

 private:
  Packer& packer_;
  bool opened_ = false;
};

// Writes type byte and value into one room, so kMemberRoom must cover the longest of them, one
// byte plus a ten-byte number. The result is true throughout, so that a visit method can return it
// and the walk goes on.
bool Packer::Element(int type, uint64_t v) {
  uint8_t* p = Room(kMemberRoom);
  *p++ = static_cast<uint8_t>(type);
  if (type == TMV_DOUBLE) {
    std::memcpy(p, &v, sizeof v);
    out_ = p + sizeof v;
  } else {
    out_ = put_unsigned(p, v);
  }
  return true;
}

void Packer::Array(const Tm_array& a) {
  // Lists of simple values (a scalar list, an address) in one go when the
  // array keeps them as a run, else in one walk; any other array element by
  // element.
  Tm_simple_run run;
  // The 10 allowed for the count is the longest a 64-bit number gets at seven bits a byte.
  if (a.get_simple_run(run)) {
    // The count and the elements in one room.
    out_ = put_unsigned(Room(10 + static_cast<size_t>(run.count) * kMemberRoom),
                        static_cast<uint64_t>(run.count));
    return Run(run);
  }
  const int count = a.get_member_count();
  Unsigned(static_cast<uint64_t>(count));
  if (count == 0) return;
  // The first element's type is only a hint: an array of a number and then a text starts the walk
  // and is given up at the text.
  if (tmv_is_simple(a.get_member_value_type(0))) {
    // Kept as an offset because the walk may grow the buffer and move it.
    const size_t start = Used();
    SimpleElements elements(*this);
    if (a.accept(elements)) return;
    // Takes back the elements written before the walk gave up; the count in front of them stays
    // valid.
    out_ = buffer_.data() + start;
  }
  for (int i = 0; i < count; ++i) ArrayElement(a, i, a.get_member_value_type(i));
}

namespace {

// Repeats the type byte before each element, though all are of one type, so a run gives the same
// bytes as the element-by-element way and readers need no second format.
template <class E, class Put>
uint8_t* PutRun(uint8_t* p, const Tm_simple_run& run, Put put) {
  const auto* e = static_cast<const E*>(run.data);
  for (int i = 0; i < run.count; ++i) {
    *p++ = static_cast<uint8_t>(run.type);
    p = put(p, e[i]);
  }
  return p;
}

}  // namespace

void Packer::Run(const Tm_simple_run& run) {
  uint8_t* p = out_;  // the caller made the room
  const auto u = [](uint8_t* q, uint64_t v) { return put_unsigned(q, v); };
  // Taking int64_t widens a narrow value with its sign before zigzag folds it.
  const auto s = [](uint8_t* q, int64_t v) { return put_unsigned(q, zigzag(v)); };
  switch (run.type) {
    case TMV_INT8:
      out_ = PutRun<int8_t>(p, run, s);
      return;
    case TMV_UINT8:
      out_ = PutRun<uint8_t>(p, run, u);
      return;
    case TMV_INT16:
      out_ = PutRun<int16_t>(p, run, s);
      return;
    case TMV_UINT16:
      out_ = PutRun<uint16_t>(p, run, u);
      return;
    case TMV_INT32:
      out_ = PutRun<int32_t>(p, run, s);
      return;
    case TMV_UINT32:
      out_ = PutRun<uint32_t>(p, run, u);
      return;
    case TMV_INT64:
      out_ = PutRun<int64_t>(p, run, s);
      return;
    case TMV_UINT64:
      out_ = PutRun<uint64_t>(p, run, u);
      return;
    case TMV_DOUBLE:
      out_ = PutRun<double>(p, run, [](uint8_t* q, double d) {
        std::memcpy(q, &d, sizeof d);
        return q + sizeof d;
      });
      return;
    case TMV_BOOL:
      out_ = PutRun<bool>(p, run, [](uint8_t* q, bool b) { return put_unsigned(q, b ? 1 : 0); });
      return;
    default:
      throw Tm_exception("array run of an unknown value type");
  }
}

// Arrays are read through their interface only: some keep their elements
// outside the library.
void Packer::ArrayElement(const Tm_array& a, int i, int type) {
  // Simple values leave through Element, which writes the type byte itself. The other kinds break
  // out of this switch and get theirs just before the second one.
  switch (type) {
    case TMV_INT8:
      return (void)Element(type, zigzag(a.get_member_int8(i)));
    case TMV_UINT8:
      return (void)Element(type, a.get_member_uint8(i));
    case TMV_INT16:
      return (void)Element(type, zigzag(a.get_member_int16(i)));
    case TMV_UINT16:
      return (void)Element(type, a.get_member_uint16(i));
    case TMV_INT32:
      return (void)Element(type, zigzag(a.get_member_int32(i)));
    case TMV_UINT32:
      return (void)Element(type, a.get_member_uint32(i));
    case TMV_INT64:
      return (void)Element(type, zigzag(a.get_member_int64(i)));
    case TMV_UINT64:
      return (void)Element(type, a.get_member_uint64(i));
    case TMV_DOUBLE: {
      const double d = a.get_member_double(i);
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return (void)Element(type, bits);
    }
    case TMV_BOOL:
      return (void)Element(type, a.get_member_bool(i) ? 1 : 0);
    default:
      break;
  }
  Byte(static_cast<uint8_t>(type));
  switch (type) {
    case TMV_STRING:
      return Text(a.get_member_string(i));
    case TMV_ARRAY:
      return Array(a.get_member_array(i));
    case TMV_STRUCT:
      return Struct(a.get_member_struct(i));
    case TMV_DATE:
      return Signed(a.get_member_date(i).get_seconds());
    case TMV_BINARY: {
      const std::vector<uint8_t>& b = a.get_member_binary(i).get_bytes();
      return Text(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    case TMV_FILE:
      return Text(a.get_member_file(i).get_path());
    case TMV_MESSAGE:
      return PackMessage(a.get_member_message(i));
    default:
      throw Tm_exception("array element of an unknown value type");
  }
}

// Writes the value only; the type byte is the caller's part. Simple values and structures have no
// case here and would end in the throw. The casts are unchecked, so type must be the real type of
// v.
void Packer::Other(const Tm_value& v, int type) {
  switch (type) {
    case TMV_STRING:
      return Text(static_cast<const Tm_string&>(v).get());
    case TMV_ARRAY:
      return Array(static_cast<const Tm_array&>(v));
    case TMV_DATE:
      return Signed(static_cast<const Tm_date&>(v).get_seconds());
    case TMV_BINARY: {
      const std::vector<uint8_t>& b = static_cast<const Tm_binary&>(v).get_bytes();
      return Text(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
    }
    case TMV_FILE:
      return Text(static_cast<const Tm_file&>(v).get_path());
    case TMV_MESSAGE:
      return PackMessage(static_cast<const Tm_message&>(v).get());
    default:
      throw Tm_exception("value of an unknown value type");
  }
}

void Packer::PackMessage(const ::Message& m) {
  Text(m.get_request_name());
  // A negative type is widened with its sign and takes ten bytes; MessageValue's cast to int
  // brings the same number back.
  Unsigned(static_cast<uint64_t>(m.get_msg_type()));
  const std::vector<int> groups = m.get_groups();
  Unsigned(groups.size());
  for (int g : groups) {
    Signed(g);
    Struct(m.get_group(g));
  }
}

// Looks for w.names inside the structure that w.path leads to. With path info, Config and name
// BlockId, level 0 skips members up to info, level 1 up to Config, and level 2 compares names.
// Each hit leaves in w.at the address of the member's type byte, inside the caller's bytes.
void Packer::find(const uint8_t* bytes, std::size_t size, Watch& w) {
  w.met[0] = w.met[1] = false;
  w.at[0] = w.at[1] = nullptr;
  Cursor c(bytes, size);
  std::size_t found = 0;
  for (std::size_t level = 0;; ++level) {
    bool deeper = false;
    // Going deeper leaves the rest of this structure unread: the cursor already stands at the
    // count of the inner one, which the next level reads first.
    for (uint64_t n = c.number(); n > 0 && !deeper; --n) {
      const auto id = static_cast<uint32_t>(c.number());
      const uint8_t* at = c.position();
      const int type = c.byte();
      if (level == w.depth) {
        for (std::size_t k = 0; k < w.count; ++k) {
          if (id != w.names[k] || w.met[k]) continue;
          w.at[k] = at;
          w.met[k] = true;
          ++found;
        }
        if (found == w.count) return;  // names are unique in a structure
      }
      deeper = type == TMV_STRUCT && level < w.depth && level < Watch::kLongestPath && id == w.path[level];
      if (!deeper) c.skip(type);
    }
    // The path's next member is absent or no structure, or the last level is done; names not found
    // keep met false.
    if (!deeper) return;
  }
}

}  // namespace tm_wire

// ---- packed arrays

Tm_packed_array::Tm_packed_array() : Tm_array(static_cast<Tm_value_container*>(nullptr)) {}
// Appends each record again, so the copy has rooms of its own and outlives the source. Structures
// already unpacked are not taken over; the copy unpacks its own when asked.
Tm_packed_array::Tm_packed_array(const Tm_packed_array& other) : Tm_array(other) {
  reserve(other.get_member_count());
  for (std::size_t i = 0; i < other.sizes_.size(); ++i) append_packed(other.begins_[i], other.sizes_[i]);
}
Tm_packed_array::~Tm_packed_array() { release(); }

// Each room goes back the way it came, which its own flag tells. The addresses in begins_ dangle
// afterwards, so clear empties the lists next.
void Tm_packed_array::release() {
  for (const Room& r : rooms_) {
    if (r.own)
      ::operator delete(r.data);
    else
      tm_pool::deallocate_room(r.data);
  }
  rooms_.clear();
  used_ = 0;
}

// Two packed arrays are compared as bytes, without unpacking. That works because both take name
// numbers from the same pool.
bool Tm_packed_array::equals(const Tm_value& other) const {
  if (const auto* p = dynamic_cast<const Tm_packed_array*>(&other)) {
    if (p->sizes_ != sizes_) return false;
    for (std::size_t i = 0; i < sizes_.size(); ++i)
      if (std::memcmp(begins_[i], p->begins_[i], sizes_[i]) != 0) return false;
    return true;
  }
  // Against another kind of array the elements are compared as structures, which unpacks those
  // reached.
  const auto* a = dynamic_cast<const Tm_array*>(&other);
  if (!a || a->get_member_count() != get_member_count()) return false;
  for (int i = 0; i < get_member_count(); ++i)
    if (a->get_member_value_type(i) != TMV_STRUCT || !get_member_struct(i).equals(a->get_member_struct(i)))
      return false;
  return true;
}

// Shows the visitor what a plain array of structures would, unpacking each record as the walk gets
// to it.
bool Tm_packed_array::accept(Tm_visitor& visitor) const {
  return tm_resumable_walk(
      visitor, get_member_count(), [&] { return visitor.visit_array_begin(*this); },
      [&](int i) { return get_member_struct(i).accept(visitor); },
      [&] { return visitor.visit_array_end(*this); });
}

void Tm_packed_array::clear() {
  release();
  begins_.clear();
  sizes_.clear();
  // Without this, index 0 would still give the old structure after a new record is appended.
  unpacked_.clear();
}

// Reserves places in the lists only; space for the bytes is taken as records arrive.
void Tm_packed_array::reserve(int count) {
  if (count <= 0) return;
  begins_.reserve(std::size_t(count));
  sizes_.reserve(std::size_t(count));
}

// Copies the bytes without looking into them, so malformed ones show up as an exception when the
// element is first read.
void Tm_packed_array::append_packed(const uint8_t* bytes, std::size_t size) {
  if (size > std::numeric_limits<uint32_t>::max()) throw Tm_exception("packed structure larger than 4 GiB");
  // Room in the lists first (growing geometrically), so a failure on the
  // way leaves the array as it was.
  if (sizes_.size() == sizes_.capacity() || begins_.size() == begins_.capacity()) {
    const std::size_t more = std::max<std::size_t>(16, 2 * sizes_.size());
    begins_.reserve(more);
    sizes_.reserve(more);
  }
  // Done before any allocation, so that push_back cannot throw and lose a block just obtained.
  if (rooms_.size() == rooms_.capacity()) rooms_.reserve(std::max<std::size_t>(4, 2 * rooms_.size()));
  uint8_t* at = nullptr;
  if (size > tm_pool::kRoom) {
    at = static_cast<uint8_t*>(::operator new(size));
    rooms_.push_back({at, true});
  } else {
    // A new room is opened when there is none, when the last block belongs to one large record, or
    // when the rest is too small. With 10 bytes left and 20 to store, the 10 stay unused.
    if (rooms_.empty() || rooms_.back().own || tm_pool::kRoom - used_ < size) {
      rooms_.push_back({static_cast<uint8_t*>(tm_pool::allocate_room()), false});
      used_ = 0;
    }
    at = rooms_.back().data + used_;
    used_ += size;
  }
  if (size > 0) std::memcpy(at, bytes, size);
  // Neither push can throw, thanks to the space reserved above, so the two lists stay the same
  // length.
  begins_.push_back(at);
  sizes_.push_back(static_cast<uint32_t>(size));
}

void Tm_packed_array::add_member_and_own(Tm_value* value) {
  delete value;  // owning add: the value is ours even when refused
  refuse();
}

void Tm_packed_array::refuse() const { throw Tm_exception("a packed array takes packed structures only"); }

void Tm_packed_array::check_range(int index) const {
  if (index < 0 || index >= get_member_count())
    throw Tm_out_of_range_exception(index, 0, get_member_count() - 1);
}

// The range check comes first, so a bad index is reported as such even when the requested type is
// wrong too.
void Tm_packed_array::throw_mismatch(int index, int requested) const {
  check_range(index);
  throw Tm_type_mismatch_exception(TMV_STRUCT, requested);
}

int Tm_packed_array::get_member_value_type(int index) const {
  check_range(index);
  return TMV_STRUCT;
}

// Unpacks on first use and keeps the result. The reference holds until clear or destruction:
// appending moves the owning pointers at most, not the structures.
const Tm_struct& Tm_packed_array::get_member_struct(int index) const {
  check_range(index);
  const auto i = std::size_t(index);
  // Sized for all the records at once, so reading through the array resizes only once.
  if (unpacked_.size() <= i) unpacked_.resize(sizes_.size());
  // If unpacking throws, the slot stays empty and the next read tries again.
  if (!unpacked_[i]) unpacked_[i] = tm_wire::unpack_struct(begins_[i], sizes_[i]);
  return *unpacked_[i];
}

// Hands out the stored bytes without unpacking or copying. They belong to the array and stay put
// while records are appended, until clear or destruction.
bool Tm_packed_array::get_packed_struct(int index, const uint8_t*& bytes, std::size_t& size) const {
  check_range(index);
  bytes = begins_[std::size_t(index)];
  size = sizes_[std::size_t(index)];
  return true;
}
