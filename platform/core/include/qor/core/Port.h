/*
 * Declares a scriptable port whose online flag is kept through the inherited property accessors
 * under PROP_ONLINE, so the class has no data member of its own.
 */
#pragma once
// Test ports: the project's ports that emulated devices run on.
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

class CPort : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01028000;
  static constexpr qor::framework::PropId PROP_ONLINE = 0x01028004;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  bool GetOnline() const { return GetBool(PROP_ONLINE); }
  void SetOnline(bool online) { Set(PROP_ONLINE, online); }

 protected:
  CPort() = default;
  // The constructor is protected, so the host's factory needs this friendship to create a port.
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPort>();
};

}  // namespace qor::core
