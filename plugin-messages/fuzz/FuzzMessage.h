/*
 * Maps bytes to a message and back. Builder draws its choices from an Input held by reference, so
 * the order of its reads is the format: group, name, then value, with containers reading their
 * members recursively. Encoder walks a finished message as a visitor and writes the same choices
 * in the same order. The two agree through Words(), Builder's limits and the TMV_ kind numbers, so
 * a change to what one side reads must be matched in the other, and it alters what stored inputs
 * decode to. Exercise puts a message through copying, comparing and printing.
 */
#pragma once

// Turns fuzz input into a reply message: a bounded tree of library values
// whose member names come mostly from the ngc_1 reply structures, so the
// parsers get past their first lookups.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NameTables.h"
#include "zimlink/Message.h"

namespace fuzz {

// A cursor over bytes it does not own; the buffer must outlive it. Reading past the end yields
// zeros instead of failing, so loops that depend on input have to test empty() themselves.
class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  bool empty() const { return n_ == 0; }
  uint8_t byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  template <class T>
  T number() {
    // Bytes are taken in host order, as Encoder::number writes them; a value cut short by the end
    // of input is padded with zero bytes.
    T v{};
    uint8_t raw[sizeof(T)] = {};
    for (auto& b : raw) b = byte();
    std::memcpy(&v, raw, sizeof(T));
    return v;
  }

 private:
  const uint8_t* p_;
  std::size_t n_;
};

// A word's position is its encoding, so inserting or reordering entries changes what existing
// inputs mean. Repeats between tables are kept; Encoder uses the first match.
inline const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> w = {"StatsNotification", "ilHandleList", "status", "Success", "Failure", "Max"};
    auto add = [&w](const char* const* table) {
      for (const char* const* t = table; *t; ++t) w.push_back(*t);
    };
    using namespace ngc_1_bll;
    add(Names<StatsNotificationEntry>::table);
    add(Names<RoutingResult_t>::table);
    add(Names<ChildObjectConfig_t>::table);
    add(Names<Ipv4Address_t>::table);
    add(Names<BgpResult>::table);
    add(Names<IsisResult>::table);
    add(Names<RsvpResult>::table);
    add(Names<RsvpLspResult>::table);
    add(Names<RipResult>::table);
    add(Names<Ospfv2Result>::table);
    add(Names<Ospfv3Result>::table);
    add(Names<LdpResult>::table);
    add(Names<LdpLspResult>::table);
    return w;
  }();
  return words;
}

class Builder {
 public:
  explicit Builder(Input& in) : in_(in) {}

  std::string name() {
    const uint8_t b = in_.byte();
    // Values from 240 up announce a literal name, so words at index 240 or later cannot be drawn.
    // Otherwise the modulo wraps: with 100 words, byte 205 picks word 5.
    if (b < 240) return Words()[b % Words().size()];
    std::string raw;
    for (int i = in_.byte() % 8; i > 0; --i) raw += char(in_.byte());
    return raw;
  }

