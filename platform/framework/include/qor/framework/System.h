#pragma once
// Host-wide settings.
namespace qor::framework {

class CQorSystem {
 public:
  static CQorSystem& Instance();
  // In simulation mode no test hardware is present; every port counts.
  static bool GetInSimulationMode() { return Instance().simulation_; }
  void SetInSimulationMode(bool on) { simulation_ = on; }

 private:
  bool simulation_ = false;
};

}  // namespace qor::framework
