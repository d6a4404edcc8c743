/*
 * Turns a router's configuration tree into add and modify requests for a port and settles the
 * reply. WritePrtclCfg goes from a router down through its LSPs to their route blocks and
 * neighbours, sorts changed objects into operation buckets and switches commands on or off on the
 * way. AddModifyCfgObject fills records from one bucket into one message, sends it without waiting
 * and clears the child-attribute dirty flag of the routers it covered. DirtyClearedRouters
 * remembers those routers per port until ParseResponseConfigIsis accepts the configuration or sets
 * the flags again.
 */
#include "IsisProtocolConfigImpl.h"

#include <algorithm>
#include <exception>
#include <sstream>

#include "IsisConfigFill.h"
#include "IsisIds.h"
#include "IsisLogging.h"
#include "LoadOrder.h"
#include "ResourceFormatterAppenders.h"
#include "ngc_1_bll/Messages.h"
#include "qor/core/NetworkBlock.h"
#include "qor/core/NetworkInterface.h"
#include "qor/core/Router.h"
#include "qor/framework/Command.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/Task.h"

ISIS_DEFINE_DEV_LOGGER()

namespace {
using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::RelationType;
using qor::framework::ScriptableVec;
using qor::travex::ADD;
using qor::travex::DELETE;
using qor::travex::MODIFY;

// The writer's log lines and assertions name this source path.
constexpr const char* kWriterSource = ".\\src\\IsisRouterConfig";

namespace ids = qor::isis::ids;

#define ISIS_LOG(level, method, file, streamExpr) TRAVEX_LOG_AT(DevLogger(), level, method, file, streamExpr)
#define WRITER_DEBUG(streamExpr) ISIS_LOG(::qor::framework::LOG_DEBUG, Debug, kWriterSource, streamExpr)
#define FILL_DEBUG(streamExpr) ISIS_LOG(::qor::framework::LOG_DEBUG, Debug, __FILE__, streamExpr)
#define FILL_ERROR(streamExpr) ISIS_LOG(::qor::framework::LOG_ERROR, Error, __FILE__, streamExpr)
// The expression is passed as text and need not match the condition: WriteRoutes tests net but
// reports netblck. Renaming a variable therefore leaves the logged text as it was.
#define WRITER_ASSERT(cond, message, expression) TRAVEX_ASSERT(cond, message, expression, kWriterSource)
#define FILL_ASSERT(cond, message, expression) TRAVEX_ASSERT(cond, message, expression, __FILE__)

// Brackets a writer operation with its start and end traces; an operation
// left by a broken invariant did not end its work, so it logs no end. The
// writer runs once per object: with debug logging off at the start, the
// trace costs one level check.
class Trace {
 public:
  explicit Trace(const char* name) : name_(name) {
    ::qor::framework::BLLLogger* logger = DevLogger();
    on_ = logger && logger->IsEnabledFor(::qor::framework::LOG_DEBUG);
    if (!on_) return;
    // The count is kept, not just whether an exception is in flight, so a trace started during
    // unwinding still works: begun at 1 and left at 1 it logs its end, while a new exception makes
    // it 2 and the end is left out.
    exceptions_ = std::uncaught_exceptions();
    WRITER_DEBUG("***************START ISIS " << name_ << "()***************");
  }
  ~Trace() {
    if (on_ && std::uncaught_exceptions() == exceptions_)
      WRITER_DEBUG("***************END ISIS " << name_ << "()***************");
  }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  // WritePrtclCfg and WriteLspCfg give up their shortcuts while this is true, so that each object
  // gets its trace.
  bool IsOn() const { return on_; }

 private:
  // Only the pointer is kept, so the text must outlive the trace; the callers here pass string
  // literals.
  const char* name_;
  bool on_ = false;
  int exceptions_ = 0;
};

// The status is kept per object handle and command, so switching a command on for a route block
// says nothing about its router. Callers that need both make two calls.
void SetStatus(const CScriptable* obj, uint32_t command, bool enabled) {
  qor::framework::CCommandStatusManager::Instance().SetCommandStatus(obj->GetObjectHandle(), ClassId(command),
                                                                     enabled);
}

void PutInto(qor::travex::OperationBuckets& buckets, qor::travex::OperationType op, uint32_t cls,
             CScriptable* obj) {
  // The class id, cast to int32_t, is the key under which CountOf and AddModifyCfgObject find the
  // set again, so all three must use the same cast.
  buckets[op][static_cast<int32_t>(cls)].insert(obj);
}

// The router configuration above an object (the object itself when it is one).
qor::isis::CIsisRouterConfig* RouterConfigOf(CScriptable* obj) {
  // The walk begins at the object itself, so a router answers for itself. A chain that ends
  // without a router gives nullptr, which AddModifyCfgObject checks before it records an owner.
  for (CScriptable* p = obj; p; p = p->GetParent())
    if (p->IsTypeOf(ClassId(qor::isis::CIsisRouterConfig::CLASS_ID)))
      if (auto* r = dynamic_cast<qor::isis::CIsisRouterConfig*>(p)) return r;
  return nullptr;
}
}  // namespace

// ---------------------------------------------------------------- construction

