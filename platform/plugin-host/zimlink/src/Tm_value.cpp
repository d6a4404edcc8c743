#include "zimlink/Tm_value.h"

#include "zimlink/Message.h"

#include <cstdint>
#include <cstring>

namespace {

template <class T>
const T* same_kind(const Tm_value& a, const Tm_value& b) {
  if (a.get_value_type() != b.get_value_type()) return nullptr;
  return dynamic_cast<const T*>(&b);
}

std::unique_ptr<Tm_value> own(Tm_value* value) {
  std::unique_ptr<Tm_value> owned(value);
  if (!owned) throw Tm_exception("null value added");
  return owned;
}

std::unique_ptr<Tm_value> string_value(const char* value) {
  if (!value) throw Tm_exception("null string added");
  return std::make_unique<Tm_string>(value);
}

}  // namespace

const char* tmv_name(int type) {
  static const char* const names[] = {"int8",   "uint8",  "int16",  "uint16", "int32",  "uint32",
                                      "int64",  "uint64", "double", "bool",   "string", "array",
                                      "struct", "date",   "binary", "file",   "message"};
  if (type < 0 || type > TMV_MESSAGE) return "invalid";
  return names[type];
}

// ---- simple values ----

// Doubles compare by their bits, so a copy of NaN equals its source.
bool Tm_simple::equals(const Tm_value& other) const {
  const Tm_simple* o = same_kind<Tm_simple>(*this, other);
  if (!o || i_ != o->i_ || u_ != o->u_) return false;
  std::uint64_t a, b;
  static_assert(sizeof a == sizeof d_, "a double is 64 bits");
  std::memcpy(&a, &d_, sizeof a);
  std::memcpy(&b, &o->d_, sizeof b);
  return a == b;
}

bool Tm_simple::accept(Tm_visitor& visitor) const {
  switch (type_) {
    case TMV_INT8:
      return visitor.visit_int8(int8_t(i_));
    case TMV_UINT8:
      return visitor.visit_uint8(uint8_t(u_));
    case TMV_INT16:
      return visitor.visit_int16(int16_t(i_));
    case TMV_UINT16:
      return visitor.visit_uint16(uint16_t(u_));
    case TMV_INT32:
      return visitor.visit_int32(int32_t(i_));
    case TMV_UINT32:
      return visitor.visit_uint32(uint32_t(u_));
    case TMV_INT64:
      return visitor.visit_int64(i_);
    case TMV_UINT64:
      return visitor.visit_uint64(u_);
    case TMV_DOUBLE:
      return visitor.visit_double(d_);
    default:
      return visitor.visit_bool(u_ != 0);
  }
}

bool Tm_string::equals(const Tm_value& other) const {
  const Tm_string* o = same_kind<Tm_string>(*this, other);
  return o && value_ == o->value_;
}

bool Tm_date::equals(const Tm_value& other) const {
  const Tm_date* o = same_kind<Tm_date>(*this, other);
  return o && seconds_ == o->seconds_;
}

bool Tm_binary::equals(const Tm_value& other) const {
  const Tm_binary* o = same_kind<Tm_binary>(*this, other);
  return o && bytes_ == o->bytes_;
}

bool Tm_file::equals(const Tm_value& other) const {
  const Tm_file* o = same_kind<Tm_file>(*this, other);
  return o && path_ == o->path_;
}

// ---- Tm_struct ----

Tm_struct::Tm_struct(const Tm_struct& other) : Tm_value(other) {
  members_.reserve(other.members_.size());
  for (const auto& m : other.members_)
    members_.emplace_back(m.first, std::unique_ptr<Tm_value>(m.second->clone()));
}

Tm_struct& Tm_struct::operator=(const Tm_struct& other) {
  if (this != &other) {
    Tm_struct copy(other);
    members_.swap(copy.members_);
  }
  return *this;
}

Tm_struct::~Tm_struct() = default;

bool Tm_struct::equals(const Tm_value& other) const {
  const Tm_struct* o = same_kind<Tm_struct>(*this, other);
  if (!o || o->members_.size() != members_.size()) return false;
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i].first != o->members_[i].first || !members_[i].second->equals(*o->members_[i].second))
      return false;
  return true;
}

