#pragma once
// String resources (text templates with placeholders {1} to {6}) and the
// formatter that fills them.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace qor::framework {

class CResourceManager {
 public:
  static CResourceManager& Instance();
  // A second text for the same id replaces the first.
  void AddStringResource(uint64_t id, const std::string& text);
  // The template, or null.
  const std::string* GetStringResource(uint64_t id) const;
  // Ids in the order they were first added.
  const std::vector<uint64_t>& GetRegistrationOrder() const { return order_; }

 private:
  std::map<uint64_t, std::string> texts_;
  std::vector<uint64_t> order_;
};

// Collects arguments for a template; ToString puts argument n in place of
// {n}. A placeholder without an argument stays as it is; an unknown id gives
// a text naming the id. The host's minimum width and fill character apply
// to each argument appended (the appenders belong to whoever formats).
class ResourceFormatter {
 public:
  explicit ResourceFormatter(uint64_t id) : id_(id) {}
  uint64_t GetId() const { return id_; }
  void AddArgument(std::string arg) { args_.push_back(std::move(arg)); }
  const std::vector<std::string>& GetArguments() const { return args_; }

  size_t GetMinWidth() const { return minWidth_; }
  char GetFillChar() const { return fill_; }
  void SetMinWidth(size_t w) { minWidth_ = w; }
  void SetFillChar(char c) { fill_ = c; }

  std::string ToString() const;

 private:
  uint64_t id_;
  std::vector<std::string> args_;
  size_t minWidth_ = 0;
  char fill_ = ' ';
};

std::ostream& operator<<(std::ostream& os, const ResourceFormatter& f);

}  // namespace qor::framework
