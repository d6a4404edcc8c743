// The ngc_1 engine of a simulated test port: keeps what is configured on
// the port and answers "Failure" to a request that contradicts it.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>

#include "TestPortHub.h"
#include "TestPortRecord.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/framework/Scriptable.h"

namespace qor::core {

using namespace qor::framework;

std::vector<uint32_t> U32List(const Tm_array& a) {
  std::vector<uint32_t> out;
  out.reserve(static_cast<size_t>(a.get_member_count()));
  for (int i = 0; i < a.get_member_count(); ++i) out.push_back(a.get_member_uint32(i));
  return out;
}

namespace {

// A request the engine refuses; the message says why (kept for debugging).
struct Refusal {
  std::string why;
};

void SetStatus(Message& reply, bool ok) {
  reply.add_member(TMG_DEFAULT, "status", ok ? "Success" : "Failure");
}

const char* ListOfType(const std::string& ifType) {
  static const std::map<std::string, const char*> lists = {
      {"IPv6", "Ipv6InterfaceList"},   {"IPv4", "Ipv4InterfaceList"},     {"ETHII", "EthIIInterfaceList"},
      {"VLAN", "VlanInterfaceList"},   {"MPLS", "MplsInterfaceList"},     {"PPP", "PppInterfaceList"},
      {"PPPOE", "PppoeInterfaceList"}, {"GRE", "GreInterfaceList"},       {"HDLC", "HdlcInterfaceList"},
      {"WIMAX", "WimaxInterfaceList"}, {"L2TPv2", "L2tpv2InterfaceList"}, {"ITAG", "ItagInterfaceList"}};
  auto it = lists.find(ifType);
  if (it == lists.end()) throw Refusal{"unknown interface type " + ifType};
  return it->second;
}

// The host handle of the stack's top interface (its last descriptor).
uint32_t TopBllHandle(const Tm_struct& stack) {
  const Tm_array& d = stack.get_member_array("ifDescriptors");
  if (d.get_member_count() == 0) throw Refusal{"empty interface stack"};
  const Tm_struct& top = d.get_member_struct(d.get_member_count() - 1);
  const Tm_array& list = stack.get_member_array(ListOfType(top.get_member_string("ifType")));
  uint32_t index = top.get_member_uint32("indexInList");
  if (index >= static_cast<uint32_t>(list.get_member_count())) throw Refusal{"descriptor beyond its list"};
  return list.get_member_struct(static_cast<int>(index))
      .get_member_struct("NetworkInterface")
      .get_member_uint32("BllHandle");
}

// Changes to a database, undone in reverse order when the request is
// refused part way, so a refusal leaves the database as it was and the cost
// of a request is that of what it changes.
class DbEditor {
 public:
  explicit DbEditor(TestPortDatabase& db) : db_(db) {}
  TestPortDatabase& db() { return db_; }

  TestPortObjects& Objects(uint32_t type) { return db_.objects[type]; }
  // Room in the journal for n more changes.
  void Expect(size_t n) { undo_.reserve(undo_.size() + n); }

