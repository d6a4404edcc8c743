// IS-IS port and port-group validation: the router configuration's areas
// and LSPs, the LSP size budget, one IS-IS router per SONET port, what
// counts as a change below the router configurations, and the values that
// must be unique across a port group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IsisLspBudget.h"
#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisMessages.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouteParams.h"
#include "IsisRouterConfig.h"
#include "IsisTeParams.h"
#include "objects.h"
#include "qor/core/LinkLayer.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Validation.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"

namespace {

using namespace qor::framework;
using isis_test::AddIpv4Routes;
using isis_test::AddIpv6Routes;
using isis_test::AddNeighbor;
using isis_test::Make;
using isis_test::MakeLsp;
using isis_test::MakePort;
using qor::common::CIpAddress;
using qor::common::CIpv6Address;
using qor::common::CMacAddress;
using qor::core::CPort;
using qor::core::ValidationContext;
using qor::core::ValidationFinding;
using qor::isis::CIsisLspConfig;
using qor::isis::CIsisRouterConfig;
using qor::isis::LspSegmentBudget;
namespace msg = qor::isis::msg;

using Router = isis_test::TestRouter;

class IsisValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    (void)GetIsisProtocolConfigImpl();
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    qor::core::TestPortTestInterface::Reset();
    TaskManagerTestInterface::ClearQueue();
    ObjectTestInterface::DestroyAllObjects();
    LoggerTestInterface::ClearEntries();
  }

  static Router MakeRouter(CPort* port, const std::string& name) {
    isis_test::RouterSpec spec;
    spec.name = name;
    return isis_test::MakeRouter(port, spec);
  }

  static std::string Msg(uint64_t id, const std::vector<std::string>& args) {
    ResourceFormatter f(id);
    for (const std::string& a : args) f.AddArgument(a);
    return f.ToString();
  }
  static std::vector<std::string> Errors(const ValidationContext& ctx) {
    std::vector<std::string> out;
    for (const ValidationFinding& f : ctx.GetFindings()) {
      EXPECT_EQ(f.kind, ValidationFinding::ERROR) << f.message;
      out.push_back(f.message);
    }
    return out;
  }
  // The findings of one validator run on the object, as the host runs it.
  static std::vector<std::string> Findings(CScriptable& obj, const std::string& validator) {
    std::vector<std::string> out;
    for (const ValidationFinding& f : qor::core::ValidatorRegistry::Instance().ValidateObject(obj))
      if (f.validator == validator)
        out.push_back((f.kind == ValidationFinding::ERROR ? "error " : "warning ") + f.message);
    return out;
  }
  static std::vector<std::string> Lines(const std::string& category, int level) {
    std::vector<std::string> out;
    for (const LogEntry& e : LoggerTestInterface::GetEntries(category))
      if (e.level == level) out.push_back(e.text);
    return out;
  }
  // The developer log's budget lines ("Number of LSP segments ...").
  static std::vector<std::string> BudgetLines() {
    std::vector<std::string> out;
    for (const std::string& l : Lines("morvane.routing.isis", LOG_DEBUG))
      if (l.rfind("Number of LSP segments ", 0) == 0 || l.rfind("Checking", 0) == 0) out.push_back(l);
    return out;
  }
  // A value the host's validator would refuse, as in a configuration that
  // reached the host without going through it.
  static void ForceText(CScriptable& obj, PropId id, const std::string& value) {
    std::unique_ptr<Property> p = obj.FindProperty(id)->Clone();
    dynamic_cast<PropertyT<std::string>&>(*p).SetValue(value);
    obj.GetDataStore().Add(std::move(p));
  }
};

// ---------------------------------------------------------------- the LSP size budget

