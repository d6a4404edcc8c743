/*
 * Keeps a message's members in numbered groups, one Tm_struct per group, next to the request name
 * and the message type. Adding goes through group_for_add, which creates the group on first use;
 * reading goes through get_group, which answers with an empty structure when the group is absent,
 * so a read never creates one. The typed overloads and getters only choose the group and leave
 * names, types and values to its Tm_struct. Equality is built on the same lookup.
 */
#include "zimlink/Message.h"

// Each group gets a Tm_struct of its own, so later changes to one message's groups don't show in
// the other's.
Message::Message(const Message& other) : request_name_(other.request_name_), msg_type_(other.msg_type_) {
  for (const auto& g : other.groups_) groups_.emplace(g.first, std::make_unique<Tm_struct>(*g.second));
}

Message& Message::operator=(const Message& other) {
  if (this != &other) {
    // The copy is complete before this message changes: if copying throws, the old contents are
    // still whole.
    Message copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Message::~Message() = default;

// Clearing an absent group does nothing. References got earlier from the group's structure dangle
// afterwards.
void Message::clear(int group) { groups_.erase(group); }

void Message::clear() {
  groups_.clear();
  request_name_.clear();
  msg_type_ = TMT_REQUEST;
}

// The check comes before the assignment, so a refused type leaves the old one in place.
void Message::set_msg_type(int type) {
  if (type != TMT_REQUEST && type != TMT_REPLY)
    throw Tm_exception("invalid message type " + std::to_string(type));
  msg_type_ = type;
}

void Message::set_request_name(std::string_view name) {
  const std::size_t point = name.find('.');
  // Only the first point is looked at, and it needs text on both sides: "a.b" passes (point 1,
  // size 3), "a." fails (1 + 1 >= 2), ".b" fails, and "a.b.c" passes. A string_view can carry a
  // NUL inside it, hence the separate search.
  if (point == std::string::npos || point == 0 || point + 1 >= name.size() ||
      name.find('\0') != std::string::npos)
    throw Tm_exception("invalid request name \"" + std::string(name) + "\": expected module.method");
  request_name_ = name;
}

Tm_struct& Message::group_for_add(int group) {
  // operator[] inserts a null pointer for a new number, which the next line fills. The group
  // exists before its member is added, so it stays behind, empty, if that add throws.
  auto& slot = groups_[group];
  if (!slot) slot = std::make_unique<Tm_struct>();
  return *slot;
}

void Message::add_member(int g, std::string_view n, int8_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, uint8_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, int16_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, uint16_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, int32_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, uint32_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, int64_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, uint64_t v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, double v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, bool v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, const char* v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, const std::string& v) {
  group_for_add(g).add_member(n, v);
}
void Message::add_member(int g, std::string_view n, const Tm_date& v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, const Tm_binary& v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, const Tm_file& v) { group_for_add(g).add_member(n, v); }
void Message::add_member(int g, std::string_view n, const Message& v) { group_for_add(g).add_member(n, v); }

void Message::add_member_and_own(int group, std::string_view name, Tm_value* value) {
  std::unique_ptr<Tm_value> owned(value);
  // As of C++17 group_for_add runs before the argument is evaluated, so release() happens only
  // once the group exists; if creating the group throws, owned still frees the value.
  group_for_add(group).add_member_and_own(name, owned.release());
}

// Groups without members are listed too. The numbers are copies, so a caller may clear groups
// while walking the list.
std::vector<int> Message::get_groups() const {
  std::vector<int> out;
  for (const auto& g : groups_) out.push_back(g.first);
  return out;
}

// Tells an absent group from an empty one, which get_group cannot.
bool Message::has_group(int group) const { return groups_.count(group) != 0; }

const Tm_struct& Message::get_group(int group) const {
  // One instance serves every message; being static, it outlives the call that returns a reference
  // to it.
  static const Tm_struct empty;
  auto it = groups_.find(group);
  return it == groups_.end() ? empty : *it->second;
}

int8_t Message::get_member_int8(int g, std::string_view n) const { return get_group(g).get_member_int8(n); }
uint8_t Message::get_member_uint8(int g, std::string_view n) const {
  return get_group(g).get_member_uint8(n);
}
int16_t Message::get_member_int16(int g, std::string_view n) const {
  return get_group(g).get_member_int16(n);
}
uint16_t Message::get_member_uint16(int g, std::string_view n) const {
  return get_group(g).get_member_uint16(n);
}
int32_t Message::get_member_int32(int g, std::string_view n) const {
  return get_group(g).get_member_int32(n);
}
uint32_t Message::get_member_uint32(int g, std::string_view n) const {
  return get_group(g).get_member_uint32(n);
}
int64_t Message::get_member_int64(int g, std::string_view n) const {
  return get_group(g).get_member_int64(n);
}
uint64_t Message::get_member_uint64(int g, std::string_view n) const {
  return get_group(g).get_member_uint64(n);
}
double Message::get_member_double(int g, std::string_view n) const {
  return get_group(g).get_member_double(n);
}
bool Message::get_member_bool(int g, std::string_view n) const { return get_group(g).get_member_bool(n); }
// From here on the getters return references rather than values; don't keep one past a clear of
// its group or an assignment to the message.
const std::string& Message::get_member_string(int g, std::string_view n) const {
  return get_group(g).get_member_string(n);
}
const Tm_array& Message::get_member_array(int g, std::string_view n) const {
  return get_group(g).get_member_array(n);
}
const Tm_struct& Message::get_member_struct(int g, std::string_view n) const {
  return get_group(g).get_member_struct(n);
}
const Tm_date& Message::get_member_date(int g, std::string_view n) const {
  return get_group(g).get_member_date(n);
}
const Tm_binary& Message::get_member_binary(int g, std::string_view n) const {
  return get_group(g).get_member_binary(n);
}
const Tm_file& Message::get_member_file(int g, std::string_view n) const {
  return get_group(g).get_member_file(n);
}
const Message& Message::get_member_message(int g, std::string_view n) const {
  return get_group(g).get_member_message(n);
}

bool Message::equals(const Message& other) const {
  if (request_name_ != other.request_name_ || msg_type_ != other.msg_type_) return false;
  for (const auto& g : groups_)
    if (!g.second->equals(other.get_group(g.first))) return false;
  // The second pass catches groups that only the other message has: with no groups here and a
  // group 2 there, the first loop compares nothing. A group on one side only is measured against
  // the empty structure.
  for (const auto& g : other.groups_)
    if (!g.second->equals(get_group(g.first))) return false;
  return true;
}

bool Tm_message::equals(const Tm_value& other) const {
  // The pointer form of dynamic_cast gives null for another kind of value, which makes the result
  // false instead of throwing.
  const Tm_message* o = dynamic_cast<const Tm_message*>(&other);
  return o && message_.equals(o->message_);
}
