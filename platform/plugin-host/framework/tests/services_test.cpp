// Meta-class registry, resources, loggers, tasks and command bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "TestClasses.h"

using namespace fwtest;

namespace {

// The order matters because a class's metadata refers to its parent's, so the chain CScriptable,
// TBase, TNode must appear in that sequence in the registry.
TEST(MetaClassManager, ParentsRegisterBeforeChildrenAndLookups) {
  TNode::GetMetaClassStatic();  // builds TBase first
  const auto& order = CMetaClassManager::Instance().GetRegistrationOrder();
  // Gives an id's index in the registration order. An id that is absent gives order.size(), so a
  // parent that never registered fails the EXPECT_LT checks below.
  auto pos = [&](uint32_t id) {
    return std::find_if(order.begin(), order.end(), [&](CMetaClass* c) { return c->GetClassId() == id; }) -
           order.begin();
  };
  EXPECT_LT(pos(CScriptable::CLASS_ID), pos(TBase::CLASS_ID));
  EXPECT_LT(pos(TBase::CLASS_ID), pos(TNode::CLASS_ID));
  auto& mgr = CMetaClassManager::Instance();
  EXPECT_EQ(mgr.GetClass(ClassId(TNode::CLASS_ID)), &TNode::GetMetaClassStatic());
  EXPECT_EQ(mgr.GetClass("tnode"), &TNode::GetMetaClassStatic());
  EXPECT_EQ(mgr.GetClass("framework.Project"), &CProject::GetMetaClassStatic());
  EXPECT_EQ(mgr.GetClass(ClassId(0x7EEEE000)), nullptr);
  EXPECT_EQ(ClassId(TNode::CLASS_ID).GetDisplayName(), "Test Node");
  // An id with no registered class has no display name, so the id itself comes back as hex text.
  EXPECT_EQ(ClassId(0x7EEEE000).GetDisplayName(), "0x7EEEE000");
  // The same id twice is a broken invariant.
  MetaClassInfo info;
  info.id = TNode::CLASS_ID;
  info.name = "Other";
  // The duplicate lives on the stack, so Register has to refuse it without keeping a pointer that
  // would dangle after the test.
  CMetaClass dup(info, nullptr, nullptr, nullptr);
  EXPECT_THROW(mgr.Register(dup), CQorLogicError);
  // Inherited properties are found by id and by name.
  const CMetaClass& node = TNode::GetMetaClassStatic();
  ASSERT_NE(node.FindProperty(PropId{0x7E001001}), nullptr);
  // The name lookup ignores case, and the property found on TNode still reports TBase, the class
  // that declared it, as its owner.
  EXPECT_EQ(node.FindProperty("basevalue")->GetMetaClass(), &TBase::GetMetaClassStatic());
  // Inherited properties come before the class's own, so the front entry is the one from TBase.
  EXPECT_EQ(node.GetAllProperties().front()->GetName(), "BaseValue");
}

TEST(MetaInfo, NullEndedTables) {
  // InitializeTagInfo gets no count. The null row ends the table and is not stored, so three rows
  // give two tags.
  static const char* const tags[][2] = {{"profile", "isis"}, {"name", "X"}, {nullptr, nullptr}};
  MetaClassInfo info;
  info.InitializeTagInfo(tags);
  ASSERT_EQ(info.tagInfo.size(), 2u);
  EXPECT_EQ(info.GetTag("name"), "X");
  EXPECT_EQ(info.FindTag("missing"), nullptr);
  static const MetaEnumerationInfo::Entry entries[] = {{"A", 1}, {"B", 2}, {nullptr, 0}};
  MetaEnumerationInfo e;
  e.Initialize(entries);
  uint32_t v = 0;
  EXPECT_TRUE(e.FindValue("B", v));
  EXPECT_EQ(v, 2u);
  // Without isFlags only a listed value is valid, and 3 is not in the table.
  EXPECT_FALSE(e.IsValid(3));
  e.isFlags = true;
  // With isFlags, a value is valid when the listed bits cover it: 3 is 1|2, while 4 uses a bit
  // that no entry has.
  EXPECT_TRUE(e.IsValid(3));
  EXPECT_FALSE(e.IsValid(4));
}

TEST(ResourceFormatter, PlaceholdersInOrder) {
  auto& rm = CResourceManager::Instance();
  rm.AddStringResource(0x7E000001, "{1} on port {2} failed.");
  // Placeholders pick arguments by number, not by position in the text: with "a" and "b" added,
  // {2}{1} becomes "ba".
  rm.AddStringResource(0x7E000002, "{2}{1}{3} {6}");
  ResourceFormatter f(0x7E000001);
  f.AddArgument("Stop Hellos");
  f.AddArgument("P1");
  EXPECT_EQ(f.ToString(), "Stop Hellos on port P1 failed.");
  ResourceFormatter g(0x7E000002);
  g.AddArgument("a");
  g.AddArgument("b");
  EXPECT_EQ(g.ToString(), "ba{3} {6}");  // missing arguments leave their placeholders
  // An unknown resource id gives a visible marker, padded to 16 hex digits, instead of an
  // exception or an empty string.
  EXPECT_EQ(ResourceFormatter(0x7E0000FF).ToString(), "<missing resource 0x000000007E0000FF>");
  std::ostringstream os;
  // Streaming formats f a second time and must match, so formatting does not use up the arguments.
  os << f;
  EXPECT_EQ(os.str(), f.ToString());
}

TEST(Logger, EntriesReadBackAndFactoryCanGiveNone) {
  auto* factory = BLLLoggerFactory::GetInstance();
  BLLLogger* log = factory->GetLogger("test.cat");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(factory->GetLogger("test.cat"), log);  // one logger per category, kept
  // Entries outlive a single test, and the count of one checked below holds only from an empty
  // store.
  LoggerTestInterface::ClearEntries();
  std::vector<std::string> printed;
  // The callback holds a reference to the local vector printed, so it is removed with
  // SetOutput(nullptr) before the test ends.
  factory->SetOutput([&](const LogEntry& e) { printed.push_back(e.text); });
  log->Info("hello", "file.cpp", 12);
  log->SetMinLevel(LOG_WARN);
  EXPECT_FALSE(log->IsEnabledFor(LOG_INFO));
  EXPECT_TRUE(log->IsEnabledFor(LOG_WARN));
  EXPECT_TRUE(log->IsEnabledFor(LOG_ERROR));  // error is more severe than warn
  log->SetMinLevel(LOG_ERROR);
  EXPECT_FALSE(log->IsEnabledFor(LOG_WARN));
  EXPECT_TRUE(log->IsEnabledFor(LOG_FATAL));
  // The logger is kept for the whole process, so leaving it at LOG_ERROR would carry over to later
  // users of this category.
  log->SetMinLevel(LOG_DEBUG);
  factory->SetOutput(nullptr);
  auto entries = LoggerTestInterface::GetEntries("test.cat");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].level, LOG_INFO);
  EXPECT_EQ(entries[0].file, "file.cpp");
  EXPECT_EQ(entries[0].line, 12);
  EXPECT_EQ(printed, std::vector<std::string>{"hello"});
  // The switch only hides loggers from callers. Once it is off, the same pointer is returned, so
  // the cached logger was not destroyed.
  LoggerTestInterface::SetFactoryReturnsNone(true);
  EXPECT_EQ(factory->GetLogger("test.cat"), nullptr);
  LoggerTestInterface::SetFactoryReturnsNone(false);
  EXPECT_EQ(factory->GetLogger("test.cat"), log);
}

