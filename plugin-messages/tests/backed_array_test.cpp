/*
 * Checks two Tm_array adapters over a caller's list: a view that reads through the given iterator
 * or pointer, and a copy that holds its own elements. Behaviour they share is tested through a
 * table of factories, which builds each adapter as a Tm_array and runs the same checks on it.
 * Where they differ, in reserve, in lifetime and in handing out a run of values, the tests build
 * the concrete types. A visitor that logs its calls checks the order of a walk and the positions
 * at which it stops and resumes.
 */
#include "ngc_1_bll/BackedArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zimlink/Message.h"

namespace {

using ngc_1_bll::Tm_backed_array;
using ngc_1_bll::Tm_copy_backed_array;
using U32It = std::vector<unsigned int>::const_iterator;
using View = Tm_backed_array<U32It>;
using Copy = Tm_copy_backed_array<unsigned int, U32It>;

// Both adapters over the same list, so each behaviour is checked for both.
struct Kind {
  const char* name;
  // Returns a new array that the caller owns; the tests put it in a unique_ptr at once. The list
  // passed in must outlive the result, because the view keeps reading from it.
  std::function<Tm_array*(const std::vector<unsigned int>&, int)> make;
};

const Kind kKinds[] = {
    {"backed",
     [](const std::vector<unsigned int>& v, int tmv) -> Tm_array* {
       // The list is const here, so begin() gives the const_iterator that U32It names. The view
       // goes on using that iterator after the factory returns.
       return new View(v, v.begin(), int(v.size()), tmv);
     }},
    {"copy-backed",
     [](const std::vector<unsigned int>& v, int tmv) -> Tm_array* {
       return new Copy(v, v.begin(), int(v.size()), tmv);
     }},
};

// Passes only if the call throws a Tm_exception with exactly this text. Handlers are tried in
// order, so the range and type errors stand before Tm_exception: a general handler placed first
// would also take any type derived from it and report just a differing text.
void ExpectUnsupported(const std::function<void()>& call, const std::string& text) {
  try {
    call();
    // FAIL() returns from this helper only, so the calling test still goes on to its next check.
    FAIL() << "no exception, expected: " << text;
  } catch (const Tm_out_of_range_exception&) {
    FAIL() << "range error, expected: " << text;
  } catch (const Tm_type_mismatch_exception&) {
    FAIL() << "type error, expected: " << text;
  } catch (const Tm_exception& e) {
    EXPECT_EQ(e.get_text(), text);
  }
}

TEST(BackedArray, UnsupportedOperationsThrowTheirText) {
  const std::vector<unsigned int> values{1, 2, 3};
  Message msg;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<Tm_array> a(kind.make(values, TMV_UINT32));
    const std::string suffix = "() is not supported by backed arrays";
    ExpectUnsupported([&] { a->clear(); }, "clear" + suffix);
    // The casts choose the overload. A plain 1 is an int, so without them the narrow, unsigned and
    // 64-bit versions would not each be reached.
    ExpectUnsupported([&] { a->add_member(int8_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(uint8_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(int16_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(uint16_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(int32_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(uint32_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(int64_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(uint64_t(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(1.0); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(true); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member("x"); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(std::string("x")); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(Tm_date(1)); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(Tm_binary()); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(Tm_file("f")); }, "add_member" + suffix);
    ExpectUnsupported([&] { a->add_member(msg); }, "add_member" + suffix);
    // The refused value is freed (the leak checker would see it otherwise).
    ExpectUnsupported([&] { a->add_member_and_own(new Tm_struct); }, "add_member_and_own" + suffix);
    // Index 0 exists in the list, so a range check cannot be what throws here; ExpectUnsupported
    // would report a range error as a failure.
    ExpectUnsupported([&] { a->get_member_string(0); }, "get_member_string" + suffix);
    ExpectUnsupported([&] { a->get_member_array(0); }, "get_member_array" + suffix);
    ExpectUnsupported([&] { a->get_member_struct(0); }, "get_member_struct" + suffix);
    ExpectUnsupported([&] { a->get_member_date(0); }, "get_member_date" + suffix);
    ExpectUnsupported([&] { a->get_member_binary(0); }, "get_member_binary" + suffix);
    ExpectUnsupported([&] { a->get_member_file(0); }, "get_member_file" + suffix);
    ExpectUnsupported([&] { a->get_member_message(0); }, "get_member_message" + suffix);
    EXPECT_EQ(a->get_member_count(), 3);  // nothing above changed it
    EXPECT_EQ(a->get_value_type(), TMV_ARRAY);
    // equals() answers false even for the array itself, and below for a twin built from the same
    // list. Code that has to compare such arrays must go through the elements.
    EXPECT_FALSE(a->equals(*a));
    std::unique_ptr<Tm_array> twin(kind.make(values, TMV_UINT32));
    EXPECT_FALSE(a->equals(*twin));
  }
}

TEST(BackedArray, ReserveOnlyOnCopyBacked) {
  const std::vector<unsigned int> values{4, 5};
  Copy copy(values, values.begin(), 2, TMV_UINT32);
  // Reserving room for 8 changes neither the count of 2 nor the elements; only the view refuses
  // the call.
  EXPECT_NO_THROW(copy.reserve(8));
  EXPECT_EQ(copy.get_member_count(), 2);
  EXPECT_EQ(copy.get_member_uint32(1), 5u);
  View view(values, values.begin(), 2, TMV_UINT32);
  ExpectUnsupported([&] { view.reserve(8); }, "reserve() is not supported by backed arrays");
}

// Pins the order of the two checks: the getter is matched against the array's value type first,
// and the index is looked at only when the type fits.
TEST(BackedArray, TypedGettersCheckTypeBeforeRange) {
  const std::vector<unsigned int> values{7, 0, 9};
  const std::vector<unsigned int> none;
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<Tm_array> a(kind.make(values, TMV_UINT32));
    EXPECT_EQ(a->get_member_uint32(0), 7u);
    EXPECT_EQ(a->get_member_uint32(2), 9u);
    EXPECT_EQ(a->get_member_value_type(1), TMV_UINT32);

    // Every other getter is a type mismatch (5, requested), even out of range.
    const std::vector<std::pair<int, std::function<void(int)>>> others = {
        {TMV_INT8, [&](int i) { a->get_member_int8(i); }},
        {TMV_UINT8, [&](int i) { a->get_member_uint8(i); }},
        {TMV_INT16, [&](int i) { a->get_member_int16(i); }},
        {TMV_UINT16, [&](int i) { a->get_member_uint16(i); }},
        {TMV_INT32, [&](int i) { a->get_member_int32(i); }},
        {TMV_INT64, [&](int i) { a->get_member_int64(i); }},
        {TMV_UINT64, [&](int i) { a->get_member_uint64(i); }},
        {TMV_DOUBLE, [&](int i) { a->get_member_double(i); }},
        {TMV_BOOL, [&](int i) { a->get_member_bool(i); }},
    };
    for (const auto& other : others) {
      // Index 0 is valid, 3 is one past the end and -1 lies below the start. The wrong getter must
      // give the same type mismatch for all three.
      for (int index : {0, 3, -1}) {
        try {
          other.second(index);
          FAIL() << other.first;
        } catch (const Tm_type_mismatch_exception& e) {
          EXPECT_EQ(e.get_actual_type(), TMV_UINT32);
          EXPECT_EQ(e.get_requested_type(), other.first);
        }
      }
    }

    // With three elements the valid range is 0 to 2, and the exception carries the refused index
    // together with both ends of that range.
    for (int index : {3, -1}) {
      try {
        a->get_member_uint32(index);
        FAIL() << index;
      } catch (const Tm_out_of_range_exception& e) {
        EXPECT_EQ(e.get_index(), index);
        EXPECT_EQ(e.get_minimum(), 0);
        EXPECT_EQ(e.get_maximum(), 2);
      }
    }
    EXPECT_THROW(a->get_member_value_type(3), Tm_out_of_range_exception);

    // The maximum is the count minus one, so an empty array reports the range 0 to -1, which no
    // index can satisfy.
    std::unique_ptr<Tm_array> empty(kind.make(none, TMV_UINT32));
    try {
      empty->get_member_uint32(0);
      FAIL();
    } catch (const Tm_out_of_range_exception& e) {
      EXPECT_EQ(e.get_index(), 0);
      EXPECT_EQ(e.get_minimum(), 0);
      EXPECT_EQ(e.get_maximum(), -1);
    }

    // Built as booleans, the same elements answer get_member_bool only.
    std::unique_ptr<Tm_array> flags(kind.make(values, TMV_BOOL));
    // The stored 7 reads as true and the stored 0 as false. The type given at construction decides
    // which getter works, not the element type of the list.
    EXPECT_TRUE(flags->get_member_bool(0));
    EXPECT_FALSE(flags->get_member_bool(1));
    EXPECT_THROW(flags->get_member_uint32(0), Tm_type_mismatch_exception);
  }
}

TEST(BackedArray, CopyIsIndependentViewFollowsTheContainer) {
  // The list lives on the heap so that the test can end its life halfway through, while the arrays
  // built on it still exist.
  auto values = std::make_unique<std::vector<unsigned int>>(std::vector<unsigned int>{1, 2, 3});
  Copy copy(*values, values->begin(), 3, TMV_UINT32);
  View view(*values, values->begin(), 3, TMV_UINT32);
  (*values)[1] = 20;
  EXPECT_EQ(view.get_member_uint32(1), 20u);
  EXPECT_EQ(copy.get_member_uint32(1), 2u);

  // The clone is made before the next change to the list, so reading 30 from it proves that it
  // took no snapshot.
  std::unique_ptr<Tm_array> viewClone(view.clone());
  (*values)[2] = 30;
  EXPECT_EQ(viewClone->get_member_uint32(2), 30u);  // a clone of a view is a view

  // From here on view and viewClone refer to freed elements and must not be read again. The copy
  // still answers with the values from its construction, 3 and not the later 30.
  values.reset();
  EXPECT_EQ(copy.get_member_uint32(0), 1u);
  EXPECT_EQ(copy.get_member_uint32(2), 3u);

  // A clone of a copy keeps its own elements: it outlives the array it came from.
  std::unique_ptr<Tm_array> original(copy.clone());
  std::unique_ptr<Tm_array> clone(original->clone());
  original.reset();
  EXPECT_EQ(clone->get_member_count(), 3);
  EXPECT_EQ(clone->get_member_uint32(0), 1u);
  EXPECT_EQ(clone->get_member_uint32(1), 2u);
  EXPECT_EQ(clone->get_member_uint32(2), 3u);
  EXPECT_EQ(tm_to_json(*clone), "[1,2,3]");
}

// With a plain pointer as the iterator, the constructor takes just the pointer, the count and the
// type, without a container.
TEST(BackedArray, PointerInstantiationOverAddressBytes) {
  unsigned char bytes[4] = {10, 0, 0, 1};
  Tm_backed_array<const unsigned char*> view(bytes, 4, TMV_UINT8);
  Tm_copy_backed_array<unsigned char, const unsigned char*> copy(bytes, 4, TMV_UINT8);
  // Changing the last byte after both arrays exist tells them apart: the view reads 2, the copy
  // keeps 1.
  bytes[3] = 2;
  EXPECT_EQ(view.get_member_uint8(3), 2);
  EXPECT_EQ(copy.get_member_uint8(3), 1);
  EXPECT_EQ(copy.get_member_count(), 4);
  EXPECT_THROW(copy.get_member_uint32(0), Tm_type_mismatch_exception);
  EXPECT_EQ(tm_to_json(copy), "[10,0,0,1]");
}

// Copies keep short lists in themselves and longer ones apart; both, and a
// view over a plain pointer, hand out their elements as one run of the
// value type's native values. Anything else is no run.
TEST(BackedArray, RunsOfNativeValues) {
  // An empty list counts as a run too: get_simple_run must return true with count 0, and the inner
  // loop then reads nothing.
  for (int n : {0, 1, 4, 5, 40}) {
    std::vector<unsigned int> values;
    // Gives 1, 1001, 2001 and so on up to 39001 for 40 elements. No value repeats and none is 0,
    // which the wiping below relies on.
    for (int i = 0; i < n; ++i) values.push_back(unsigned(1000 * i + 1));
    Copy copy(values, values.begin(), n, TMV_UINT32);
    std::unique_ptr<Tm_array> clone(copy.clone());
    // With the source zeroed, an array that still read from it would return 0 and fail every
    // comparison.
    values.assign(values.size(), 0);
    for (const Tm_array* a :
         {static_cast<const Tm_array*>(&copy), static_cast<const Tm_array*>(clone.get())}) {
      Tm_simple_run run;
      ASSERT_TRUE(a->get_simple_run(run)) << n;
      EXPECT_EQ(run.type, TMV_UINT32);
      // A fatal check, because the loop below indexes run.data by n and would read past the end of
      // a shorter run.
      ASSERT_EQ(run.count, n);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(static_cast<const unsigned int*>(run.data)[i], unsigned(1000 * i + 1));
        EXPECT_EQ(a->get_member_uint32(i), unsigned(1000 * i + 1));
      }
    }
  }
  const std::vector<unsigned int> values{1, 2};
  Tm_simple_run run;
  EXPECT_FALSE(View(values, values.begin(), 2, TMV_UINT32).get_simple_run(run));  // no plain pointer
  EXPECT_FALSE(Copy(values, values.begin(), 2, TMV_UINT8).get_simple_run(run));   // not uint8 values
  EXPECT_FALSE(Tm_array().get_simple_run(run));
  const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_TRUE((Tm_backed_array<const unsigned char*>(bytes, 6, TMV_UINT8).get_simple_run(run)));
  // The run points at the caller's own bytes, so it is usable only while they exist.
  EXPECT_EQ(run.data, bytes);
  EXPECT_EQ(run.count, 6);
}

// The count is a signed int, so -1 reaches the constructors as it is. Both must throw rather than
// yield an array.
TEST(BackedArray, NegativeCountRefused) {
  const std::vector<unsigned int> values{1};
  EXPECT_THROW(View(values, values.begin(), -1, TMV_UINT32), Tm_exception);
  EXPECT_THROW(Copy(values, values.begin(), -1, TMV_UINT32), Tm_exception);
}

// Logs the walk; refuses the element at refuse_at (1-based), optionally resumes.
class Walk : public Tm_visitor {
 public:
  // Zero means a fresh walk; any other value is handed to the array as the position to resume
  // from.
  int resume = 0;
  int refuse_at = 0;
  bool refuse_open = false;
  bool refuse_close = false;
  // Stays at -100 unless the array calls set_stop_position, so a finished walk can be told from
  // one stopped at position 0.
  int stop = -100;
  std::vector<std::string> log;

  bool is_resuming(int& position) override {
    if (resume == 0) return false;
    position = resume;
    return true;
  }
  void set_stop_position(int position) override { stop = position; }
  bool visit_array_begin(const Tm_array&) override {
    log.push_back("open");
    return !refuse_open;
  }
  bool visit_array_end(const Tm_array&) override {
    log.push_back("close");
    return !refuse_close;
  }
  bool visit_uint32(uint32_t v) override {
    // Counts the elements this visitor is offered, not their index in the array. Counting starts
    // at 1, so a refuse_at of 0 refuses none, and a refused element is not logged.
    if (++seen_ == refuse_at) return false;
    log.push_back(std::to_string(v));
    return true;
  }

 private:
  // Never reset, so a Walk serves a single walk.
  int seen_ = 0;
};

TEST(BackedArray, VisitorStopsResumesAndCloses) {
  const std::vector<unsigned int> values{0, 1, 2, 3, 4};
  using Log = std::vector<std::string>;
  struct Case {
    const char* what;
    int resume, refuse_at;
    bool refuse_open, refuse_close;
    bool result;
    int stop;
    Log log;
  };
  // For five elements, position 0 is the opening, 1 to 5 are the elements and 6 is the close.
  // Refusing the third element therefore stops at 3, and resuming at 3 starts with that same
  // element, value 2, without a second "open". Resuming at 7 finds nothing left and still returns
  // true.
  const Case cases[] = {
      {"whole walk", 0, 0, false, false, true, -100, {"open", "0", "1", "2", "3", "4", "close"}},
      {"refuse third", 0, 3, false, false, false, 3, {"open", "0", "1"}},
      {"resume at 3", 3, 0, false, false, true, -100, {"2", "3", "4", "close"}},
      {"resume at count+1", 6, 0, false, false, true, -100, {"close"}},
      {"resume at count+2", 7, 0, false, false, true, -100, {}},
      {"refuse open", 0, 0, true, false, false, 0, {"open"}},
      {"refuse close", 0, 0, false, true, false, 6, {"open", "0", "1", "2", "3", "4", "close"}},
  };
  for (const Kind& kind : kKinds) {
    std::unique_ptr<Tm_array> a(kind.make(values, TMV_UINT32));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      Walk w;
      w.resume = c.resume;
      w.refuse_at = c.refuse_at;
      w.refuse_open = c.refuse_open;
      w.refuse_close = c.refuse_close;
      EXPECT_EQ(a->accept(w), c.result);
      EXPECT_EQ(w.stop, c.stop);
      EXPECT_EQ(w.log, c.log);
    }
  }
}

TEST(BackedArray, WalkOfANonSimpleElementTypeThrows) {
  const std::vector<unsigned int> values{1};
  for (const Kind& kind : kKinds) {
    // Building the array with a struct type is accepted and lies outside the try block; the error
    // comes only when accept() walks it. Both adapters give the same text.
    std::unique_ptr<Tm_array> a(kind.make(values, TMV_STRUCT));
    Walk w;
    try {
      a->accept(w);
      FAIL() << kind.name;
    } catch (const Tm_exception& e) {
      EXPECT_EQ(e.get_text(), "invalid use of Tm_backed_array: supports only simple TMV types");
    }
  }
}

}  // namespace