bool Tm_struct::accept(Tm_visitor& visitor) const {
  const int count = get_member_count();
  int p = 0;
  if (!visitor.is_resuming(p)) p = 0;
  if (p <= 0 && !visitor.visit_struct_begin(*this)) {
    visitor.set_stop_position(0);
    return false;
  }
  int start = p - 1 < count ? p - 1 : count;
  if (start < 0) start = 0;
  for (int i = start; i < count; ++i) {
    if (!visitor.visit_member_name(members_[i].first) || !members_[i].second->accept(visitor)) {
      visitor.set_stop_position(i + 1);
      return false;
    }
  }
  if (count + 1 < p) return true;
  if (!visitor.visit_struct_end(*this)) {
    visitor.set_stop_position(count + 1);
    return false;
  }
  return true;
}

void Tm_struct::clear() { members_.clear(); }

void Tm_struct::add_owned(const std::string& name, std::unique_ptr<Tm_value> value) {
  if (find_member(name)) throw Tm_exception("duplicate member \"" + name + "\"");
  members_.emplace_back(name, std::move(value));
}

void Tm_struct::add_member(const std::string& n, int8_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, uint8_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, int16_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, uint16_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, int32_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, uint32_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, int64_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, uint64_t v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, double v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, bool v) { add_owned(n, std::make_unique<Tm_simple>(v)); }
void Tm_struct::add_member(const std::string& n, const char* v) { add_owned(n, string_value(v)); }
void Tm_struct::add_member(const std::string& n, const std::string& v) {
  add_owned(n, std::make_unique<Tm_string>(v));
}
void Tm_struct::add_member(const std::string& n, const Tm_date& v) {
  add_owned(n, std::make_unique<Tm_date>(v));
}
void Tm_struct::add_member(const std::string& n, const Tm_binary& v) {
  add_owned(n, std::make_unique<Tm_binary>(v));
}
void Tm_struct::add_member(const std::string& n, const Tm_file& v) {
  add_owned(n, std::make_unique<Tm_file>(v));
}
void Tm_struct::add_member(const std::string& n, const Message& v) {
  add_owned(n, std::make_unique<Tm_message>(v));
}

void Tm_struct::add_member_and_own(const std::string& name, Tm_value* value) { add_owned(name, own(value)); }

const std::string& Tm_struct::get_member_name(int index) const {
  if (index < 0 || index >= get_member_count())
    throw Tm_out_of_range_exception(index, 0, get_member_count() - 1);
  return members_[index].first;
}

const Tm_value& Tm_struct::get_member(int index) const {
  if (index < 0 || index >= get_member_count())
    throw Tm_out_of_range_exception(index, 0, get_member_count() - 1);
  return *members_[index].second;
}

const Tm_value* Tm_struct::find_member(const std::string& name) const {
  for (const auto& m : members_)
    if (m.first == name) return m.second.get();
  return nullptr;
}

int Tm_struct::get_member_value_type(const std::string& name) const {
  const Tm_value* v = find_member(name);
  if (!v) throw Tm_exception("no member \"" + name + "\"");
  return v->get_value_type();
}

const Tm_value& Tm_struct::require(const std::string& name, int type) const {
  const Tm_value* v = find_member(name);
  if (!v) throw Tm_exception("no member \"" + name + "\"");
  if (v->get_value_type() != type) throw Tm_type_mismatch_exception(v->get_value_type(), type);
  return *v;
}

namespace {
const Tm_simple& simple(const Tm_value& v) { return static_cast<const Tm_simple&>(v); }
}  // namespace

