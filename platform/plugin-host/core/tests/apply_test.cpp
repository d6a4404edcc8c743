// The apply driver, its handler registry and context, and the validator registry.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qor/core/Apply.h"
#include "qor/core/Interfaces.h"
#include "qor/core/Port.h"
#include "qor/core/RpcManager.h"
#include "qor/core/Validation.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::core;

// Handlers are registered once per process (the registry keeps them, as the
// host does); each test says what they do through these hooks.
std::vector<std::string> gCalls;
// Hooks capture a test's locals by reference, so one left set would reach dead variables; SetUp
// and TearDown both clear it.
std::function<void(ApplyContext&, const std::string&)> gHook;

// The count shows whether two callers were given the same instance or a new one.
struct CountingSubContext : ApplySubContext {
  int uses = 0;
};

// The call is logged before the hook runs, so a handler whose hook throws still appears in gCalls.
// An entry reads as the handler's name, a space and the object's name.
void Record(ApplyContext& ctx, const std::string& what) {
  gCalls.push_back(what + " " + ctx.GetCurrentObject()->GetName());
  if (gHook) gHook(ctx, what);
}

ApplyObjectHandler Handler(const std::string& name, ClassId cls) {
  ApplyObjectHandler h;
  h.SetName(name);
  h.SetCategoryName("Test");
  h.SetClassId(cls);
  // The handler is a local returned by value, so copies of it are destroyed while its registration
  // has to last for the whole process.
  h.SetUnregisterOnDelete(false);
  // The name is captured by value because the delegate outlives this call.
  h.SetApplyDelegate(ApplyDelegate([name](ApplyContext& c) { Record(c, name); }, &gCalls, name));
  return h;
}

// Runs while the program's static objects are initialised, so the handlers are in place before the
// first test. Two post handlers on different classes let the tests tell the ports' phase from the
// project's.
const bool gRegistered = [] {
  auto& reg = ApplyToILHandlerRegistry::Instance();
  reg.RegisterOnApplyObjectHandler(Handler("apply", ClassId(CPort::CLASS_ID)));
  reg.RegisterPostApplyObjectHandler(Handler("post", ClassId(CPort::CLASS_ID)));
  reg.RegisterPostApplyObjectHandler(Handler("project-post", ClassId(CProject::CLASS_ID)));
  reg.RegisterApplySubContext("Counting", [] { return std::make_unique<CountingSubContext>(); });
  return true;
}();

class ApplyDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gRegistered);
    gCalls.clear();
    gHook = nullptr;
    // The project is taken as it stands, while the two ports are created anew for each test and
    // destroyed in TearDown.
    project = CProject::GetCurrentActiveInstance();
    CScriptableCreator creator;
    port1 = dynamic_cast<CPort*>(creator.Create(ClassId(CPort::CLASS_ID), project));
    port2 = dynamic_cast<CPort*>(creator.Create(ClassId(CPort::CLASS_ID), project));
    ASSERT_TRUE(port1 && port2);
  }
  void TearDown() override {
    // The hook goes first, so nothing the clean-up sets off can call into the finished test. Late
    // errors are taken here so that the next test does not find them in its own list.
    gHook = nullptr;
    TaskManagerTestInterface::ClearQueue();
    ApplyTestInterface::TakeLateReplyErrors();
    ObjectTestInterface::DestroyAllObjects();
  }
  CProject* project = nullptr;
  CPort* port1 = nullptr;
  CPort* port2 = nullptr;
};

TEST_F(ApplyDriverTest, PortsThenPortPostApplyThenProjectPostApplyThenCommit) {
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.committed);
  const std::string p1 = port1->GetName(), p2 = port2->GetName(), pr = project->GetName();
  // The phases run across the ports, not port by port: both applies come before either post
  // handler, and the project's comes last.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"apply " + p1, "apply " + p2, "post " + p1, "post " + p2,
                                              "project-post " + pr}));
  EXPECT_EQ(port1->GetObjectState(), STATE_CLEAN);
}

TEST_F(ApplyDriverTest, DeletedObjectsAreGoneAfterTheApply) {
  Handle h = port2->GetObjectHandle();
  port2->MarkDelete();
  EXPECT_NE(CHandleRegistry::Instance().Find(h), nullptr);  // kept until the apply
  ASSERT_TRUE(CApplyDriver::Instance().Apply(*project).committed);
  EXPECT_EQ(CHandleRegistry::Instance().Find(h), nullptr);
}