  void PutInterface(TestPortInterface iface) {
    auto it = db_.interfaces.find(iface.handle);
    Undo u{Undo::INTERFACE, 0, iface.handle, Undo::kNone};
    if (it != db_.interfaces.end()) {
      db_.interfaceByBll.erase(it->second.bllHandle);
      u.old = Keep(std::move(it->second));
    }
    undo_.push_back(u);
    db_.interfaceByBll[iface.bllHandle] = iface.handle;
    const uint32_t handle = iface.handle;
    db_.interfaces[handle] = std::move(iface);
  }
  bool EraseInterface(uint32_t handle) {
    auto it = db_.interfaces.find(handle);
    if (it == db_.interfaces.end()) return false;
    db_.interfaceByBll.erase(it->second.bllHandle);
    undo_.push_back({Undo::INTERFACE, 0, handle, Keep(std::move(it->second))});
    db_.interfaces.erase(it);
    return true;
  }
  // Adds an object of a handle objs does not hold (one lookup); false, and
  // nothing changed, when it holds one.
  bool AddObject(uint32_t type, TestPortObjects& objs, TestPortObject obj) {
    const uint32_t handle = obj.handle;
    auto [it, added] = objs.try_emplace(handle, std::move(obj));
    if (!added) return false;
    Index(type, it->second);
    undo_.push_back({Undo::OBJECT, type, handle, Undo::kNone});
    return true;
  }
  // Replaces the object at `it` (same handle and parents).
  void ReplaceObject(uint32_t type, TestPortObjects::iterator it, TestPortObject obj) {
    obj.events = it->second.events;  // a modification does not undo what events did
    undo_.push_back({Undo::OBJECT, type, obj.handle, Keep(std::move(it->second))});
    it->second = std::move(obj);
  }
  // The object and everything configured under it.
  void EraseObject(uint32_t type, uint32_t handle) {
    auto cit = db_.children.find(handle);
    if (cit != db_.children.end()) {
      const std::vector<TestPortChild> kids = cit->second;
      for (const TestPortChild& child : kids) EraseObject(child.type, child.handle);
    }
    TestPortObjects& objs = Objects(type);
    auto it = objs.find(handle);
    if (it == objs.end()) return;
    Unindex(it->second);
    undo_.push_back({Undo::OBJECT, type, handle, Keep(std::move(it->second))});
    objs.erase(it);
  }
  void Rollback() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
      const bool hadOld = it->old != Undo::kNone;
      if (it->kind == Undo::INTERFACE) {
        auto cur = db_.interfaces.find(it->handle);
        if (cur != db_.interfaces.end()) {
          db_.interfaceByBll.erase(cur->second.bllHandle);
          db_.interfaces.erase(cur);
        }
        if (hadOld) {
          TestPortInterface& old = oldInterfaces_[it->old];
          db_.interfaceByBll[old.bllHandle] = it->handle;
          db_.interfaces[it->handle] = std::move(old);
        }
      } else {
        TestPortObjects& objs = Objects(it->type);
        auto cur = objs.find(it->handle);
        // A replaced object keeps its place under its parent (same parents).
        if (hadOld && cur != objs.end()) {
          cur->second = std::move(oldObjects_[it->old]);
          continue;
        }
        if (cur != objs.end()) {
          Unindex(cur->second);
          objs.erase(cur);
        }
        if (hadOld) {
          TestPortObject& old = oldObjects_[it->old];
          Index(it->type, old);
          objs.emplace(it->handle, std::move(old));
        }
      }
    }
    undo_.clear();
    oldObjects_.clear();
    oldInterfaces_.clear();
  }

 private:
  // A change as the journal keeps it: what was there before is kept aside
  // (old), so an addition, the change a request makes most, costs 16 bytes.
  struct Undo {
    enum Kind : uint8_t { OBJECT, INTERFACE };
    static constexpr uint32_t kNone = UINT32_MAX;  // there was none
    Kind kind;
    uint32_t type;
    uint32_t handle;
    uint32_t old;  // in oldObjects_ or oldInterfaces_ by kind
  };
  uint32_t Keep(TestPortObject&& obj) {
    oldObjects_.push_back(std::move(obj));
    return static_cast<uint32_t>(oldObjects_.size() - 1);
  }
  uint32_t Keep(TestPortInterface&& iface) {
    oldInterfaces_.push_back(std::move(iface));
    return static_cast<uint32_t>(oldInterfaces_.size() - 1);
  }
  // Children come one parent after the other: the last parent's list is kept
  // at hand (the map's elements stay where they are until erased).
  void Index(uint32_t type, const TestPortObject& obj) {
    if (obj.parents.empty()) return;
    const uint32_t parent = obj.parents.back();
    if (!lastKids_ || lastParent_ != parent) {
      lastKids_ = &db_.children[parent];
      lastParent_ = parent;
    }
    lastKids_->push_back({obj.handle, type});
  }
  void Unindex(const TestPortObject& obj) {
    if (obj.parents.empty()) return;
    lastKids_ = nullptr;
    auto it = db_.children.find(obj.parents.back());
    if (it == db_.children.end()) return;
    std::vector<TestPortChild>& kids = it->second;
    for (auto k = kids.begin(); k != kids.end(); ++k) {
      if (k->handle != obj.handle) continue;
      kids.erase(k);
      break;
    }
    if (kids.empty()) db_.children.erase(it);
  }
  TestPortDatabase& db_;
  std::vector<Undo> undo_;
  std::vector<TestPortObject> oldObjects_;
  std::vector<TestPortInterface> oldInterfaces_;
  std::vector<TestPortChild>* lastKids_ = nullptr;  // the children of lastParent_
  uint32_t lastParent_ = 0;
};