IsisProtocolConfigImpl::IsisProtocolConfigImpl(const std::string& category, const std::string& name)
    : Base(category, name) {
  LspKeys.clear();
  using Handler = void (IsisProtocolConfigImpl::*)(qor::framework::CCommand*);
  // A new command needs a row here as well as its handler method; the loop below binds each class
  // id to this object.
  const std::pair<uint32_t, Handler> handlers[] = {
      {ids::isis_stop_hellos_command::CLASS_ID, &IsisProtocolConfigImpl::StopHellos},
      {ids::isis_resume_hellos_command::CLASS_ID, &IsisProtocolConfigImpl::ResumeHellos},
      {ids::isis_set_overload_bit_command::CLASS_ID, &IsisProtocolConfigImpl::IsisSetOverloadBit},
      {ids::isis_clear_overload_bit_command::CLASS_ID, &IsisProtocolConfigImpl::IsisClearOverloadBit},
      {ids::isis_zero_age_lsp_command::CLASS_ID, &IsisProtocolConfigImpl::IsisZeroAgeLsp},
      {ids::isis_remove_lsp_neighbor_command::CLASS_ID, &IsisProtocolConfigImpl::IsisRemoveLspNeighbor},
      {ids::isis_readvertise_lsps_command::CLASS_ID, &IsisProtocolConfigImpl::IsisReadvertiseLsps},
      {ids::isis_withdraw_ip_routes_command::CLASS_ID, &IsisProtocolConfigImpl::IsisWithdrawIpRoutes},
      {ids::isis_restart_isis_router_command::CLASS_ID, &IsisProtocolConfigImpl::IsisRestartIsisRouter},
  };
  for (const auto& h : handlers)
    qor::framework::CCommandHandlerRegistry::Instance().RegisterCommandHandler(
        ClassId(h.first), qor::framework::CommandHandlerDelegate(this, h.second));
  // One delegate serves the configuration sends; which port a reply belongs to comes from the user
  // context passed with the send, not from the delegate.
  ConfigIsisReplyDelegate = qor::core::ReplyDelegate(this, &IsisProtocolConfigImpl::ParseResponseConfigIsis);
  NoRoutesFlag = true;
  NoNeighborsFlag = true;
}

IsisProtocolConfigImpl::~IsisProtocolConfigImpl() {
  ConfigIsisReplyDelegate = qor::core::ReplyDelegate();
  LspKeys.clear();
  DirtyClearedRouters.clear();
}

IsisProtocolConfigImpl& GetIsisProtocolConfigImpl() {
  // Built on the first call, which also registers the command handlers; later calls return the
  // same object.
  static IsisProtocolConfigImpl engine("Routing", "ISIS");
  return engine;
}

namespace qor::isis::load {
// Shares its name with the class but lives in the load namespace. The returned reference is
// ignored: the call is made for the construction it triggers.
void IsisProtocolConfigImpl() { GetIsisProtocolConfigImpl(); }
}  // namespace qor::isis::load

// ---------------------------------------------------------------- hooks

std::vector<ClassId> IsisProtocolConfigImpl::GetConfigClassOrder() {
  // Children stand before their parents: route blocks, neighbours, LSPs, then routers.
  // AddModifyCfgObject fills its request by walking this list, so a class left out here is not
  // sent even when it has a bucket, and one added here also needs a case in that method's switch.
  return {ClassId(ids::ipv4_isis_routes_config::CLASS_ID), ClassId(ids::ipv6_isis_routes_config::CLASS_ID),
          ClassId(ids::isis_lsp_neighbor_config::CLASS_ID), ClassId(ids::isis_lsp_config::CLASS_ID),
          ClassId(ids::isis_router_config::CLASS_ID)};
}

// ---------------------------------------------------------------- writer

