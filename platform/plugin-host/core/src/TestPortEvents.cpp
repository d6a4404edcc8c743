// "ngc_1.PerformEvent" on a simulated test port: the IS-IS router commands
// (control events) and the LSP, neighbour and route events, kept per object
// in the port's database.
#include <functional>
#include <string>
#include <vector>

#include "TestPortHub.h"
#include "TestPortRecord.h"

namespace qor::core {

namespace {

// The IS-IS bit of a control event's protocol bits.
constexpr uint32_t kIsisProtocolBit = 8;

// A change one event makes; all of a request's are checked before the first
// is made, so a refused request changes nothing.
using Change = std::function<void()>;

// The port's object of that type and handle; null when it holds none.
TestPortObject* Lookup(TestPortDatabase& db, uint32_t type, uint32_t handle) {
  // find rather than operator[], so asking for a type or handle the port lacks adds no empty entry
  // to the database.
  auto typeIt = db.objects.find(type);
  if (typeIt == db.objects.end()) return nullptr;
  auto it = typeIt->second.find(handle);
  return it == typeIt->second.end() ? nullptr : &it->second;
}

struct Checker {
  TestPortDatabase& db;
  std::vector<Change> changes;
  std::string refusal;

  bool Refuse(const std::string& why) {
    // Checks may run on after a refusal, as the nested walk in CheckIsisEvents does, so the first
    // reason stays and later ones are dropped.
    if (refusal.empty()) refusal = why;
    return false;
  }
  // The object of that type and handle whose parents are `parents`; null
  // (and the request refused) otherwise.
  TestPortObject* Find(uint32_t type, uint32_t handle, const std::vector<uint32_t>& parents,
                       const char* what) {
    TestPortObject* obj = Lookup(db, type, handle);
    if (!obj) {
      Refuse(std::string("event on unknown ") + what + " " + std::to_string(handle));
      return nullptr;
    }
    // The handle alone is not enough: routers are asked for with no parents, an LSP with its
    // router, a neighbour or route block with its router and LSP. An event that names a held LSP
    // below the wrong router is refused here.
    if (obj->parents == parents) return obj;
    Refuse(std::string(what) + " " + std::to_string(handle) + " is under other parents");
    return nullptr;
  }
};

// The readvertised router's LSPs come back whole: their age, neighbours and routes.
void Readvertise(TestPortDatabase& db, TestPortObject& router) {
  ++router.events.readvertised;
  // Calls fn on what the database holds directly below a parent; a parent without children, or a
  // child that Lookup no longer finds, is passed over.
  auto child = [&db](uint32_t parent, auto&& fn) {
    auto it = db.children.find(parent);
    if (it == db.children.end()) return;
    for (const auto& [handle, type] : it->second)
      if (TestPortObject* obj = Lookup(db, type, handle)) fn(*obj);
  };
  // Two levels down, router to LSP to whatever lies under it, without looking at types: both
  // fields are reset on each object under an LSP. A route block with 3 routes withdrawn is back at
  // 0.
  child(router.handle, [&](TestPortObject& lsp) {
    lsp.events.zeroAged = false;
    child(lsp.handle, [](TestPortObject& under) {
      under.events.removed = false;
      under.events.withdrawnRoutes = 0;
    });
  });
}

void CheckControlEvent(Checker& c, const Tm_struct& event) {
  const std::string& type = event.get_member_string("eventType");
  // One bit among possibly several: protocol bits 12 (8 + 4) pass, 4 alone is refused.
  if (!(event.get_member_uint32("protocolBits") & kIsisProtocolBit)) {
    c.Refuse("control event " + type + " is not for IS-IS");
    return;
  }
  // The name is turned into one change before any handle is read, so an unknown event is refused
  // even when its entity list is empty.
  std::function<void(TestPortObject&)> change;
  if (type == "StopHello")
    change = [](TestPortObject& r) { r.events.hellosStopped = true; };
  else if (type == "ResumeHello")
    change = [](TestPortObject& r) { r.events.hellosStopped = false; };
  else if (type == "SetIsisOverLoadBit")
    change = [](TestPortObject& r) { r.events.overloadBitSet = true; };
  else if (type == "ClearIsisOverLoadBit")
    change = [](TestPortObject& r) { r.events.overloadBitSet = false; };
  else if (type == "GracefulRestart")
    change = [](TestPortObject& r) { ++r.events.gracefulRestarts; };
  else if (type == "ReadvertiseIsisLsp")
    change = [&db = c.db](TestPortObject& r) { Readvertise(db, r); };
  else {
    c.Refuse("unknown IS-IS control event " + type);
    return;
  }
  // A router listed twice gets the change twice. That makes no difference to the flags, but the
  // graceful restart and readvertise counters go up by two.
  for (uint32_t h : U32List(event.get_member_array("entityList"))) {
    TestPortObject* router = c.Find(kTestPortRouterType, h, {}, "router");
    if (!router) return;
    // The change is copied into the list because the local one ends with this call. The router
    // pointer is used only when PerformEvents makes the changes, so no object may be added or
    // removed between the checks and then.
    c.changes.push_back([router, change] { change(*router); });
  }
}

void CheckIsisEvents(Checker& c, const Tm_struct& isis) {
  // Walks two nested lists: each group of the given kind, then each entry of the named list in it.
  // It does not stop at a refusal; the changes still collected after one are never made.
  auto entries = [&isis](const char* kind, const char* listName, auto&& fn) {
    const Tm_array& events = isis.get_member_array(kind);
    for (int k = 0; k < events.get_member_count(); ++k) {
      const Tm_array& list = events.get_member_struct(k).get_member_array(listName);
      for (int n = 0; n < list.get_member_count(); ++n) fn(list.get_member_struct(n));
    }
  };
  entries("zeroAgeLsp", "zeroAgeLspList", [&c](const Tm_struct& e) {
    const uint32_t router = e.get_member_uint32("routerBlockId");
    TestPortObject* lsp = c.Find(kTestPortLspType, e.get_member_uint32("lspBlockId"), {router}, "LSP");
    if (lsp) c.changes.push_back([lsp] { lsp->events.zeroAged = true; });
  });
  entries("removeLspNeighbor", "removeLspNeighborList", [&c](const Tm_struct& e) {
    const std::vector<uint32_t> parents = {e.get_member_uint32("routerBlockId"),
                                           e.get_member_uint32("lspBlockId")};
    TestPortObject* n =
        c.Find(kTestPortNeighborType, e.get_member_uint32("neighborBlockId"), parents, "neighbour");
    if (n) c.changes.push_back([n] { n->events.removed = true; });
  });
  entries("withdrawIpRoute", "withdrawIpRouteList", [&c](const Tm_struct& e) {
    const std::vector<uint32_t> parents = {e.get_member_uint32("routerBlockId"),
                                           e.get_member_uint32("lspBlockId")};
    const uint32_t h = e.get_member_uint32("ipRouteBlockId");
    // Both kinds of route block share one handle member. A handle that is no IPv6 block is looked
    // up as IPv4, so one that is neither is refused as an unknown route block.
    const uint32_t type =
        c.db.Of(kTestPortIpv6RouteType).count(h) ? kTestPortIpv6RouteType : kTestPortIpv4RouteType;
    TestPortObject* block = c.Find(type, h, parents, "route block");
    if (!block) return;
    // A block withdraws at least one of the routes it advertises, never more.
    const uint32_t count = e.get_member_uint32("ipRouteCount");
    // A block without a record counts as advertising 0 routes, which refuses any withdrawal from
    // it. With 10 advertised, counts 1 to 10 pass and 0 or 11 are refused.
    const uint32_t advertised = block->record ? block->record->get_member_struct("prefixInfo")
                                                    .get_member_struct("NetworkBlock")
                                                    .get_member_uint32("NetworkCount")
                                              : 0;
    if (count == 0 || count > advertised) {
      c.Refuse("withdrawing " + std::to_string(count) + " of the " + std::to_string(advertised) +
               " routes of " + std::to_string(h));
      return;
    }
    // The count is set, not added: withdrawing 3 and then 2 leaves 2.
    c.changes.push_back([block, count] { block->events.withdrawnRoutes = count; });
  });
}

}  // namespace

std::string PerformEvents(TestPortDatabase& db, const Message& request) {
  Checker c{db, {}, {}};
  const Tm_array& list = request.get_member_array(TMG_DEFAULT, "eventList");
  // Both loops stop at the first refusal. Within an entry the control events come before the IS-IS
  // ones, which fixes the order of the changes too.
  for (int i = 0; i < list.get_member_count() && c.refusal.empty(); ++i) {
    const Tm_struct& entry = list.get_member_struct(i);
    const Tm_array& control = entry.get_member_array("controlEvents");
    for (int k = 0; k < control.get_member_count() && c.refusal.empty(); ++k)
      CheckControlEvent(c, control.get_member_struct(k));
    if (c.refusal.empty()) CheckIsisEvents(c, entry.get_member_struct("isisEvents"));
  }
  if (!c.refusal.empty()) return c.refusal;
  // Made in the order they were checked, so for one router StopHello followed by ResumeHello
  // leaves the hellos running.
  for (const Change& change : c.changes) change();
  TestPortRecordPacker packer;
  // Reached only by accepted requests, so the kept events hold no refused one.
  db.events.push_back(packer.Pack(request.get_group(TMG_DEFAULT)));
  return {};
}

}  // namespace qor::core