void ConfigInterfaces(TestPortState& st, DbEditor& ed, TestPortRecordPacker& packer, const Message& req,
                      Message& reply, bool shortList) {
  const Tm_array& stacks = req.get_member_array(TMG_DEFAULT, "ifStackList");
  int count = stacks.get_member_count();
  if (shortList && count > 0) --count;  // the port drops the last stack
  auto* handles = new Tm_array;
  reply.add_member_and_own(TMG_DEFAULT, "ilHandleList", handles);
  handles->reserve(count);
  for (int i = 0; i < count; ++i) {
    const Tm_struct& stack = stacks.get_member_struct(i);
    uint32_t bll = TopBllHandle(stack);
    // A stack that the port already runs for this interface is configured
    // again in place and keeps its handle.
    auto known = ed.db().interfaceByBll.find(bll);
    uint32_t handle = known != ed.db().interfaceByBll.end() ? known->second : st.nextInterfaceHandle++;
    ed.PutInterface({handle, bll, packer.Pack(stack)});
    handles->add_member(handle);
  }
}

void DeleteInterfaces(const TestPortState& st, DbEditor& ed, const Message& req) {
  for (uint32_t h : U32List(req.get_member_array(TMG_DEFAULT, "ilHandleList")))
    if (!ed.EraseInterface(h) && !st.offline) throw Refusal{"no interface " + std::to_string(h)};
}

const std::vector<uint32_t> kTypes = {kTestPortRouterType, kTestPortLspType, kTestPortNeighborType,
                                      kTestPortIpv4RouteType, kTestPortIpv6RouteType};

bool KnownType(uint32_t type) { return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end(); }

void DeleteObjects(const TestPortState& st, DbEditor& ed, const Message& req) {
  const Tm_array& entries = req.get_member_array(TMG_DEFAULT, "DeleteObjectList");
  for (int i = 0; i < entries.get_member_count(); ++i) {
    const Tm_struct& e = entries.get_member_struct(i);
    uint32_t type = e.get_member_uint32("objectType");
    if (!KnownType(type)) throw Refusal{"unknown object type"};
    std::vector<uint32_t> parents = U32List(e.get_member_array("parentIdList"));
    for (uint32_t h : U32List(e.get_member_array("blockIdList"))) {
      const auto& objs = ed.db().Of(type);
      auto it = objs.find(h);
      if (it == objs.end()) {
        if (st.offline) continue;  // already gone
        throw Refusal{"deleting unknown object " + std::to_string(h)};
      }
      if (it->second.parents != parents)
        throw Refusal{"deleting " + std::to_string(h) + " under other parents"};
      ed.EraseObject(type, h);
    }
  }
}

// Where each kind of record keeps its handle and parents. A list of more
// than two parents is kept as its length only: no object takes it.
struct RecordIds {
  uint32_t handle = 0;
  size_t parentCount = 0;
  TestPortParents parents;
};

RecordIds IdsWithParents(uint32_t handle, const Tm_array& list) {
  RecordIds ids;
  ids.handle = handle;
  // A list kept as a run of handles is read in one go.
  Tm_simple_run run;
  if (list.get_simple_run(run) && run.type == TMV_UINT32) {
    ids.parentCount = static_cast<size_t>(run.count);
    const auto* parents = static_cast<const uint32_t*>(run.data);
    if (ids.parentCount <= 2)
      for (size_t i = 0; i < ids.parentCount; ++i) ids.parents.push_back(parents[i]);
    return ids;
  }
  ids.parentCount = static_cast<size_t>(list.get_member_count());
  if (ids.parentCount <= 2)
    for (int i = 0; i < list.get_member_count(); ++i) ids.parents.push_back(list.get_member_uint32(i));
  return ids;
}

