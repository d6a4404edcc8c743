// The validation scenario: the LSP size budget refusing and then passing,
// a faulty router configuration, a port group's duplicates and a SONET port.
#include <gtest/gtest.h>

#include "HostRun.h"

#include <cstdio>
#include <string>

namespace {

HostRun Host(const std::string& script) { return RunHost(script); }

// The scenario is run once and its whole output is checked as a sequence, so a finding that is
// reported but comes too early or too late fails the test just as a missing one does.
TEST(ValidationScenario, ReportsEveryFindingInOrder) {
  const HostRun r = Host(std::string(ISIS_HOST_SOURCE_DIR) + "/scenarios/validation.isis");
  // Status 0 is required even though the script provokes validation errors: findings are expected
  // as text in the output, not as a failed run. ASSERT stops here, so a broken run prints its
  // output instead of a misleading missing piece.
  ASSERT_EQ(r.status, 0) << r.out;
  // The text stops partway through the bracketed source location, so whatever follows that prefix
  // is not compared. Other error pieces stop right after the bracket for the same reason.
  const std::string tooSmall =
      "'s lsp size {} on p1 too small to carry all the information for lsp1. \n"
      "Please increase the lsp size or delete some routes/neighbors from the lsp. [.\\src\\IsisLspConfig";
  // Fills the {} slot with the size: refused("300") yields "error ISISPort: rc1's lsp size 300 on
  // p1 too small...". The template must keep its {}, because replace throws std::out_of_range when
  // find returns npos.
  auto refused = [&](const char* size) {
    std::string text = "error ISISPort: rc1" + tooSmall;
    return text.replace(text.find("{}"), 2, size);
  };
  // Each expected piece in turn, after the one before it.
  const std::string pieces[] = {
      "log user.ISIS info: Validating ISIS configuration on port p1.\n",
      "log user.ISIS info: Validating ISIS configuration on port p1 complete.\n",
      refused("300"),
      "validated: 1 errors, 0 warnings\n",
      "validated: 0 errors, 0 warnings\n",
      "applied\n",
      refused("1492"),
      "validated: 1 errors, 0 warnings\n",
      "error ISISPort: Area 2 on ISIS router r9 and port p1 must be present before Area 3 can be set. [",
      "error ISISPort: ISIS IPv4 router r9 cannot have IPv6 routes on port p1. [",
      "error ISISPort: Metric mode for ISIS IPv6 router r9 with IPv6 routes cannont be set to Narrow on port "
      "p1. [",
      "error ISISPort: LSP lsp9b level must be equal to the ISIS router r9 level on port p1. [",
      "error ISISPort: ISIS LSP lsp9c on ISIS router r9 port p1 level 1 and pseudonode 0 have duplicated "
      "System "
      "IDs 00:00:00:00:90:02. [",
      "validated: 5 errors, 0 warnings\n",
      "log user.ISIS info: Validating ISIS configuration on port group with port(s) p1, p2.\n",
      "log user.ISIS info: Validating ISIS configuration on port group with port(s) p1, p2 complete.\n",
      "error ISISPortGroup: ISIS Routers on port group with ports: p1, p2 have duplicated System IDs "
      "00:00:00:00:10:01. [",
      "error ISISPortGroup: ISIS Routers on port group with ports: p1, p2 have duplicated IPv4 Network "
      "Addresses "
      "10.0.0.1. [",
      "error ISISPortGroup: ISIS Routers on port group with ports: p1, p2 have duplicated MAC Addresses "
      "00:00:01:00:00:10. [",
      "error ISISPortGroup: ISIS Routers on port group with ports: p1, p2 have duplicated IPv6 Network "
      "Addresses "
      "2001:db8::5. [",
      "validated: 4 errors, 0 warnings\n",
      "validated: 0 errors, 0 warnings\n",
      "error ISISPort: Only one ISIS Router is allowed on SONET card with port p3. [",
      "validated: 1 errors, 0 warnings\n",
  };
  // Search start for the next piece. Moving it forward makes repeated lines, such as "validated: 1
  // errors, 0 warnings", each match a separate occurrence. Unlisted output between pieces is
  // tolerated.
  size_t at = 0;
  for (const std::string& piece : pieces) {
    const size_t found = r.out.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << piece << "\n---\n"
                                        << r.out;
    // Skips the whole match: an 8-character "applied\n" found at 500 moves the start to 508.
    at = found + piece.size();
  }
}

}  // namespace
