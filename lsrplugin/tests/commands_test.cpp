// The IS-IS command classes: descriptions, category, attributes and the
// target list a new command starts with.
#include <gtest/gtest.h>

#include "IsisCommands.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::isis;

// Each row pairs a command class with what the registry and a fresh instance must report for it,
// and two tests walk the same rows: one reads the metadata, the other creates the command. The
// field named list is the id of the handle property, which the command inherits from the class in
// base, so the two have to agree: base 0x0E00D000 goes with list 0x0E00D002.
struct CommandRow {
  uint32_t id;
  const char* name;
  uint32_t base;
  const char* baseName;
  PropId list;
  const char* displayName;
  const char* description;
};

// A new command needs a row here to be covered by both loops. The base decides which list it
// inherits: six rows use 0x0E00D000, and the LSP, LSP neighbor and IP route bases have one row
// each.
const CommandRow kCommands[] = {
    {0x0E011000, "IsisStopHellosCommand", 0x0E00D000, "IsisCommand", 0x0E00D002, "Stop Hellos",
     "Stop sending hellos for the selected ISIS routers."},
    {0x0E012000, "IsisResumeHellosCommand", 0x0E00D000, "IsisCommand", 0x0E00D002, "Resume Hellos",
     "Resume sending hellos for the selected ISIS routers."},
    {0x0E013000, "IsisSetOverloadBitCommand", 0x0E00D000, "IsisCommand", 0x0E00D002, "Set Overload Bit",
     "Set overload bit for the selected ISIS routers."},
    {0x0E014000, "IsisClearOverloadBitCommand", 0x0E00D000, "IsisCommand", 0x0E00D002, "Clear Overload Bit",
     "Clear overload bit for the selected ISIS routers."},
    {0x0E015000, "IsisZeroAgeLspCommand", 0x0E00E000, "IsisLspCommand", 0x0E00E002, "Zero Age LSPs",
     "Zero out the age for the selected ISIS LSPs."},
    {0x0E016000, "IsisRemoveLspNeighborCommand", 0x0E00F000, "IsisLspNeighborCommand", 0x0E00F002,
     "Remove LSP Neighbors", "Remove the neighbor for the selected ISIS neighbors."},
    {0x0E017000, "IsisReadvertiseLspsCommand", 0x0E00D000, "IsisCommand", 0x0E00D002, "Readvertise LSPs",
     "Readvertise the LSPs for the selected ISIS LSPs."},
    {0x0E018000, "IsisWithdrawIpRoutesCommand", 0x0E010000, "IsisIpRouteCommand", 0x0E010002,
     "Withdraw Routes", "Withdraw IP Routes for the selected ISIS IP routes."},
    {0x0E019000, "IsisRestartIsisRouterCommand", 0x0E00D000, "IsisCommand", 0x0E00D002, "Restart Router",
     "Perform a graceful restart for the selected ISIS routers."},
};

class Commands : public ::testing::Test {
 protected:
  // Commands are created without a parent and are not deleted by the tests, so this is what
  // removes them before the next test starts.
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }
};

TEST_F(Commands, DescriptionsCategoryAndAttributesInOrder) {
  for (const CommandRow& row : kCommands) {
    SCOPED_TRACE(row.name);
    // The lookup goes by id and the name is compared afterwards, so a class registered under the
    // wrong id shows up as a name mismatch. A null result ends the whole test, and the rows after
    // it are then not checked.
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(row.id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), row.name);
    EXPECT_EQ(c->GetDisplayName(), row.displayName);
    EXPECT_EQ(c->GetMetaInfo().GetTag("baseClass"), row.baseName);
    EXPECT_EQ(c->GetMetaInfo().GetTag("canCreate"), "true");
    EXPECT_EQ(c->GetMetaInfo().GetTag("idlMapped"), "na");
    ASSERT_NE(c->GetParent(), nullptr);
    EXPECT_EQ(c->GetParent()->GetClassId(), ClassId(row.base));
    // A command declares no property of its own. The target list belongs to the base class, so
    // moving it into the command would break this line as well as the test of the bases.
    EXPECT_TRUE(c->GetProperties().empty());
    const auto& attrs = c->GetAttributes();
    // The exact count is asserted before indexing, because the checks below read positions 0 to 2.
    // It also shows that GetAttributes leaves out what the parent declares: RequireApplyToIL is
    // not among the three, although FindAttribute reaches it.
    ASSERT_EQ(attrs.size(), 3u);
    // Position matters here: the attributes are expected in the order Sequenceable,
    // CommandDescription, CommandCategory, so registering them in another order fails even with
    // the right values.
    EXPECT_EQ(attrs[0]->GetName(), "Sequenceable");
    EXPECT_EQ(attrs[0]->GetTypeId(), 0x0100001Bu);
    EXPECT_EQ(attrs[0]->GetValueAsString(), "true");
    EXPECT_EQ(attrs[1]->GetName(), "CommandDescription");
    EXPECT_EQ(attrs[1]->GetTypeId(), 3u);
    EXPECT_EQ(attrs[1]->GetValueAsString(), row.description);
    EXPECT_EQ(attrs[2]->GetName(), "CommandCategory");
    EXPECT_EQ(attrs[2]->GetTypeId(), 4u);
    EXPECT_EQ(attrs[2]->GetValueAsString(), "ISIS");
    // The base's "RequireApplyToIL" is found through the parent.
    const CMetaAttribute* req = c->FindAttribute("RequireApplyToIL");
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->GetTypeId(), 0x01000019u);
  }
}

