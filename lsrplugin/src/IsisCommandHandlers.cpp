// The nine IS-IS commands. Router commands (hellos, overload bit,
// readvertise, graceful restart) become control events that the engine
// sends; LSP, neighbour and route commands become IS-IS events built here.
// After a port took a command, each targeted object updates which commands
// may run on it next.
#include <sstream>
#include <string>
#include <vector>

#include "BllAssert.h"
#include "IsisCommands.h"
#include "IsisIds.h"
#include "IsisLogging.h"
#include "IsisLspConfig.h"
#include "IsisLspNeighborConfig.h"
#include "IsisMessages.h"
#include "IsisProtocolConfigImpl.h"
#include "IsisRouteParams.h"
#include "ResourceFormatterAppenders.h"
#include "ngc_1_bll/Messages.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"
#include "qor/framework/Exceptions.h"
#include "qor/travex/CommandMarker.h"

ISIS_DEFINE_DEV_LOGGER()
ISIS_DEFINE_USER_LOGGER()

namespace {

using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::ScriptableVec;
namespace ids = qor::isis::ids;

constexpr const char* kCommandsSource = ".\\src\\IsisProtocolConfigImpl";

// The logger argument is the name of a function, which the macro calls itself. Pass DevLogger, not
// DevLogger().
#define COMMAND_LOG(logger, level, method, streamExpr) \
  TRAVEX_LOG_AT(logger(), level, method, kCommandsSource, streamExpr)
#define COMMAND_DEBUG(streamExpr) COMMAND_LOG(DevLogger, ::qor::framework::LOG_DEBUG, Debug, streamExpr)
#define COMMAND_WARN(streamExpr) COMMAND_LOG(DevLogger, ::qor::framework::LOG_WARN, Warn, streamExpr)
#define COMMAND_ASSERT(cond, message, expression) TRAVEX_ASSERT(cond, message, expression, kCommandsSource)

// The label is free text, so start and end lines pair up only if both calls pass the same words.
void TraceStart(const char* label) {
  COMMAND_DEBUG("***************START ISIS " << label << "()***************");
}
void TraceEnd(const char* label) {
  COMMAND_DEBUG("***************END ISIS " << label << "()***************");
}

// A user-log line from one of the plug-in's templates with two texts.
void IsisUserLine(int level, uint64_t templateId, const std::string& first, const std::string& second,
                  int line) {
  qor::framework::BLLLogger* user = UserLogger();
  // Leaving here, before the formatter exists, means that a disabled level costs no template
  // lookup or text building.
  if (!user || !user->IsEnabledFor(level)) return;
  qor::framework::ResourceFormatter formatter(templateId);
  formatter << first << second;
  // Only LOG_ERROR reaches Error. Any other level is written as Info, although the check above
  // used the level that was passed in.
  if (level == qor::framework::LOG_ERROR)
    user->Error(formatter.ToString(), kCommandsSource, line);
  else
    user->Info(formatter.ToString(), kCommandsSource, line);
}

// A null object gives an empty name, so log and exception texts can be built without a test at the
// call.
std::string NameOf(const CScriptable* obj) { return obj ? obj->GetName() : std::string(); }

// A missing parent or grandparent becomes handle 0 in the event entry instead of a null access.
uint32_t HandleOf(const CScriptable* obj) { return obj ? obj->GetObjectHandle() : 0; }

// The control event of each router command.
int32_t ControlEventOf(uint32_t commandClass) {
  // RunCommand has already limited the classes that arrive here to the six router commands. A new
  // router command needs a case in both switches; if it is added only there, it falls to the
  // default below and goes out as a graceful restart.
  switch (commandClass) {
    case ids::isis_stop_hellos_command::CLASS_ID:
      return ngc_1_bll::CE_StopHello;
    case ids::isis_resume_hellos_command::CLASS_ID:
      return ngc_1_bll::CE_ResumeHello;
    case ids::isis_set_overload_bit_command::CLASS_ID:
      return ngc_1_bll::CE_SetIsisOverLoadBit;
    case ids::isis_clear_overload_bit_command::CLASS_ID:
      return ngc_1_bll::CE_ClearIsisOverLoadBit;
    case ids::isis_readvertise_lsps_command::CLASS_ID:
      return ngc_1_bll::CE_ReadvertiseIsisLsp;
    default:
      return ngc_1_bll::CE_GracefulRestart;
  }
}

// What differs between the three child paths.
struct ChildPath {
  // Class by which the engine filters the targeted handles, before update checks each object again
  // by its C++ type.
  uint32_t targetClass;
  const char* wrongMessage;
  const char* wrongExpression;
  // Updates the object's availability after the command; false when the
  // object is not of the path's target type.
  bool (*update)(CScriptable* obj, uint32_t commandClass);
};

// The cast result doubles as the answer: an object of another type is left unchanged and reported
// as false, which RunChildCommand turns into an assertion with the path's own message.
bool UpdateLsp(CScriptable* obj, uint32_t cmd) {
  auto* lsp = dynamic_cast<qor::isis::CIsisLspConfig*>(obj);
  if (lsp) lsp->UpdateCommandStatus(cmd);
  return lsp != nullptr;
}
bool UpdateNeighbor(CScriptable* obj, uint32_t cmd) {
  auto* neighbor = dynamic_cast<qor::isis::CIsisLspNeighborConfig*>(obj);
  if (neighbor) neighbor->UpdateCommandStatus(cmd);
  return neighbor != nullptr;
}
bool UpdateRoute(CScriptable* obj, uint32_t cmd) {
  auto* ipv4Route = dynamic_cast<qor::isis::CIpv4IsisRoutesConfig*>(obj);
  auto* ipv6Route = dynamic_cast<qor::isis::CIpv6IsisRoutesConfig*>(obj);
  // Both casts fail for a null object as well, so the static cast below is reached only with a
  // real IPv4 or IPv6 route. Both classes share the base that holds UpdateCommandStatus.
  if (!ipv4Route && !ipv6Route) return false;
  static_cast<qor::isis::CIsisRouteParams*>(obj)->UpdateCommandStatus(cmd);
  return true;
}

const ChildPath kLspPath{ids::isis_lsp_config::CLASS_ID, "Invalid LSP while performing LSP command.", "lsp",
                         &UpdateLsp};
const ChildPath kNeighborPath{ids::isis_lsp_neighbor_config::CLASS_ID,
                              "Invalid LSP Neighbor while performing LSP Neighbor command.", "neighbor",
                              &UpdateNeighbor};
// The target class is the common route base, not one of the two address families, so a single
// command can carry IPv4 and IPv6 routes together.
const ChildPath kRoutePath{ids::isis_route_params::CLASS_ID,
                           "Invalid IP route while performing LSP Neighbor command.",
                           "(ipv4Route || ipv6Route)", &UpdateRoute};

}  // namespace

