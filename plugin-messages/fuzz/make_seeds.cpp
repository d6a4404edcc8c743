// The reply-parser fuzzers' seeds: replies built the way a port builds them,
// encoded as the fuzzers' input (each decodes back to its reply).
//   make_seeds DIR   writes DIR/<fuzz target>/<seed>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "FuzzMessage.h"
#include "RecordTools.h"
#include "ReplyBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_records;

Message Reply() {
  Message m;
  m.set_msg_type(TMT_REPLY);
  return m;
}

Message Status(const char* status) {
  Message m = Reply();
  m.add_member(TMG_DEFAULT, "status", status);
  return m;
}

// As the ports answer "ngc_1.ConfigInterfaces": the handles, then the status.
Message Interfaces(const std::vector<uint32_t>& handles, const char* status) {
  Message m = Reply();
  auto list = std::make_unique<Tm_array>();
  for (uint32_t h : handles) list->add_member(h);
  m.add_member_and_own(TMG_DEFAULT, "ilHandleList", list.release());
  m.add_member(TMG_DEFAULT, "status", status);
  return m;
}

Message Stats(const std::vector<StatsNotificationEntry>& entries) {
  Message m = StatsReply(entries);
  m.add_member(TMG_DEFAULT, "status", "Success");
  return m;
}

StatsNotificationEntry IsisOnly(int results) {
  StatsNotificationEntry e;
  for (int i = 0; i < results; ++i) e.isisResults.push_back(Filled<IsisResult>(1, uint32_t(100 * i + 1)));
  return e;
}

struct Seed {
  std::string target, name;
  Message reply;
};

std::vector<Seed> Seeds() {
  Message notText = Reply();
  notText.add_member(TMG_DEFAULT, "status", int32_t(0));
  return {
      {"fuzz_parse_resp_status", "success", Status("Success")},
      {"fuzz_parse_resp_status", "failure", Status("Failure")},
      {"fuzz_parse_resp_status", "max", Status("Max")},
      {"fuzz_parse_resp_status", "status_not_text", notText},
      {"fuzz_parse_resp_ConfigInterfaces", "two_handles", Interfaces({1, 2}, "Success")},
      {"fuzz_parse_resp_ConfigInterfaces", "eight_handles", Interfaces({1, 2, 3, 4, 5, 6, 7, 8}, "Success")},
      {"fuzz_parse_resp_ConfigInterfaces", "refused", Interfaces({}, "Failure")},
      {"fuzz_parse_notif_StatsNotification", "no_entries", Stats({})},
      {"fuzz_parse_notif_StatsNotification", "isis_results", Stats({IsisOnly(2)})},
      {"fuzz_parse_notif_StatsNotification", "every_result", Stats({Filled<StatsNotificationEntry>(1)})},
      {"fuzz_parse_notif_StatsNotification", "two_entries", Stats({IsisOnly(1), IsisOnly(0)})},
  };
}

bool SameGroup(const Message& a, const Message& b, int group) {
  return a.get_group(group).equals(b.get_group(group));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_seeds DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  for (const Seed& s : Seeds()) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!fuzz::Encoder().reply(s.reply, bytes, why)) {
      std::cerr << s.target << "/" << s.name << ": cannot be encoded: " << why << "\n";
      return 1;
    }
    fuzz::Input in(bytes.data(), bytes.size());
    const Message back = fuzz::Builder(in).reply();
    if (!SameGroup(back, s.reply, TMG_DEFAULT) || !SameGroup(back, s.reply, 2)) {
      std::cerr << s.target << "/" << s.name << ": decodes to " << back.to_json() << "\n";
      return 1;
    }
    fs::create_directories(dir / s.target);
    std::ofstream out(dir / s.target / s.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::cerr << (dir / s.target / s.name).string() << ": cannot write\n";
      return 1;
    }
  }
  return 0;
}