// Read by name, for a record whose members the packer did not find.
RecordIds IdsOf(uint32_t type, const Tm_struct& rec) {
  switch (type) {
    case kTestPortRouterType: {
      const Tm_struct& rc = rec.get_member_struct("routerInfo").get_member_struct("RouterConfig");
      RecordIds ids;
      ids.handle = rc.get_member_uint32("BlockId");
      return ids;
    }
    case kTestPortLspType: {
      const Tm_struct& c = rec.get_member_struct("lspInfo").get_member_struct("ChildObjectConfig");
      return IdsWithParents(c.get_member_uint32("BlockId"), c.get_member_array("ParentIdList"));
    }
    case kTestPortNeighborType: {
      const Tm_struct& c = rec.get_member_struct("neighborInfo").get_member_struct("ChildObjectConfig");
      return IdsWithParents(c.get_member_uint32("BlockId"), c.get_member_array("ParentIdList"));
    }
    default: {
      const Tm_struct& rp = rec.get_member_struct("routeInfo")
                                .get_member_struct("IsisRouteParams")
                                .get_member_struct("RouteParams");
      return IdsWithParents(rp.get_member_uint32("BlockId"), rp.get_member_array("ParentIdList"));
    }
  }
}

// The same members, for the packer to find while it packs the record.
TestPortRecordPacker::Watch WatchFor(uint32_t type) {
  using P = TestPortRecordPacker;
  TestPortRecordPacker::Watch w;
  const auto path = [&w](std::initializer_list<const char*> names) {
    for (const char* n : names) w.path[w.depth++] = P::NameNumber(n);
  };
  switch (type) {
    case kTestPortRouterType:
      path({"routerInfo", "RouterConfig"});
      break;
    case kTestPortLspType:
      path({"lspInfo", "ChildObjectConfig"});
      break;
    case kTestPortNeighborType:
      path({"neighborInfo", "ChildObjectConfig"});
      break;
    default:
      path({"routeInfo", "IsisRouteParams", "RouteParams"});
      break;
  }
  w.names[w.count++] = P::NameNumber("BlockId");
  if (type != kTestPortRouterType) w.names[w.count++] = P::NameNumber("ParentIdList");
  return w;
}

// The ids the packer found; else (a member missing or of another type) read
// by name, which refuses the record alike.
RecordIds IdsOf(uint32_t type, const Tm_struct& rec, const TestPortRecordPacker::Watch& w) {
  const bool handle = w.met[0] && w.found[0].type == TMV_UINT32;
  if (type == kTestPortRouterType && handle) {
    RecordIds ids;
    ids.handle = static_cast<uint32_t>(w.found[0].bits);
    return ids;
  }
  if (handle && w.met[1] && w.found[1].type == TMV_ARRAY)
    return IdsWithParents(static_cast<uint32_t>(w.found[0].bits),
                          static_cast<const Tm_array&>(*w.found[1].value));
  return IdsOf(type, rec);
}

// The same from a record's bytes: a handle and a parent list of uint32
// values where the watch found them; anything else is read by name from the
// record unpacked, which refuses it alike.
template <class Unpacked>
RecordIds PackedIdsOf(uint32_t type, const uint8_t* bytes, size_t size, const TestPortRecordPacker::Watch& w,
                      Unpacked unpacked) {
  const uint8_t* end = bytes + size;
  const auto uint32Of = [](tm_wire::Cursor& c, uint32_t& v) {
    if (c.byte() != TMV_UINT32) return false;
    const uint64_t n = c.number();
    v = static_cast<uint32_t>(n);
    return n <= UINT32_MAX;
  };
  RecordIds ids;
  if (w.met[0]) {
    tm_wire::Cursor handle(w.at[0], static_cast<size_t>(end - w.at[0]));
    if (uint32Of(handle, ids.handle)) {
      if (type == kTestPortRouterType) return ids;
      if (w.met[1]) {
        tm_wire::Cursor list(w.at[1], static_cast<size_t>(end - w.at[1]));
        if (list.byte() == TMV_ARRAY) {
          ids.parentCount = static_cast<size_t>(list.number());
          bool simple = true;
          // As IdsWithParents: a longer list is kept as its length only.
          for (size_t k = 0; k < ids.parentCount && ids.parentCount <= 2 && simple; ++k) {
            uint32_t parent = 0;
            simple = uint32Of(list, parent);
            if (simple) ids.parents.push_back(parent);
          }
          if (simple) return ids;
        }
      }
    }
  }
  return IdsOf(type, unpacked());
}

// The parents an object of the type must name: its router, then its LSP
// (routers and lsps: the port's objects of those types). A list's records
// come grouped under their parents, so the parents last found are not looked
// up again: while a request is taken, objects are only added, or replaced
// under the same parents, so what was found stays found.
class ParentCheck {
 public:
  ParentCheck(const TestPortObjects& routers, const TestPortObjects& lsps) : routers_(routers), lsps_(lsps) {}