  // Returns a new value that the caller owns.
  Tm_value* value(int depth) {
    // Past the budget no input is read, so containers still open fill up with zeros and the
    // recursion ends.
    if (++nodes_ > kMaxNodes) return new Tm_simple(uint8_t(0));
    // At the depth limit the modulus drops to 11, which leaves out kinds 11 (array) and 12
    // (structure). Top-level values have depth 0, so at most ten containers nest.
    const int kind = in_.byte() % (depth >= kMaxDepth ? 11 : 13);
    switch (kind) {
      case TMV_INT8:
        return new Tm_simple(in_.number<int8_t>());
      case TMV_UINT8:
        return new Tm_simple(in_.number<uint8_t>());
      case TMV_INT16:
        return new Tm_simple(in_.number<int16_t>());
      case TMV_UINT16:
        return new Tm_simple(in_.number<uint16_t>());
      case TMV_INT32:
        return new Tm_simple(in_.number<int32_t>());
      case TMV_UINT32:
        return new Tm_simple(in_.number<uint32_t>());
      case TMV_INT64:
        return new Tm_simple(in_.number<int64_t>());
      case TMV_UINT64:
        return new Tm_simple(in_.number<uint64_t>());
      case TMV_DOUBLE:
        return new Tm_simple(in_.number<double>());
      case TMV_BOOL:
        return new Tm_simple(bool(in_.byte() & 1));
      case TMV_STRING:
        return new Tm_string(name());
      case 11: {
        auto a = std::make_unique<Tm_array>();
        for (int i = in_.byte() % (kMaxArrayMembers + 1); i > 0 && !in_.empty(); --i)
          a->add_member_and_own(value(depth + 1));
        return a.release();
      }
      default: {
        auto s = std::make_unique<Tm_struct>();
        for (int i = in_.byte() % (kMaxStructMembers + 1); i > 0 && !in_.empty(); --i) {
          // Drawn in its own statement because the evaluation order of function arguments is
          // unspecified; the name's bytes must come before the value's.
          const std::string n = name();
          try {
            s->add_member_and_own(n, value(depth + 1));
          } catch (const Tm_exception&) {  // a repeated name; the value is freed
          }
        }
        return s.release();
      }
    }
  }

  Message reply() {
    Message m;
    m.set_msg_type(TMT_REPLY);
    // Every pass consumes at least the group byte, so the loop ends even when a repeated name adds
    // nothing.
    while (!in_.empty() && nodes_ < kMaxNodes) {
      const int group = (in_.byte() % 8 == 0) ? 2 : TMG_DEFAULT;
      const std::string n = name();
      try {
        m.add_member_and_own(group, n, value(0));
      } catch (const Tm_exception&) {
      }
    }
    return m;
  }

  // Encoder checks against these limits too. The member limits are also moduli, so changing one
  // changes how existing count bytes decode.
  static constexpr int kMaxDepth = 10;
  static constexpr int kMaxNodes = 5000;
  static constexpr int kMaxArrayMembers = 8;
  // Room for the largest reply structure (RsvpResult, 32 members).
  static constexpr int kMaxStructMembers = 40;

 private:
  Input& in_;
  int nodes_ = 0;
};

// The input that Builder turns into a given reply, so that seeds made from
// real replies (make_seeds.cpp) start the fuzzer past the parsers' first
// checks. Refuses what Builder cannot make: groups other than 1 and 2,
// values other than simple ones, strings, arrays and structures, names
// outside Words() longer than 7 bytes, containers with more members than
// Builder reads or nested deeper, too many values.
class Encoder : private Tm_visitor {
 public:
  // Resets its state first, so one Encoder can serve several messages. On success the output is
  // replaced, not appended to; on failure it is left as it was.
  bool reply(const Message& m, std::vector<uint8_t>& out, std::string& why) {
    bytes_.clear();
    why_.clear();
    depth_ = nodes_ = 0;
    for (int g : m.get_groups()) {
      if (g != TMG_DEFAULT && g != 2) return fail("group " + std::to_string(g));
      const Tm_struct& s = m.get_group(g);
      for (int i = 0; i < s.get_member_count() && why_.empty(); ++i) {
        bytes_.push_back(g == TMG_DEFAULT ? 1 : 0);  // Builder: a byte % 8 == 0 picks group 2
        if (visit_member_name(s.get_member_name(i))) s.get_member(i).accept(*this);
      }
    }
    why = why_;
    if (!why_.empty()) return false;
    out = bytes_;
    return true;
  }

