// Results: the host's result queries (subscribe, unsubscribe, pause,
// resume), simulation mode, the statistics and router states a test port
// reports, its end-of-test answer and the end-of-test collection.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <map>
#include <tuple>

#include "HostWatch.h"
#include "Script.h"
#include "ngc1/Events.h"
#include "qor/core/CoreObjects.h"
#include "qor/core/Port.h"
#include "qor/core/Relations.h"
#include "qor/core/ResultHandler.h"
#include "qor/core/testing/TestPortTestInterface.h"
#include "qor/framework/Exceptions.h"
#include "qor/framework/MetaClass.h"
#include "qor/framework/System.h"
#include "qor/travex/ProtocolConfigHandler.h"
#include "qor/travex/RoutingObjects.h"
#include "qor/travex/testing/ProtocolHandlerTestInterface.h"

namespace isishost {

using namespace qor::framework;
using qor::core::CPort;
using qor::core::CResultModule;
using qor::core::TestPortRouterResult;
using qor::core::TestPortTestInterface;

namespace {

// Taken from the table of counter names, so it follows when that table changes. It is the length
// of a full counter list and also serves as the "not found" index in ParseReports.
constexpr size_t kCounterCount = std::size(qor::core::kTestPortIsisCounters);

// Result queries by name; the host numbers them from 1.
std::map<std::string, uint32_t>& Queries() {
  // A function-local static, so the names outlive the script line that made them and the later
  // verbs can find them.
  static std::map<std::string, uint32_t> queries;
  return queries;
}

// Looks a name up without adding it, so a mistyped query fails instead of creating a new one. The
// dereference below counts on Fail not returning.
uint32_t QueryHandle(ScriptRunner& s, const std::string& name) {
  auto it = Queries().find(name);
  if (it == Queries().end()) s.Fail("no result query \"" + name + "\"");
  return it->second;
}

// Prints the routing-core calls made meanwhile, as the host saw them.
void PrintCalls(ScriptRunner& s, const HostCapture& capture) {
  for (const std::string& call : capture.Calls()) s.Out() << "  routing core: " << call << "\n";
}

// Builds a subscription from the objects, attaches callbacks that print results as they come and
// go, and hands it to every results handler.
void Subscribe(ScriptRunner& s, const Args& a) {
  if (a.size() < 3) s.Fail("usage: subscribe <query> <object> [...]");
  qor::core::ResultSubscription sub;
  // The objects are resolved before the query is entered in the map, so a line with an unknown
  // object uses up no query number.
  for (size_t i = 2; i < a.size(); ++i) sub.handles.push_back(s.Resolve(a[i]).GetObjectHandle());
  auto& queries = Queries();
  // A name used again is the same query handed in again.
  auto it = queries.find(a[1]);
  static uint32_t lastHandle = 0;
  // Numbers are not reused. With q1 as 1 and q2 as 2, dropping q1 and subscribing it again gives
  // it 3, while subscribing q2 again keeps 2.
  if (it == queries.end()) it = queries.emplace(a[1], ++lastHandle).first;
  const uint32_t handle = it->second;
  // The callbacks can run after this function has returned, so they capture the stream's address
  // by value and not a reference to this local. The stream itself must outlive the subscription.
  std::ostream* out = &s.Out();
  const std::string& name = a[1];  // the callbacks keep their own copy
  using Added = qor::core::ResultSubscription::AddedDelegate::Callback;
  using Removed = qor::core::ResultSubscription::RemovedDelegate::Callback;
  sub.onResultsAdded.Add(Added(
      [out, name](const qor::core::ResultType&, const std::vector<CScriptable*>& results) {
        for (CScriptable* r : results) {
          *out << "  results of " << name << ": " << r->GetMetaClass().GetName() << " \"" << r->GetName()
               << "\"";
          // The parent's name is added only when the result has a parent.
          if (CScriptable* p = r->GetParent()) *out << " of " << p->GetName();
          *out << "\n";
        }
      },
      out));
  sub.onResultsRemoved.Add(Removed(
      [out, name](const qor::core::ResultType&, const std::vector<uint32_t>& handles) {
        for (uint32_t h : handles) *out << "  results of " << name << " removed: #" << h << "\n";
      },
      out));
  // Printed before the query is handed out, so that the result lines written by the callbacks
  // appear beneath it.
  s.Out() << "subscribe " << name << " (query " << handle << "): " << sub.handles.size() << " objects\n";
  // The capture has to exist before the handlers run; calls made earlier are not part of what is
  // printed.
  HostCapture capture;
  for (auto* h : CResultModule::Instance().GetResultHandlers()) h->HandleSubscribe(sub, handle);
  // A second pass, so that every handler has been told of the query before the first one brings
  // its subscriptions up to date. Settling afterwards lets delayed work finish while the capture
  // is still open.
  for (auto* h : CResultModule::Instance().GetResultHandlers()) h->UpdateSubscription();
  ScriptRunner::Settle();
  PrintCalls(s, capture);
}

// Mirrors Subscribe: every handler drops the query first, and only then are the subscriptions
// updated.
void Unsubscribe(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: unsubscribe <query>");
  const uint32_t handle = QueryHandle(s, a[1]);
  s.Out() << "unsubscribe " << a[1] << "\n";
  HostCapture capture;
  for (auto* h : CResultModule::Instance().GetResultHandlers()) h->HandleUnsubscribe(handle);
  for (auto* h : CResultModule::Instance().GetResultHandlers()) h->UpdateSubscription();
  // Frees the name; a later subscribe under it starts a new query with a new number.
  Queries().erase(a[1]);
  ScriptRunner::Settle();
  PrintCalls(s, capture);
}

// Serves both verbs, passing true for "pause" and false for "resume". The query keeps its name and
// number throughout, so it can be resumed or subscribed again later.
void PauseResume(ScriptRunner& s, const Args& a) {
  if (a.size() != 2) s.Fail("usage: " + a[0] + " <query>");
  const uint32_t handle = QueryHandle(s, a[1]);
  s.Out() << a[0] << " " << a[1] << "\n";
  HostCapture capture;
  for (auto* h : CResultModule::Instance().GetResultHandlers()) h->PauseSubscription(handle, a[0] == "pause");
  ScriptRunner::Settle();
  PrintCalls(s, capture);
}

// Accepts exactly "on" or "off", in lower case; anything else fails with the caller's usage text.
bool OnOff(ScriptRunner& s, const Args& a, const std::string& usage) {
  if (a.size() != 2 || (a[1] != "on" && a[1] != "off")) s.Fail("usage: " + usage);
  return a[1] == "on";
}

void Simulation(ScriptRunner& s, const Args& a) {
  // The argument is evaluated before the setter is called, so a bad word leaves the mode as it
  // was.
  CQorSystem::Instance().SetInSimulationMode(OnOff(s, a, "simulation on|off"));
  s.Out() << "simulation " << a[1] << "\n";
}

// A configuration sits either directly under a port or under another object that is linked to a
// port. Returns null when it has no parent or when neither way leads to a port; StartReport turns
// that into an error.
CPort* PortOf(CScriptable& cfg) {
  CScriptable* parent = cfg.GetParent();
  if (auto* port = dynamic_cast<CPort*>(parent)) return port;
  if (!parent) return nullptr;
  return dynamic_cast<CPort*>(
      parent->GetObject(ClassId(CPort::CLASS_ID), RelationType(qor::core::RELATION_DEVICE_PORT)));
}

// What a script says a port reports of one router.
struct RouterReport {
  CScriptable* cfg = nullptr;
  CPort* port = nullptr;
  // Tells "no state given" from a given state whose value is 0, which the state field alone could
  // not do.
  bool hasState = false;
  uint16_t state = 0;
  std::map<size_t, uint64_t> counters;  // by index in record order
};

// Takes the state names from the description of the RouterState property, so no list of them is
// kept here. Returns null if the class has no such property or the property has no enumeration.
const MetaEnumerationInfo* StatesOf(const CScriptable& cfg) {
  const CMetaProperty* prop = cfg.GetMetaClass().FindProperty("RouterState");
  return prop ? prop->GetEnumeration() : nullptr;
}

uint16_t StateNamed(ScriptRunner& s, const CScriptable& cfg, const std::string& name) {
  const MetaEnumerationInfo* states = StatesOf(cfg);
  uint32_t state = 0;
  // A class without an enumeration and a name missing from it give the same message.
  if (!states || !states->FindValue(name, state)) s.Fail("no router state \"" + name + "\"");
  return static_cast<uint16_t>(state);
}

// The reverse of StateNamed, except that it does not fail: a value without a name is printed as a
// number.
std::string StateName(const CScriptable& cfg, uint16_t state) {
  const MetaEnumerationInfo* states = StatesOf(cfg);
  const std::string* name = states ? states->FindName(state) : nullptr;
  return name ? *name : std::to_string(state);
}

// Starts the report of one router and checks, in order, that the object is a router configuration,
// that it belongs to a port and that this port really holds the router. Later steps use cfg and
// port without testing them for null.
RouterReport StartReport(ScriptRunner& s, const std::string& ref) {
  RouterReport r;
  r.cfg = &s.Resolve(ref);
  if (!dynamic_cast<qor::travex::CRouterConfig*>(r.cfg))
    s.Fail(s.Describe(*r.cfg) + " is not a router configuration");
  r.port = PortOf(*r.cfg);
  if (!r.port) s.Fail(s.Describe(*r.cfg) + " is on no port");
  const qor::core::TestPortDatabase& db = TestPortTestInterface::GetDatabase(r.port);
  // The test port's database lists routers by object handle. A configuration that has not been
  // applied is not there, hence the hint in the message.
  if (!db.Of(qor::core::kTestPortRouterType).count(r.cfg->GetObjectHandle()))
    s.Fail("port " + r.port->GetName() + " does not run " + r.cfg->GetName() + " (apply first)");
  return r;
}

// <config> [State=<state>] [<Counter>=<n> ...] [<config> ...]
std::vector<RouterReport> ParseReports(ScriptRunner& s, const Args& a, const std::string& usage) {
  // A word without '=' opens a report, and one with '=' belongs to the report opened last. "rc1
  // State=UP rc2 TxPtpHelloCount=5" yields two reports, the first with only a state and the second
  // with only a counter.
  std::vector<RouterReport> reports;
  for (size_t i = 1; i < a.size(); ++i) {
    const std::string& w = a[i];
    const size_t eq = w.find('=');
    if (eq == std::string::npos) {
      reports.push_back(StartReport(s, w));
      continue;
    }
    // Catches a value given before any configuration, which would have no report to go into;
    // back() on an empty vector is undefined.
    if (reports.empty()) s.Fail("usage: " + usage);
    RouterReport& r = reports.back();
    // Splits at the first '=', so any further one stays in the value and is refused there.
    const std::string name = w.substr(0, eq), value = w.substr(eq + 1);
    if (SameText(name, "State")) {
      r.hasState = true;
      r.state = StateNamed(s, *r.cfg, value);
      continue;
    }
    // Starts one past the last valid index; if it is still that after the loop, no counter had the
    // name.
    size_t index = kCounterCount;
    for (size_t c = 0; c < kCounterCount; ++c)
      if (SameText(name, qor::core::kTestPortIsisCounters[c])) index = c;
    if (index == kCounterCount) s.Fail("no counter \"" + name + "\" (TxPtpHelloCount .. RxL2PsnpCount)");
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(value.c_str(), &end, 0);
    // strtoull accepts a minus sign and wraps, so "-1" would become 18446744073709551615; hence
    // the test of the first character. An empty value has to be caught separately because its end
    // pointer also stands at the terminating zero.
    if (value.empty() || value[0] == '-' || *end != '\0' || errno == ERANGE)
      s.Fail("cannot count \"" + value + "\" for " + name);
    // If a counter is given twice for the same report, the later value replaces the earlier one.
    r.counters[index] = n;
  }
  if (reports.empty()) s.Fail("usage: " + usage);
  return reports;
}

// Makes each report part of what the port answers for the router: a state
// or counter not named keeps its last value.
TestPortRouterResult UpdateAnswer(const RouterReport& r) {
  const qor::core::TestPortDatabase& db = TestPortTestInterface::GetDatabase(r.port);
  auto known = db.routerResults.find(r.cfg->GetObjectHandle());
  // Starts from a copy of what the port last answered, or from a blank answer for a router with
  // none. This is how values that are not named carry over.
  TestPortRouterResult answer = known == db.routerResults.end() ? TestPortRouterResult{} : known->second;
  // Both entries get the same state; Answer prints the second one.
  if (r.hasState) answer.states = {r.state, r.state};
  // The list is brought to full length only when a counter was named, so a report of a state alone
  // does not create counters. Growing it keeps the existing values and fills the rest with 0, and
  // every index from ParseReports then fits.
  if (!r.counters.empty()) answer.counters.resize(kCounterCount, 0);
  for (const auto& [index, value] : r.counters) answer.counters[index] = value;
  // Writes the merged answer back, which makes it the starting point for the next update of this
  // router.
  TestPortTestInterface::SetRouterResult(r.port, r.cfg->GetObjectHandle(), answer);
  return answer;
}

// Turns the stored answer into the record form a notification carries, identified by the
// configuration's object handle.
ngc_1_bll::IsisResult RecordOf(uint32_t handle, const TestPortRouterResult& answer) {
  ngc_1_bll::IsisResult rec;
  rec.RoutingResult.BllHandle = handle;
  rec.RoutingResult.SecondaryHandle = answer.secondaryHandle;
  rec.RoutingResult.States = answer.states;
  size_t i = 0;
  // Walks the members that tie() lists, passing over the first and filling the others in order.
  // The comma fold runs from left to right, so i advances with the members: the first counter gets
  // answers.counters[0] and so on. Counters beyond the stored list become 0. The order in tie()
  // must therefore match that of kTestPortIsisCounters.
  std::apply(
      [&](auto&, auto&... counter) {
        ((counter = i < answer.counters.size() ? answer.counters[i] : 0, ++i), ...);
      },
      rec.tie());
  return rec;
}

// One notification per port, ports in the order first named.
struct PortNotification {
  CPort* port;
  std::string routers;
  qor::travex::ProtocolResultVecStruct records;
};

// Groups the reports by port and updates the stored answers on the way. With rc1 and rc2 on p1 and
// rc3 on p2, two notifications result, the first with two records. A router named twice gets two
// records, the second built on top of the first.
std::vector<PortNotification> Notifications(const std::vector<RouterReport>& reports) {
  std::vector<PortNotification> out;
  for (const RouterReport& r : reports) {
    const TestPortRouterResult answer = UpdateAnswer(r);
    auto it =
        std::find_if(out.begin(), out.end(), [&](const PortNotification& n) { return n.port == r.port; });
    if (it == out.end()) {
      out.push_back({r.port, "", {}});
      // push_back may move the elements, so the iterator is taken anew from the end.
      it = std::prev(out.end());
      // Each notification has a single ngc1 entry that collects all its router records; the index
      // 0 below relies on it.
      it->records.ngc1Results.emplace_back();
    }
    it->routers += (it->routers.empty() ? "" : ", ") + r.cfg->GetName();
    it->records.ngc1Results[0].isisResults.push_back(RecordOf(r.cfg->GetObjectHandle(), answer));
  }
  return out;
}

const char* const kStatisticsUsage = "statistics <config> [State=<state>] [<Counter>=<n> ...] [<config> ...]";

void Statistics(ScriptRunner& s, const Args& a) {
  // The whole line is parsed before the first answer is changed, so an error in a later word
  // leaves every stored answer untouched.
  const auto notifications = Notifications(ParseReports(s, a, kStatisticsUsage));
  for (const PortNotification& n : notifications) {
    // Only decides the wording of the line. The notification is sent either way, and the stored
    // answers have already been updated.
    const bool taken = qor::travex::CProtocolAsyncResultsHandler::Instance().IsStatsResultRegistered(
        n.port, ngc_1_bll::kIsisProtocolFlag);
    s.Out() << "statistics " << n.port->GetName() << ": " << n.routers;
    if (!taken)
      s.Out() << " not delivered (" << n.port->GetName() << " is not registered for IS-IS statistics)";
    s.Out() << "\n";
    // Sent after its line has been printed and settled before the next port's turn, so output
    // caused by one port stays under that port's line.
    qor::travex::ProtocolHandlerTestInterface::DeliverStatistics(n.port, n.records);
    ScriptRunner::Settle();
  }
}

// The short form for router states alone, in the port's state notification.
void Report(ScriptRunner& s, const Args& a) {
  // The verb plus complete pairs makes an odd number of words, 3 for "report rc1 UP"; an even
  // number means that a configuration or a state is lacking.
  if (a.size() < 3 || a.size() % 2 == 0) s.Fail("usage: report <config> <state> [<config> <state> ...]");
  std::vector<RouterReport> reports;
  for (size_t i = 1; i + 1 < a.size(); i += 2) {
    RouterReport r = StartReport(s, a[i]);
    r.hasState = true;
    r.state = StateNamed(s, *r.cfg, a[i + 1]);
    // Unlike in Statistics, a missing registration stops the line. The check runs while the
    // reports are still being gathered, so nothing has been stored or delivered for any of the
    // routers.
    if (!qor::travex::CProtocolAsyncResultsHandler::Instance().IsStateResultRegistered(
            r.port, ngc_1_bll::kIsisProtocolFlag))
      s.Fail("port " + r.port->GetName() + " reports no IS-IS router states");
    reports.push_back(r);
  }
  // The records come from the merged answers, so they carry the counters kept for the router as
  // well as the new state.
  for (const PortNotification& n : Notifications(reports))
    qor::travex::ProtocolHandlerTestInterface::DeliverStates(n.port, n.records);
  ScriptRunner::Settle();
  // Runs over the reports and not the notifications, giving one line per configuration in the
  // order written, after everything has settled.
  for (const RouterReport& r : reports)
    s.Out() << "report " << r.cfg->GetName() << ": " << StateName(*r.cfg, r.state) << "\n";
}

// Changes only what the port will answer later; no notification is sent. It shows the merged
// answer, so values kept from earlier lines appear too.
void Answer(ScriptRunner& s, const Args& a) {
  for (const RouterReport& r :
       ParseReports(s, a, "answer <config> [State=<state>] [<Counter>=<n> ...] [...]")) {
    const TestPortRouterResult answer = UpdateAnswer(r);
    s.Out() << "answer " << r.cfg->GetName() << ":";
    // The state is printed only if the answer holds one; a router that was given nothing but
    // counters may have none.
    if (answer.states.size() > 1) s.Out() << " State=" << StateName(*r.cfg, answer.states[1]);
    for (size_t i = 0; i < answer.counters.size(); ++i)
      if (answer.counters[i])
        s.Out() << " " << qor::core::kTestPortIsisCounters[i] << "=" << answer.counters[i];
    s.Out() << "\n";
  }
}

void EndOfTest(ScriptRunner& s, const Args& a) {
  if (a.size() != 1) s.Fail("usage: end-of-test");
  HostCapture capture;
  // Turns the host's exception into a script failure, which gives it the same form as other errors
  // and lets the "fails" verb expect it.
  try {
    CResultModule::Instance().CollectAndSaveAll();
  } catch (const CQorException& e) {
    s.Fail(std::string("end-of-test failed: ") + e.what());
  }
  ScriptRunner::Settle();
  // Picks the end-of-test requests out of all those captured and joins their ports: the first is
  // preceded by a space and the others by a comma, which gives "asked p1, p2". The wait above lets
  // late requests be included.
  std::string asked;
  for (const HostCapture::Request& r : capture.Requests())
    if (r.name == "ngc_1.GetEndOfTestResults") asked += (asked.empty() ? " " : ", ") + r.port;
  s.Out() << "end-of-test: " << (asked.empty() ? "no port asked" : "asked" + asked) << "\n";
  PrintCalls(s, capture);
}

}  // namespace

// Called by Show. Prints one line per result object and nothing at all when the object has none.
void ShowResults(ScriptRunner& s, const CScriptable& obj) {
  // Result objects under the object and those linked to it as its results.
  ScriptableVec results, linked;
  obj.GetObjects(results, ClassId(qor::core::CResult::CLASS_ID), RelationType::ParentChild());
  obj.GetObjects(linked, CScriptable::CLASS_ID, RelationType::ResultChild());
  // A result can be both a child and linked, so the linked ones are added only if they are not in
  // the list yet. Children come first.
  for (CScriptable* r : linked)
    if (std::find(results.begin(), results.end(), r) == results.end()) results.push_back(r);
  for (CScriptable* r : results) {
    s.Out() << "  result " << s.Describe(*r) << ":";
    bool any = false;
    for (const CMetaProperty* mp : r->GetMetaClass().GetAllProperties()) {
      const Property* value = r->FindProperty(mp->GetPropertyId());
      // Leaves out properties without a value and those whose text is "0", so a result with many
      // idle counters stays readable. any records whether something was printed and selects both
      // the separator and the ending.
      if (!value || value->ToString() == "0") continue;
      s.Out() << (any ? ", " : " ") << mp->GetName() << " " << value->ToString();
      any = true;
    }
    s.Out() << (any ? " (the rest 0)" : " all 0") << "\n";
  }
}

// "pause" and "resume" share a function. The help text names the counters and router states by
// hand, whereas the code takes them from the counter table and the property's enumeration, so a
// change there calls for an edit here.
const VerbFamily kResultVerbs = {
    R"(  subscribe <query> <object> [...]
      Hands the host's result query <query> (a name; the host numbers
      queries from 1) covering the objects to every results handler, then
      brings the subscriptions up to date. Prints each result object the
      query now has ('results of q1: IsisRouterResults "..." of rc1') and
      the routing-core calls the plug-in made ('routing core:
      RegisterStatsResult p1 daemon 0 flags 8 on').
  unsubscribe <query>  /  pause <query>  /  resume <query>
      Drops, pauses or resumes the query, printing the routing-core calls
      made for it.
  simulation on|off
      The host's simulation mode (no test hardware: offline ports count).
  statistics <config> [State=<state>] [<Counter>=<n> ...] [<config> ...]
      Each test port of the router configurations sends a statistics
      notification with a record per router: its protocol state (NONE,
      IDLE, INIT, UP, GR, GR_HELPER) and its 18 counters (TxPtpHelloCount
      .. RxL2PsnpCount); what is not named keeps the value the port last
      reported. The routing core passes it on while the port is registered
      for IS-IS statistics (a subscription covers it); prints 'statistics
      p1: rc1' or why it was not delivered. The port must run the router.
  report <config> <state> [<config> <state> ...]
      The short form for states alone, in the port's state notification
      (taken while the port's state results are registered, from its
      apply on); prints 'report rc1: UP'.
  answer <config> [State=<state>] [<Counter>=<n> ...] [<config> ...]
      Sets what the port answers for the routers at end of test (statistics
      and report set it too) and prints it.
  end-of-test
      Runs the host's end-of-test collection: every results handler asks
      its ports; prints the ports asked and the routing-core calls.
)",
    {{"subscribe", Subscribe},
     {"unsubscribe", Unsubscribe},
     {"pause", PauseResume},
     {"resume", PauseResume},
     {"simulation", Simulation},
     {"statistics", Statistics},
     {"report", Report},
     {"answer", Answer},
     {"end-of-test", EndOfTest}}};

}  // namespace isishost
