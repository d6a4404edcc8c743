/*
 * Generates routers under the active project and lets the configurer of each protocol parameter
 * object work on every one of them. Generate first collects the configurers from its parameter
 * children, then creates the routers one by one and steps, prepares and configures in that order.
 * A configurer holds the properties and the named steppers that change them between devices.
 */
#include "qor/core/DeviceGen.h"

#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/Router.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

using namespace qor::framework;

namespace detail {
// Always throws. The file named in the text is fixed; only the message, the expression and the
// line come from the caller.
void ThrowDeviceGenAssertion(const char* message, const char* expression, int line) {
  throw CQorLogicError(std::string("Assertion Failed: ") + message + " Expression: " + expression +
                       " File: framework\\bll\\core\\include\\DeviceGen Line: " + std::to_string(line));
}
}  // namespace detail

CMetaClass& CRouterGenParams::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "RouterGenParams", &CScriptable::GetMetaClassStatic(),
                       &HostFactory<CRouterGenParams>, &HostDeleter)
          .Relation(0x01053001, "ParentProject", PARENT_CHILD, CProject::CLASS_ID, CLASS_ID, 0, -1)
          .Build();
  return c;
}
CMetaClass& CRouterGenParams::GetMetaClass() const { return GetMetaClassStatic(); }

void CDeviceGenConfigurer::Step(const std::string& stepperName, uint64_t count) {
  for (auto& [name, stepper] : steppers_)
    if (name == stepperName) stepper->Step(count);
}

// `owned` decides whether the destructor deletes the property; one added without it must be
// deleted elsewhere. Null is ignored.
void CDeviceGenConfigurer::AddProperty(IDeviceGenProp* prop, bool owned) {
  if (prop) props_.emplace_back(prop, owned);
}

// Takes ownership of the stepper. Several may share a name, and Step then moves all of them.
void CDeviceGenConfigurer::AddStepper(const std::string& name, IDeviceGenStepper* stepper) {
  if (stepper) steppers_.emplace_back(name, std::unique_ptr<IDeviceGenStepper>(stepper));
}

std::vector<IDeviceGenProp*> CDeviceGenConfigurer::GetProperties() const {
  std::vector<IDeviceGenProp*> out;
  for (const auto& p : props_) out.push_back(p.first);
  return out;
}

std::vector<IDeviceGenStepper*> CDeviceGenConfigurer::GetSteppers(const std::string& name) const {
  std::vector<IDeviceGenStepper*> out;
  for (const auto& s : steppers_)
    if (s.first == name) out.push_back(s.second.get());
  return out;
}

CDeviceGenConfigurer::~CDeviceGenConfigurer() {
  steppers_.clear();  // steppers point at the properties
  for (auto& p : props_)
    if (p.second) delete p.first;
}

CScriptable* CDeviceGen::CreateProtocol(CScriptable* device, ClassId cls) {
  if (!device) return nullptr;
  CScriptableCreator creator;
  return creator.Create(cls, device, true, true, 0);
}

ScriptableVec CDeviceGen::Generate(uint32_t count) {
  struct Proto {
    CDeviceGenProtocolParams* params;
    std::unique_ptr<CDeviceGenProtoConfigurer> configurer;
  };
  std::vector<Proto> protos;
  ScriptableVec children;
  params_.GetObjects(children, ClassId(CDeviceGenProtocolParams::CLASS_ID), RelationType::ParentChild());
  for (CScriptable* c : children) {
    auto* p = dynamic_cast<CDeviceGenProtocolParams*>(c);
    if (!p) continue;
    std::unique_ptr<CDeviceGenProtoConfigurer> conf(p->CreateConfigurer());
    // Parameters that give no configurer take no part in the generation.
    if (!conf) continue;
    conf->InitializeProperties(*this, p);
    protos.push_back({p, std::move(conf)});
  }
  ScriptableVec devices;
  CScriptableCreator creator;
  for (uint32_t i = 0; i < count; ++i) {
    CScriptable* device =
        creator.Create(ClassId(CRouter::CLASS_ID), CProject::GetCurrentActiveInstance(), true, true, 0);
    // A failed creation ends the run early, so the result can hold fewer devices than `count`.
    if (!device) break;
    // The port is attached before any configurer runs, so PrepareDevice already finds the device
    // on its port.
    if (port_) device->AddObject(*port_, RelationType(RELATION_DEVICE_PORT));
    devices.push_back(device);
    for (auto& pr : protos) {
      // The first device gets the starting values: with a count of 3 the steppers move before the
      // second and third devices only, which leaves the third two steps from the start.
      if (i > 0) pr.configurer->Step("device", 1);
      pr.configurer->PrepareDevice(*this, device);
      pr.configurer->CreateProtocolConfig(*this, pr.params, device, nullptr);
    }
  }
  return devices;
}

}  // namespace qor::core
