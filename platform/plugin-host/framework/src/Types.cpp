/*
 * Turns class ids, relation types and object states into text, with the id and relation forms both
 * built on FormatId.
 */
#include "qor/framework/Types.h"

#include <cstdio>

#include "qor/framework/MetaClass.h"

namespace qor::framework {

std::string FormatId(uint32_t id) {
  // The prefix, eight digits and the terminator take 11 bytes, so 16 suffice; 0x2A becomes
  // 0x0000002A.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", id);
  return buf;
}

std::string ClassId::ToString() const { return FormatId(id_); }

std::string ClassId::GetDisplayName() const {
  // An id without a registered class falls back to its hex form.
  if (auto* cls = CMetaClassManager::Instance().GetClass(*this)) return cls->GetDisplayName();
  return ToString();
}

std::ostream& operator<<(std::ostream& os, ClassId id) { return os << id.ToString(); }

std::ostream& operator<<(std::ostream& os, const RelationType& t) {
  return os << FormatId(t.id) << (t.dir == RelationDir::DESTINATION ? ">" : "<");
}

const char* ObjectStateName(int state) {
  switch (state) {
    case STATE_NEW:
      return "new";
    case STATE_MODIFIED:
      return "modified";
    case STATE_DELETED:
      return "deleted";
    case STATE_CLEAN:
      return "unchanged";
    default:
      return "?";
  }
}

}  // namespace qor::framework
