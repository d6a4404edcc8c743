// The reply-handler fuzzers' seeds: each is the fuzzer's leading selector
// bytes (which stacks are pending, which handles are held, the context...,
// read as the fuzz_*.cpp beside this file read them), then either a reply
// built the way a port builds it and encoded by fuzz::Encoder, or the
// fuzzer's own compact form of a reply.
//   make_seeds DIR   writes DIR/<fuzz target>/<seed>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "SeedReplies.h"

namespace {

namespace fs = std::filesystem;
using namespace seed_replies;
using seed_replies::Status;  // not the library's Status

// The user context, as fuzz::Context picks it from a selector (modulo 3).
enum Ctx : uint8_t { kNoContext = 0, kRouter = 1, kPort = 2 };

// The smallest selector byte whose bits in `mask` are `fixed`, whose other
// bits below `shift` are clear, and whose context selector (the byte shifted
// right by `shift`) picks `ctx`.
uint8_t WithContext(uint8_t fixed, uint8_t mask, int shift, Ctx ctx) {
  const unsigned low = (1u << shift) - 1;
  for (unsigned v = 0; v < 256u; ++v)
    if ((v & mask) == fixed && (v & ~mask & low) == 0 && (v >> shift) % 3 == ctx) return uint8_t(v);
  std::cerr << "no selector byte for the context\n";
  std::exit(1);
}

class Bytes {
 public:
  Bytes& byte(uint8_t b) {
    out_.push_back(b);
    return *this;
  }
  template <class T>
  Bytes& number(T v) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    out_.insert(out_.end(), raw, raw + sizeof(T));
    return *this;
  }
  // The reply as fuzz::Builder reads it back (checked here), or an error.
  Bytes& reply(const Message& m) {
    std::string why;
    if (!seed_replies::Encode(m, out_, why)) why_ = why;
    return *this;
  }
  const std::vector<uint8_t>& out() const { return out_; }
  const std::string& why() const { return why_; }

 private:
  std::vector<uint8_t> out_;
  std::string why_;
};

struct Seed {
  std::string target, name;
  Bytes bytes;
};

// ---- fuzz_interface_reply ----
// shape: the pending stacks of the last request, bit n for
//   0 router 0's IPv4, 1 router 0's Ethernet (no IP), 2 router 1's IPv4,
//   3 router 1's global IPv6, 4 router 1's link-local IPv6, 5 router 0's IPv4 again;
// held: bits 0-3 handles 1000-1003 of earlier replies (router 0's IPv4,
//   router 1's IPv4, global, link-local), 0x10 handle 900 queued for
//   deletion, 0x20 the last handle list;
// flags: 1 the apply waits for the reply, 0x80 the compact form (0x40 a
//   request), the context above bit 0; the compact form is a count, then
//   the handles.
enum : uint8_t { kWaited = 1, kRequest = 0x40, kCompact = 0x80 };
constexpr uint8_t kFourIp = 0x1d;  // router 0's IPv4 and all three of router 1

Bytes Interface(uint8_t shape, uint8_t held, uint8_t flags, Ctx ctx) {
  Bytes b;
  b.byte(shape).byte(held).byte(WithContext(flags, kWaited | kRequest | kCompact, 1, ctx));
  return b;
}

Bytes Compact(uint8_t shape, uint8_t held, uint8_t flags, Ctx ctx, const std::vector<uint32_t>& handles) {
  Bytes b = Interface(shape, held, kCompact | flags, ctx);
  b.byte(uint8_t(handles.size()));
  for (uint32_t h : handles) b.number(h);
  return b;
}

void InterfaceSeeds(std::vector<Seed>& seeds) {
  const char* t = "fuzz_interface_reply";
  const std::vector<uint32_t> four = {11, 12, 13, 14};
  seeds.push_back({t, "accepted", Interface(kFourIp, 0, kWaited, kPort).reply(Interfaces(four))});
  seeds.push_back(
      {t, "accepted_every_stack", Interface(0x3f, 0, kWaited, kPort).reply(Interfaces({1, 2, 3, 4, 5, 6}))});
  // New handles for held ones (queued for deletion), one handed back again.
  seeds.push_back(
      {t, "replaces_held", Interface(kFourIp, 0x3f, kWaited, kPort).reply(Interfaces({1000, 21, 22, 23}))});
  seeds.push_back({t, "refused_empty", Interface(0, 0x1f, kWaited, kPort).reply(Interfaces({}, "Failure"))});
  seeds.push_back(
      {t, "short_handle_list", Interface(kFourIp, 0x0f, kWaited, kPort).reply(Interfaces({11, 12}))});
  seeds.push_back({t, "long_handle_list", Interface(0x01, 0x01, kWaited, kPort).reply(Interfaces(four))});
  seeds.push_back({t, "no_handle_list", Interface(kFourIp, 0x0f, kWaited, kPort).reply(Status("Success"))});
  seeds.push_back({t, "not_waited", Interface(kFourIp, 0x0f, 0, kPort).reply(Interfaces(four))});
  seeds.push_back({t, "no_context", Interface(kFourIp, 0x0f, kWaited, kNoContext).reply(Interfaces(four))});
  seeds.push_back({t, "router_context", Interface(kFourIp, 0x0f, kWaited, kRouter).reply(Interfaces(four))});
  seeds.push_back(
      {t, "compact_accepted", Compact(0x3f, 0x3f, kWaited, kPort, {1000, 1001, 1002, 1003, 5, 6})});
  seeds.push_back({t, "compact_short", Compact(0x3f, 0x0f, kWaited, kPort, {1, 2, 3})});
  seeds.push_back({t, "wrong_message_type", Compact(kFourIp, 0x0f, kWaited | kRequest, kPort, four)});
}

