#pragma once
// Protocol objects and the module that holds them.
#include <string>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::core {

using qor::framework::ClassId;
using qor::framework::Handle;
using qor::framework::ScriptableVec;

// Base of a protocol plug-in's protocol object. Operations are in the
// host's slot order; the defaults are the host's behaviour.
class CProtocol {
 public:
  virtual ~CProtocol() = default;
  virtual uint32_t GetProtocolFlags() const { return 0; }
  virtual std::string GetProtocolName() const = 0;
  virtual std::string GetProtocolCategory() const { return {}; }
  virtual uint32_t GetProtocolVersion() const { return 0; }
  virtual uint32_t GetProtocolLayer() const { return 0; }
  virtual void SetProtocolOption(uint32_t, uint32_t) {}
  // The protocol configurations of the managed classes in the active project.
  virtual void GetManagedProtocolConfig(ScriptableVec& out) const;
  virtual std::vector<ClassId> GetManagedProtocolConfigType() const { return {}; }
  virtual void ClearResult() {}
  virtual void StartStopProtocol(bool start, const std::vector<Handle>& handles) {
    (void)start;
    (void)handles;
  }
  virtual void StartStopProtocol(bool start) { (void)start; }
  virtual uint32_t GetStartOrder() const { return 0; }
  virtual uint32_t GetStopOrder() const { return 0; }
  virtual std::vector<std::string> GetFlapEvents() const { return {}; }
  virtual void ConfigureFlapCommands() {}
  virtual std::vector<ClassId> GetFlappableObjectClassIds() const { return {}; }
  // Appends pairs of command classes (first[i] undone by second[i]);
  // answers the object class they run on, 0 when none.
  virtual ClassId GetCommandPairs(std::vector<ClassId>& first, std::vector<ClassId>& second) const {
    (void)first;
    (void)second;
    return ClassId(0);
  }
};

class CProtocolModule {
 public:
  static CProtocolModule& Instance();
  // Registering the same object twice keeps one entry; answers false then.
  bool RegisterProtocol(CProtocol* protocol);
  const std::vector<CProtocol*>& GetProtocols() const { return protocols_; }
  CProtocol* FindProtocol(const std::string& name) const;

 private:
  std::vector<CProtocol*> protocols_;
};

}  // namespace qor::core