bool IsisProtocolConfigImpl::WritePrtclCfg(OperationBuckets& buckets, ScriptableVec& processed,
                                           CIsisRouterConfig* router, uint8_t ifChange) {
  Trace trace("WritePrtclCfg");
  // Both flags mean "none found so far". They are set afresh for each router, because WriteLspCfg
  // only ever clears them and a value left by the previous router would hide that this one has no
  // routes or neighbours.
  NoRoutesFlag = true;
  NoNeighborsFlag = true;

  // A router with nothing changed below it since the last apply: its LSPs
  // put nothing into the buckets (see WriteLspCfg) and only tell whether it
  // has any, and any routes and neighbours, so they are read in turn until
  // that is known. Otherwise every LSP is written, all asked for at once.
  const bool settled = !trace.IsOn() && !router->GetIsRtrChildAttrDirty() && router->IsUnchangedBelow();
  ScriptableVec children;
  router->GetObjects(children, ClassId(CScriptable::CLASS_ID), RelationType::ParentChild());
  if (!settled)
    for (CScriptable* child : children) qor::travex::PrefetchObject(child);
  bool anyLsp = false;
  for (CScriptable* child : children) {
    // Stops only when all three answers are known. If the first LSP has routes and the second has
    // neighbours, the loop ends before the third; if no LSP has neighbours, all of them are read.
    if (settled && anyLsp && !NoRoutesFlag && !NoNeighborsFlag) break;
    if (!child->IsTypeOf(ClassId(ids::isis_lsp_config::CLASS_ID))) continue;
    anyLsp = true;
    WriteLspCfg(buckets, processed, child, router);
  }
  // Without an LSP both flags are still true, so the two checks below switch off the route and
  // neighbour commands as well. The zero-age command has no flag and depends on this block.
  if (!anyLsp) {
    SetStatus(router, ids::isis_zero_age_lsp_command::CLASS_ID, false);
    SetStatus(router, ids::isis_remove_lsp_neighbor_command::CLASS_ID, false);
    SetStatus(router, ids::isis_withdraw_ip_routes_command::CLASS_ID, false);
  }
  // These lines only switch off. Switching on happens in WriteRoutes and WriteNeighbor, which run
  // earlier, and the flag is cleared for an LSP that has such a child, so a command just enabled
  // is not disabled here.
  if (NoRoutesFlag) SetStatus(router, ids::isis_withdraw_ip_routes_command::CLASS_ID, false);
  if (NoNeighborsFlag) SetStatus(router, ids::isis_remove_lsp_neighbor_command::CLASS_ID, false);

  // Removed LSPs are asked for separately and after the loop, so they reach the delete path even
  // when the loop stopped early.
  ScriptableVec removedLsps;
  router->GetRemovedObjects(removedLsps, ClassId(ids::isis_lsp_config::CLASS_ID),
                            RelationType::ParentChild());
  for (CScriptable* lsp : removedLsps) AddObjectToDelete(buckets, processed, lsp);

  CScriptable* te1 =
      router->GetObject(ClassId(ids::isis_level1_te_params::CLASS_ID), RelationType::ParentChild());
  // Both TE parameter objects must exist even for a router with no change, because their states
  // are read below to decide whether the router goes out.
  WRITER_ASSERT(te1, "Level 1 TE Params not found while writing ISIS config.", "teParamsLevel1");
  CScriptable* te2 =
      router->GetObject(ClassId(ids::isis_level2_te_params::CLASS_ID), RelationType::ParentChild());
  WRITER_ASSERT(te2, "Level 2 TE Params not found while writing ISIS config.", "teParamsLevel2");

  // A local copy decides the bucket; the router's own state is not touched. A clean router with
  // ifChange 1 becomes modified and goes to MODIFY, a new one with ifChange 1 stays new and goes
  // to ADD, and a clean one with ifChange 0 and clean TE parameters goes nowhere.
  int state = router->GetObjectState();
  // A clean router whose TE parameters changed, or one (not new) whose
  // interfaces changed, goes out as modified.
  if ((state == qor::framework::STATE_CLEAN && (te1->GetObjectState() != qor::framework::STATE_CLEAN ||
                                                te2->GetObjectState() != qor::framework::STATE_CLEAN)) ||
      (ifChange != 0 && state != qor::framework::STATE_NEW))
    state = qor::framework::STATE_MODIFIED;
  else
    WRITER_ASSERT(state != qor::framework::STATE_DELETED,
                  "Trying to access a deleted ISIS router while writing config.",
                  "rtrState != CScriptable::STATE_DELETED");

  if (state == qor::framework::STATE_NEW || state == qor::framework::STATE_MODIFIED) {
    // The TE parameters are listed as processed with the router even if only one of them changed,
    // but they get no bucket entry, since they have no class of their own in GetConfigClassOrder.
    processed.push_back(router);
    processed.push_back(te1);
    processed.push_back(te2);
    PutInto(buckets, state == qor::framework::STATE_NEW ? ADD : MODIFY, ids::isis_router_config::CLASS_ID,
            router);
  }
  return true;
}

namespace {
// The decision shared by route blocks and neighbours: `attached` is the
// object sent along (network block or TE parameters).
int ChildState(CScriptable* obj, CScriptable* attached, const qor::isis::CIsisRouterConfig* router,
               const char* deletedMessage) {
  // The attached object is read without a null check, so callers assert it first. A clean route
  // block whose network block was modified counts as modified, and so does a clean one under a
  // router whose child-attribute flag is set; that is how children go out again after a refused
  // configuration. A new object stays new in either case.
  int state = obj->GetObjectState();
  if (state == qor::framework::STATE_CLEAN) {
    if (attached->GetObjectState() != qor::framework::STATE_CLEAN || router->GetIsRtrChildAttrDirty())
      state = qor::framework::STATE_MODIFIED;
  } else {
    WRITER_ASSERT(state != qor::framework::STATE_DELETED, deletedMessage,
                  "state != CScriptable::STATE_DELETED");
  }
  return state;
}

void PutChild(qor::travex::OperationBuckets& buckets, ScriptableVec& processed, int state, uint32_t cls,
              CScriptable* obj, CScriptable* attached) {
  // A clean object ends here and enters neither the processed list nor a bucket. Otherwise the
  // attached object is listed too, although only its owner is put into the bucket.
  if (state != qor::framework::STATE_NEW && state != qor::framework::STATE_MODIFIED) return;
  processed.push_back(obj);
  processed.push_back(attached);
  PutInto(buckets, state == qor::framework::STATE_NEW ? ADD : MODIFY, cls, obj);
}
}  // namespace

