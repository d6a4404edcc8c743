#pragma once
// Logger getters. Every source file that logs defines its own with
// ISIS_DEFINE_DEV_LOGGER() / ISIS_DEFINE_USER_LOGGER(), which gives it
// file-local DevLogger() / UserLogger() functions; the fetch and its cache
// are the engine's GetCachedLogger.
#include <atomic>

#include "CachedLogger.h"
#include "qor/framework/Logger.h"

namespace qor::isis {

inline constexpr const char* kDevLoggerCategory = "morvane.routing.isis";
inline constexpr const char* kUserLoggerCategory = "user.ISIS";

}  // namespace qor::isis

#define ISIS_DEFINE_LOGGER_GETTER(FuncName, Category)                 \
  namespace {                                                         \
  [[maybe_unused]] ::qor::framework::BLLLogger* FuncName() {          \
    static std::atomic<::qor::framework::BLLLogger*> logger{nullptr}; \
    return ::qor::travex::GetCachedLogger(logger, Category);          \
  }                                                                   \
  }

#define ISIS_DEFINE_DEV_LOGGER() ISIS_DEFINE_LOGGER_GETTER(DevLogger, ::qor::isis::kDevLoggerCategory)
#define ISIS_DEFINE_USER_LOGGER() ISIS_DEFINE_LOGGER_GETTER(UserLogger, ::qor::isis::kUserLoggerCategory)
