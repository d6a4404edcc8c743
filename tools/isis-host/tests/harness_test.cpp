// isis-host end to end: scripts in, printed text out.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TraceJson.h"

namespace {

// Runs the host on args followed by a script path. The path is empty when args already says what
// to run, as with "--help" or a shipped scenario, so the command line then just ends in a space.
HostRun Host(const std::string& args, const std::string& script = {}) {
  std::string path;
  // With both strings empty, an empty script file is still written, so the host is not started
  // with a blank command line.
  if (!script.empty() || args.empty()) {
    path = TempFile("isis_host_test_", ".isis");
    WriteFile(path, script);
  }
  return RunHost(args + " " + path);
}

// SAMPLE_PLUGIN has to be a macro that expands to a string literal: it is joined to the option
// text at compile time, before the std::string is made.
std::string SamplePlugin() { return "--plugin " SAMPLE_PLUGIN; }

TEST(IsisHost, HelpDocumentsTheScriptLanguage) {
  const HostRun r = Host("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* verb : {"create <Class>",     "set <object>",        "show <object>",
                           "registered",         "command <command>",   "report <config>",
                           "lsp-gen <name>",     "generate <params>",   "delete-generated <params>",
                           "subscribe <query>",  "statistics <config>", "end-of-test",
                           "event-log <config>", "summary <object>",    "wizard <template>",
                           "fault <port>",       "hold <port>",         "fails <command>",
                           "--trace FILE",       "--out DIR",           "--trace-calls",
                           "--log LEVEL"})
    EXPECT_NE(r.out.find(verb), std::string::npos) << verb;
}

