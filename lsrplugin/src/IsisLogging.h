#pragma once
// Logger getters. Every source file that logs defines its own with
// ISIS_DEFINE_DEV_LOGGER() / ISIS_DEFINE_USER_LOGGER(), which gives it
// file-local DevLogger() / UserLogger() functions.
//
// The pointer is atomic: read with acquire outside the lock, stored with
// release under it, so a thread that sees it set also sees the logger.
#include <atomic>

#include "qor/framework/Logger.h"

namespace qor::isis {

inline constexpr const char* kDevLoggerCategory = "morvane.routing.isis";
inline constexpr const char* kUserLoggerCategory = "user.ISIS";

}  // namespace qor::isis

#define ISIS_DEFINE_LOGGER_GETTER(FuncName, Category)                                                  \
  namespace {                                                                                          \
  [[maybe_unused]] ::qor::framework::BLLLogger* FuncName() {                                           \
    static std::atomic<::qor::framework::BLLLogger*> logger{nullptr};                                  \
    ::qor::framework::BLLLogger* l = logger.load(std::memory_order_acquire);                           \
    if (l) return l;                                                                                   \
    static ::qor::framework::CMutex mutex;                                                             \
    ::qor::framework::CLock lock(mutex);                                                               \
    l = logger.load(std::memory_order_acquire);                                                        \
    if (!l) {                                                                                          \
      ::qor::framework::BLLLoggerFactory* factory = ::qor::framework::BLLLoggerFactory::GetInstance(); \
      l = factory ? factory->GetLogger(Category) : nullptr;                                            \
      logger.store(l, std::memory_order_release);                                                      \
    }                                                                                                  \
    return l;                                                                                          \
  }                                                                                                    \
  }

#define ISIS_DEFINE_DEV_LOGGER() ISIS_DEFINE_LOGGER_GETTER(DevLogger, ::qor::isis::kDevLoggerCategory)
#define ISIS_DEFINE_USER_LOGGER() ISIS_DEFINE_LOGGER_GETTER(UserLogger, ::qor::isis::kUserLoggerCategory)
