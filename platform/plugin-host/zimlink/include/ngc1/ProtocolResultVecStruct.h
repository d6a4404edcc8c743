#pragma once

// The decoded end-of-test results of one port, as the routing core takes them.

#include <tuple>
#include <vector>

#include "ngc1/Compare.h"
#include "ngc1/Results.h"

namespace qor::travex {

// Entries of message modules that IS-IS never fills; the lists stay empty.
struct Bfd1ResultEntry {
  NGC1_FIELDS()
};
struct Ngs1ResultEntry {
  NGC1_FIELDS()
};
struct PimResult {
  NGC1_FIELDS()
};
struct StpResult {
  NGC1_FIELDS()
};

struct ProtocolResultVecStruct {
  std::vector<Bfd1ResultEntry> bfd1Results;
  std::vector<ngc_1_bll::StatsNotificationEntry> ngc1Results;
  std::vector<Ngs1ResultEntry> ngs1Results;
  std::vector<PimResult> pimResults;
  std::vector<StpResult> stpResults;
  NGC1_FIELDS(bfd1Results, ngc1Results, ngs1Results, pimResults, stpResults)
};

using ngc_1_bll::operator==;
using ngc_1_bll::operator!=;

}  // namespace qor::travex
