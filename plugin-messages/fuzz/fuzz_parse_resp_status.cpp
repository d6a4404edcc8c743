/*
 * Checks parse_resp_status against a separate lookup of the same member, in both directions.
 */
#include "FuzzMessage.h"
#include "ngc_1_bll/EnumMaps.h"
#include "ngc_1_bll/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const Message reply = fuzz::Builder(in).reply();
  fuzz::Exercise(reply);
  int status = 0;
  ngc_1_bll::parse_resp_status(reply, status);  // never throws
  // Success only for the text "Success" itself.
  const Tm_value* v = reply.get_group(TMG_DEFAULT).find_member("status");
  // The type test must precede the static_cast; a missing or non-string status counts as no
  // success.
  const bool success =
      v && v->get_value_type() == TMV_STRING && static_cast<const Tm_string*>(v)->get() == "Success";
  if ((status == 0) != success) __builtin_trap();
  return 0;
}