// ---------------------------------------------------------------- handlers

#define ISIS_COMMAND_HANDLER(Name)                                       \
  void IsisProtocolConfigImpl::Name(qor::framework::CCommand* command) { \
    TraceStart(#Name);                                                   \
    RunCommand(command);                                                 \
    TraceEnd(#Name);                                                     \
  }

// The generated handlers differ only in their trace label. RunCommand chooses the work from the
// class id of the command, so a handler called with another command's object would run that other
// command.
ISIS_COMMAND_HANDLER(StopHellos)
ISIS_COMMAND_HANDLER(ResumeHellos)
ISIS_COMMAND_HANDLER(IsisSetOverloadBit)
ISIS_COMMAND_HANDLER(IsisClearOverloadBit)
ISIS_COMMAND_HANDLER(IsisZeroAgeLsp)
ISIS_COMMAND_HANDLER(IsisRemoveLspNeighbor)
ISIS_COMMAND_HANDLER(IsisReadvertiseLsps)
ISIS_COMMAND_HANDLER(IsisWithdrawIpRoutes)
ISIS_COMMAND_HANDLER(IsisRestartIsisRouter)

#undef ISIS_COMMAND_HANDLER

void IsisProtocolConfigImpl::RunCommand(qor::framework::CCommand* command) {
  TraceStart("RunCommand");
  // Dispatch uses the exact class id, so a command derived from one of these classes but with its
  // own id ends in the default branch.
  const uint32_t cls = command->GetClassId().GetAsInt();
  switch (cls) {
    case ids::isis_stop_hellos_command::CLASS_ID:
    case ids::isis_resume_hellos_command::CLASS_ID:
    case ids::isis_set_overload_bit_command::CLASS_ID:
    case ids::isis_clear_overload_bit_command::CLASS_ID:
    case ids::isis_readvertise_lsps_command::CLASS_ID:
    case ids::isis_restart_isis_router_command::CLASS_ID:
      PerformControlCommand(command);
      break;
    case ids::isis_zero_age_lsp_command::CLASS_ID:
      PerformLspCommand(command);
      break;
    case ids::isis_remove_lsp_neighbor_command::CLASS_ID:
      PerformLspNeighborCommand(command);
      break;
    case ids::isis_withdraw_ip_routes_command::CLASS_ID:
      PerformLspIpRouteCommand(command);
      break;
    default: {
      // The exception text carries the id, for example "unknown ISIS command: 1234", while the
      // user log line leaves it out. No port has been worked out yet, hence the fixed port text.
      const std::string text = "unknown ISIS command: " + std::to_string(cls);
      IsisUserLine(qor::framework::LOG_ERROR, qor::isis::msg::kCommandOnPortFailed, "unknown ISIS command",
                   "unknown port", __LINE__);
      throw qor::framework::CCommandErrorException(text);
    }
  }
  // Not reached when a command throws, so a start line without its end line in the trace marks a
  // failed command.
  TraceEnd("RunCommand");
}

// ---------------------------------------------------------------- router commands

void IsisProtocolConfigImpl::PerformControlCommand(qor::framework::CCommand* command) {
  TraceStart("PerformControlCommand");
  // The class id has already matched, but the router list is reachable only through the C++ type,
  // so the cast has to succeed before the list is read.
  auto* c = dynamic_cast<qor::isis::CIsisCommand*>(command);
  COMMAND_ASSERT(c, "Unable to create Isis command.", "c");
  ngc_1_bll::ControlEvent event;
  // The event type is all that distinguishes the six router commands from here on; the targets and
  // the remaining steps are the same.
  event.eventType = ControlEventOf(c->GetClassId().GetAsInt());
  event.protocolBits = ngc_1_bll::kIsisProtocolFlag;
  ngc_1_bll::EventListEntry entry;
  // The event list entry is passed on just as it was constructed, because router commands say
  // everything in the control event. The LSP, neighbour and route commands do the reverse and fill
  // an entry.
  RunControlCommand(c->GetRouterList().GetValues(), event, entry, ClassId(ids::isis_router_config::CLASS_ID),
                    c);
  TraceEnd("PerformControlCommand");
}

// Appends to out the routers that can restart gracefully and keeps their order. Entries already in
// out stay, so the caller must pass an empty list if it wants only this result.
void IsisProtocolConfigImpl::GetGracefulRestartRouters(CPort* port, const ScriptableVec& routers,
                                                       ScriptableVec& out) {
  for (CScriptable* obj : routers) {
    auto* prtclCfg = dynamic_cast<CIsisRouterConfig*>(obj);
    COMMAND_ASSERT(prtclCfg, "Protocol config not found while checking for ISIS Graceful restart.",
                   "prtclCfg");
    // The parent is needed only for its name in the log line, yet it is checked for each router,
    // including those that pass the filter.
    auto* coreRouter = dynamic_cast<qor::core::CRouter*>(prtclCfg->GetParent());
    COMMAND_ASSERT(coreRouter, "Invalid core router while performing ISIS graceful restart config.",
                   "coreRouter");
    // Both conditions must hold. Of three routers where one has the option off and one is not UP,
    // only the third is added, and the other two get an info line each. A skipped router is not an
    // error and does not stop the loop.
    if (prtclCfg->GetEnableGracefulRestart() && prtclCfg->GetRouterState() == CIsisRouterConfig::UP)
      out.push_back(prtclCfg);
    else
      IsisUserLine(qor::framework::LOG_INFO, qor::isis::msg::kGracefulRestartNotPerformed,
                   coreRouter->GetName(), NameOf(port), __LINE__);
  }
}

// ---------------------------------------------------------------- child commands

namespace {

// Steps shared by the three child paths once the command is known to be of
// the path's base class.
void RunChildCommand(IsisProtocolConfigImpl& engine, qor::framework::CCommand* command,
                     const std::vector<uint32_t>& targets, const ChildPath& path) {
  const ClassId commandClass = command->GetClassId();
  const std::string commandName = commandClass.GetDisplayName();
  IsisProtocolConfigImpl::PortConfigListMap map;
  ScriptableVec objects;
  // Nothing found leaves the map empty: the engine's warning is the trace.
  engine.GetPortCfgListMapFromHndList(map, objects, targets, commandName, ClassId(path.targetClass),
                                      commandClass);
  // Set once per command and before the first port is sent to, so the marker precedes any effect
  // of the command. It is also set when the map is empty.
  qor::travex::CCommandMarkerHelper::MarkFlapBegin(command, commandName);
  // Ports are served one after another with no rollback. With ports A, B and C and a failure on B,
  // A keeps its sent command and updated objects, B's objects are not updated, and C is never
  // tried.
  for (auto& [port, portObjects] : map) {
    IsisUserLine(qor::framework::LOG_INFO, qor::isis::msg::kCommandOnPort, commandName, NameOf(port),
                 __LINE__);
    if (!engine.SendRouterChildrenCommand(port, portObjects, command)) {
      const std::string text = commandName + " on port " + NameOf(port) + " failed.";
      IsisUserLine(qor::framework::LOG_ERROR, qor::isis::msg::kCommandOnPortFailed, commandName, NameOf(port),
                   __LINE__);
      throw qor::framework::CCommandErrorException(text);
    }
    // Runs only after the port took the command, since the update decides which commands may run
    // next. Doing it earlier would change the availability of objects whose command then failed.
    for (CScriptable* obj : portObjects) {
      const bool ofTargetType = path.update(obj, commandClass.GetAsInt());
      COMMAND_ASSERT(ofTargetType, path.wrongMessage, path.wrongExpression);
    }
    IsisUserLine(qor::framework::LOG_INFO, qor::isis::msg::kCommandOnPortComplete, commandName, NameOf(port),
                 __LINE__);
  }
}

}  // namespace

void IsisProtocolConfigImpl::PerformLspCommand(qor::framework::CCommand* command) {
  TraceStart("PerformLspCommand");
  auto* c = dynamic_cast<qor::isis::CIsisLspCommand*>(command);
  COMMAND_ASSERT(c, "Unable to create ISIS LSP command.", "c");
  // The path constant supplies the target class, the update function and the assertion texts, so
  // this method adds only the cast that gives access to the LSP list.
  RunChildCommand(*this, c, c->GetIsisLspList().GetValues(), kLspPath);
  TraceEnd("PerformLspCommand");
}

void IsisProtocolConfigImpl::PerformLspNeighborCommand(qor::framework::CCommand* command) {
  TraceStart("PerformLspNeighborCommand");
  auto* c = dynamic_cast<qor::isis::CIsisLspNeighborCommand*>(command);
  COMMAND_ASSERT(c, "Unable to create ISIS LSP Neighbor command.", "c");
  // Neighbours sit one level below LSPs, but that matters only when the event entries are built;
  // the shared steps are the same.
  RunChildCommand(*this, c, c->GetIsisLspNeighborList().GetValues(), kNeighborPath);
  TraceEnd("PerformLspNeighborCommand");
}

void IsisProtocolConfigImpl::PerformLspIpRouteCommand(qor::framework::CCommand* command) {
  TraceStart("PerformLspIpRouteCommand");
  auto* c = dynamic_cast<qor::isis::CIsisIpRouteCommand*>(command);
  COMMAND_ASSERT(c, "Unable to create ISIS IP Route command.", "c");
  // The list may mix address families; UpdateRoute accepts both, and the network block lookup
  // tries both.
  RunChildCommand(*this, c, c->GetIsisIpRouteList().GetValues(), kRoutePath);
  // This end line has always read so; log readers match it.
  TraceEnd("PerformLspIpRoutCommand");
}

bool IsisProtocolConfigImpl::SendRouterChildrenCommand(CPort* port, const ScriptableVec& objects,
                                                       qor::framework::CCommand* command) {
  // Turns the objects of one port into a single event list entry and sends it. The result of
  // PerformEvent goes back to RunChildCommand, which throws on false.
  TraceStart("SendRouterChildrenCommand");
  std::vector<ngc_1_bll::IsisZeroAgeLspEntry> zeroAge;
  std::vector<ngc_1_bll::IsisRemoveLspNeighborEntry> removeNeighbor;
  std::vector<ngc_1_bll::IsisWithdrawIpRouteEntry> withdrawRoute;
  // An empty selection counts as success: nothing is sent, and the caller does not raise its
  // command error.
  if (objects.empty()) {
    COMMAND_WARN("No valid ISIS router child objects were selected, command was not performed, returning.");
    return true;
  }
  const uint32_t cls = command->GetClassId().GetAsInt();
  for (CScriptable* obj : objects) {
    // For an LSP the parent is the router. For a neighbour or a route the parent is the LSP and
    // the grandparent is the router.
    CScriptable* parent = obj->GetParent();
    CScriptable* grandparent = parent ? parent->GetParent() : nullptr;
    switch (cls) {
      case ids::isis_zero_age_lsp_command::CLASS_ID:
        // Handles run from the outside in: router, then LSP. The neighbour and route entries
        // follow the same order with one more level, so swapping two of them would still compile
        // but address the wrong objects.
        zeroAge.push_back({HandleOf(parent), HandleOf(obj)});
        break;
      case ids::isis_remove_lsp_neighbor_command::CLASS_ID:
        removeNeighbor.push_back({HandleOf(grandparent), HandleOf(parent), HandleOf(obj)});
        break;
      case ids::isis_withdraw_ip_routes_command::CLASS_ID: {
        // A route has a block of one address family, so the IPv6 lookup is made only when the IPv4
        // one finds nothing.
        auto* net = dynamic_cast<qor::core::CNetworkBlock*>(
            obj->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID)));
        if (!net)
          net = dynamic_cast<qor::core::CNetworkBlock*>(
              obj->GetObject(ClassId(qor::core::CIpv6NetworkBlock::CLASS_ID)));
        // A missing block counts as 0, so the one assertion below catches both a route without a
        // block and a block without networks.
        const uint32_t netwrkCnt = net ? net->GetNetworkCount() : 0;
        COMMAND_ASSERT(netwrkCnt > 0, "ISIS network count must be greater than 0.", "(netwrkCnt > 0)");
        withdrawRoute.push_back({netwrkCnt, HandleOf(grandparent), HandleOf(parent), HandleOf(obj)});
        break;
      }
      default:
        break;
    }
  }
  ngc_1_bll::EventListEntry entry;
  // All three lists get one element, whatever the command. Zero-ageing two LSPs gives a zeroAgeLsp
  // element with two entries, while the removeLspNeighbor and withdrawIpRoute elements hold empty
  // vectors.
  entry.isisEvents.zeroAgeLsp.push_back({std::move(zeroAge)});
  entry.isisEvents.removeLspNeighbor.push_back({std::move(removeNeighbor)});
  entry.isisEvents.withdrawIpRoute.push_back({std::move(withdrawRoute)});
  TraceEnd("SendRouterChildrenCommand");
  return PerformEvent(port, {entry});
}
