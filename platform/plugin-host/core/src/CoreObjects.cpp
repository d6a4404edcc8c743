/*
 * Builds the meta classes of three types on first use, each derived from that of CScriptable. They
 * get no factory and no deleter and are tagged as not creatable, unlike the classes built with
 * HostFactory.
 */
#include "qor/core/CoreObjects.h"

#include "qor/framework/ClassBuilder.h"

namespace qor::core {

using namespace qor::framework;

CMetaClass& CProtocolConfig::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "ProtocolConfig", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Build();
  return c;
}
// Defers to the base, so the answer is whatever CScriptable finds for this object and not simply
// the meta class built above.
CMetaClass& CProtocolConfig::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CResult::GetMetaClassStatic() {
  static CMetaClass& c =
      HostClassBuilder(CLASS_ID, "Result", &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
          .Tag("canCreate", "false")
          .Build();
  return c;
}
CMetaClass& CResult::GetMetaClass() const { return CScriptable::GetMetaClass(); }

CMetaClass& CDeviceGenProtocolParams::GetMetaClassStatic() {
  static CMetaClass& c = HostClassBuilder(CLASS_ID, "DeviceGenProtocolParams",
                                          &CScriptable::GetMetaClassStatic(), nullptr, nullptr)
                             .Tag("canCreate", "false")
                             .Build();
  return c;
}
CMetaClass& CDeviceGenProtocolParams::GetMetaClass() const { return CScriptable::GetMetaClass(); }

}  // namespace qor::core
