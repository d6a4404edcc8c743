/*
 * Defines the import table and hands out its panel table pointer.
 */
#include "sim_panel.h"

fsx::ImportTable ImportTable = {{fsx::kImportPanelTableId, nullptr}, {0, nullptr}};

const fsx::PanelFunctionTable* CurrentPanelTable() { return ImportTable.panels.table; }
