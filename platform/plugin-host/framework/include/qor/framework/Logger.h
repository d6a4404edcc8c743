#pragma once
// Loggers by category, owned by the factory for the life of the process,
// and the mutex with its scoped lock.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qor::framework {

enum LogLevel : int { LOG_DEBUG = 1, LOG_INFO = 2, LOG_ERROR = 3, LOG_WARN = 4, LOG_FATAL = 5 };
const char* LogLevelName(int level);
// Rank by severity: debug < info < warn < error < fatal (the level codes
// put error before warn); 0 for what is no level.
constexpr int LogSeverity(int level) {
  switch (level) {
    case LOG_DEBUG:
      return 1;
    case LOG_INFO:
      return 2;
    case LOG_WARN:
      return 3;
    case LOG_ERROR:
      return 4;
    case LOG_FATAL:
      return 5;
    default:
      return 0;
  }
}

struct LogEntry {
  std::string category;
  int level;
  std::string text;
  std::string file;
  int line;
};

class BLLLogger {
 public:
  explicit BLLLogger(std::string category) : category_(std::move(category)) {}
  const std::string& GetCategory() const { return category_; }
  bool IsEnabledFor(int level) const {
    return LogSeverity(level) >= minSeverity_.load(std::memory_order_relaxed);
  }
  void Debug(const std::string& text, const char* file, int line) { Log(LOG_DEBUG, text, file, line); }
  void Info(const std::string& text, const char* file, int line) { Log(LOG_INFO, text, file, line); }
  void Error(const std::string& text, const char* file, int line) { Log(LOG_ERROR, text, file, line); }
  void Warn(const std::string& text, const char* file, int line) { Log(LOG_WARN, text, file, line); }
  void Fatal(const std::string& text, const char* file, int line) { Log(LOG_FATAL, text, file, line); }
  void Log(int level, const std::string& text, const char* file, int line);

  // Levels at and above this one in severity are enabled (all by default).
  void SetMinLevel(int level) { minSeverity_ = LogSeverity(level); }
  // Entries logged so far.
  std::vector<LogEntry> GetEntries() const;
  void ClearEntries();

 private:
  std::string category_;
  std::atomic<int> minSeverity_{LogSeverity(LOG_DEBUG)};
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

class BLLLoggerFactory {
 public:
  static BLLLoggerFactory* GetInstance();
  // The category's logger (created on first use), or null when loggers are
  // switched off.
  BLLLogger* GetLogger(const std::string& category);
  // Where the host shows log lines as well (the harness prints them).
  void SetOutput(std::function<void(const LogEntry&)> out);
  // The least level every logger, present and to come, takes: the host's
  // log configuration. Code that checks a level first then skips the work
  // of lines no one shows.
  void SetMinLevel(int level);
  void Emit(const LogEntry& e);

 private:
  friend class LoggerTestInterface;
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<BLLLogger>> loggers_;
  std::function<void(const LogEntry&)> output_;
  int minLevel_ = LOG_DEBUG;
  bool returnNone_ = false;
};

class CMutex {
 public:
  void Lock() { m_.lock(); }
  void Unlock() { m_.unlock(); }

 private:
  std::mutex m_;
};

class CLock {
 public:
  explicit CLock(CMutex& m) : m_(m) { m_.Lock(); }
  ~CLock() { m_.Unlock(); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  CMutex& m_;
};

}  // namespace qor::framework
