/*
 * Logs the requests to start or stop a protocol and to clear results, without acting on them, in
 * two process-wide lists that the getters return by reference, so clearing a list also empties
 * what a caller still refers to.
 */
#include "qor/travex/Results.h"

namespace qor::travex {

namespace {
std::vector<StartStopRequest>& StartStops() {
  static auto* v = new std::vector<StartStopRequest>();
  return *v;
}
std::vector<std::vector<std::string>>& Clears() {
  static auto* v = new std::vector<std::vector<std::string>>();
  return *v;
}
}  // namespace

void CStartStopRoutingProtocol::StartStopRoutingProtocol(bool start, const std::string& protocolName,
                                                         qor::framework::ClassId configClass) {
  StartStops().push_back({start, protocolName, configClass});
}
const std::vector<StartStopRequest>& CStartStopRoutingProtocol::GetRequests() { return StartStops(); }
void CStartStopRoutingProtocol::ClearRequests() { StartStops().clear(); }

// One call makes one entry, whatever the number of names, so an empty list is logged as well.
void CResultsClearRoutingCommand::ResetRoutingResults(const std::vector<std::string>& protocolNames) {
  Clears().push_back(protocolNames);
}
const std::vector<std::vector<std::string>>& CResultsClearRoutingCommand::GetRequests() { return Clears(); }
void CResultsClearRoutingCommand::ClearRequests() { Clears().clear(); }

}  // namespace qor::travex
