#pragma once
// Host-wide settings and the host's change notifications.
#include <string>
#include <vector>

namespace qor::framework {

class CScriptable;

class CQorSystem {
 public:
  static CQorSystem& Instance();
  // In simulation mode no test hardware is present; every port counts.
  static bool GetInSimulationMode() { return Instance().simulation_; }
  void SetInSimulationMode(bool on) { simulation_ = on; }
  // Where the host writes the files it produces for the user (relative
  // names are placed here); "." until set.
  const std::string& GetOutputDirectory() const { return outputDirectory_; }
  void SetOutputDirectory(std::string dir) { outputDirectory_ = dir.empty() ? "." : std::move(dir); }

 private:
  bool simulation_ = false;
  std::string outputDirectory_ = ".";
};

// Tells the host's views that an object changed behind their back (for
// example a value that validation corrected). Kept in call order; nothing
// here draws views, so the list is what a view would be told.
class CNotificationService {
 public:
  static CNotificationService& Instance();
  void RegisterCallback(CScriptable* object) { registered_.push_back(object); }
  const std::vector<CScriptable*>& GetRegistered() const { return registered_; }

 private:
  std::vector<CScriptable*> registered_;
};

}  // namespace qor::framework
