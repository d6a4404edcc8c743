// Values as bytes: packing and unpacking, reading packed bytes in place, and
// arrays that keep their structures packed.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zimlink/Tm_wire.h"
#include "zimlink/zimlink.h"

namespace {

// A structure with a value of most kinds, nested two deep.
std::unique_ptr<Tm_struct> Sample(uint32_t id) {
  // The id runs through most values, so records with different ids differ in many places. Each
  // inner container is handed to its parent, and freeing the outer structure frees them all.
  auto s = std::make_unique<Tm_struct>();
  auto* info = new Tm_struct;
  auto* config = new Tm_struct;
  config->add_member("BlockId", id);
  auto* parents = new Tm_array;
  parents->add_member(id + 1);
  parents->add_member(id + 2);
  config->add_member_and_own("ParentIdList", parents);
  info->add_member("Level", uint8_t(2));
  info->add_member_and_own("Config", config);
  s->add_member_and_own("info", info);
  // The cast wraps large ids: 4000000000 becomes -294967296, and the member is then 294967289.
  s->add_member("i32", int32_t(-7 - int32_t(id)));
  // Close to the top of the range, so the number takes all ten bytes.
  s->add_member("u64", std::numeric_limits<uint64_t>::max() - id);
  s->add_member("d", -0.5);
  s->add_member("name", std::string("record ") + std::to_string(id));
  // One day before the epoch, which makes the date a negative number.
  s->add_member("when", Tm_date(-86400));
  auto* mixed = new Tm_array;
  // A simple value followed by a structure: an array that starts like a scalar list and turns out
  // not to be one.
  mixed->add_member(true);
  mixed->add_member_and_own(new Tm_struct);
  s->add_member_and_own("mixed", mixed);
  return s;
}

// Copies the bytes out, because the next pack reuses the packer's buffer.
std::vector<uint8_t> Packed(tm_wire::Packer& packer, const Tm_struct& s) {
  const tm_wire::Packer::Bytes b = packer.pack(s);
  return {b.data, b.data + b.size};
}

TEST(Wire, UnpackGivesTheStructureBack) {
  // As packed numbers these ids take one, two and five bytes.
  for (uint32_t id : {0u, 1000u, 4000000000u}) {
    tm_wire::Packer packer;  // names are told apart by their place: one packer per set of live structures
    std::unique_ptr<Tm_struct> s = Sample(id);
    const std::vector<uint8_t> bytes = Packed(packer, *s);
    std::unique_ptr<Tm_struct> back = tm_wire::unpack_struct(bytes.data(), bytes.size());
    EXPECT_TRUE(back->equals(*s)) << back->to_json();
    EXPECT_EQ(back->get_member_struct("info").get_member_uint8("Level"), 2);
  }
  // With size 0 the pointer is not read, so null is fine.
  EXPECT_EQ(tm_wire::unpack_struct(nullptr, 0)->get_member_count(), 0);
}

// Bytes that are no packed structure are refused, whichever way they fall short.
TEST(Wire, BytesThatAreNoStructureAreRefused) {
  tm_wire::Packer packer;
  const std::vector<uint8_t> bytes = Packed(packer, *Sample(300));
  // Starts at 1 because zero bytes are a valid, empty structure. Any longer prefix lacks something
  // its counts promise.
  for (size_t n = 1; n < bytes.size(); ++n)
    EXPECT_THROW(tm_wire::unpack_struct(bytes.data(), n), Tm_exception) << n;
  std::vector<uint8_t> longer = bytes;
  longer.push_back(0);
  EXPECT_THROW(tm_wire::unpack_struct(longer.data(), longer.size()), Tm_exception);
  // The records starting 1, 0 announce one member with name number 0, which exists since the
  // packing above, so what comes after it must cause the refusal. The number FF FF FF FF 0F is
  // 4294967295, far beyond the names given out.
  const std::vector<std::vector<uint8_t>> bad = {
      std::vector<uint8_t>(11, 0xFF),                  // a number past 64 bits
      {1, 0, 99, 0},                                   // an unknown value type
      {1, 0, TMV_STRING, 5, 'a'},                      // a text beyond the end
      {1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, TMV_BOOL, 1},  // a name never given
  };
  for (const auto& b : bad) EXPECT_THROW(tm_wire::unpack_struct(b.data(), b.size()), Tm_exception);
}

TEST(Wire, CursorPassesOverEachKindOfValue) {
  tm_wire::Packer packer;
  const std::vector<uint8_t> bytes = Packed(packer, *Sample(5));
  tm_wire::Cursor whole(bytes.data(), bytes.size());
  // The outermost structure has no type byte, so its count and name numbers are read by hand and
  // only the values go to skip.
  for (uint64_t n = whole.number(); n > 0; --n) {
    (void)whole.number();
    whole.skip(whole.byte());
  }
  EXPECT_TRUE(whole.at_end());
  // Starts at 0, unlike the unpacking test: a cursor has no special case for empty input and must
  // fail to read the count.
  for (size_t n = 0; n < bytes.size(); ++n) {
    tm_wire::Cursor shorter(bytes.data(), n);
    EXPECT_THROW(
        {
          for (uint64_t k = shorter.number(); k > 0; --k) {
            (void)shorter.number();
            shorter.skip(shorter.byte());
          }
          if (!shorter.at_end()) throw Tm_exception("left over");
          throw Tm_exception("the whole record in fewer bytes");
        },
        Tm_exception)
        << n;
  }
}

// find, over the bytes, sees the members pack sees while packing.
TEST(Wire, FindSeesTheWatchedMembersWherePackSeesThem) {
  tm_wire::Packer packer;
  std::unique_ptr<Tm_struct> s = Sample(77);
  // Turns names into numbers the way packing does. A name no record uses, such as Nothing, gets a
  // new number that matches no member.
  const auto watch = [](std::initializer_list<const char*> path, std::initializer_list<const char*> names) {
    tm_wire::Packer::Watch w;
    for (const char* p : path) w.path[w.depth++] = tm_wire::name_number(p);
    for (const char* n : names) w.names[w.count++] = tm_wire::name_number(n);
    return w;
  };
  struct Case {
    const char* what;
    tm_wire::Packer::Watch w;
    // What is expected of the first and second name; met1 is not looked at when a case has one
    // name.
    bool met0, met1;
  };
  const Case cases[] = {
      {"two members two deep", watch({"info", "Config"}, {"BlockId", "ParentIdList"}), true, true},
      {"one member one deep", watch({"info"}, {"Level"}), true, false},
      {"members of the record", watch({}, {"d", "name"}), true, true},
      {"a path through a simple member", watch({"i32"}, {"BlockId"}), false, false},
      {"a path that is not there", watch({"info", "Nothing"}, {"BlockId"}), false, false},
      {"a member that is not there", watch({"info", "Config"}, {"BlockId", "Missing"}), true, false},
  };
  for (const Case& c : cases) {
    // Both pack and find write into the watch they are given, so each works on its own copy.
    tm_wire::Packer::Watch packed = c.w;
    const tm_wire::Packer::Bytes b = packer.pack(*s, &packed);
    // The addresses find returns point into this copy, which has to live until they are read.
    const std::vector<uint8_t> bytes(b.data, b.data + b.size);
    tm_wire::Packer::Watch found = c.w;
    tm_wire::Packer::find(bytes.data(), bytes.size(), found);
    for (size_t k = 0; k < c.w.count; ++k) {
      const bool want = k == 0 ? c.met0 : c.met1;
      EXPECT_EQ(packed.met[k], want) << c.what << " " << k;
      // Has to stop the test on failure, since the address read next is null for a member that was
      // not found.
      ASSERT_EQ(found.met[k], want) << c.what << " " << k;
      if (!want) continue;
      // The type byte found is the type pack saw, and a simple value reads the same.
      tm_wire::Cursor at(found.at[k], size_t(bytes.data() + bytes.size() - found.at[k]));
      const int type = at.byte();
      EXPECT_EQ(type, packed.found[k].type) << c.what;
      // These two are packed unsigned, so the number read is the value itself; a signed one would
      // come back zigzag-folded.
      if (type == TMV_UINT32 || type == TMV_UINT8) {
        EXPECT_EQ(at.number(), packed.found[k].bits) << c.what;
      }
    }
  }
}

// ---- packed arrays

struct PackedList {
  // The originals stay alive beside the array, both for comparing and because the packer tells
  // names by their address.
  std::vector<std::unique_ptr<Tm_struct>> structs;
  Tm_packed_array array;
};

// Adds to what the list already holds, and ids start at 0 again on each call.
void Fill(PackedList& l, int count) {
  tm_wire::Packer packer;
  l.array.reserve(count);
  for (int i = 0; i < count; ++i) {
    l.structs.push_back(Sample(uint32_t(i)));
    const tm_wire::Packer::Bytes b = packer.pack(*l.structs.back());
    l.array.append_packed(b.data, b.size);
  }
}

TEST(PackedArray, ElementsReadAsTheStructuresPacked) {
  PackedList l;
  Fill(l, 3);
  ASSERT_EQ(l.array.get_member_count(), 3);
  auto plain = std::make_unique<Tm_array>();
  tm_wire::Packer packer;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l.array.get_member_value_type(i), TMV_STRUCT);
    const Tm_struct& s = l.array.get_member_struct(i);
    EXPECT_TRUE(s.equals(*l.structs[size_t(i)])) << i;
    EXPECT_EQ(&s, &l.array.get_member_struct(i)) << "unpacked once";
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_TRUE(l.array.get_packed_struct(i, bytes, size));
    // Packed by a different packer, yet the same bytes: name numbers come from the shared pool,
    // not from the packer.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), Packed(packer, *l.structs[size_t(i)]));
    plain->add_member_and_own(l.structs[size_t(i)]->clone());
  }
  EXPECT_EQ(l.array.to_json(), plain->to_json());
  // Takes the element-by-element branch of equals, as the other side is not packed.
  EXPECT_TRUE(l.array.equals(*plain));
  // A plain array tells nothing packed.
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  EXPECT_FALSE(plain->get_packed_struct(0, bytes, size));
}

