#pragma once
// A host logger of one category, fetched from the host's factory on first
// use. The pointer is atomic: read with acquire outside the lock, stored
// with release under the host mutex, so a thread that sees it set also sees
// the logger. A null answer (no factory, or no such logger yet) is kept and
// asked again on the next call.
#include <atomic>
#include <sstream>
#include <string>
#include <utility>

#include "qor/framework/Logger.h"

namespace qor::travex {

// The logger in `cache`, fetched for `category` when the cache is empty. A
// cache that is a function-local static stays trivially destructible, so
// it can be used during static destruction.
inline qor::framework::BLLLogger* GetCachedLogger(std::atomic<qor::framework::BLLLogger*>& cache,
                                                  const char* category) {
  qor::framework::BLLLogger* l = cache.load(std::memory_order_acquire);
  if (l) return l;
  // One lock for every first fetch: they are rare and short.
  static qor::framework::CMutex mutex;
  qor::framework::CLock lock(mutex);
  l = cache.load(std::memory_order_acquire);
  if (!l) {
    qor::framework::BLLLoggerFactory* factory = qor::framework::BLLLoggerFactory::GetInstance();
    l = factory ? factory->GetLogger(category) : nullptr;
    cache.store(l, std::memory_order_release);
  }
  return l;
}

// A category and its cached logger, for an object that logs.
class CachedLogger {
 public:
  explicit CachedLogger(std::string category) : category_(std::move(category)) {}
  CachedLogger(const CachedLogger&) = delete;
  CachedLogger& operator=(const CachedLogger&) = delete;

  qor::framework::BLLLogger* Get() const { return GetCachedLogger(logger_, category_.c_str()); }

 private:
  std::string category_;
  mutable std::atomic<qor::framework::BLLLogger*> logger_{nullptr};
};

}  // namespace qor::travex

// One line streamed from `streamExpr` into the logger at `level`, naming
// `source` and the caller's line; with the level off, the text is not built.
#define TRAVEX_LOG_AT(loggerExpr, level, method, source, streamExpr) \
  do {                                                               \
    ::qor::framework::BLLLogger* travexLogger_ = (loggerExpr);       \
    if (travexLogger_ && travexLogger_->IsEnabledFor(level)) {       \
      std::ostringstream travexText_;                                \
      travexText_ << streamExpr;                                     \
      travexLogger_->method(travexText_.str(), source, __LINE__);    \
    }                                                                \
  } while (0)
