// isis-host on what it cannot read or write: each is an error with exit
// status 1, never a run that looks like a success.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <string>

namespace {

HostRun Host(const std::string& args) { return RunHost(args); }

TEST(IsisHostBadInput, WhatCannotBeReadOrWrittenFailsTheRun) {
  // The default scenario sends messages to the ports, which the trace records.
  const std::string script = ISIS_HOST_SOURCE_DIR "/scenarios/default.isis";
  struct Case {
    const char* what;
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {"a directory as the script", ::testing::TempDir(), 1, "it is a directory"},
      {"a missing script", "/nonexistent/script.isis", 1, "cannot read /nonexistent/script.isis"},
      {"a trace that cannot be written", "--trace /dev/full " + script, 1,
       "cannot write the trace /dev/full"},
      {"a trace in a missing directory", "--trace /nonexistent/t.jsonl " + script, 1, "cannot write"},
      {"a good run", "--trace /dev/null " + script, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HostRun r = Host(c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}

}  // namespace