namespace {
// Whether the router has a state (is not NONE). The new children of an
// LSP ask in turn; it is read once for all of them.
class RouterHasState {
 public:
  explicit RouterHasState(const qor::isis::CIsisRouterConfig* router) : router_(router) {}
  bool operator()() {
    // Read on the first question, not at construction: callers ask only for new objects, so an LSP
    // without any never reads the router state. The answer then stays fixed, so an instance must
    // not be kept across a change of that state.
    if (!known_) {
      has_ = router_->GetRouterState() != qor::isis::CIsisRouterConfig::NONE;
      known_ = true;
    }
    return has_;
  }

 private:
  const qor::isis::CIsisRouterConfig* router_;
  bool known_ = false;
  bool has_ = false;
};

// Holds what differs between IPv4 and IPv6, so that WriteRoutes can serve both. The class id
// selects the bucket, and the network class selects the child that is sent along with the block.
struct RouteKind {
  const char* trace;
  uint32_t cls;
  uint32_t netClass;
  const char* noNetMessage;
  const char* deletedMessage;
};
const RouteKind kIpv4Routes{"WriteIpv4RoutesCfg", ids::ipv4_isis_routes_config::CLASS_ID,
                            qor::core::CIpv4NetworkBlock::CLASS_ID,
                            "Unable to find IPv4 Network block while writing IPv4 route config.",
                            "Trying to access a deleted ISIS IPv4 route while writing config."};
const RouteKind kIpv6Routes{"WriteIpv6RoutesCfg", ids::ipv6_isis_routes_config::CLASS_ID,
                            qor::core::CIpv6NetworkBlock::CLASS_ID,
                            "Unable to find IPv6 Network block while writing IPv6 route config.",
                            "Trying to access a deleted ISIS IPv6 route while writing config."};

void WriteRoutes(const RouteKind& kind, qor::travex::OperationBuckets& buckets, ScriptableVec& processed,
                 CScriptable* block, qor::isis::CIsisRouterConfig* router, RouterHasState& hasState) {
  Trace trace(kind.trace);
  CScriptable* net = block->GetObject(ClassId(kind.netClass), RelationType::ParentChild());
  WRITER_ASSERT(net, kind.noNetMessage, "netblck");
  const int state = ChildState(block, net, router, kind.deletedMessage);
  // Only a new block on a router that already has a state enables withdrawing, on the block and on
  // the router. The order of the test matters: hasState reads the router only if the block is new.
  if (state == qor::framework::STATE_NEW && hasState()) {
    SetStatus(block, ids::isis_withdraw_ip_routes_command::CLASS_ID, true);
    SetStatus(router, ids::isis_withdraw_ip_routes_command::CLASS_ID, true);
  }
  PutChild(buckets, processed, state, kind.cls, block, net);
}

// Follows the same steps as WriteRoutes, with the neighbour's TE parameters in place of the
// network block: a change to the parameters alone sends the neighbour as modified.
void WriteNeighbor(qor::travex::OperationBuckets& buckets, ScriptableVec& processed, CScriptable* neighbor,
                   qor::isis::CIsisRouterConfig* router, RouterHasState& hasState) {
  Trace trace("WriteIsisLspNeighborCfg");
  CScriptable* te =
      neighbor->GetObject(ClassId(qor::travex::CTeParams::CLASS_ID), RelationType::ParentChild());
  WRITER_ASSERT(te, "Unable to find TE params while writing ISIS LSP neighbor config.", "teParams");
  const int state =
      ChildState(neighbor, te, router, "Trying to access a deleted ISIS LSP neighbor while writing config.");
  if (state == qor::framework::STATE_NEW && hasState()) {
    SetStatus(router, ids::isis_remove_lsp_neighbor_command::CLASS_ID, true);
    SetStatus(neighbor, ids::isis_remove_lsp_neighbor_command::CLASS_ID, true);
  }
  PutChild(buckets, processed, state, ids::isis_lsp_neighbor_config::CLASS_ID, neighbor, te);
}
}  // namespace

