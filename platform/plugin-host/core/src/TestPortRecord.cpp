#include "TestPortRecord.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

namespace qor::core {

namespace {

// Every member name any port was sent, numbered in order of first sight.
class NamePool {
 public:
  static NamePool& Instance() {
    static NamePool* pool = new NamePool();  // records may outlive statics
    return *pool;
  }
  uint32_t Id(std::string_view name) {
    auto it = ids_.find(name);
    if (it != ids_.end()) return it->second;
    names_.emplace_back(name);
    const auto id = static_cast<uint32_t>(names_.size() - 1);
    ids_.emplace(names_.back(), id);
    return id;
  }
  const std::string& Name(uint32_t id) const {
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

  std::unique_ptr<Tm_struct> Struct() {
    auto s = std::make_unique<Tm_struct>();
    const uint64_t count = Unsigned();
    s->reserve(static_cast<int>(count));
    for (uint64_t i = 0; i < count; ++i)
      Member(*s, NamePool::Instance().Name(static_cast<uint32_t>(Unsigned())));
    return s;
  }
  bool AtEnd() const { return p_ == end_; }

 private:
  uint8_t Byte() {
    if (p_ == end_) throw Tm_exception("packed record ends early");
    return *p_++;
  }
  uint64_t Unsigned() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    throw Tm_exception("packed record holds a bad number");
  }
  int64_t Signed() {
    const uint64_t z = Unsigned();
    return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
  }
  std::string Text() {
    const uint64_t n = Unsigned();
    if (n > static_cast<uint64_t>(end_ - p_)) throw Tm_exception("packed record ends early");
    std::string out(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
    p_ += n;
    return out;
  }
  double Double() {
    if (end_ - p_ < 8) throw Tm_exception("packed record ends early");
    double d;
    std::memcpy(&d, p_, sizeof d);
    p_ += 8;
    return d;
  }

  // Adds the next packed value to a structure (by name) or an array.
  template <class Target, class... Name>
  void Add(Target& t, int type, Name... name) {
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
        throw Tm_exception("packed record holds an unknown value type");
    }
  }
  void Member(Tm_struct& s, const std::string& name) { Add(s, Byte(), std::string_view(name)); }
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
    if (!name.empty()) m.set_request_name(name);
    m.set_msg_type(static_cast<int>(Unsigned()));
    const uint64_t groups = Unsigned();
    for (uint64_t g = 0; g < groups; ++g) {
      const int group = static_cast<int>(Signed());
      std::unique_ptr<Tm_struct> s = Struct();
      m.clear(group);
      for (int i = 0; i < s->get_member_count(); ++i)
        m.add_member_and_own(group, s->member_name(i), s->get_member(i).clone());
    }
    return m;
  }

  const uint8_t* p_;
  const uint8_t* end_;
};

}  // namespace

std::unique_ptr<Tm_struct> TestPortRecord::Unpack() const {
  if (!bytes_) return std::make_unique<Tm_struct>();
  Reader r(bytes_.get(), size_);
  std::unique_ptr<Tm_struct> s = r.Struct();
  if (!r.AtEnd()) throw Tm_exception("packed record has bytes left over");
  return s;
}

// ---- packing

TestPortRecordPacker::TestPortRecordPacker() : names_(kNameCacheSize), tableNames_(kTableNamesSize) {}

uint32_t TestPortRecordPacker::PoolId(std::string_view name) { return NamePool::Instance().Id(name); }

uint32_t TestPortRecordPacker::TableNameId(const char* name) {
  size_t mask = tableNames_.size() - 1;
  size_t i = Slot(name) & mask;
  for (; tableNames_[i].text; i = (i + 1) & mask)
    if (tableNames_[i].text == name) return tableNames_[i].id;
  const uint32_t id = PoolId(name);
  tableNames_[i] = {name, id};
  if (++tableNameCount_ * 2 <= tableNames_.size()) return id;
  std::vector<CachedName> old(tableNames_.size() * 2);
  old.swap(tableNames_);
  mask = tableNames_.size() - 1;
  for (const CachedName& c : old) {
    if (!c.text) continue;
    size_t j = Slot(c.text) & mask;
    while (tableNames_[j].text) j = (j + 1) & mask;
    tableNames_[j] = c;
  }
  return id;
}

void TestPortRecordPacker::Grow(size_t n) {
  const size_t used = static_cast<size_t>(out_ - buffer_.data());
  buffer_.resize(std::max(buffer_.size() * 2, used + n + 256));
  out_ = buffer_.data() + used;
  end_ = buffer_.data() + buffer_.size();
}

TestPortRecord TestPortRecordPacker::Pack(const Tm_struct& s, Watch* watch) {
  out_ = buffer_.data();
  end_ = out_ + buffer_.size();
  watch_ = watch;
  if (watch) {
    watch->met[0] = watch->met[1] = false;
    StructOnPath(s, 0);
  } else {
    Struct(s);
  }
  watch_ = nullptr;
  TestPortRecord r;
  const size_t size = static_cast<size_t>(out_ - buffer_.data());
  r.size_ = static_cast<uint32_t>(size);
  r.bytes_.reset(new uint8_t[size]);
  std::memcpy(r.bytes_.get(), buffer_.data(), size);
  return r;
}

void TestPortRecordPacker::Text(std::string_view text) {
  Unsigned(text.size());
  uint8_t* p = Room(text.size());
  std::memcpy(p, text.data(), text.size());
  out_ = p + text.size();
}