// One route block in an LSP whose router has Area1 "000001" (6 characters)
// and the areas given; the budget's total is read from its log line.
//
// Bytes: the first segment starts with LspSize - 27 - V - 2 - A - E (V: 9
// IPv4, 21 IPv6, 28 both; A: area characters; E: 6 with an LSP TE router
// id), every later one with LspSize - 27 less its first list's 2. An entry
// opens a list (2 bytes, no room check) as the phase's first or when the
// list would reach 255 bytes; otherwise it begins a segment when fewer than
// its size + 2 bytes are left. Sizes: narrow 12, wide 5 + prefix bytes (+
// 4 a tag + 3 with tags), IPv6 5 + prefix bytes. Total = later segments + 1;
// above 256 is refused.
TEST_F(IsisValidationTest, BudgetBoundaries) {
  enum Family { V4, V6 };
  struct Case {
    const char* why;
    uint16_t lspSize;
    uint8_t ipVersion;
    uint8_t metricMode;
    const char* area2;
    const char* area3;
    bool lspTeRouterId;
    Family family;
    uint8_t prefix;
    size_t tags;
    uint32_t networks;
    int total;
  };
  const uint8_t N = CIsisRouterConfig::NARROW, W = CIsisRouterConfig::WIDE;
  const uint8_t NW = CIsisRouterConfig::NARROW_AND_WIDE;
  const uint8_t V4ONLY = CIsisRouterConfig::IPV4, V6ONLY = CIsisRouterConfig::IPV6;
  const uint8_t BOTH = CIsisRouterConfig::IPV4_AND_IPV6;
  const Case cases[] = {
      // 1492, IPv4, narrow /24: first segment 1492-27-9-2-6 = 1448 bytes; a
      // list is 2 + 21 x 12 = 254. Five lists (1270) leave 178; the sixth
      // list opens (164 left) and takes 13 more while 14 are left (8 left):
      // 105 + 1 + 13 = 119 entries. A later segment (1463 after its list
      // header) takes five lists (1270, 193 left), opens a sixth (179) and
      // 14 more (11 left): 120. Segment k begins at entry 120k.
      {"narrow, first segment full", 1492, V4ONLY, N, "", "", false, V4, 24, 0, 119, 1},
      {"narrow, second segment", 1492, V4ONLY, N, "", "", false, V4, 24, 0, 120, 2},
      {"narrow, second segment full", 1492, V4ONLY, N, "", "", false, V4, 24, 0, 239, 2},
      {"narrow, third segment", 1492, V4ONLY, N, "", "", false, V4, 24, 0, 240, 3},
      {"narrow, largest passing", 1492, V4ONLY, N, "", "", false, V4, 24, 0, 30719, 256},
      {"narrow, smallest failing", 1492, V4ONLY, N, "", "", false, V4, 24, 0, 30720, 257},
      // Same with both IP versions (V 28), areas of 6+8+10 characters and an
      // LSP TE router id: 1492-27-28-2-24-6 = 1405 bytes. Five lists leave
      // 135, the sixth opens (121) and takes 9 more (13 left): 115 entries;
      // later segments 120 as above, so segment k begins at entry 120k - 4.
      {"overheads, first segment full", 1492, BOTH, N, "49000200", "4900030000", true, V4, 24, 0, 115, 1},
      {"overheads, second segment", 1492, BOTH, N, "49000200", "4900030000", true, V4, 24, 0, 116, 2},
      {"overheads, largest passing", 1492, BOTH, N, "49000200", "4900030000", true, V4, 24, 0, 30715, 256},
      {"overheads, smallest failing", 1492, BOTH, N, "49000200", "4900030000", true, V4, 24, 0, 30716, 257},
      // 1492, IPv4, wide /24 without tags: 8 bytes, a list 2 + 31 x 8 = 250.
      // First segment (1448): five lists (155 entries) leave 198, the sixth
      // opens (188) and takes 23 more while 10 are left (4 left): 179.
      // Later (1463): five lists leave 213, the sixth opens (203) and takes
      // 25 more (3 left): 181. Segment k begins at entry 181k - 1.
      {"wide, first segment full", 1492, V4ONLY, W, "", "", false, V4, 24, 0, 179, 1},
      {"wide, second segment", 1492, V4ONLY, W, "", "", false, V4, 24, 0, 180, 2},
      {"wide, second segment full", 1492, V4ONLY, W, "", "", false, V4, 24, 0, 360, 2},
      {"wide, third segment", 1492, V4ONLY, W, "", "", false, V4, 24, 0, 361, 3},
      {"wide, largest passing", 1492, V4ONLY, W, "", "", false, V4, 24, 0, 46334, 256},
      {"wide, smallest failing", 1492, V4ONLY, W, "", "", false, V4, 24, 0, 46335, 257},
      // Wide /24 with ten admin tags: 8 + 43 = 51 bytes, four to a list
      // (206). First segment: six lists leave 212; the seventh takes four
      // (6 left); the 29th entry opens an eighth list with no room check
      // (-47) and the 30th begins a segment. Later (1463): six lists leave
      // 227, the seventh four (21 left), the 29th opens a list: 29 again.
      // Segment k begins at entry 29k + 1.
      {"tags, list opened past the end", 1492, V4ONLY, W, "", "", false, V4, 24, 10, 29, 1},
      {"tags, second segment", 1492, V4ONLY, W, "", "", false, V4, 24, 10, 30, 2},
      {"tags, largest passing", 1492, V4ONLY, W, "", "", false, V4, 24, 10, 7424, 256},
      {"tags, smallest failing", 1492, V4ONLY, W, "", "", false, V4, 24, 10, 7425, 257},
      // A list boundary at the end of the first segment. LspSize 300: 256
      // bytes; 21 entries leave 2 (the 21st went in with exactly 14 left),
      // the 22nd opens a list (-12), the 23rd begins a segment. LspSize 299:
      // 255 bytes; after 20 entries only 13 are left, so the 21st begins a
      // segment. Later segments (271 or 270 after the list header) take 21
      // entries and the 22nd opens a list: 22 each.
      {"300: list opened at the end", 300, V4ONLY, N, "", "", false, V4, 24, 0, 22, 1},
      {"300: second segment", 300, V4ONLY, N, "", "", false, V4, 24, 0, 23, 2},
      {"300: largest passing", 300, V4ONLY, N, "", "", false, V4, 24, 0, 5632, 256},
      {"300: smallest failing", 300, V4ONLY, N, "", "", false, V4, 24, 0, 5633, 257},
      {"299: one byte less", 299, V4ONLY, N, "", "", false, V4, 24, 0, 20, 1},
      {"299: second segment", 299, V4ONLY, N, "", "", false, V4, 24, 0, 21, 2},
      {"299: largest passing", 299, V4ONLY, N, "", "", false, V4, 24, 0, 5630, 256},
      {"299: smallest failing", 299, V4ONLY, N, "", "", false, V4, 24, 0, 5631, 257},
      // 100, IPv6 /64: 13 bytes. First segment 100-27-21-2-6 = 44: three
      // entries (3 left); later ones (71) five. IPv6 segments G =
      // (n + 1) / 5; from 12 on they count G + 1 + (G - 12) / 13.
      {"ipv6, first segment full", 100, V6ONLY, W, "", "", false, V6, 64, 0, 3, 1},
      {"ipv6, second segment", 100, V6ONLY, W, "", "", false, V6, 64, 0, 4, 2},
      {"ipv6, G 11", 100, V6ONLY, W, "", "", false, V6, 64, 0, 58, 12},
      {"ipv6, G 12 counts 13", 100, V6ONLY, W, "", "", false, V6, 64, 0, 59, 14},
      {"ipv6, G 24 counts 25", 100, V6ONLY, W, "", "", false, V6, 64, 0, 123, 26},
      {"ipv6, G 25 counts 27", 100, V6ONLY, W, "", "", false, V6, 64, 0, 124, 28},
      {"ipv6, G 237 largest passing", 100, V6ONLY, W, "", "", false, V6, 64, 0, 1188, 256},
      {"ipv6, G 238 smallest failing", 100, V6ONLY, W, "", "", false, V6, 64, 0, 1189, 257},
      // Both metric modes place every IPv4 route twice. 100, IPv4: 56
      // bytes. Narrow: 42, 30 (, 18). Wide opens its own list: 20, 12 -
      // or, after three narrow ones, 8 left, and the second wide entry
      // begins a segment.
      {"both modes, one segment", 100, V4ONLY, NW, "", "", false, V4, 24, 0, 2, 1},
      {"both modes, second segment", 100, V4ONLY, NW, "", "", false, V4, 24, 0, 3, 2},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    r.cfg->SetLspSize(c.lspSize);
    r.cfg->SetIpVersion(c.ipVersion);
    r.cfg->SetMetricMode(c.metricMode);
    r.cfg->SetArea2(c.area2);
    r.cfg->SetArea3(c.area3);
    CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
    if (c.lspTeRouterId) lsp->SetTeRouterId(CIpAddress("10.9.9.9"));
    if (c.family == V4) {
      auto* block = AddIpv4Routes(lsp, c.networks, c.prefix);
      for (size_t t = 0; t < c.tags; ++t) block->GetAdminTag().Add(static_cast<uint32_t>(t));
    } else {
      AddIpv6Routes(lsp, c.networks, c.prefix);
    }
    ValidationContext ctx;
    lsp->CheckLspMaxSegments(ctx);
    const std::vector<std::string> lines = BudgetLines();
    ASSERT_GE(lines.size(), 2u) << c.why;
    EXPECT_EQ(lines.front(), "Checking needed LSP segements for: lsp1 lsp size: " + std::to_string(c.lspSize))
        << c.why;
    std::vector<std::string> expected;
    if (c.total > 256) {
      EXPECT_EQ(lines.back(), "Number of LSP segments " + std::to_string(c.total) + " needed for all info...")
          << c.why;
      expected.push_back(Msg(msg::kLspSizeTooSmall, {"rc-r1", std::to_string(c.lspSize), "p1", "lsp1"}));
    } else {
      EXPECT_EQ(lines.back(), "Checking LSP segements for lsp1 passed, " + std::to_string(c.total) +
                                  " lsp segments needed.")
          << c.why;
    }
    EXPECT_EQ(Errors(ctx), expected) << c.why;
  }
}

