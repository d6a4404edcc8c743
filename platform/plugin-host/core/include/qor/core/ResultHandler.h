#pragma once
// Result handlers: what result objects a plug-in produces, under which
// containers, and the result subscriptions the host's result module hands
// them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qor/framework/Delegate.h"
#include "qor/framework/Types.h"

namespace qor::framework {
class CScriptable;
}

namespace qor::core {

// (class of the object under which results hang, class of the result object)
using ResultType = std::pair<qor::framework::ClassId, qor::framework::ClassId>;

// A delegate with any number of callbacks, called in registration order.
template <typename Signature>
class MulticastDelegate;

template <typename... Args>
class MulticastDelegate<void(Args...)> {
 public:
  using Callback = qor::framework::Delegate<void(Args...)>;
  void Add(const Callback& cb) { callbacks_.push_back(cb); }
  void operator()(Args... args) const {
    for (const Callback& cb : callbacks_)
      if (cb) cb(args...);
  }
  size_t GetCount() const { return callbacks_.size(); }

 private:
  std::vector<Callback> callbacks_;
};

// One result query of the user: the objects it covers and where the result
// objects found for them are reported.
struct ResultSubscription {
  // (result type, result objects now there)
  using AddedDelegate =
      MulticastDelegate<void(const ResultType&, const std::vector<qor::framework::CScriptable*>&)>;
  // (result type, handles of result objects that went away)
  using RemovedDelegate = MulticastDelegate<void(const ResultType&, const std::vector<uint32_t>&)>;

  std::vector<uint32_t> handles;
  AddedDelegate onResultsAdded;
  RemovedDelegate onResultsRemoved;
};

class CResultHandler {
 public:
  virtual ~CResultHandler() = default;
  virtual std::string GetName() const { return "CResultHandler"; }
  virtual std::vector<ResultType> GetResultTypes() const { return {}; }
  // Subscription calls of the result module (result-query handle).
  virtual void HandleSubscribe(const ResultSubscription&, uint32_t) {}
  virtual void HandleUnsubscribe(uint32_t) {}
  virtual void PauseSubscription(uint32_t, bool) {}
  // Brings every subscription up to date.
  virtual void UpdateSubscription() {}
  // End of test: collects the final results.
  virtual void CollectAndSave() {}
};

class CResultModule {
 public:
  static CResultModule& Instance();
  // Registering the same handler twice keeps one entry; answers false then.
  bool RegisterResultHandler(CResultHandler* handler, bool flag = false);
  const std::vector<CResultHandler*>& GetResultHandlers() const { return handlers_; }
  // The registered handler of that name, or null.
  CResultHandler* FindResultHandler(const std::string& name) const;
  // End of test: every handler collects its results, in registration order.
  void CollectAndSaveAll();

 private:
  std::vector<CResultHandler*> handlers_;
};

}  // namespace qor::core