TEST(PackedArray, GettersCheckRangeThenTypeAndAddsAreRefused) {
  PackedList l;
  Fill(l, 2);
  // Read through the base interface, as code that does not know the array is packed would do.
  const Tm_array& a = l.array;
  const std::vector<std::function<void(int)>> getters = {
      [&](int i) { (void)a.get_member_uint32(i); }, [&](int i) { (void)a.get_member_int8(i); },
      [&](int i) { (void)a.get_member_double(i); }, [&](int i) { (void)a.get_member_bool(i); },
      [&](int i) { (void)a.get_member_string(i); }, [&](int i) { (void)a.get_member_array(i); },
      [&](int i) { (void)a.get_member_date(i); },   [&](int i) { (void)a.get_member_message(i); },
  };
  for (const auto& get : getters) {
    // With two elements, 2 and -1 are out of range, while 1 is a good index holding the wrong
    // type.
    EXPECT_THROW(get(2), Tm_out_of_range_exception);
    EXPECT_THROW(get(-1), Tm_out_of_range_exception);
    EXPECT_THROW(get(1), Tm_type_mismatch_exception);
  }
  EXPECT_THROW(a.get_member_struct(2), Tm_out_of_range_exception);
  EXPECT_THROW(a.get_member_value_type(-1), Tm_out_of_range_exception);
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  EXPECT_THROW(a.get_packed_struct(2, bytes, size), Tm_out_of_range_exception);
  EXPECT_THROW(l.array.add_member(uint32_t(1)), Tm_exception);
  EXPECT_THROW(l.array.add_member("text"), Tm_exception);
  EXPECT_THROW(l.array.add_member_and_own(new Tm_struct), Tm_exception);  // and freed
  EXPECT_EQ(a.get_member_count(), 2);
}