bool IsisProtocolConfigImpl::WriteLspCfg(OperationBuckets& buckets, ScriptableVec& processed,
                                         CScriptable* lsp, CIsisRouterConfig* router) {
  Trace trace("WriteLspCfg");
  // An LSP or child with nothing changed below it since the last apply
  // would be put into no bucket and switch no command (the writers switch
  // only for new objects, and the router's child-attribute flag is off):
  // its children only count towards the router's routes and neighbours.
  // With debug logging on the writers run for their traces.
  const bool passOver = !trace.IsOn() && !router->GetIsRtrChildAttrDirty();
  // Used for the LSP and again for each child, so a changed LSP can still skip the children that
  // did not change.
  auto unchanged = [passOver](const CScriptable* obj) { return passOver && obj->IsUnchangedBelow(); };
  if (unchanged(lsp)) {
    // The flag is tested first, so once one LSP has shown a route block of either kind, later
    // unchanged LSPs are not searched for one.
    if (NoRoutesFlag && (lsp->GetObject(ClassId(ids::ipv4_isis_routes_config::CLASS_ID)) ||
                         lsp->GetObject(ClassId(ids::ipv6_isis_routes_config::CLASS_ID))))
      NoRoutesFlag = false;
    if (NoNeighborsFlag && lsp->GetObject(ClassId(ids::isis_lsp_neighbor_config::CLASS_ID)))
      NoNeighborsFlag = false;
    // This return also skips the search for removed children, so it relies on IsUnchangedBelow
    // being false for an LSP that has lost a child.
    return true;
  }
  struct ChildKind {
    uint32_t cls;
    const char* message;
    const char* expression;
    // A pointer to the member to clear, so the loop below needs no case per flag. Both route kinds
    // name NoRoutesFlag: either one is enough for the router to have routes.
    bool IsisProtocolConfigImpl::*flag;
  };
  const ChildKind kinds[] = {
      {ids::ipv4_isis_routes_config::CLASS_ID, "Invalid IPv4 route while writing LSP config.", "ipv4cfg",
       &IsisProtocolConfigImpl::NoRoutesFlag},
      {ids::ipv6_isis_routes_config::CLASS_ID, "Invalid IPv6 route while writing LSP config.", "ipv6cfg",
       &IsisProtocolConfigImpl::NoRoutesFlag},
      {ids::isis_lsp_neighbor_config::CLASS_ID, "Invalid LSP neighbor while writing LSP config.", "neighbor",
       &IsisProtocolConfigImpl::NoNeighborsFlag},
  };
  // Shared by the children and by the LSP itself further down, so the router state is read at most
  // once per call.
  RouterHasState hasState(router);
  // The children once, then each kind of them in link order. They lie apart
  // in memory: all are asked for at once, so their waits overlap.
  ScriptableVec children;
  lsp->GetObjects(children, ClassId(CScriptable::CLASS_ID), RelationType::ParentChild());
  for (CScriptable* child : children) qor::travex::PrefetchObject(child);
  for (const ChildKind& kind : kinds) {
    // Set before the unchanged check below, because a child that needs no sending still proves
    // that the router has routes or neighbours.
    bool any = false;
    for (CScriptable* child : children) {
      if (!child->IsTypeOf(ClassId(kind.cls))) continue;
      any = true;
      WRITER_ASSERT(child, kind.message, kind.expression);
      if (unchanged(child)) continue;
      if (kind.cls == ids::ipv4_isis_routes_config::CLASS_ID)
        WriteRoutes(kIpv4Routes, buckets, processed, child, router, hasState);
      else if (kind.cls == ids::ipv6_isis_routes_config::CLASS_ID)
        WriteRoutes(kIpv6Routes, buckets, processed, child, router, hasState);
      else
        WriteNeighbor(buckets, processed, child, router, hasState);
    }
    // Clears and never sets: the flags gather over all LSPs of the router, and an LSP without
    // routes must not undo what an earlier one found.
    if (any) this->*kind.flag = false;
    // Removed children do not count towards the flag. If the only route block of a router was
    // removed, it goes to the delete path while NoRoutesFlag stays true, and WritePrtclCfg
    // switches the withdraw command off.
    ScriptableVec gone;
    lsp->GetRemovedObjects(gone, ClassId(kind.cls), RelationType::ParentChild());
    for (CScriptable* child : gone) AddObjectToDelete(buckets, processed, child);
  }

  // The LSP is judged by its own state alone. A clean LSP that gained a route block gets no entry
  // of its own; only the block goes to ADD.
  const int state = lsp->GetObjectState();
  WRITER_ASSERT(state != qor::framework::STATE_DELETED,
                "Trying to access a deleted ISIS LSP while writing config.",
                "state != CScriptable::STATE_DELETED");
  if (state == qor::framework::STATE_NEW) {
    if (hasState()) {
      SetStatus(lsp, ids::isis_zero_age_lsp_command::CLASS_ID, true);
      SetStatus(router, ids::isis_zero_age_lsp_command::CLASS_ID, true);
    }
    processed.push_back(lsp);
    PutInto(buckets, ADD, ids::isis_lsp_config::CLASS_ID, lsp);
  } else if (state == qor::framework::STATE_MODIFIED) {
    processed.push_back(lsp);
    PutInto(buckets, MODIFY, ids::isis_lsp_config::CLASS_ID, lsp);
  }
  return true;
}

// Writes a single block outside the walk of WriteLspCfg. It reads the router state anew on each
// call where the block is new, and leaves NoRoutesFlag alone.
bool IsisProtocolConfigImpl::WriteIpv4RoutesCfg(OperationBuckets& buckets, ScriptableVec& processed,
                                                CScriptable* block, CScriptable* lsp,
                                                CIsisRouterConfig* router) {
  (void)lsp;
  RouterHasState hasState(router);
  WriteRoutes(kIpv4Routes, buckets, processed, block, router, hasState);
  return true;
}

bool IsisProtocolConfigImpl::WriteIpv6RoutesCfg(OperationBuckets& buckets, ScriptableVec& processed,
                                                CScriptable* block, CScriptable* lsp,
                                                CIsisRouterConfig* router) {
  (void)lsp;
  RouterHasState hasState(router);
  WriteRoutes(kIpv6Routes, buckets, processed, block, router, hasState);
  return true;
}

