#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zimlink/Tm_exception.h"
#include "zimlink/Tm_value.h"
#include "zimlink/tm_enum.h"

// Member groups (TMG) and message types (TMT).
constexpr int TMG_DEFAULT = 1;
constexpr int TMT_REQUEST = 0;
constexpr int TMT_REPLY = 1;

// A port request or reply: a request name ("module.method"), a message type
// and numbered groups of named members. The message owns all its values;
// copying a message copies them.
class Message {
 public:
  Message() = default;
  Message(const Message& other);
  Message& operator=(const Message& other);
  Message(Message&&) noexcept = default;
  Message& operator=(Message&&) noexcept = default;
  ~Message();

  // Empties one member group.
  void clear(int group);
  // Empties everything: groups, request name, type back to request.
  void clear();

  // 0 request or 1 reply; anything else throws Tm_exception.
  void set_msg_type(int type);
  int get_msg_type() const { return msg_type_; }

  // "module.method" with both parts non-empty; anything else throws Tm_exception.
  void set_request_name(std::string_view name);
  const std::string& get_request_name() const { return request_name_; }

  void add_member(int group, std::string_view name, int8_t value);
  void add_member(int group, std::string_view name, uint8_t value);
  void add_member(int group, std::string_view name, int16_t value);
  void add_member(int group, std::string_view name, uint16_t value);
  void add_member(int group, std::string_view name, int32_t value);
  void add_member(int group, std::string_view name, uint32_t value);
  void add_member(int group, std::string_view name, int64_t value);
  void add_member(int group, std::string_view name, uint64_t value);
  void add_member(int group, std::string_view name, double value);
  void add_member(int group, std::string_view name, bool value);
  void add_member(int group, std::string_view name, const char* value);
  void add_member(int group, std::string_view name, const std::string& value);
  void add_member(int group, std::string_view name, const Tm_date& value);
  void add_member(int group, std::string_view name, const Tm_binary& value);
  void add_member(int group, std::string_view name, const Tm_file& value);
  void add_member(int group, std::string_view name, const Message& value);
  // The message owns and frees the value, also when it throws.
  void add_member_and_own(int group, std::string_view name, Tm_value* value);

  // Groups that hold members (or were added to), in ascending order.
  std::vector<int> get_groups() const;
  bool has_group(int group) const;
  // A group that was never added to reads as an empty structure.
  const Tm_struct& get_group(int group) const;

  // By-name getters of a group; the same strict rules as Tm_struct's.
  int8_t get_member_int8(int group, std::string_view name) const;
  uint8_t get_member_uint8(int group, std::string_view name) const;
  int16_t get_member_int16(int group, std::string_view name) const;
  uint16_t get_member_uint16(int group, std::string_view name) const;
  int32_t get_member_int32(int group, std::string_view name) const;
  uint32_t get_member_uint32(int group, std::string_view name) const;
  int64_t get_member_int64(int group, std::string_view name) const;
  uint64_t get_member_uint64(int group, std::string_view name) const;
  double get_member_double(int group, std::string_view name) const;
  bool get_member_bool(int group, std::string_view name) const;
  const std::string& get_member_string(int group, std::string_view name) const;
  const Tm_array& get_member_array(int group, std::string_view name) const;
  const Tm_struct& get_member_struct(int group, std::string_view name) const;
  const Tm_date& get_member_date(int group, std::string_view name) const;
  const Tm_binary& get_member_binary(int group, std::string_view name) const;
  const Tm_file& get_member_file(int group, std::string_view name) const;
  const Message& get_member_message(int group, std::string_view name) const;

  // Same name, type and groups with equal members.
  bool equals(const Message& other) const;

  // One line: {"request":"ngc_1.X","type":0,"members":{...group 1...}}; other
  // non-empty groups follow as "group<N>".
  std::string to_json() const;

 private:
  Tm_struct& group_for_add(int group);
  std::string request_name_;
  int msg_type_ = TMT_REQUEST;
  std::map<int, std::unique_ptr<Tm_struct>> groups_;
};

// A message held as a member value.
class Tm_message : public Tm_value {
 public:
  explicit Tm_message(const Message& message) : message_(message) {}
  Tm_message* clone() const override { return new Tm_message(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_MESSAGE; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_message(message_); }
  const Message& get() const { return message_; }

 private:
  Message message_;
};
