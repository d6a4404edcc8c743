#pragma once

// The replies that the fuzzers' seed writers build the way a port builds
// them, and their encoding as fuzz input, checked to decode back.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "FuzzMessage.h"
#include "RecordTools.h"
#include "ReplyBuilder.h"

namespace seed_replies {

using namespace testing_records;

inline Message Reply() {
  Message m;
  m.set_msg_type(TMT_REPLY);
  return m;
}

inline Message Status(const char* status) {
  Message m = Reply();
  m.add_member(TMG_DEFAULT, "status", status);
  return m;
}

inline Message StatusNotText() {
  Message m = Reply();
  m.add_member(TMG_DEFAULT, "status", int32_t(0));
  return m;
}

// As a port answers "ngc_1.ConfigInterfaces": the handles, then the status.
inline Message Interfaces(const std::vector<uint32_t>& handles, const char* status = "Success") {
  Message m = Reply();
  auto list = std::make_unique<Tm_array>();
  for (uint32_t h : handles) list->add_member(h);
  m.add_member_and_own(TMG_DEFAULT, "ilHandleList", list.release());
  m.add_member(TMG_DEFAULT, "status", status);
  return m;
}

inline Message Stats(const std::vector<StatsNotificationEntry>& entries) {
  Message m = StatsReply(entries);
  m.add_member(TMG_DEFAULT, "status", "Success");
  return m;
}

inline StatsNotificationEntry IsisOnly(int results) {
  StatsNotificationEntry e;
  for (int i = 0; i < results; ++i) e.isisResults.push_back(Filled<IsisResult>(1, uint32_t(100 * i + 1)));
  return e;
}

// Appends the reply as fuzz::Builder reads it; false, with the reason, when
// it cannot be encoded or does not decode back to the same reply.
inline bool Encode(const Message& m, std::vector<uint8_t>& out, std::string& why) {
  std::vector<uint8_t> encoded;
  std::string reason;
  if (!fuzz::Encoder().reply(m, encoded, reason)) {
    why = "cannot be encoded: " + reason;
    return false;
  }
  fuzz::Input in(encoded.data(), encoded.size());
  const Message back = fuzz::Builder(in).reply();
  out.insert(out.end(), encoded.begin(), encoded.end());
  if (!back.get_group(TMG_DEFAULT).equals(m.get_group(TMG_DEFAULT)) ||
      !back.get_group(2).equals(m.get_group(2))) {
    why = "decodes to " + back.to_json();
    return false;
  }
  return true;
}

// Writes dir/target/name; false, having said so, when it cannot.
inline bool WriteSeed(const std::filesystem::path& dir, const std::string& target, const std::string& name,
                      const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(dir / target);
  std::ofstream out(dir / target / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::cerr << (dir / target / name).string() << ": cannot write\n";
    return false;
  }
  return true;
}

}  // namespace seed_replies
