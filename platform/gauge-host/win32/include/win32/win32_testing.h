// Test interface of the Windows stand-in: what only tests need (recorded
// beeps, injected write faults, open-handle inspection). The gauge never
// calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32_testing {

struct BeepRecord {
  std::uint32_t frequency;
  std::uint32_t duration_ms;
};

std::vector<BeepRecord> Beeps();
void ClearBeeps();

// Every WriteFile after this many more bytes have been written fails; the
// write that crosses the limit writes up to it and reports that count with
// failure. A negative limit switches the fault off.
void FailWritesAfter(std::int64_t bytes);

// Handles created by CreateFileA and not yet closed.
std::size_t OpenHandleCount();

// Maps a Windows path (backslashes) to this system's.
std::string HostPath(const char* windows_path);

}  // namespace win32_testing
