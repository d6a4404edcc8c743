// The IS-IS configuration reply: whatever the port answers, the routers
// whose children a send marked clean are settled (kept clean only when the
// port accepted, dirty again otherwise), and a refusal is the command error
// of the port.
#include <string>

#include "FuzzMessage.h"
#include "FuzzTree.h"
#include "qor/framework/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Tree& t = fuzz::TheTree();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  fuzz::ForgetPorts(e);
  fuzz::Input in(data, size);
  qor::isis::CIsisRouterConfig* a = t.routers[0].cfg;
  qor::isis::CIsisRouterConfig* b = t.routers[1].cfg;
  a->SetIsRtrChildAttrDirty(false);
  b->SetIsRtrChildAttrDirty(false);

  // Which routers the sends to the port cleared (one handle names nothing).
  const uint8_t sent = in.byte();
  const uint32_t portHandle = t.port->GetObjectHandle();
  if (sent & 1) e.DirtyClearedRouters[portHandle].insert(a->GetObjectHandle());
  if (sent & 2) e.DirtyClearedRouters[portHandle].insert(b->GetObjectHandle());
  if (sent & 4) e.DirtyClearedRouters[portHandle].insert(0xFFFFFFF0u);
  void* context = fuzz::Context(sent >> 3, t);

  Message reply;
  const uint8_t form = in.byte();
  if (form & 1) {
    static const char* const kStatus[] = {"Success", "Failure", "", "success"};
    reply.clear(TMG_DEFAULT);
    reply.set_msg_type((form & 2) ? TMT_REQUEST : TMT_REPLY);
    if (form & 4) reply.add_member(TMG_DEFAULT, "status", kStatus[(form >> 3) % 4]);
  } else {
    reply = fuzz::Builder(in).reply();
  }

  enum { ACCEPTED, REFUSED, BAD } outcome = ACCEPTED;
  try {
    e.ParseResponseConfigIsis(0, reply, context);
  } catch (const qor::framework::CCommandErrorException& ex) {
    outcome = REFUSED;
    if (std::string(ex.what()) != "Failed to configure ISIS on port " + t.port->GetName()) __builtin_trap();
  } catch (const qor::framework::CQorException&) {
    outcome = BAD;
  }

  if (context != static_cast<qor::framework::CScriptable*>(t.port)) {
    // No port to settle for: nothing changes.
    if (outcome != BAD || a->GetIsRtrChildAttrDirty() || b->GetIsRtrChildAttrDirty()) __builtin_trap();
    return 0;
  }
  if (e.DirtyClearedRouters.count(portHandle)) __builtin_trap();
  const bool dirty = outcome != ACCEPTED;
  if (a->GetIsRtrChildAttrDirty() != (dirty && (sent & 1))) __builtin_trap();
  if (b->GetIsRtrChildAttrDirty() != (dirty && (sent & 2))) __builtin_trap();
  return 0;
}