 private:
  // Keeps only the first reason. A non-empty why_ is also what stops the member loop in reply(),
  // which ignores the result of accept().
  bool fail(const std::string& why) {
    if (why_.empty()) why_ = why;
    return false;
  }
  // Each value starts with its kind; containers count as one deeper.
  bool kind(int k) {
    // Counts as Builder::value does, so exactly 5000 values still pass.
    if (++nodes_ > Builder::kMaxNodes)
      return fail("more than " + std::to_string(Builder::kMaxNodes) + " values");
    if (k >= TMV_ARRAY && depth_ >= Builder::kMaxDepth) return fail("containers nested too deep");
    bytes_.push_back(uint8_t(k));
    return true;
  }
  template <class T>
  bool number(int k, T v) {
    if (!kind(k)) return false;
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    bytes_.insert(bytes_.end(), raw, raw + sizeof(T));
    return true;
  }
  bool open(int k, int count, int max) {
    // Builder takes the count modulo max + 1, so only counts up to max survive: 40 structure
    // members read back as 40, but 41 would read back as 0.
    if (count > max) return fail("a container of " + std::to_string(count) + " members");
    if (!kind(k)) return false;
    bytes_.push_back(uint8_t(count));
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return why_.empty();
  }

  bool visit_array_begin(const Tm_array& a) override {
    return open(TMV_ARRAY, a.get_member_count(), Builder::kMaxArrayMembers);
  }
  bool visit_array_end(const Tm_array&) override { return close(); }
  bool visit_struct_begin(const Tm_struct& s) override {
    return open(TMV_STRUCT, s.get_member_count(), Builder::kMaxStructMembers);
  }
  bool visit_struct_end(const Tm_struct&) override { return close(); }
  bool visit_member_name(const std::string& n) override {
    const std::vector<std::string>& words = Words();
    // Stops at 240 because Builder takes larger bytes as the mark of a literal name.
    for (std::size_t i = 0; i < words.size() && i < 240; ++i) {
      if (words[i] != n) continue;
      bytes_.push_back(uint8_t(i));
      return true;
    }
    // Builder takes the length modulo 8, so a length of 8 would read back as 0.
    if (n.size() > 7) return fail("the text \"" + n + "\"");
    bytes_.push_back(240);
    bytes_.push_back(uint8_t(n.size()));
    bytes_.insert(bytes_.end(), n.begin(), n.end());
    return true;
  }
  // One byte, of which Builder looks at the lowest bit.
  bool visit_bool(bool v) override { return number(TMV_BOOL, uint8_t(v)); }
  bool visit_int8(int8_t v) override { return number(TMV_INT8, v); }
  bool visit_uint8(uint8_t v) override { return number(TMV_UINT8, v); }
  bool visit_int16(int16_t v) override { return number(TMV_INT16, v); }
  bool visit_uint16(uint16_t v) override { return number(TMV_UINT16, v); }
  bool visit_int32(int32_t v) override { return number(TMV_INT32, v); }
  bool visit_uint32(uint32_t v) override { return number(TMV_UINT32, v); }
  bool visit_int64(int64_t v) override { return number(TMV_INT64, v); }
  bool visit_uint64(uint64_t v) override { return number(TMV_UINT64, v); }
  bool visit_double(double v) override { return number(TMV_DOUBLE, v); }
  // String values share the encoding of names, and so its 7-byte limit for text outside Words().
  bool visit_string(const std::string& v) override { return kind(TMV_STRING) && visit_member_name(v); }
  bool visit_date(const Tm_date&) override { return fail("a date"); }
  bool visit_binary(const Tm_binary&) override { return fail("a binary"); }
  bool visit_file(const Tm_file&) override { return fail("a file"); }
  bool visit_message(const Message&) override { return fail("a message"); }

  std::vector<uint8_t> bytes_;
  std::string why_;
  int depth_ = 0;
  int nodes_ = 0;
};

// Printing and copying must cope with whatever a port sends, too.
inline void Exercise(const Message& m) {
  Message copy(m);  // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
  // A trap ends the process even in builds where assertions are disabled, so the fuzzer records
  // the input.
  if (!copy.equals(m)) __builtin_trap();
  (void)copy.to_json();
}

}  // namespace fuzz