// A handler that throws ends its own port's apply; the other port and the
// project go on, the apply is committed, and the failed port is restarted
// and shown everything as new at the next apply.
TEST_F(ApplyDriverTest, AThrowingHandlerEndsOnlyItsPortsApplyAndThatPortIsRestartedNext) {
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    // Only port 1's apply handler throws. Its post handler would not, so the missing post entry
    // below shows that the driver skipped it.
    if (what == "apply" && ctx.GetCurrentObject() == port1)
      throw CCommandErrorException("Failed to delete X");
  };
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].text, "Failed to delete X");
  EXPECT_EQ(r.errors[0].where, "apply on " + port1->GetName());
  EXPECT_EQ(r.errors[0].port, port1->GetName());
  EXPECT_THROW(std::rethrow_exception(r.errors[0].error), CCommandErrorException);
  EXPECT_TRUE(r.committed);
  const std::string p1 = port1->GetName(), p2 = port2->GetName(), pr = project->GetName();
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"apply " + p1, "apply " + p2, "post " + p2, "project-post " + pr}));
  // The failed port's changes are marked as applied all the same; what remembers the failure is
  // that it is out of step.
  EXPECT_EQ(port1->GetObjectState(), STATE_CLEAN);
  EXPECT_FALSE(port1->IsInStep());
  EXPECT_TRUE(port2->IsInStep());

  std::vector<bool> online;
  // Records each value the online property takes, which makes the restart inside the next apply
  // visible.
  PropertyChangeDelegate watch(
      [&](CScriptable* obj, PropId) { online.push_back(dynamic_cast<CPort*>(obj)->GetOnline()); }, &online,
      "watch");
  port1->RegisterPropertyChangeDelegate(CPort::PROP_ONLINE, watch);
  std::vector<int> states;
  // The state is read inside the handler because it is clean again once the apply has ended.
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    if (what == "apply") states.push_back(ctx.GetCurrentObject()->GetObjectState());
  };
  r = CApplyDriver::Instance().Apply(*project);
  EXPECT_TRUE(r.ok());
  // The restart shows as one change to offline and one back to online.
  EXPECT_EQ(online, (std::vector<bool>{false, true}));
  EXPECT_EQ(states, (std::vector<int>{STATE_NEW, STATE_CLEAN}));  // port 1 starts again from empty
  EXPECT_TRUE(port1->IsInStep());
  EXPECT_EQ(port1->GetObjectState(), STATE_CLEAN);  // only its apply saw it new
  // The delegate refers to locals of this test, so it has to go before they do and before TearDown
  // destroys the port.
  port1->UnregisterPropertyChangeDelegate(CPort::PROP_ONLINE, watch);
}

TEST_F(ApplyDriverTest, QueuedWorkIsDeliveredBeforeTheApplyEnds) {
  bool delivered = false;
  gHook = [&](ApplyContext&, const std::string& what) {
    // Posted from the last handler to run, so no later handler could deliver it by the way: the
    // apply itself has to empty the queue.
    if (what == "project-post") CTaskManager::Instance().Post([&] { delivered = true; });
  };
  EXPECT_TRUE(CApplyDriver::Instance().Apply(*project).ok());
  EXPECT_TRUE(delivered);
}

TEST_F(ApplyDriverTest, ReplyErrorsFailTheApplyOrAreKeptOutsideOne) {
  gHook = [&](ApplyContext&, const std::string& what) {
    // Runs once for each of the two ports and names no port, which gives the two errors expected
    // below.
    if (what == "apply")
      CApplyDriver::Instance().ReportReplyError("reply", std::make_exception_ptr(CQorException("late")));
  };
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  EXPECT_EQ(r.errors.size(), 2u);
  // Errors are reported beside the commit and do not prevent it.
  EXPECT_TRUE(r.committed);
  // An error of no port leaves the ports in step; one of a port does not.
  EXPECT_TRUE(port1->IsInStep());
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    if (what == "apply" && ctx.GetCurrentObject() == port2)
      CApplyDriver::Instance().ReportPortError(port2, "reply", std::make_exception_ptr(CQorException("bad")));
  };
  // Exactly one error this time: those of the previous apply are not carried over.
  r = CApplyDriver::Instance().Apply(*project);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].port, port2->GetName());
  EXPECT_TRUE(port1->IsInStep());
  EXPECT_FALSE(port2->IsInStep());
  gHook = nullptr;
  // With no apply running there is no result to put the error in, so it is kept until the test
  // interface takes it.
  CApplyDriver::Instance().ReportReplyError("reply", std::make_exception_ptr(CQorException("outside")));
  std::vector<ApplyError> late = ApplyTestInterface::TakeLateReplyErrors();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "outside");
}

