// The protocol object and the results handler.
#include <gtest/gtest.h>

#include "IsisProtocol.h"

namespace {

using namespace qor::framework;
using qor::isis::GetIsisProtocol;

TEST(IsisProtocol, Answers) {
  const auto& p = GetIsisProtocol();
  EXPECT_EQ(&p, &GetIsisProtocol());  // one instance
  EXPECT_EQ(p.GetProtocolFlags(), 0u);
  EXPECT_EQ(p.GetProtocolName(), "Isis");
  EXPECT_EQ(p.GetProtocolCategory(), "Routing");
  EXPECT_EQ(p.GetProtocolVersion(), 1u);
  EXPECT_EQ(p.GetProtocolLayer(), 5u);
  EXPECT_EQ(p.GetStartOrder(), 3u);
  EXPECT_EQ(p.GetStopOrder(), 3u);
  EXPECT_EQ(p.GetManagedProtocolConfigType(), std::vector<ClassId>{ClassId(0x0E003000)});
}

TEST(IsisProtocol, CommandPairsAppendFivePairs) {
  std::vector<ClassId> first{ClassId(1)}, second{ClassId(2)};
  EXPECT_EQ(GetIsisProtocol().GetCommandPairs(first, second), ClassId(0x0E003000));
  EXPECT_EQ(first, (std::vector<ClassId>{1, 0x0E011000, 0x0E016000, 0x0E015000, 0x0E018000, 0x0E014000}));
  EXPECT_EQ(second, (std::vector<ClassId>{2, 0x0E012000, 0x0E017000, 0x0E017000, 0x0E017000, 0x0E013000}));
  // The routing-protocol base appends nothing and answers 0.
  struct Plain : qor::travex::CRoutingProtocol {
    std::string GetProtocolName() const override { return "x"; }
  } plain;
  std::vector<ClassId> a, b;
  EXPECT_EQ(plain.GetCommandPairs(a, b), ClassId(0));
  EXPECT_TRUE(a.empty() && b.empty());
}

TEST(IsisProtocol, StartStopAllAndClearResultsGoToTheRoutingCore) {
  qor::travex::CStartStopRoutingProtocol::ClearRequests();
  qor::travex::CResultsClearRoutingCommand::ClearRequests();
  GetIsisProtocol().StartStopProtocol(true);
  GetIsisProtocol().StartStopProtocol(false);
  GetIsisProtocol().ClearResult();
  const auto& ss = qor::travex::CStartStopRoutingProtocol::GetRequests();
  ASSERT_EQ(ss.size(), 2u);
  EXPECT_TRUE(ss[0].start);
  EXPECT_FALSE(ss[1].start);
  EXPECT_EQ(ss[0].protocolName, "Isis");
  EXPECT_EQ(ss[0].configClass, ClassId(0x0E003000));
  EXPECT_EQ(qor::travex::CResultsClearRoutingCommand::GetRequests(),
            (std::vector<std::vector<std::string>>{{"Isis"}}));
}

TEST(IsisResultsHandler, NameAndResultTypesInOrder) {
  const auto& h = qor::isis::GetIsisResultsHandler();
  EXPECT_EQ(h.GetName(), "CIsisResultsHandler");
  EXPECT_EQ(h.GetResultTypes(),
            (std::vector<qor::core::ResultType>{{ClassId(0x00003000), ClassId(0x0E01A000)},
                                                {ClassId(0x01028000), ClassId(0x0E01A000)}}));
}

}  // namespace
