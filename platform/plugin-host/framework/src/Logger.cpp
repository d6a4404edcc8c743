/*
 * Each category has one logger, created on first request and kept by the factory. A logged entry
 * is stored in its logger and then passed through the factory to the output function, if one is
 * set. The loggers and the factory have separate mutexes, and neither is held while the output
 * runs. The test access works on the same loggers.
 */
#include "qor/framework/Logger.h"

#include "qor/framework/testing/FrameworkTestInterface.h"

namespace qor::framework {

const char* LogLevelName(int level) {
  switch (level) {
    case LOG_DEBUG:
      return "debug";
    case LOG_INFO:
      return "info";
    case LOG_ERROR:
      return "error";
    case LOG_WARN:
      return "warn";
    case LOG_FATAL:
      return "fatal";
    default:
      return "?";
  }
}

void BLLLogger::Log(int level, const std::string& text, const char* file, int line) {
  LogEntry e{category_, level, text, file ? file : "", line};
  {
    std::lock_guard<std::mutex> g(mutex_);
    entries_.push_back(e);
  }
  BLLLoggerFactory::GetInstance()->Emit(e);
}

std::vector<LogEntry> BLLLogger::GetEntries() const {
  std::lock_guard<std::mutex> g(mutex_);
  return entries_;
}

void BLLLogger::ClearEntries() {
  std::lock_guard<std::mutex> g(mutex_);
  entries_.clear();
}

BLLLoggerFactory* BLLLoggerFactory::GetInstance() {
  static BLLLoggerFactory* instance = new BLLLoggerFactory();  // loggers stay valid for the process
  return instance;
}

// Hands out the same logger for a category each time. While the test switch is on, the result is
// null even for categories that already have one.
BLLLogger* BLLLoggerFactory::GetLogger(const std::string& category) {
  std::lock_guard<std::mutex> g(mutex_);
  if (returnNone_) return nullptr;
  auto& slot = loggers_[category];
  if (!slot) {
    slot = std::make_unique<BLLLogger>(category);
    slot->SetMinLevel(minLevel_);
  }
  return slot.get();
}

// Reaches existing loggers and, through minLevel_, those created later.
void BLLLoggerFactory::SetMinLevel(int level) {
  std::lock_guard<std::mutex> g(mutex_);
  minLevel_ = level;
  for (auto& entry : loggers_) entry.second->SetMinLevel(level);
}

void BLLLoggerFactory::SetOutput(std::function<void(const LogEntry&)> out) {
  std::lock_guard<std::mutex> g(mutex_);
  output_ = std::move(out);
}

// Calls a copy of the function outside the lock, so the output may itself use the factory. An
// entry already under way can still reach the previous output after SetOutput returns.
void BLLLoggerFactory::Emit(const LogEntry& e) {
  std::function<void(const LogEntry&)> out;
  {
    std::lock_guard<std::mutex> g(mutex_);
    out = output_;
  }
  if (out) out(e);
}

void LoggerTestInterface::SetFactoryReturnsNone(bool none) {
  auto* f = BLLLoggerFactory::GetInstance();
  std::lock_guard<std::mutex> g(f->mutex_);
  f->returnNone_ = none;
}

std::vector<LogEntry> LoggerTestInterface::GetEntries(const std::string& category) {
  auto* f = BLLLoggerFactory::GetInstance();
  std::vector<BLLLogger*> loggers;
  {
    std::lock_guard<std::mutex> g(f->mutex_);
    for (auto& kv : f->loggers_)
      if (category.empty() || kv.first == category) loggers.push_back(kv.second.get());
  }
  std::vector<LogEntry> out;
  for (auto* l : loggers) {
    auto e = l->GetEntries();
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

// Takes the factory's lock and then each logger's. Log never holds both, so the two cannot block
// each other.
void LoggerTestInterface::ClearEntries() {
  auto* f = BLLLoggerFactory::GetInstance();
  std::lock_guard<std::mutex> g(f->mutex_);
  for (auto& kv : f->loggers_) kv.second->ClearEntries();
}

}  // namespace qor::framework
