#pragma once
// Base classes of the test-object core that plug-in objects derive from.
#include "qor/framework/Scriptable.h"

namespace qor::core {

// Base of protocol configurations (a router's protocol settings).
class CProtocolConfig : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01050000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CProtocolConfig() = default;
};

// Base of result objects.
class CResult : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01051000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CResult() = default;
};

// Base of a protocol's device-wizard parameters.
class CDeviceGenProtocolParams : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01052000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CDeviceGenProtocolParams() = default;
};

}  // namespace qor::core
