// "ngc_1.GetEndOfTestResults" and its "StatsNotification".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "MessageDump.h"
#include "RecordTools.h"
#include "ReplyBuilder.h"
#include "ngc_1_bll/Messages.h"
#include "ngc_1_bll/Writers.h"

namespace {

using namespace ngc_1_bll;
using testing_records::Filled;
using testing_records::Port;
using testing_records::StatsReply;

// A copy of s whose member name holds value instead (owned).
Tm_struct* Replaced(const Tm_struct& s, const std::string& name, Tm_value* value) {
  // Ownership is taken first, so value is freed even if a clone throws or s has no member called
  // name; in that case the result is a plain copy. The value can be handed over once, so name may
  // occur at most once in s.
  std::unique_ptr<Tm_value> owned(value);
  auto out = std::make_unique<Tm_struct>();
  for (int i = 0; i < s.get_member_count(); ++i) {
    if (s.get_member_name(i) == name)
      out->add_member_and_own(name, owned.release());
    else
      out->add_member_and_own(s.get_member_name(i), s.get_member(i).clone());
  }
  return out.release();
}

TEST(GetEndOfTestResults, OneUint32ProtocolFlag) {
  Message msg;
  create_req_GetEndOfTestResults(msg, kIsisProtocolFlag);
  EXPECT_EQ(msg.get_request_name(), "ngc_1.GetEndOfTestResults");
  EXPECT_EQ(msg.get_msg_type(), TMT_REQUEST);
  EXPECT_EQ(Shape(msg.get_group(1)), "{protocolList:uint32}");
  // The expected number is written out instead of using kIsisProtocolFlag, so a changed constant
  // fails here.
  EXPECT_EQ(msg.get_member_uint32(1, "protocolList"), 8u);
}

TEST(StatsNotification, EveryRecordRoundTrips) {
  // The two entries differ in list length and in values. The second counts from 90000, where
  // narrow members wrap: a uint8_t filled at 90000 holds 90000 mod 256 = 144.
  std::vector<StatsNotificationEntry> sent = {Filled<StatsNotificationEntry>(2, 1),
                                              Filled<StatsNotificationEntry>(1, 90000)};
  std::vector<StatsNotificationEntry> got;
  parse_notif_StatsNotification(StatsReply(sent), got);
  EXPECT_EQ(got, sent);
}

TEST(StatsNotification, EmptyReplyEmptiesTheList) {
  // The list starts with one entry, so the test fails if the parser appends to it or leaves it
  // alone when the reply has no entries.
  std::vector<StatsNotificationEntry> got = {Filled<StatsNotificationEntry>(1)};
  parse_notif_StatsNotification(StatsReply({}), got);
  EXPECT_TRUE(got.empty());
}

TEST(StatsNotification, TwoIsisRoutersOnly) {
  StatsNotificationEntry e;
  // The first argument is the list length: the first router gets three States and the second none,
  // so an empty nested array is covered too. Starting the second at 500 keeps the counters of the
  // two routers apart.
  e.isisResults = {Filled<IsisResult>(3, 1), Filled<IsisResult>(0, 500)};
  std::vector<StatsNotificationEntry> got;
  parse_notif_StatsNotification(StatsReply({e}), got);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].isisResults.size(), 2u);
  EXPECT_EQ(got[0].isisResults, e.isisResults);
  EXPECT_EQ(got[0].isisResults[0].RoutingResult.States.size(), 3u);
  EXPECT_TRUE(got[0].isisResults[1].RoutingResult.States.empty());
  EXPECT_TRUE(got[0].bgpResults.empty());
  EXPECT_TRUE(got[0].deletedObjects.empty());
  EXPECT_EQ(got[0], e);
}

