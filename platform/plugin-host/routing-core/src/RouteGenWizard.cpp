/*
 * Runs one route generation and returns its summary text, forwarding status changes to the
 * caller's listener through an updater that stays bound to the parameters only for the length of
 * the call.
 */
#include "qor/travex/RouteGenWizard.h"

#include "StatusUpdater.h"
#include "qor/framework/Task.h"
#include "qor/travex/RouteGenParams.h"

namespace qor::travex {

namespace {

class ListeningStatusUpdater : public CStatusUpdater {
 public:
  explicit ListeningStatusUpdater(const CRouteGenWizard::StatusListener& listener) : listener_(listener) {}

 protected:
  void OnStatusChanged() override {
    if (listener_) listener_(GetStatus());
  }

 private:
  // Held by reference, so the listener must outlive this updater; the argument of Generate does.
  const CRouteGenWizard::StatusListener& listener_;
};

// Binds an updater to the parameters' proxy for one run.
class BoundUpdater {
 public:
  BoundUpdater(CStatusUpdaterProxy& proxy, CStatusUpdater& updater)
      : proxy_(proxy), previous_(proxy.GetStatusUpdater()) {
    proxy_.SetStatusUpdater(&updater);
  }
  ~BoundUpdater() { proxy_.SetStatusUpdater(previous_); }
  BoundUpdater(const BoundUpdater&) = delete;
  BoundUpdater& operator=(const BoundUpdater&) = delete;

 private:
  CStatusUpdaterProxy& proxy_;
  CStatusUpdater* previous_;
};

}  // namespace

std::string CRouteGenWizard::Generate(CProtocolRouteGenParams& params, const StatusListener& onStatus) {
  ListeningStatusUpdater updater(onStatus);
  // Declared after the updater, so it is destroyed first: the proxy has its previous updater back
  // before this one dies, even when CreateRoutes throws.
  BoundUpdater bound(params.GetStatusUpdater(), updater);
  qor::framework::CTaskManager::CLongOperation longOperation;
  params.CreateRoutes();
  return params.GetSummaryInformation();
}

}  // namespace qor::travex
