/*
 * Writes the type structure of a message value as text by walking it with a visitor. The callbacks
 * append to out, and first_ holds one flag per open array or structure that stays true until
 * something is written there. A member name writes its own comma and sets named_, so that the
 * value after it adds none. Begin and end callbacks must come in pairs to keep first_ in step.
 */
#include "MessageDump.h"

#include <vector>

namespace {

class ShapeWriter : public Tm_visitor {
 public:
  std::string out;

  bool visit_array_begin(const Tm_array&) override { return open('['); }
  bool visit_array_end(const Tm_array&) override { return close(']'); }
  bool visit_struct_begin(const Tm_struct&) override { return open('{'); }
  bool visit_struct_end(const Tm_struct&) override { return close('}'); }
  bool visit_member_name(const std::string& name) override {
    comma();
    out += name + ":";
    named_ = true;
    return true;
  }
  bool visit_bool(bool) override { return leaf("bool"); }
  bool visit_int8(int8_t) override { return leaf("int8"); }
  bool visit_uint8(uint8_t) override { return leaf("uint8"); }
  bool visit_int16(int16_t) override { return leaf("int16"); }
  bool visit_uint16(uint16_t) override { return leaf("uint16"); }
  bool visit_int32(int32_t) override { return leaf("int32"); }
  bool visit_uint32(uint32_t) override { return leaf("uint32"); }
  bool visit_int64(int64_t) override { return leaf("int64"); }
  bool visit_uint64(uint64_t) override { return leaf("uint64"); }
  bool visit_double(double) override { return leaf("double"); }
  bool visit_string(const std::string&) override { return leaf("string"); }

 private:
  void comma() {
    if (!first_.empty() && !first_.back()) out += ',';
    if (!first_.empty()) first_.back() = false;
  }
  void before() {
    // In {a:uint8,b:[uint32,uint32]} the comma before b comes with its name, the '[' adds none,
    // and the second uint32 adds its own.
    if (named_)
      named_ = false;
    else
      comma();
  }
  bool leaf(const char* type) {
    before();
    out += type;
    return true;
  }
  bool open(char c) {
    before();
    out += c;
    first_.push_back(true);
    return true;
  }
  bool close(char c) {
    first_.pop_back();
    out += c;
    return true;
  }
  std::vector<bool> first_;
  bool named_ = false;
};

}  // namespace

std::string Shape(const Tm_value& value) {
  ShapeWriter w;
  value.accept(w);
  return w.out;
}
