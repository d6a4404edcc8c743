/*
 * Gives the host fixed answers about the protocol: its name, category, version, layer and place in
 * the start and stop order are constants returned inline. Neither class declares data of its own.
 * Managed configuration types, result types, clearing results and starting or stopping are
 * declared here without a body. Callers reach both objects through accessors that return
 * references, so they do not own them.
 */
#pragma once
// The IS-IS protocol object and results handler that PluginRegister hands
// to the host.
#include <string>
#include <vector>

#include "RoutingProtocol.h"
#include "qor/travex/Results.h"

namespace qor::isis {

class CIsisProtocol : public qor::travex::CRoutingProtocol {
 public:
  ~CIsisProtocol() override = default;
  uint32_t GetProtocolFlags() const override { return 0; }
  std::string GetProtocolName() const override { return "Isis"; }
  std::string GetProtocolCategory() const override { return "Routing"; }
  uint32_t GetProtocolVersion() const override { return 1; }
  uint32_t GetProtocolLayer() const override { return 5; }
  // Both arguments are dropped and nothing is stored, so the caller gets no sign that an option
  // had no effect.
  void SetProtocolOption(uint32_t, uint32_t) override {}
  std::vector<qor::framework::ClassId> GetManagedProtocolConfigType() const override;
  void ClearResult() override;
  void StartStopProtocol(bool start, const std::vector<qor::framework::Handle>& handles) override;
  void StartStopProtocol(bool start) override;
  uint32_t GetStartOrder() const override { return 3; }
  uint32_t GetStopOrder() const override { return 3; }
  qor::framework::ClassId GetCommandPairs(std::vector<qor::framework::ClassId>& first,
                                          std::vector<qor::framework::ClassId>& second) const override;
};

class CIsisResultsHandler : public qor::travex::CTravexResultsHandler {
 public:
  ~CIsisResultsHandler() override = default;
  std::string GetName() const override { return "CIsisResultsHandler"; }
  std::vector<qor::core::ResultType> GetResultTypes() const override;
};

// The single instances, built on first use.
CIsisProtocol& GetIsisProtocol();
CIsisResultsHandler& GetIsisResultsHandler();

}  // namespace qor::isis
