#pragma once
// IS-IS rows of the host's configuration summary: per router, port or
// project the LSPs and the networks their route blocks advertise. Reads
// the object tree only.
#include <cstdint>
#include <vector>

#include "qor/framework/ConfigInfo.h"

namespace qor::isis {

class IsisConfigInfoProvider : public qor::framework::ConfigInfoProviderBase {
 public:
  void CollectConfigInfo(const std::vector<qor::framework::Handle>& inputHandles,
                         qor::framework::ConfigInfoVec& rows) override;

  // Adds one router configuration's counts to the five counters.
  static void GetLspAndIpCnt(qor::framework::Handle routerCfg, uint32_t& ipv4Internal, uint32_t& ipv4External,
                             uint32_t& ipv6Internal, uint32_t& ipv6External, uint32_t& lspCount);
  // Sorts IS-IS route blocks by their route type; other types go nowhere.
  static void SeparateIntExtRt(const qor::framework::ScriptableVec& blocks,
                               qor::framework::ScriptableVec& internal,
                               qor::framework::ScriptableVec& external);
};

// The one provider, registered with the host's command when the library loads.
IsisConfigInfoProvider& GetIsisConfigInfoProvider();

}  // namespace qor::isis
