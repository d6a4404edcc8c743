/*
 * Implements the value tree that messages are made of: simple values held as 64 bits, strings,
 * dates, binaries and files, and the structures and arrays that nest them. A structure keeps its
 * members in one array of slots; a slot holds a simple value as bits or owns a larger value, and
 * its name is an index either into a constant name table or into the names the structure has
 * copied for itself. A prenamed structure is filled by table index and can share one pool block
 * with its slots and its values. An array holds separately owned elements in a container. Adding
 * checks the index or name before a slot is filled, and the typed getters check the exact type
 * before they cast. Walks go through accept(), which hands each value to a visitor.
 */
#include "zimlink/Tm_value.h"

#include "zimlink/Message.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Compares the type codes first, then lets dynamic_cast confirm the class. Null therefore means
// either another type or a class that reports the same code without deriving from T.
template <class T>
const T* same_kind(const Tm_value& a, const Tm_value& b) {
  if (a.get_value_type() != b.get_value_type()) return nullptr;
  return dynamic_cast<const T*>(&b);
}

// Takes ownership before the null test, so the callers hold the value in a unique_ptr before
// anything else can throw.
std::unique_ptr<Tm_value> own(Tm_value* value) {
  std::unique_ptr<Tm_value> owned(value);
  if (!owned) throw Tm_exception("null value added");
  return owned;
}

// The null test comes first because a std::string must not be built from a null pointer.
std::unique_ptr<Tm_value> string_value(const char* value) {
  if (!value) throw Tm_exception("null string added");
  return std::make_unique<Tm_string>(value);
}

}  // namespace

// The names are indexed by type code, so their order must follow the TMV_ constants, with
// TMV_MESSAGE last. A new type needs its name at the matching place; codes outside the range give
// "invalid".
const char* tmv_name(int type) {
  static const char* const names[] = {"int8",   "uint8",  "int16",  "uint16", "int32",  "uint32",
                                      "int64",  "uint64", "double", "bool",   "string", "array",
                                      "struct", "date",   "binary", "file",   "message"};
  if (type < 0 || type > TMV_MESSAGE) return "invalid";
  return names[type];
}

// ---- simple values ----

Tm_simple::Tm_simple(int type, uint64_t bits) : type_(type) { v_.u = bits; }

// Doubles compare by their bits, so a copy of NaN equals its source.
bool Tm_simple::equals(const Tm_value& other) const {
  // As the comparison is by bits, 0.0 and -0.0 differ, although == on doubles would call them
  // equal.
  const Tm_simple* o = same_kind<Tm_simple>(*this, other);
  if (!o) return false;
  std::uint64_t a, b;
  static_assert(sizeof a == sizeof v_, "a simple value is 64 bits");
  // Copying the storage gives the bits whichever member of v_ was written last.
  std::memcpy(&a, &v_, sizeof a);
  std::memcpy(&b, &o->v_, sizeof b);
  return a == b;
}

