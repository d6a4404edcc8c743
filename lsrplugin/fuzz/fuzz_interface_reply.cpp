// The interface reply and the handle bookkeeping behind it: whatever the
// port answers, a handle the engine held stays held or is queued for
// deletion, an accepted reply gives each pending interface its handle, and
// the post-apply wait no longer waits for the port.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "FuzzMessage.h"
#include "FuzzTree.h"
#include "ngc_1_bll/Messages.h"
#include "qor/framework/Exceptions.h"

namespace {

using Engine = IsisProtocolConfigImpl;
using qor::framework::CScriptable;

std::multiset<uint32_t> HeldOrQueued(Engine& e, qor::core::CPort* port) {
  std::multiset<uint32_t> out;
  for (Engine::PortHandleMaps* maps :
       {&e.Ipv4IfHandles, &e.Ipv6GlobalIfHandles, &e.Ipv6LinkLocalIfHandles, &e.RouterIdIfHandles}) {
    auto it = maps->find(port);
    if (it == maps->end()) continue;
    for (const auto& entry : it->second) out.insert(entry.second.Handle);
  }
  auto queued = e.HandlesToDelete.find(port);
  if (queued != e.HandlesToDelete.end()) out.insert(queued->second.begin(), queued->second.end());
  return out;
}

Engine::PortHandleMaps* MapOf(Engine& e, CScriptable* iface) {
  if (dynamic_cast<qor::core::CIpv4If*>(iface)) return &e.Ipv4IfHandles;
  if (auto* v6 = dynamic_cast<qor::core::CIpv6If*>(iface))
    return v6->GetAddress().IsLinkLocalAddr() ? &e.Ipv6LinkLocalIfHandles : &e.Ipv6GlobalIfHandles;
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Tree& t = fuzz::TheTree();
  Engine& e = GetIsisProtocolConfigImpl();
  fuzz::ForgetPorts(e);
  fuzz::Input in(data, size);
  qor::core::CPort* port = t.port;
  const fuzz::TreeRouter& r0 = t.routers[0];
  const fuzz::TreeRouter& r1 = t.routers[1];

  // The stacks of the port's last interface request (one of them not IP, one twice).
  const std::pair<CScriptable*, CScriptable*> stacks[] = {{r0.cfg, r0.ipv4},      {r0.cfg, r0.eth},
                                                          {r1.cfg, r1.ipv4},      {r1.cfg, r1.global},
                                                          {r1.cfg, r1.linkLocal}, {r0.cfg, r0.ipv4}};
  const uint8_t shape = in.byte();
  std::vector<Engine::PendingInterface> pending;
  for (int i = 0; i < 6; ++i)
    if (shape & (1u << i)) pending.push_back({stacks[i].first, stacks[i].second, false});
  e.PendingInterfaces[port] = pending;

  // Handles given by earlier replies.
  const uint8_t held = in.byte();
  const std::pair<CScriptable*, CScriptable*> owners[] = {
      {r0.cfg, r0.ipv4}, {r1.cfg, r1.ipv4}, {r1.cfg, r1.global}, {r1.cfg, r1.linkLocal}};
  for (int i = 0; i < 4; ++i)
    if (held & (1u << i))
      (*MapOf(e, owners[i].second))[port][owners[i].first] = {owners[i].second, 1000u + i};
  if (held & 0x10) e.HandlesToDelete[port].push_back(900);
  if (held & 0x20) e.LastHandleLists[port] = {1000, 1001, 900};
  const std::multiset<uint32_t> before = HeldOrQueued(e, port);

  const uint8_t flags = in.byte();
  const bool waited = flags & 1;
  if (waited) e.InterfaceReplyDone[port] = false;
  void* context = fuzz::Context(flags >> 1, t);

  Message reply;
  if (flags & 0x80) {
    // A well-formed reply with a fuzzed number of handles.
    reply.clear(TMG_DEFAULT);
    reply.set_msg_type((flags & 0x40) ? TMT_REQUEST : TMT_REPLY);
    auto* handles = new Tm_array;
    for (int n = in.byte() % 8; n > 0; --n) handles->add_member(in.number<uint32_t>() % 2048);
    reply.add_member_and_own(TMG_DEFAULT, "ilHandleList", handles);
  } else {
    reply = fuzz::Builder(in).reply();
  }

  bool accepted = true;
  try {
    e.ParseResponseConfigIf(0, reply, context);
  } catch (const qor::framework::CQorException&) {
    accepted = false;
  } catch (const Tm_exception&) {
    accepted = false;
  }

  // Nothing is lost: what was held is still held, or queued for deletion.
  const std::multiset<uint32_t> after = HeldOrQueued(e, port);
  for (uint32_t h : before)
    if (after.count(h) < before.count(h)) __builtin_trap();
  // A reply of the port, however bad, ends the wait for it.
  if (waited && context == static_cast<CScriptable*>(port) && !e.InterfaceReplyDone.at(port))
    __builtin_trap();
  if (accepted) {
    if (context != static_cast<CScriptable*>(port)) __builtin_trap();
    std::vector<uint32_t> handles;
    ngc_1_bll::parse_resp_ConfigInterfaces(reply, handles);
    if (handles.size() != pending.size() || e.LastHandleLists.at(port) != handles) __builtin_trap();
    // Each IP stack's owner holds the handle of its last stack of that kind.
    std::map<std::pair<Engine::PortHandleMaps*, CScriptable*>, uint32_t> expected;
    for (size_t n = 0; n < pending.size(); ++n)
      if (Engine::PortHandleMaps* maps = MapOf(e, pending[n].Interface))
        expected[{maps, pending[n].Owner}] = handles[n];
    for (const auto& [key, handle] : expected)
      if ((*key.first)[port].at(key.second).Handle != handle) __builtin_trap();
  }
  return 0;
}
