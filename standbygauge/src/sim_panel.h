// The gauge's way to the simulator: the exported import table, whose panel
// entry the simulator fills when it loads the module.
#pragma once

#include "fsx/panel_table.h"
#include "fsx/records.h"

// Exported: the simulator finds it by name and writes its table pointer in.
FSX_MODULE_EXPORT fsx::ImportTable ImportTable;

// The simulator's panel-function table, read afresh at every call; null until
// the simulator has filled the import table.
const fsx::PanelFunctionTable* CurrentPanelTable();
