// The configuration data file and the display registry. The configuration
// text ships scrambled; on the first installation it is unscrambled and
// checked, written to a temporary plain file beside the data file, read by
// every registered display, and deleted again.
#pragma once

#include <cstdint>

#include "fsx/records.h"
#include "win32/win32_api.h"

class GaugeDisplay;

constexpr std::int32_t kMaxRegisteredDisplays = 33;
// Room of the configuration path, NUL included.
constexpr std::size_t kConfigPathSize = 1000;
// Only this much of the data file is read.
constexpr DWORD kMaxDataFileBytes = 40960;

// The displays a configuration load reaches, in construction order. Not
// owned; never removed.
struct DisplayRegistryTable {
  GaugeDisplay* displays[kMaxRegisteredDisplays];
  std::int32_t count;
};
extern DisplayRegistryTable DisplayRegistry;

// Appends a display; one beyond the table's room is not registered.
void RegisterDisplay(GaugeDisplay* display);

// Loads Drennock\Corvel\Data\Isis.bin below the current directory into every
// registered display. The gauge header is not used.
void LoadDataFile(fsx::GaugeHeader* gauge);

// Loads the data file at path (an absent or empty path keeps the one in the
// path buffer). A failure beeps and tells the simulator; no display is then
// configured.
void LoadConfiguration(const char* path);

// Unscrambles and checks the data file named in the path buffer and writes
// its text to the temporary file, whose path then stands in the buffer.
// Returns the temporary file's open handle, or 0 on any failure (nothing of
// the temporary file is left behind then).
HANDLE PrepareConfigFile();
