#include <gtest/gtest.h>

#include "instrument_harness.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {
using test_support::InstrumentHarness;

TEST(AttitudeSmoke, SavesPicture) {
  InstrumentHarness h(1000, 1000, "AttitudeShape=CIRCLE\nAttitudeFrame=FULL");
  h.SetAttitude(5, 20);
  h.SetToken(792, 1);
  h.DrawFrame();
  h.canvas().SavePng("/tmp/h7scratch/smoke.png");
}
}  // namespace
