// The ILS deviation scales drawn on a bitmap: when they are drawn, and where.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "instrument_harness.h"

namespace {

using test_support::InstrumentHarness;
using test_support::kGreen;
using test_support::kRed;
using test_support::MaybeSave;

constexpr std::uint32_t kTokenIlsValid = 852;
constexpr std::uint32_t kTokenIlsSecondValid = 851;
constexpr std::uint32_t kTokenGlideslope = 850;
constexpr std::uint32_t kTokenLocalizer = 849;

const std::string kIlsKeys =
    "ILSScaleColor=0,255,0\nILSScaleThickness=4\nILSIndicatorColor=255,0,0\n"
    "ILSIndicatorThickness=6\n";

// Centre lines of the two scales: vertical scale about (850, 500), horizontal
// about (500, 850), half length 30.
bool ScalesDrawn(InstrumentHarness& h) {
  const bool vertical = h.At(838, 500) == kGreen;
  const bool horizontal = h.At(500, 838) == kGreen;
  EXPECT_EQ(vertical, horizontal);
  return vertical && horizontal;
}

struct IlsCase {
  const char* mode;
  double valid;
  double second_valid;
  bool drawn;
};

class IlsDisplay : public ::testing::TestWithParam<IlsCase> {};

TEST_P(IlsDisplay, DrawsWhenTheModeAndSignalsSaySo) {
  const IlsCase& c = GetParam();
  InstrumentHarness h(1000, 1000, kIlsKeys + "ILSDisplay=" + c.mode + "\n");
  h.SetToken(kTokenIlsValid, c.valid);
  h.SetToken(kTokenIlsSecondValid, c.second_valid);
  h.DrawFrame();
  EXPECT_EQ(ScalesDrawn(h), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Modes, IlsDisplay,
                         ::testing::Values(IlsCase{"ALWAYS", 0, 0, true}, IlsCase{"ON_SIGNAL", 1, 1, true},
                                           IlsCase{"ON_SIGNAL", 1, 0, false},
                                           IlsCase{"ON_SIGNAL", 0, 1, false},
                                           IlsCase{"ON_SIGNAL", 0, 0, false}, IlsCase{"NEVER", 1, 1, false}));

TEST(Ils, DotsAndIndicatorsFollowTheBoxesAndDeviations) {
  InstrumentHarness h(1000, 1000, kIlsKeys + "ILSDisplay=ALWAYS\n");
  // Half a dot scale down on the glide slope, a full one left on the localizer.
  h.SetToken(kTokenGlideslope, 0.5);
  h.SetToken(kTokenLocalizer, -1.0);
  h.DrawFrame();
  MaybeSave(h, "ils");
  const auto& ils = h.gauge().ils;
  EXPECT_FLOAT_EQ(ils.vertical_spacing, 120.0f);
  EXPECT_FLOAT_EQ(ils.horizontal_spacing, 120.0f);
  // Circle dots of radius 0.7 s = 21 at 2 spacings either side.
  EXPECT_EQ(h.At(850 + 21, 500 - 240), kGreen);
  EXPECT_EQ(h.At(850 - 21, 500 + 120), kGreen);
  EXPECT_EQ(h.At(500 + 240, 850 - 21), kGreen);
  EXPECT_EQ(h.At(500 - 120, 850 + 21), kGreen);
  // Diamonds of half-diagonal 30: glide slope at 500 + 2 x 0.5 x 120,
  // localizer at 500 - 2 x 120; sampled on an upper-right edge.
  EXPECT_EQ(h.At(850 + 15, 620 - 15), kRed);
  EXPECT_EQ(h.At(260 + 15, 850 - 15), kRed);

  // Moved boxes move the scales.
  InstrumentHarness moved(1000, 1000,
                          kIlsKeys +
                              "ILSDisplay=ALWAYS\nILSVerticalBox=700,100,800,600\n"
                              "ILSHorizontalBox=100,700,600,800\n");
  moved.DrawFrame();
  EXPECT_FLOAT_EQ(moved.gauge().ils.vertical_spacing, 100.0f);
  EXPECT_EQ(moved.At(750 - 12, 350), kGreen);
  EXPECT_EQ(moved.At(350, 750 - 12), kGreen);
}

}  // namespace
