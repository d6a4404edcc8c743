// isis-host applies: the port traffic of a scenario, as its trace file
// records it (one JSON object a line, in send order).
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TraceJson.h"

namespace {

struct TracedRun : HostRun {
  std::vector<std::string> trace;  // the port trace, a line each
};

TracedRun Host(const std::string& args, const std::string& scriptPath) {
  const std::string trace = TempFile("isis_apply_trace_", ".jsonl");
  std::remove(trace.c_str());
  TracedRun r{RunHost(args + " --trace " + trace + " " + scriptPath), {}};
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) r.trace.push_back(line);
  ParseTrace(r.trace);
  return r;
}

std::string Script(const std::string& text) {
  std::string path = TempFile("isis_apply_", ".isis");
  WriteFile(path, text);
  return path;
}

// "<direction> <name> <mode>" of a trace line, from its fixed leading members.
std::string Shape(const std::string& line) {
  auto field = [&](const std::string& key) {
    const auto at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos) return std::string("?");
    const auto start = at + key.size() + 4;
    return line.substr(start, line.find('"', start) - start);
  };
  return field("direction") + " " + field("name") + " " + field("mode");
}

TEST(IsisApply, DefaultScenarioBuildsAppliesChangesDeletesAndReapplies) {
  const TracedRun r = Host("", ISIS_HOST_SOURCE_DIR "/scenarios/default.isis");
  ASSERT_EQ(r.status, 0) << r.out;
  std::vector<std::string> shapes;
  for (const std::string& l : r.trace) shapes.push_back(Shape(l));
  EXPECT_EQ(shapes, (std::vector<std::string>{
                        // first apply: the interfaces, then one add message
                        "request ngc_1.ConfigInterfaces async", "reply ngc_1.ConfigInterfaces async",
                        "request ngc_1.ConfigureIsisObjects async", "reply ngc_1.ConfigureIsisObjects async",
                        // the unchanged apply sends nothing; the change is one modify message
                        "request ngc_1.ConfigureIsisObjects async", "reply ngc_1.ConfigureIsisObjects async",
                        // a deletion waits for its reply
                        "request ngc_1.DeleteObject sync", "reply ngc_1.DeleteObject sync",
                        // the router configuration goes, then its interface handles
                        "request ngc_1.DeleteObject sync", "reply ngc_1.DeleteObject sync",
                        "request ngc_1.DeleteInterfaces async", "reply ngc_1.DeleteInterfaces async"}))
      << r.out;
  ASSERT_EQ(r.trace.size(), 12u);
  for (size_t i = 0; i < r.trace.size(); ++i)
    EXPECT_TRUE(Has(r.trace[i], "{\"seq\":" + std::to_string(i + 1) + ",\"port\":\"p1\"")) << r.trace[i];
  EXPECT_TRUE(Has(r.trace[1], "\"ilHandleList\":[1,2,3]"));
  EXPECT_TRUE(Has(r.trace[2], "\"isAdd\":true"));
  EXPECT_TRUE(Has(r.trace[4], "\"routers\":[],"));
  EXPECT_TRUE(Has(r.trace[4], "\"isAdd\":false"));
  for (size_t i : {3, 5, 7, 9}) EXPECT_TRUE(Has(r.trace[i], "\"status\":\"Success\"")) << r.trace[i];
  // Deletions in class order: the IPv6 route block before the neighbour.
  EXPECT_LT(r.trace[6].find("\"objectType\":234913792"), r.trace[6].find("\"objectType\":234901504"));
  EXPECT_TRUE(Has(r.trace[10], "\"ilHandleList\":[1,2,3]"));
}

TEST(IsisApply, AnApplyWithNothingToSendLeavesTheTraceEmpty) {
  const TracedRun r = Host("", Script("create Port p1\napply\napply\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("applied\napplied\n"), std::string::npos) << r.out;
  EXPECT_TRUE(r.trace.empty());
}

// Names are whatever bytes the script holds; the trace, messages and
// routing-core calls alike, stays JSON, with bytes that are not UTF-8 read as
// the code points of their numbers.
TEST(IsisApply, TheTraceIsJsonForAnyPortName) {
  // The port's name as a quoted script word: a Latin-1 byte, UTF-8, a tab,
  // an escaped quote and backslash, a control byte.
  const std::string port = "\"caf\xe9 \xc3\xa9\t\\\"\\\\\x01\"";
  const TracedRun r = Host(
      "--trace-calls", Script("create Port " + port + "\ncreate Router r1 RouterId=10.0.0.1\n" +
                              "relate r1 AffiliatedPort " + port + "\n" +
                              "create EthIIIf eth1 under r1\n"
                              "create Ipv4If ip4 under r1 Address=10.0.0.1 Gateway=10.0.0.2 PrefixLength=24\n"
                              "relate ip4 StackedOn eth1\nrelate r1 TopLevelIf ip4\n"
                              "create IsisRouterConfig rc1 under r1 SystemId=00:00:00:00:10:01 Area1=490001\n"
                              "relate rc1 UsesIf ip4\napply\nstart rc1\n"));
  ASSERT_EQ(r.status, 0) << r.out;
  int messages = 0, calls = 0;
  for (const nlohmann::json& line : ParseTrace(r.trace)) {
    (line.contains("call") ? calls : messages)++;
    EXPECT_EQ(line.value("port", ""), "caf\xc3\xa9 \xc3\xa9\t\"\\\x01") << line;
  }
  EXPECT_GE(messages, 4);  // the interfaces and the router, each with its reply
  EXPECT_GE(calls, 1);     // the start
}

// What the main job runs: every shipped scenario's trace, the routing-core
// calls included, is JSON line by line.
TEST(IsisApply, EveryScenarioWritesAJsonTrace) {
  const std::string out = TempFile("isis_apply_out_", "");
  int scenarios = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ISIS_HOST_SOURCE_DIR "/scenarios")) {
    if (entry.path().extension() != ".isis") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++scenarios;
    const TracedRun r = Host("--trace-calls --out " + out, entry.path().string());
    EXPECT_EQ(r.status, 0) << r.out;
    for (const nlohmann::json& line : ParseTrace(r.trace))
      EXPECT_TRUE(line.contains("members") || line.contains("call")) << line;
  }
  EXPECT_GT(scenarios, 0);
  std::filesystem::remove_all(out);
}

TEST(IsisApply, ApplyTakesNoArguments) {
  const TracedRun r = Host("", Script("apply now\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(":1: usage: apply"), std::string::npos) << r.out;
}

}  // namespace
