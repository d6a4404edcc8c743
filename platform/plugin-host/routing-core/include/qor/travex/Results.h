#pragma once
// The routing core's result-handler base and the services that the
// protocol object calls for start, stop and clearing results.
#include <string>
#include <vector>

#include "qor/core/ResultHandler.h"

namespace qor::travex {

class CTravexResultsHandler : public qor::core::CResultHandler {
 public:
  std::string GetName() const override { return "CTravexResultsHandler"; }
};

struct StartStopRequest {
  bool start;
  std::string protocolName;
  qor::framework::ClassId configClass;
};

class CStartStopRoutingProtocol {
 public:
  // Starts or stops every configuration of the class in the active project.
  // The stand-in records the request; the protocol control that carries it
  // out registers itself later.
  static void StartStopRoutingProtocol(bool start, const std::string& protocolName,
                                       qor::framework::ClassId configClass);
  static const std::vector<StartStopRequest>& GetRequests();
  static void ClearRequests();
};

class CResultsClearRoutingCommand {
 public:
  // Clears the results of the named protocols (recorded by the stand-in).
  static void ResetRoutingResults(const std::vector<std::string>& protocolNames);
  static const std::vector<std::vector<std::string>>& GetRequests();
  static void ClearRequests();
};

}  // namespace qor::travex