int8_t Tm_struct::get_member_int8(const std::string& n) const {
  return int8_t(simple(require(n, TMV_INT8)).signed_value());
}
uint8_t Tm_struct::get_member_uint8(const std::string& n) const {
  return uint8_t(simple(require(n, TMV_UINT8)).unsigned_value());
}
int16_t Tm_struct::get_member_int16(const std::string& n) const {
  return int16_t(simple(require(n, TMV_INT16)).signed_value());
}
uint16_t Tm_struct::get_member_uint16(const std::string& n) const {
  return uint16_t(simple(require(n, TMV_UINT16)).unsigned_value());
}
int32_t Tm_struct::get_member_int32(const std::string& n) const {
  return int32_t(simple(require(n, TMV_INT32)).signed_value());
}
uint32_t Tm_struct::get_member_uint32(const std::string& n) const {
  return uint32_t(simple(require(n, TMV_UINT32)).unsigned_value());
}
int64_t Tm_struct::get_member_int64(const std::string& n) const {
  return simple(require(n, TMV_INT64)).signed_value();
}
uint64_t Tm_struct::get_member_uint64(const std::string& n) const {
  return simple(require(n, TMV_UINT64)).unsigned_value();
}
double Tm_struct::get_member_double(const std::string& n) const {
  return simple(require(n, TMV_DOUBLE)).double_value();
}
bool Tm_struct::get_member_bool(const std::string& n) const {
  return simple(require(n, TMV_BOOL)).unsigned_value() != 0;
}
const std::string& Tm_struct::get_member_string(const std::string& n) const {
  return static_cast<const Tm_string&>(require(n, TMV_STRING)).get();
}
const Tm_array& Tm_struct::get_member_array(const std::string& n) const {
  return static_cast<const Tm_array&>(require(n, TMV_ARRAY));
}
const Tm_struct& Tm_struct::get_member_struct(const std::string& n) const {
  return static_cast<const Tm_struct&>(require(n, TMV_STRUCT));
}
const Tm_date& Tm_struct::get_member_date(const std::string& n) const {
  return static_cast<const Tm_date&>(require(n, TMV_DATE));
}
const Tm_binary& Tm_struct::get_member_binary(const std::string& n) const {
  return static_cast<const Tm_binary&>(require(n, TMV_BINARY));
}
const Tm_file& Tm_struct::get_member_file(const std::string& n) const {
  return static_cast<const Tm_file&>(require(n, TMV_FILE));
}
const Message& Tm_struct::get_member_message(const std::string& n) const {
  return static_cast<const Tm_message&>(require(n, TMV_MESSAGE)).get();
}

std::string Tm_struct::to_json() const { return tm_to_json(*this); }

// ---- Tm_prenamed_struct ----

void Tm_prenamed_struct::clear(const char* const* names) {
  Tm_struct::clear();
  names_ = names;
  name_count_ = 0;
  if (names)
    while (names[name_count_]) ++name_count_;
}

const std::string Tm_prenamed_struct::name_at(int index) const {
  if (!names_) throw Tm_exception("prenamed structure has no name table");
  if (index < 0 || index >= name_count_) throw Tm_out_of_range_exception(index, 0, name_count_ - 1);
  return names_[index];
}

void Tm_prenamed_struct::add_member(int i, int8_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, uint8_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, int16_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, uint16_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, int32_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, uint32_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, int64_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, uint64_t v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, double v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, bool v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, const char* v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, const std::string& v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, const Tm_date& v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, const Tm_binary& v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, const Tm_file& v) { Tm_struct::add_member(name_at(i), v); }
void Tm_prenamed_struct::add_member(int i, const Message& v) { Tm_struct::add_member(name_at(i), v); }

void Tm_prenamed_struct::add_member_and_own(int index, Tm_value* value) {
  std::unique_ptr<Tm_value> owned(value);
  const std::string name = name_at(index);
  Tm_struct::add_member_and_own(name, owned.release());
}

// ---- Tm_array ----

Tm_value_container::Tm_value_container(const Tm_value_container& other) {
  values.reserve(other.values.size());
  for (const auto& v : other.values) values.emplace_back(v->clone());
}

Tm_array::Tm_array() : values_(new Tm_value_container) {}
Tm_array::Tm_array(Tm_value_container* values) : values_(values) {}
Tm_array::Tm_array(const Tm_array& other)
    : Tm_value(other), values_(other.values_ ? new Tm_value_container(*other.values_) : nullptr) {}
Tm_array::~Tm_array() = default;

Tm_array* Tm_array::clone() const { return new Tm_array(*this); }

// Arrays that keep their elements outside the library's container (derived
// adapters) have nothing to compare here and are never equal.
bool Tm_array::equals(const Tm_value& other) const {
  const Tm_array* o = same_kind<Tm_array>(*this, other);
  if (!o || !values_ || !o->values_ || values_->values.size() != o->values_->values.size()) return false;
  for (std::size_t i = 0; i < values_->values.size(); ++i)
    if (!values_->values[i]->equals(*o->values_->values[i])) return false;
  return true;
}

bool Tm_array::accept(Tm_visitor& visitor) const {
  const int count = get_member_count();
  int p = 0;
  if (!visitor.is_resuming(p)) p = 0;
  if (p <= 0 && !visitor.visit_array_begin(*this)) {
    visitor.set_stop_position(0);
    return false;
  }
  int start = p - 1 < count ? p - 1 : count;
  if (start < 0) start = 0;
  for (int i = start; i < count; ++i) {
    if (!values_->values[i]->accept(visitor)) {
      visitor.set_stop_position(i + 1);
      return false;
    }
  }
  if (count + 1 < p) return true;
  if (!visitor.visit_array_end(*this)) {
    visitor.set_stop_position(count + 1);
    return false;
  }
  return true;
}