TEST_F(ApplyDriverTest, AWaitThatCannotEndFailsTheApply) {
  gHook = [&](ApplyContext&, const std::string& what) {
    // The loop has no exit of its own; only an exception thrown out of the yield can end it, and
    // that exception becomes the apply's single error.
    if (what == "project-post")
      for (;;) CTaskManager::CtmYield(500, nullptr, false);
  };
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_THROW(std::rethrow_exception(r.errors[0].error), CQorRunTimeError);
}

TEST_F(ApplyDriverTest, SubContextsLiveForOneApplyAcrossPorts) {
  std::vector<int> seen;
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    if (what != "apply") return;
    // Both ports' handlers ask by the registered name. The shared instance counts 1 and then 2,
    // and the second apply starts with a fresh one, hence 1, 2, 1, 2.
    auto* sub = dynamic_cast<CountingSubContext*>(ctx.GetApplySubContextInstance("Counting"));
    ASSERT_NE(sub, nullptr);
    seen.push_back(++sub->uses);
    // An unregistered name answers null and does not throw.
    EXPECT_EQ(ctx.GetApplySubContextInstance("NoSuchContext"), nullptr);
    // The same object is added twice on purpose: a repeat must be accepted.
    ctx.AddProcessedObject(ctx.GetCurrentObject(), false);
    ctx.AddProcessedObject(ctx.GetCurrentObject(), false);
  };
  CApplyDriver::Instance().Apply(*project);
  CApplyDriver::Instance().Apply(*project);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2}));
}

// An offline port is not applied; once back online it is restarted and
// applied as new.
TEST_F(ApplyDriverTest, AnOfflinePortIsSkippedAndRestartedOnceItIsBack) {
  // This first apply brings both ports in step, so what follows comes from going offline alone.
  ASSERT_TRUE(CApplyDriver::Instance().Apply(*project).ok());
  port1->SetOnline(false);
  EXPECT_FALSE(port1->IsInStep());
  EXPECT_EQ(port1->GetOutOfStepReason(), "went offline");
  gCalls.clear();
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  EXPECT_TRUE(r.ok());  // the port went offline before the apply: nothing failed in it
  const std::string p1 = port1->GetName(), p2 = port2->GetName(), pr = project->GetName();
  // The offline port is left out of both phases, while the other port and the project go on as
  // usual.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"apply " + p2, "post " + p2, "project-post " + pr}));

  port1->SetOnline(true);
  std::vector<int> states;
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    if (what == "apply") states.push_back(ctx.GetCurrentObject()->GetObjectState());
  };
  EXPECT_TRUE(CApplyDriver::Instance().Apply(*project).ok());
  // Port 1 reads as new after its restart; port 2 was applied throughout and stays clean.
  EXPECT_EQ(states, (std::vector<int>{STATE_NEW, STATE_CLEAN}));
  EXPECT_TRUE(port1->IsInStep());
}

