// Test interface of the simulator stand-in: what the module called, and a
// reset between tests. Nothing a gauge module calls lives here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fsx/panel_table.h"

namespace fsx::standin::testing {

// One call a module made through the panel-function table.
struct PanelCall {
  PanelSlot slot;
  const void* pointer = nullptr;  // element or variable record
  std::uint32_t number = 0;       // window id, token or event id
  std::uintptr_t value = 0;       // install resource, generate phase, event parameter,
                                  // or for the calculator which results were asked:
                                  // 1 number, 2 integer, 4 text
  std::string text;               // expression or variable name
};

constexpr std::uintptr_t kAskedNumber = 1;
constexpr std::uintptr_t kAskedInteger = 2;
constexpr std::uintptr_t kAskedText = 4;

std::vector<PanelCall> Calls();
std::vector<PanelCall> CallsTo(PanelSlot slot);
std::size_t CountCalls(PanelSlot slot);
void ClearCalls();

// Recording is on after a reset; a long run may switch it off.
void SetCallRecording(bool on);

// Forget every scripted value, window, named variable and recorded call.
void Reset();

}  // namespace fsx::standin::testing
