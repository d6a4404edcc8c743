#include "isis_gauge.h"

#include <cstring>

#include "isis_gauge_testing.h"
#include "sim_panel.h"

namespace {

// Module-wide, like the block itself: one binding for the module.
fsx::VariableRecord g_shared_record = {};
const void* g_shared_block = nullptr;

std::int32_t ReadBlockInt(const void* block, int offset) {
  std::int32_t value = 0;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof value);
  return value;
}

}  // namespace

void ResetSharedBlockForTesting() {
  g_shared_record = fsx::VariableRecord{};
  g_shared_block = nullptr;
}

IsisGauge::IsisGauge(fsx::GaugeHeader* gauge) : IsisDisplay(gauge) {}

void IsisGauge::Render() {
  if (g_shared_block == nullptr) {
    // Not published yet: try again next frame; nothing is copied this one.
    auto bind = fsx::PanelEntry<fsx::kSlotBindNamedVariable>(CurrentPanelTable());
    if (bind != nullptr) {
      bind(&g_shared_record, kSharedBlockName);
      g_shared_block = g_shared_record.pointer;
    }
  } else {
    baro_format = ReadBlockInt(g_shared_block, kSharedBaroUnitOffset) == 1 ? kBaroMb : kBaroInHg;
    standard_pressure = ReadBlockInt(g_shared_block, kSharedStandardPressureOffset);
  }
  IsisDisplay::Render();
}