  void operator()(uint32_t type, const RecordIds& ids) {
    if (type == kTestPortRouterType) return;
    const size_t want = type == kTestPortLspType ? 1 : 2;
    if (ids.parentCount != want) throw Refusal{"wrong parent list of " + std::to_string(ids.handle)};
    const uint32_t router = ids.parents[0];
    if (!haveRouter_ || router_ != router) {
      if (!routers_.count(router)) throw Refusal{"no parent router"};
      router_ = router;
      haveRouter_ = true;
    }
    if (want == 1) return;
    const uint32_t lsp = ids.parents[1];
    if (haveLsp_ && lspRouter_ == router && lsp_ == lsp) return;
    auto it = lsps_.find(lsp);
    if (it == lsps_.end() || it->second.parents != TestPortParents{router}) throw Refusal{"no parent LSP"};
    lspRouter_ = router;
    lsp_ = lsp;
    haveLsp_ = true;
  }

 private:
  const TestPortObjects& routers_;
  const TestPortObjects& lsps_;
  // Found last: a router, and an LSP under its router.
  bool haveRouter_ = false;
  bool haveLsp_ = false;
  uint32_t router_ = 0;
  uint32_t lspRouter_ = 0;
  uint32_t lsp_ = 0;
};

void ConfigureIsis(DbEditor& ed, TestPortRecordPacker& packer, const Message& req) {
  const TestPortDatabase& db = ed.db();
  bool isAdd = req.get_member_bool(TMG_DEFAULT, "isAdd");
  const std::pair<const char*, uint32_t> lists[] = {{"routers", kTestPortRouterType},
                                                    {"lsps", kTestPortLspType},
                                                    {"lspNeighbors", kTestPortNeighborType},
                                                    {"lspV4Routes", kTestPortIpv4RouteType},
                                                    {"lspV6Routes", kTestPortIpv6RouteType}};
  size_t records = 0;
  for (const auto& list : lists)
    records += static_cast<size_t>(req.get_member_array(TMG_DEFAULT, list.first).get_member_count());
  ed.Expect(records);
  // Parents before children, whatever the order of the members.
  for (const auto& [name, type] : lists) {
    const Tm_array& recs = req.get_member_array(TMG_DEFAULT, name);
    TestPortObjects& objs = ed.Objects(type);
    // Looked up per list: the lists before may have added the first ones.
    const TestPortObjects& routers = db.Of(kTestPortRouterType);
    const TestPortObjects& lsps = db.Of(kTestPortLspType);
    ParentCheck checkParents(routers, lsps);
    TestPortRecordPacker::Watch watch = WatchFor(type);
    if (isAdd) objs.reserve(objs.size() + static_cast<size_t>(recs.get_member_count()));
    for (int i = 0; i < recs.get_member_count(); ++i) {
      // A record that comes packed is kept as it is, else packed here.
      const uint8_t* bytes = nullptr;
      size_t size = 0;
      TestPortRecord record;
      RecordIds ids;
      if (recs.get_packed_struct(i, bytes, size)) {
        record = TestPortRecordPacker::Keep(bytes, size);
        tm_wire::Packer::find(bytes, size, watch);
        ids = PackedIdsOf(type, bytes, size, watch,
                          [&recs, i]() -> const Tm_struct& { return recs.get_member_struct(i); });
      } else {
        const Tm_struct& rec = recs.get_member_struct(i);
        record = packer.Pack(rec, &watch);
        ids = IdsOf(type, rec, watch);
      }
      if (isAdd) {
        checkParents(type, ids);
        if (!ed.AddObject(type, objs, {ids.handle, ids.parents, std::move(record), {}}))
          throw Refusal{"adding existing " + std::to_string(ids.handle)};
        continue;
      }
      auto it = objs.find(ids.handle);
      if (it == objs.end()) throw Refusal{"modifying unknown " + std::to_string(ids.handle)};
      // Under the parents it was added under: those are there, as a port
      // holds an object only while it holds the objects it names.
      if (ids.parentCount > 2 || it->second.parents != ids.parents)
        throw Refusal{"modifying under other parents"};
      ed.ReplaceObject(type, it, {ids.handle, ids.parents, std::move(record), {}});
    }
  }
}

