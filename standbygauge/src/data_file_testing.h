// Test interface of the configuration loader.
#pragma once

// Empties the display registry.
void ResetDisplayRegistryForTesting();

// The configuration path buffer as it stands.
const char* ConfigPathForTesting();
