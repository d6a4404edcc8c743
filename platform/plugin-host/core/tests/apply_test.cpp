// The apply driver, its handler registry and context, and the validator registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "qor/core/Apply.h"
#include "qor/core/Port.h"
#include "qor/core/Validation.h"
#include "qor/core/testing/ApplyTestInterface.h"
#include "qor/framework/Framework.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::core;

// Handlers are registered once per process (the registry keeps them, as the
// host does); each test says what they do through these hooks.
std::vector<std::string> gCalls;
std::function<void(ApplyContext&, const std::string&)> gHook;

struct CountingSubContext : ApplySubContext {
  int uses = 0;
};

void Record(ApplyContext& ctx, const std::string& what) {
  gCalls.push_back(what + " " + ctx.GetCurrentObject()->GetName());
  if (gHook) gHook(ctx, what);
}

ApplyObjectHandler Handler(const std::string& name, ClassId cls) {
  ApplyObjectHandler h;
  h.SetName(name);
  h.SetCategoryName("Test");
  h.SetClassId(cls);
  h.SetUnregisterOnDelete(false);
  h.SetApplyDelegate(ApplyDelegate([name](ApplyContext& c) { Record(c, name); }, &gCalls, name));
  return h;
}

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
    project = CProject::GetCurrentActiveInstance();
    CScriptableCreator creator;
    port1 = dynamic_cast<CPort*>(creator.Create(ClassId(CPort::CLASS_ID), project));
    port2 = dynamic_cast<CPort*>(creator.Create(ClassId(CPort::CLASS_ID), project));
    ASSERT_TRUE(port1 && port2);
  }
  void TearDown() override {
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

TEST_F(ApplyDriverTest, AThrowingHandlerEndsTheApplyWithoutCommit) {
  gHook = [&](ApplyContext& ctx, const std::string& what) {
    if (what == "apply" && ctx.GetCurrentObject() == port1)
      throw CCommandErrorException("Failed to delete X");
  };
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].text, "Failed to delete X");
  EXPECT_EQ(r.errors[0].where, "apply on " + port1->GetName());
  EXPECT_THROW(std::rethrow_exception(r.errors[0].error), CCommandErrorException);
  EXPECT_FALSE(r.committed);
  EXPECT_EQ(gCalls.size(), 1u);  // nothing after the failing handler
  EXPECT_EQ(port1->GetObjectState(), STATE_NEW);
}

TEST_F(ApplyDriverTest, QueuedWorkIsDeliveredBeforeTheApplyEnds) {
  bool delivered = false;
  gHook = [&](ApplyContext&, const std::string& what) {
    if (what == "project-post") CTaskManager::Instance().Post([&] { delivered = true; });
  };
  EXPECT_TRUE(CApplyDriver::Instance().Apply(*project).ok());
  EXPECT_TRUE(delivered);
}

TEST_F(ApplyDriverTest, ReplyErrorsFailTheApplyOrAreKeptOutsideOne) {
  gHook = [&](ApplyContext&, const std::string& what) {
    if (what == "apply")
      CApplyDriver::Instance().ReportReplyError("reply", std::make_exception_ptr(CQorException("late")));
  };
  ApplyResult r = CApplyDriver::Instance().Apply(*project);
  EXPECT_EQ(r.errors.size(), 2u);
  EXPECT_FALSE(r.committed);
  gHook = nullptr;
  CApplyDriver::Instance().ReportReplyError("reply", std::make_exception_ptr(CQorException("outside")));
  std::vector<ApplyError> late = ApplyTestInterface::TakeLateReplyErrors();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].text, "outside");
}

TEST_F(ApplyDriverTest, AWaitThatCannotEndFailsTheApply) {
  gHook = [&](ApplyContext&, const std::string& what) {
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
    auto* sub = dynamic_cast<CountingSubContext*>(ctx.GetApplySubContextInstance("Counting"));
    ASSERT_NE(sub, nullptr);
    seen.push_back(++sub->uses);
    EXPECT_EQ(ctx.GetApplySubContextInstance("NoSuchContext"), nullptr);
    ctx.AddProcessedObject(ctx.GetCurrentObject(), false);
    ctx.AddProcessedObject(ctx.GetCurrentObject(), false);
  };
  CApplyDriver::Instance().Apply(*project);
  CApplyDriver::Instance().Apply(*project);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2}));
}

TEST(ValidatorRegistryTest, RunsEachValidatorOnEveryObjectOfItsLevel) {
  CProject* project = CProject::GetCurrentActiveInstance();
  CScriptableCreator creator;
  CScriptable* port = creator.Create(ClassId(CPort::CLASS_ID), project);
  creator.Create(ClassId(CPort::CLASS_ID), project);
  Validator v;
  v.SetName("TestPort");
  v.SetCategoryName("Test");
  v.SetOperatingLevelClassId(ClassId(CPort::CLASS_ID));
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
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].kind, ValidationFinding::ERROR);
  EXPECT_EQ(f[0].location, "src/x.cpp12");
  EXPECT_EQ(f[0].message, "bad");
  EXPECT_EQ(f[0].validator, "TestPort");
  EXPECT_EQ(f[1].kind, ValidationFinding::WARNING);
  ObjectTestInterface::DestroyAllObjects();
}

}  // namespace