// One entry: an IS-IS result per configured router (what a test set for it,
// else zeros), nothing else.
void EndOfTestResults(const TestPortDatabase& db, Message& reply) {
  static const char* const kLists[] = {"bgpResults",    "isisResults",   "rsvpResults",   "rsvpLspResults",
                                       "ripResults",    "ospfv2Results", "ospfv3Results", "ldpResults",
                                       "ldpLspResults", "deletedObjects"};
  auto* entries = new Tm_array;
  reply.add_member_and_own(TMG_DEFAULT, "StatsNotification", entries);
  auto* entry = new Tm_struct;
  entries->add_member_and_own(entry);
  for (const char* list : kLists) {
    auto* arr = new Tm_array;
    entry->add_member_and_own(list, arr);
    if (std::string(list) != "isisResults") continue;
    static const TestPortRouterResult zero;
    std::vector<uint32_t> routers;
    for (const auto& router : db.Of(kTestPortRouterType)) routers.push_back(router.first);
    std::sort(routers.begin(), routers.end());
    for (uint32_t router : routers) {
      auto set = db.routerResults.find(router);
      const TestPortRouterResult& res = set == db.routerResults.end() ? zero : set->second;
      auto* rec = new Tm_struct;
      arr->add_member_and_own(rec);
      auto* rr = new Tm_struct;
      rec->add_member_and_own("RoutingResult", rr);
      rr->add_member("BllHandle", router);
      rr->add_member("SecondaryHandle", res.secondaryHandle);
      auto* states = new Tm_array;
      for (uint16_t st : res.states) states->add_member(st);
      rr->add_member_and_own("States", states);
      size_t i = 0;
      for (const char* c : kTestPortIsisCounters) {
        rec->add_member(c, i < res.counters.size() ? res.counters[i] : uint64_t(0));
        ++i;
      }
    }
  }
}

}  // namespace

bool ApplyToDatabase(TestPortState& st, const Message& req, Message& reply, bool shortHandleList) {
  const std::string& name = req.get_request_name();
  DbEditor ed(st.db);
  TestPortRecordPacker packer;
  uint32_t nextHandle = st.nextInterfaceHandle;
  Message out;
  out.clear(TMG_DEFAULT);
  bool ok = true;
  try {
    if (req.get_msg_type() != TMT_REQUEST) throw Refusal{"not a request"};
    if (name == "ngc_1.ConfigInterfaces") {
      ConfigInterfaces(st, ed, packer, req, out, shortHandleList);
    } else if (name == "ngc_1.DeleteInterfaces") {
      DeleteInterfaces(st, ed, req);
      SetStatus(out, true);
    } else if (name == "ngc_1.DeleteObject") {
      DeleteObjects(st, ed, req);
      SetStatus(out, true);
    } else if (name == "ngc_1.ConfigureIsisObjects") {
      ConfigureIsis(ed, packer, req);
      SetStatus(out, true);
    } else if (name == "ngc_1.PerformEvent") {
      const std::string why = PerformEvents(st.db, req);
      if (!why.empty()) throw Refusal{why};
      SetStatus(out, true);
    } else if (name == "ngc_1.GetEndOfTestResults") {
      (void)req.get_member_uint32(TMG_DEFAULT, "protocolList");
      EndOfTestResults(st.db, out);
    } else {
      throw Refusal{"unknown request"};
    }
  } catch (const Refusal&) {
    ok = false;
  } catch (const Tm_exception&) {
    ok = false;  // a malformed request is refused like a contradiction
  }
  reply.clear(TMG_DEFAULT);
  if (!ok) {
    ed.Rollback();
    st.nextInterfaceHandle = nextHandle;
    if (name == "ngc_1.ConfigInterfaces") reply.add_member_and_own(TMG_DEFAULT, "ilHandleList", new Tm_array);
    SetStatus(reply, false);
    return false;
  }
  const Tm_struct& g = out.get_group(TMG_DEFAULT);
  for (int i = 0; i < g.get_member_count(); ++i)
    reply.add_member_and_own(TMG_DEFAULT, g.get_member_name(i), g.get_member(i).clone());
  return true;
}

// ---- the check against the project

namespace {

const RelationType kUsesIf(RELATION_USES_IF);

}  // namespace

