/*
 * Plays the simulator's side of the panel-function table from scripted data held in one
 * process-wide object. The setters fill its maps, the table routines answer a module's calls from
 * them, and each routine records its call before it checks its arguments, so calls with null
 * pointers reach the log too. A module gets at the routines once ConnectModule has written the
 * table pointer into its import entry. Nothing here locks, so scripting, module calls and log
 * reads belong on one thread.
 */
#include "fsx/standin.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "fsx/standin_test.h"

namespace fsx::standin {
namespace {

struct TokenValue {
  VariableType type = kVariableUnset;
  VariableValue value{};
};

struct Simulator {
  std::map<std::uint32_t, TokenValue> tokens;
  std::map<std::string, double> expressions;
  std::set<std::uint32_t> visible_windows;
  std::map<std::string, void*> named_variables;
  std::set<std::string> texts;  // node-based: handed-out pointers stay valid
  std::vector<testing::PanelCall> calls;
  bool recording = true;
};

// Built on first use, so a setter called from another file's static initializer still finds a
// constructed object.
Simulator& Sim() {
  static Simulator sim;
  return sim;
}

void Record(testing::PanelCall call) {
  Simulator& sim = Sim();
  if (sim.recording) sim.calls.push_back(std::move(call));
}

// Writing raw clears all eight bytes; a 32-bit member stored afterwards then leaves the other half
// zero instead of indeterminate.
VariableValue ZeroValue() {
  VariableValue v;
  v.raw = 0;
  return v;
}

// Casting NaN or an out-of-range double to an integer is undefined behaviour, so those cases are
// settled before the cast: NaN gives 0 and 1e12 gives 2147483647, while -250.75 reaches the cast
// and becomes -250.
std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t FSX_CALL IsPanelWindowVisible(std::uint32_t window_id) {
  Record({kSlotIsPanelWindowVisible, nullptr, window_id, 0, {}});
  return Sim().visible_windows.count(window_id) != 0 ? 1 : 0;
}

// Serves the five list routines that take just an element; each instantiation is its own function
// and records its own slot S.
template <PanelSlot S>
void FSX_CALL ElementListCall(StaticImageElement* element) {
  Record({S, element, 0, 0, {}});
}

void FSX_CALL ElementListInstall(StaticImageElement* element, std::uintptr_t resource) {
  Record({kSlotElementListInstall, element, 0, resource, {}});
}

void FSX_CALL ElementListGenerate(StaticImageElement* element, std::uint32_t phase) {
  Record({kSlotElementListGenerate, element, 0, phase, {}});
}

std::int32_t FSX_CALL BindNamedVariable(VariableRecord* record, const char* name) {
  Record({kSlotBindNamedVariable, record, 0, 0, name != nullptr ? name : ""});
  if (record == nullptr) return 0;
  // Cleared before the lookup, so a failed bind cannot leave an earlier block's pointer in the
  // record.
  record->pointer = nullptr;
  if (name == nullptr) return 0;
  auto it = Sim().named_variables.find(name);
  if (it == Sim().named_variables.end()) return 0;
  record->pointer = it->second;
  return 1;
}

void FSX_CALL RefreshTokenVariable(VariableRecord* record) {
  Record({kSlotRefreshTokenVariable, record, record != nullptr ? record->token : 0u, 0, {}});
  if (record == nullptr) return;
  // The old value moves on even when the token turns out to be unset: after refreshes at 100 and
  // 120, a cleared token gives current 0 and previous 120.
  record->previous = record->current;
  auto it = Sim().tokens.find(record->token);
  if (it == Sim().tokens.end()) {
    record->type = kVariableUnset;
    record->current = ZeroValue();
    return;
  }
  record->type = it->second.type;
  record->current = it->second.value;
}

std::int32_t FSX_CALL ExecuteCalculator(const char* expression, double* number, std::int32_t* integer,
                                        const char** text) {
  // Bit mask of the results asked for; number and text without integer gives 1 | 4 = 5.
  std::uintptr_t asked = (number != nullptr ? testing::kAskedNumber : 0) |
                         (integer != nullptr ? testing::kAskedInteger : 0) |
                         (text != nullptr ? testing::kAskedText : 0);
  Record({kSlotExecuteCalculator, nullptr, 0, asked, expression != nullptr ? expression : ""});
  double result = 0.0;
  bool known = false;
  if (expression != nullptr) {
    auto it = Sim().expressions.find(expression);
    if (it != Sim().expressions.end()) {
      result = it->second;
      known = true;
    }
  }
  // Results are written for unknown expressions too, so the caller reads 0 and not its own old
  // value. The text result is an empty string in either case, never null.
  if (number != nullptr) *number = result;
  if (integer != nullptr) *integer = TruncateToInt32(result);
  if (text != nullptr) *text = "";
  return known ? 1 : 0;
}

std::int32_t FSX_CALL SendPanelEvent(std::uint32_t event_id, std::uintptr_t parameter) {
  Record({kSlotSendPanelEvent, nullptr, event_id, parameter, {}});
  return 1;
}

PanelFunctionTable MakeTable() {
  // Value-initialization nulls the whole array, so a slot that gets no routine below, such as 30,
  // reads as null.
  PanelFunctionTable table{};
  SetPanelEntry<kSlotIsPanelWindowVisible>(table, &IsPanelWindowVisible);
  SetPanelEntry<kSlotElementListQuery>(table, &ElementListCall<kSlotElementListQuery>);
  SetPanelEntry<kSlotElementListInstall>(table, &ElementListInstall);
  SetPanelEntry<kSlotElementListInitialize>(table, &ElementListCall<kSlotElementListInitialize>);
  SetPanelEntry<kSlotElementListUpdate>(table, &ElementListCall<kSlotElementListUpdate>);
  SetPanelEntry<kSlotElementListGenerate>(table, &ElementListGenerate);
  SetPanelEntry<kSlotElementListDraw>(table, &ElementListCall<kSlotElementListDraw>);
  SetPanelEntry<kSlotElementListKill>(table, &ElementListCall<kSlotElementListKill>);
  SetPanelEntry<kSlotBindNamedVariable>(table, &BindNamedVariable);
  SetPanelEntry<kSlotRefreshTokenVariable>(table, &RefreshTokenVariable);
  SetPanelEntry<kSlotExecuteCalculator>(table, &ExecuteCalculator);
  SetPanelEntry<kSlotSendPanelEvent>(table, &SendPanelEvent);
  return table;
}

}  // namespace

PanelFunctionTable* GetPanelTable() {
  static PanelFunctionTable table = MakeTable();
  return &table;
}

// When the id does not match, the import table is left as it was.
bool ConnectModule(ImportTable* imports) {
  if (imports == nullptr || imports->panels.id != kImportPanelTableId) return false;
  imports->panels.table = GetPanelTable();
  return true;
}

void SetTokenNumber(std::uint32_t token, double value) {
  TokenValue& t = Sim().tokens[token];
  t.type = kVariableNumber;
  t.value = ZeroValue();
  t.value.number = value;
}

void SetTokenInteger(std::uint32_t token, std::int32_t value) {
  TokenValue& t = Sim().tokens[token];
  t.type = kVariableInteger;
  t.value = ZeroValue();
  t.value.integer = value;
}

void SetTokenText(std::uint32_t token, const std::string& text) {
  // insert answers the existing element for a text seen before, so equal texts share one pointer.
  // The token's former text stays in the set, which keeps pointers to it valid.
  const std::string& kept = *Sim().texts.insert(text).first;
  TokenValue& t = Sim().tokens[token];
  t.type = kVariableText;
  t.value = ZeroValue();
  t.value.text = kept.c_str();
}

void ClearToken(std::uint32_t token) { Sim().tokens.erase(token); }

void SetExpressionValue(const std::string& expression, double value) {
  Sim().expressions[expression] = value;
}

void ClearExpression(const std::string& expression) { Sim().expressions.erase(expression); }

void SetPanelWindowVisible(std::uint32_t window_id, bool visible) {
  if (visible) {
    Sim().visible_windows.insert(window_id);
  } else {
    Sim().visible_windows.erase(window_id);
  }
}

void PublishNamedVariable(const std::string& name, void* block) { Sim().named_variables[name] = block; }

void WithdrawNamedVariable(const std::string& name) { Sim().named_variables.erase(name); }

namespace testing {

// A copy, so later calls or ClearCalls do not change the caller's list; its pointers still refer
// to the module's own elements and records.
std::vector<PanelCall> Calls() { return Sim().calls; }

std::vector<PanelCall> CallsTo(PanelSlot slot) {
  std::vector<PanelCall> out;
  for (const PanelCall& c : Sim().calls) {
    if (c.slot == slot) out.push_back(c);
  }
  return out;
}

std::size_t CountCalls(PanelSlot slot) {
  std::size_t n = 0;
  for (const PanelCall& c : Sim().calls) {
    if (c.slot == slot) ++n;
  }
  return n;
}

void ClearCalls() { Sim().calls.clear(); }

void SetCallRecording(bool on) { Sim().recording = on; }

// The function table is not touched, so modules that are already connected stay connected.
void Reset() {
  Simulator& sim = Sim();
  sim.tokens.clear();
  sim.expressions.clear();
  sim.visible_windows.clear();
  sim.named_variables.clear();
  // Frees the strings behind every text pointer handed out so far; a record filled before the
  // reset must not have its text read afterwards.
  sim.texts.clear();
  sim.calls.clear();
  sim.recording = true;
}

}  // namespace testing
}  // namespace fsx::standin
