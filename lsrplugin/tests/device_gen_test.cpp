// IS-IS in the host's device wizard: the parameters object under a
// router-generation template, its configurer, and the generated routers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IsisDeviceGenProtocolParams.h"
#include "IsisRouterConfig.h"
#include "qor/core/DeviceGen.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/testing/FrameworkTestInterface.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/testing/RoutingTestInterface.h"

namespace {

using namespace qor::framework;
using qor::common::CMacAddress;
using qor::core::CDeviceGen;
using qor::core::CRouterGenParams;
using qor::core::DeviceGenProp;
using qor::core::DeviceGenStepper;
using qor::isis::CIsisDeviceGenProtocolParams;
using qor::isis::CIsisRouterConfig;

// A text that does not parse is reported as a failure of the calling test, but the test goes on
// with whatever the address then holds.
CMacAddress Mac(const std::string& text) {
  CMacAddress m;
  EXPECT_TRUE(m.CopyFromString(text)) << text;
  return m;
}

class DeviceGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectTestInterface::DestroyAllObjects();
    // This switch is set by a static call and is not an object in the tree, so destroying the
    // objects is not relied on to clear it. It is turned off before and after each test; left on,
    // it would break later tests that expect BFD.
    qor::travex::RoutingTestInterface::SetCreateBfdRouterConfigFails(false);
    template_ = dynamic_cast<CRouterGenParams*>(CScriptableCreator().Create(
        ClassId(CRouterGenParams::CLASS_ID), CProject::GetCurrentActiveInstance(), true, true, 0));
    // A failed assertion here keeps the test body from running, so the tests can use both pointers
    // without checking them.
    ASSERT_NE(template_, nullptr);
    // The parameters are made as a child of the template. That link matters: Generate hands only
    // the template to the generator, which has to reach the IS-IS settings through it.
    params_ = dynamic_cast<CIsisDeviceGenProtocolParams*>(CScriptableCreator().Create(
        ClassId(CIsisDeviceGenProtocolParams::CLASS_ID), template_, true, true, 0));
    ASSERT_NE(params_, nullptr);
  }
  void TearDown() override {
    qor::travex::RoutingTestInterface::SetCreateBfdRouterConfigFails(false);
    ObjectTestInterface::DestroyAllObjects();
  }

  std::vector<CIsisRouterConfig*> Generate(uint32_t count, qor::core::CPort* port = nullptr) {
    // A new generator for each call, so stepping begins again at the start id in the parameters.
    // With no port given, the devices are made without one.
    CDeviceGen gen(*template_, port);
    std::vector<CIsisRouterConfig*> out;
    for (CScriptable* device : gen.Generate(count)) {
      // Generation returns the devices, so the IS-IS configuration is looked up below each one.
      // The results keep device order, which the checks on stepped ids depend on.
      auto* cfg = dynamic_cast<CIsisRouterConfig*>(device->GetObject(ClassId(CIsisRouterConfig::CLASS_ID)));
      EXPECT_NE(cfg, nullptr);
      out.push_back(cfg);
    }
    return out;
  }

  // Both objects belong to the object tree and go when it is destroyed; the fixture must not
  // delete them.
  CRouterGenParams* template_ = nullptr;
  CIsisDeviceGenProtocolParams* params_ = nullptr;
};

TEST_F(DeviceGenTest, ParametersClassIsRegisteredUnderTheHostsBase) {
  // The class id is written as a number, so a change to the constant in the class is caught here.
  const CMetaClass* c = CMetaClassManager::Instance().GetClass(ClassId(0x0E009000));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetName(), "IsisDeviceGenProtocolParams");
  EXPECT_TRUE(params_->IsTypeOf(ClassId(qor::core::CDeviceGenProtocolParams::CLASS_ID)));
  EXPECT_EQ(params_->GetParent(), template_);
  EXPECT_FALSE(params_->IsSingleton());
  // The caller owns the configurer that is handed out, hence the smart pointer.
  std::unique_ptr<qor::core::CDeviceGenProtoConfigurer> conf(params_->CreateConfigurer());
  ASSERT_NE(conf, nullptr);
  EXPECT_EQ(conf->GetProtocolName(), "Isis");
}

