#pragma once
// The get-configuration-info command: summary rows (category, value) that
// every registered provider adds for the objects the user selected.
#include <string>
#include <vector>

#include "qor/framework/Scriptable.h"

namespace qor::framework {

// One row of a configuration summary. Categories are paths whose parts are
// joined with "/"; only the category functions below build them.
struct ConfigInfo {
  std::string category;
  std::string value;

  ConfigInfo() = default;
  ConfigInfo(std::string c, std::string v) : category(std::move(c)), value(std::move(v)) {}
  bool operator==(const ConfigInfo& o) const { return category == o.category && value == o.value; }

  // "Project/<protocol>"
  static std::string GetProjectCategory(const std::string& protocol);
  // "<port name>/<protocol>"
  static std::string GetPortCategory(const CScriptable& port, const std::string& protocol);
  // "<parent>/<object name>", then "/<text>" when the text is not empty;
  // the parent part is left out when the parent category is empty.
  static std::string GetInstanceCategory(const CScriptable& obj, const std::string& parentCategory,
                                         const std::string& text);
  // "<category>/<label>", or the label alone under an empty category.
  static std::string AppendCategory(const std::string& category, const std::string& label);
};

using ConfigInfoVec = std::vector<ConfigInfo>;

class ConfigInfoProviderBase {
 public:
  virtual ~ConfigInfoProviderBase() = default;
  virtual void CollectConfigInfo(const std::vector<Handle>& inputHandles, ConfigInfoVec& rows) = 0;
};

class CGetConfigInfoCommand {
 public:
  // Providers are kept, not owned, in registration order; one entry each.
  static void RegisterConfigurationSummaryProvider(ConfigInfoProviderBase* provider);
  static const std::vector<ConfigInfoProviderBase*>& GetProviders();
  // Runs the command: every provider in registration order appends to one
  // list. A provider's exception passes; the rows added before it stay.
  static void Run(const std::vector<Handle>& inputHandles, ConfigInfoVec& rows);
};

}  // namespace qor::framework