// The log of each phase: its segments so far and its entries.
TEST_F(IsisValidationTest, BudgetLogsEachPhaseThatPlacedEntries) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  r.cfg->SetLspSize(100);
  r.cfg->SetIpVersion(CIsisRouterConfig::IPV4_AND_IPV6);
  CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
  AddIpv4Routes(lsp, 3);
  AddNeighbor(lsp);
  ValidationContext ctx;
  lsp->CheckLspMaxSegments(ctx);
  // 100-27-28-2-6 = 37 bytes. Narrow routes: 23, 11; the third begins a
  // segment (59 left). Wide: 49, 41, 33. No IPv6 routes: no line. Narrow
  // neighbour: 11 + its list, 20 left. Wide neighbour (no sub-TLVs): 11 +
  // its list, 7 left.
  EXPECT_EQ(BudgetLines(), (std::vector<std::string>{
                               "Checking needed LSP segements for: lsp1 lsp size: 100",
                               "Number of LSP segments 1 needed for 3 narrow IP routes and rest info...",
                               "Number of LSP segments 1 needed for 3 wide IP routes and rest info...",
                               "Number of LSP segments 1 needed for 1 narrow neighbor  and rest info...",
                               "Number of LSP segments 1 needed for 1 wide neighbors and rest info...",
                               "Number of LSP segments 2 needed for all info...",
                               "Checking LSP segements for lsp1 passed, 2 lsp segments needed.",
                           }));
  EXPECT_TRUE(ctx.GetFindings().empty());
}

TEST_F(IsisValidationTest, BudgetStopsAtTheFirstPhaseThatOverflows) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
  // 300 segments of narrow routes and as many wide ones.
  AddIpv4Routes(lsp, 36000);
  AddIpv6Routes(lsp, 100000);
  ValidationContext ctx;
  lsp->CheckLspMaxSegments(ctx);
  EXPECT_EQ(Errors(ctx),
            (std::vector<std::string>{Msg(msg::kLspSizeTooSmall, {"rc-r1", "1492", "p1", "lsp1"})}));
  // Segment k begins at entry 120k: 36000 narrow routes begin 300.
  EXPECT_EQ(BudgetLines(),
            (std::vector<std::string>{
                "Checking needed LSP segements for: lsp1 lsp size: 1492",
                "Number of LSP segments 300 needed for 36000 narrow IP routes and rest info...",
            }));
}