Tm_value_container& Tm_array::values() {
  if (!values_) throw Tm_exception("array has no value container");
  return *values_;
}

void Tm_array::append(std::unique_ptr<Tm_value> value) { values().values.push_back(std::move(value)); }

void Tm_array::clear() { values().values.clear(); }

// Nothing to reserve for an array without a container.
void Tm_array::reserve(int count) {
  if (values_ && count > 0) values_->values.reserve(std::size_t(count));
}

void Tm_array::add_member(int8_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(uint8_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(int16_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(uint16_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(int32_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(uint32_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(int64_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(uint64_t v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(double v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(bool v) { append(std::make_unique<Tm_simple>(v)); }
void Tm_array::add_member(const char* v) { append(string_value(v)); }
void Tm_array::add_member(const std::string& v) { append(std::make_unique<Tm_string>(v)); }
void Tm_array::add_member(const Tm_date& v) { append(std::make_unique<Tm_date>(v)); }
void Tm_array::add_member(const Tm_binary& v) { append(std::make_unique<Tm_binary>(v)); }
void Tm_array::add_member(const Tm_file& v) { append(std::make_unique<Tm_file>(v)); }
void Tm_array::add_member(const Message& v) { append(std::make_unique<Tm_message>(v)); }

void Tm_array::add_member_and_own(Tm_value* value) {
  std::unique_ptr<Tm_value> owned = own(value);
  append(std::move(owned));
}

int Tm_array::get_member_count() const { return values_ ? int(values_->values.size()) : 0; }

const Tm_value& Tm_array::element(int index, int type) const {
  const int count = get_member_count();
  if (index < 0 || index >= count) throw Tm_out_of_range_exception(index, 0, count - 1);
  const Tm_value& v = *values_->values[index];
  if (type >= 0 && v.get_value_type() != type) throw Tm_type_mismatch_exception(v.get_value_type(), type);
  return v;
}

int Tm_array::get_member_value_type(int i) const { return element(i, -1).get_value_type(); }
int8_t Tm_array::get_member_int8(int i) const { return int8_t(simple(element(i, TMV_INT8)).signed_value()); }
uint8_t Tm_array::get_member_uint8(int i) const {
  return uint8_t(simple(element(i, TMV_UINT8)).unsigned_value());
}
int16_t Tm_array::get_member_int16(int i) const {
  return int16_t(simple(element(i, TMV_INT16)).signed_value());
}
uint16_t Tm_array::get_member_uint16(int i) const {
  return uint16_t(simple(element(i, TMV_UINT16)).unsigned_value());
}
int32_t Tm_array::get_member_int32(int i) const {
  return int32_t(simple(element(i, TMV_INT32)).signed_value());
}
uint32_t Tm_array::get_member_uint32(int i) const {
  return uint32_t(simple(element(i, TMV_UINT32)).unsigned_value());
}
int64_t Tm_array::get_member_int64(int i) const { return simple(element(i, TMV_INT64)).signed_value(); }
uint64_t Tm_array::get_member_uint64(int i) const { return simple(element(i, TMV_UINT64)).unsigned_value(); }
double Tm_array::get_member_double(int i) const { return simple(element(i, TMV_DOUBLE)).double_value(); }
bool Tm_array::get_member_bool(int i) const { return simple(element(i, TMV_BOOL)).unsigned_value() != 0; }
const std::string& Tm_array::get_member_string(int i) const {
  return static_cast<const Tm_string&>(element(i, TMV_STRING)).get();
}
const Tm_array& Tm_array::get_member_array(int i) const {
  return static_cast<const Tm_array&>(element(i, TMV_ARRAY));
}
const Tm_struct& Tm_array::get_member_struct(int i) const {
  return static_cast<const Tm_struct&>(element(i, TMV_STRUCT));
}
const Tm_date& Tm_array::get_member_date(int i) const {
  return static_cast<const Tm_date&>(element(i, TMV_DATE));
}
const Tm_binary& Tm_array::get_member_binary(int i) const {
  return static_cast<const Tm_binary&>(element(i, TMV_BINARY));
}
const Tm_file& Tm_array::get_member_file(int i) const {
  return static_cast<const Tm_file&>(element(i, TMV_FILE));
}
const Message& Tm_array::get_member_message(int i) const {
  return static_cast<const Tm_message&>(element(i, TMV_MESSAGE)).get();
}

std::string Tm_array::to_json() const { return tm_to_json(*this); }
