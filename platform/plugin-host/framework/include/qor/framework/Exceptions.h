#pragma once
// The framework's exceptions. Every one carries the text the user sees.
#include <exception>
#include <string>

namespace qor::framework {

class CQorException : public std::exception {
 public:
  explicit CQorException(std::string text, bool logIt = false) : text_(std::move(text)), log_(logIt) {}
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& GetText() const { return text_; }
  bool GetLogFlag() const { return log_; }

 private:
  std::string text_;
  bool log_;
};

// A broken invariant inside a component.
class CQorLogicError : public CQorException {
 public:
  explicit CQorLogicError(std::string text) : CQorException(std::move(text)) {}
};

class CQorRunTimeError : public CQorException {
 public:
  explicit CQorRunTimeError(std::string text, bool logIt = false) : CQorException(std::move(text), logIt) {}
};

// A value or argument that the framework refuses (bad property value, unknown id).
class CQorInvalidArgument : public CQorException {
 public:
  explicit CQorInvalidArgument(std::string text) : CQorException(std::move(text)) {}
};

// A command failed; the text is shown to the user.
class CCommandErrorException : public CQorException {
 public:
  explicit CCommandErrorException(std::string text) : CQorException(std::move(text)) {}
};

}  // namespace qor::framework
