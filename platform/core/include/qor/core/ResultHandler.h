#pragma once
// Result handlers: what result objects a plug-in produces, under which
// containers.
#include <string>
#include <utility>
#include <vector>

#include "qor/framework/Types.h"

namespace qor::core {

// (class of the object under which results hang, class of the result object)
using ResultType = std::pair<qor::framework::ClassId, qor::framework::ClassId>;

class CResultHandler {
 public:
  virtual ~CResultHandler() = default;
  virtual std::string GetName() const { return "CResultHandler"; }
  virtual std::vector<ResultType> GetResultTypes() const { return {}; }
};

class CResultModule {
 public:
  static CResultModule& Instance();
  // Registering the same handler twice keeps one entry; answers false then.
  bool RegisterResultHandler(CResultHandler* handler, bool flag = false);
  const std::vector<CResultHandler*>& GetResultHandlers() const { return handlers_; }

 private:
  std::vector<CResultHandler*> handlers_;
};

}  // namespace qor::core
