/*
 * Copies packed bytes into a buffer the record owns and unpacks them again on demand, and keeps an
 * object's parent handles in a list of at most two, printed like {3, 7}.
 */
#include "TestPortRecord.h"

#include <cstring>

namespace qor::core {

std::unique_ptr<Tm_struct> TestPortRecord::Unpack() const {
  return tm_wire::unpack_struct(bytes_.get(), size_);
}

TestPortRecord TestPortRecordPacker::Keep(const uint8_t* bytes, size_t size) {
  TestPortRecord r;
  r.size_ = static_cast<uint32_t>(size);
  r.bytes_.reset(new uint8_t[size]);
  std::memcpy(r.bytes_.get(), bytes, size);
  return r;
}

// ---- parents

TestPortParents::TestPortParents(std::initializer_list<uint32_t> handles) {
  for (uint32_t h : handles) push_back(h);
}

void TestPortParents::push_back(uint32_t handle) {
  // Checked before the write, so a third handle throws and the two already held stay.
  if (count_ == 2) throw Tm_exception("an object names at most two parents");
  ids_[count_++] = handle;
}

std::ostream& operator<<(std::ostream& os, const TestPortParents& p) {
  os << "{";
  for (size_t i = 0; i < p.size(); ++i) os << (i ? ", " : "") << p[i];
  return os << "}";
}

}  // namespace qor::core
