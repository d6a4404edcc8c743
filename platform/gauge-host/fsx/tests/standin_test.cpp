/*
 * Checks the scripted simulator by calling it as a gauge module would, through typed entries of
 * the panel table. Each test scripts values with the setters, calls a slot, then compares what
 * came back and often what was recorded. The scripted state is shared by the whole process, so the
 * fixture resets it around each test; expected call counts rely on that empty log.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "fsx/standin.h"
#include "fsx/standin_test.h"

namespace {

using namespace fsx;
namespace sim = fsx::standin;
namespace simtest = fsx::standin::testing;

class StandinTest : public ::testing::Test {
 protected:
  void SetUp() override { simtest::Reset(); }
  // The second reset keeps scripted values, and a recording switch left off, from reaching
  // whatever runs next in the process.
  void TearDown() override { simtest::Reset(); }

  const PanelFunctionTable* table = sim::GetPanelTable();

  // Starts from a zeroed record, so previous is zero in the returned copy. Each use adds one
  // refresh call to the log, which matters to tests that count calls.
  VariableRecord Refresh(std::uint32_t token) {
    VariableRecord r{};
    r.token = token;
    PanelEntry<kSlotRefreshTokenVariable>(table)(&r);
    return r;
  }
};

// The expected numbers are the simulator's byte offsets divided by 4, for example 44 / 4 = 11 and
// 316 / 4 = 79. They pin the layout, because a shifted slot would make a module call the wrong
// routine.
TEST_F(StandinTest, SlotsAreByteOffsetsOverFour) {
  EXPECT_EQ(kSlotIsPanelWindowVisible, 11u);
  EXPECT_EQ(kSlotElementListQuery, 24u);
  EXPECT_EQ(kSlotElementListKill, 31u);
  EXPECT_EQ(kSlotBindNamedVariable, 39u);
  EXPECT_EQ(kSlotRefreshTokenVariable, 40u);
  EXPECT_EQ(kSlotExecuteCalculator, 69u);
  EXPECT_EQ(kSlotSendPanelEvent, 79u);
  for (PanelSlot s :
       {kSlotIsPanelWindowVisible, kSlotElementListQuery, kSlotElementListInstall, kSlotElementListInitialize,
        kSlotElementListUpdate, kSlotElementListGenerate, kSlotElementListDraw, kSlotElementListKill,
        kSlotBindNamedVariable, kSlotRefreshTokenVariable, kSlotExecuteCalculator, kSlotSendPanelEvent}) {
    EXPECT_NE(table->slots[s], nullptr) << "slot " << s;
  }
  // Offset 120 gives slot 30, which lies between draw (29) and kill (31) and has no name, so it
  // has to stay null.
  EXPECT_EQ(table->slots[SlotOf(120)], nullptr);
}

TEST_F(StandinTest, ConnectModuleFillsOnlyThePanelEntry) {
  ImportTable imports{{kImportPanelTableId, nullptr}, {0, nullptr}};
  ASSERT_TRUE(sim::ConnectModule(&imports));
  EXPECT_EQ(imports.panels.table, sim::GetPanelTable());
  EXPECT_EQ(imports.end.table, nullptr);

  // An entry with another id must be refused and its table pointer left null.
  ImportTable wrong{{0x0E, nullptr}, {0, nullptr}};
  EXPECT_FALSE(sim::ConnectModule(&wrong));
  EXPECT_EQ(wrong.panels.table, nullptr);
  EXPECT_FALSE(sim::ConnectModule(nullptr));
}

TEST_F(StandinTest, TokenRefreshWritesTypeAndValue) {
  sim::SetTokenNumber(80, -12.5);
  sim::SetTokenInteger(24, 0x1090);
  sim::SetTokenText(19, "ABC");

  VariableRecord n = Refresh(80);
  EXPECT_EQ(n.type, kVariableNumber);
  EXPECT_DOUBLE_EQ(n.current.number, -12.5);

  VariableRecord i = Refresh(24);
  EXPECT_EQ(i.type, kVariableInteger);
  EXPECT_EQ(i.current.integer, 0x1090);

  VariableRecord t = Refresh(19);
  EXPECT_EQ(t.type, kVariableText);
  EXPECT_STREQ(t.current.text, "ABC");

  // Never scripted: unset and zero, so a text token is a null pointer.
  VariableRecord u = Refresh(999);
  // Both checks are needed: a token set to 0.0 also has raw 0, and the type tells it apart from
  // one that was never set.
  EXPECT_EQ(u.type, kVariableUnset);
  EXPECT_EQ(u.current.raw, 0u);
}

// One record is refreshed several times here, since previous is taken from the record itself and
// not from the simulator.
TEST_F(StandinTest, RefreshKeepsPreviousValueAndClearedTokensReadZero) {
  VariableRecord r{};
  r.token = 61;
  sim::SetTokenNumber(61, 100.0);
  PanelEntry<kSlotRefreshTokenVariable>(table)(&r);
  sim::SetTokenNumber(61, 120.0);
  PanelEntry<kSlotRefreshTokenVariable>(table)(&r);
  EXPECT_DOUBLE_EQ(r.current.number, 120.0);
  EXPECT_DOUBLE_EQ(r.previous.number, 100.0);

  sim::ClearToken(61);
  PanelEntry<kSlotRefreshTokenVariable>(table)(&r);
  EXPECT_EQ(r.current.raw, 0u);

  PanelEntry<kSlotRefreshTokenVariable>(table)(nullptr);  // ignored, recorded
  // Three refreshes of the record plus the one with a null pointer make four.
  EXPECT_EQ(simtest::CountCalls(kSlotRefreshTokenVariable), 4u);
}

TEST_F(StandinTest, TextPointersSurviveLaterChanges) {
  sim::SetTokenText(47, "IABC");
  // Refresh returns a temporary record, but the text it points to belongs to the simulator, so the
  // pointer may outlive the record.
  const char* first = Refresh(47).current.text;
  sim::SetTokenText(47, "IXYZ");
  EXPECT_STREQ(first, "IABC");
  EXPECT_STREQ(Refresh(47).current.text, "IXYZ");
}

TEST_F(StandinTest, CalculatorFillsTheAskedResults) {
  auto calc = PanelEntry<kSlotExecuteCalculator>(table);
  sim::SetExpressionValue("(E:TIME OF DAY, number)", 3.0);
  sim::SetExpressionValue("(A:AIRSPEED TRUE, knot)", -250.75);

  // Starts at a value the calculator would not give, so a result that was not written shows up.
  std::int32_t tod = -7;
  EXPECT_EQ(calc("(E:TIME OF DAY, number)", nullptr, &tod, nullptr), 1);
  EXPECT_EQ(tod, 3);

  double tas = 0;
  std::int32_t tas_int = 0;
  const char* text = nullptr;
  EXPECT_EQ(calc("(A:AIRSPEED TRUE, knot)", &tas, &tas_int, &text), 1);
  EXPECT_DOUBLE_EQ(tas, -250.75);
  // Cut toward zero; rounding down would give -251.
  EXPECT_EQ(tas_int, -250);
  ASSERT_NE(text, nullptr);

  // Starts non-zero to prove that a failed evaluation overwrites the result with 0.
  double unknown = 5.0;
  EXPECT_EQ(calc("(A:NOTHING, bool)", &unknown, nullptr, nullptr), 0);
  EXPECT_EQ(unknown, 0.0);
  EXPECT_EQ(calc(nullptr, &unknown, nullptr, nullptr), 0);

  auto calls = simtest::CallsTo(kSlotExecuteCalculator);
  // Two known expressions, one unknown and one null: failed evaluations are recorded as well.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].text, "(E:TIME OF DAY, number)");
  EXPECT_EQ(calls[0].value, simtest::kAskedInteger);
  EXPECT_EQ(calls[1].value, simtest::kAskedNumber | simtest::kAskedInteger | simtest::kAskedText);
}

TEST_F(StandinTest, CalculatorClampsIntegerResults) {
  auto calc = PanelEntry<kSlotExecuteCalculator>(table);
  struct Case {
    double value;
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int before the
    // minus applies. The values 2.9 and -2.9 show that the cut goes toward zero on both sides.
    std::int32_t integer;
  } cases[] = {{1e12, 2147483647}, {-1e12, -2147483647 - 1}, {2.9, 2}, {-2.9, -2}};
  for (const Case& c : cases) {
    sim::SetExpressionValue("X", c.value);
    std::int32_t out = 0;
    calc("X", nullptr, &out, nullptr);
    EXPECT_EQ(out, c.integer) << c.value;
  }
}

TEST_F(StandinTest, PanelWindowVisibility) {
  auto visible = PanelEntry<kSlotIsPanelWindowVisible>(table);
  EXPECT_EQ(visible(0), 0);
  // Window id 0 is an ordinary id here and not a wildcard: showing it leaves window 7 hidden.
  sim::SetPanelWindowVisible(0, true);
  sim::SetPanelWindowVisible(12345, true);
  EXPECT_EQ(visible(0), 1);
  EXPECT_EQ(visible(12345), 1);
  EXPECT_EQ(visible(7), 0);
  sim::SetPanelWindowVisible(0, false);
  EXPECT_EQ(visible(0), 0);
  auto calls = simtest::CallsTo(kSlotIsPanelWindowVisible);
  ASSERT_EQ(calls.size(), 5u);
  // The third query is the one for 12345; the calls before it both asked for window 0.
  EXPECT_EQ(calls[2].number, 12345u);
}

TEST_F(StandinTest, NamedVariableBinding) {
  auto bind = PanelEntry<kSlotBindNamedVariable>(table);
  unsigned char block[32] = {};
  VariableRecord r{};
  r.pointer = &r;  // stale content must not survive a failed bind
  EXPECT_EQ(bind(&r, "KAVOR_SHARED_DATA"), 0);
  EXPECT_EQ(r.pointer, nullptr);

  sim::PublishNamedVariable("KAVOR_SHARED_DATA", block);
  EXPECT_EQ(bind(&r, "KAVOR_SHARED_DATA"), 1);
  EXPECT_EQ(r.pointer, block);
  // Names are compared exactly, so the lower-case spelling is a different, unpublished variable.
  EXPECT_EQ(bind(&r, "kavor_shared_data"), 0);
  EXPECT_EQ(bind(nullptr, "KAVOR_SHARED_DATA"), 0);
  EXPECT_EQ(bind(&r, nullptr), 0);

  sim::WithdrawNamedVariable("KAVOR_SHARED_DATA");
  // Withdrawing affects binds made from now on; a record bound earlier would keep its pointer
  // until it is bound again.
  EXPECT_EQ(bind(&r, "KAVOR_SHARED_DATA"), 0);
  EXPECT_EQ(simtest::CallsTo(kSlotBindNamedVariable)[0].text, "KAVOR_SHARED_DATA");
}

TEST_F(StandinTest, ElementListRoutinesAndEventsAreRecordedInOrder) {
  StaticImageElement element{};
  PanelEntry<kSlotElementListQuery>(table)(&element);
  PanelEntry<kSlotElementListInstall>(table)(&element, 0x1234);
  PanelEntry<kSlotElementListInitialize>(table)(&element);
  PanelEntry<kSlotElementListUpdate>(table)(&element);
  PanelEntry<kSlotElementListGenerate>(table)(&element, 3);
  PanelEntry<kSlotElementListDraw>(table)(&element);
  PanelEntry<kSlotElementListKill>(table)(&element);
  EXPECT_EQ(PanelEntry<kSlotSendPanelEvent>(table)(0x100C5, 0), 1);

  auto calls = simtest::Calls();
  ASSERT_EQ(calls.size(), 8u);
  const PanelSlot order[] = {kSlotElementListQuery,  kSlotElementListInstall,  kSlotElementListInitialize,
                             kSlotElementListUpdate, kSlotElementListGenerate, kSlotElementListDraw,
                             kSlotElementListKill,   kSlotSendPanelEvent};
  // Stops at seven because the eighth call is the panel event, which carries no element pointer
  // and is checked separately below.
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(calls[i].slot, order[i]);
    EXPECT_EQ(calls[i].pointer, &element);
  }
  // The value field depends on the slot: the resource for install, the phase for generate.
  EXPECT_EQ(calls[1].value, 0x1234u);
  EXPECT_EQ(calls[4].value, 3u);
  EXPECT_EQ(calls[7].slot, kSlotSendPanelEvent);
  EXPECT_EQ(calls[7].number, 0x100C5u);
}

TEST_F(StandinTest, RecordingCanBeSwitchedOffAndResetForgetsAll) {
  simtest::SetCallRecording(false);
  sim::SetTokenNumber(1, 1.0);
  // Still answered from the script; only the logging is off.
  Refresh(1);
  EXPECT_TRUE(simtest::Calls().empty());
  simtest::Reset();
  EXPECT_EQ(Refresh(1).current.raw, 0u);
  // Exactly one call proves two things: the reset switched recording back on, and the refresh made
  // while it was off was not kept for later.
  EXPECT_EQ(simtest::Calls().size(), 1u);
}

}  // namespace