TEST(StatsNotification, StatesKeepOrderCountersKeepAllBits) {
  IsisResult r;
  // The states are unsorted, with a zero and a repeated 3, so sorting them, dropping zeros or
  // merging duplicates would fail the comparison.
  r.RoutingResult = {42, 43, {5, 0, 3, 3, 1}};
  r.TxPtpHelloCount = 0xFFFFFFFFFFFFFFFFull;
  // This is 4294967303; cut to 32 bits it would become 7. The all-ones value above would likewise
  // change in a narrower type or in a double.
  r.RxL2PsnpCount = (uint64_t(1) << 32) + 7;
  StatsNotificationEntry e;
  e.isisResults = {r};
  std::vector<StatsNotificationEntry> got;
  parse_notif_StatsNotification(StatsReply({e}), got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].isisResults[0].RoutingResult.States, (std::vector<uint16_t>{5, 0, 3, 3, 1}));
  EXPECT_EQ(got[0].isisResults[0].TxPtpHelloCount, 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(got[0].isisResults[0].RxL2PsnpCount, (uint64_t(1) << 32) + 7);
}

// A port's "address" array of another length fills at most the record.
TEST(StatsNotification, AddressOfAnotherLengthStaysInTheRecord) {
  struct Case {
    std::vector<uint8_t> sent;
    std::array<uint8_t, 4> kept;
  };
  const Case cases[] = {
      {{10, 0, 0, 1}, {10, 0, 0, 1}},
      {{10, 0, 0, 1, 99, 98, 97, 96}, {10, 0, 0, 1}},
      {{10, 0}, {10, 0, 0, 0}},
      {{}, {0, 0, 0, 0}},
      // Far longer than the record: bytes read past it would run over the
      // stack and crash a plain build too.
      {std::vector<uint8_t>(4096, 5), {5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    Tm_struct s;
    auto* bytes = new Tm_array;
    for (uint8_t b : c.sent) bytes->add_member(b);
    s.add_member_and_own("address", bytes);
    Ipv4Address_t a;
    // Non-zero bytes beforehand show that the reader clears what the message does not supply: {10,
    // 0} must give {10, 0, 0, 0}, not {10, 0, 7, 7}.
    a.address = {7, 7, 7, 7};
    read(s, a);
    EXPECT_EQ(a.address, c.kept) << c.sent.size();
  }
}

TEST(StatsNotification, MalformedRepliesThrowAndKeepTheList) {
  // Builds a reply with one valid entry and lets change spoil that entry before it is wrapped, so
  // such a case differs from a good reply in one place.
  auto entryWith = [](const std::function<void(Tm_struct&)>& change) {
    StatsNotificationEntry e;
    // Both lists need a record, because recordWith changes the first element of the list it is
    // given.
    e.isisResults = {Filled<IsisResult>(1)};
    e.rsvpLspResults = {Filled<RsvpLspResult>(1)};
    Tm_struct* s = Port(e);
    change(*s);
    Message reply;
    reply.set_msg_type(TMT_REPLY);
    auto* list = new Tm_array;
    list->add_member_and_own(s);
    reply.add_member_and_own(1, "StatsNotification", list);
    return reply;
  };
  auto withoutMember = [](const std::string& name) {
    return [name](Tm_struct& s) {
      Tm_struct copy;
      for (int i = 0; i < s.get_member_count(); ++i)
        if (s.get_member_name(i) != name)
          copy.add_member_and_own(s.get_member_name(i), s.get_member(i).clone());
      s = copy;
    };
  };
  std::vector<std::pair<const char*, Message>> faults;
  // In an empty message the member is absent, unlike the empty array that EmptyReplyEmptiesTheList
  // accepts.
  faults.emplace_back("no StatsNotification", Message());
  Message notArray;
  notArray.add_member(1, "StatsNotification", 1u);
  faults.emplace_back("StatsNotification not an array", notArray);
  Message scalarElement;
  auto* list = new Tm_array;
  list->add_member(1u);
  scalarElement.add_member_and_own(1, "StatsNotification", list);
  faults.emplace_back("element not a structure", scalarElement);
  faults.emplace_back("entry without isisResults", entryWith(withoutMember("isisResults")));
  faults.emplace_back("entry without deletedObjects", entryWith(withoutMember("deletedObjects")));
  // The first record of one result list with one member replaced.
  auto recordWith = [](const std::string& list, const std::string& member,
                       const std::function<Tm_value*()>& make) {
    // Works from the inside out: copy the record with the member replaced, put it in a new
    // one-element array, then copy the entry with that array in place of the old list. make runs
    // at each call, so there is a fresh value to own each time.
    return [=](Tm_struct& s) {
      std::unique_ptr<Tm_struct> record(
          Replaced(s.get_member_array(list).get_member_struct(0), member, make()));
      auto* records = new Tm_array;
      records->add_member_and_own(record.release());
      std::unique_ptr<Tm_struct> entry(Replaced(s, list, records));
      s = *entry;
    };
  };
  auto uint32List = [](int n) {
    return [n]() -> Tm_value* {
      auto* a = new Tm_array;
      for (int i = 0; i < n; ++i) a->add_member(uint32_t(i));
      return a;
    };
  };
  faults.emplace_back(
      "RoutingResult not a structure",
      entryWith(recordWith("isisResults", "RoutingResult", [] { return new Tm_simple(0u); })));
  // The number 5 would fit the counter, so the refusal has to come from its 32-bit type.
  faults.emplace_back("counter of another width",
                      entryWith(recordWith("isisResults", "TxL1LspCount", [] { return new Tm_simple(5u); })));
  faults.emplace_back("counter missing", entryWith([](Tm_struct& s) {
                        const Tm_struct& router = s.get_member_array("isisResults").get_member_struct(0);
                        Tm_struct copy;
                        for (int i = 0; i < router.get_member_count(); ++i)
                          if (router.get_member_name(i) != "RxL2PsnpCount")
                            copy.add_member_and_own(router.get_member_name(i), router.get_member(i).clone());
                        auto* records = new Tm_array;
                        records->add_member_and_own(copy.clone());
                        std::unique_ptr<Tm_struct> entry(Replaced(s, "isisResults", records));
                        s = *entry;
                      }));
  faults.emplace_back("address bytes of another width",
                      entryWith(recordWith("rsvpLspResults", "DstIpAddr", [=] {
                        // Four elements is the right length, so the uint32 element type must cause
                        // the failure. A different length alone is tolerated, as
                        // AddressOfAnotherLengthStaysInTheRecord shows.
                        auto* address = new Tm_struct;
                        address->add_member_and_own("address", uint32List(4)());
                        return address;
                      })));
  faults.emplace_back("fec bytes of another width", entryWith([=](Tm_struct& s) {
                        // entryWith fills no LDP LSP records, so recordWith would find no first
                        // element; this case makes its own record.
                        LdpLspResult lsp = Filled<LdpLspResult>(2);
                        std::unique_ptr<Tm_struct> record(
                            Replaced(*std::unique_ptr<Tm_struct>(Port(lsp)), "LspFecInfo", uint32List(2)()));
                        auto* records = new Tm_array;
                        records->add_member_and_own(record.release());
                        std::unique_ptr<Tm_struct> entry(Replaced(s, "ldpLspResults", records));
                        s = *entry;
                      }));

  for (auto& fault : faults) {
    std::vector<StatsNotificationEntry> got = {Filled<StatsNotificationEntry>(1)};
    // got is passed by reference, so this copy is what tells whether a failed parse cleared the
    // list, appended to it or changed its entry.
    const auto before = got;
    EXPECT_THROW(parse_notif_StatsNotification(fault.second, got), Tm_exception) << fault.first;
    EXPECT_EQ(got, before) << fault.first;
  }
}

TEST(StatsNotification, ReadersReadByNameNotPosition) {
  // A port may send the members of a record in any order.
  IsisResult r = Filled<IsisResult>(2);
  std::unique_ptr<Tm_struct> inOrder(Port(r));
  Tm_struct reversed;
  // Reversal puts RoutingResult last and RxL2PsnpCount first; the members inside RoutingResult
  // keep their order, since it is cloned whole.
  for (int i = inOrder->get_member_count() - 1; i >= 0; --i)
    reversed.add_member_and_own(inOrder->get_member_name(i), inOrder->get_member(i).clone());
  IsisResult got;
  read(reversed, got);
  EXPECT_EQ(got, r);
}

}  // namespace