// With the defaults the first device's router gets the first system id and
// the parameters' settings; later devices get the id stepped per device.
TEST_F(DeviceGenTest, DefaultsAndSteppedSystemIds) {
  const auto cfgs = Generate(3);
  ASSERT_EQ(cfgs.size(), 3u);
  const CIsisRouterConfig& first = *cfgs[0];
  EXPECT_EQ(first.GetSystemId().ToString(), "00:00:00:00:00:01");
  EXPECT_EQ(first.GetLevel(), CIsisRouterConfig::LEVEL2);
  EXPECT_EQ(first.GetIpVersion(), CIsisRouterConfig::IPV4);
  EXPECT_EQ(first.GetMetricMode(), CIsisRouterConfig::NARROW_AND_WIDE);
  // The default area has six digits, the shortest length that the property check accepts.
  EXPECT_EQ(first.GetArea1(), "000001");
  EXPECT_FALSE(first.GetEnableGracefulRestart());
  EXPECT_FALSE(first.GetEnableBfd());
  EXPECT_EQ(cfgs[1]->GetSystemId().ToString(), "00:00:00:00:00:02");
  EXPECT_EQ(cfgs[2]->GetSystemId().ToString(), "00:00:00:00:00:03");
}

TEST_F(DeviceGenTest, SettingsAreCopiedFromTheParameters) {
  params_->Set(CIsisDeviceGenProtocolParams::PROP_SYSTEM_ID, Mac("00:10:00:00:00:ff"));
  // Start and step are chosen to force a carry between bytes, which steps of 1 from a small id
  // would not show.
  params_->Set(CIsisDeviceGenProtocolParams::PROP_SYSTEM_ID_STEP, Mac("00:00:00:00:01:01"));
  // The enumerators are turned into uint8_t explicitly, so that the value set has that type and
  // not the type of the enumeration.
  params_->Set(CIsisDeviceGenProtocolParams::PROP_LEVEL, uint8_t{CIsisRouterConfig::LEVEL1_AND_2});
  params_->Set(CIsisDeviceGenProtocolParams::PROP_IP_VERSION, uint8_t{CIsisRouterConfig::IPV4_AND_IPV6});
  params_->Set(CIsisDeviceGenProtocolParams::PROP_METRIC_MODE, uint8_t{CIsisRouterConfig::WIDE});
  // Upper and lower case are mixed on purpose: the area must reach the router exactly as typed.
  params_->Set(CIsisDeviceGenProtocolParams::PROP_AREA, std::string("49000aBcDe"));
  params_->Set(CIsisDeviceGenProtocolParams::PROP_ENABLE_GRACEFUL_RESTART, true);
  params_->Set(CIsisDeviceGenProtocolParams::PROP_ENABLE_BFD, true);
  qor::core::CPort* port = dynamic_cast<qor::core::CPort*>(CScriptableCreator().Create(
      ClassId(qor::core::CPort::CLASS_ID), CProject::GetCurrentActiveInstance(), true, true, 0));
  const auto cfgs = Generate(2, port);
  ASSERT_EQ(cfgs.size(), 2u);
  for (const CIsisRouterConfig* c : cfgs) {
    EXPECT_EQ(c->GetLevel(), CIsisRouterConfig::LEVEL1_AND_2);
    EXPECT_EQ(c->GetIpVersion(), CIsisRouterConfig::IPV4_AND_IPV6);
    EXPECT_EQ(c->GetMetricMode(), CIsisRouterConfig::WIDE);
    EXPECT_EQ(c->GetArea1(), "49000aBcDe");
    EXPECT_TRUE(c->GetEnableGracefulRestart());
    EXPECT_TRUE(c->GetEnableBfd());
    // BFD is looked up on the router, which is the parent of the IS-IS configuration, so the flag
    // alone is not enough: a BFD configuration must exist as well.
    EXPECT_TRUE(qor::travex::CBfdInstanceManager::IsBfdRouterConfigPresent(c->GetParent()));
    EXPECT_EQ(c->GetParent()->GetObject(ClassId(qor::core::CPort::CLASS_ID),
                                        RelationType(qor::core::RELATION_DEVICE_PORT)),
              port);
  }
  EXPECT_EQ(cfgs[0]->GetSystemId().ToString(), "00:10:00:00:00:ff");
  // The second id is start plus step with carry: ff + 01 gives 00 and carries 1, then 00 + 01 + 1
  // gives 02, so the address ends in 02:00.
  EXPECT_EQ(cfgs[1]->GetSystemId().ToString(), "00:10:00:00:02:00");
}

