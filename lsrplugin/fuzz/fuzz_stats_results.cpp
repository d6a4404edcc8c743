// Router records after a statistics notification: whatever the port sends,
// the handler throws nothing, every router it names gets one result object
// (its child and its result child), and the state summaries still count
// each router configuration once.
#include <memory>

#include "FuzzMessage.h"
#include "FuzzTree.h"
#include "IsisProtocolResultImpl.h"
#include "IsisRouterResults.h"
#include "IsisStateSummary.h"
#include "ReplyBuilder.h"
#include "qor/travex/ProtocolConfigHandler.h"

namespace {

using qor::framework::ClassId;
using qor::framework::CScriptable;
using qor::framework::RelationType;
using qor::isis::CIsisRouterConfig;
using qor::isis::CIsisStateSummary;

struct Extra {
  CIsisRouterConfig* deleted = nullptr;
};

// A third configuration on the port, deleted and not yet committed.
Extra& TheExtra() {
  static Extra extra = [] {
    fuzz::Tree& t = fuzz::TheTree();
    auto* router = fuzz::New<qor::core::CRouter>(qor::framework::CProject::GetCurrentActiveInstance());
    router->AddObject(*t.port, RelationType(qor::core::RELATION_DEVICE_PORT));
    Extra e;
    e.deleted = fuzz::New<CIsisRouterConfig>(router);
    qor::framework::CObjectChangeTracker::Instance().Commit();
    e.deleted->MarkDelete();
    qor::travex::CProtocolAsyncResultsHandler::Instance().RegisterStatsResult(8, 0, t.port, true);
    return e;
  }();
  return extra;
}

// Each configuration once in one state row and once in one up-down row.
void CheckSummary(const CScriptable* owner, uint32_t routers) {
  auto* s = dynamic_cast<CIsisStateSummary*>(owner->GetObject(ClassId(CIsisStateSummary::CLASS_ID)));
  if (!s) __builtin_trap();
  const uint64_t rows = uint64_t(s->GetNotStartedCount()) + s->GetIdleCount() + s->GetInitCount() +
                        s->GetUpCount() + s->GetGrCount() + s->GetGrHelperCount();
  if (rows != routers || uint64_t(s->GetRouterUpCount()) + s->GetRouterDownCount() != routers)
    __builtin_trap();
  if (s->GetRouterUpCount() != s->GetUpCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Tree& t = fuzz::TheTree();
  Extra& extra = TheExtra();
  qor::framework::LoggerTestInterface::ClearEntries();
  fuzz::Input in(data, size);
  CIsisRouterConfig* live[] = {t.routers[0].cfg, t.routers[1].cfg};
  const uint8_t started = in.byte();
  for (int i = 0; i < 2; ++i) {
    live[i]->protocolStarted = false;
    live[i]->SetRouterState(CIsisRouterConfig::NONE);
    live[i]->protocolStarted = (started >> i) & 1;
  }

  Message reply;
  std::unique_ptr<Message> owned;
  const uint8_t form = in.byte();
  if (form & 1) {
    // Records as a port sends them, naming the routers, other objects and nothing.
    const uint32_t handles[] = {live[0]->GetObjectHandle(),       live[1]->GetObjectHandle(),
                                extra.deleted->GetObjectHandle(), t.routers[0].router->GetObjectHandle(),
                                t.port->GetObjectHandle(),        0};
    ngc_1_bll::StatsNotificationEntry entry;
    for (int n = in.byte() % 6; n > 0; --n) {
      ngc_1_bll::IsisResult r;
      const uint8_t pick = in.byte();
      r.RoutingResult.BllHandle = pick < 240 ? handles[pick % 6] : in.number<uint32_t>();
      r.RoutingResult.SecondaryHandle = in.number<uint32_t>();
      for (int s = in.byte() % 4; s > 0; --s) r.RoutingResult.States.push_back(in.byte() % 8);
      r.TxPtpHelloCount = in.number<uint64_t>();
      r.RxL2PsnpCount = in.number<uint64_t>();
      entry.isisResults.push_back(r);
    }
    reply.clear(TMG_DEFAULT);
    reply.set_msg_type((form & 2) ? TMT_REQUEST : TMT_REPLY);
    auto* entries = new Tm_array;
    entries->add_member_and_own(testing_records::Port(entry));
    reply.add_member_and_own(TMG_DEFAULT, "StatsNotification", entries);
  } else {
    reply = fuzz::Builder(in).reply();
  }
  void* context = fuzz::Context(form >> 2, t);
  const Message* message = (form & 0x80) ? nullptr : &reply;

  try {
    GetIsisProtocolResultImpl().GetEotResultMsgHandler(0, message, context);
  } catch (...) {
    __builtin_trap();  // the handler logs and drops what it cannot use
  }

  for (CIsisRouterConfig* cfg : live) {
    qor::framework::ScriptableVec results;
    cfg->GetObjects(results, ClassId(qor::isis::CIsisRouterResults::CLASS_ID));
    if (results.size() > 1) __builtin_trap();
    if (!results.empty() && cfg->GetObject(ClassId(qor::isis::CIsisRouterResults::CLASS_ID),
                                           RelationType::ResultChild()) != results[0])
      __builtin_trap();
  }
  CheckSummary(t.port, 2);
  CheckSummary(qor::framework::CProject::GetCurrentActiveInstance(), 2);
  return 0;
}
