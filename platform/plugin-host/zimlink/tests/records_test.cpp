/*
 * Checks that records start out zero and empty, that equality reaches into nested lists and
 * addresses, and that a copy shares nothing with its source.
 */
#include "ngc1/Records.h"

#include <gtest/gtest.h>

namespace {

using namespace ngc_1_bll;

TEST(Records, DefaultsAreZeroAndEmpty) {
  IsisRouterObject r;
  EXPECT_EQ(r.routerInfo.SystemId.address, (std::array<uint8_t, 6>{}));
  EXPECT_EQ(r.routerInfo.L1WideMetric, 0u);
  EXPECT_FALSE(r.routerInfo.EnableBfd);
  EXPECT_TRUE(r.interfaceInfo.ipv4IfList.empty());
  IsisResult res;
  EXPECT_EQ(res.RxL2PsnpCount, 0u);
}

TEST(Records, EqualityIsMemberwiseAndCopiesAreIndependent) {
  StatsNotificationEntry a;
  IsisResult r;
  r.RoutingResult.BllHandle = 7;
  r.RoutingResult.States = {1, 2};
  // Larger than 32 bits, 1099511627777, so the counter's full width takes part in the comparisons.
  r.TxL2LspCount = (uint64_t(1) << 40) + 1;
  a.isisResults.push_back(r);
  a.deletedObjects.push_back({3, {4, 5}});

  StatsNotificationEntry b = a;
  EXPECT_EQ(a, b);
  b.isisResults[0].RoutingResult.States.push_back(3);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.isisResults[0].RoutingResult.States.size(), 2u);

  // Set back before each change, so that every inequality has a single cause.
  b = a;
  b.isisResults[0].TxL2LspCount -= 1;
  EXPECT_NE(a, b);
  b = a;
  b.deletedObjects[0].ParentIdList[1] = 6;
  EXPECT_NE(a, b);

  qor::travex::ProtocolResultVecStruct p, q;
  p.ngc1Results.push_back(a);
  q.ngc1Results.push_back(a);
  EXPECT_EQ(p, q);
  q.ngc1Results.clear();
  EXPECT_NE(p, q);
}

TEST(Records, NestedAddressAndEmptyMembersCompare) {
  NetworkInterfaceStack_t s;
  EthIIIf_t eth;
  eth.SourceMac.address = {0, 1, 2, 3, 4, 5};
  s.EthIIInterfaceList.push_back(eth);
  s.ifDescriptors.push_back({IF_TYPE_ETHII, 0});
  NetworkInterfaceStack_t t = s;
  EXPECT_EQ(s, t);
  // Only the last byte of an address inside a list element differs, the deepest place a comparison
  // could miss.
  t.EthIIInterfaceList[0].SourceMac.address[5] = 6;
  EXPECT_NE(s, t);

  EventListEntry e, f;
  e.controlEvents.push_back({CE_SetIsisOverLoadBit, kIsisProtocolFlag, {1, 2}});
  // Here f is still untouched, so a filled list is compared with an empty one.
  EXPECT_NE(e, f);
  f = e;
  EXPECT_EQ(e, f);
}

}  // namespace
