#pragma once
// Test ports: the project's ports that emulated devices run on.
#include <exception>
#include <string>

#include "qor/core/Capabilities.h"
#include "qor/core/Messenger.h"
#include "qor/framework/ClassBuilder.h"

namespace qor::core {

class PortSync;

class CPort : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01028000;
  static constexpr qor::framework::PropId PROP_ONLINE = 0x01028004;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

  bool GetOnline() const { return GetBool(PROP_ONLINE); }
  void SetOnline(bool online) { Set(PROP_ONLINE, online); }
  // Going offline is told to every protocol configuration of the devices
  // placed on this port (OnPortStateChangeOffline), as the host does.
  void OnPropertyModified(qor::framework::PropId id) override;
  // The link state is the host's news, not a user's request: what a
  // library's reaction to it throws is reported (to the apply under way, or
  // kept for later), never thrown at whoever reported the change.
  void OnPropertyDelegateFailed(qor::framework::PropId id, std::exception_ptr error) override;

  // Whether the port holds what the last apply gave it. A port out of step
  // (its apply failed, or it went offline) is restarted empty and given its
  // whole configuration at the next apply that finds it online.
  bool IsInStep() const { return inStep_; }
  const std::string& GetOutOfStepReason() const { return outOfStepReason_; }

  // The port's active PHY (its first PHY child), or null.
  qor::framework::CScriptable* GetCurrentActivePhy() const;

  // The channel that requests to this port's protocol engine go over.
  Messenger& GetMessenger() { return messenger_; }
  // Names this port's entries in the capability database.
  RcmInterface GetRcmContext() const { return RcmInterface{GetObjectHandle()}; }

 protected:
  CPort() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPort>();

 private:
  friend class PortSync;
  Messenger messenger_{this};
  bool inStep_ = true;
  bool markedInThisApply_ = false;
  bool forgotten_ = false;  // went offline since the libraries last worked with it
  std::string outOfStepReason_;
};

// A group of physical ports; its members (children of class
// CPortGroupMember) each name a port over RELATION_GROUP_MEMBER_PORT.
class CPhysicalPortGroup : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01065000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CPhysicalPortGroup() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPhysicalPortGroup>();
};

class CPortGroupMember : public qor::framework::CScriptable {
 public:
  static constexpr uint32_t CLASS_ID = 0x01066000;
  static qor::framework::CMetaClass& GetMetaClassStatic();
  qor::framework::CMetaClass& GetMetaClass() const override;

 protected:
  CPortGroupMember() = default;
  friend qor::framework::CScriptable* qor::framework::HostFactory<CPortGroupMember>();
};

}  // namespace qor::core
