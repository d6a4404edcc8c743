// The reply to an interface deletion: whatever the port answers, the handler
// accepts a reply of its port, refuses anything else with its error, and
// changes none of the engine's bookkeeping.
#include "FuzzMessage.h"
#include "FuzzTree.h"
#include "qor/framework/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Tree& t = fuzz::TheTree();
  IsisProtocolConfigImpl& e = GetIsisProtocolConfigImpl();
  fuzz::ForgetPorts(e);
  fuzz::Input in(data, size);
  e.HandlesToDelete[t.port] = {5};
  e.LastHandleLists[t.port] = {5, 6};
  e.Ipv4IfHandles[t.port][t.routers[0].cfg] = {t.routers[0].ipv4, 6};
  // The first byte: bit 0 a request instead of a reply, the context above.
  const uint8_t head = in.byte();
  void* context = fuzz::Context(head >> 1, t);
  Message reply = fuzz::Builder(in).reply();
  if (head & 1) reply.set_msg_type(TMT_REQUEST);

  bool accepted = true;
  try {
    e.ParseResponseDeleteConfigIf(0, reply, context);
  } catch (const qor::framework::CQorException&) {
    accepted = false;
  }
  const bool good =
      context == static_cast<qor::framework::CScriptable*>(t.port) && reply.get_msg_type() == TMT_REPLY;
  if (accepted != good) __builtin_trap();
  if (e.HandlesToDelete.at(t.port) != std::vector<uint32_t>{5} ||
      e.LastHandleLists.at(t.port) != std::vector<uint32_t>{5, 6} ||
      e.Ipv4IfHandles.at(t.port).at(t.routers[0].cfg).Handle != 6)
    __builtin_trap();
  return 0;
}
