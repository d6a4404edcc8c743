// Configuration summaries and the device wizard.
#include <cerrno>
#include <cstdlib>

#include "Script.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/DeviceGen.h"
#include "qor/core/Port.h"
#include "qor/framework/ConfigInfo.h"
#include "qor/travex/testing/RoutingTestInterface.h"

namespace isishost {

using namespace qor::framework;

namespace {

// Resolves each word after the verb to an object handle, then makes one command call for the whole
// list, so the row count and the row order cover all the objects together.
void Summary(ScriptRunner& s, const Args& a) {
  if (a.size() < 2) s.Fail("usage: summary <object> [...]");
  std::vector<Handle> handles;
  for (size_t i = 1; i < a.size(); ++i) handles.push_back(s.Resolve(a[i]).GetObjectHandle());
  ConfigInfoVec rows;
  CGetConfigInfoCommand::Run(handles, rows);
  s.Out() << "summary: " << rows.size() << " rows\n";
  for (const ConfigInfo& row : rows) s.Out() << "  " << Quote(row.category) << " " << row.value << "\n";
}

// wizard <template> <count> [on <port>] [named <prefix>]
void Wizard(ScriptRunner& s, const Args& a) {
  const char* usage = "usage: wizard <template> <count> [on <port>] [named <prefix>]";
  if (a.size() < 3) s.Fail(usage);
  CScriptable& obj = s.Resolve(a[1]);
  auto* params = dynamic_cast<qor::core::CRouterGenParams*>(&obj);
  // The lines below dereference params unconditionally, so they rely on Fail not returning.
  if (!params) s.Fail(s.Describe(obj) + " is not a router-generation template (RouterGenParams)");
  char* end = nullptr;
  // strtoul sets errno on overflow but does not clear it on success, so a stale ERANGE would
  // reject a good count.
  errno = 0;
  const unsigned long count = std::strtoul(a[2].c_str(), &end, 10);
  // strtoul accepts a minus sign and wraps the value, and it stops quietly at the first character
  // that is not a digit: "12x" gives 12 with end on the x. Zero passes and asks for no devices.
  if (a[2].empty() || a[2][0] == '-' || *end != '\0' || errno == ERANGE || count > 100000)
    s.Fail("cannot make \"" + a[2] + "\" devices (0 to 100000)");
  qor::core::CPort* port = nullptr;
  std::string prefix;
  // Options are read as keyword and value pairs in either order, so a keyword without its value
  // gets the usage message.
  for (size_t i = 3; i < a.size(); i += 2) {
    if (i + 1 >= a.size()) s.Fail(usage);
    if (a[i] == "on") {
      port = &s.ResolvePort(a[i + 1]);
    } else if (a[i] == "named") {
      prefix = a[i + 1];
      // The names are tried before anything is generated, so a clash stops the verb with no
      // devices made. With count 3 and prefix r, these are r1, r2 and r3.
      for (uint32_t n = 1; n <= count; ++n)
        if (s.NameTaken(prefix + std::to_string(n)))
          s.Fail("an object is already named " + prefix + std::to_string(n));
    } else {
      s.Fail(usage);
    }
  }
  qor::core::CDeviceGen gen(*params, port);
  // The cast loses nothing, as count is at most 100000 here.
  const ScriptableVec devices = gen.Generate(static_cast<uint32_t>(count));
  ScriptRunner::Settle();
  s.Out() << "wizard " << params->GetName() << ": " << devices.size() << " devices"
          << (port ? " on " + port->GetName() : std::string()) << "\n";
  uint32_t n = 0;
  for (CScriptable* device : devices) {
    // Numbering starts at 1, matching the names tried above. Naming comes before the printing
    // below, so Describe sees the device already named.
    if (!prefix.empty()) s.Name(*device, prefix + std::to_string(++n));
    ScriptableVec configs;
    device->GetObjects(configs, ClassId(qor::core::CProtocolConfig::CLASS_ID), RelationType::ParentChild());
    s.Out() << "  " << s.Describe(*device) << " (#" << device->GetObjectHandle() << "):";
    for (size_t i = 0; i < configs.size(); ++i) s.Out() << (i ? ", " : " ") << s.Describe(*configs[i]);
    s.Out() << (configs.empty() ? " no protocol configuration\n" : "\n");
  }
}

void BfdCreation(ScriptRunner& s, const Args& a) {
  if (a.size() != 2 || (a[1] != "fails" && a[1] != "works")) s.Fail("usage: bfd-creation fails|works");
  // The argument check leaves only two words, so anything but "fails" here means "works".
  qor::travex::RoutingTestInterface::SetCreateBfdRouterConfigFails(a[1] == "fails");
  s.Out() << "bfd-creation " << a[1] << "\n";
}

}  // namespace

const VerbFamily kWizardVerbs = {
    R"(  summary <object> [...]
      Runs the host's configuration summary for the objects (the project,
      ports or router configurations) and prints each provider's rows,
      '"<category>" <value>', in order.
  wizard <template> <count> [on <port>] [named <prefix>]
      Runs the device wizard on a router-generation template (a
      RouterGenParams with protocol parameters, e.g. an
      IsisDeviceGenProtocolParams, under it): makes <count> routers under
      the project (placed on the port), each with its protocols'
      configurations, names them <prefix>1, <prefix>2, ... and prints them.
  bfd-creation fails|works
      Makes the routing core's creation of a router's BFD configuration
      fail, or work again.
)",
    {{"summary", Summary}, {"wizard", Wizard}, {"bfd-creation", BfdCreation}}};

}  // namespace isishost