// Neighbours: narrow 11 bytes, a list 2 + 22 x 11 = 244. First segment
// (1448): five lists leave 228, the sixth opens (215) and takes 19 more
// (6 left): 130. Wide neighbours with the unreserved bandwidths: 45 bytes,
// five to a list (227); six lists leave 86, the seventh opens (39) and the
// 32nd begins a segment.
TEST_F(IsisValidationTest, BudgetOfNeighbours) {
  struct Case {
    const char* why;
    uint8_t metricMode;
    int subTlv;  // -1: the neighbour has no traffic-engineering parameters
    size_t neighbors;
    int total;
  };
  const Case cases[] = {
      {"narrow, first segment full", CIsisRouterConfig::NARROW, 0, 130, 1},
      {"narrow, second segment", CIsisRouterConfig::NARROW, 0, 131, 2},
      {"wide without sub-TLVs is as narrow", CIsisRouterConfig::WIDE, 0, 130, 1},
      {"wide without sub-TLVs, second segment", CIsisRouterConfig::WIDE, 0, 131, 2},
      {"wide, unreserved bandwidths", CIsisRouterConfig::WIDE, 0x08, 31, 1},
      {"wide, unreserved bandwidths, second segment", CIsisRouterConfig::WIDE, 0x08, 32, 2},
      // Only the list's 2 bytes: one segment however many.
      {"wide without TE parameters", CIsisRouterConfig::WIDE, -1, 1000, 1},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    r.cfg->SetMetricMode(c.metricMode);
    CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
    for (size_t i = 0; i < c.neighbors; ++i) {
      auto* n = AddNeighbor(lsp);
      auto* te =
          dynamic_cast<qor::travex::CTeParams*>(n->GetObject(ClassId(qor::travex::CTeParams::CLASS_ID)));
      ASSERT_NE(te, nullptr);
      if (c.subTlv < 0)
        te->MarkDelete(true, true);
      else
        te->SetSubTlv(static_cast<uint16_t>(c.subTlv));
    }
    ValidationContext ctx;
    lsp->CheckLspMaxSegments(ctx);
    EXPECT_EQ(BudgetLines().back(),
              "Checking LSP segements for lsp1 passed, " + std::to_string(c.total) + " lsp segments needed.")
        << c.why;
    EXPECT_TRUE(ctx.GetFindings().empty()) << c.why;
  }
}

TEST_F(IsisValidationTest, WideNeighbourLengthBySubTlv) {
  struct Case {
    int subTlv;  // -1: no traffic-engineering parameters
    int32_t length;
  };
  const Case cases[] = {
      {-1, 0},    {0x00, 11}, {0x01, 17}, {0x02, 17}, {0x04, 17},
      {0x08, 45}, {0x10, 17}, {0x20, 17}, {0x3F, 75},  // 11 + 5 x 6 + 34
  };
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
  for (const Case& c : cases) {
    auto* n = AddNeighbor(lsp);
    auto* te = dynamic_cast<qor::travex::CTeParams*>(n->GetObject(ClassId(qor::travex::CTeParams::CLASS_ID)));
    ASSERT_NE(te, nullptr);
    if (c.subTlv < 0)
      te->MarkDelete(true, true);
    else
      te->SetSubTlv(static_cast<uint16_t>(c.subTlv));
    EXPECT_EQ(n->GetWideNeighborTlvLength(), c.length) << c.subTlv;
  }
}

// A run of equal entries placed at once gives what placing each in turn
// gives: the segments begun and the bytes left.
TEST_F(IsisValidationTest, BudgetRunsMatchEntryByEntry) {
  for (int64_t fresh : {73, 273, 1465}) {
    for (int64_t firstLess : {2, 17, 60}) {
      for (int64_t size : {6, 12, 13, 21, 51, 52}) {
        for (uint64_t count : {1ull, 7ull, 119ull, 120ull, 1000ull, 4321ull}) {
          LspSegmentBudget one(fresh, fresh - firstLess);
          LspSegmentBudget run(fresh, fresh - firstLess);
          // A phase before this one leaves a list half full.
          one.BeginList();
          run.BeginList();
          for (int i = 0; i < 5; ++i) one.Place(11);
          run.PlaceRun(11, 5);
          one.BeginList();
          run.BeginList();
          int64_t segments = 0;
          for (uint64_t i = 0; i < count; ++i) segments += one.Place(size) ? 1 : 0;
          EXPECT_EQ(run.PlaceRun(size, count), segments)
              << fresh << " " << firstLess << " " << size << " " << count;
          EXPECT_EQ(run.Remaining(), one.Remaining())
              << fresh << " " << firstLess << " " << size << " " << count;
          // And the next entry goes the same way.
          EXPECT_EQ(run.Place(size), one.Place(size));
        }
      }
    }
  }
}

TEST_F(IsisValidationTest, BudgetOfTheLargestBlockIsImmediate) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
  AddIpv4Routes(lsp, 0xFFFFFFFFu);
  ValidationContext ctx;
  lsp->CheckLspMaxSegments(ctx);
  ASSERT_EQ(ctx.GetFindings().size(), 1u);
  // Segment k begins at entry 120k.
  EXPECT_EQ(BudgetLines().back(),
            "Number of LSP segments 35791394 needed for 4294967295 narrow IP routes and rest info...");
}

TEST_F(IsisValidationTest, BudgetOfAnLspOffThePortIsABrokenInvariant) {
  Router r = MakeRouter(nullptr, "r1");
  CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
  ValidationContext ctx;
  try {
    lsp->CheckLspMaxSegments(ctx);
    ADD_FAILURE() << "no assertion";
  } catch (const CQorLogicError& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid Port while trying to check LSP max segments."),
              std::string::npos)
        << e.what();
  }
}

// ---------------------------------------------------------------- port checks

