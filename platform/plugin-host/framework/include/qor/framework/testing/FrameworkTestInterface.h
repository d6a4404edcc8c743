#pragma once
// Test-only access to the framework stand-in: inspection, fault switches
// and resets. Deliverables never include this.
#include <string>
#include <vector>

#include "qor/framework/Logger.h"
#include "qor/framework/Task.h"

namespace qor::framework {

class LoggerTestInterface {
 public:
  // Makes GetLogger answer null (true) or loggers again (false).
  static void SetFactoryReturnsNone(bool none);
  // Entries of a category ("" for all), in logging order.
  static std::vector<LogEntry> GetEntries(const std::string& category = {});
  static void ClearEntries();
};

class TaskManagerTestInterface {
 public:
  static uint64_t GetYieldCount();
  static void ClearQueue();
};

class ObjectTestInterface {
 public:
  // Destroys every object (the active project too), forgets the changes
  // since the last commit and restarts default names at 1; meta classes
  // and registries stay.
  static void DestroyAllObjects();
};

}  // namespace qor::framework
