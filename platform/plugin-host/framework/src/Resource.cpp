/*
 * Stores message templates by id and formats them with arguments. ToString looks the template up
 * on each call, so a text registered after the formatter was built is still used.
 */
#include "qor/framework/Resource.h"

#include <cstdio>

namespace qor::framework {

CResourceManager& CResourceManager::Instance() {
  // Never destroyed: the plug-in and objects may use it during unload.
  static CResourceManager* instance = new CResourceManager();
  return *instance;
}

void CResourceManager::AddStringResource(uint64_t id, const std::string& text) {
  auto [it, inserted] = texts_.insert_or_assign(id, text);
  (void)it;
  // A replaced text keeps its first position, so each id stands in order_ once.
  if (inserted) order_.push_back(id);
}

const std::string* CResourceManager::GetStringResource(uint64_t id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : &it->second;
}

std::string ResourceFormatter::ToString() const {
  const std::string* tmpl = CResourceManager::Instance().GetStringResource(id_);
  if (!tmpl) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "<missing resource 0x%016llX", static_cast<unsigned long long>(id_));
    // The host owns some templates' texts; without them the arguments still show.
    std::string out = buf;
    for (size_t n = 0; n < args_.size(); ++n) out += (n == 0 ? ": " : ", ") + args_[n];
    return out + ">";
  }
  std::string out;
  out.reserve(tmpl->size());
  for (size_t i = 0; i < tmpl->size(); ++i) {
    const char c = (*tmpl)[i];
    // Placeholders run from {1} to {6}. One without an argument stays as written: "Port {1} of
    // {2}" with the single argument 3 gives "Port 3 of {2}". Inserted arguments are not scanned
    // again, so braces inside them stay as they are.
    if (c == '{' && i + 2 < tmpl->size() && (*tmpl)[i + 2] == '}' && (*tmpl)[i + 1] >= '1' &&
        (*tmpl)[i + 1] <= '6') {
      const size_t n = static_cast<size_t>((*tmpl)[i + 1] - '1');
      if (n < args_.size()) {
        out += args_[n];
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::ostream& operator<<(std::ostream& os, const ResourceFormatter& f) { return os << f.ToString(); }

}  // namespace qor::framework
