// Host services around the device wizard: what a port contains for a
// command's input handles, the router-generation template, the wizard run.
#include <gtest/gtest.h>

#include "qor/core/DeviceGen.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace {

using namespace qor::framework;
using namespace qor::core;

// All objects are destroyed before each test as well as after it, so objects left by tests outside
// this fixture cannot turn up in the results.
class DeviceGenHost : public ::testing::Test {
 protected:
  void SetUp() override { ObjectTestInterface::DestroyAllObjects(); }
  void TearDown() override { ObjectTestInterface::DestroyAllObjects(); }
  // A failed creation is recorded as a test failure but null is still returned, because the fatal
  // ASSERT macros cannot be used in a function that returns a value.
  static CScriptable* Make(uint32_t cls, CScriptable* parent) {
    CScriptable* o = CScriptableCreator().Create(ClassId(cls), parent, true, true, 0);
    EXPECT_NE(o, nullptr);
    return o;
  }
};

// A port's handle stands for what the devices placed on it hold.
TEST_F(DeviceGenHost, PortHandleContainsTheDevicesPlacedOnIt) {
  // Two ports each carry one router with one interface. The second set is there to be left out: a
  // query for p1 must give if1 and nothing of r2.
  CScriptable* project = CProject::GetCurrentActiveInstance();
  CScriptable* p1 = Make(CPort::CLASS_ID, project);
  CScriptable* p2 = Make(CPort::CLASS_ID, project);
  CScriptable* r1 = Make(CRouter::CLASS_ID, project);
  CScriptable* r2 = Make(CRouter::CLASS_ID, project);
  r1->AddObject(*p1, RelationType(RELATION_DEVICE_PORT));
  r2->AddObject(*p2, RelationType(RELATION_DEVICE_PORT));
  CScriptable* if1 = Make(CIpv4If::CLASS_ID, r1);
  Make(CIpv4If::CLASS_ID, r2);

  ScriptableVec out;
  CCommand::ProcessInputHandleVec(ClassId(CIpv4If::CLASS_ID), {p1->GetObjectHandle()}, out);
  EXPECT_EQ(out, ScriptableVec({if1}));
  out.clear();
  // Router r1 is reached twice, through the port it is placed on and through its own handle.
  CCommand::ProcessInputHandleVec(ClassId(CRouter::CLASS_ID), {p1->GetObjectHandle(), r1->GetObjectHandle()},
                                  out);
  EXPECT_EQ(out, ScriptableVec({r1})) << "each object once";
  out.clear();
  // The interface still exists under r1, but with the placement gone the port's handle no longer
  // leads to it.
  r1->RemoveObject(*p1, RelationType(RELATION_DEVICE_PORT));
  CCommand::ProcessInputHandleVec(ClassId(CIpv4If::CLASS_ID), {p1->GetObjectHandle()}, out);
  EXPECT_TRUE(out.empty());
}

// The template is used as created, with nothing added, and a count of 2 must give two routers,
// each linked to the port that was passed to the generator.
TEST_F(DeviceGenHost, TemplateWithoutProtocolsMakesPlainRoutersOnThePort) {
  CScriptable* project = CProject::GetCurrentActiveInstance();
  auto* port = dynamic_cast<CPort*>(Make(CPort::CLASS_ID, project));
  auto* tmpl = dynamic_cast<CRouterGenParams*>(Make(CRouterGenParams::CLASS_ID, project));
  ASSERT_NE(tmpl, nullptr);
  CDeviceGen gen(*tmpl, port);
  const ScriptableVec devices = gen.Generate(2);
  ASSERT_EQ(devices.size(), 2u);
  for (CScriptable* d : devices) {
    EXPECT_TRUE(d->IsTypeOf(ClassId(CRouter::CLASS_ID)));
    EXPECT_EQ(d->GetObject(ClassId(CPort::CLASS_ID), RelationType(RELATION_DEVICE_PORT)), port);
  }
  // A null device and an unknown class id are both answered with null and not with an exception;
  // the last call shows that a known class on a generated router does work.
  EXPECT_EQ(gen.CreateProtocol(nullptr, ClassId(CIpv4If::CLASS_ID)), nullptr);
  EXPECT_EQ(gen.CreateProtocol(devices[0], ClassId(0x7EEEE000)), nullptr) << "unknown class";
  EXPECT_NE(gen.CreateProtocol(devices[0], ClassId(CIpv4If::CLASS_ID)), nullptr);
}

}  // namespace
