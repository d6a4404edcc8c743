// The simulator's panel-function table: one function pointer per 32-bit word,
// so a routine's slot is its byte offset in the simulator's table divided by 4.
// Only the slots a gauge module calls are named; each has its signature here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fsx/records.h"

namespace fsx {

constexpr std::size_t SlotOf(std::size_t byte_offset) { return byte_offset / 4; }

enum PanelSlot : std::size_t {
  kSlotIsPanelWindowVisible = SlotOf(44),
  kSlotElementListQuery = SlotOf(96),
  kSlotElementListInstall = SlotOf(100),
  kSlotElementListInitialize = SlotOf(104),
  kSlotElementListUpdate = SlotOf(108),
  kSlotElementListGenerate = SlotOf(112),
  kSlotElementListDraw = SlotOf(116),
  kSlotElementListKill = SlotOf(124),
  kSlotBindNamedVariable = SlotOf(156),
  kSlotRefreshTokenVariable = SlotOf(160),
  kSlotExecuteCalculator = SlotOf(276),
  kSlotSendPanelEvent = SlotOf(316),
};

constexpr std::size_t kPanelSlotCount = SlotOf(316) + 1;

// Untyped slot entry; each slot is cast back to its own signature below.
using PanelFunction = void (*)();

struct PanelFunctionTable {
  PanelFunction slots[kPanelSlotCount];
};

// Panel-window visibility: non-zero when the window with that id is shown.
using IsPanelWindowVisibleFn = std::int32_t(FSX_CALL*)(std::uint32_t window_id);
using ElementListFn = void(FSX_CALL*)(StaticImageElement* element);
using ElementListInstallFn = void(FSX_CALL*)(StaticImageElement* element, std::uintptr_t resource);
using ElementListGenerateFn = void(FSX_CALL*)(StaticImageElement* element, std::uint32_t phase);
// Binds a named variable; afterwards record->pointer holds its block (or null).
using BindNamedVariableFn = std::int32_t(FSX_CALL*)(VariableRecord* record, const char* name);
// Refreshes a token variable: record->current holds its value afterwards.
using RefreshTokenVariableFn = void(FSX_CALL*)(VariableRecord* record);
// Evaluates a calculator expression into whichever results are non-null;
// non-zero when the expression was understood.
using ExecuteCalculatorFn = std::int32_t(FSX_CALL*)(const char* expression, double* number,
                                                    std::int32_t* integer, const char** text);
// Sends an event with a parameter to the panel system.
using SendPanelEventFn = std::int32_t(FSX_CALL*)(std::uint32_t event_id, std::uintptr_t parameter);

template <PanelSlot S>
struct SlotSignature;
template <>
struct SlotSignature<kSlotIsPanelWindowVisible> {
  using type = IsPanelWindowVisibleFn;
};
template <>
struct SlotSignature<kSlotElementListQuery> {
  using type = ElementListFn;
};
template <>
struct SlotSignature<kSlotElementListInstall> {
  using type = ElementListInstallFn;
};
template <>
struct SlotSignature<kSlotElementListInitialize> {
  using type = ElementListFn;
};
template <>
struct SlotSignature<kSlotElementListUpdate> {
  using type = ElementListFn;
};
template <>
struct SlotSignature<kSlotElementListGenerate> {
  using type = ElementListGenerateFn;
};
template <>
struct SlotSignature<kSlotElementListDraw> {
  using type = ElementListFn;
};
template <>
struct SlotSignature<kSlotElementListKill> {
  using type = ElementListFn;
};
template <>
struct SlotSignature<kSlotBindNamedVariable> {
  using type = BindNamedVariableFn;
};
template <>
struct SlotSignature<kSlotRefreshTokenVariable> {
  using type = RefreshTokenVariableFn;
};
template <>
struct SlotSignature<kSlotExecuteCalculator> {
  using type = ExecuteCalculatorFn;
};
template <>
struct SlotSignature<kSlotSendPanelEvent> {
  using type = SendPanelEventFn;
};

// The routine in slot S with its own signature, or null when the table or the
// slot is empty.
template <PanelSlot S>
typename SlotSignature<S>::type PanelEntry(const PanelFunctionTable* table) {
  if (table == nullptr) return nullptr;
  return reinterpret_cast<typename SlotSignature<S>::type>(table->slots[S]);
}

template <PanelSlot S>
void SetPanelEntry(PanelFunctionTable& table, typename SlotSignature<S>::type fn) {
  table.slots[S] = reinterpret_cast<PanelFunction>(fn);
}

}  // namespace fsx
