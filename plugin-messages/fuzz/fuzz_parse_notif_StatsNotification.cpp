/*
 * Feeds a fuzzer-built reply to the notification parser and traps if a Tm_exception leaves the
 * caller's entries altered.
 */
#include "FuzzMessage.h"
#include "ngc_1_bll/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const Message reply = fuzz::Builder(in).reply();
  fuzz::Exercise(reply);
  // One default entry, so clearing the list before throwing is noticed.
  std::vector<ngc_1_bll::StatsNotificationEntry> entries(1);
  const auto before = entries;
  try {
    ngc_1_bll::parse_notif_StatsNotification(reply, entries);
  } catch (const Tm_exception&) {
    if (entries != before) __builtin_trap();  // a refused reply changes nothing
  }
  return 0;
}
