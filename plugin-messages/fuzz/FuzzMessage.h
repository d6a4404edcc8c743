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
    if (b < 240) return Words()[b % Words().size()];
    std::string raw;
    for (int i = in_.byte() % 8; i > 0; --i) raw += char(in_.byte());
    return raw;
  }

  Tm_value* value(int depth) {
    if (++nodes_ > kMaxNodes) return new Tm_simple(uint8_t(0));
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
        for (int i = in_.byte() % 9; i > 0 && !in_.empty(); --i) a->add_member_and_own(value(depth + 1));
        return a.release();
      }
      default: {
        auto s = std::make_unique<Tm_struct>();
        for (int i = in_.byte() % 24; i > 0 && !in_.empty(); --i) {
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

 private:
  static constexpr int kMaxDepth = 10;
  static constexpr int kMaxNodes = 5000;
  Input& in_;
  int nodes_ = 0;
};

// Printing and copying must cope with whatever a port sends, too.
inline void Exercise(const Message& m) {
  Message copy(m);
  if (!copy.equals(m)) __builtin_trap();
  (void)copy.to_json();
}

}  // namespace fuzz
