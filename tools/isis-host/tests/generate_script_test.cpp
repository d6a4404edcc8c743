// isis-host runs the route-generation wizard: the parameters with their
// children, generation with its summary and topology file, the objects
// reaching the test port, deletion after the wizard's question, bad input.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TraceJson.h"

namespace {

std::string Dir() { return TempFile("generate_script_test_", ""); }

HostRun Host(const std::string& args, const std::string& script = {}) {
  std::string path;
  if (!script.empty()) {
    path = Dir() + ".isis";
    WriteFile(path, script);
  }
  return RunHost(args + " " + path);
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The trace line of the first request of that name.
std::string Request(const std::string& trace, const std::string& name) {
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"direction\":\"request\",\"name\":\"" + name + "\"") != std::string::npos) return line;
  return {};
}

TEST(GenerateScript, TheScenarioGeneratesAppliesAndDeletesAGridWithALan) {
  const std::string out = Dir() + "-out";
  const HostRun r = Host("--out " + out + " --trace " + out + "/trace.jsonl " + ISIS_HOST_SOURCE_DIR +
                         "/scenarios/generate.isis");
  ASSERT_EQ(r.status, 0) << r.out;
  for (const char* line :
       {"  child: Ipv4RouteGenParams \"gen1-ipv4-external\" (IPv4 External Routes)\n",
        "status: Generating simulated router topology LSPs...\n",
        "ISIS LSP Generator Summary Information\n\nLevel 2\n\n    System LSPs: 12\n    Pseudonode LSPs: 1\n"
        "    IPv4 Internal Routes: 36\n    Duplicate IPv4 Internal Routes: 0\n    IPv4 External Routes: 12\n"
        "    Duplicate IPv4 External Routes: 12\n    IPv6 Internal Routes: 0\n    Duplicate IPv6 Internal "
        "Routes: 0\n"
        "    IPv6 External Routes: 12\n    Duplicate IPv6 External Routes: 0\ntopology: ",
        "\nvalidated: 0 errors, 0 warnings\n", "Delete existing LSPs on selected ISIS routers? yes\n",
        "Deleted 13 ISIS LSPs on 1 router.\n",
        // The port's view after each apply: everything generated, then nothing.
        "  test port: 2 interface stacks, 1 routers, 13 LSPs, 32 neighbours, 56 route blocks,",
        "  test port: 2 interface stacks, 1 routers, 0 LSPs, 0 neighbours, 0 route blocks,"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n---\n" << r.out;
  }
  // Every generated object went to the port in the apply after the
  // generation: 12 system and 1 pseudonode LSPs, their neighbours (2 per
  // grid link, 2 for r1's link, 3 in the pseudonode and 1 back from each of
  // its 3 members), and the route blocks (an IPv4 internal block and a
  // loopback for each, a primary and a secondary external block, one IPv6 block).
  const std::string trace = ReadFile(out + "/trace.jsonl");
  ParseTrace(trace);
  const std::string add = Request(trace, "ngc_1.ConfigureIsisObjects");
  EXPECT_EQ(Count(add, "\"lspInfo\":"), 13u);
  EXPECT_EQ(Count(add, "\"neighborInfo\":"), 2u * 12 + 2 + 3 + 3);
  EXPECT_EQ(Count(add, "\"MetricType\":"), 11u + 12 + 22);
  EXPECT_EQ(Count(add, "\"prefixInfo\":") - Count(add, "\"MetricType\":"), 11u);
  // The deletion of the generated LSPs reached it too.
  const std::string del = Request(trace, "ngc_1.DeleteObject");
  EXPECT_EQ(Count(del, "\"objectType\":" + std::to_string(0x0E004000)), 13u)
      << del;  // LSPs, with what they hold
  const std::string dot = ReadFile(out + "/IsisWizardTopology.dot");
  EXPECT_NE(dot.find("graph IsisWizardTopology {\n"), std::string::npos);
  EXPECT_NE(dot.find("  n0 [label=\"r1 (emulated)\\nrouter id 192.0.2.1\\nport 0\""), std::string::npos)
      << dot;
  EXPECT_NE(dot.find("[label=\"LAN 13\\npseudonode of s9\""), std::string::npos) << dot;
}

TEST(GenerateScript, NothingToDeleteAndBadParametersAreSaid) {
  const std::string setup =
      "create Port p1\ncreate Router r1\nrelate r1 AffiliatedPort p1\ncreate IsisRouterConfig rc1 under r1\n"
      "lsp-gen g\nrelate g SelectedRouters r1\n";
  struct Case {
    const char* script;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {"delete-generated g\n", 0, "delete-generated g: nothing to delete\n"},
      {"create TopologyLinkParams l under g-topology LinkType=PTP Routers=a\ngenerate g\n", 1,
       ":8: Link l: a point-to-point link joins 2 routers, not 1"},
      {"set g-topology TopologyType=FULL_MESH RouterCount=3000\ngenerate g\n", 1,
       ":8: A full mesh of 3000 routers has 4498500 links, more than 2000000"},
      {"set g SystemIdStep=80:00:00:00:00:00 SystemIdStart=00:00:00:00:00:01\ngenerate g\n", 1,
       "give no free system ID for simulated router s2."},
      {"generate rc1\n", 1, ":7: IsisRouterConfig \"rc1\" is not route-generation parameters"},
      {"lsp-gen g\n", 1, ":7: an object is already named \"g\""},
      {"set g-ipv4-internal PrefixLength=33\n", 1, "cannot set PrefixLength=33"},
  };
  for (const Case& c : cases) {
    const HostRun r = Host("--out " + Dir() + "-bad", setup + c.script);
    EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.out;
    EXPECT_NE(r.out.find(c.text), std::string::npos) << c.script << "\n---\n" << r.out;
  }
}

}  // namespace
