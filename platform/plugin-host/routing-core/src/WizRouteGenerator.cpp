// The route generator: splitting a route count over the receiving routers,
// picking block addresses from a range around skip ranges, and the status
// proxy.
#include "WizRouteGen.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "StatusUpdater.h"
#include "WizardSupport.h"
#include "qor/framework/Logger.h"
#include "qor/travex/RouteGenParams.h"

namespace qor::travex {

using qor::common::CIpAddress;
using qor::common::CIpv6Address;

namespace {

// The lowest and highest address handed out so far. It starts reversed, and `any` tells an empty
// span from a real one, since no address value is free to mean "none".
template <typename U>
struct Span {
  U first = std::numeric_limits<U>::max();
  U last = 0;
  bool any = false;
};

// Hands out the blocks of `counts` from [lo, hi] in networks of 2^hostBits
// addresses, each block contiguous and clear of every skip range; a block
// that would touch one starts after it instead. When the range runs out a
// block gets what still fits and the later ones get nothing. Calls
// give(entry, start, networks) for each block.
template <typename U, typename Give>
void AssignBlocks(unsigned hostBits, U lo, U hi, const std::vector<std::pair<U, U>>& skips,
                  const CRouteTopologyRouteParamsPrefixRouteCounts& counts, uint32_t& assigned,
                  uint32_t& unassigned, Span<U>& span, Give give) {
  const U max = std::numeric_limits<U>::max();
  // Needs hostBits below the width of U. The callers refuse prefix length 0, which for IPv6 would
  // shift by 128 bits.
  const U size = U(1) << hostBits;
  const U mask = size - 1;
  // A reversed range starts out exhausted, so each block goes unassigned and give is not called.
  bool exhausted = lo > hi;
  // The first network boundary at or after `a`; none past the top.
  auto alignUp = [&](U a) {
    const U r = (a + mask) & ~mask;
    if (r < a) exhausted = true;
    return r;
  };
  U next = alignUp(lo);
  for (size_t i = 0; i < counts.GetSize(); ++i) {
    const uint32_t want = counts.GetCount(i);
    uint32_t got = 0;
    // Goes round again only after a skip range has moved `next` forward; otherwise it ends with
    // the block placed or the range exhausted.
    while (!exhausted && want > 0) {
      if (next > hi) {
        exhausted = true;
        break;
      }
      const U spare = (hi - next) / size;  // networks after the first that still start in the range
      const uint32_t n = spare >= U(want - 1) ? want : static_cast<uint32_t>(spare + 1);
      // Cannot wrap: `next` is aligned and the last network starts at or below hi, so its end is
      // at most the top address.
      const U end = next + U(n - 1) * size + mask;
      // Of the skip ranges that overlap the block, the one ending last is taken, which saves
      // retries.
      const std::pair<U, U>* hit = nullptr;
      for (const auto& s : skips)
        if (s.first <= end && s.second >= next && (!hit || s.second > hit->second)) hit = &s;
      if (hit) {
        if (hit->second == max) {
          exhausted = true;
          break;
        }
        next = alignUp(hit->second + 1);
        continue;
      }
      got = n;
      give(i, next, n);
      if (!span.any || next < span.first) span.first = next;
      if (!span.any || end > span.last) span.last = end;
      span.any = true;
      // One past the top would wrap to 0 and hand out low addresses again.
      if (end == max)
        exhausted = true;
      else
        next = end + 1;
      break;
    }
    // Added to the caller's counters, not set, so the numbers build up over several calls.
    assigned += got;
    unassigned += want - got;
  }
}

qor::framework::BLLLogger* WizardLogger() {
  return qor::framework::BLLLoggerFactory::GetInstance()->GetLogger(kWizardLoggerCategory);
}

}  // namespace

// ---- assignments -----------------------------------------------------------------------

void CWizRouteAssignmentIpv4::SetAddressRange(const CIpAddress& start, const CIpAddress& end,
                                              bool unicastOnly) {
  range_ = {start, end};
  if (unicastOnly) {
    AddSkipRange(CIpAddress(0u), CIpAddress(0x00FFFFFFu));
    AddSkipRange(CIpAddress(0x7F000000u), CIpAddress(0x7FFFFFFFu));
    AddSkipRange(CIpAddress(0xE0000000u), CIpAddress(0xFFFFFFFFu));
  }
}

void CWizRouteAssignmentIpv4::AddSkipRange(const CIpAddress& start, const CIpAddress& end) {
  // A reversed range is ignored; a single address, with start equal to end, is kept.
  if (!(end < start)) skip_.emplace_back(start, end);
}

void CWizRouteAssignmentIpv4::Assign(const CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                     RouteAssignmentMap& blocks) {
  const unsigned len = counts.GetPrefixLength();
  Span<uint64_t> span;
  if (len >= 1 && len <= 32) {
    std::vector<std::pair<uint64_t, uint64_t>> skips;
    for (const auto& s : skip_) skips.emplace_back(s.first.ToU32(), s.second.ToU32());
    AssignBlocks<uint64_t>(32 - len, range_.first.ToU32(), range_.second.ToU32(), skips, counts, assigned_,
                           unassigned_, span, [&](size_t entry, uint64_t start, uint32_t n) {
                             auto rd = std::make_unique<CWizRouteGenIpv4RouteData>();
                             rd->SetStartAddress(CIpAddress(static_cast<uint32_t>(start)));
                             rd->SetPrefixLength(static_cast<uint8_t>(len));
                             rd->SetRouteCount(n);
                             // Keyed by the entry's index in `counts`. An entry that got nothing
                             // has no key, so readers must not expect one block per entry.
                             blocks[entry] = std::move(rd);
                           });
  } else {
    // A prefix length outside 1 to 32 yields no blocks, and all wanted routes count as unassigned.
    for (size_t i = 0; i < counts.GetSize(); ++i) unassigned_ += counts.GetCount(i);
  }
  // From here on the range is what was handed out, not what was asked for. If nothing was, it is
  // reversed, which AssignBlocks reads as exhausted.
  range_ = span.any ? Range{CIpAddress(static_cast<uint32_t>(span.first)),
                            CIpAddress(static_cast<uint32_t>(span.last))}
                    : Range{CIpAddress(0xFFFFFFFFu), CIpAddress(0u)};
}

void CWizRouteAssignmentIpv6::SetAddressRange(const CIpv6Address& start, const CIpv6Address& end) {
  range_ = {start, end};
}

void CWizRouteAssignmentIpv6::AddSkipRange(const CIpv6Address& start, const CIpv6Address& end) {
  if (!(end < start)) skip_.emplace_back(start, end);
}

void CWizRouteAssignmentIpv6::Assign(const CRouteTopologyRouteParamsPrefixRouteCounts& counts,
                                     RouteAssignmentMap& blocks) {
  const unsigned len = counts.GetPrefixLength();
  Span<addr::U128> span;
  if (len >= 1 && len <= 128) {
    std::vector<std::pair<addr::U128, addr::U128>> skips;
    for (const auto& s : skip_) skips.emplace_back(addr::ToU128(s.first), addr::ToU128(s.second));
    // The top IPv6 address is also the largest value of the type, so the wrap checks in
    // AssignBlocks matter here.
    AssignBlocks<addr::U128>(128 - len, addr::ToU128(range_.first), addr::ToU128(range_.second), skips,
                             counts, assigned_, unassigned_, span,
                             [&](size_t entry, addr::U128 start, uint32_t n) {
                               auto rd = std::make_unique<CWizRouteGenIpv6RouteData>();
                               rd->SetStartAddress(addr::FromU128(start));
                               rd->SetPrefixLength(static_cast<uint8_t>(len));
                               rd->SetRouteCount(n);
                               blocks[entry] = std::move(rd);
                             });
  } else {
    for (size_t i = 0; i < counts.GetSize(); ++i) unassigned_ += counts.GetCount(i);
  }
  range_ = span.any ? Range{addr::FromU128(span.first), addr::FromU128(span.last)}
                    : Range{addr::FromU128(~addr::U128(0)), CIpv6Address()};
}

// ---- generator ---------------------------------------------------------------------------

CRouteGenParams* CWizRouteGenRouterData::GetCurrentRouteGenParams() const {
  // Each link of the chain may be missing; the result is then null, which callers have to expect.
  const CWizRouteGenData* data = portData_ ? portData_->GetGenData() : nullptr;
  const CWizRouteGenerator* gen = data ? data->GetRouteGenerator() : nullptr;
  return gen ? gen->GetCurrentRouteGenParams() : nullptr;
}

void CWizRouteGenerator::GenerateRoutes() {
  CRouteGenParams* params = params_;
  CWizRouteAssignment* assignment = assignment_;
  if (!params || !assignment) return;
  // The receiving routers, port by port.
  std::vector<std::pair<size_t, size_t>> receivers;
  for (size_t p = 0; p < genData_.GetPortCount(); ++p) {
    // Ports of another kind receive no routes. As only router lists get into `receivers`, the
    // static_cast in `hand` below holds.
    auto* port = dynamic_cast<CWizRouteGenPortDataRouterList*>(genData_.GetPortAt(p));
    if (!port) continue;
    for (size_t r = 0; r < port->GetNumRouters(); ++r) receivers.emplace_back(p, r);
  }
  if (receivers.empty()) return;
  // Even shares; the first routers take one more while the remainder lasts.
  const uint32_t total = params->GetCount();
  // Ten routes over four routers give a share of 2 and a remainder of 2: 3, 3, 2 and 2.
  const uint32_t share = static_cast<uint32_t>(total / receivers.size());
  const size_t extra = total % receivers.size();
  CRouteTopologyRouteParamsPrefixRouteCounts counts(*this, *params);
  counts.SetPrefixLength(params->GetPrefixLength());
  std::vector<size_t> receiverOf;  // counts entry -> receiver
  for (size_t i = 0; i < receivers.size(); ++i) {
    const uint32_t n = share + (i < extra ? 1 : 0);
    // With fewer routes than routers the last ones get no entry, so entry and receiver numbers
    // can't be assumed equal; receiverOf translates.
    if (n == 0) continue;
    counts.Add(receivers[i].first, receivers[i].second, n);
    receiverOf.push_back(i);
  }
  RouteAssignmentMap blocks;
  assignment->DoRouteAssignment(counts, blocks);

  // A single receiver would be its own secondary, so its routes are marked unique instead.
  const bool duplicates =
      params->GetRouteUsage() == CRouteGenParams::PRIMARY_AND_SECONDARY && receivers.size() > 1;
  auto hand = [&](size_t receiver, CWizRouteGenRouteData& block) {
    auto* port = static_cast<CWizRouteGenPortDataRouterList*>(genData_.GetPortAt(receivers[receiver].first));
    port->AddRoute(receivers[receiver].second, block);
    // Counts routes as handed to routers: a primary and its secondary copy count twice.
    generated_ += block.GetRouteCount();
  };
  for (auto& [entry, block] : blocks) {
    const size_t receiver = receiverOf[entry];
    if (!duplicates) {
      block->SetRouteUsage(CWizRouteGenRouteData::UNIQUE);
      hand(receiver, *block);
      continue;
    }
    // The same block again, as the next receiver's secondary.
    block->SetRouteUsage(CWizRouteGenRouteData::PRIMARY);
    hand(receiver, *block);
    auto secondary = block->Clone();
    secondary->SetRouteUsage(CWizRouteGenRouteData::SECONDARY);
    // Wraps round: of three receivers, the last one's block becomes the first one's secondary.
    hand((receiver + 1) % receivers.size(), *secondary);
  }
  if (assignment->GetUnassignedCount() > 0) {
    if (auto* log = WizardLogger(); log && log->IsEnabledFor(qor::framework::LOG_WARN)) {
      std::ostringstream os;
      os << "The address range of the " << params->GetLabel()
         << " routes ran out: " << assignment->GetUnassignedCount() << " of " << total
         << " routes were not generated.";
      log->Warn(os.str(), __FILE__, __LINE__);
    }
  }
}

// ---- status -----------------------------------------------------------------------------

void CStatusUpdaterProxy::SetStatus(const std::string& text) {
  // Without a bound updater the text is dropped, so generation can report its status whether or
  // not anyone listens.
  if (updater_) updater_->SetStatusText(text);
}

}  // namespace qor::travex
