// This stand-in host's texts of the routing core's user messages. Names
// are quoted so that where an argument starts and ends shows in the line.
#include "qor/travex/UserMessages.h"

#include "qor/framework/Resource.h"

namespace qor::travex {

// Each message id is paired with its text, where {1}, {2} and so on are argument numbers counted
// from one. They need not appear in order: kDuplicateRouterId shows {2}, the id, before {1}, the
// ports, and kGatewayUnreachable shows {4} before {3}. Renumbering a text therefore changes which
// argument appears where. In kStartStopFailed, {1} and {2} touch, so any space between them has to
// come with the arguments.
const std::vector<std::pair<uint64_t, std::string>>& GetUserMessageTexts() {
  using namespace messages;
  // Built on the first call and deliberately never deleted, so the returned reference stays valid
  // until the process ends, even for code that runs during static destruction.
  static const auto* texts = new std::vector<std::pair<uint64_t, std::string>>{
      {kMulticastMac, "Router \"{1}\" on port \"{2}\" has a multicast source MAC address."},
      {kSeveralIpv4Ifs, "Router \"{1}\" on port \"{2}\" uses more than one IPv4 interface."},
      {kNoIpv4If, "Router \"{1}\" on port \"{2}\" uses no IPv4 interface."},
      {kNotTwoIpv6Ifs, "Router \"{1}\" on port \"{2}\" must use exactly two IPv6 interfaces."},
      {kIpv6LinkLocalPair,
       "Router \"{1}\" on port \"{2}\" needs one link-local and one global IPv6 interface."},
      {kDuplicateRouterId, "Router id {2} is used more than once on ports \"{1}\"."},
      {kReconfigUnfinished, "Port \"{1}\" has not finished reconfiguring its protocol stack."},
      {kInvalidAddress, "Address {1} of {2} router \"{3}\" on port \"{4}\" cannot be used."},
      {kGatewayIsNetwork, "Gateway {1} of {2} router \"{3}\" on port \"{4}\" is a network address."},
      {kStartStopFailed, "The routing core could not {1}{2}."},
      {kEstablishFailed, "The routing core could not establish {1}."},
      {kAdvertiseFailed, "The routing core could not advertise {1}."},
      {kConfigRefused, "Port \"{2}\" refused the {1} configuration."},
      {kGatewayUnreachable, "Router \"{1}\" on port \"{2}\" cannot reach gateway {4} from address {3}."},
      {kGreBehindRouter, "Router \"{1}\" on port \"{2}\" has a GRE interface and a router in front of it."},
      {kGatewayFixed,
       "Router \"{1}\" on port \"{2}\" now uses gateway {3} of router \"{4}\" in front of it."},
      {kEventLogLimit, "At most {1} configurations log events; the others stay off."},
      {kLinkLayerMismatch, "Port \"{1}\" cannot carry the link layer of router \"{2}\"."},
      {kControlStarting, "{1} on port \"{2}\" begins."},
      {kControlFailed, "{1} on port \"{2}\" failed."},
      {kControlFinished, "{1} on port \"{2}\" is done."},
      {kCommandNotEnabled, "{1} is enabled on none of the selected {2} objects."},
      {kBfdNotPresent, "Router \"{1}\" on port \"{2}\" enables BFD but has no BFD configuration."},
      {kBfdNotEnabled, "Port \"{1}\": router \"{2}\" has a BFD configuration that no protocol enables."},
      {kDeleteRefused, "Port \"{2}\" refused the {1} deletion."},
      {kIpv4MappedAddress, "Router \"{1}\" on port \"{2}\": address {3} is IPv4-mapped."},
      {kIpv4MappedGateway, "Router \"{1}\" on port \"{2}\": gateway {3} is IPv4-mapped."},
  };
  return *texts;
}

// Hands each text to the resource manager under its id. This has to run before a message is looked
// up there, and a new message needs only its entry in the table above.
void RegisterUserMessageTexts() {
  for (const auto& [id, text] : GetUserMessageTexts())
    qor::framework::CResourceManager::Instance().AddStringResource(id, text);
}

}  // namespace qor::travex
