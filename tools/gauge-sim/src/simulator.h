// The simulator stand-in: loads a gauge module as the simulator's panel
// system does, gives its "Main" gauge an image on a GDI+ bitmap, and flies a
// flight script through the gauge callback, writing the frames it asks for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "flight_script.h"
#include "fsx/records.h"
#include "gdiplus_flat.h"
#include "host.h"

namespace gauge_sim {

struct Options {
  std::string module_path;  // the gauge module to load
  std::string data_path;    // data file laid where the gauge looks for it; empty: none
  std::string work_dir;     // the simulator's directory; empty: a temporary one
  std::string out_dir;      // where frames go
  int width = 400;          // the gauge image in pixels
  int height = 400;
};

class Simulator {
 public:
  Simulator() = default;
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;
  ~Simulator();

  // Loads the module and prepares the panel; false with a message.
  bool Load(const Options& options, std::string& error);
  // Connects, installs and initialises the gauges, flies the script, then
  // kills and disconnects them. False with a message (naming the script
  // line) when the flight cannot go on.
  bool Fly(const std::vector<Command>& commands, std::string& error);

  // Whether the gauge reported a failed configuration load.
  bool load_failed() const { return load_failed_; }

 private:
  bool MakeImage(std::string& error);
  bool LayDataFile(std::string& error);
  void Callback(std::int32_t service);
  template <typename Routine>
  void ForEachGauge(Routine routine);
  void Start();
  void Frame();
  void Stop();
  bool Click(bool upper, std::string& error);
  bool WriteFrame(const std::string& name, std::string& error);
  void SetNumber(std::uint32_t token, double value);
  void NotePanelEvents();

  Options options_;
  std::string work_dir_;
  bool own_work_dir_ = false;
  std::string old_cwd_;
  void* module_ = nullptr;
  fsx::Linkage* linkage_ = nullptr;
  fsx::ImportTable* imports_ = nullptr;
  fsx::GaugeHeader* main_ = nullptr;
  fsx::GaugeHeader* brightness_ = nullptr;
  fsx::StaticImageElement* drawing_ = nullptr;

  host::Image image_;

  double step_ = kDefaultStep;
  double time_ = 0.0;
  int frames_ = 0;
  bool load_failed_ = false;
  std::map<std::uint32_t, double> numbers_;  // the tokens the script set as numbers
};

// UTF-16 of a UTF-8 text, for GDI+ file names.
std::u16string Utf16(const std::string& text);

}  // namespace gauge_sim