// The single-neighbour counterpart of the two methods above; NoNeighborsFlag is likewise left as
// it was.
bool IsisProtocolConfigImpl::WriteIsisLspNeighborCfg(OperationBuckets& buckets, ScriptableVec& processed,
                                                     CScriptable* neighbor, CScriptable* lsp,
                                                     CIsisRouterConfig* router) {
  (void)lsp;
  RouterHasState hasState(router);
  WriteNeighbor(buckets, processed, neighbor, router, hasState);
  return true;
}

// ---------------------------------------------------------------- filling and sending

namespace {
// The handles of the objects above, the topmost first, into a list kept
// from one record to the next.
void HandlesAbove(CScriptable* obj, int levels, std::vector<uint32_t>& handles) {
  // The first pass counts how many ancestors there are, up to levels; the second fills the list
  // from the back, since walking up meets the nearest parent first. For a route block under LSP 12
  // and router 7, with levels 2, found is 2 and the list becomes 7, 12. A shorter chain gives a
  // shorter list, and the resize drops entries left from the previous record.
  int found = 0;
  for (CScriptable* p = obj->GetParent(); found < levels && p; p = p->GetParent()) ++found;
  handles.resize(static_cast<size_t>(found));
  CScriptable* p = obj->GetParent();
  for (int i = found - 1; i >= 0; --i, p = p->GetParent())
    handles[static_cast<size_t>(i)] = p->GetObjectHandle();
}

// How many objects ahead of the one being filled the send loop fetches.
constexpr std::ptrdiff_t kFetchAhead = 4;

size_t CountOf(const qor::travex::OperationBucket& bucket, uint32_t cls) {
  // Uses find, so asking about a class that is not there adds no empty entry to the bucket.
  auto it = bucket.find(static_cast<int32_t>(cls));
  return it == bucket.end() ? 0 : it->second.size();
}
}  // namespace

