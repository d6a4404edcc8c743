// The get-configuration-info command: category texts and the providers.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestClasses.h"
#include "qor/framework/ConfigInfo.h"

using namespace fwtest;

namespace {

// The project serves as the named object, so the test needs no class of its own.
TEST(ConfigInfoCategories, PartsJoinWithSlashesAndEmptyPartsDrop) {
  ObjectTestInterface::DestroyAllObjects();
  CScriptable* node = &CProject::Instance();
  node->SetName("n1");
  EXPECT_EQ(ConfigInfo::GetProjectCategory("ISIS"), "Project/ISIS");
  EXPECT_EQ(ConfigInfo::GetPortCategory(*node, "ISIS"), "n1/ISIS");
  EXPECT_EQ(ConfigInfo::GetInstanceCategory(*node, "", ""), "n1");
  // The object's name goes between the two texts, and an empty second text leaves no trailing
  // slash.
  EXPECT_EQ(ConfigInfo::GetInstanceCategory(*node, "p/ISIS", ""), "p/ISIS/n1");
  EXPECT_EQ(ConfigInfo::GetInstanceCategory(*node, "p", "x"), "p/n1/x");
  EXPECT_EQ(ConfigInfo::AppendCategory("", "LSP"), "LSP");
  // The trailing space is kept; parts are joined as they are.
  EXPECT_EQ(ConfigInfo::AppendCategory("a/b", "Ports "), "a/b/Ports ");
  ObjectTestInterface::DestroyAllObjects();
}

// Adds one row made of its value and the number of handles it was given, or throws before adding
// any.
struct FixedProvider : ConfigInfoProviderBase {
  explicit FixedProvider(const char* v) : value(v) {}
  void CollectConfigInfo(const std::vector<Handle>& handles, ConfigInfoVec& rows) override {
    if (value == "throw") throw CQorLogicError("broken");
    rows.emplace_back("c", value + std::to_string(handles.size()));
  }
  std::string value;
};

TEST(GetConfigInfoCommand, ProvidersRunOnceEachInRegistrationOrder) {
  // Static because the provider list keeps these addresses after the test has ended.
  static FixedProvider a("a"), b("b"), broken("throw");
  CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(&a);
  CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(&b);
  CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(&a);
  CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(nullptr);
  const auto& providers = CGetConfigInfoCommand::GetProviders();
  EXPECT_EQ(std::count(providers.begin(), providers.end(), &a), 1);
  EXPECT_EQ(std::count(providers.begin(), providers.end(), nullptr), 0);
  ConfigInfoVec rows;
  CGetConfigInfoCommand::Run({1, 2}, rows);
  // Two handles give a2 and b2. The second registration of a adds no row.
  EXPECT_EQ(rows, ConfigInfoVec({{"c", "a2"}, {"c", "b2"}}));

  // Registered after the row check above, because Run throws once this provider is in the list.
  CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(&broken);
  rows.clear();
  EXPECT_THROW(CGetConfigInfoCommand::Run({}, rows), CQorLogicError);
  EXPECT_EQ(rows, ConfigInfoVec({{"c", "a0"}, {"c", "b0"}})) << "rows before the error stay";
}

}  // namespace
