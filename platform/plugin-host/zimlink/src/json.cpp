// One-line JSON for traces and tests, written by a visitor so that arrays which
// keep their elements outside the library print the same way.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "zimlink/Message.h"

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the byte
// there does not start one (a stray continuation byte, an overlong form, a
// surrogate, past U+10FFFF, or cut short).
std::size_t utf8_length(const std::string& text, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
    return k < text.size() && at(k) >= lo && at(k) <= hi;
  };
  const unsigned c = at(i);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return in(i + 1, 0x80, 0xBF) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return in(i + 1, lo, hi) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return in(i + 1, lo, hi) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

void append_escaped_byte(std::string& out, unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", c);
  out += buf;
}

// Texts are bytes, not always UTF-8 (a port or object name is whatever the
// user typed). Well-formed UTF-8 is kept as it is; every other byte becomes
// the code point of the same number (\u0080 to \u00ff), as a Latin-1 reading
// of it would show. The result is valid JSON for any text.
void append_quoted(std::string& out, const std::string& text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8_length(text, i);
    if (n == 0) {
      append_escaped_byte(out, c);
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F)
          append_escaped_byte(out, c);
        else
          out += char(c);
    }
    ++i;
  }
  out += '"';
}

class JsonWriter : public Tm_visitor {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  bool visit_array_begin(const Tm_array&) override { return open('[', false); }
  bool visit_array_end(const Tm_array&) override { return close(']'); }
  bool visit_struct_begin(const Tm_struct&) override { return open('{', true); }
  bool visit_struct_end(const Tm_struct&) override { return close('}'); }
  bool visit_member_name(const std::string& name) override {
    if (!frames_.empty() && frames_.back().count++ > 0) out_ += ',';
    append_quoted(out_, name);
    out_ += ':';
    return true;
  }

  bool visit_bool(bool v) override { return raw(v ? "true" : "false"); }
  bool visit_int8(int8_t v) override { return raw(std::to_string(v)); }
  bool visit_uint8(uint8_t v) override { return raw(std::to_string(v)); }
  bool visit_int16(int16_t v) override { return raw(std::to_string(v)); }
  bool visit_uint16(uint16_t v) override { return raw(std::to_string(v)); }
  bool visit_int32(int32_t v) override { return raw(std::to_string(v)); }
  bool visit_uint32(uint32_t v) override { return raw(std::to_string(v)); }
  bool visit_int64(int64_t v) override { return raw(std::to_string(v)); }
  bool visit_uint64(uint64_t v) override { return raw(std::to_string(v)); }
  bool visit_double(double v) override {
    if (!std::isfinite(v)) return raw("null");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return raw(buf);
  }
  bool visit_string(const std::string& v) override {
    before_value();
    append_quoted(out_, v);
    return true;
  }
  bool visit_date(const Tm_date& v) override { return raw(std::to_string(v.get_seconds())); }
  bool visit_binary(const Tm_binary& v) override {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : v.get_bytes()) {
      hex += digits[b >> 4];
      hex += digits[b & 0x0F];
    }
    return visit_string(hex);
  }
  bool visit_file(const Tm_file& v) override { return visit_string(v.get_path()); }
  bool visit_message(const Message& v) override { return raw(v.to_json()); }

 private:
  struct Frame {
    bool is_struct;
    int count;
  };

  // Struct members get their comma with the name; array elements here.
  void before_value() {
    if (!frames_.empty() && !frames_.back().is_struct && frames_.back().count++ > 0) out_ += ',';
  }
  bool raw(const std::string& text) {
    before_value();
    out_ += text;
    return true;
  }
  bool open(char c, bool is_struct) {
    before_value();
    out_ += c;
    frames_.push_back({is_struct, 0});
    return true;
  }
  bool close(char c) {
    if (!frames_.empty()) frames_.pop_back();
    out_ += c;
    return true;
  }

  std::string& out_;
  std::vector<Frame> frames_;
};

}  // namespace

std::string tm_to_json(const Tm_value& value) {
  std::string out;
  JsonWriter writer(out);
  value.accept(writer);
  return out;
}

std::string Message::to_json() const {
  std::string out = "{\"request\":";
  append_quoted(out, request_name_);
  out += ",\"type\":" + std::to_string(msg_type_) + ",\"members\":";
  out += tm_to_json(get_group(TMG_DEFAULT));
  for (const auto& g : groups_) {
    if (g.first == TMG_DEFAULT || g.second->get_member_count() == 0) continue;
    out += ",\"group" + std::to_string(g.first) + "\":" + tm_to_json(*g.second);
  }
  out += '}';
  return out;
}