// Handles both operations with the same filling; op only decides the flag given to finish. Returns
// 0 once the message has been sent, or the negative send status. A return of 0 does not mean the
// port accepted the configuration: that is known only in ParseResponseConfigIsis.
int32_t IsisProtocolConfigImpl::AddModifyCfgObject(OperationType op, OperationBucket& bucket, CPort* port) {
  FILL_DEBUG("***************START ISIS AddModifyCfgObject ()***************");
  // Each object's record goes into the request as soon as it is filled; one
  // record per kind is filled again for the next object, so its lists keep
  // their room.
  ngc_1_bll::ConfigureIsisObjectsBuilder request;
  // Because these records are reused, each case below must overwrite or reset what the previous
  // object may have set. A field filled only under a condition needs an explicit reset in the
  // other branch.
  ngc_1_bll::IsisLspObject lsp;
  ngc_1_bll::IsisLspNeighborObject neighbor;
  ngc_1_bll::IsisIpv4RouteObject ipv4Route;
  ngc_1_bll::IsisIpv6RouteObject ipv6Route;
  // A router comes again only where its objects do not come together; the
  // repeats go before the list is read.
  std::vector<CIsisRouterConfig*> sentRouters;
  // The order of the counts is router, LSP, neighbour, IPv4, IPv6, which is not the order of
  // GetConfigClassOrder. All are plain sizes, so the compiler would not notice two of them
  // swapped.
  request.reserve(CountOf(bucket, ids::isis_router_config::CLASS_ID),
                  CountOf(bucket, ids::isis_lsp_config::CLASS_ID),
                  CountOf(bucket, ids::isis_lsp_neighbor_config::CLASS_ID),
                  CountOf(bucket, ids::ipv4_isis_routes_config::CLASS_ID),
                  CountOf(bucket, ids::ipv6_isis_routes_config::CLASS_ID));
  CIsisRouterConfig* lastOwner = nullptr;  // a router's objects mostly come together
  CScriptable* lastParent = nullptr;       // whose router lastOwner is

  for (ClassId c : GetConfigClassOrder()) {
    auto setIt = bucket.find(static_cast<int32_t>(c.GetAsInt()));
    if (setIt == bucket.end()) continue;
    const qor::travex::OperationObjectSet& objects = setIt->second;
    const auto last = objects.end();
    // Neighbours and route blocks send an object along (TE parameters,
    // network block): half way to the one filled, the object itself has
    // come, and its children are asked for in turn.
    const bool sendsChild = c.GetAsInt() == ids::isis_lsp_neighbor_config::CLASS_ID ||
                            c.GetAsInt() == ids::ipv4_isis_routes_config::CLASS_ID ||
                            c.GetAsInt() == ids::ipv6_isis_routes_config::CLASS_ID;
    ScriptableVec attached;
    for (auto it = objects.begin(); it != last; ++it) {
      // The distance check keeps the iterator inside the set. With 6 objects, index 0 fetches
      // index 4 and index 1 fetches index 5; at index 2 the distance is 4, so nothing more is
      // fetched.
      if (last - it > kFetchAhead) qor::travex::PrefetchObject(*(it + kFetchAhead));
      // With a fetch distance of 4 this looks 2 objects ahead, at one whose own fetch was
      // requested two rounds earlier. The list is cleared each round and serves only for fetching;
      // the cases below look the child up again.
      if (sendsChild && last - it > kFetchAhead / 2) {
        attached.clear();
        (*(it + kFetchAhead / 2))
            ->GetObjects(attached, ClassId(CScriptable::CLASS_ID), RelationType::ParentChild());
        for (CScriptable* a : attached) qor::travex::PrefetchObject(a);
      }
      CScriptable* obj = *it;
      if (!obj->IsTypeOf(c)) continue;
      switch (c.GetAsInt()) {
        case ids::isis_router_config::CLASS_ID: {
          auto* cfg = dynamic_cast<CIsisRouterConfig*>(obj);
          if (!cfg) continue;
          qor::travex::CBfdInstanceManager::ClearCommandStatus(cfg->GetObjectHandle());
          FILL_DEBUG("Writing ISIS router config to idl format.");
          ngc_1_bll::IsisRouterObject record;  // a router fills only what it has
          qor::isis::FillRouterObject(*cfg, record);
          request.add(record);
          break;
        }
        case ids::isis_lsp_config::CLASS_ID: {
          FILL_DEBUG("Writing ISIS lsp config to idl format.");
          qor::isis::FillLspInfo(*obj, lsp.lspInfo);
          lsp.lspInfo.ChildObjectConfig.BlockId = obj->GetObjectHandle();
          HandlesAbove(obj, 1, lsp.lspInfo.ChildObjectConfig.ParentIdList);
          // The list stands for an optional value: empty means no TE router id, one entry means it
          // is set. Without the clear, an LSP lacking the id would inherit the one of the LSP
          // before it.
          lsp.lspInfo.HasTeRouterId.clear();
          if (obj->GetNullableHasValue(ids::isis_lsp_config::PROP_TE_ROUTER_ID))
            lsp.lspInfo.HasTeRouterId.push_back(obj->GetIp(ids::isis_lsp_config::PROP_TE_ROUTER_ID).ToU32());
          request.add(lsp);
          break;
        }
        case ids::isis_lsp_neighbor_config::CLASS_ID: {
          FILL_DEBUG("Writing ISIS lsp neighbor config to idl format.");
          // Missing TE parameters are not an error here; the record is reset so that it does not
          // carry those of the previous neighbour.
          if (auto* te = dynamic_cast<qor::travex::CTeParams*>(
                  obj->GetObject(ClassId(qor::travex::CTeParams::CLASS_ID))))
            qor::isis::FillTeParams(*te, neighbor.teInfo);
          else
            neighbor.teInfo = {};
          qor::isis::FillNeighborInfo(*obj, neighbor.neighborInfo);
          neighbor.neighborInfo.ChildObjectConfig.BlockId = obj->GetObjectHandle();
          // Two levels up give the router and then the LSP, where an LSP record above needs only
          // its router.
          HandlesAbove(obj, 2, neighbor.neighborInfo.ChildObjectConfig.ParentIdList);
          request.add(neighbor);
          break;
        }
        case ids::ipv4_isis_routes_config::CLASS_ID: {
          FILL_DEBUG("Writing ISIS v4 route config to idi format.");
          // The same rule as for a neighbour's TE parameters: a block without its network block
          // sends an empty prefix instead of the last one filled.
          if (auto* net = dynamic_cast<qor::core::CIpv4NetworkBlock*>(
                  obj->GetObject(ClassId(qor::core::CIpv4NetworkBlock::CLASS_ID))))
            qor::isis::FillIpv4NetworkBlock(*net, ipv4Route.prefixInfo);
          else
            ipv4Route.prefixInfo = {};
          qor::isis::FillRouteInfo(*obj, ipv4Route.routeInfo);
          ipv4Route.routeInfo.IsisRouteParams.RouteParams.BlockId = obj->GetObjectHandle();
          HandlesAbove(obj, 2, ipv4Route.routeInfo.IsisRouteParams.RouteParams.ParentIdList);
          request.add(ipv4Route);
          break;
        }
        case ids::ipv6_isis_routes_config::CLASS_ID: {
          FILL_DEBUG("Writing ISIS v6 route config to idl format.");
          if (auto* net = dynamic_cast<qor::core::CIpv6NetworkBlock*>(
                  obj->GetObject(ClassId(qor::core::CIpv6NetworkBlock::CLASS_ID))))
            qor::isis::FillIpv6NetworkBlock(*net, ipv6Route.prefixInfo);
          else
            ipv6Route.prefixInfo = {};
          qor::isis::FillIsisRouteParams(*obj, ipv6Route.routeInfo.IsisRouteParams);
          ipv6Route.routeInfo.IsisRouteParams.RouteParams.BlockId = obj->GetObjectHandle();
          HandlesAbove(obj, 2, ipv6Route.routeInfo.IsisRouteParams.RouteParams.ParentIdList);
          request.add(ipv6Route);
          break;
        }
        default:
          // Continues the loop over the objects, not just the switch, so an object that was not
          // added to the request does not mark its router as sent.
          continue;
      }
      // Siblings share their router: look it up once per parent.
      CScriptable* parent = obj->GetParent();
      if (!lastParent || parent != lastParent) {
        CIsisRouterConfig* owner = RouterConfigOf(obj);
        // Comparing with the last owner removes only neighbouring repeats: objects of routers A,
        // A, B, A leave A, B, A in the list, and the sort and unique after the send reduce it to
        // A, B.
        if (owner && owner != lastOwner) sentRouters.push_back(owner);
        lastOwner = owner;
        // Two routers can share a parent and still be different owners. After a router the
        // remembered parent is therefore dropped, or the next router would be taken for a sibling
        // under the same owner and go unrecorded.
        lastParent = c.GetAsInt() == ids::isis_router_config::CLASS_ID ? nullptr : parent;
      }
    }
  }

  Message message;
  request.finish(message, op == ADD);
  // The port travels as the user context, from which ParseResponseConfigIsis finds it again when
  // the reply arrives.
  const int16_t status = qor::core::CRpcManager::SendAsyncMessage(port->GetMessenger(), message,
                                                                  ConfigIsisReplyDelegate, port, 0);
  // A request that did not leave gets no reply: that is a failed configuration.
  if (status < 0) {
    // Leaving here keeps the dirty flags set, since they are cleared only further down, so the
    // next apply still treats the children as modified.
    FILL_ERROR("Failed to send ISIS configuration on port " << port->GetName());
    return status;
  }
  // The routers whose objects went out no longer need their children resent
  // (unless the port refuses them: see ParseResponseConfigIsis).
  std::sort(sentRouters.begin(), sentRouters.end());
  sentRouters.erase(std::unique(sentRouters.begin(), sentRouters.end()), sentRouters.end());
  for (CIsisRouterConfig* r : sentRouters) {
    // Only flags that this send really clears are recorded, so a refusal does not mark a router
    // that was not dirty before.
    if (!r->GetIsRtrChildAttrDirty()) continue;
    r->SetIsRtrChildAttrDirty(false);
    // Handles are stored instead of pointers, because a router may be gone by the time the reply
    // comes.
    DirtyClearedRouters[port->GetObjectHandle()].insert(r->GetObjectHandle());
  }
  return 0;
}