TEST_F(Commands, BasesDeclareOneHandleList) {
  const std::tuple<uint32_t, const char*, const char*> bases[] = {
      {0x0E00D000, "RouterList", "Isis Router Handle List"},
      {0x0E00E000, "IsisLspList", "ISIS LSP Handle List"},
      {0x0E00F000, "IsisLspNeighborList", "ISIS LSP Neighbor Handle List"},
      {0x0E010000, "IsisIpRouteList", "ISIS IP Route Handle List"}};
  // The same expectations hold for the four bases; just the id, the property name and its display
  // name vary.
  for (const auto& [id, list, display] : bases) {
    const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(id));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetMetaInfo().GetTag("baseClass"), "framework.Command");
    ASSERT_EQ(c->GetProperties().size(), 1u);
    const MetaPropertyInfo& p = c->GetProperties()[0]->GetMetaInfo();
    EXPECT_EQ(p.name, list);
    // The list property takes the class id plus 2, for example 0x0E00E000 + 2 = 0x0E00E002. These
    // are the ids that the list column of kCommands uses to read the collection from a created
    // command.
    EXPECT_EQ(p.id, id + 2);
    EXPECT_EQ(p.GetTag("displayName"), display);
    EXPECT_EQ(p.GetTag("type"), "handle");
    EXPECT_EQ(p.GetTag("category"), "input");
    EXPECT_EQ(p.GetTag("maxOccurs"), "unbounded");
    EXPECT_EQ(p.GetTag("onModifyNotifyMode"), "none");
    EXPECT_EQ(p.GetTag("default"), "0");
    ASSERT_EQ(c->GetAttributes().size(), 1u);
    EXPECT_EQ(c->GetAttributes()[0]->GetName(), "RequireApplyToIL");
    EXPECT_EQ(c->GetAttributes()[0]->GetTypeId(), 0x01000019u);
    EXPECT_EQ(c->GetAttributes()[0]->GetValueAsString(), "true");
  }
}

TEST_F(Commands, NewCommandTargetsTheActiveProject) {
  // The handle is taken once, before any command exists, and each new command is then compared
  // with it. The test therefore relies on the active project staying the same throughout.
  const Handle project = CProject::GetCurrentActiveInstance()->GetObjectHandle();
  CScriptableCreator creator;
  for (const CommandRow& row : kCommands) {
    SCOPED_TRACE(row.name);
    // No parent is passed, so the project handle found in the list below does not come from an
    // argument of this call.
    CScriptable* cmd = creator.Create(ClassId(row.id), nullptr);
    ASSERT_NE(cmd, nullptr);
    EXPECT_NE(dynamic_cast<CCommand*>(cmd), nullptr);
    // The collection is read by property id, which works for a CScriptable of any command class.
    // The typed getters further down need the concrete base class instead.
    const auto& list = cmd->GetConstCollection<uint32_t>(row.list);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.GetAt(0), project);
  }
  // The typed getters read the same lists.
  auto* stop = dynamic_cast<CIsisCommand*>(creator.Create(ClassId(0x0E011000), nullptr));
  auto* zero = dynamic_cast<CIsisLspCommand*>(creator.Create(ClassId(0x0E015000), nullptr));
  auto* remove = dynamic_cast<CIsisLspNeighborCommand*>(creator.Create(ClassId(0x0E016000), nullptr));
  auto* withdraw = dynamic_cast<CIsisIpRouteCommand*>(creator.Create(ClassId(0x0E018000), nullptr));
  // A failed cast gives null, so all four pointers are checked before the getters dereference
  // them.
  ASSERT_TRUE(stop && zero && remove && withdraw);
  EXPECT_EQ(stop->GetRouterList().GetValues(), std::vector<uint32_t>{project});
  EXPECT_EQ(zero->GetIsisLspList().GetValues(), std::vector<uint32_t>{project});
  EXPECT_EQ(remove->GetIsisLspNeighborList().GetValues(), std::vector<uint32_t>{project});
  EXPECT_EQ(withdraw->GetIsisIpRouteList().GetValues(), std::vector<uint32_t>{project});
  // A script replaces the targets.
  stop->SetFromString(CIsisCommand::PROP_ROUTER_LIST, "5,6");
  EXPECT_EQ(stop->GetRouterList().GetValues(), (std::vector<uint32_t>{5, 6}));
}

}  // namespace