TEST(Logger, ConcurrentFirstFetchGivesOneLogger) {
  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them.
  std::vector<BLLLogger*> got(8);
  std::vector<std::thread> ts;
  for (size_t i = 0; i < got.size(); ++i)
    ts.emplace_back([&, i] { got[i] = BLLLoggerFactory::GetInstance()->GetLogger("test.concurrent"); });
  for (auto& t : ts) t.join();
  for (auto* l : got) EXPECT_EQ(l, got[0]);
}

TEST(TaskManager, YieldDeliversQueuedWorkStepByStep) {
  auto& tm = CTaskManager::Instance();
  TaskManagerTestInterface::ClearQueue();
  std::vector<int> done;
  tm.Post([&] {
    done.push_back(1);
    tm.Post([&] { done.push_back(2); });  // waits for the next yield
  });
  // This yield runs the outer task only. Work posted by a running task stays queued, so a task
  // that reposts itself cannot hold a yield forever.
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_EQ(done, std::vector<int>{1});
  CTaskManager::CtmYield(0, nullptr, false);
  EXPECT_EQ(done, (std::vector<int>{1, 2}));
}

TEST(TaskManager, GuardEndsAWaitThatCannotFinish) {
  auto& tm = CTaskManager::Instance();
  TaskManagerTestInterface::ClearQueue();
  const auto old = tm.GetIdleYieldLimit();
  // Sets how many yields in a row may find no work before CtmYield throws. A small limit ends the
  // loop below quickly.
  tm.SetIdleYieldLimit(50);
  bool reply = false;
  EXPECT_THROW(
      {
        // The guard's throw ends the loop; nothing ever sets reply.
        while (!reply) CTaskManager::CtmYield(0, nullptr, false);  // NOLINT(bugprone-infinite-loop)
      },
      CQorRunTimeError);
  // Work arriving resets the count.
  int runs = 0;
  // Posts happen at i = 0, 40, 80, 120 and 160, giving five runs. At most 39 idle yields pass
  // between them, under the limit of 50, but without the reset the idle total would exceed it.
  for (int i = 0; i < 200; ++i) {
    if (i % 40 == 0) tm.Post([&] { ++runs; });
    CTaskManager::CtmYield(0, nullptr, false);
  }
  EXPECT_EQ(runs, 5);
  // The task manager is shared, so the earlier limit is put back for the tests that follow.
  tm.SetIdleYieldLimit(old);
}

