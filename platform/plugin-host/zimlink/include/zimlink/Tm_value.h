#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zimlink/Tm_exception.h"

// Value types (TMV). 0 to 9 are the simple types.
enum Tm_value_type : int {
  TMV_INT8 = 0,
  TMV_UINT8 = 1,
  TMV_INT16 = 2,
  TMV_UINT16 = 3,
  TMV_INT32 = 4,
  TMV_UINT32 = 5,
  TMV_INT64 = 6,
  TMV_UINT64 = 7,
  TMV_DOUBLE = 8,
  TMV_BOOL = 9,
  TMV_STRING = 10,
  TMV_ARRAY = 11,
  TMV_STRUCT = 12,
  TMV_DATE = 13,
  TMV_BINARY = 14,
  TMV_FILE = 15,
  TMV_MESSAGE = 16,
};

inline bool tmv_is_simple(int type) { return type >= TMV_INT8 && type <= TMV_BOOL; }
// "uint32", "struct", ...; "invalid" for a number that is no value type.
const char* tmv_name(int type);

class Message;
class Tm_array;
class Tm_struct;
class Tm_date;
class Tm_binary;
class Tm_file;

// The library's traversal. Every callback answers whether to go on. A walk
// that stopped early reports where through set_stop_position (positions count
// from 1); a visitor that continues such a walk answers is_resuming with the
// position to go on from. Each container that accept walks asks is_resuming,
// so a visitor that resumes nested walks answers per level.
class Tm_visitor {
 public:
  virtual ~Tm_visitor() = default;

  virtual bool is_resuming(int& position) {
    (void)position;
    return false;
  }
  virtual void set_stop_position(int position) { (void)position; }

  virtual bool visit_array_begin(const Tm_array&) { return true; }
  virtual bool visit_array_end(const Tm_array&) { return true; }
  virtual bool visit_struct_begin(const Tm_struct&) { return true; }
  virtual bool visit_struct_end(const Tm_struct&) { return true; }
  virtual bool visit_member_name(const std::string&) { return true; }

  virtual bool visit_bool(bool) { return true; }
  virtual bool visit_int8(int8_t) { return true; }
  virtual bool visit_uint8(uint8_t) { return true; }
  virtual bool visit_int16(int16_t) { return true; }
  virtual bool visit_uint16(uint16_t) { return true; }
  virtual bool visit_int32(int32_t) { return true; }
  virtual bool visit_uint32(uint32_t) { return true; }
  virtual bool visit_int64(int64_t) { return true; }
  virtual bool visit_uint64(uint64_t) { return true; }
  virtual bool visit_double(double) { return true; }
  virtual bool visit_string(const std::string&) { return true; }
  virtual bool visit_date(const Tm_date&) { return true; }
  virtual bool visit_binary(const Tm_binary&) { return true; }
  virtual bool visit_file(const Tm_file&) { return true; }
  virtual bool visit_message(const Message&) { return true; }
};

// Base of every value in a message.
class Tm_value {
 public:
  virtual ~Tm_value() = default;
  virtual Tm_value* clone() const = 0;
  virtual bool equals(const Tm_value& other) const = 0;
  virtual int get_value_type() const = 0;
  virtual bool accept(Tm_visitor& visitor) const = 0;

 protected:
  Tm_value() = default;
  Tm_value(const Tm_value&) = default;
  Tm_value& operator=(const Tm_value&) = default;
};

// One simple value (types 0 to 9).
class Tm_simple : public Tm_value {
 public:
  explicit Tm_simple(int8_t v) : type_(TMV_INT8), i_(v) {}
  explicit Tm_simple(uint8_t v) : type_(TMV_UINT8), u_(v) {}
  explicit Tm_simple(int16_t v) : type_(TMV_INT16), i_(v) {}
  explicit Tm_simple(uint16_t v) : type_(TMV_UINT16), u_(v) {}
  explicit Tm_simple(int32_t v) : type_(TMV_INT32), i_(v) {}
  explicit Tm_simple(uint32_t v) : type_(TMV_UINT32), u_(v) {}
  explicit Tm_simple(int64_t v) : type_(TMV_INT64), i_(v) {}
  explicit Tm_simple(uint64_t v) : type_(TMV_UINT64), u_(v) {}
  explicit Tm_simple(double v) : type_(TMV_DOUBLE), d_(v) {}
  explicit Tm_simple(bool v) : type_(TMV_BOOL), u_(v ? 1 : 0) {}

