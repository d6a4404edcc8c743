#pragma once
// The host's route-generation wizard, as a user runs it: generate on the
// parameters' selected routers, watching the progress texts, then read the
// summary.
#include <functional>
#include <string>

namespace qor::travex {

class CProtocolRouteGenParams;

class CRouteGenWizard {
 public:
  using StatusListener = std::function<void(const std::string&)>;

  // Runs the protocol's CreateRoutes with a status updater bound to the
  // parameters (each text it shows goes to `onStatus`) as a long operation
  // of the host, and answers the protocol's summary. Exceptions pass on;
  // the updater is unbound either way.
  static std::string Generate(CProtocolRouteGenParams& params, const StatusListener& onStatus = {});
};

}  // namespace qor::travex