// ---- fuzz_config_reply ----
// sent: bit 0 and 1 the routers whose children a send marked clean, bit 2 a
//   handle naming nothing, the context above bit 2;
// form: bit 0 the compact form (bit 1 a request, bit 2 with a status, the
//   status text above: "Success", "Failure", "", "success"), else an
//   encoded reply follows.
enum : uint8_t { kBothRouters = 3, kNoRouter = 4 };
enum Text : uint8_t { kSuccess, kFailure, kEmpty, kLowerCase };

Bytes Config(uint8_t routers, Ctx ctx, const Message& reply) {
  Bytes b;
  b.byte(WithContext(routers, 7, 3, ctx)).byte(0).reply(reply);
  return b;
}

Bytes ConfigCompact(uint8_t routers, Ctx ctx, bool request, bool status, Text text = kSuccess) {
  Bytes b;
  b.byte(WithContext(routers, 7, 3, ctx))
      .byte(uint8_t(1 | (request ? 2 : 0) | (status ? 4 : 0) | (text << 3)));
  return b;
}

void ConfigSeeds(std::vector<Seed>& seeds) {
  const char* t = "fuzz_config_reply";
  seeds.push_back({t, "success", Config(kBothRouters, kPort, Status("Success"))});
  seeds.push_back({t, "failure", Config(kBothRouters, kPort, Status("Failure"))});
  seeds.push_back({t, "failure_one_router", Config(1 | kNoRouter, kPort, Status("Failure"))});
  seeds.push_back({t, "max", Config(kBothRouters, kPort, Status("Max"))});
  seeds.push_back({t, "no_status", Config(kBothRouters, kPort, Reply())});
  seeds.push_back({t, "status_not_text", Config(kBothRouters, kPort, StatusNotText())});
  seeds.push_back({t, "interfaces_reply", Config(2, kPort, Interfaces({1, 2}))});
  seeds.push_back({t, "no_context", Config(kBothRouters, kNoContext, Status("Success"))});
  seeds.push_back({t, "router_context", Config(kBothRouters, kRouter, Status("Failure"))});
  seeds.push_back({t, "compact_success", ConfigCompact(kBothRouters, kPort, false, true, kSuccess)});
  seeds.push_back({t, "compact_failure", ConfigCompact(kBothRouters, kPort, false, true, kFailure)});
  seeds.push_back({t, "compact_empty_status", ConfigCompact(kBothRouters, kPort, false, true, kEmpty)});
  seeds.push_back({t, "compact_lower_case", ConfigCompact(kBothRouters, kPort, false, true, kLowerCase)});
  seeds.push_back({t, "compact_no_status", ConfigCompact(kBothRouters, kPort, false, false)});
  seeds.push_back({t, "request", ConfigCompact(kBothRouters, kPort, true, true, kSuccess)});
}

// ---- fuzz_delete_reply ----
// head: bit 0 a request instead of a reply, the context above; an encoded
// reply follows.
Bytes Delete(Ctx ctx, bool request, const Message& reply) {
  Bytes b;
  b.byte(WithContext(request ? 1 : 0, 1, 1, ctx)).reply(reply);
  return b;
}

void DeleteSeeds(std::vector<Seed>& seeds) {
  const char* t = "fuzz_delete_reply";
  seeds.push_back({t, "success", Delete(kPort, false, Status("Success"))});
  seeds.push_back({t, "failure", Delete(kPort, false, Status("Failure"))});
  seeds.push_back({t, "no_status", Delete(kPort, false, Reply())});
  seeds.push_back({t, "status_not_text", Delete(kPort, false, StatusNotText())});
  seeds.push_back({t, "request", Delete(kPort, true, Status("Success"))});
  seeds.push_back({t, "no_context", Delete(kNoContext, false, Status("Success"))});
  seeds.push_back({t, "router_context", Delete(kRouter, false, Status("Success"))});
}

