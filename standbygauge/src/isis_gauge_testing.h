// Test interface of the instrument's shared-block binding.
#pragma once

// Forgets the bound block, as at module load.
void ResetSharedBlockForTesting();