TEST(PackedArray, CloneIsEqualAndIndependent) {
  PackedList l;
  Fill(l, 4);
  std::unique_ptr<Tm_array> copy(l.array.clone());
  EXPECT_TRUE(copy->equals(l.array));
  EXPECT_TRUE(l.array.equals(*copy));
  // Frees the source's rooms, so the reads below succeed only if the copy has bytes of its own.
  l.array.clear();
  EXPECT_EQ(l.array.get_member_count(), 0);
  EXPECT_FALSE(copy->equals(l.array));
  ASSERT_EQ(copy->get_member_count(), 4);
  EXPECT_TRUE(copy->get_member_struct(3).equals(*l.structs[3]));
  // Another record in the same place is another array.
  PackedList other;
  Fill(other, 4);
  // Filled and cleared first, so the array also shows that it can be used again after clear.
  other.array.clear();
  for (int i = 0; i < 4; ++i) {
    // A new packer each round, because the sample is freed at once and its addresses may come back
    // with other names.
    tm_wire::Packer packer;
    // Ids 2 and 9 give records of the same length, so the sizes agree and only comparing the bytes
    // finds the difference.
    const tm_wire::Packer::Bytes b = packer.pack(*Sample(uint32_t(i == 2 ? 9 : i)));
    other.array.append_packed(b.data, b.size);
  }
  EXPECT_FALSE(copy->equals(other.array));
}

