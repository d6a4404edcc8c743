#pragma once
// A port's capability database: values the port's hardware reports, looked
// up by a key (the port's capability context and a group) and a name.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <variant>

#include "qor/framework/Logger.h"
#include "qor/framework/Types.h"

namespace qor::core {

// Which port's capabilities (CPort::GetRcmContext).
struct RcmInterface {
  qor::framework::Handle port = 0;
};

struct RcmKey {
  qor::framework::Handle port = 0;
  std::string group;
  bool operator<(const RcmKey& o) const { return std::tie(port, group) < std::tie(o.port, o.group); }
};

class RcmKeyMgr {
 public:
  static void GetLookupKey(const RcmInterface& context, const std::string& group, RcmKey& key) {
    key.port = context.port;
    key.group = group;
  }
};

// One capability value: an integer or a text.
struct RcmCapability {
  std::variant<int32_t, std::string> value;
  bool HoldsInt() const { return std::holds_alternative<int32_t>(value); }
  int32_t GetInt() const { return std::get<int32_t>(value); }
};

class RcmDBMgr {
 public:
  static RcmDBMgr& Instance();
  // The host's lock of the database; held by every reader and writer.
  qor::framework::CMutex& GetMutex() { return mutex_; }
  // The capability, or null; call with the mutex held.
  const RcmCapability* GetCapabilityPtr_(const RcmKey& key, const std::string& name) const;

 private:
  friend class RcmTestInterface;
  qor::framework::CMutex mutex_;
  std::map<std::pair<RcmKey, std::string>, RcmCapability> values_;
};

}  // namespace qor::core