// A device that moved reads, in its old port's apply, as removed (its
// children as removed from it) and, in its new port's, as new with every
// link added; everywhere else it reads as it is.
TEST_F(ApplyDriverTest, AMovedDeviceIsGoneFromItsOldPortAndNewOnItsNewOne) {
  CScriptableCreator creator;
  auto* router = dynamic_cast<CRouter*>(creator.Create(ClassId(CRouter::CLASS_ID), project));
  CScriptable* eth = creator.Create(ClassId(CEthIIIf::CLASS_ID), router);
  ASSERT_TRUE(router && eth);
  router->AddObject(*port1, RelationType(RELATION_DEVICE_PORT));
  // Commits the router on port 1, so the move below is a change against an applied state and not
  // part of a first apply.
  ASSERT_TRUE(CApplyDriver::Instance().Apply(*project).ok());

  router->RemoveObject(*port1, RelationType(RELATION_DEVICE_PORT));
  router->AddObject(*port2, RelationType(RELATION_DEVICE_PORT));
  std::map<std::string, std::vector<std::string>> seen;
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    ScriptableVec added, removed;
    router->GetAddedObjects(added, ClassId(CEthIIIf::CLASS_ID));
    router->GetRemovedObjects(removed, ClassId(CEthIIIf::CLASS_ID));
    // Four values for each handler call: the router's state, the interface's state, and how many
    // interfaces the router has gained and lost. All of them depend on which port is being
    // applied.
    seen[what + " " + ctx.GetCurrentObject()->GetName()] = {
        ObjectStateName(router->GetObjectState()), ObjectStateName(eth->GetObjectState()),
        std::to_string(added.size()), std::to_string(removed.size())};
  };
  ASSERT_TRUE(CApplyDriver::Instance().Apply(*project).ok());
  using V = std::vector<std::string>;
  // On the old port the states stay unchanged and the move shows as one removed interface. On the
  // new port both objects are new with one interface added. The project's handler sees no
  // difference at all.
  EXPECT_EQ(seen["apply " + port1->GetName()], (V{"unchanged", "unchanged", "0", "1"}));
  EXPECT_EQ(seen["apply " + port2->GetName()], (V{"new", "new", "1", "0"}));
  EXPECT_EQ(seen["project-post " + project->GetName()], (V{"unchanged", "unchanged", "0", "0"}));
  EXPECT_EQ(router->GetObjectState(), STATE_CLEAN);
}

// An older object moved below a new device reads as new on the device's
// port, however deep below it lies.
TEST_F(ApplyDriverTest, AnOlderObjectMovedBelowANewDeviceReadsAsNewOnItsPort) {
  CScriptableCreator creator;
  auto* old = dynamic_cast<CRouter*>(creator.Create(ClassId(CRouter::CLASS_ID), project));
  CScriptable* eth = creator.Create(ClassId(CEthIIIf::CLASS_ID), old);
  ASSERT_TRUE(old && eth);
  old->AddObject(*port1, RelationType(RELATION_DEVICE_PORT));
  // After this apply the interface is no longer new, so a "new" read later can come only from its
  // move.
  ASSERT_TRUE(CApplyDriver::Instance().Apply(*project).ok());

  auto* fresh = dynamic_cast<CRouter*>(creator.Create(ClassId(CRouter::CLASS_ID), project));
  ASSERT_TRUE(fresh);
  // The interface changes its parent before the new router is put on port 2, so it reaches that
  // port only through the router above it.
  old->RemoveObject(*eth);
  fresh->AddObject(*eth);
  fresh->AddObject(*port2, RelationType(RELATION_DEVICE_PORT));
  std::map<std::string, std::string> seen;
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    seen[what + " " + ctx.GetCurrentObject()->GetName()] = ObjectStateName(eth->GetObjectState());
  };
  ASSERT_TRUE(CApplyDriver::Instance().Apply(*project).ok());
  EXPECT_EQ(seen["apply " + port2->GetName()], "new");
  // The view as new holds only for the port's own apply; for the project the interface is still
  // the older object.
  EXPECT_EQ(seen["project-post " + project->GetName()], "unchanged");
}