TEST_F(DeviceGenTest, FailedBfdCreationLeavesTheRouterWithoutBfd) {
  params_->Set(CIsisDeviceGenProtocolParams::PROP_ENABLE_BFD, true);
  // Must be set before Generate, since BFD is created while the routers are made.
  qor::travex::RoutingTestInterface::SetCreateBfdRouterConfigFails(true);
  const auto cfgs = Generate(1);
  ASSERT_EQ(cfgs.size(), 1u);
  // A BFD failure does not stop generation: the router is still made, and its flag reads false
  // although the parameters asked for BFD. The flag thus agrees with what really exists.
  EXPECT_FALSE(cfgs[0]->GetEnableBfd());
  EXPECT_FALSE(qor::travex::CBfdInstanceManager::IsBfdRouterConfigPresent(cfgs[0]->GetParent()));
}

TEST_F(DeviceGenTest, AreaIsCheckedByTheHostsPropertyValidation) {
  struct Case {
    size_t digits;
    bool accepted;
  };
  // Both limits are tested from either side: 5 and 6 digits, 28 and 29. Length 0 shows that an
  // empty area is refused and not taken as "no area".
  const Case cases[] = {{0, false}, {5, false}, {6, true}, {14, true}, {28, true}, {29, false}};
  for (const char fill : {'a', 'F', '9'}) {
    for (const Case& c : cases) {
      const std::string area(c.digits, fill);
      SCOPED_TRACE(area);
      if (c.accepted) {
        params_->Set(CIsisDeviceGenProtocolParams::PROP_AREA, area);
        EXPECT_EQ(params_->GetArea(), area);
      } else {
        // The value before the refused call is whatever was accepted last; after 28 times 'a', for
        // example, the attempt with 29 must leave those 28 in place.
        const std::string before = params_->GetArea();
        try {
          params_->Set(CIsisDeviceGenProtocolParams::PROP_AREA, area);
          ADD_FAILURE() << "accepted";
        } catch (const CQorInvalidArgument& e) {
          EXPECT_NE(std::string(e.what()).find("Area must contain 6 - 28 HEX values"), std::string::npos)
              << e.what();
        }
        EXPECT_EQ(params_->GetArea(), before);
      }
    }
  }
  // Six characters, so the length is right and only the last one is not a hex digit: the content
  // is checked as well as the length.
  EXPECT_THROW(params_->Set(CIsisDeviceGenProtocolParams::PROP_AREA, std::string("00000g")),
               CQorInvalidArgument);
}

// The stepper over a MAC property: the value is the start plus the step
// times the sum of all counts so far; reset does not undo a step.
TEST(DeviceGenStepperTest, StepsAndResets) {
  DeviceGenProp<CMacAddress> prop("SystemId", Mac("00:00:00:00:00:01"));
  // The stepper works on the property through its pointer, so each step is read back from the
  // property and not from the stepper.
  DeviceGenStepper<CMacAddress> stepper(&prop, Mac("00:00:00:00:00:01"));
  EXPECT_EQ(stepper.GetProp(), &prop);
  for (const char* expected : {"00:00:00:00:00:02", "00:00:00:00:00:03", "00:00:00:00:00:04"}) {
    stepper.Step(1);
    EXPECT_EQ(prop.GetValueAsString(), expected);
  }
  stepper.Reset();
  // 1 + 3 + 2 = 6. Had the reset gone back to the start value, the result would be 3.
  stepper.Step(2);
  EXPECT_EQ(prop.GetValueAsString(), "00:00:00:00:00:06");
  // The count is 2^32 + 1, of which 1 is left, so 06 becomes 07. Using the full count would give
  // 00:01:00:00:00:07.
  stepper.Step(uint64_t{1} << 32 | 1);  // only the low 32 bits count
  EXPECT_EQ(prop.GetValueAsString(), "00:00:00:00:00:07");

  EXPECT_EQ(stepper.GetInt(), 0);
  EXPECT_EQ(stepper.GetText(), "");
  EXPECT_TRUE(stepper.GetFlag());
  stepper.SetInt(-3);
  stepper.SetText("x");
  stepper.SetFlag(false);
  EXPECT_EQ(stepper.GetInt(), -3);
  EXPECT_EQ(stepper.GetText(), "x");
  EXPECT_FALSE(stepper.GetFlag());
  EXPECT_EQ(prop.GetValueAsString(), "00:00:00:00:00:07") << "the stored values do not move the property";

  // A second stepper on the same property goes on from its current value: 07 plus a step of 01:00
  // gives 01:07, where counting from the original start would give 01:01. The caller owns it.
  std::unique_ptr<qor::core::IDeviceGenStepper> fromText(prop.CreateStepper("00:00:00:00:01:00"));
  fromText->Step(1);
  EXPECT_EQ(prop.GetValueAsString(), "00:00:00:00:01:07");
}

