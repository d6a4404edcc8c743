#pragma once
// Status updaters: how a long operation tells the user what it is doing.
// The host binds an updater to a proxy; code that runs the operation only
// knows the proxy. SetStatus is the routing core's.
#include <cstdint>
#include <string>

namespace qor::framework {
class CCommand;
}

namespace qor::travex {

class CStatusUpdater {
 public:
  CStatusUpdater() = default;
  virtual ~CStatusUpdater() = default;
  CStatusUpdater(const CStatusUpdater&) = default;
  CStatusUpdater& operator=(const CStatusUpdater&) = default;

  const std::string& GetStatus() const { return status_; }
  void SetStatusText(const std::string& text) {
    status_ = text;
    OnStatusChanged();
  }
  uint32_t GetProgress() const { return progress_; }
  uint32_t GetProgressTotal() const { return total_; }
  void SetProgress(uint32_t done, uint32_t total) {
    progress_ = done;
    total_ = total;
  }

 protected:
  // Where the host shows the text (a status line, a command's status).
  virtual void OnStatusChanged() {}

 private:
  std::string status_;
  uint32_t progress_ = 0;
  uint32_t total_ = 0;
};

class CStatusUpdaterProxy {
 public:
  explicit CStatusUpdaterProxy(CStatusUpdater* updater = nullptr) : updater_(updater) {}
  virtual ~CStatusUpdaterProxy() = default;
  CStatusUpdaterProxy(const CStatusUpdaterProxy&) = default;
  CStatusUpdaterProxy& operator=(const CStatusUpdaterProxy&) = default;

  CStatusUpdater* GetStatusUpdater() const { return updater_; }
  void SetStatusUpdater(CStatusUpdater* updater) { updater_ = updater; }
  // Shows the text through the bound updater; without one it goes nowhere.
  void SetStatus(const std::string& text);

 private:
  CStatusUpdater* updater_ = nullptr;
};

// An updater bound to a running host command; the command's status is
// cleared when the updater goes.
class CCommandStatusUpdater : public CStatusUpdater {
 public:
  explicit CCommandStatusUpdater(qor::framework::CCommand& command) : command_(&command) {}
  ~CCommandStatusUpdater() override { SetStatusText(""); }
  CCommandStatusUpdater(const CCommandStatusUpdater&) = default;
  CCommandStatusUpdater& operator=(const CCommandStatusUpdater&) = default;

  qor::framework::CCommand& GetCommand() const { return *command_; }

 private:
  qor::framework::CCommand* command_;
};

}  // namespace qor::travex
