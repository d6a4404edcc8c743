#pragma once
// Base of a routing protocol's protocol object (the routing core's part,
// compiled into each routing plug-in).
#include "qor/core/Protocol.h"

namespace qor::travex {

class CRoutingProtocol : public qor::core::CProtocol {
 public:
  ~CRoutingProtocol() override = default;
  uint32_t GetProtocolFlags() const override { return 0; }
  std::string GetProtocolName() const override = 0;
  std::string GetProtocolCategory() const override { return "Routing"; }
  uint32_t GetProtocolVersion() const override { return 1; }
  uint32_t GetProtocolLayer() const override { return 5; }
  void SetProtocolOption(uint32_t, uint32_t) override {}
  uint32_t GetStartOrder() const override { return 3; }
  uint32_t GetStopOrder() const override { return 3; }
  qor::framework::ClassId GetCommandPairs(std::vector<qor::framework::ClassId>&,
                                          std::vector<qor::framework::ClassId>&) const override {
    return qor::framework::ClassId(0);
  }
};

}  // namespace qor::travex
