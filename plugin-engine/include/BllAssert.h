#pragma once
// Broken invariants of the engines: one text form, thrown as a logic error.
#include <string>

#include "qor/framework/Exceptions.h"

namespace qor::travex {

inline std::string AssertionText(const std::string& message, const char* expression, const char* file,
                                 int line) {
  return "Assertion Failed: " + message + " Expression: " + expression + " File: " + file +
         " Line: " + std::to_string(line);
}

[[noreturn]] inline void ThrowAssertion(const std::string& message, const char* expression, const char* file,
                                        int line) {
  throw qor::framework::CQorLogicError(AssertionText(message, expression, file, line));
}

}  // namespace qor::travex

// Throws when `cond` is false; `file` is the source path the engine reports.
#define TRAVEX_ASSERT(cond, message, expression, file)                                     \
  do {                                                                                     \
    if (!(cond)) ::qor::travex::ThrowAssertion((message), (expression), (file), __LINE__); \
  } while (0)
