// The reply-parser fuzzers' seeds: replies built the way a port builds them,
// encoded as the fuzzers' input (each decodes back to its reply).
//   make_seeds DIR   writes DIR/<fuzz target>/<seed>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "SeedReplies.h"

namespace {

namespace fs = std::filesystem;
using namespace seed_replies;
using seed_replies::Status;  // not the library's Status

// target becomes the directory under DIR and name the file in it, so names must differ within one
// target: the first seed goes to DIR/fuzz_parse_resp_status/success.
struct Seed {
  std::string target, name;
  Message reply;
};

// Each target gets both ordinary replies and edge cases, such as a status that is not text, a
// failure without handles or a notification without entries.
std::vector<Seed> Seeds() {
  return {
      {"fuzz_parse_resp_status", "success", Status("Success")},
      {"fuzz_parse_resp_status", "failure", Status("Failure")},
      {"fuzz_parse_resp_status", "max", Status("Max")},
      {"fuzz_parse_resp_status", "status_not_text", StatusNotText()},
      {"fuzz_parse_resp_ConfigInterfaces", "two_handles", Interfaces({1, 2}, "Success")},
      {"fuzz_parse_resp_ConfigInterfaces", "eight_handles", Interfaces({1, 2, 3, 4, 5, 6, 7, 8}, "Success")},
      {"fuzz_parse_resp_ConfigInterfaces", "refused", Interfaces({}, "Failure")},
      {"fuzz_parse_notif_StatsNotification", "no_entries", Stats({})},
      {"fuzz_parse_notif_StatsNotification", "isis_results", Stats({IsisOnly(2)})},
      {"fuzz_parse_notif_StatsNotification", "every_result", Stats({Filled<StatsNotificationEntry>(1)})},
      {"fuzz_parse_notif_StatsNotification", "two_entries", Stats({IsisOnly(1), IsisOnly(0)})},
  };
}

}  // namespace

// Returns 2 on wrong usage, 1 at the first seed that fails and 0 after the last; seeds written
// before a failure are not removed here.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  for (const Seed& s : Seeds()) {
    std::vector<uint8_t> bytes;
    std::string why;
    // Encoding comes first, so a reply that cannot be encoded is never passed to WriteSeed.
    if (!Encode(s.reply, bytes, why)) {
      std::cerr << s.target << "/" << s.name << ": " << why << "\n";
      return 1;
    }
    if (!WriteSeed(dir, s.target, s.name, bytes)) return 1;
  }
  return 0;
}
