/*
 * Exercises the value library through its public calls: enum maps, messages made of numbered
 * groups, structures, arrays, simple values, the JSON writer and the visitor walk. Each case
 * builds its own values, then reads them back through typed getters, clone and equals, to_json or
 * callbacks, so the cases share nothing but constant tables. An owning add takes the value over as
 * soon as it is called, even when it throws, which is why nothing here deletes a value after a
 * refused add. Values built in a room follow the same rule, but are destroyed where they lie.
 * Several cases prove their point about freeing only when run under a leak checker or sanitizer.
 */
#include "zimlink/zimlink.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The values have a gap (0, 1, 7), so a lookup has to compare values rather than index the table.
// The null name ends the table; its value 0 repeats that of "Red", so the end can only be told by
// the name.
const tm_enum_map kColours[] = {{0, "Red"}, {1, "Green"}, {7, "Blue"}, {0, nullptr}};

// ---- enumeration maps ----

TEST(EnumMap, NamesAndValuesBothWays) {
  EXPECT_STREQ(tms_enum_to_string(0, kColours), "Red");
  EXPECT_STREQ(tms_enum_to_string(7, kColours), "Blue");
  EXPECT_EQ(tms_string_to_enum("Green", kColours), 1);
  EXPECT_EQ(tms_string_to_enum(std::string("Blue"), kColours), 7);
}

TEST(EnumMap, UnmappedNeverNullUnknownNeverValid) {
  EXPECT_STREQ(tms_enum_to_string(3, kColours), TMS_ENUM_UNMAPPED);
  EXPECT_STREQ(tms_enum_to_string(-1, kColours), TMS_ENUM_UNMAPPED);
  // A null map is accepted in both directions and behaves as a map with no entries.
  EXPECT_STREQ(tms_enum_to_string(0, nullptr), TMS_ENUM_UNMAPPED);
  // Matching is exact in case and length, so "red" and "Red " both fail. The placeholder given for
  // an unmapped value does not convert back to a number either.
  const char* unknown[] = {"", "red", "Red ", "Max", TMS_ENUM_UNMAPPED};
  for (const char* text : unknown) EXPECT_EQ(tms_string_to_enum(text, kColours), TMS_ENUM_INVALID) << text;
  EXPECT_EQ(tms_string_to_enum(static_cast<const char*>(nullptr), kColours), TMS_ENUM_INVALID);
  EXPECT_EQ(tms_string_to_enum("Red", nullptr), TMS_ENUM_INVALID);
  // The string holds five characters: R, e, d, NUL, x. A comparison that stopped at the NUL would
  // wrongly find "Red", so the full length has to count.
  EXPECT_EQ(tms_string_to_enum(std::string("Red\0x", 5), kColours), TMS_ENUM_INVALID);
}

// ---- Message ----

TEST(Message, TypeAndRequestNameAreValidated) {
  Message m;
  EXPECT_EQ(m.get_msg_type(), TMT_REQUEST);
  m.set_msg_type(TMT_REPLY);
  EXPECT_EQ(m.get_msg_type(), TMT_REPLY);
  // A refused type must leave the earlier one in place, hence the second read of TMT_REPLY below.
  EXPECT_THROW(m.set_msg_type(2), Tm_exception);
  EXPECT_THROW(m.set_msg_type(-1), Tm_exception);
  EXPECT_EQ(m.get_msg_type(), TMT_REPLY);

  m.set_request_name("ngc_1.PerformEvent");
  EXPECT_EQ(m.get_request_name(), "ngc_1.PerformEvent");
  // A request name needs text on both sides of a dot. The stored name is read again after each
  // refusal, because a setter that assigned before checking would pass the throw check alone.
  for (const char* bad : {"", "ngc_1", ".PerformEvent", "ngc_1."}) {
    EXPECT_THROW(m.set_request_name(bad), Tm_exception) << bad;
    EXPECT_EQ(m.get_request_name(), "ngc_1.PerformEvent");
  }
}