TEST(TaskManager, YielderYieldsEveryNthCall) {
  TaskManagerTestInterface::ClearQueue();
  // The yield counter is shared too, so the test compares the difference, not the absolute value.
  const auto before = TaskManagerTestInterface::GetYieldCount();
  CTaskManager::CtmYielder y(10);
  // 35 calls hold three full groups of ten, so three real yields happen and the last five calls
  // cause none.
  for (int i = 0; i < 35; ++i) y.CtmYield();
  EXPECT_EQ(TaskManagerTestInterface::GetYieldCount() - before, 3u);
}

TEST(Commands, StatusBindingsAndHandlers) {
  auto& sm = CCommandStatusManager::Instance();
  sm.RegisterCommand(TNode::CLASS_ID, ClassId(0x7E100000), false);
  sm.RegisterCommand(TNode::CLASS_ID, ClassId(0x7E200000), false);
  sm.RegisterCommand(TNode::CLASS_ID, ClassId(0x7E100000), false);  // again: one binding
  EXPECT_EQ(sm.GetCommands(TNode::CLASS_ID), (std::vector<ClassId>{0x7E100000, 0x7E200000}));
  // A status that was never set reads as false, even though the command is bound to a class.
  EXPECT_FALSE(sm.GetCommandStatus(12345, ClassId(0x7E100000)));
  sm.SetCommandStatus(12345, ClassId(0x7E100000), true);
  EXPECT_TRUE(sm.GetCommandStatus(12345, ClassId(0x7E100000)));
  EXPECT_FALSE(sm.GetCommandStatus(12345, ClassId(0x7E200000)));
  // What was set on an object, bound or not, whatever the value.
  sm.SetCommandStatus(12345, ClassId(0x7E300000), false);
  // Handles 12346 and 12344 sit on either side of 12345, so the checks below would show a lookup
  // that spills into a neighbouring object.
  sm.SetCommandStatus(12346, ClassId(0x7E200000), true);
  EXPECT_EQ(sm.GetCommandsSetOn(12345), (std::vector<ClassId>{0x7E100000, 0x7E300000}));
  EXPECT_TRUE(sm.GetCommandsSetOn(12344).empty());
}