// Packs the elements of an array of simple values as the array's own walk
// hands them over; gives up (false) at the first element of another kind.
class SimpleElements : public Tm_visitor {
 public:
  explicit SimpleElements(TestPortRecordPacker& packer) : packer_(packer) {}
  bool visit_array_begin(const Tm_array&) override {
    if (opened_) return false;  // an array in the array
    opened_ = true;
    return true;
  }
  bool visit_struct_begin(const Tm_struct&) override { return false; }
  bool visit_string(const std::string&) override { return false; }
  bool visit_date(const Tm_date&) override { return false; }
  bool visit_binary(const Tm_binary&) override { return false; }
  bool visit_file(const Tm_file&) override { return false; }
  bool visit_message(const Message&) override { return false; }
  bool visit_bool(bool v) override { return packer_.Element(TMV_BOOL, v ? 1 : 0); }
  bool visit_int8(int8_t v) override { return packer_.Element(TMV_INT8, TestPortRecordPacker::Zigzag(v)); }
  bool visit_uint8(uint8_t v) override { return packer_.Element(TMV_UINT8, v); }
  bool visit_int16(int16_t v) override { return packer_.Element(TMV_INT16, TestPortRecordPacker::Zigzag(v)); }
  bool visit_uint16(uint16_t v) override { return packer_.Element(TMV_UINT16, v); }
  bool visit_int32(int32_t v) override { return packer_.Element(TMV_INT32, TestPortRecordPacker::Zigzag(v)); }
  bool visit_uint32(uint32_t v) override { return packer_.Element(TMV_UINT32, v); }
  bool visit_int64(int64_t v) override { return packer_.Element(TMV_INT64, TestPortRecordPacker::Zigzag(v)); }
  bool visit_uint64(uint64_t v) override { return packer_.Element(TMV_UINT64, v); }
  bool visit_double(double v) override {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return packer_.Element(TMV_DOUBLE, bits);
  }

 private:
  TestPortRecordPacker& packer_;
  bool opened_ = false;
};

bool TestPortRecordPacker::Element(int type, uint64_t v) {
  uint8_t* p = Room(kMemberRoom);
  *p++ = static_cast<uint8_t>(type);
  if (type == TMV_DOUBLE) {
    std::memcpy(p, &v, sizeof v);
    out_ = p + sizeof v;
  } else {
    out_ = PutUnsigned(p, v);
  }
  return true;
}

void TestPortRecordPacker::Array(const Tm_array& a) {
  // Lists of simple values (a scalar list, an address) in one go when the
  // array keeps them as a run, else in one walk; any other array element by
  // element.
  Tm_simple_run run;
  if (a.get_simple_run(run)) {
    // The count and the elements in one room.
    out_ = PutUnsigned(Room(10 + static_cast<size_t>(run.count) * kMemberRoom),
                       static_cast<uint64_t>(run.count));
    return Run(run);
  }
  const int count = a.get_member_count();
  Unsigned(static_cast<uint64_t>(count));
  if (count == 0) return;
  if (tmv_is_simple(a.get_member_value_type(0))) {
    const size_t start = static_cast<size_t>(out_ - buffer_.data());
    SimpleElements elements(*this);
    if (a.accept(elements)) return;
    out_ = buffer_.data() + start;
  }
  for (int i = 0; i < count; ++i) ArrayElement(a, i, a.get_member_value_type(i));
}

namespace {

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

void TestPortRecordPacker::Run(const Tm_simple_run& run) {
  uint8_t* p = out_;  // the caller made the room
  const auto u = [](uint8_t* q, uint64_t v) { return PutUnsigned(q, v); };
  const auto s = [](uint8_t* q, int64_t v) { return PutUnsigned(q, Zigzag(v)); };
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
      out_ = PutRun<bool>(p, run, [](uint8_t* q, bool b) { return PutUnsigned(q, b ? 1 : 0); });
      return;
    default:
      throw Tm_exception("array run of an unknown value type");
  }
}

// Arrays are read through their interface only: some keep their elements
// outside the library.
void TestPortRecordPacker::ArrayElement(const Tm_array& a, int i, int type) {
  switch (type) {
    case TMV_INT8:
      return (void)Element(type, Zigzag(a.get_member_int8(i)));
    case TMV_UINT8:
      return (void)Element(type, a.get_member_uint8(i));
    case TMV_INT16:
      return (void)Element(type, Zigzag(a.get_member_int16(i)));
    case TMV_UINT16:
      return (void)Element(type, a.get_member_uint16(i));
    case TMV_INT32:
      return (void)Element(type, Zigzag(a.get_member_int32(i)));
    case TMV_UINT32:
      return (void)Element(type, a.get_member_uint32(i));
    case TMV_INT64:
      return (void)Element(type, Zigzag(a.get_member_int64(i)));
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
      return Message(a.get_member_message(i));
    default:
      throw Tm_exception("array element of an unknown value type");
  }
}

void TestPortRecordPacker::Other(const Tm_value& v, int type) {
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
      return Message(static_cast<const Tm_message&>(v).get());
    default:
      throw Tm_exception("value of an unknown value type");
  }
}

void TestPortRecordPacker::Message(const ::Message& m) {
  Text(m.get_request_name());
  Unsigned(static_cast<uint64_t>(m.get_msg_type()));
  const std::vector<int> groups = m.get_groups();
  Unsigned(groups.size());
  for (int g : groups) {
    Signed(g);
    Struct(m.get_group(g));
  }
}

// ---- parents

TestPortParents::TestPortParents(std::initializer_list<uint32_t> handles) {
  for (uint32_t h : handles) push_back(h);
}

void TestPortParents::push_back(uint32_t handle) {
  if (count_ == 2) throw Tm_exception("an object names at most two parents");
  ids_[count_++] = handle;
}

std::ostream& operator<<(std::ostream& os, const TestPortParents& p) {
  os << "{";
  for (size_t i = 0; i < p.size(); ++i) os << (i ? ", " : "") << p[i];
  return os << "}";
}

}  // namespace qor::core