TEST(IsisHost, DefaultScenarioShowsTheRegistration) {
  const std::string trace = TempFile("isis_host_trace_", ".jsonl");
  // A trace left by an earlier run would satisfy the checks at the end, so it goes first. The
  // result is ignored because the file is usually not there.
  std::remove(trace.c_str());
  const HostRun r = Host("--trace " + trace + " " ISIS_HOST_SOURCE_DIR "/scenarios/default.isis");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("log morvane.routing.isis info: Registering Isis"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("templates: 30\n  0x0E000000 \"Area 2 on ISIS router {1}"), std::string::npos)
      << r.out;
  // The text holds a line break, and the host prints it as a backslash and an n. The doubled
  // backslash here matches those two characters, not a real newline.
  EXPECT_NE(
      r.out.find("0x0E000016 \"{1}'s lsp size {2} on {3} too small to carry all the information for {4}. "
                 "\\nPlease increase"),
      std::string::npos);
  EXPECT_NE(r.out.find("commands of 0x0E003000"), std::string::npos);
  // The number is the count in a list's heading, and the id after the newline is the first entry,
  // so this pins both the count and which entry leads.
  EXPECT_NE(r.out.find(": 9\n  0x0E011000"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("protocols: 1\n  Isis (Routing)"), std::string::npos);
  // The result collector registers at load, the results handler at PluginRegister.
  EXPECT_NE(r.out.find("results handlers: 2\n  IsisRslt 0x0E003000/0x0E00C000\n"
                       "  CIsisResultsHandler 0x00003000/0x0E01A000 0x01028000/0x0E01A000"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Project \"Project 1\""), std::string::npos);
  std::ifstream traceIn(trace);
  EXPECT_TRUE(traceIn.good());  // the trace file exists
  std::stringstream text;
  text << traceIn.rdbuf();
  // An empty trace file would pass the check that it opens, so the parsed trace must also hold
  // something.
  EXPECT_FALSE(ParseTrace(text.str()).empty());
}

TEST(IsisHost, CreateSetShow) {
  // The second line writes the class in lower case and still gets a Sample. The quotes around
  // Area=00ABCDEF are taken off before the property is set, as the value shown for s1 proves.
  const HostRun r = Host(SamplePlugin(), R"(# build two objects
create Sample s1 Level=LEVEL1 "Area=00ABCDEF"
create sample s2 under s1 TeRouterId=10.0.0.1 Tags=1,2,3
set s1 LspSize=1000 SystemId=00:00:00:00:00:2a
show s1
show s2
registered templates
)");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string expectS1 = "Sample \"s1\" handle=";
  EXPECT_NE(r.out.find(expectS1), std::string::npos) << r.out;
  // The match starts after the handle, whose number the test does not fix. From there the block is
  // exact and in order: values set by the script stand beside defaults, such as TeRouterId = null
  // and an empty Tags, and s2 is listed as a child.
  EXPECT_NE(r.out.find("state=new\n  parent: Project \"Project 1\"\n  Level = LEVEL1\n  LspSize = 1000\n"
                       "  Area = \"00ABCDEF\"\n  SystemId = 00:00:00:00:00:2a\n  TeRouterId = null\n"
                       "  Tags = \n  State = 0\n  child: Sample \"s2\"\n"),
            std::string::npos)
      << r.out;
  // The script gives s2 no Level, so LEVEL2 here is the default that the sample plug-in declares.
  EXPECT_NE(r.out.find("  parent: Sample \"s1\"\n  Level = LEVEL2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  TeRouterId = 10.0.0.1\n  Tags = 1,2,3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("templates: 1\n  0x7D000000 \"Sample {1}\\nline two.\""), std::string::npos) << r.out;
}

struct ErrorCase {
  const char* script;
  const char* message;
};

// Each script must end with status 1 and a message. Where a message starts with ":2:", the number
// is the script line that failed; the file name in front of it varies from run to run and is left
// out of the expected text.
TEST(IsisHost, ErrorsStopTheScriptAndNameWhatWentWrong) {
  const ErrorCase cases[] = {
      {"create Sample s1\nset s1 LspSize=1493\nshow s1\n",
       ":2: cannot set LspSize=1493 on Sample \"s1\": Value 1493 of LspSize is out of range 100 to 1492"},
      {"create Sample s1 Area=xyz\n",
       ":1: cannot set Area=xyz on Sample \"s1\": Area must contain 6 - 28 HEX values"},
      {"create Sample s1 Level=LEVEL3\n",
       "cannot set Level=LEVEL3 on Sample \"s1\": Invalid value \"LEVEL3\""},
      {"create Sample s1 Tags=1,2,3,4\n", "Tags holds at most 3 values, not 4"},
      {"create Sample s1 Nope=1\n", ":1: Sample \"s1\" has no property Nope"},
      {"create Sample s1 State=2\n", ":1: State of Sample \"s1\" is read-only"},
      {"create Nothing x\n", ":1: unknown class \"Nothing\""},
      {"show s9\n", ":1: no object \"s9\""},
      {"frobnicate\n", ":1: unknown command \"frobnicate\""},
      {"create Sample s1\ncreate Sample s1\n", ":2: an object is already named \"s1\""},
      {"create Sample \"s1\n", ":1: unterminated quote"},
      {"set project\n", ":1: usage: set <object>"},
      {"create Sample s1 under #999999\n", ":1: no object \"#999999\""},
  };
  for (const auto& c : cases) {
    const HostRun r = Host(SamplePlugin(), c.script);
    EXPECT_EQ(r.status, 1) << c.script;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << "\n---\n" << r.out;
    // In the first case a show s1 follows the refused set. Its heading in the output would mean
    // that the host went on after the error.
    EXPECT_EQ(r.out.find("Sample \"s1\" handle="), std::string::npos) << "ran past the error: " << c.script;
  }
}

// Status 2 stands for an option the host does not know, and status 1 for a script or plug-in it
// cannot open.
TEST(IsisHost, BadCommandLines) {
  EXPECT_EQ(Host("--bogus x").status, 2);
  EXPECT_EQ(Host("/nonexistent/script.isis").status, 1);
  // Status 1 also covers errors inside a script, so the message is checked as well: it has to name
  // the library that did not load.
  const HostRun r = Host("--plugin /nonexistent/lib.so", "show project\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot load /nonexistent/lib.so"), std::string::npos);
}

}  // namespace
