/*
 * Fills records from a received Tm_struct, one read overload per type;
 * parse_notif_StatsNotification enters through the one for StatsNotificationEntry.
 */
#include "Codec.h"
#include "ngc_1_bll/Writers.h"

namespace ngc_1_bll {

// The address type goes through read_address, unlike the types below, which share read_all.
void read(const Tm_struct& s, Ipv4Address_t& r) { codec::read_address(s, r.address); }

#define NGC1_READER(Type) \
  void read(const Tm_struct& s, Type& r) { codec::read_all(s, r); }

NGC1_READER(RoutingResult_t)
NGC1_READER(ChildObjectConfig_t)
NGC1_READER(BgpResult)
NGC1_READER(IsisResult)
NGC1_READER(RsvpResult)
NGC1_READER(RsvpLspResult)
NGC1_READER(RipResult)
NGC1_READER(Ospfv2Result)
NGC1_READER(Ospfv3Result)
NGC1_READER(LdpResult)
NGC1_READER(LdpLspResult)
NGC1_READER(StatsNotificationEntry)

#undef NGC1_READER

}  // namespace ngc_1_bll