// Turns hexadecimal text into bytes, two digits each: "490001" gives 0x49, 0x00, 0x01. An empty
// text and an invalid one both give an empty list, so the caller cannot tell them apart from the
// result.
std::vector<uint8_t> IsisProtocolConfigImpl::ParseArea(const std::string& area) {
  FILL_DEBUG("***************START ISIS ParseArea()***************");
  std::string text = area;
  // An odd length gets a leading zero, so "123" is read as "0123" and gives 0x01, 0x23.
  if (text.size() % 2 != 0) text.insert(text.begin(), '0');
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const int hi = digit(text[i]);
    const int lo = digit(text[i + 1]);
    // One bad character discards the whole result, including bytes already read. Separators count
    // as bad: "49.0001" is padded to "049.0001" and fails at the pair "9.".
    if (hi < 0 || lo < 0) return {};
    bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  FILL_DEBUG("***************END ISIS ParseArea()***************");
  return bytes;
}

void IsisProtocolConfigImpl::ParseResponseConfigIsis(uint16_t value, const Message& reply,
                                                     void* userContext) {
  (void)value;
  qor::framework::CTaskManager::CtmYield(0, nullptr, false);
  CPort* port = PortOfContext(userContext);
  // The port handle is the key into DirtyClearedRouters, so nothing can be settled before the port
  // is known.
  if (!port) {
    FILL_ERROR("Invalid userContext in parse_response for configuring ISIS");
    throw qor::framework::CQorException("Invalid userContext in parse_response for configuring ISIS");
  }
  FILL_DEBUG("ParseResponseConfigIsis() on port " << port->GetName());
  // Settles the dirty flags this port's sends cleared: kept on success, set
  // again when the configuration did not go through.
  auto settleDirty = [this, port](bool accepted) {
    auto cleared = DirtyClearedRouters.find(port->GetObjectHandle());
    // Finding nothing is normal: the send may have covered only routers whose flag was not set.
    if (cleared == DirtyClearedRouters.end()) return;
    // The set is moved out and its entry erased before any flag is touched, so a later send on
    // this port starts with an empty record.
    const std::set<uint32_t> handles = std::move(cleared->second);
    DirtyClearedRouters.erase(cleared);
    if (accepted) return;
    // Each handle is looked up again, and one that no longer yields a router configuration is
    // skipped.
    for (uint32_t h : handles)
      if (auto* r = dynamic_cast<CIsisRouterConfig*>(qor::framework::CHandleRegistry::Instance().Find(h)))
        r->SetIsRtrChildAttrDirty(true);
  };
  if (reply.get_msg_type() != 1) {
    // Must come before the throw: a reply of the wrong type counts as a refusal, and the children
    // have to be sent again on the next apply.
    settleDirty(false);
    FILL_ERROR("Invalid response type in parse_response for configuring ISIS");
    throw qor::framework::CQorException("Invalid response type in parse_response for configuring ISIS");
  }
  // Starts as a failure, so a reply from which no status is read does not pass for success; only 0
  // is accepted.
  int status = 1;
  ngc_1_bll::parse_resp_status(reply, status);
  settleDirty(status == 0);
  if (status != 0) ReportConfigFailure(port->GetName());
  FILL_DEBUG("ParseResponseConfigIsis() on port " << port->GetName() << " End");
}