// ---- fuzz_stats_results ----
// started: bits 0 and 1, the routers whose protocol has started;
// form: bit 0 the compact form (bit 1 a request), the context above bit 1,
//   0x80 no message at all; else an encoded reply follows. The compact form
//   is a count of IS-IS records, each a pick of its handle (below 240:
//   router 0's or 1's configuration, a deleted configuration, a router, the
//   port, zero; else a raw handle follows), a secondary handle, a count of
//   states (the second the router's: 0-5 known), two counters.
enum Pick : uint8_t { kRouter0, kRouter1, kDeleted, kPlainRouter, kThePort, kZero, kRaw = 240 };
enum : uint8_t { kStatsCompact = 1, kStatsRequest = 2, kNoMessage = 0x80, kStatsMask = 0x83 };
enum : uint8_t { kUp = 3, kInit = 2 };

struct Record {
  Pick pick;
  std::vector<uint8_t> states;
  uint32_t raw = 0;
};

Bytes StatsCompact(uint8_t started, uint8_t form, Ctx ctx, const std::vector<Record>& records) {
  Bytes b;
  b.byte(started).byte(WithContext(kStatsCompact | form, kStatsMask, 2, ctx)).byte(uint8_t(records.size()));
  uint64_t count = 1;
  for (const Record& r : records) {
    b.byte(r.pick);
    if (r.pick >= kRaw) b.number(r.raw);
    b.number(uint32_t(7)).byte(uint8_t(r.states.size()));
    for (uint8_t s : r.states) b.byte(s);
    b.number(count).number(count + 1);
    count += 10;
  }
  return b;
}

Bytes StatsEncoded(uint8_t started, uint8_t form, Ctx ctx, const Message& reply) {
  Bytes b;
  b.byte(started).byte(WithContext(form, kStatsMask, 2, ctx)).reply(reply);
  return b;
}

void StatsSeeds(std::vector<Seed>& seeds) {
  const char* t = "fuzz_stats_results";
  const std::vector<Record> up = {{kRouter0, {0, kUp}}};
  seeds.push_back({t, "known_router", StatsCompact(3, 0, kPort, up)});
  seeds.push_back({t, "known_router_not_started", StatsCompact(0, 0, kPort, up)});
  seeds.push_back(
      {t, "both_routers", StatsCompact(3, 0, kPort, {{kRouter0, {0, kUp}}, {kRouter1, {0, kInit, 1}}})});
  seeds.push_back(
      {t, "router_twice", StatsCompact(1, 0, kPort, {{kRouter0, {0, kInit}}, {kRouter0, {0, kUp}}})});
  seeds.push_back(
      {t, "unknown_handle", StatsCompact(3, 0, kPort, {{kRaw, {0, kUp}, 0xdeadbeef}, {kRouter1, {0, kUp}}})});
  seeds.push_back(
      {t, "not_a_router_config",
       StatsCompact(3, 0, kPort, {{kPlainRouter, {0, kUp}}, {kThePort, {0, kUp}}, {kZero, {0, kUp}}})});
  seeds.push_back(
      {t, "deleted_router", StatsCompact(3, 0, kPort, {{kDeleted, {0, kUp}}, {kRouter0, {0, kUp}}})});
  seeds.push_back({t, "bad_state", StatsCompact(3, 0, kPort, {{kRouter0, {0, 7}}, {kRouter1, {0, 6}}})});
  seeds.push_back({t, "no_router_state", StatsCompact(3, 0, kPort, {{kRouter0, {kUp}}, {kRouter1, {}}})});
  seeds.push_back({t, "request", StatsCompact(3, kStatsRequest, kPort, up)});
  seeds.push_back({t, "no_context", StatsCompact(3, 0, kNoContext, up)});
  seeds.push_back({t, "router_context", StatsCompact(3, 0, kRouter, up)});
  seeds.push_back({t, "no_message", StatsCompact(3, kNoMessage, kPort, up)});
  // Replies as a port sends them (their handles name nothing here).
  seeds.push_back({t, "no_entries", StatsEncoded(3, 0, kPort, Stats({}))});
  seeds.push_back({t, "isis_results", StatsEncoded(3, 0, kPort, Stats({IsisOnly(2)}))});
  seeds.push_back({t, "every_result", StatsEncoded(3, 0, kPort, Stats({Filled<StatsNotificationEntry>(1)}))});
  seeds.push_back({t, "two_entries", StatsEncoded(3, 0, kPort, Stats({IsisOnly(1), IsisOnly(0)}))});
  seeds.push_back({t, "no_notification", StatsEncoded(3, 0, kPort, Status("Success"))});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  std::vector<Seed> seeds;
  InterfaceSeeds(seeds);
  ConfigSeeds(seeds);
  DeleteSeeds(seeds);
  StatsSeeds(seeds);
  for (const Seed& s : seeds) {
    if (!s.bytes.why().empty()) {
      std::cerr << s.target << "/" << s.name << ": " << s.bytes.why() << "\n";
      return 1;
    }
    if (!WriteSeed(dir, s.target, s.name, s.bytes.out())) return 1;
  }
  return 0;
}
