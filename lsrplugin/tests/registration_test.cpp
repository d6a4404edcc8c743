// Load order and PluginRegister / PluginUnregister.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "IsisMessages.h"
#include "IsisProtocol.h"
#include "LoadOrder.h"
#include "qor/core/Protocol.h"
#include "qor/core/ResultHandler.h"
#include "qor/framework/Command.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/Resource.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

// Checks what the IS-IS plugin puts into the host's process-wide managers, first at library load
// and then through its two C entry points. The load test compares the step table with a fixed list
// and derives from it the order in which the classes must appear. The lifecycle test takes a
// snapshot of the managers after registering and compares later snapshots with it. The tests share
// those singletons and nothing resets them, so the lifecycle test needs a process in which
// PluginRegister has not run yet.
extern "C" int PluginRegister();
extern "C" int PluginUnregister();

namespace {

using namespace qor::framework;

// Protocols and handlers are compared by address, so a re-created object would count as a change
// even with equal contents. Classes are compared by their number alone.
struct Snapshot {
  std::vector<uint64_t> templates;
  std::vector<ClassId> commands;
  std::vector<qor::core::CProtocol*> protocols;
  std::vector<qor::core::CResultHandler*> handlers;
  size_t classes;
  bool operator==(const Snapshot& o) const {
    return templates == o.templates && commands == o.commands && protocols == o.protocols &&
           handlers == o.handlers && classes == o.classes;
  }
};

Snapshot Take() {
  return {CResourceManager::Instance().GetRegistrationOrder(),
          CCommandStatusManager::Instance().GetCommands(ClassId(0x0E003000)),
          qor::core::CProtocolModule::Instance().GetProtocols(),
          qor::core::CResultModule::Instance().GetResultHandlers(),
          CMetaClassManager::Instance().GetRegistrationOrder().size()};
}

// Counts over the whole log, which is not cleared here, so a result covers every PluginRegister
// call so far. An entry must also carry a source file and a positive line number to count.
size_t CountRegisteringLines() {
  size_t n = 0;
  for (const auto& e : LoggerTestInterface::GetEntries("morvane.routing.isis"))
    if (e.text == "Registering Isis" && e.level == LOG_INFO && !e.file.empty() && e.line > 0) ++n;
  return n;
}

// The load steps in their fixed order, and the classes registered in that
// order, each IS-IS parent just before the first class that needs it.
TEST(PluginLoad, StepsRunInTheirFixedOrder) {
  const std::pair<const char*, uint32_t> expected[] = {
      {"CIpv4IsisRoutesConfig", 0x0E007000},
      {"CIpv6IsisRoutesConfig", 0x0E008000},
      {"CIsisClearOverloadBitCommand", 0x0E014000},
      {"CIsisCommand", 0x0E00D000},
      {"IsisConfigInfoProvider", 0},
      {"CIsisDeviceGenProtocolParams", 0x0E009000},
      {"CIsisIpRouteCommand", 0x0E010000},
      {"CIsisLevel1TeParams", 0x0E001000},
      {"CIsisLevel2TeParams", 0x0E002000},
      {"CIsisLspCommand", 0x0E00E000},
      {"CIsisLspConfig", 0x0E004000},
      {"CIsisLspGenParams", 0x0E00B000},
      {"CIsisLspGenRouteAttrParams", 0x0E00A000},
      {"CIsisLspNeighborCommand", 0x0E00F000},
      {"CIsisLspNeighborConfig", 0x0E005000},
      {"CIsisReadvertiseLspsCommand", 0x0E017000},
      {"CIsisRemoveLspNeighborCommand", 0x0E016000},
      {"CIsisRestartIsisRouterCommand", 0x0E019000},
      {"CIsisResumeHellosCommand", 0x0E012000},
      {"CIsisRouteParams", 0x0E006000},
      {"CIsisRouterConfig", 0x0E003000},
      {"RoutingGlobalKeys", 0},
      {"IsisProtocolConfigImpl", 0},
      {"CIsisRouterResults", 0x0E00C000},
      {"IsisProtocolResultImpl", 0},
      {"CIsisSetOverloadBitCommand", 0x0E013000},
      {"CIsisStateSummary", 0x0E01A000},
      {"CIsisStopHellosCommand", 0x0E011000},
      {"CIsisWithdrawIpRoutesCommand", 0x0E018000},
      {"CIsisZeroAgeLspCommand", 0x0E015000},
  };
  const auto& steps = qor::isis::GetLoadSteps();
  ASSERT_EQ(steps.size(), std::size(expected));
  std::vector<const CMetaClass*> expectedOrder;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(expected[i].first);
    // Step numbers start at 1, while the table index starts at 0.
    EXPECT_EQ(steps[i].number, static_cast<int>(i + 1));
    EXPECT_STREQ(steps[i].what, expected[i].first);
    EXPECT_EQ(steps[i].classId, expected[i].second);
    // A step without a run function builds nothing, and the four entries with class id 0 stand for
    // no class, so neither kind adds to the expected class order.
    if (!steps[i].run || !steps[i].classId) continue;
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(steps[i].classId));
    ASSERT_NE(c, nullptr);
    std::vector<const CMetaClass*> chain;  // the class and its not yet built IS-IS ancestors
    // Walks from the class up to the first ancestor whose id has another top byte, for example
    // 0x0E003000 >> 24 gives 0x0E and stays in. The chain is collected child first and inserted in
    // reverse: for C derived from B derived from A it holds C, B, A and appends A, B, C. Ancestors
    // placed by an earlier step are left out.
    for (const CMetaClass* a = c; a && (a->GetClassId().GetAsInt() >> 24) == 0x0E; a = a->GetParent())
      if (std::find(expectedOrder.begin(), expectedOrder.end(), a) == expectedOrder.end()) chain.push_back(a);
    expectedOrder.insert(expectedOrder.end(), chain.rbegin(), chain.rend());
  }
  std::vector<const CMetaClass*> isisOrder;
  for (const CMetaClass* c : CMetaClassManager::Instance().GetRegistrationOrder())
    if ((c->GetClassId().GetAsInt() >> 24) == 0x0E) isisOrder.push_back(c);
  // Comparing the full lists also fails on an IS-IS class that is registered but belongs to no
  // step and no parent chain.
  EXPECT_EQ(isisOrder, expectedOrder);
}

