// The simulator side of the panel-function table. A harness (or a test)
// scripts what the simulator knows - token variables, calculator results,
// which panel windows are shown, published named variables - and hands the
// table to a gauge module through its import table.
#pragma once

#include <cstdint>
#include <string>

#include "fsx/panel_table.h"
#include "fsx/records.h"

namespace fsx::standin {

// The one table of this simulator; every slot a gauge module uses is filled.
PanelFunctionTable* GetPanelTable();

// What the simulator does when it loads a module: write the table pointer into
// the import entry with the panel-table id. False when the table has no such
// entry.
bool ConnectModule(ImportTable* imports);

// Token variables, answered by the token-refresh routine. A token that was
// never set (or was cleared) reads as unset with a zero value, so a text token
// then carries a null pointer.
void SetTokenNumber(std::uint32_t token, double value);
void SetTokenInteger(std::uint32_t token, std::int32_t value);
// The simulator keeps every text it handed out alive until a reset, so a
// pointer a module read stays valid after the value changes.
void SetTokenText(std::uint32_t token, const std::string& text);
void ClearToken(std::uint32_t token);

// Calculator expressions: the number result, and the integer result (the
// number cut toward zero). Unknown expressions evaluate to 0 and report
// failure.
void SetExpressionValue(const std::string& expression, double value);
void ClearExpression(const std::string& expression);

// Panel windows; all hidden until shown.
void SetPanelWindowVisible(std::uint32_t window_id, bool visible);

// Named variables that other modules publish; binding an unpublished name
// leaves the record's pointer null.
void PublishNamedVariable(const std::string& name, void* block);
void WithdrawNamedVariable(const std::string& name);

}  // namespace fsx::standin