std::vector<std::string> TestPortTestInterface::CompareWithProject(CPort* port) {
  std::vector<std::string> diffs;
  if (!port) return {"no port"};
  const TestPortDatabase& db = GetDatabase(port);

  // What the project configures: the router configurations under the port
  // and under the routers placed on it, with their children.
  std::map<uint32_t, std::map<uint32_t, std::vector<uint32_t>>> want;  // type -> handle -> parents
  std::map<uint32_t, uint32_t> routerParent;                           // configuration -> its parent
  std::multiset<uint32_t> wantIfs;
  ScriptableVec configs;
  port->GetObjects(configs, ClassId(kTestPortRouterType), RelationType::ParentChild());
  ScriptableVec routers;
  port->GetObjects(routers, ClassId(0x01007000), RelationType(RELATION_DEVICE_PORT, RelationDir::SOURCE));
  for (CScriptable* r : routers)
    r->GetObjects(configs, ClassId(kTestPortRouterType), RelationType::ParentChild());
  for (CScriptable* cfg : configs) {
    if (cfg->IsDeleted()) continue;
    uint32_t c = cfg->GetObjectHandle();
    want[kTestPortRouterType][c] = {};
    routerParent[c] = cfg->GetParent() ? cfg->GetParent()->GetObjectHandle() : 0;
    ScriptableVec ifs;
    cfg->GetObjects(ifs, ClassId(0x0100B000), kUsesIf);
    for (CScriptable* i : ifs) wantIfs.insert(i->GetObjectHandle());
    for (CScriptable* lsp : cfg->GetObjects(ClassId(kTestPortLspType))) {
      uint32_t l = lsp->GetObjectHandle();
      want[kTestPortLspType][l] = {c};
      for (uint32_t t : {kTestPortNeighborType, kTestPortIpv4RouteType, kTestPortIpv6RouteType})
        for (CScriptable* child : lsp->GetObjects(ClassId(t))) want[t][child->GetObjectHandle()] = {c, l};
    }
  }

  static const std::map<uint32_t, const char*> kNames = {{kTestPortRouterType, "router"},
                                                         {kTestPortLspType, "LSP"},
                                                         {kTestPortNeighborType, "neighbour"},
                                                         {kTestPortIpv4RouteType, "IPv4 route block"},
                                                         {kTestPortIpv6RouteType, "IPv6 route block"}};
  for (const auto& [type, name] : kNames) {
    const auto& have = db.Of(type);
    const auto& expect = want[type];
    for (const auto& [h, parents] : expect) {
      auto it = have.find(h);
      if (it == have.end())
        diffs.push_back(std::string("missing ") + name + " " + std::to_string(h));
      else if (it->second.parents != parents)
        diffs.push_back(std::string(name) + " " + std::to_string(h) + " under other parents");
    }
    std::vector<uint32_t> extra;
    for (const auto& entry : have)
      if (!expect.count(entry.first)) extra.push_back(entry.first);
    std::sort(extra.begin(), extra.end());
    for (uint32_t h : extra) diffs.push_back(std::string("extra ") + name + " " + std::to_string(h));
  }
  std::vector<uint32_t> heldRouters;
  for (const auto& entry : db.Of(kTestPortRouterType)) heldRouters.push_back(entry.first);
  std::sort(heldRouters.begin(), heldRouters.end());
  for (uint32_t h : heldRouters) {
    const TestPortObject& obj = db.Of(kTestPortRouterType).at(h);
    auto it = routerParent.find(h);
    if (it == routerParent.end() || obj.record.empty()) continue;
    try {
      uint32_t parent = obj.record.Unpack()
                            ->get_member_struct("routerInfo")
                            .get_member_struct("RouterConfig")
                            .get_member_uint32("ParentId");
      if (parent != it->second)
        diffs.push_back("router " + std::to_string(h) + " names parent " + std::to_string(parent));
    } catch (const Tm_exception&) {
      diffs.push_back("router " + std::to_string(h) + " has a malformed record");
    }
  }
  std::multiset<uint32_t> haveIfs;
  for (const auto& entry : db.interfaces) haveIfs.insert(entry.second.bllHandle);
  for (uint32_t h : std::set<uint32_t>(wantIfs.begin(), wantIfs.end()))
    if (!haveIfs.count(h)) diffs.push_back("missing interface stack of " + std::to_string(h));
  for (const auto& entry : db.interfaces)
    if (!wantIfs.count(entry.second.bllHandle))
      diffs.push_back("extra interface " + std::to_string(entry.first) + " of " +
                      std::to_string(entry.second.bllHandle));
  return diffs;
}

}  // namespace qor::core