// Many records fill one room of the store after the other; a record larger
// than a room gets a block of its own; every one reads back.
TEST(PackedArray, RecordsOverManyRoomsAndOneLargerThanARoom) {
  PackedList l;
  Fill(l, 3000);
  auto large = std::make_unique<Tm_struct>();
  // The text alone exceeds a room, so the packed record does too.
  large->add_member("text", std::string(tm_pool::kRoom + 100, 'x'));
  tm_wire::Packer packer;
  const tm_wire::Packer::Bytes b = packer.pack(*large);
  ASSERT_GT(b.size, tm_pool::kRoom);
  l.array.append_packed(b.data, b.size);
  l.structs.push_back(std::move(large));
  Fill(l, 10);  // after the large one, into a room again
  // 3000 records, the large one at index 3000, and ten more.
  ASSERT_EQ(l.array.get_member_count(), 3011);
  // Both ends of each stretch: 2999 is the last before the large record and 3001, a sample with id
  // 0, the first after it.
  for (int i : {0, 1, 999, 2999, 3000, 3001, 3010})
    EXPECT_TRUE(l.array.get_member_struct(i).equals(*l.structs[size_t(i)])) << i;
  std::unique_ptr<Tm_array> copy(l.array.clone());
  EXPECT_TRUE(copy->equals(l.array));
  // Without room reserved the lists grow as they go.
  Tm_packed_array grown;
  for (int i = 0; i < 5000; ++i) {
    const std::vector<uint8_t> bytes = Packed(packer, *l.structs[size_t(i % 3000)]);
    grown.append_packed(bytes.data(), bytes.size());
  }
  ASSERT_EQ(grown.get_member_count(), 5000);
  // 4999 % 3000 is 1999.
  EXPECT_TRUE(grown.get_member_struct(4999).equals(*l.structs[1999]));
}

// A walk that stops in a record tells the record's place (from 1).
TEST(PackedArray, AWalkStopsAtTheRecordItStopsIn) {
  PackedList l;
  Fill(l, 3);
  struct StopInSecond : Tm_visitor {
    int structs = 0;
    int stop = -1;
    void set_stop_position(int p) override { stop = p; }  // the array tells last
    // A record holds four structures: its own, two nested and an empty one.
    bool visit_struct_begin(const Tm_struct&) override { return ++structs != 5; }
  };
  StopInSecond v;
  EXPECT_FALSE(l.array.accept(v));
  EXPECT_EQ(v.stop, 2);
  StopInSecond none;
  // Three records bring twelve begins, which takes the counter to -88 and never to 5, so the walk
  // runs to its end.
  none.structs = -100;
  EXPECT_TRUE(l.array.accept(none));
}

}  // namespace