TEST(DeviceGenStepperTest, StepperWithoutPropertyIsALogicError) {
  try {
    // The constructor itself must throw, so a stepper without a property never comes into being.
    DeviceGenStepper<CMacAddress> s(nullptr, CMacAddress());
    ADD_FAILURE() << "no error";
  } catch (const CQorLogicError& e) {
    EXPECT_NE(
        std::string(e.what()).find("Assertion Failed: invalid prop parameter Expression: prop != 0 File: "
                                   "framework\\bll\\core\\include\\DeviceGen Line: "),
        std::string::npos)
        << e.what();
  }
}

// The configurer refuses parameters of another protocol (or none).
TEST_F(DeviceGenTest, ConfigurerNeedsIsisParameters) {
  CDeviceGen gen(*template_);
  CScriptable* device = CScriptableCreator().Create(ClassId(qor::core::CRouter::CLASS_ID),
                                                    CProject::GetCurrentActiveInstance(), true, true, 0);
  ASSERT_NE(device, nullptr);
  const std::string expected =
      "Assertion Failed: Failed getting protocol parameters. Expression: protoParams != 0 File: "
      "src\\IsisDeviceGenProtocolParams Line: ";
  CIsisDeviceGenProtoConfigurer conf;
  // Each entry point has to check the parameters itself. The second pass goes straight to creation
  // after the first has failed, so it cannot rely on the check made during initialization.
  for (int op = 0; op < 2; ++op) {
    SCOPED_TRACE(op == 0 ? "InitializeProperties" : "CreateProtocolConfig");
    try {
      if (op == 0)
        conf.InitializeProperties(gen, nullptr);
      else
        conf.CreateProtocolConfig(gen, nullptr, device, nullptr);
      ADD_FAILURE() << "no error";
    } catch (const CQorLogicError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
  // The refusal comes before anything is built: the device is left without an IS-IS configuration.
  EXPECT_EQ(device->GetObject(ClassId(CIsisRouterConfig::CLASS_ID)), nullptr);
}

// The configurer used by hand, as the host's wizard does: the router gets
// the value the "device" stepper has reached when it is made.
TEST_F(DeviceGenTest, RouterTakesTheSteppersCurrentValue) {
  CDeviceGen gen(*template_);
  CIsisDeviceGenProtoConfigurer conf;
  // Has to come first: it sets up the "SystemId" property and the "device" stepper that the later
  // calls work with.
  conf.InitializeProperties(gen, params_);
  ASSERT_EQ(conf.GetSteppers("device").size(), 1u);
  ASSERT_EQ(conf.GetProperties().size(), 1u);
  EXPECT_EQ(conf.GetProperties()[0]->GetName(), "SystemId");
  // Five steps of the default 1 from the default start 1 give 6. No id is passed to the creation
  // call below; it takes the property's value at that moment.
  conf.Step("device", 5);
  CScriptable* device = CScriptableCreator().Create(ClassId(qor::core::CRouter::CLASS_ID),
                                                    CProject::GetCurrentActiveInstance(), true, true, 0);
  auto* cfg = dynamic_cast<CIsisRouterConfig*>(conf.CreateProtocolConfig(gen, params_, device, nullptr));
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->GetParent(), device);
  EXPECT_EQ(cfg->GetSystemId().ToString(), "00:00:00:00:00:06");
}

}  // namespace