TEST(Message, GroupsClearAndStrictGetters) {
  Message m;
  m.add_member(TMG_DEFAULT, "flag", true);
  // The C++ type of the argument decides the stored type: 8u goes in as a uint32 and can be read
  // back only as one.
  m.add_member(TMG_DEFAULT, "count", 8u);
  // A literal has to be stored as text. Without an overload for character pointers, C++ would
  // prefer the conversion from pointer to bool over the one to std::string.
  m.add_member(TMG_DEFAULT, "status", "Success");
  m.add_member(2, "other", int32_t(-3));
  EXPECT_EQ(m.get_groups(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(m.get_member_bool(1, "flag"));
  EXPECT_EQ(m.get_member_uint32(1, "count"), 8u);
  EXPECT_EQ(m.get_member_string(1, "status"), "Success");
  EXPECT_EQ(m.get_member_int32(2, "other"), -3);

  EXPECT_THROW(m.add_member(1, "count", 9u), Tm_exception);  // a name appears once
  EXPECT_THROW(m.get_member_uint32(1, "missing"), Tm_exception);
  EXPECT_THROW(m.get_member_uint32(3, "count"), Tm_exception);  // absent group
  // Caught by hand rather than with EXPECT_THROW, so that the two types carried by the exception
  // can be checked. A stored uint32 of 8 would fit in 16 bits, yet the read is refused: getters
  // compare types, not values.
  try {
    m.get_member_uint16(1, "count");
    FAIL() << "wrong width read";
  } catch (const Tm_type_mismatch_exception& e) {
    EXPECT_EQ(e.get_actual_type(), TMV_UINT32);
    EXPECT_EQ(e.get_requested_type(), TMV_UINT16);
  }

  // Clearing empties one group and leaves the others alone. Group 1 can still be asked for
  // afterwards and reports zero members.
  m.clear(1);
  EXPECT_EQ(m.get_group(1).get_member_count(), 0);
  EXPECT_EQ(m.get_member_int32(2, "other"), -3);
  m.add_member(1, "count", 1u);  // the name is free again
  EXPECT_EQ(m.get_member_uint32(1, "count"), 1u);
}

TEST(Message, CopyIsDeep) {
  Message a;
  a.set_request_name("ngc_1.DeleteObject");
  auto* list = new Tm_array;
  list->add_member(5u);
  // From here the message owns the list, so the local pointer must not be used once the group is
  // cleared below.
  a.add_member_and_own(1, "list", list);

  Message b(a);
  EXPECT_TRUE(b.equals(a));
  // The source drops its list and reuses the name for a number. Had the copy shared the list, it
  // would now read freed memory or find the wrong type.
  a.clear(1);
  a.add_member(1, "list", 1u);
  ASSERT_EQ(b.get_member_array(1, "list").get_member_count(), 1);
  EXPECT_EQ(b.get_member_array(1, "list").get_member_uint32(0), 5u);
  EXPECT_FALSE(b.equals(a));

  // NaN compares unequal to itself under ==, so equals needs a rule of its own, or a message
  // holding a NaN would differ from its own copy.
  Message nan;
  nan.add_member(1, "ratio", std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(Message(nan).equals(nan));

  Message c;
  c = b;
  EXPECT_TRUE(c.equals(b));
  EXPECT_EQ(c.to_json(), b.to_json());
}

TEST(Message, OwningAddsFreeTheValueWhenRefused) {
  Message m;
  m.add_member(1, "x", 1u);
  // Under the leak checker these show that a refused value is freed.
  EXPECT_THROW(m.add_member_and_own(1, "x", new Tm_array), Tm_exception);
  EXPECT_THROW(m.add_member_and_own(1, "y", nullptr), Tm_exception);
  Tm_prenamed_struct s;
  // One name and the closing null make index 0 the only valid one, so index 1 is out of range.
  static const char* const names[] = {"a", nullptr};
  s.clear(names);
  EXPECT_THROW(s.add_member_and_own(1, new Tm_struct), Tm_out_of_range_exception);
  Tm_array a;
  EXPECT_THROW(a.add_member_and_own(nullptr), Tm_exception);
  EXPECT_THROW(m.add_member(1, "z", static_cast<const char*>(nullptr)), Tm_exception);
}

TEST(Message, JsonIsOneLineWithMembersInOrder) {
  Message m;
  m.set_request_name("ngc_1.Test");
  m.add_member(1, "zeta", 1u);
  m.add_member(1, "alpha", "Fail\"ure\n");
  m.add_member(1, "big", std::numeric_limits<uint64_t>::max());
  m.add_member(1, "neg", int16_t(-2));
  m.add_member(1, "ratio", 0.5);
  auto* s = new Tm_struct;
  s->add_member_and_own("empty", new Tm_array);
  m.add_member_and_own(1, "nested", s);
  Tm_binary bin({0x00, 0xAB});
  m.add_member(1, "bin", bin);
  Message inner;
  inner.set_request_name("a.b");
  m.add_member(1, "msg", inner);
  m.add_member(4, "late", false);
  // Members come out as added, "zeta" before "alpha". Group 1 is written as "members", group 4 as
  // "group4", and a message without members still gets an empty "members" object. The largest
  // uint64 must be printed as an integer, since a double could not hold all its digits. Binary
  // turns into lower-case hex, two digits a byte.
  EXPECT_EQ(
      m.to_json(),
      "{\"request\":\"ngc_1.Test\",\"type\":0,\"members\":{\"zeta\":1,\"alpha\":\"Fail\\\"ure\\n\","
      "\"big\":18446744073709551615,\"neg\":-2,\"ratio\":0.5,\"nested\":{\"empty\":[]},\"bin\":\"00ab\","
      "\"msg\":{\"request\":\"a.b\",\"type\":0,\"members\":{}}},\"group4\":{\"late\":false}}");
}

// Any bytes make valid JSON: well-formed UTF-8 stays, every other byte reads
// as the code point of its number.
TEST(Message, JsonTextsAreValidForAnyBytes) {
  struct Case {
    const char* what;
    std::string text;
    std::string json;     // the quoted text as written
    std::string decoded;  // what a JSON reader gets back, in UTF-8
  } cases[] = {
      {"plain", "p1", R"("p1")", "p1"},
      {"escapes", "q\"b\\ \n\r\t", R"("q\"b\\ \n\r\t")", "q\"b\\ \n\r\t"},
      {"controls", std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")",
       std::string("\x00\x01\x1f\x7f", 4)},
      {"two-byte UTF-8", "\xc3\xa9", "\"\xc3\xa9\"", "\xc3\xa9"},
      {"three-byte UTF-8", "\xe2\x82\xac", "\"\xe2\x82\xac\"", "\xe2\x82\xac"},
      {"four-byte UTF-8", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\"", "\xf0\x9f\x98\x80"},
      {"Latin-1 byte", "caf\xe9", R"("caf\u00e9")", "caf\xc3\xa9"},
      {"stray continuation", "\x80", R"("\u0080")", "\xc2\x80"},
      {"cut at the end", "a\xc3", R"("a\u00c3")", "a\xc3\x83"},
      {"cut by ASCII", "\xe2\x82!", R"("\u00e2\u0082!")", "\xc3\xa2\xc2\x82!"},
      {"overlong", "\xc0\xaf", R"("\u00c0\u00af")", "\xc3\x80\xc2\xaf"},
      {"overlong three bytes", "\xe0\x80\xaf", R"("\u00e0\u0080\u00af")", "\xc3\xa0\xc2\x80\xc2\xaf"},
      {"surrogate", "\xed\xa0\x80", R"("\u00ed\u00a0\u0080")", "\xc3\xad\xc2\xa0\xc2\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")",
       "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
      {"never in UTF-8", "\xfe\xff", R"("\u00fe\u00ff")", "\xc3\xbe\xc3\xbf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tm_to_json(Tm_string(c.text)), c.json);
    // As a member name and as a value, inside a whole message.
    Message m;
    // The same text serves as name and value, since both pass through the writer and a bad byte in
    // either would spoil the whole document.
    m.add_member(1, c.text, c.text);
    m.add_member(1, "all", c.text);
    nlohmann::json parsed;
    // A separate JSON library reads the result, so an error shared by the writer and the expected
    // texts above cannot hide.
    ASSERT_NO_THROW(parsed = nlohmann::json::parse(m.to_json())) << m.to_json();
    EXPECT_EQ(parsed["members"]["all"], c.decoded);
    // The lookup has a default, so a wrongly written name shows up as a readable mismatch instead
    // of an exception.
    EXPECT_EQ(parsed["members"].value(c.decoded, std::string("(no such member)")), c.decoded);
  }
}

// ---- Tm_prenamed_struct ----

const char* const kNames[] = {"first", "second", "third", nullptr};
// A table holding only its end marker: it is a valid table, but no index into it is.
const char* const kEmpty[] = {nullptr};

TEST(PrenamedStruct, NamesComeFromTheTableByIndex) {
  Tm_prenamed_struct s;
  // clear(table) sets the names and drops the members in one step. It has to come before the first
  // add by index, which throws while there is no table.
  s.clear(kNames);
  // The closing null is not counted.
  EXPECT_EQ(s.get_name_count(), 3);
  s.add_member(0, uint8_t(7));
  s.add_member(1, "text");
  s.add_member_and_own(2, new Tm_array);
  ASSERT_EQ(s.get_member_count(), 3);
  EXPECT_EQ(s.get_member_name(0), "first");
  EXPECT_EQ(s.get_member_uint8("first"), 7);
  EXPECT_EQ(s.get_member_string("second"), "text");
  EXPECT_EQ(s.get_member_array("third").get_member_count(), 0);

  std::unique_ptr<Tm_struct> copy(s.clone());
  EXPECT_TRUE(copy->equals(s));

  s.clear(kNames);
  EXPECT_EQ(s.get_member_count(), 0);
}

TEST(PrenamedStruct, MembersNameTheTableEntryItself) {
  Tm_prenamed_struct s;
  s.clear(kNames);
  s.add_member(0, 1u);
  // Entry 1 is skipped on purpose. Member positions count what was added, so member 1 is table
  // entry 2, "third".
  s.add_member(2, 3u);
  EXPECT_EQ(s.member_name(0), kNames[0]);
  EXPECT_EQ(s.member_name(1), kNames[2]);
  std::unique_ptr<Tm_prenamed_struct> copy(s.clone());
  EXPECT_EQ(copy->member_name(1), kNames[2]);
  std::vector<std::string> seen;
  // A simple member is reported with a null value pointer and its number in bits; type tells how
  // to read those bits. Code that follows value without checking it would fail here.
  copy->for_each_member([&](const Tm_member_view& m) {
    EXPECT_EQ(m.type, TMV_UINT32);
    EXPECT_EQ(m.value, nullptr);
    seen.push_back(std::string(m.name) + "=" + std::to_string(m.bits));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"first=1", "third=3"}));
  // Each of these differs from "first" by length alone or is empty: a prefix, a longer word, the
  // name plus a NUL, and a view with no data. Finding none of them shows that the length is
  // compared too.
  for (std::string_view other : {std::string_view("firs"), std::string_view("firstx"),
                                 std::string_view("first\0", 6), std::string_view()})
    EXPECT_EQ(s.find_member(other), nullptr) << other;
  EXPECT_NE(s.find_member("third"), nullptr);
}

// Members in table order are taken without a search; every other order is
// checked, and an entry or a name appears once, however it was added.
TEST(PrenamedStruct, EachEntryOnceInAnyOrder) {
  struct Case {
    const char* what;
    std::vector<int> indexes;
    bool refused;
  };
  // The last row is the subtle one: after 2 and 1, index 2 is above the latest index but already
  // present, so comparing with the latest one alone would let it in twice.
  const Case cases[] = {
      {"in order", {0, 1, 2}, false},   {"out of order", {2, 0, 1}, false}, {"again at once", {0, 0}, true},
      {"again later", {1, 2, 1}, true}, {"again first", {2, 1, 2}, true},
  };
  for (const Case& c : cases) {
    Tm_prenamed_struct s;
    s.clear(kNames);
    bool refused = false;
    // The loop goes on after a refusal; the refused array has already been freed by the add.
    for (int index : c.indexes) {
      try {
        s.add_member_and_own(index, new Tm_array);
      } catch (const Tm_exception&) {
        refused = true;
      }
    }
    EXPECT_EQ(refused, c.refused) << c.what;
  }
  Tm_prenamed_struct named;
  named.clear(kNames);
  // Goes through the base class to add by name, without an index. Table entry 1 has that same
  // name, so adding index 1 next must be refused.
  static_cast<Tm_struct&>(named).add_member("second", 1u);
  EXPECT_THROW(named.add_member(1, 2u), Tm_exception);
  named.add_member(2, 3u);
  EXPECT_EQ(named.get_member_uint32("third"), 3u);
}

// A structure made with its slots in its own block behaves as one filled
// after clear(table): checks, copies, assignment both ways, growing.
TEST(PrenamedStruct, MadeWithItsSlotsInsideBehavesAsAnyOther) {
  // The count passed in must match the table without its closing null, here 3.
  std::unique_ptr<Tm_prenamed_struct> s(Tm_prenamed_struct::create(kNames, 3));
  EXPECT_EQ(s->get_name_count(), 3);
  s->add_member(2, 3u);
  s->add_member(0, "one");  // below the last: searched, then taken
  // Index 2 is above the latest index, 0, but was added first, so it still has to be found.
  EXPECT_THROW(s->add_member(2, 4u), Tm_exception);
  EXPECT_THROW(s->add_member(3, 4u), Tm_out_of_range_exception);
  s->add_member_and_own(1, new Tm_array);
  EXPECT_EQ(s->to_json(), R"({"third":3,"first":"one","second":[]})");

  std::unique_ptr<Tm_struct> copy(s->clone());
  EXPECT_TRUE(copy->equals(*s));
  Tm_prenamed_struct other;
  other.clear(kNames);
  other.add_member(1, true);
  *s = other;  // its own slots give way to the copy's
  EXPECT_EQ(s->to_json(), R"({"second":true})");
  // The clone is held as a Tm_struct but is still a prenamed one, so the cast down is valid. This
  // is the other direction: members from a structure with its slots inside go to one filled after
  // clear(table).
  other = static_cast<const Tm_prenamed_struct&>(*copy);
  EXPECT_EQ(other.to_json(), R"({"third":3,"first":"one","second":[]})");

  std::unique_ptr<Tm_prenamed_struct> grown(Tm_prenamed_struct::create(kNames, 3));
  grown->add_member(0, 1u);
  // Eight slots are more than the three in the block, so the members need a new place. Adding,
  // clearing and adding again must all work from there.
  grown->reserve(8);
  grown->add_member(1, 2u);
  grown->clear(kNames);
  grown->add_member(2, 5u);
  EXPECT_EQ(grown->to_json(), R"({"third":5})");

  std::unique_ptr<Tm_prenamed_struct> empty(Tm_prenamed_struct::create(kEmpty, 0));
  EXPECT_THROW(empty->add_member(0, 1u), Tm_out_of_range_exception);
  EXPECT_THROW(Tm_prenamed_struct::create(kNames, 2), Tm_exception);  // not the table's count
  EXPECT_THROW(Tm_prenamed_struct::create(kNames, -1), Tm_exception);
}

// Values made in a structure's room lie in its block and are destroyed
// there: with the structure, by clear, or when the add is refused. A copy
// owns blocks of its own. (The sanitizer builds see every string freed once.)
TEST(PrenamedStruct, ValuesMadeInTheRoomLiveAndDieWithTheirBlock) {
  // A short text would sit inside the string object itself. This one needs memory of its own, so a
  // destructor skipped or run twice becomes visible to the checkers.
  const std::string text = "a text longer than the short-string buffer";
  Tm_room room;
  // The extra bytes are counted exactly: one inner structure of three slots and two strings. That
  // is why even a single byte is refused once these are taken.
  std::unique_ptr<Tm_prenamed_struct> s(
      Tm_prenamed_struct::create(kNames, 3, Tm_prenamed_struct::block_size(3) + 2 * sizeof(Tm_string), room));
  EXPECT_GE(room.left(), Tm_prenamed_struct::block_size(3) + 2 * sizeof(Tm_string));

  // create_in returns null when the room cannot hold the structure, as seen further down, so its
  // result has to be checked before use.
  Tm_prenamed_struct* inner = Tm_prenamed_struct::create_in(room, kNames, 3);
  ASSERT_NE(inner, nullptr);
  // The inner structure is handed over while still empty and filled afterwards. This works because
  // an add in place leaves the value at its address; from here on the outer structure destroys it.
  s->add_member_in_place(1, inner);
  inner->add_member_in_place(0, ::new (room.take(sizeof(Tm_string))) Tm_string(text));
  s->add_member_in_place(0, ::new (room.take(sizeof(Tm_string))) Tm_string(text));
  EXPECT_EQ(room.take(1), nullptr);  // all taken
  EXPECT_EQ(Tm_prenamed_struct::create_in(room, kNames, 3), nullptr);
  s->add_member(2, 7u);
  const std::string json = s->to_json();
  // In the order added; the first came below the second, so it was searched.
  EXPECT_EQ(json, R"({"second":{"first":")" + text + R"("},"first":")" + text + R"(","third":7})");

  std::unique_ptr<Tm_struct> copy(s->clone());
  // The outer structure goes first, and with it the block holding the inner structure and both
  // strings. The copy must still print the same text.
  s.reset();
  EXPECT_EQ(copy->to_json(), json);

  // Refused adds destroy the value in place; a simple value goes into the slot.
  Tm_room more;
  // Four values are taken from this room below, three strings and one Tm_simple, so four strings'
  // worth is asked for.
  std::unique_ptr<Tm_prenamed_struct> t(Tm_prenamed_struct::create(kNames, 3, 4 * sizeof(Tm_string), more));
  t->add_member(1, 1u);
  // Entry 1 is already taken, and index 5 in the next add lies outside the table. Either way the
  // string must be destroyed before the exception leaves, since the caller has no further hold on
  // it.
  EXPECT_THROW(t->add_member_in_place(1, ::new (more.take(sizeof(Tm_string))) Tm_string(text)), Tm_exception);
  EXPECT_THROW(t->add_member_in_place(5, ::new (more.take(sizeof(Tm_string))) Tm_string(text)),
               Tm_out_of_range_exception);
  EXPECT_THROW(t->add_member_in_place(0, static_cast<Tm_value*>(nullptr)), Tm_exception);
  // Handed over as a plain Tm_value pointer, so that its being a simple value has to be found out
  // at run time.
  t->add_member_in_place(0,
                         static_cast<Tm_value*>(::new (more.take(sizeof(Tm_simple))) Tm_simple(uint8_t(4))));
  EXPECT_EQ(t->to_json(), R"({"second":1,"first":4})");
  // Clearing destroys the members but keeps the block, so the rest of the room can still be used
  // for the add that follows.
  t->clear(kNames);
  t->add_member_in_place(2, ::new (more.take(sizeof(Tm_string))) Tm_string(text));
  EXPECT_EQ(t->get_member_string("third"), text);

  // A room larger than the store's blocks is not given: values then go in
  // blocks of their own.
  Tm_room none;
  // Creation itself still succeeds; only the room stays empty. Its take then returns null, so
  // callers need another way to allocate.
  std::unique_ptr<Tm_prenamed_struct> big(Tm_prenamed_struct::create(kNames, 3, tm_pool::kLargest, none));
  EXPECT_EQ(none.left(), 0u);
  EXPECT_EQ(none.take(8), nullptr);
}

// A value in place is destroyed once with its structure, or by clear; one
// added as having nothing to destroy is only forgotten.
TEST(PrenamedStruct, InPlaceValuesAreDestroyedOnceOrForgotten) {
  // Static because the destructor of a local class cannot reach an ordinary local variable; it is
  // therefore set back to 0 on each pass.
  static int destroyed = 0;
  struct CountedDate : Tm_date {
    using Tm_date::Tm_date;
    ~CountedDate() override { ++destroyed; }
  };
  // Without forget, the refused date counts 1 and the reset brings it to 2. With forget, the count
  // stays 0 throughout, so the flag suits only values whose destructor has nothing to release.
  for (const bool forget : {false, true}) {
    destroyed = 0;
    Tm_room room;
    std::unique_ptr<Tm_prenamed_struct> s(
        Tm_prenamed_struct::create(kNames, 3, 2 * sizeof(CountedDate), room));
    s->add_member_in_place(0, ::new (room.take(sizeof(CountedDate))) CountedDate(5), forget);
    s->add_member(1, 1u);
    EXPECT_THROW(s->add_member_in_place(1, ::new (room.take(sizeof(CountedDate))) CountedDate(6), forget),
                 Tm_exception);
    EXPECT_EQ(destroyed, forget ? 0 : 1);
    EXPECT_EQ(s->get_member_date("first").get_seconds(), 5);
    s.reset();
    EXPECT_EQ(destroyed, forget ? 0 : 2) << forget;
  }
}

// Members added in table order are taken without a search; a later index
// at or below one already there is searched, so it is refused when taken.
TEST(PrenamedStruct, OrderTakenWithoutASearchNeverHidesADuplicate) {
  const char* const names[] = {"a", "b", "c", "d", "e", "f", nullptr};
  // Each row repeats its highest index after a lower one. In {5, 2, 5} the latest index is 2, so a
  // shortcut that looked only at the latest would accept the second 5; it has to go by the highest
  // so far.
  for (const std::vector<int>& order :
       std::vector<std::vector<int>>{{5, 2, 5}, {1, 3, 2, 3}, {0, 4, 1, 2, 4}}) {
    Tm_prenamed_struct s;
    s.clear(names);
    // Adds all but the last index. None of these may throw, so the refusal checked below can come
    // only from the repeated one.
    for (size_t i = 0; i + 1 < order.size(); ++i) s.add_member(order[i], uint8_t(i));
    EXPECT_THROW(s.add_member(order.back(), uint8_t(9)), Tm_exception) << order.back();
  }
}

TEST(Struct, OwnNamesAreCopiesThatCopiesKeep) {
  std::string name = "a name longer than the short-string buffer";
  auto original = std::make_unique<Tm_struct>();
  original->add_member(name, int8_t(-5));
  original->add_member("d", 2.5);
  // Overwrites the caller's text with the same number of characters. A structure that had kept a
  // pointer to it would now show a row of x.
  name.assign(name.size(), 'x');
  std::unique_ptr<Tm_struct> copy(original->clone());
  // With the original gone, the clone's names must stand on their own as well.
  original.reset();
  EXPECT_EQ(copy->get_member_int8("a name longer than the short-string buffer"), -5);
  EXPECT_EQ(copy->get_member_double("d"), 2.5);
  EXPECT_EQ(copy->get_member_name(0), "a name longer than the short-string buffer");

  // A name of its own may hold NUL characters; it is not its prefix.
  const std::string withNul("a\0b", 3);
  copy->add_member(withNul, 1u);
  copy->add_member("a", 2u);
  EXPECT_THROW(copy->add_member(withNul, 3u), Tm_exception);
  std::unique_ptr<Tm_struct> again(copy->clone());
  EXPECT_EQ(again->get_member_uint32(withNul), 1u);
  EXPECT_EQ(again->get_member_uint32("a"), 2u);
  EXPECT_EQ(again->get_member_name(2), withNul);
  EXPECT_EQ(again->member_name(2), withNul);
  // Neither "a" nor "a", NUL, "b" may answer to this two-character name, although it begins with
  // the first and is the start of the second.
  EXPECT_EQ(again->find_member(std::string_view("a\0", 2)), nullptr);
  std::vector<std::string> names;
  // The view passed to the callback has to carry the full length of the name, or the third one
  // would end at its NUL.
  again->for_each_member([&](const Tm_member_view& m) { names.emplace_back(m.name_view()); });
  EXPECT_EQ(names.at(2), withNul);
  EXPECT_TRUE(again->equals(*copy));
}

// Simple members live in their slots; asked for as values they come as
// Tm_simple objects of the same type and value, whichever way they came in.
TEST(Struct, SimpleMembersReadBackAsValues) {
  Tm_struct s;
  s.add_member("a", int32_t(-7));
  // Comes in as an owned object rather than a number, yet must equal the same value added
  // directly, as the comparison with the second structure shows. The value needs more than 32
  // bits, so a cut would be noticed.
  s.add_member_and_own("b", new Tm_simple(uint64_t(1) << 40));
  s.add_member("c", 0.25);
  const auto& a = static_cast<const Tm_simple&>(s.get_member(0));
  EXPECT_EQ(a.get_value_type(), TMV_INT32);
  EXPECT_EQ(a.signed_value(), -7);
  EXPECT_EQ(s.get_member_uint64("b"), uint64_t(1) << 40);
  ASSERT_NE(s.find_member("c"), nullptr);
  EXPECT_EQ(static_cast<const Tm_simple*>(s.find_member("c"))->double_value(), 0.25);
  // There is no widening: an int32 is refused as an int64 even though every value would fit.
  EXPECT_THROW(s.get_member_int64("a"), Tm_type_mismatch_exception);
  std::unique_ptr<Tm_value> copy(s.get_member(1).clone());
  EXPECT_TRUE(copy->equals(Tm_simple(uint64_t(1) << 40)));
  Tm_struct same;
  same.add_member("a", int32_t(-7));
  same.add_member("b", uint64_t(1) << 40);
  same.add_member("c", 0.25);
  EXPECT_TRUE(same.equals(s));
  EXPECT_EQ(same.to_json(), "{\"a\":-7,\"b\":1099511627776,\"c\":0.25}");
}

TEST(Simple, ValuesOfOneTypeOnly) {
  EXPECT_EQ(Tm_simple(int16_t(-3)).signed_value(), -3);
  // Asking for the wrong kind gives 0 instead of an exception or a converted number. Zero is
  // therefore no proof of the stored value; check the type first. A bool counts as unsigned.
  EXPECT_EQ(Tm_simple(int16_t(-3)).unsigned_value(), 0u);
  EXPECT_EQ(Tm_simple(uint64_t(9)).unsigned_value(), 9u);
  EXPECT_EQ(Tm_simple(uint64_t(9)).signed_value(), 0);
  EXPECT_EQ(Tm_simple(true).unsigned_value(), 1u);
  EXPECT_EQ(Tm_simple(1.5).double_value(), 1.5);
  EXPECT_EQ(Tm_simple(uint8_t(1)).double_value(), 0.0);
  EXPECT_FALSE(Tm_simple(uint32_t(1)).equals(Tm_simple(int32_t(1))));
  EXPECT_TRUE(Tm_simple(std::numeric_limits<double>::quiet_NaN())
                  .equals(Tm_simple(std::numeric_limits<double>::quiet_NaN())));
}

// Values of many messages, built and freed one after another, and values
// that outlive the message they came with.
TEST(Store, ValuesOutliveTheirNeighbours) {
  // Each round frees a message of 20000 structures and the next one builds as many again. A clone
  // that still leaned on its message's memory would likely be overwritten by then.
  std::vector<std::unique_ptr<Tm_value>> kept;
  for (int round = 0; round < 3; ++round) {
    Message m;
    auto* list = new Tm_array;
    for (uint32_t i = 0; i < 20000; ++i) {
      auto* s = new Tm_prenamed_struct;
      s->clear(kNames);
      s->add_member(0, i);
      s->add_member(1, "x");
      list->add_member_and_own(s);
    }
    m.add_member_and_own(TMG_DEFAULT, "list", list);
    // Element 7 + round was given its own index as "first", so the three clones must later read 7,
    // 8 and 9.
    kept.emplace_back(m.get_member_array(TMG_DEFAULT, "list").get_member_struct(7 + round).clone());
  }
  for (int round = 0; round < 3; ++round)
    EXPECT_EQ(static_cast<const Tm_struct&>(*kept[std::size_t(round)]).get_member_uint32("first"),
              uint32_t(7 + round));
}

TEST(PrenamedStruct, IndexOutsideTableOrNoTableRefused) {
  struct Case {
    const char* const* table;
    int index;
    int max;
  };
  // The last column is the highest valid index the exception must report: 2 for three names, and
  // -1 for an empty table, where no index is valid.
  const Case cases[] = {{kNames, 3, 2}, {kNames, -1, 2}, {kEmpty, 0, -1}};
  for (const Case& c : cases) {
    Tm_prenamed_struct s;
    s.clear(c.table);
    try {
      s.add_member(c.index, 1u);
      FAIL() << c.index;
    } catch (const Tm_out_of_range_exception& e) {
      EXPECT_EQ(e.get_index(), c.index);
      EXPECT_EQ(e.get_minimum(), 0);
      EXPECT_EQ(e.get_maximum(), c.max);
    }
  }
  // Without any table the add is refused too, but only the general exception type is relied on
  // here.
  Tm_prenamed_struct none;
  EXPECT_THROW(none.add_member(0, 1u), Tm_exception);
}

// ---- Tm_array ----

TEST(Array, GettersCheckRangeThenType) {
  Tm_array a;
  a.add_member(uint16_t(300));
  a.add_member(true);
  a.add_member(std::string("s"));
  auto* inner = new Tm_struct;
  inner->add_member("v", int64_t(-9));
  a.add_member_and_own(inner);
  ASSERT_EQ(a.get_member_count(), 4);
  EXPECT_EQ(a.get_member_uint16(0), 300);
  EXPECT_TRUE(a.get_member_bool(1));
  EXPECT_EQ(a.get_member_string(2), "s");
  EXPECT_EQ(a.get_member_struct(3).get_member_int64("v"), -9);
  EXPECT_EQ(a.get_member_value_type(3), TMV_STRUCT);

  try {
    // The stored 300 does not fit in eight bits; a silent narrowing would give 44.
    a.get_member_uint8(0);
    FAIL();
  } catch (const Tm_type_mismatch_exception& e) {
    EXPECT_EQ(e.get_actual_type(), TMV_UINT16);
    EXPECT_EQ(e.get_requested_type(), TMV_UINT8);
  }
  for (int index : {-1, 4}) {
    try {
      a.get_member_uint8(index);
      FAIL() << index;
    } catch (const Tm_out_of_range_exception& e) {
      EXPECT_EQ(e.get_index(), index);
      EXPECT_EQ(e.get_minimum(), 0);
      EXPECT_EQ(e.get_maximum(), 3);
    }
  }
  a.clear();
  EXPECT_EQ(a.get_member_count(), 0);
  // An empty array reports a maximum of -1, so the range 0 to -1 holds no index.
  try {
    a.get_member_struct(0);
    FAIL();
  } catch (const Tm_out_of_range_exception& e) {
    EXPECT_EQ(e.get_maximum(), -1);
  }
}

TEST(Array, CloneIsDeepAndEqualsComparesElements) {
  Tm_array a;
  a.reserve(2);
  a.add_member(1u);
  a.add_member(2u);
  std::unique_ptr<Tm_array> b(a.clone());
  EXPECT_TRUE(b->equals(a));
  a.add_member(3u);
  EXPECT_EQ(b->get_member_count(), 2);
  EXPECT_FALSE(b->equals(a));
  // Equality includes the stored type, so 1 and 2 as uint64 differ from 1 and 2 as uint32.
  Tm_array c;
  c.add_member(uint64_t(1));
  c.add_member(uint64_t(2));
  EXPECT_FALSE(c.equals(*b));  // same numbers, other width
}

// Records every callback; refuses the element at refuse_at (1-based) and can resume.
class Recorder : public Tm_visitor {
 public:
  // Zero means a walk from the start; other values are handed to the walk as the position to
  // resume at.
  int resume = 0;
  int refuse_at = 0;
  // Starts at a value that is no position, so a walk that never reported a stop can be told apart.
  int stop = -100;
  std::vector<std::string> log;
  int seen = 0;

  bool is_resuming(int& position) override {
    if (resume == 0) return false;
    position = resume;
    return true;
  }
  void set_stop_position(int position) override { stop = position; }
  bool visit_array_begin(const Tm_array&) override {
    log.push_back("[");
    return true;
  }
  bool visit_array_end(const Tm_array&) override {
    log.push_back("]");
    return true;
  }
  bool visit_uint32(uint32_t v) override {
    // Counts the refused element as well, and returns before logging it. The log thus holds only
    // accepted elements.
    ++seen;
    if (seen == refuse_at) return false;
    log.push_back(std::to_string(v));
    return true;
  }
};

TEST(Array, VisitorWalkStopsAndResumes) {
  Tm_array a;
  for (uint32_t v = 10; v < 15; ++v) a.add_member(v);

  // The elements are 10 to 14, so the third is 12. The walk reports position 3, the refused
  // element itself, and skips the closing callback.
  Recorder first;
  first.refuse_at = 3;
  EXPECT_FALSE(a.accept(first));
  EXPECT_EQ(first.stop, 3);
  EXPECT_EQ(first.log, (std::vector<std::string>{"[", "10", "11"}));

  // Resuming at the reported position offers 12 again, so nothing is lost or repeated. The opening
  // callback is not made a second time, which lets the two logs join into one complete walk.
  Recorder again;
  again.resume = 3;
  EXPECT_TRUE(a.accept(again));
  EXPECT_EQ(again.log, (std::vector<std::string>{"12", "13", "14", "]"}));

  // Position 7 lies past the five elements. The walk succeeds without a single logged callback,
  // not even the closing one.
  Recorder past;
  past.resume = 7;
  EXPECT_TRUE(a.accept(past));
  EXPECT_TRUE(past.log.empty());
}

}  // namespace