TEST_F(IsisValidationTest, FindingsOfAFaultyRouterInOrder) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  r.cfg->SetSystemId(CMacAddress("00:00:00:00:10:01"));
  r.cfg->SetLevel(CIsisRouterConfig::LEVEL1);
  r.cfg->SetMetricMode(CIsisRouterConfig::NARROW);
  r.cfg->SetTeRouterId(CIpAddress("1.1.1.1"));
  r.cfg->SetArea3("490003");
  // The router's own LSP with another TE router id, of the other level, as
  // a pseudonode, with routes of both families.
  CIsisLspConfig* own = MakeLsp(r.cfg, "own");
  own->SetSystemId(CMacAddress("00:00:00:00:10:01"));
  own->SetTeRouterId(CIpAddress("2.2.2.2"));
  own->SetLevel(CIsisLspConfig::LEVEL2);
  own->SetNeighborPseudonodeId(1);
  AddIpv4Routes(own, 1);
  AddIpv6Routes(own, 1);
  // The same LSP again, without routes or TE router id.
  CIsisLspConfig* again = MakeLsp(r.cfg, "again");
  again->SetSystemId(CMacAddress("00:00:00:00:10:01"));
  again->SetLevel(CIsisLspConfig::LEVEL2);
  again->SetNeighborPseudonodeId(1);
  // A second router with the same LSP: not a duplicate; an IPv6 router with
  // IPv4 routes.
  Router r2 = MakeRouter(p1, "r2");
  r2.cfg->SetIpVersion(CIsisRouterConfig::IPV6);
  CIsisLspConfig* other = MakeLsp(r2.cfg, "other");
  other->SetSystemId(CMacAddress("00:00:00:00:10:01"));
  other->SetLevel(CIsisLspConfig::LEVEL2);
  AddIpv4Routes(other, 1);

  const std::string sid = "00:00:00:00:10:01";
  std::vector<std::string> expected;
  for (const std::string& m : {
           Msg(msg::kArea2BeforeArea3, {"r1", "p1"}),
           Msg(msg::kIpv4RouterWithIpv6Routes, {"r1", "p1"}),
           Msg(msg::kNarrowMetricWithIpv6Routes, {"r1", "p1"}),
           Msg(msg::kTeRouterIdMismatch, {"r1", "own", sid, "p1"}),
           Msg(msg::kLspLevelMismatch, {"own", "r1", "p1"}),
           Msg(msg::kPseudonodeWithRoutes, {"own", "r1", "p1"}),
           Msg(msg::kLspLevelMismatch, {"again", "r1", "p1"}),
           Msg(msg::kDuplicateLspSystemId, {"again", "r1", "p1", "2", "1", sid}),
           Msg(msg::kIpv6RouterWithIpv4Routes, {"r2", "p1"}),
       })
    expected.push_back("error " + m);
  EXPECT_EQ(Findings(*p1, "ISISPort"), expected);
  EXPECT_EQ(Lines("user.ISIS", LOG_INFO), (std::vector<std::string>{
                                              Msg(msg::kValidatingPort, {"p1"}),
                                              Msg(msg::kValidatingPortComplete, {"p1"}),
                                          }));
}

TEST_F(IsisValidationTest, AreasMustHoldThreeToFourteenBytes) {
  struct Case {
    const char* area1;
    const char* area2;
    const char* area3;
    std::vector<std::string> expected;
  };
  // Texts the host's validators would refuse are forced in; an odd number
  // of digits is read with a leading 0.
  const Case cases[] = {
      {"000001", "", "", {}},
      {"0123456789abcdef0123456789AB", "00001", "", {}},
      {"", "", "", {Msg(msg::kArea1Length, {"", "r1", "p1"})}},
      {"000001", "49", "", {Msg(msg::kArea2Length, {"49", "r1", "p1"})}},
      {"0123456789abcdef0123456789ABC",
       "",
       "",
       {Msg(msg::kArea1Length, {"0123456789abcdef0123456789ABC", "r1", "p1"})}},
      {"000001",
       "",
       "4900",
       {Msg(msg::kArea3Length, {"4900", "r1", "p1"}), Msg(msg::kArea2BeforeArea3, {"r1", "p1"})}},
      {"000001", "", "490003", {Msg(msg::kArea2BeforeArea3, {"r1", "p1"})}},
      {"00zz01", "", "", {Msg(msg::kArea1Length, {"00zz01", "r1", "p1"})}},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    ForceText(*r.cfg, CIsisRouterConfig::PROP_AREA1, c.area1);
    ForceText(*r.cfg, CIsisRouterConfig::PROP_AREA2, c.area2);
    ForceText(*r.cfg, CIsisRouterConfig::PROP_AREA3, c.area3);
    std::vector<std::string> expected;
    for (const std::string& m : c.expected) expected.push_back("error " + m);
    EXPECT_EQ(Findings(*p1, "ISISPort"), expected) << c.area1 << "/" << c.area2 << "/" << c.area3;
  }
}

