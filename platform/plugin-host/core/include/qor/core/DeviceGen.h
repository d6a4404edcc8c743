#pragma once
// The device wizard: generates emulated routers from a router-generation
// template; each protocol's parameters object under the template gives a
// configurer that sets the protocol up on every generated device. Values
// that change from device to device are named properties moved on by
// steppers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qor/core/CoreObjects.h"
#include "qor/framework/ClassBuilder.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Scriptable.h"

namespace qor::core {

class CDeviceGen;
class CDeviceGenProtoConfigurer;
class CPort;

// Router-generation template: the parent of the protocols' parameters.
class CRouterGenParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01053000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CRouterGenParams() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CRouterGenParams>();
};

class IDeviceGenStepper;

// A named value the wizard can step.
class IDeviceGenProp {
 public:
  virtual ~IDeviceGenProp() = default;
  virtual std::string GetName() const = 0;
  virtual std::string GetValueAsString() const = 0;
  // A new stepper over this property whose step is parsed from the text;
  // the caller owns it.
  virtual IDeviceGenStepper* CreateStepper(const std::string& stepText) = 0;
};

class IDeviceGenStepper {
 public:
  virtual ~IDeviceGenStepper() = default;
  virtual IDeviceGenProp* GetProp() const = 0;
  virtual void Reset() = 0;
  virtual void Step(uint64_t count) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual int32_t GetInt() const = 0;
  virtual void SetInt(int32_t value) = 0;
  virtual bool GetFlag() const = 0;
  virtual void SetFlag(bool value) = 0;
};

namespace detail {
[[noreturn]] void ThrowDeviceGenAssertion(const char* message, const char* expression, int line);
}

template <typename T>
class DeviceGenStepper;

// T reads from text with CopyFromString, writes with ToString, and has
// + and * by a count (address types).
template <typename T>
class DeviceGenProp : public IDeviceGenProp {
 public:
  DeviceGenProp(std::string name, T value) : name_(std::move(name)), value_(std::move(value)) {}
  std::string GetName() const override { return name_; }
  std::string GetValueAsString() const override { return value_.ToString(); }
  IDeviceGenStepper* CreateStepper(const std::string& stepText) override {
    T step;
    step.CopyFromString(stepText);
    return new DeviceGenStepper<T>(this, step);
  }
  const T& GetValue() const { return value_; }
  void SetValue(const T& v) { value_ = v; }

 private:
  std::string name_;
  T value_;
};

template <typename T>
class DeviceGenStepper : public IDeviceGenStepper {
 public:
  DeviceGenStepper(DeviceGenProp<T>* prop, T step) : prop_(prop), step_(std::move(step)) {
    if (!prop_) detail::ThrowDeviceGenAssertion("invalid prop parameter", "prop != 0", __LINE__);
    current_ = prop_->GetValue();
  }
  IDeviceGenProp* GetProp() const override { return prop_; }
  void Reset() override { current_ = prop_->GetValue(); }
  // The low 32 bits of the count, unsigned.
  void Step(uint64_t count) override {
    current_ = current_ + step_ * static_cast<uint64_t>(static_cast<uint32_t>(count));
    prop_->SetValue(current_);
  }
  std::string GetText() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  int32_t GetInt() const override { return int_; }
  void SetInt(int32_t value) override { int_ = value; }
  bool GetFlag() const override { return flag_; }
  void SetFlag(bool value) override { flag_ = value; }
  const T& GetStep() const { return step_; }

 private:
  DeviceGenProp<T>* prop_;
  T current_;
  T step_;
  int32_t int_ = 0;
  std::string text_;
  bool flag_ = true;
};

// Keeps a protocol's wizard properties and their steppers.
class CDeviceGenConfigurer {
 public:
  virtual ~CDeviceGenConfigurer();
  // Steps every stepper registered under the name by `count`.
  virtual void Step(const std::string& stepperName, uint64_t count);

  // `owned`: the configurer frees the property when it goes.
  void AddProperty(IDeviceGenProp* prop, bool owned);
  // The configurer owns the stepper.
  void AddStepper(const std::string& name, IDeviceGenStepper* stepper);
  std::vector<IDeviceGenProp*> GetProperties() const;
  std::vector<IDeviceGenStepper*> GetSteppers(const std::string& name) const;

 private:
  std::vector<std::pair<IDeviceGenProp*, bool>> props_;
  std::vector<std::pair<std::string, std::unique_ptr<IDeviceGenStepper>>> steppers_;

 public:
  CDeviceGenConfigurer() = default;
  CDeviceGenConfigurer(const CDeviceGenConfigurer&) = delete;
  CDeviceGenConfigurer& operator=(const CDeviceGenConfigurer&) = delete;
};

// A protocol's configurer.
class CDeviceGenProtoConfigurer : public CDeviceGenConfigurer {
 public:
  virtual std::string GetProtocolName() const = 0;
  // Registers the protocol's properties and steppers from its parameters.
  virtual void InitializeProperties(CDeviceGen& gen, CDeviceGenProtocolParams* params) = 0;
  // Called for each device before its protocol configuration is made.
  virtual void PrepareDevice(CDeviceGen& gen, qor::framework::CScriptable* device) {
    (void)gen;
    (void)device;
  }
  // Creates the protocol's configuration on one device and returns it.
  virtual qor::framework::CScriptable* CreateProtocolConfig(CDeviceGen& gen, CDeviceGenProtocolParams* params,
                                                            qor::framework::CScriptable* device,
                                                            qor::framework::CScriptable* ifStack) = 0;
  virtual bool IsIpAddressResolver() const { return false; }
  virtual bool HasIfConfig() const { return false; }
  virtual void UpdateIfConfig(qor::framework::CScriptable* device) { (void)device; }
  virtual bool IsOkToApply() const { return true; }
  virtual void ConfigurePort(CPort* port) { (void)port; }
};

// One run of the wizard over a router-generation template.
class CDeviceGen {
 public:
  // Devices go under the project and, when a port is given, onto it.
  explicit CDeviceGen(CRouterGenParams& params, CPort* port = nullptr) : params_(params), port_(port) {}

  // Makes `count` routers. For each protocol parameters object under the
  // template (in link order) one configurer is asked and initialised; for
  // each device after the first every configurer's "device" steppers step
  // by 1, then each configurer makes its configuration on the device.
  qor::framework::ScriptableVec Generate(uint32_t count);

  // Creates an object of the class under the device; null when the class
  // is unknown or cannot be created there.
  qor::framework::CScriptable* CreateProtocol(qor::framework::CScriptable* device,
                                              qor::framework::ClassId cls);

  CRouterGenParams& GetRouterGenParams() const { return params_; }

 private:
  CRouterGenParams& params_;
  CPort* port_;
};

}  // namespace qor::core