  Tm_simple* clone() const override { return new Tm_simple(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return type_; }
  bool accept(Tm_visitor& visitor) const override;

  // The value of a signed type (int8 to int64).
  int64_t signed_value() const { return i_; }
  // The value of an unsigned type (uint8 to uint64, bool as 0 or 1).
  uint64_t unsigned_value() const { return u_; }
  double double_value() const { return d_; }

 private:
  int type_;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double d_ = 0.0;
};

class Tm_string : public Tm_value {
 public:
  explicit Tm_string(std::string value) : value_(std::move(value)) {}
  Tm_string* clone() const override { return new Tm_string(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_STRING; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_string(value_); }
  const std::string& get() const { return value_; }

 private:
  std::string value_;
};

// A point in time: seconds since 1970-01-01 UTC.
class Tm_date : public Tm_value {
 public:
  explicit Tm_date(int64_t seconds = 0) : seconds_(seconds) {}
  Tm_date* clone() const override { return new Tm_date(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_DATE; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_date(*this); }
  int64_t get_seconds() const { return seconds_; }

 private:
  int64_t seconds_;
};

class Tm_binary : public Tm_value {
 public:
  Tm_binary() = default;
  explicit Tm_binary(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  Tm_binary* clone() const override { return new Tm_binary(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_BINARY; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_binary(*this); }
  const std::vector<uint8_t>& get_bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// A file named by its path.
class Tm_file : public Tm_value {
 public:
  explicit Tm_file(std::string path = std::string()) : path_(std::move(path)) {}
  Tm_file* clone() const override { return new Tm_file(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_FILE; }
  bool accept(Tm_visitor& visitor) const override { return visitor.visit_file(*this); }
  const std::string& get_path() const { return path_; }

 private:
  std::string path_;
};

// Named members in the order they were added. Getters are strict: a missing
// member throws Tm_exception, a member of another type (also another width)
// throws Tm_type_mismatch_exception (actual, requested).
class Tm_struct : public Tm_value {
 public:
  Tm_struct() = default;
  Tm_struct(const Tm_struct& other);
  Tm_struct& operator=(const Tm_struct& other);
  ~Tm_struct() override;

  Tm_struct* clone() const override { return new Tm_struct(*this); }
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_STRUCT; }
  bool accept(Tm_visitor& visitor) const override;

  void clear();

  // A name may appear once; adding it again throws Tm_exception.
  void add_member(const std::string& name, int8_t value);
  void add_member(const std::string& name, uint8_t value);
  void add_member(const std::string& name, int16_t value);
  void add_member(const std::string& name, uint16_t value);
  void add_member(const std::string& name, int32_t value);
  void add_member(const std::string& name, uint32_t value);
  void add_member(const std::string& name, int64_t value);
  void add_member(const std::string& name, uint64_t value);
  void add_member(const std::string& name, double value);
  void add_member(const std::string& name, bool value);
  void add_member(const std::string& name, const char* value);  // null throws
  void add_member(const std::string& name, const std::string& value);
  void add_member(const std::string& name, const Tm_date& value);
  void add_member(const std::string& name, const Tm_binary& value);
  void add_member(const std::string& name, const Tm_file& value);
  void add_member(const std::string& name, const Message& value);
  // Takes ownership, also when it throws.
  void add_member_and_own(const std::string& name, Tm_value* value);

  int get_member_count() const { return int(members_.size()); }
  const std::string& get_member_name(int index) const;
  const Tm_value& get_member(int index) const;
  const Tm_value* find_member(const std::string& name) const;  // null when missing
  bool has_member(const std::string& name) const { return find_member(name) != nullptr; }
  int get_member_value_type(const std::string& name) const;

  int8_t get_member_int8(const std::string& name) const;
  uint8_t get_member_uint8(const std::string& name) const;
  int16_t get_member_int16(const std::string& name) const;
  uint16_t get_member_uint16(const std::string& name) const;
  int32_t get_member_int32(const std::string& name) const;
  uint32_t get_member_uint32(const std::string& name) const;
  int64_t get_member_int64(const std::string& name) const;
  uint64_t get_member_uint64(const std::string& name) const;
  double get_member_double(const std::string& name) const;
  bool get_member_bool(const std::string& name) const;
  const std::string& get_member_string(const std::string& name) const;
  const Tm_array& get_member_array(const std::string& name) const;
  const Tm_struct& get_member_struct(const std::string& name) const;
  const Tm_date& get_member_date(const std::string& name) const;
  const Tm_binary& get_member_binary(const std::string& name) const;
  const Tm_file& get_member_file(const std::string& name) const;
  const Message& get_member_message(const std::string& name) const;

  // One line of JSON: an object with the members in order.
  std::string to_json() const;

 protected:
  void add_owned(const std::string& name, std::unique_ptr<Tm_value> value);

 private:
  const Tm_value& require(const std::string& name, int type) const;
  std::vector<std::pair<std::string, std::unique_ptr<Tm_value>>> members_;
};

// A structure whose member names come from a static NULL-ended name table;
// members are added by their index in the table.
class Tm_prenamed_struct : public Tm_struct {
 public:
  Tm_prenamed_struct() = default;
  Tm_prenamed_struct* clone() const override { return new Tm_prenamed_struct(*this); }

  // Empties the structure and installs the table (which must outlive it).
  void clear(const char* const* names);
  int get_name_count() const { return name_count_; }

  // An index outside the table throws Tm_out_of_range_exception (index, 0, count - 1);
  // adding before a table is installed throws Tm_exception.
  void add_member(int index, int8_t value);
  void add_member(int index, uint8_t value);
  void add_member(int index, int16_t value);
  void add_member(int index, uint16_t value);
  void add_member(int index, int32_t value);
  void add_member(int index, uint32_t value);
  void add_member(int index, int64_t value);
  void add_member(int index, uint64_t value);
  void add_member(int index, double value);
  void add_member(int index, bool value);
  void add_member(int index, const char* value);
  void add_member(int index, const std::string& value);
  void add_member(int index, const Tm_date& value);
  void add_member(int index, const Tm_binary& value);
  void add_member(int index, const Tm_file& value);
  void add_member(int index, const Message& value);
  void add_member_and_own(int index, Tm_value* value);

 private:
  const std::string name_at(int index) const;
  const char* const* names_ = nullptr;
  int name_count_ = 0;
};

// The values of a generic array.
class Tm_value_container {
 public:
  Tm_value_container() = default;
  Tm_value_container(const Tm_value_container& other);
  Tm_value_container& operator=(const Tm_value_container&) = delete;
  std::vector<std::unique_ptr<Tm_value>> values;
};

// An ordered list of values. Typed getters check the index first
// (Tm_out_of_range_exception (index, 0, count - 1)), then the element's type.
class Tm_array : public Tm_value {
 public:
  Tm_array();
  ~Tm_array() override;

  Tm_array* clone() const override;
  bool equals(const Tm_value& other) const override;
  int get_value_type() const override { return TMV_ARRAY; }
  bool accept(Tm_visitor& visitor) const override;

  virtual void clear();
  virtual void reserve(int count);
  virtual void add_member(int8_t value);
  virtual void add_member(uint8_t value);
  virtual void add_member(int16_t value);
  virtual void add_member(uint16_t value);
  virtual void add_member(int32_t value);
  virtual void add_member(uint32_t value);
  virtual void add_member(int64_t value);
  virtual void add_member(uint64_t value);
  virtual void add_member(double value);
  virtual void add_member(bool value);
  virtual void add_member(const char* value);
  virtual void add_member(const std::string& value);
  virtual void add_member(const Tm_date& value);
  virtual void add_member(const Tm_binary& value);
  virtual void add_member(const Tm_file& value);
  virtual void add_member(const Message& value);
  // Takes ownership, also when it throws.
  virtual void add_member_and_own(Tm_value* value);

  virtual int get_member_count() const;
  virtual int get_member_value_type(int index) const;
  virtual int8_t get_member_int8(int index) const;
  virtual uint8_t get_member_uint8(int index) const;
  virtual int16_t get_member_int16(int index) const;
  virtual uint16_t get_member_uint16(int index) const;
  virtual int32_t get_member_int32(int index) const;
  virtual uint32_t get_member_uint32(int index) const;
  virtual int64_t get_member_int64(int index) const;
  virtual uint64_t get_member_uint64(int index) const;
  virtual double get_member_double(int index) const;
  virtual bool get_member_bool(int index) const;
  virtual const std::string& get_member_string(int index) const;
  virtual const Tm_array& get_member_array(int index) const;
  virtual const Tm_struct& get_member_struct(int index) const;
  virtual const Tm_date& get_member_date(int index) const;
  virtual const Tm_binary& get_member_binary(int index) const;
  virtual const Tm_file& get_member_file(int index) const;
  virtual const Message& get_member_message(int index) const;

  // One line of JSON.
  std::string to_json() const;

 protected:
  // Takes ownership of the container; derived arrays that keep their
  // elements themselves pass none.
  explicit Tm_array(Tm_value_container* values);
  Tm_array(const Tm_array& other);
  Tm_array& operator=(const Tm_array&) = delete;

 private:
  Tm_value_container& values();
  const Tm_value& element(int index, int type) const;
  void append(std::unique_ptr<Tm_value> value);
  std::unique_ptr<Tm_value_container> values_;
};

// One line of JSON for any value (structures as objects, arrays as lists,
// strings and enumeration names quoted, 64-bit numbers exact).
std::string tm_to_json(const Tm_value& value);
