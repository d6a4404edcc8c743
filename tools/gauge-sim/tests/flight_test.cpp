// gauge-sim end to end: the program loads the built module, flies the
// shipped flights and writes PNG frames, whose colours are sampled at
// logical points of the instrument's 1000 x 1000 space.
//
// GAUGE_SIM_COMMAND runs another build of the program instead, e.g. the
// Windows one under Wine: its words (separated by blanks) come before the
// arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gdiplus_flat.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;
using gauge_sim_test::RunResult;

constexpr int kSize = 400;
// Sky and earth of the example configuration at day brightness.
constexpr ARGB kSky = 0xFF3232FFu;
constexpr ARGB kEarth = 0xFFC86400u;
constexpr ARGB kBlack = 0xFF000000u;

std::vector<std::string> GaugeSimCommand() {
  const char* command = std::getenv("GAUGE_SIM_COMMAND");
  if (command == nullptr || *command == '\0') return {GAUGE_SIM};
  std::vector<std::string> words;
  std::istringstream in(command);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

RunResult RunGaugeSim(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> all = GaugeSimCommand();
  all.insert(all.end(), args.begin(), args.end());
  return gauge_sim_test::RunProgram(all, log);
}

class Png {
 public:
  explicit Png(const fs::path& path) {
    const std::string name = path.string();
    const std::u16string wide(name.begin(), name.end());
    if (GdipCreateBitmapFromFile(wide.c_str(), &bitmap_) != Ok) bitmap_ = nullptr;
    if (bitmap_ != nullptr) {
      GdipGetImageWidth(bitmap_, &width_);
      GdipGetImageHeight(bitmap_, &height_);
    }
  }
  ~Png() {
    if (bitmap_ != nullptr) GdipDisposeImage(bitmap_);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  bool ok() const { return bitmap_ != nullptr; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }

  // Colour at a point of the logical 1000 x 1000 space.
  ARGB At(float x, float y) const {
    ARGB colour = 0;
    GdipBitmapGetPixel(bitmap_, static_cast<INT>(std::floor(x * width_ / 1000.0f)),
                       static_cast<INT>(std::floor(y * height_ / 1000.0f)), &colour);
    return colour;
  }

 private:
  GpBitmap* bitmap_ = nullptr;
  UINT width_ = 0;
  UINT height_ = 0;
};

unsigned Channel(ARGB colour, int shift) { return (colour >> shift) & 0xFFu; }

class GaugeSim : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ULONG_PTR token = 0;
    GdiplusStartupInput input{1, nullptr, 0, 0};
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  }

  void SetUp() override {
    char dir[] = "/tmp/gauge-sim-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  RunResult Fly(const std::string& flight, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--out", (dir_ / "out").string(), "--size", std::to_string(kSize)};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(flight);
    return RunGaugeSim(args, dir_ / "log.txt");
  }

  // A script of its own for each text.
  std::string Script(const std::string& text) {
    const fs::path path = dir_ / ("test" + std::to_string(++scripts_) + ".flight");
    std::ofstream(path) << text;
    return path.string();
  }

  fs::path Frame(const std::string& name) const { return dir_ / "out" / (name + ".png"); }

  fs::path dir_;
  int scripts_ = 0;
};

const std::string kFlights = GAUGE_SIM_FLIGHTS;

TEST_F(GaugeSim, DefaultFlightShowsSkyAboveAndEarthBelowTheHorizon) {
  const fs::path work = dir_ / "sim";
  const RunResult run = Fly(kFlights + "/default.flight", {"--workdir", work.string()});
  ASSERT_EQ(run.status, 0) << run.output;

  // Points clear of the pitch ladder, its digits and the aircraft symbol.
  struct Sample {
    const char* frame;
    float sky_x, sky_y;
    float earth_x, earth_y;
  } samples[] = {
      {"level", 360, 300, 360, 700},
      // Right bank with the nose up: the horizon runs low and rises to the right.
      {"climb_turn", 760, 240, 760, 760},
      // Nose down: the horizon stands above the centre.
      {"approach", 360, 300, 360, 700},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.frame);
    Png png(Frame(s.frame));
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), static_cast<UINT>(kSize));
    EXPECT_EQ(png.At(s.sky_x, s.sky_y), kSky);
    EXPECT_EQ(png.At(s.earth_x, s.earth_y), kEarth);
  }
  // The horizon moves with the attitude: level is sky at 460, nose down is earth.
  Png level(Frame("level"));
  Png approach(Frame("approach"));
  EXPECT_EQ(level.At(360, 470), kSky);
  EXPECT_EQ(approach.At(360, 470), kEarth);
  Png turn(Frame("climb_turn"));
  EXPECT_EQ(turn.At(300, 700), kSky);  // level would show earth here

  // The data file lay where the gauge looks, and its plain copy is gone.
  EXPECT_TRUE(fs::exists(work / "Drennock/Corvel/Data/Isis.bin"));
  EXPECT_FALSE(fs::exists(work / "Drennock/Corvel/Data/Isis.dll"));
}

