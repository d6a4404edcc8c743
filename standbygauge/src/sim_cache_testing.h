// Test interface of the simulator-variable cache.
#pragma once

#include <cstdint>

// Back to the state at load: every value, the radio-altitude reference and the
// power counters zero.
void ResetSimDataForTesting();

// Power counter of engine 1 to 4 (0 for any other number).
double GetPowerCounterForTesting(std::int32_t engine);