// A request that a port refuses during an apply fails the apply and leaves
// that port (only) out of step, even when no handler noticed.
TEST_F(ApplyDriverTest, ARefusalNoHandlerNoticedStillFailsItsPort) {
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    // Port 2 and the later phases send nothing, so one refusal is expected, and it belongs to port
    // 1.
    if (what != "apply" || ctx.GetCurrentObject() != port1) return;
    Message request;
    request.clear(TMG_DEFAULT);
    request.set_msg_type(TMT_REQUEST);
    request.set_request_name("ngc_1.DeleteInterfaces");
    auto* handles = new Tm_array;
    // No test here adds an interface to the port, so handle 99 names nothing. The port is online,
    // and only an offline one accepts the deletion of what it does not hold.
    handles->add_member(uint32_t(99));
    // The request takes ownership of the array, so it must not be deleted here.
    request.add_member_and_own(TMG_DEFAULT, "ilHandleList", handles);
    Message reply;
    // The handler neither reads the reply nor throws, so the error below has to be recorded on the
    // way through the message manager.
    CRpcManager::SendSyncMessage(port1->GetMessenger(), request, reply, 0);  // the reply goes unread
  };
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].text,
            "Port " + port1->GetName() +
                " refused ngc_1.DeleteInterfaces (its whole configuration goes again at the "
                "next apply)");
  EXPECT_EQ(r.errors[0].port, port1->GetName());
  EXPECT_FALSE(port1->IsInStep());
  EXPECT_TRUE(port2->IsInStep());
  // Outside an apply a refusal changes no configuration and is the sender's business.
  TestPortTestInterface::Reset();
}

// What a library's reaction to a port's link state throws is reported, not
// thrown at whoever reported the change; the other reactions still run.
TEST_F(ApplyDriverTest, ErrorsOfReactionsToAPortGoingOfflineAreReportedNotThrown) {
  int calls = 0;
  // The comma counts the call before it throws, so the total of 2 below shows that both delegates
  // ran.
  PropertyChangeDelegate fails([&](CScriptable*, PropId) { ++calls, throw CQorException("cannot clean up"); },
                               &calls, "fails");
  PropertyChangeDelegate counts([&](CScriptable*, PropId) { ++calls; }, &calls, "counts");
  port1->RegisterPropertyChangeDelegate(CPort::PROP_ONLINE, fails);
  port1->RegisterPropertyChangeDelegate(CPort::PROP_ONLINE, counts);
  EXPECT_NO_THROW(port1->SetOnline(false));
  EXPECT_EQ(calls, 2);
  // The port went offline outside an apply, so the error waits among the late ones, with the
  // port's name attached.
  std::vector<ApplyError> late = ApplyTestInterface::TakeLateReplyErrors();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "cannot clean up");
  EXPECT_EQ(late[0].where, "offline " + port1->GetName());
  EXPECT_EQ(late[0].port, port1->GetName());
  // Both delegates count into a local of this test and must be gone before it ends.
  port1->UnregisterPropertyChangeDelegate(CPort::PROP_ONLINE, fails);
  port1->UnregisterPropertyChangeDelegate(CPort::PROP_ONLINE, counts);
}

// Uses no fixture, so it creates its own ports and destroys all objects itself at the end.
TEST(ValidatorRegistryTest, RunsEachValidatorOnEveryObjectOfItsLevel) {
  CProject* project = CProject::GetCurrentActiveInstance();
  CScriptableCreator creator;
  CScriptable* port = creator.Create(ClassId(CPort::CLASS_ID), project);
  // The second port exists to take the warning branch, which shows that the validator runs on more
  // than the first.
  creator.Create(ClassId(CPort::CLASS_ID), project);
  Validator v;
  v.SetName("TestPort");
  v.SetCategoryName("Test");
  v.SetOperatingLevelClassId(ClassId(CPort::CLASS_ID));
  // The validator is a local, and its end must not undo the registration.
  v.SetUnregisterOnDelete(false);
  v.SetValidateDelegate(ValidateDelegate(
      [port](ValidationContext& ctx) {
        if (ctx.GetCurrentObject() == port)
          ctx.AddError("src/x.cpp12", "bad");
        else
          ctx.AddWarning("src/x.cpp13", "odd");
      },
      nullptr, "TestPort"));
  ValidatorRegistry::Instance().RegisterValidator(v);
  std::vector<ValidationFinding> f = ValidatorRegistry::Instance().Validate(*project);
  // One validator on two ports gives two findings. The error is expected first because the port it
  // is tied to was created first.
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].kind, ValidationFinding::ERROR);
  EXPECT_EQ(f[0].location, "src/x.cpp12");
  EXPECT_EQ(f[0].message, "bad");
  EXPECT_EQ(f[0].validator, "TestPort");
  EXPECT_EQ(f[1].kind, ValidationFinding::WARNING);
  ObjectTestInterface::DestroyAllObjects();
}

}  // namespace