TEST_F(GaugeSim, BrightnessClicksChangeTheSampledColours) {
  const RunResult run = Fly(kFlights + "/brightness.flight");
  ASSERT_EQ(run.status, 0) << run.output;
  auto sky = [&](const char* name) {
    Png png(Frame(name));
    EXPECT_TRUE(png.ok()) << name;
    return png.ok() ? png.At(360, 300) : 0u;
  };
  const ARGB day = sky("day");
  const ARGB brighter = sky("day_brighter");
  const ARGB dimmer = sky("day_dimmer");
  EXPECT_EQ(day, kSky);
  EXPECT_NE(brighter, day);
  EXPECT_GT(Channel(brighter, 16), Channel(day, 16));
  EXPECT_EQ(Channel(brighter, 0), 0xFFu);  // blue was full already
  EXPECT_LT(Channel(dimmer, 16), Channel(day, 16));
  EXPECT_LT(Channel(dimmer, 0), Channel(day, 0));
  EXPECT_EQ(sky("off"), kBlack);
  EXPECT_EQ(sky("night"), 0xFF141466u);  // 0.4 of 50,50,255
}

TEST_F(GaugeSim, EveryShippedFlightFlies) {
  int flights = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kFlights)) {
    if (entry.path().extension() != ".flight") continue;
    ++flights;
    SCOPED_TRACE(entry.path().filename().string());
    const RunResult run = Fly(entry.path().string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("frame "), std::string::npos) << run.output;
  }
  EXPECT_GT(flights, 0);
}

TEST_F(GaugeSim, WithoutADataFileTheGaugeReportsAndDrawsNothing) {
  const RunResult run = Fly(Script("power on\nfly 1\nframe f\n"), {"--data", "none"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("0x100C5"), std::string::npos) << run.output;
  Png png(Frame("f"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.At(360, 300), kBlack);  // the image as the simulator made it
  EXPECT_EQ(png.At(360, 700), kBlack);
}

TEST_F(GaugeSim, RefusesWhatItCannotFly) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"script error", {Script("step 0.1\nfly 1\nwobble\n")}, 1, ":3: unknown command"},
      {"frame before flying", {Script("frame early\n")}, 1, ":1: no frame flown"},
      {"no such script", {(dir_ / "missing.flight").string()}, 1, "cannot read"},
      {"no such module", {"--module", (dir_ / "none.so").string(), Script("fly 1\n")}, 1, "cannot load"},
      {"no such data file", {"--data", (dir_ / "none.bin").string(), Script("fly 1\n")}, 1, "cannot lay"},
      {"unknown option", {"--fast", Script("fly 1\n")}, 2, "unknown option --fast"},
      {"bad size", {"--size", "3x3", Script("fly 1\n")}, 2, "--size"},
      {"no script", {}, 2, "no flight script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunGaugeSim(c.args, dir_ / "log.txt");
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(GaugeSim, HelpDocumentsTheFlightScript) {
  const RunResult run = RunGaugeSim({"--help"}, dir_ / "log.txt");
  EXPECT_EQ(run.status, 0);
  for (const char* word :
       {"step SECONDS", "token N VALUE", "token N int", "token N text", "expr VALUE EXPRESSION", "power on",
        "fly SECONDS", "click up", "frame NAME", "--out", "--size", "--data", "--workdir", "--module"}) {
    EXPECT_NE(run.output.find(word), std::string::npos) << word;
  }
}

}  // namespace