// One test: the order of these checks is the life of the library.
TEST(PluginLifecycle, LoadThenRegisterThenUnregister) {
  // After load, before PluginRegister: every class built so far is known,
  // each after its parent; nothing is registered yet.
  ASSERT_TRUE(qor::isis::IsLoaded());
  const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
  for (const auto& step : qor::isis::GetLoadSteps()) {
    if (step.run && step.classId) {
      EXPECT_NE(CMetaClassManager::Instance().GetClass(ClassId(step.classId)), nullptr) << step.what;
    }
  }
  for (size_t i = 0; i < order.size(); ++i) {
    if (CMetaClass* parent = order[i]->GetParent()) {
      // A parent that is not in the list gives the position order.size(), which is never below i,
      // so an unregistered parent fails the check just as a late one does.
      auto pos = std::find(order.begin(), order.end(), parent) - order.begin();
      EXPECT_LT(static_cast<size_t>(pos), i) << order[i]->GetName() << " before its parent";
    }
  }
  EXPECT_TRUE(qor::core::CProtocolModule::Instance().GetProtocols().empty());
  EXPECT_TRUE(CResourceManager::Instance().GetRegistrationOrder().empty());
  ASSERT_EQ(qor::isis::GetLoadSteps().size(), 30u);

  // Without a developer logger, registering works and only the line is skipped.
  LoggerTestInterface::SetFactoryReturnsNone(true);
  EXPECT_EQ(PluginRegister(), 0);
  LoggerTestInterface::SetFactoryReturnsNone(false);
  EXPECT_EQ(CountRegisteringLines(), 0u);

  const Snapshot after = Take();
  std::vector<uint64_t> expectedIds;
  // The range holds 31 ids, and leaving out 0x0E000015 gives the 30 expected.
  for (uint64_t id = 0x0E000000; id <= 0x0E00001E; ++id)
    if (id != 0x0E000015) expectedIds.push_back(id);
  EXPECT_EQ(after.templates, expectedIds);  // the 30 templates, ascending
  const std::string* t16 = CResourceManager::Instance().GetStringResource(0x0E000016);
  ASSERT_NE(t16, nullptr);
  EXPECT_NE(t16->find("for {4}. \nPlease increase"), std::string::npos);
  EXPECT_EQ(CResourceManager::Instance().GetStringResource(0x0E000015), nullptr);
  for (const auto& t : qor::isis::GetMessageTemplates())
    EXPECT_EQ(*CResourceManager::Instance().GetStringResource(t.id), t.text);
  std::vector<ClassId> expectedCommands;
  // Gives nine ids in ascending order, although the load steps build these commands in a different
  // order. The four command classes from 0x0E00D000 to 0x0E010000 must not be listed for the
  // router configuration.
  for (uint32_t c = 0x0E011000; c <= 0x0E019000; c += 0x1000) expectedCommands.push_back(ClassId(c));
  EXPECT_EQ(after.commands, expectedCommands);
  ASSERT_EQ(after.protocols.size(), 1u);
  EXPECT_EQ(after.protocols[0], &qor::isis::GetIsisProtocol());
  // The result collector registered its handler at load; PluginRegister adds the results handler.
  ASSERT_EQ(after.handlers.size(), 2u);
  EXPECT_EQ(after.handlers[0]->GetName(), "IsisRslt");
  EXPECT_EQ(after.handlers[1], &qor::isis::GetIsisResultsHandler());

  // PluginUnregister changes nothing.
  EXPECT_EQ(PluginUnregister(), 0);
  EXPECT_TRUE(Take() == after);

  // The logger that was missing is fetched again on the next call.
  EXPECT_EQ(PluginRegister(), 0);
  // The first call logged nothing because it had no logger, so the single line comes from this
  // second call.
  EXPECT_EQ(CountRegisteringLines(), 1u);
  EXPECT_TRUE(Take() == after);  // registering again adds nothing
}

}  // namespace
