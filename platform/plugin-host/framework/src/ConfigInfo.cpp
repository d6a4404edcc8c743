/*
 * Builds the slash-separated category paths of the configuration summary and gathers its rows by
 * asking each registered provider in turn.
 */
#include "qor/framework/ConfigInfo.h"

#include <algorithm>

namespace qor::framework {

std::string ConfigInfo::GetProjectCategory(const std::string& protocol) { return "Project/" + protocol; }

std::string ConfigInfo::GetPortCategory(const CScriptable& port, const std::string& protocol) {
  return port.GetName() + "/" + protocol;
}

// For an object named "R1" under "P1/X" with the text "T", the result is "P1/X/R1/T"; an empty
// text leaves "P1/X/R1".
std::string ConfigInfo::GetInstanceCategory(const CScriptable& obj, const std::string& parentCategory,
                                            const std::string& text) {
  std::string c = AppendCategory(parentCategory, obj.GetName());
  return text.empty() ? c : AppendCategory(c, text);
}

// An empty category yields the bare label, without a leading slash.
std::string ConfigInfo::AppendCategory(const std::string& category, const std::string& label) {
  return category.empty() ? label : category + "/" + label;
}

namespace {
std::vector<ConfigInfoProviderBase*>& Providers() {
  // Never destroyed: providers of libraries may be asked during unload.
  static auto* providers = new std::vector<ConfigInfoProviderBase*>();
  return *providers;
}
}  // namespace

// Null and repeated providers are ignored, so none is asked twice. The pointer is not owned and
// must stay valid for later runs.
void CGetConfigInfoCommand::RegisterConfigurationSummaryProvider(ConfigInfoProviderBase* provider) {
  auto& v = Providers();
  if (provider && std::find(v.begin(), v.end(), provider) == v.end()) v.push_back(provider);
}

const std::vector<ConfigInfoProviderBase*>& CGetConfigInfoCommand::GetProviders() { return Providers(); }

// Providers are asked in registration order and must not register others meanwhile, as the loop
// walks the live list.
void CGetConfigInfoCommand::Run(const std::vector<Handle>& inputHandles, ConfigInfoVec& rows) {
  for (ConfigInfoProviderBase* p : Providers()) p->CollectConfigInfo(inputHandles, rows);
}

}  // namespace qor::framework
