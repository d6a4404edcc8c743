// What the IS-IS engine keeps per port lives as long as the library; tests
// that build and destroy their own ports start from an engine that knows none.
#pragma once

namespace isis_test {

// Empties every per-port map and list of the IS-IS configuration engine.
void ForgetAllPorts();

}  // namespace isis_test
