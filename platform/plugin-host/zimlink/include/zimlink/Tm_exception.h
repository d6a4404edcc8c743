#pragma once

#include <exception>
#include <string>

// Errors of the message library. Every failure to build or read a message ends
// in one of these; callers that handle bad port input catch Tm_exception.
class Tm_exception : public std::exception {
 public:
  explicit Tm_exception(std::string text) : text_(std::move(text)) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& get_text() const { return text_; }

 private:
  std::string text_;
};

// An index outside [minimum, maximum]; an empty container reports (index, 0, -1).
class Tm_out_of_range_exception : public Tm_exception {
 public:
  Tm_out_of_range_exception(int index, int minimum, int maximum)
      : Tm_exception("index " + std::to_string(index) + " out of range [" + std::to_string(minimum) + ", " +
                     std::to_string(maximum) + "]"),
        index_(index),
        minimum_(minimum),
        maximum_(maximum) {}
  int get_index() const { return index_; }
  int get_minimum() const { return minimum_; }
  int get_maximum() const { return maximum_; }

 private:
  int index_, minimum_, maximum_;
};

// A value read as another value type (TMV numbers) than the one it holds.
class Tm_type_mismatch_exception : public Tm_exception {
 public:
  Tm_type_mismatch_exception(int actual_type, int requested_type)
      : Tm_exception("type mismatch: value has type " + std::to_string(actual_type) + ", requested " +
                     std::to_string(requested_type)),
        actual_(actual_type),
        requested_(requested_type) {}
  int get_actual_type() const { return actual_; }
  int get_requested_type() const { return requested_; }

 private:
  int actual_, requested_;
};
