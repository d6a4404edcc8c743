/*
 * Parses a fuzzer-built reply into a handle list and traps on a wrong count or on handles changed
 * by a refusal.
 */
#include "FuzzMessage.h"
#include "ngc_1_bll/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const Message reply = fuzz::Builder(in).reply();
  fuzz::Exercise(reply);
  // Not empty at the start, so clearing before a throw shows.
  std::vector<uint32_t> handles{1, 2};
  try {
    ngc_1_bll::parse_resp_ConfigInterfaces(reply, handles);
    if (int(handles.size()) != reply.get_member_array(TMG_DEFAULT, "ilHandleList").get_member_count())
      __builtin_trap();
  } catch (const Tm_exception&) {
    if (handles != std::vector<uint32_t>{1, 2}) __builtin_trap();  // a refused reply changes nothing
  }
  return 0;
}