TEST_F(IsisValidationTest, LevelsAndMetricModes) {
  struct Case {
    uint8_t routerLevel;
    uint8_t lspLevel;
    uint8_t ipVersion;
    uint8_t metricMode;
    bool ipv6Routes;
    std::vector<uint64_t> expected;
  };
  const Case cases[] = {
      {CIsisRouterConfig::LEVEL1_AND_2,
       CIsisLspConfig::LEVEL1,
       CIsisRouterConfig::IPV4,
       CIsisRouterConfig::NARROW,
       false,
       {}},
      {CIsisRouterConfig::LEVEL1_AND_2,
       CIsisLspConfig::LEVEL2,
       CIsisRouterConfig::IPV4,
       CIsisRouterConfig::NARROW,
       false,
       {}},
      {CIsisRouterConfig::LEVEL1,
       CIsisLspConfig::LEVEL2,
       CIsisRouterConfig::IPV4,
       CIsisRouterConfig::NARROW,
       false,
       {msg::kLspLevelMismatch}},
      {CIsisRouterConfig::LEVEL2,
       CIsisLspConfig::LEVEL2,
       CIsisRouterConfig::IPV6,
       CIsisRouterConfig::NARROW,
       true,
       {msg::kNarrowMetricWithIpv6Routes}},
      {CIsisRouterConfig::LEVEL2,
       CIsisLspConfig::LEVEL2,
       CIsisRouterConfig::IPV6,
       CIsisRouterConfig::WIDE,
       true,
       {}},
      {CIsisRouterConfig::LEVEL2,
       CIsisLspConfig::LEVEL2,
       CIsisRouterConfig::IPV4_AND_IPV6,
       CIsisRouterConfig::NARROW_AND_WIDE,
       true,
       {}},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    r.cfg->SetLevel(c.routerLevel);
    r.cfg->SetIpVersion(c.ipVersion);
    r.cfg->SetMetricMode(c.metricMode);
    CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
    lsp->SetLevel(c.lspLevel);
    if (c.ipv6Routes) AddIpv6Routes(lsp, 1);
    ValidationContext ctx;
    GetIsisProtocolConfigImpl().DoValidatePort(ctx, p1, {r.cfg}, {});
    std::vector<uint64_t> ids;
    for (const ValidationFinding& f : ctx.GetFindings()) {
      if (f.message == Msg(msg::kLspLevelMismatch, {"lsp1", "r1", "p1"}))
        ids.push_back(msg::kLspLevelMismatch);
      else if (f.message == Msg(msg::kNarrowMetricWithIpv6Routes, {"r1", "p1"}))
        ids.push_back(msg::kNarrowMetricWithIpv6Routes);
      else
        ADD_FAILURE() << f.message;
    }
    EXPECT_EQ(ids, c.expected) << int(c.routerLevel) << int(c.lspLevel) << int(c.metricMode);
  }
}

TEST_F(IsisValidationTest, PortWithoutConfigurationsSaysNothing) {
  CPort* p1 = MakePort("p1");
  ValidationContext ctx;
  GetIsisProtocolConfigImpl().DoValidatePort(ctx, p1, {}, {});
  EXPECT_TRUE(ctx.GetFindings().empty());
  EXPECT_TRUE(Lines("user.ISIS", LOG_INFO).empty());
}

TEST_F(IsisValidationTest, OneIsisRouterOnASonetPort) {
  CPort* p1 = MakePort("p1");
  auto* phy = Make<qor::core::CLinkLayerPhy>(qor::core::CLinkLayerPhy::CLASS_ID, p1);
  EXPECT_EQ(phy->GetPhyKind(), qor::core::CPhy::KIND_ETHERNET);
  phy->SetPhyKind(qor::core::CPhy::KIND_SONET);
  MakeRouter(p1, "r1");
  // A router without an IS-IS configuration does not count.
  Make(qor::core::CRouter::CLASS_ID, isis_test::Project())
      ->AddObject(*p1, RelationType(qor::core::RELATION_DEVICE_PORT));
  EXPECT_TRUE(Findings(*p1, "ISISPort").empty());

  MakeRouter(p1, "r2");
  const std::vector<std::string> once{"error " + Msg(msg::kOneRouterOnSonet, {"p1"})};
  EXPECT_EQ(Findings(*p1, "ISISPort"), once);
  MakeRouter(p1, "r3");
  EXPECT_EQ(Findings(*p1, "ISISPort"), once);

  // Another card is not looked at.
  phy->SetPhyKind(qor::core::CPhy::KIND_ETHERNET);
  EXPECT_TRUE(Findings(*p1, "ISISPort").empty());
}

TEST_F(IsisValidationTest, ProtocolIsUpOnlyInStateUp) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  for (uint16_t state = CIsisRouterConfig::NONE; state <= CIsisRouterConfig::GR_HELPER; ++state) {
    r.cfg->SetRouterState(state);
    EXPECT_EQ(GetIsisProtocolConfigImpl().IsProtocolUp(r.cfg), state == CIsisRouterConfig::UP) << state;
  }
  EXPECT_EQ(Lines("morvane.routing.isis", LOG_DEBUG).back(),
            "***************ISIS IsProtocolUp()***************");
}

// After an apply, what counts as a change below the router configurations.
// Neighbours, their TE parameters and network blocks count too: each of
// them can make an LSP outgrow its size.
TEST_F(IsisValidationTest, ChildrenChangedSinceTheLastApply) {
  struct Case {
    const char* change;
    bool dirty;
  };
  const Case cases[] = {
      {"nothing", false},
      {"router", true},
      {"lsp", true},
      {"route block", true},
      {"route block removed", true},
      {"network count", true},
      {"prefix length", true},
      {"ipv6 network count", true},
      {"neighbour", true},
      {"neighbour added", true},
      {"neighbour removed", true},
      {"neighbour TE parameters", true},
      {"router's TE parameters", false},
  };
  for (const Case& c : cases) {
    Reset();
    CPort* p1 = MakePort("p1");
    Router r = MakeRouter(p1, "r1");
    CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
    auto* v4 = AddIpv4Routes(lsp, 10);
    auto* v6 = AddIpv6Routes(lsp, 10);
    auto* n = AddNeighbor(lsp);
    CObjectChangeTracker::Instance().Commit();
    const std::string what = c.change;
    auto* net4 = dynamic_cast<qor::core::CIpv4NetworkBlock*>(
        v4->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)));
    auto* net6 = dynamic_cast<qor::core::CIpv6NetworkBlock*>(
        v6->GetObject(ClassId(qor::core::CIpv6NetworkBlock::CLASS_ID)));
    auto* te = dynamic_cast<qor::travex::CTeParams*>(n->GetObject(ClassId(qor::travex::CTeParams::CLASS_ID)));
    if (what == "router") r.cfg->SetHelloInterval(20);
    if (what == "lsp") lsp->SetLevel(CIsisLspConfig::LEVEL1);
    if (what == "route block") v4->SetMetric(20);
    if (what == "route block removed") v6->MarkDelete(true, true);
    if (what == "network count") net4->SetNetworkCount(11);
    if (what == "prefix length") net4->SetPrefixLength(25);
    if (what == "ipv6 network count") net6->SetNetworkCount(11);
    if (what == "neighbour") n->SetWideMetric(20);
    if (what == "neighbour added") AddNeighbor(lsp);
    if (what == "neighbour removed") n->MarkDelete(true, true);
    if (what == "neighbour TE parameters") te->SetSubTlv(0x08);
    if (what == "router's TE parameters")
      r.cfg->GetObject(ClassId(qor::isis::CIsisLevel1TeParams::CLASS_ID))
          ->Set(qor::travex::CTeParams::PROP_SUB_TLV, uint16_t{1});
    EXPECT_EQ(GetIsisProtocolConfigImpl().IsProtocolConfigChildrenDirty(p1, {r.cfg}, {}), c.dirty)
        << c.change;
  }
}