// Narrow integers are stored widened to 64 bits and cast back to their own width here. Any code
// not listed is visited as a bool. The visitor's answer is passed on unchanged.
bool Tm_simple::accept(Tm_visitor& visitor) const {
  switch (type_) {
    case TMV_INT8:
      return visitor.visit_int8(int8_t(v_.i));
    case TMV_UINT8:
      return visitor.visit_uint8(uint8_t(v_.u));
    case TMV_INT16:
      return visitor.visit_int16(int16_t(v_.i));
    case TMV_UINT16:
      return visitor.visit_uint16(uint16_t(v_.u));
    case TMV_INT32:
      return visitor.visit_int32(int32_t(v_.i));
    case TMV_UINT32:
      return visitor.visit_uint32(uint32_t(v_.u));
    case TMV_INT64:
      return visitor.visit_int64(v_.i);
    case TMV_UINT64:
      return visitor.visit_uint64(v_.u);
    case TMV_DOUBLE:
      return visitor.visit_double(v_.d);
    default:
      return visitor.visit_bool(v_.u != 0);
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

// Files are equal when their paths are; nothing is read from the files themselves.
bool Tm_file::equals(const Tm_value& other) const {
  const Tm_file* o = same_kind<Tm_file>(*this, other);
  return o && path_ == o->path_;
}

// ---- Tm_struct ----

namespace {

// An unchecked cast: the caller must already know that the value is a simple one. The array
// getters know it because element() has compared the type.
const Tm_simple& simple(const Tm_value& v) { return static_cast<const Tm_simple&>(v); }

// Does for the bits of a slot what Tm_simple::accept does for an object, so walking a structure
// needs no Tm_simple for its simple members. Signed types come back by narrowing: bits
// 0xFFFFFFFFFFFFFFFE visited as int8 keep the low byte 0xFE, which is -2.
bool visit_simple(Tm_visitor& visitor, int type, uint64_t bits) {
  switch (type) {
    case TMV_INT8:
      return visitor.visit_int8(int8_t(bits));
    case TMV_UINT8:
      return visitor.visit_uint8(uint8_t(bits));
    case TMV_INT16:
      return visitor.visit_int16(int16_t(bits));
    case TMV_UINT16:
      return visitor.visit_uint16(uint16_t(bits));
    case TMV_INT32:
      return visitor.visit_int32(int32_t(bits));
    case TMV_UINT32:
      return visitor.visit_uint32(uint32_t(bits));
    case TMV_INT64:
      return visitor.visit_int64(int64_t(bits));
    case TMV_UINT64:
      return visitor.visit_uint64(bits);
    case TMV_DOUBLE: {
      double d;
      // The bits are the double's own pattern, so they are copied and not converted.
      // 0x3FF0000000000000 gives 1.0 this way, while a numeric cast would give
      // 4607182418800017408.
      std::memcpy(&d, &bits, sizeof d);
      return visitor.visit_double(d);
    }
    default:
      return visitor.visit_bool(bits != 0);
  }
}

}  // namespace

// Moves the slots to a new array of exactly this capacity, which must be at least count_. Slots
// move as plain bytes: an owned pointer changes place without its value being cloned or destroyed,
// and a value built in place stays where it is.
void Tm_struct::grow(uint32_t capacity) {
  // Allocated before any field changes, so a failure here leaves the structure as it was.
  auto* bigger = static_cast<Member*>(tm_pool::allocate(capacity * sizeof(Member)));
  if (count_) std::memcpy(static_cast<void*>(bigger), members_, count_ * sizeof(Member));
  // Needs the old capacity_, because the pool tells its own blocks from larger ones by the size it
  // is given. Slots that lie inside the structure's own block are not freed here; they go with
  // that block.
  if (members_ && !slots_inside_) tm_pool::deallocate(members_, capacity_ * sizeof(Member));
  members_ = bigger;
  capacity_ = capacity;
  slots_inside_ = false;
}

// Appends deep copies of the other's members to a structure that has none yet. Table names stay
// indexes into the shared table, while names the other copied are copied again, since their
// indexes count only within the other's extras_.
void Tm_struct::copy_from(const Tm_struct& other) {
  names_ = other.names_;
  unordered_ = other.unordered_;
  reserve(other.get_member_count());
  for (const Member* o = other.members_; o != other.members_ + other.count_; ++o) {
    // The clone and the name copy are made before a slot is taken. If either throws, no slot is
    // left half filled and the unique_ptr frees the clone.
    std::unique_ptr<Tm_value> value(o->held ? o->v.value->clone() : nullptr);
    uint32_t name = o->name;
    if (o->own_name) name = copy_name(other.name_view(*o));
    Member& m = push();
    // For a moment the slot holds the other's pointer. Nothing between here and the release below
    // can throw, so no clean-up ever sees a value with two owners.
    m = *o;
    m.name = name;
    m.in_place = 0;  // the copy is a block of its own
    if (o->held) m.v.value = value.release();
  }
}

// A constructor that throws gets no destructor call, so the members copied so far and the slot
// array are freed by hand. The slots can be freed without asking slots_inside_, because grow()
// sets it to false.
Tm_struct::Tm_struct(const Tm_struct& other) : Tm_value(other) {
  try {
    copy_from(other);
  } catch (...) {
    clear();
    if (members_) tm_pool::deallocate(members_, capacity_ * sizeof(Member));
    throw;
  }
}

// The copy is complete before anything is swapped, so a throw leaves this structure unchanged. The
// old members go with the temporary. slots_inside_ must be swapped together with members_: it
// stops the temporary from freeing slots that are part of this structure's own block.
Tm_struct& Tm_struct::operator=(const Tm_struct& other) {
  if (this != &other) {
    Tm_struct copy(other);
    std::swap(members_, copy.members_);
    std::swap(count_, copy.count_);
    std::swap(capacity_, copy.capacity_);
    std::swap(names_, copy.names_);
    std::swap(extras_, copy.extras_);
    std::swap(unordered_, copy.unordered_);
    std::swap(slots_inside_, copy.slots_inside_);
  }
  return *this;
}

// Only what clear() frees; the extras go with their pointer.
Tm_struct::~Tm_struct() {
  for (Member* m = members_; m != members_ + count_; ++m)
    if (m->held) destroy(*m);
  if (members_ && !slots_inside_) tm_pool::deallocate(members_, capacity_ * sizeof(Member));
}

// Members are compared slot by slot, so order counts: {a, b} does not equal {b, a}. Names are
// compared as text, which lets a table name equal a copied one. Simple members compare by their
// bits, as in Tm_simple::equals.
bool Tm_struct::equals(const Tm_value& other) const {
  const Tm_struct* o = same_kind<Tm_struct>(*this, other);
  if (!o || o->count_ != count_) return false;
  for (uint32_t i = 0; i < count_; ++i) {
    const Member& a = members_[i];
    const Member& b = o->members_[i];
    if (name_view(a) != o->name_view(b) || a.type != b.type || a.held != b.held) return false;
    if (a.held ? !a.v.value->equals(*b.v.value) : a.v.bits != b.v.bits) return false;
  }
  return true;
}

// Each step of the walk visits a member's name and then its value; if the visitor returns false
// for the name, the value is not visited. Held values recurse through their own accept().
bool Tm_struct::accept(Tm_visitor& visitor) const {
  return tm_resumable_walk(
      visitor, get_member_count(), [&] { return visitor.visit_struct_begin(*this); },
      [&](int i) {
        const Member& m = members_[i];
        return visitor.visit_member_name(std::string(name_view(m))) &&
               (m.held ? m.v.value->accept(visitor) : visit_simple(visitor, m.type, m.v.bits));
      },
      [&] { return visitor.visit_struct_end(*this); });
}

// Destroys the values and drops the copied names, but keeps the slot array and its capacity for
// the next use. Names and values handed out by reference or view end here.
void Tm_struct::clear() {
  for (Member* m = members_; m != members_ + count_; ++m)
    if (m->held) destroy(*m);
  count_ = 0;
  extras_.reset();
  unordered_ = false;
}

// The count is a total, not an addition to what is there. Zero, negative and smaller counts change
// nothing, so the array never shrinks.
void Tm_struct::reserve(int count) {
  if (count > 0 && uint32_t(count) > capacity_) grow(uint32_t(count));
}

// Returns the copy's index in extras_->names, which the caller stores in a slot marked own_name.
// The length is kept beside the text, so a name may contain NULs: "ab" takes 3 bytes and is kept
// with length 2. Each text is a block of its own and does not move when the list of names grows.
uint32_t Tm_struct::copy_name(std::string_view name) {
  std::unique_ptr<char[]> copy(new char[name.size() + 1]);
  std::memcpy(copy.get(), name.data(), name.size());
  copy[name.size()] = '\0';
  if (!extras_) extras_ = std::make_unique<Extras>();
  extras_->names.push_back(OwnName{std::move(copy), uint32_t(name.size())});
  return uint32_t(extras_->names.size() - 1);
}

// A simple value goes into the slot as type and bits, without a heap object. The duplicate search
// runs through all members, so adding many by name costs time in the square of their number.
void Tm_struct::add_named(std::string_view name, const Tm_simple& value) {
  if (find(name)) throw Tm_exception("duplicate member \"" + std::string(name) + "\"");
  // Copied before the slot is taken, so a failed copy leaves no slot without a name.
  const uint32_t copy = copy_name(name);
  Member& m = push();
  m.type = uint8_t(value.type_);
  m.own_name = 1;
  m.name = copy;
  m.v.bits = value.bits();
  unordered_ = true;
}

// The value must not be null; own() and make_unique see to that for the callers here. A simple
// value is unpacked into the slot and its object is freed on return.
void Tm_struct::add_named(std::string_view name, std::unique_ptr<Tm_value> value) {
  if (tmv_is_simple(value->get_value_type())) return add_named(name, static_cast<const Tm_simple&>(*value));
  if (find(name)) throw Tm_exception("duplicate member \"" + std::string(name) + "\"");
  const uint32_t copy = copy_name(name);
  Member& m = push();
  m.type = uint8_t(value->get_value_type());
  m.held = 1;
  m.own_name = 1;
  m.name = copy;
  // Released only after every step that can throw, so until then the unique_ptr frees the value on
  // failure.
  m.v.value = value.release();
  unordered_ = true;
}

void Tm_struct::add_table_bits(int index, int type, uint64_t bits) {
  add_table_member(index, Tm_simple(type, bits));
}

// The index must be within the table. An equal index settles most cases without reading text; the
// names are compared as well because a member with the same name may have been added by name and
// then carries no table index.
bool Tm_struct::has_table_member(int index) const {
  const char* name = names_[index];
  for (const Member* m = members_; m != members_ + count_; ++m)
    if ((!m->own_name && m->name == uint32_t(index)) || name_view(*m) == name) return true;
  return false;
}

// In the overloads for numbers and bool, the Tm_simple only carries type and bits to the slot. The
// others build a heap value that the slot then owns. A name already present throws in each of
// them.
void Tm_struct::add_member(std::string_view n, int8_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, uint8_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, int16_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, uint16_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, int32_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, uint32_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, int64_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, uint64_t v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, double v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, bool v) { add_named(n, Tm_simple(v)); }
void Tm_struct::add_member(std::string_view n, const char* v) { add_named(n, string_value(v)); }
void Tm_struct::add_member(std::string_view n, const std::string& v) {
  add_named(n, std::make_unique<Tm_string>(v));
}
void Tm_struct::add_member(std::string_view n, const Tm_date& v) {
  add_named(n, std::make_unique<Tm_date>(v));
}
void Tm_struct::add_member(std::string_view n, const Tm_binary& v) {
  add_named(n, std::make_unique<Tm_binary>(v));
}
void Tm_struct::add_member(std::string_view n, const Tm_file& v) {
  add_named(n, std::make_unique<Tm_file>(v));
}
void Tm_struct::add_member(std::string_view n, const Message& v) {
  add_named(n, std::make_unique<Tm_message>(v));
}

// The structure takes the value over from the moment of the call: if the name is a duplicate the
// value is freed before the exception leaves, so the caller must not delete it in either case.
void Tm_struct::add_member_and_own(std::string_view name, Tm_value* value) {
  std::unique_ptr<Tm_value> owned = own(value);
  add_named(name, std::move(owned));
}

std::string_view Tm_struct::member_name(int index) const {
  if (index < 0 || index >= get_member_count())
    throw Tm_out_of_range_exception(index, 0, get_member_count() - 1);
  return name_view(members_[index]);
}

std::string Tm_struct::get_member_name(int index) const { return std::string(member_name(index)); }

// A simple value is made into a Tm_simple the first time it is asked for.
const Tm_value& Tm_struct::value_of(uint32_t index) const {
  const Member& m = members_[index];
  if (m.held) return *m.v.value;
  if (!extras_) extras_ = std::make_unique<Extras>();
  if (!extras_->simples) {
    // One array serves all slots, so asking for another member does not move the ones already
    // handed out. Entries of held members stay unused.
    extras_->simples.reset(new Tm_simple[count_]);
    extras_->simpleCount = count_;
  }
  Tm_simple& s = extras_->simples[index];
  // Filled again from the slot on each call; the slot's bits remain the real value.
  s = Tm_simple(m.type, m.v.bits);
  return s;
}

const Tm_value& Tm_struct::get_member(int index) const {
  if (index < 0 || index >= get_member_count())
    throw Tm_out_of_range_exception(index, 0, get_member_count() - 1);
  return value_of(uint32_t(index));
}

// Searches the slots in order and returns null if there is no such member.
const Tm_struct::Member* Tm_struct::find(std::string_view name) const {
  const std::size_t n = name.size();
  // These names cannot take the quick path below. An empty one has no first character, and strncmp
  // stops at a NUL: "a\0b" would seem to match the table name "a", and text[3] would then lie past
  // its end.
  if (n == 0 || std::memchr(name.data(), '\0', n)) {
    for (const Member* m = members_; m != members_ + count_; ++m)
      if (name_view(*m) == name) return m;
    return nullptr;
  }
  // A table name ends at its NUL, so the comparison reads no further than its
  // end; a name of the structure's own (which may hold NULs) is compared whole.
  for (const Member* m = members_; m != members_ + count_; ++m) {
    if (m->own_name) {
      if (name_view(*m) == name) return m;
      continue;
    }
    // The first characters are compared before strncmp is called. text[n] is read only after n
    // characters without a NUL have matched, so it is still within the table name. For "id", the
    // table name "id" has its NUL at text[2] and matches; "idx" has 'x' there and does not.
    const char* text = names_[m->name];
    if (text[0] == name[0] && std::strncmp(text, name.data(), n) == 0 && text[n] == '\0') return m;
  }
  return nullptr;
}

// Unlike the typed getters, a missing name gives null and not an exception.
const Tm_value* Tm_struct::find_member(std::string_view name) const {
  const Member* m = find(name);
  return m ? &value_of(uint32_t(m - members_)) : nullptr;
}

// Reads the type from the slot, so asking for it does not make a Tm_simple.
int Tm_struct::get_member_value_type(std::string_view name) const {
  const Member* m = find(name);
  if (!m) throw Tm_exception("no member \"" + std::string(name) + "\"");
  return m->type;
}

// The type must be the same exactly, with no widening: asking for an int32 member as int64 throws.
// The getters below rely on this to choose between the slot's bits and its pointer and to cast
// without a further check.
const Tm_struct::Member& Tm_struct::require(std::string_view name, int type) const {
  const Member* m = find(name);
  if (!m) throw Tm_exception("no member \"" + std::string(name) + "\"");
  if (m->type != type) throw Tm_type_mismatch_exception(m->type, type);
  return *m;
}

int8_t Tm_struct::get_member_int8(std::string_view n) const { return int8_t(require(n, TMV_INT8).v.bits); }
uint8_t Tm_struct::get_member_uint8(std::string_view n) const {
  return uint8_t(require(n, TMV_UINT8).v.bits);
}
int16_t Tm_struct::get_member_int16(std::string_view n) const {
  return int16_t(require(n, TMV_INT16).v.bits);
}
uint16_t Tm_struct::get_member_uint16(std::string_view n) const {
  return uint16_t(require(n, TMV_UINT16).v.bits);
}
int32_t Tm_struct::get_member_int32(std::string_view n) const {
  return int32_t(require(n, TMV_INT32).v.bits);
}
uint32_t Tm_struct::get_member_uint32(std::string_view n) const {
  return uint32_t(require(n, TMV_UINT32).v.bits);
}
int64_t Tm_struct::get_member_int64(std::string_view n) const {
  return int64_t(require(n, TMV_INT64).v.bits);
}
uint64_t Tm_struct::get_member_uint64(std::string_view n) const { return require(n, TMV_UINT64).v.bits; }
double Tm_struct::get_member_double(std::string_view n) const {
  const uint64_t bits = require(n, TMV_DOUBLE).v.bits;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
bool Tm_struct::get_member_bool(std::string_view n) const { return require(n, TMV_BOOL).v.bits != 0; }
// This and the following getters return references into the value the slot owns, so they last only
// as long as that member.
const std::string& Tm_struct::get_member_string(std::string_view n) const {
  return static_cast<const Tm_string&>(*require(n, TMV_STRING).v.value).get();
}
const Tm_array& Tm_struct::get_member_array(std::string_view n) const {
  return static_cast<const Tm_array&>(*require(n, TMV_ARRAY).v.value);
}
const Tm_struct& Tm_struct::get_member_struct(std::string_view n) const {
  return static_cast<const Tm_struct&>(*require(n, TMV_STRUCT).v.value);
}
const Tm_date& Tm_struct::get_member_date(std::string_view n) const {
  return static_cast<const Tm_date&>(*require(n, TMV_DATE).v.value);
}
const Tm_binary& Tm_struct::get_member_binary(std::string_view n) const {
  return static_cast<const Tm_binary&>(*require(n, TMV_BINARY).v.value);
}
const Tm_file& Tm_struct::get_member_file(std::string_view n) const {
  return static_cast<const Tm_file&>(*require(n, TMV_FILE).v.value);
}
const Message& Tm_struct::get_member_message(std::string_view n) const {
  return static_cast<const Tm_message&>(*require(n, TMV_MESSAGE).v.value).get();
}

std::string Tm_struct::to_json() const { return tm_to_json(*this); }

// ---- Tm_prenamed_struct ----

namespace {

// Counts up to the null pointer that ends the table: {"a", "b", nullptr} gives 2, and a null table
// gives 0.
int name_count_of(const char* const* names) {
  int n = 0;
  if (names)
    while (names[n]) ++n;
  return n;
}

}  // namespace

// Empties the structure and ties it to a table. Used again with the same table, it keeps its slots
// and skips the counting.
void Tm_prenamed_struct::clear_slowly(const char* const* names) {
  if (count_ || extras_) Tm_struct::clear();
  unordered_ = false;
  // Tables are constant: the same table has the same count.
  if (names != name_table() || !names) {
    set_name_table(names);
    name_count_ = name_count_of(names);
  }
  // Makes a slot for each name of the table now, so filling them by index does not have to grow
  // the array.
  reserve(name_count_);
}

// The block is freed as the structure's own (Tm_value::operator delete):
// blocks of the store are told apart by their size only from larger ones,
// so the whole block must fit in the store.
Tm_prenamed_struct* Tm_prenamed_struct::create(const char* const* names, int count) {
  // With 0 bytes asked for, the room comes back empty and is dropped.
  Tm_room none;
  return create(names, count, 0, none);
}

void Tm_prenamed_struct::throw_name_count() {
  throw Tm_exception("prenamed structure with a name count that is not its table's");
}

static_assert(sizeof(Tm_prenamed_struct) % alignof(Tm_struct) == 0, "slots follow the structure");
// The first size and the step to the next are both multiples of the alignment, so a block for any
// count ends on an aligned address, which is where the room for values starts.
static_assert(Tm_prenamed_struct::block_size(0) % Tm_room::kAlign == 0 &&
                  (Tm_prenamed_struct::block_size(1) - Tm_prenamed_struct::block_size(0)) % Tm_room::kAlign ==
                      0,
              "blocks keep the room's alignment");

// Lays out one block as structure, slots, then room for values. The room only points into that
// block, so values built there must not outlive the structure. The caller owns the structure that
// is returned.
Tm_prenamed_struct* Tm_prenamed_struct::create(const char* const* names, int count, std::size_t room_bytes,
                                               Tm_room& room) {
  check_name_count(names, count);
  room = Tm_room();
  const std::size_t bytes = block_size(count);
  // Without a table, or with one too long for a pool block, the structure is an ordinary object
  // with its slots apart, and the room stays empty. The unique_ptr frees it if clear() throws.
  if (!names || bytes > tm_pool::kLargest) {
    std::unique_ptr<Tm_prenamed_struct> s(new Tm_prenamed_struct);
    s->clear(names);
    return s.release();
  }
  // Without room for all of it the values go in blocks of their own.
  if (room_bytes > tm_pool::kLargest - bytes) room_bytes = 0;
  // Rounds down to a multiple of kAlign, a power of two; with 16, for example, 40 bytes become 32.
  // Rounding up could push the block past kLargest, which the test above has just ruled out.
  room_bytes &= ~(Tm_room::kAlign - 1);
  char* block = static_cast<char*>(tm_pool::allocate(bytes + room_bytes));
  Tm_prenamed_struct* s = make_at(block, names, count);
  room.next_ = block + bytes;
  room.end_ = room.next_ + room_bytes;
  return s;
}

// The order matters: the table must exist and the index lie within it before has_table_member
// reads the name. The index is returned so that the check can stand inside a call.
int Tm_prenamed_struct::checked_slowly(int index) const {
  if (!name_table()) throw Tm_exception("prenamed structure has no name table");
  if (index < 0 || index >= name_count_) throw Tm_out_of_range_exception(index, 0, name_count_ - 1);
  if (has_table_member(index))
    throw Tm_exception("duplicate member \"" + std::string(name_table()[index]) + "\"");
  return index;
}

void Tm_prenamed_struct::add_simple_slowly(int index, int type, uint64_t bits) {
  add_table_bits(checked_slowly(index), type, bits);
}

// Takes over a value already constructed in memory it does not own as a block. If a check throws,
// the guard runs the destructor but does not free the memory; with nothing_to_destroy even the
// destructor is left out.
void Tm_prenamed_struct::add_in_place_slowly(int index, Tm_value* value, bool nothing_to_destroy) {
  struct Destroy {
    Tm_value* v;
    bool skip;
    ~Destroy() {
      if (v && !skip) v->~Tm_value();
    }
  } guard{value, nothing_to_destroy};
  checked(index);
  if (!value) throw_null_value();
  const int type = value->get_value_type();
  if (tmv_is_simple(type)) {
    add_table_member(index, static_cast<const Tm_simple&>(*value));
    return;  // the guard destroys the value, which the slot holds as bits
  }
  guard.v = nullptr;
  Member& m = push();
  m.type = uint8_t(type);
  m.held = 1;
  // Records that the value is not a block of its own and whether its destructor has to run.
  m.in_place = nothing_to_destroy ? kNothingToDestroy : kInPlace;
  // The name is the table index itself, so nothing is copied and own_name is not set.
  m.name = uint32_t(index);
  m.v.value = value;
  noted(index);
}

void Tm_prenamed_struct::throw_null_value() { throw Tm_exception("null value added"); }

// In these overloads the index is checked before the value is built, so a bad or repeated index
// throws without a string or other value having been made.
void Tm_prenamed_struct::add_member(int i, const char* v) {
  checked(i);
  add_table_member(i, string_value(v));
}
void Tm_prenamed_struct::add_member(int i, const std::string& v) {
  checked(i);
  add_table_member(i, std::make_unique<Tm_string>(v));
}
void Tm_prenamed_struct::add_member(int i, const Tm_date& v) {
  checked(i);
  add_table_member(i, std::make_unique<Tm_date>(v));
}
void Tm_prenamed_struct::add_member(int i, const Tm_binary& v) {
  checked(i);
  add_table_member(i, std::make_unique<Tm_binary>(v));
}
void Tm_prenamed_struct::add_member(int i, const Tm_file& v) {
  checked(i);
  add_table_member(i, std::make_unique<Tm_file>(v));
}
void Tm_prenamed_struct::add_member(int i, const Message& v) {
  checked(i);
  add_table_member(i, std::make_unique<Tm_message>(v));
}

// ---- Tm_array ----

Tm_value_container::Tm_value_container(const Tm_value_container& other) {
  // With the space reserved first, emplace_back does not allocate, so a fresh clone cannot be lost
  // between clone() and the unique_ptr that takes it.
  values.reserve(other.values.size());
  for (const auto& v : other.values) values.emplace_back(v->clone());
}

// An array made this way has a container from the start. A copy of an array without one has none
// either, which is why the methods below test values_.
Tm_array::Tm_array() : values_(new Tm_value_container) {}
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

// Each step is the element's own accept(), so nested arrays and structures are walked in depth.
bool Tm_array::accept(Tm_visitor& visitor) const {
  return tm_resumable_walk(
      visitor, get_member_count(), [&] { return visitor.visit_array_begin(*this); },
      [&](int i) { return values_->values[std::size_t(i)]->accept(visitor); },
      [&] { return visitor.visit_array_end(*this); });
}

// The way in for changes: append() and clear() throw on an array without a container, while
// counting treats it as empty.
Tm_value_container& Tm_array::values() {
  if (!values_) throw Tm_exception("array has no value container");
  return *values_;
}

// Does not test for null; the callers pass a value just made or one checked by own().
void Tm_array::append(std::unique_ptr<Tm_value> value) { values().values.push_back(std::move(value)); }

void Tm_array::clear() { values().values.clear(); }

// Nothing to reserve for an array without a container.
void Tm_array::reserve(int count) {
  if (values_ && count > 0) values_->values.reserve(std::size_t(count));
}

// Unlike a structure's slots, an array keeps even a number as a heap object, so element() can
// return a reference without building anything.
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

// The value is owned before append() runs, so it is freed if the array has no container. The
// caller gives it up in either case.
void Tm_array::add_member_and_own(Tm_value* value) {
  std::unique_ptr<Tm_value> owned = own(value);
  append(std::move(owned));
}

int Tm_array::get_member_count() const { return values_ ? int(values_->values.size()) : 0; }

// Common check of the getters: first the index, then the exact type, where a negative type accepts
// any. A count of 0 refuses every index before values_ is read, which covers an array without a
// container.
const Tm_value& Tm_array::element(int index, int type) const {
  const int count = get_member_count();
  if (index < 0 || index >= count) throw Tm_out_of_range_exception(index, 0, count - 1);
  const Tm_value& v = *values_->values[index];
  if (type >= 0 && v.get_value_type() != type) throw Tm_type_mismatch_exception(v.get_value_type(), type);
  return v;
}

int Tm_array::get_member_value_type(int i) const { return element(i, -1).get_value_type(); }
// The getters for simple types read the 64-bit value and narrow it to the type that element() has
// just confirmed.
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
// From here on the getters return references into the elements, which end when clear() or the
// array's destructor frees them.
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
