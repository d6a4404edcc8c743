// The route-generation wizard: LSP-generation parameters with their
// default children, generating on the selected routers, deleting what was
// generated.
#include <cctype>

#include "Script.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/System.h"
#include "qor/travex/RouteGenParams.h"
#include "qor/travex/RouteGenWizard.h"

namespace isishost {

using namespace qor::framework;
using qor::travex::CProtocolRouteGenParams;

namespace {

// The class is looked up by this name at run time, so lsp-gen depends on the plug-in having
// registered it; the same text goes into the error when it has not.
constexpr const char* kParamsClass = "IsisLspGenParams";

// Resolves a reference and insists on the parameter type, so that generate and delete-generated
// refuse any other object with the same message before they do anything.
CProtocolRouteGenParams& GenParams(ScriptRunner& s, const std::string& ref) {
  auto* p = dynamic_cast<CProtocolRouteGenParams*>(&s.Resolve(ref));
  if (!p) s.Fail(s.Describe(s.Resolve(ref)) + " is not route-generation parameters");
  return *p;
}

// "IPv4 Internal Routes" -> "ipv4-internal".
std::string NameFromLabel(std::string label) {
  const std::string routes = " Routes";
  // The suffix includes its leading space, and the label must be longer than the suffix, so a
  // label that is nothing but " Routes" is not cut down to an empty name.
  if (label.size() > routes.size() && label.compare(label.size() - routes.size(), routes.size(), routes) == 0)
    label.resize(label.size() - routes.size());
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char may hold.
  for (char& c : label) c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return label;
}

// Creates, names, fills and lists the parameters in one go. The name checks and the class lookup
// come first, so a line refused by them has created nothing.
void LspGen(ScriptRunner& s, const Args& a) {
  if (a.size() < 2) s.Fail("usage: lsp-gen <name> [<Property>=<value> ...]");
  const std::string& name = a[1];
  // Refusing '=' catches a forgotten name: in "lsp-gen Foo=1" the property would otherwise become
  // the object's name. An empty name passes the name[0] test without harm, since that reads the
  // terminating zero.
  if (name == "project" || name[0] == '#' || name.find('/') != std::string::npos ||
      name.find('=') != std::string::npos)
    s.Fail("\"" + name + "\" cannot name an object");
  if (s.NameTaken(name)) s.Fail("an object is already named \"" + name + "\"");
  CMetaClass* cls = CMetaClassManager::Instance().GetClass(kParamsClass);
  if (!cls) s.Fail(std::string("the plug-in registered no class ") + kParamsClass);
  CScriptableCreator creator;
  auto* params = dynamic_cast<CProtocolRouteGenParams*>(
      creator.Create(*cls, CProject::GetCurrentActiveInstance(), true, true, 0));
  // The pointer is null both when nothing was created and when the created object has another
  // type, so one message covers the two cases.
  if (!params) s.Fail("the host could not create " + cls->GetName());
  s.Name(*params, name);
  // The order matters: the script's values are in place when SetDefaults runs, as in the wizard,
  // and the children listed below are read only after it. A refused value stops the line with the
  // object already created and named.
  for (size_t i = 2; i < a.size(); ++i) s.Assign(*params, a[i]);
  params->SetDefaults();
  s.Out() << "lsp-gen " << name << ": " << s.Describe(*params) << "\n";
  for (CScriptable* child : params->GetObjects()) {
    // The class name is the fallback; a route child or a topology child replaces it below.
    std::string childName = name + "-" + NameFromLabel(child->GetMetaClass().GetName());
    std::string label;
    if (auto* routes = dynamic_cast<qor::travex::CRouteGenParams*>(child)) {
      qor::travex::CRouteGenRouteAttrParams* attrs = routes->GetRouteAttrParams();
      // The label of the route attributes wins over the routes' own. With the name "g1" and the
      // label "IPv6 External Routes" the child becomes "g1-ipv6-external".
      label = attrs ? attrs->GetLabel() : routes->GetLabel();
      childName = name + "-" + NameFromLabel(label);
    } else if (child->IsTypeOf(qor::travex::CTopologyGenParams::CLASS_ID)) {
      childName = name + "-topology";
    }
    // A child whose name is already in use is not an error: it gets no name from this verb but is
    // still listed.
    if (!s.NameTaken(childName)) s.Name(*child, childName);
    s.Out() << "  child: " << s.Describe(*child);
    if (!label.empty()) s.Out() << " (" << label << ")";
    s.Out() << "\n";
  }
}

void Generate(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: generate <params>");
  CProtocolRouteGenParams& params = GenParams(s, a[1]);
  // Empty status texts are dropped. The summary is kept in a variable and printed after the call,
  // so it follows the status lines written during generation.
  const std::string summary = qor::travex::CRouteGenWizard::Generate(params, [&s](const std::string& status) {
    if (!status.empty()) s.Out() << "status: " << status << "\n";
  });
  // No newline is added, so the summary has to end its own last line for the topology line to
  // start on a fresh one.
  s.Out() << summary;
  // The path is printed only if the parameters have a topology child.
  if (params.GetObject(qor::travex::CTopologyGenParams::CLASS_ID))
    s.Out() << "topology: " << CQorSystem::Instance().GetOutputDirectory() << "/IsisWizardTopology.dot\n";
}

void DeleteGenerated(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: delete-generated <params>");
  CProtocolRouteGenParams& params = GenParams(s, a[1]);
  // Having nothing to delete is an ordinary outcome, not a failure: the script goes on, and
  // neither the question nor the deletion takes place.
  if (!params.RoutesExist()) {
    s.Out() << "delete-generated " << a[1] << ": nothing to delete\n";
    return;
  }
  // The wizard's question, answered yes.
  s.Out() << params.DeleteRoutesPromptString() << " yes\n";
  // Comes after the prompt has been printed, so the question is put together while the routes
  // still exist.
  params.DeleteRoutes();
}

}  // namespace

const VerbFamily kGenerateVerbs = {
    R"(  lsp-gen <name> [<Property>=<value> ...]
      Creates IS-IS LSP-generation parameters under the project, sets the
      properties, then gives them their defaults as the wizard does: a
      topology child (<name>-topology) and four route children, IPv4 and
      IPv6, internal and external (<name>-ipv4-internal and so on). Select
      the routers to generate on with 'relate <name> SelectedRouters <router>'.
  generate <params>
      Generates the topology's LSPs, neighbours, pseudonodes and routes
      under the selected routers' IS-IS configurations, printing each
      status text ('status: ...') and then the generator's summary; the
      topology is written as Graphviz DOT to IsisWizardTopology.dot in the
      output directory (--out). Nothing is sent until the next apply.
  delete-generated <params>
      Prints the wizard's question and deletes the LSPs of the selected
      routers' IS-IS configurations (the answer is yes), or says there is
      nothing to delete.
)",
    {{"lsp-gen", LspGen}, {"generate", Generate}, {"delete-generated", DeleteGenerated}}};

}  // namespace isishost
