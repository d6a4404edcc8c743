// Any text as the instrument's configuration section: IsisDisplay::ReadConfig
// reads every key of it, whatever values come out build the geometry, and
// frames are drawn, at rest and with the flight values moved. Nothing may
// crash, hang, or read or write out of bounds, whatever a key holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "instrument_harness.h"

namespace {

constexpr std::uint32_t kTokenIndicatedAirspeed = 61;
constexpr std::uint32_t kTokenAltitude = 74;
constexpr std::uint32_t kTokenHeading = 81;
constexpr std::uint32_t kTokenVerticalSpeed = 65;
constexpr std::uint32_t kTokenApHeadingHold = 106;
constexpr std::uint32_t kTokenIlsValid = 852;
constexpr std::uint32_t kTokenIlsSecondValid = 851;
constexpr std::uint32_t kTokenMarker = 354;
constexpr std::uint32_t kTokenRadioHeight = 614;
constexpr std::uint32_t kTokenFlightDirectorOn = 792;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string keys(reinterpret_cast<const char*>(data), size);
  test_support::InstrumentHarness h(200, 200, keys);
  h.DrawFrame();
  // Pitched, not banked: a banked frame makes libgdiplus lose a copy of a
  // clip region, which only full (slow) stacks tell apart from a leak of the
  // gauge's own (scripts/lsan.supp); the tests draw banked frames.
  h.SetAttitude(12.0, 0.0);
  for (std::uint32_t token :
       {kTokenApHeadingHold, kTokenIlsValid, kTokenIlsSecondValid, kTokenFlightDirectorOn}) {
    h.SetToken(token, 1);
  }
  h.SetToken(kTokenIndicatedAirspeed, 250);
  h.SetToken(kTokenAltitude, 12995);
  h.SetToken(kTokenHeading, 358);
  h.SetToken(kTokenVerticalSpeed, 2500);
  h.SetToken(kTokenMarker, 2);
  h.SetToken(kTokenRadioHeight, 300);
  h.DrawFrame();
  return 0;
}
