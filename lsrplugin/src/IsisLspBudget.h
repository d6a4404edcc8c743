#pragma once
// The byte budget of an LSP's segments while its entries (routes,
// neighbours) are placed into lists of at most 255 bytes. Every entry goes
// by one rule:
//   - a new list (the phase's first entry, or the list would reach 255
//     bytes) costs 2 bytes and is opened without looking at the room left;
//   - otherwise, when fewer than size + 2 bytes are left, a new segment
//     begins with a fresh budget less its first list's 2 bytes;
//   - then the entry's bytes are taken.
// A route block stands for up to 2^32 - 1 networks, so a run of equal
// entries is placed without walking it entry by entry: plain entries are
// taken in one step, and once a run has begun a segment the run repeats
// itself segment by segment (every segment it begins starts from the same
// state), so whole segments are counted at once. The answers are those of
// placing each entry in turn.
#include <algorithm>
#include <cstdint>

namespace qor::isis {

class LspSegmentBudget {
 public:
  // `fresh`: the budget of every segment after the first; `first`: what the
  // first segment has left for entries.
  LspSegmentBudget(int64_t fresh, int64_t first) : fresh_(fresh), rem_(first) {}

  // The next entry opens a new list (each phase starts one).
  void BeginList() { newList_ = true; }

  // Places one entry of `size` bytes; true when it began a new segment.
  bool Place(int64_t size) {
    bool segment = false;
    if (newList_ || tlv_ + size >= kListLimit) {
      rem_ -= kListHeader;
      tlv_ = kListHeader;
      newList_ = false;
    } else if (rem_ < size + kListHeader) {
      segment = true;
      rem_ = fresh_ - kListHeader;
      tlv_ = kListHeader;
    }
    rem_ -= size;
    tlv_ += size;
    return segment;
  }

  // Places `count` entries of `size` bytes; answers the segments they began.
  int64_t PlaceRun(int64_t size, uint64_t count) {
    if (size <= 0) {
      // No run of empty entries is long: each is one step.
      int64_t segments = 0;
      for (uint64_t i = 0; i < count; ++i) segments += Place(size) ? 1 : 0;
      return segments;
    }
    // Up to the first segment the run begins.
    int64_t segments = Walk(size, count, true);
    if (segments == 0 || count == 0) return segments;
    // From here the state is the same after every segment the run begins:
    // walk one period on a copy and count the whole ones.
    LspSegmentBudget probe = *this;
    uint64_t left = count;
    if (probe.Walk(size, left, true) == 0) {
      *this = probe;  // the rest of the run fits in the segment it is in
      return segments;
    }
    const uint64_t period = count - left;
    const uint64_t whole = count / period;
    segments += static_cast<int64_t>(whole);
    count -= whole * period;
    return segments + Walk(size, count, false);
  }

  int64_t Remaining() const { return rem_; }
  int64_t Fresh() const { return fresh_; }

 private:
  static constexpr int64_t kListLimit = 255;
  static constexpr int64_t kListHeader = 2;

  // Entries that go without opening a list or a segment, from this state.
  uint64_t PlainEntries(int64_t size) const {
    if (newList_) return 0;
    const int64_t byList = std::max<int64_t>(0, (kListLimit - 1 - tlv_) / size);
    const int64_t byRoom = rem_ < size + kListHeader ? 0 : (rem_ - size - kListHeader) / size + 1;
    return static_cast<uint64_t>(std::min(byList, byRoom));
  }

  // Places entries of `size`, taking them off `count`; answers the segments
  // they began. With `untilSegment` it stops right after the first one.
  int64_t Walk(int64_t size, uint64_t& count, bool untilSegment) {
    int64_t segments = 0;
    while (count > 0) {
      const uint64_t plain = std::min<uint64_t>(PlainEntries(size), count);
      rem_ -= static_cast<int64_t>(plain) * size;
      tlv_ += static_cast<int64_t>(plain) * size;
      count -= plain;
      if (count == 0) break;
      --count;
      if (Place(size)) {
        ++segments;
        if (untilSegment) break;
      }
    }
    return segments;
  }

  int64_t fresh_;
  int64_t rem_;
  int64_t tlv_ = 0;
  bool newList_ = true;
};

}  // namespace qor::isis