// A change confined to a network block is validated, so the budget refuses
// an LSP that has outgrown its size before it is applied.
TEST_F(IsisValidationTest, OutgrownLspIsFoundAfterTheLastApply) {
  CPort* p1 = MakePort("p1");
  Router r = MakeRouter(p1, "r1");
  CIsisLspConfig* lsp = MakeLsp(r.cfg, "lsp1");
  auto* v4 = AddIpv4Routes(lsp, 100);
  CObjectChangeTracker::Instance().Commit();
  EXPECT_TRUE(Findings(*p1, "ISISPort").empty());
  EXPECT_EQ(Lines("morvane.routing.isis", LOG_DEBUG).back(),
            "DoValidatePort not required on p1 for content ISIS");

  dynamic_cast<qor::core::CNetworkBlock*>(v4->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)))
      ->SetNetworkCount(40000);
  EXPECT_EQ(
      Findings(*p1, "ISISPort"),
      (std::vector<std::string>{"error " + Msg(msg::kLspSizeTooSmall, {"rc-r1", "1492", "p1", "lsp1"})}));
}

// ---------------------------------------------------------------- port group

class IsisPortGroupTest : public IsisValidationTest {
 protected:
  // A group of the ports, in order; a null port is a member without one.
  static CScriptable* MakeGroup(const std::vector<CPort*>& ports) {
    CScriptable* group = Make(qor::core::CPhysicalPortGroup::CLASS_ID, isis_test::Project());
    for (CPort* p : ports) {
      CScriptable* member = Make(qor::core::CPortGroupMember::CLASS_ID, group);
      if (p) member->AddObject(*p, RelationType(qor::core::RELATION_GROUP_MEMBER_PORT));
    }
    return group;
  }
  // Routers with addresses and MACs of their own, so a case shows only the
  // duplicates it makes.
  static Router Unique(CPort* port, const std::string& name, int n) {
    Router r = MakeRouter(port, name);
    r.cfg->SetSystemId(CMacAddress("00:00:00:00:00:" + std::to_string(10 + n)));
    r.eth->SetSourceMac(CMacAddress("00:00:01:00:00:" + std::to_string(10 + n)));
    r.ipv4->SetAddress(CIpAddress("192.0.2." + std::to_string(10 + n)));
    return r;
  }
  static qor::core::CIpv6If* AddIpv6(Router& r, const std::string& address) {
    auto* v6 = Make<qor::core::CIpv6If>(qor::core::CIpv6If::CLASS_ID, r.router);
    v6->SetAddress(CIpv6Address(address));
    v6->AddObject(*r.eth, RelationType(qor::core::RELATION_STACKED_ON));
    r.cfg->AddObject(*v6, RelationType(qor::core::RELATION_USES_IF));
    return v6;
  }
};

TEST_F(IsisPortGroupTest, ThreeRoutersWithOneSystemIdGiveTwoErrors) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  Router a = Unique(p1, "r1", 1);
  Router b = Unique(p2, "r2", 2);
  Router c = Unique(p2, "r3", 3);
  for (Router* r : {&a, &b, &c}) r->cfg->SetSystemId(CMacAddress("00:00:00:00:00:99"));
  CScriptable* group = MakeGroup({p1, p2});
  const std::string twice = "error " + Msg(msg::kPortGroupDuplicateSystemId, {"p1, p2", "00:00:00:00:00:99"});
  EXPECT_EQ(Findings(*group, "ISISPortGroup"), (std::vector<std::string>{twice, twice}));
  EXPECT_EQ(Lines("user.ISIS", LOG_INFO), (std::vector<std::string>{
                                              Msg(msg::kValidatingPortGroup, {"p1, p2"}),
                                              Msg(msg::kValidatingPortGroupComplete, {"p1, p2"}),
                                          }));
}

TEST_F(IsisPortGroupTest, DuplicatesOfEachKindInRouterOrder) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  Router a = Unique(p1, "r1", 1);
  Router b = Unique(p2, "r2", 2);
  a.cfg->SetIpVersion(CIsisRouterConfig::IPV4_AND_IPV6);
  b.cfg->SetIpVersion(CIsisRouterConfig::IPV4_AND_IPV6);
  AddIpv6(a, "2001:db8::1");
  AddIpv6(a, "fe80::1");
  // r2's second (link-local) address is r1's first: one set for both kinds.
  AddIpv6(b, "fe80::2");
  AddIpv6(b, "2001:db8::1");
  b.ipv4->SetAddress(a.ipv4->GetAddress());
  b.eth->SetSourceMac(a.eth->GetSourceMac());
  // The first member has no port: the list starts with a separator.
  CScriptable* group = MakeGroup({nullptr, p1, p2});
  const std::string ports = ", p1, p2";
  EXPECT_EQ(Findings(*group, "ISISPortGroup"),
            (std::vector<std::string>{
                "error " + Msg(msg::kPortGroupDuplicateIpv4, {ports, "192.0.2.11"}),
                "error " + Msg(msg::kPortGroupDuplicateLinkLocal, {ports, "2001:db8::1"}),
                "error " + Msg(msg::kPortGroupDuplicateMac, {ports, "00:00:01:00:00:11"}),
            }));
  EXPECT_EQ(Lines("user.ISIS", LOG_INFO).front(), Msg(msg::kValidatingPortGroup, {ports}));
}

