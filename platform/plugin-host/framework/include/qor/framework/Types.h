#pragma once
// Basic identifiers of the object framework: class ids, property ids,
// relation types, object handles and object states.
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace qor::framework {

class CScriptable;
using ScriptableVec = std::vector<CScriptable*>;

using PropId = uint32_t;
using Handle = uint32_t;
constexpr Handle NULL_HANDLE = 0;

// A class is named by a 32-bit id; users see the class's display name.
class ClassId {
 public:
  constexpr ClassId() = default;
  constexpr ClassId(uint32_t id) : id_(id) {}  // NOLINT: ids are written as plain numbers
  constexpr uint32_t GetAsInt() const { return id_; }
  void SetAsInt(uint32_t id) { id_ = id; }
  // Display name of the registered class, or the id in hex when unknown.
  std::string GetDisplayName() const;
  std::string ToString() const;  // "0x0E003000"
  constexpr bool operator==(ClassId o) const { return id_ == o.id_; }
  constexpr bool operator!=(ClassId o) const { return id_ != o.id_; }
  constexpr bool operator<(ClassId o) const { return id_ < o.id_; }
  constexpr bool operator<=(ClassId o) const { return id_ <= o.id_; }
  constexpr bool operator>(ClassId o) const { return id_ > o.id_; }
  constexpr bool operator>=(ClassId o) const { return id_ >= o.id_; }

 private:
  uint32_t id_ = 0;
};
std::ostream& operator<<(std::ostream& os, ClassId id);

// Hex text of a 32-bit id, ten characters: "0x0E003000".
std::string FormatId(uint32_t id);

// Relation type ids. 1 and 2 are the framework's own; other libraries
// define theirs (for example a router's relation to its port).
using RelationTypeId = uint32_t;
constexpr RelationTypeId PARENT_CHILD = 1;
constexpr RelationTypeId RESULT_CHILD = 2;

// Which end of a relation a query walks towards: DESTINATION from the
// source (parent to children), SOURCE from the destination (child to parent).
enum class RelationDir : uint8_t { DESTINATION = 0, SOURCE = 1 };

struct RelationType {
  RelationTypeId id = PARENT_CHILD;
  RelationDir dir = RelationDir::DESTINATION;

  constexpr RelationType() = default;
  constexpr RelationType(RelationTypeId i, RelationDir d = RelationDir::DESTINATION)
      : id(i), dir(d) {}  // NOLINT
  static constexpr RelationType ParentChild() { return {PARENT_CHILD, RelationDir::DESTINATION}; }
  static constexpr RelationType ChildParent() { return {PARENT_CHILD, RelationDir::SOURCE}; }
  static constexpr RelationType ResultChild() { return {RESULT_CHILD, RelationDir::DESTINATION}; }
  constexpr RelationType ReverseDir() const {
    return {id, dir == RelationDir::DESTINATION ? RelationDir::SOURCE : RelationDir::DESTINATION};
  }
  constexpr bool operator==(const RelationType& o) const { return id == o.id && dir == o.dir; }
  constexpr bool operator!=(const RelationType& o) const { return !(*this == o); }
  constexpr bool operator<(const RelationType& o) const {
    return id != o.id ? id < o.id : static_cast<int>(dir) < static_cast<int>(o.dir);
  }
};
std::ostream& operator<<(std::ostream& os, const RelationType& t);

// Object state since the last apply.
enum ObjectState : int { STATE_NEW = 0, STATE_MODIFIED = 1, STATE_DELETED = 2, STATE_CLEAN = 3 };
const char* ObjectStateName(int state);

template <typename T>
std::string ConvertToString(const T& value) {
  std::ostringstream os;
  if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, int8_t>) {
    os << static_cast<int>(value);
  } else {
    os << value;
  }
  return os.str();
}

}  // namespace qor::framework