TEST(Commands, HandlerRunsForTheClassAndItsSubclasses) {
  RegisterAll();
  ObjectTestInterface::DestroyAllObjects();
  CScriptableCreator creator;
  auto* cmd = static_cast<CCommand*>(creator.Create(TSubCommand::CLASS_ID, &CProject::Instance()));
  ASSERT_NE(cmd, nullptr);
  auto& reg = CCommandHandlerRegistry::Instance();
  EXPECT_FALSE(reg.Run(*cmd));  // no handler yet
  std::vector<Handle> ran;
  // The handler is registered for TCommand while cmd is a TSubCommand, so Run must walk up the
  // class chain to find it.
  reg.RegisterCommandHandler(
      TCommand::CLASS_ID,
      CommandHandlerDelegate([&](CCommand* c) { ran.push_back(c->GetObjectHandle()); }, &ran));
  EXPECT_TRUE(reg.HasHandler(TCommand::CLASS_ID));
  EXPECT_TRUE(reg.Run(*cmd));  // found through the parent class
  EXPECT_EQ(ran, std::vector<Handle>{cmd->GetObjectHandle()});
  // The handler captures the local ran by reference and the registry outlives the test, so it must
  // be removed before returning.
  reg.UnregisterCommandHandler(TCommand::CLASS_ID);
  EXPECT_FALSE(reg.Run(*cmd));
  ObjectTestInterface::DestroyAllObjects();
}

TEST(Commands, ExecuteReportsACommandErrorAsAFailedCommand) {
  RegisterAll();
  ObjectTestInterface::DestroyAllObjects();
  CScriptableCreator creator;
  auto* cmd = static_cast<CCommand*>(creator.Create(TSubCommand::CLASS_ID, &CProject::Instance()));
  ASSERT_NE(cmd, nullptr);
  auto& reg = CCommandHandlerRegistry::Instance();
  // With no handler, Execute reports NO_HANDLER as its own status, which keeps it apart from a
  // command that ran and failed.
  EXPECT_EQ(reg.Execute(*cmd).status, CommandOutcome::NO_HANDLER);
  int mode = 0;
  // The lambda reads mode by reference, so one registration covers success (0), a command error
  // (1) and a logic error (2).
  reg.RegisterCommandHandler(TCommand::CLASS_ID, CommandHandlerDelegate(
                                                     [&](CCommand*) {
                                                       if (mode == 1)
                                                         throw CCommandErrorException("X on port p1 failed.");
                                                       if (mode == 2) throw CQorLogicError("broken");
                                                     },
                                                     &mode));
  CommandOutcome out = reg.Execute(*cmd);
  EXPECT_EQ(out.status, CommandOutcome::PASSED);
  EXPECT_EQ(out.error, "");
  mode = 1;
  // Execute catches CCommandErrorException and puts its text in the outcome unchanged, whereas the
  // CQorLogicError thrown in mode 2 reaches the caller.
  out = reg.Execute(*cmd);
  EXPECT_EQ(out.status, CommandOutcome::FAILED);
  EXPECT_EQ(out.error, "X on port p1 failed.");
  // A broken invariant is not a command failure the user reads: it passes.
  mode = 2;
  EXPECT_THROW(reg.Execute(*cmd), CQorLogicError);
  reg.UnregisterCommandHandler(TCommand::CLASS_ID);
  ObjectTestInterface::DestroyAllObjects();
}

}  // namespace