TEST_F(IsisPortGroupTest, OnlyRoutersWithTwoIpv6InterfacesAndAnEthernetTakePart) {
  CPort* p1 = MakePort("p1");
  Router a = Unique(p1, "r1", 1);
  Router b = Unique(p1, "r2", 2);
  Router c = Unique(p1, "r3", 3);
  AddIpv6(a, "2001:db8::1");
  AddIpv6(a, "fe80::1");
  AddIpv6(b, "2001:db8::1");  // one IPv6 interface
  for (const char* address : {"2001:db8::1", "fe80::1", "fe80::3"}) AddIpv6(c, address);  // three
  // A router without Ethernet II with another's MAC has none to compare.
  isis_test::RouterSpec bare;
  bare.name = "r4";
  bare.ethernet = false;
  Router d = isis_test::MakeRouter(p1, bare);
  d.cfg->SetSystemId(CMacAddress("00:00:00:00:00:44"));
  d.ipv4->SetAddress(CIpAddress("192.0.2.44"));
  CScriptable* group = MakeGroup({p1});
  EXPECT_TRUE(Findings(*group, "ISISPortGroup").empty());
}

TEST_F(IsisPortGroupTest, UnchangedGroupIsNotValidated) {
  CPort* p1 = MakePort("p1");
  Router a = Unique(p1, "r1", 1);
  Router b = Unique(p1, "r2", 2);
  b.cfg->SetSystemId(a.cfg->GetSystemId());
  CScriptable* group = MakeGroup({p1});
  CObjectChangeTracker::Instance().Commit();
  EXPECT_TRUE(Findings(*group, "ISISPortGroup").empty());
  EXPECT_EQ(Lines("morvane.routing.isis", LOG_DEBUG).back(), "IsPortGroupValidationRequired = 0");

  b.cfg->SetHelloInterval(20);
  EXPECT_EQ(Findings(*group, "ISISPortGroup").size(), 1u);
}

// Routers applied on ports of their own were never checked against one
// another: a group that gains their ports is validated, however unchanged
// they are; once applied, it is not again.
TEST_F(IsisPortGroupTest, GroupThatGainedAPortIsValidated) {
  CPort* p1 = MakePort("p1");
  CPort* p2 = MakePort("p2");
  CPort* p3 = MakePort("p3");
  Router a = Unique(p1, "r1", 1);
  Router b = Unique(p2, "r2", 2);
  Router c = Unique(p3, "r3", 3);
  b.cfg->SetSystemId(a.cfg->GetSystemId());
  c.cfg->SetSystemId(a.cfg->GetSystemId());
  CObjectChangeTracker::Instance().Commit();
  const std::string one = "error " + Msg(msg::kPortGroupDuplicateSystemId, {"p1, p2", "00:00:00:00:00:11"});

  CScriptable* group = MakeGroup({p1, p2});
  EXPECT_EQ(Findings(*group, "ISISPortGroup"), std::vector<std::string>{one});
  CObjectChangeTracker::Instance().Commit();
  EXPECT_TRUE(Findings(*group, "ISISPortGroup").empty());

  // A member that now names another port.
  CScriptable* second = group->GetObjects(ClassId(qor::core::CPortGroupMember::CLASS_ID))[1];
  const RelationType memberPort(qor::core::RELATION_GROUP_MEMBER_PORT);
  second->RemoveObject(*p2, memberPort);
  second->AddObject(*p3, memberPort);
  EXPECT_EQ(Findings(*group, "ISISPortGroup"),
            (std::vector<std::string>{
                "error " + Msg(msg::kPortGroupDuplicateSystemId, {"p1, p3", "00:00:00:00:00:11"})}));
  CObjectChangeTracker::Instance().Commit();

  // A member that went: validated, with nothing left to repeat.
  second->MarkDelete(true, true);
  LoggerTestInterface::ClearEntries();
  EXPECT_TRUE(Findings(*group, "ISISPortGroup").empty());
  const std::vector<std::string> debug = Lines("morvane.routing.isis", LOG_DEBUG);
  EXPECT_NE(std::find(debug.begin(), debug.end(), "IsPortGroupValidationRequired = 1"), debug.end());
}

TEST_F(IsisPortGroupTest, InterfaceChecksRunForEveryRouter) {
  CPort* p1 = MakePort("p1");
  Router a = Unique(p1, "r1", 1);
  Router b = Unique(p1, "r2", 2);
  a.eth->SetSourceMac(CMacAddress("01:00:5E:00:00:01"));
  b.ipv4->SetAddress(CIpAddress("192.0.2.0"));
  CScriptable* group = MakeGroup({p1});
  EXPECT_EQ(Findings(*group, "ISISPortGroup"),
            (std::vector<std::string>{"error " + Msg(0x06000002, {"r1", "p1"}),
                                      "error " + Msg(0x06000010, {"192.0.2.0", "ISIS", "r2", "p1"})}));
}

}  // namespace
