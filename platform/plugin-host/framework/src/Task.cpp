#include "qor/framework/Task.h"

#include "qor/framework/Exceptions.h"
#include "qor/framework/System.h"
#include "qor/framework/testing/FrameworkTestInterface.h"

namespace qor::framework {

CTaskManager& CTaskManager::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CTaskManager* instance = new CTaskManager();
  return *instance;
}

void CTaskManager::Post(std::function<void()> work) { queue_.push_back(std::move(work)); }

void CTaskManager::RunQueued() {
  // Only what is queued now; work queued meanwhile waits for the next yield,
  // so a caller's loop sees progress one step at a time.
  size_t n = queue_.size();
  while (n-- > 0 && !queue_.empty()) {
    auto work = std::move(queue_.front());
    queue_.pop_front();
    work();
  }
}

void CTaskManager::CtmYield(uint32_t, CTask*, bool) {
  CTaskManager& tm = Instance();
  ++tm.totalYields_;
  if (tm.queue_.empty()) {
    if (tm.longOperations_ == 0 && tm.idleLimit_ && ++tm.idleYields_ > tm.idleLimit_) {
      tm.idleYields_ = 0;
      throw CQorRunTimeError(
          "Yielded " + std::to_string(tm.idleLimit_) +
          " times in a row with nothing to deliver: waiting for something that cannot come");
    }
    return;
  }
  tm.idleYields_ = 0;
  tm.RunQueued();
}

uint64_t TaskManagerTestInterface::GetYieldCount() { return CTaskManager::Instance().totalYields_; }

void TaskManagerTestInterface::ClearQueue() {
  CTaskManager::Instance().queue_.clear();
  CTaskManager::Instance().idleYields_ = 0;
}

CNotificationService& CNotificationService::Instance() {
  static CNotificationService* instance = new CNotificationService();
  return *instance;
}

CQorSystem& CQorSystem::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CQorSystem* instance = new CQorSystem();
  return *instance;
}

}  // namespace qor::framework
