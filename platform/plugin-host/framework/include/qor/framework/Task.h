#pragma once
// The host's cooperative scheduler: work posted to it (replies,
// notifications) runs while a caller yields.
#include <cstdint>
#include <deque>
#include <functional>

namespace qor::framework {

class CTask;

class CTaskManager {
 public:
  static CTaskManager& Instance();

  // Runs the work queued so far (and what that work queues), then returns.
  // When more than the idle limit of yields in a row find nothing to run,
  // the caller is waiting for something that cannot come: CQorRunTimeError
  // (unless a long operation is running, below).
  static void CtmYield(uint32_t milliseconds = 0, CTask* task = nullptr, bool flag = false);

  // Queues work for the next yield.
  void Post(std::function<void()> work);
  size_t GetPendingCount() const { return queue_.size(); }

  // Yields in a row without work before a yield gives up (0: no limit).
  void SetIdleYieldLimit(uint64_t limit) { idleLimit_ = limit; }
  uint64_t GetIdleYieldLimit() const { return idleLimit_; }

  // Marks a long operation that the host runs for a user (a generation
  // wizard): while one lives, its yields only hand over control and are not
  // counted as waits by the idle guard.
  class CLongOperation {
   public:
    CLongOperation() { ++Instance().longOperations_; }
    ~CLongOperation() { --Instance().longOperations_; }
    CLongOperation(const CLongOperation&) = delete;
    CLongOperation& operator=(const CLongOperation&) = delete;
  };

  // Yields on every n-th call of its CtmYield.
  class CtmYielder {
   public:
    explicit CtmYielder(uint32_t n) : n_(n ? n : 1) {}
    void CtmYield() {
      if (++count_ % n_ == 0) CTaskManager::CtmYield(0, nullptr, false);
    }

   private:
    uint32_t n_;
    uint64_t count_ = 0;
  };

 private:
  friend class TaskManagerTestInterface;
  void RunQueued();
  std::deque<std::function<void()>> queue_;
  uint64_t idleLimit_ = 100000;
  uint64_t idleYields_ = 0;
  uint64_t totalYields_ = 0;
  int longOperations_ = 0;
};

}  // namespace qor::framework
