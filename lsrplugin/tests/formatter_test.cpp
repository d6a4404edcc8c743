// The ResourceFormatter appenders and the templates they fill.
#include <gtest/gtest.h>

#include "IsisMessages.h"
#include "ResourceFormatterAppenders.h"

// Declared by hand with C linkage, so the name must match the plugin's exported function exactly.
extern "C" int PluginRegister();

namespace {

using qor::framework::ResourceFormatter;

class FormatterTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share one registration.
  static void SetUpTestSuite() { PluginRegister(); }
};

TEST_F(FormatterTest, FillsCommandFailedTemplate) {
  ResourceFormatter f(qor::isis::msg::kCommandOnPortFailed);
  // Arguments fill the template in the order they are added, and both C strings and std::string
  // are taken.
  f << "Stop Hellos" << std::string("P1");
  EXPECT_EQ(f.ToString(), "Stop Hellos on port P1 failed.");
  EXPECT_EQ((ResourceFormatter(0x0E00000B) << "Resume Hellos"
                                           << "P2")
                .ToString(),
            "Resume Hellos on port P2 complete.");
}

struct PadCase {
  size_t width;
  char fill;
  uint32_t value;
  const char* expected;
};

TEST_F(FormatterTest, MinimumWidthAndFill) {
  const PadCase cases[] = {
      {3, '0', 7, "007"},
      {3, '0', 12345, "12345"},  // longer than the width: unchanged
      {0, ' ', 7, "7"},
      {4, '*', 123, "*123"},
  };
  for (const auto& c : cases) {
    ResourceFormatter f(qor::isis::msg::kValidatingPort);
    // Width and fill are set before the value is added, because the stored argument is already
    // padded: 123 at width 4 becomes "*123", filled on the left.
    f.SetMinWidth(c.width);
    f.SetFillChar(c.fill);
    f << c.value;
    ASSERT_EQ(f.GetArguments().size(), 1u);
    EXPECT_EQ(f.GetArguments()[0], c.expected);
  }
  ResourceFormatter text(qor::isis::msg::kValidatingPort);
  text.SetMinWidth(5);
  text << "ab";
  // Text is padded too, and the fill is a space unless set: width 5 less two letters leaves three.
  EXPECT_EQ(text.GetArguments()[0], "   ab");
}

TEST_F(FormatterTest, ValueKinds) {
  ResourceFormatter f(qor::isis::msg::kDuplicateLspSystemId);
  const char* none = nullptr;
  const uint8_t level = 2;  // an 8-bit value prints as a number
  // A null C string becomes an empty argument but keeps its place, so the later values do not
  // shift.
  f << none << std::string("r1") << int32_t{-5} << level << uint32_t{4294967295u} << "x";
  EXPECT_EQ(f.GetArguments(), (std::vector<std::string>{"", "r1", "-5", "2", "4294967295", "x"}));
  EXPECT_EQ(
      f.ToString(),
      "ISIS LSP  on ISIS router r1 port -5 level 2 and pseudonode 4294967295 have duplicated System IDs x.");
}

}  // namespace
