// gauge-sim end to end: the program loads the built module, flies the
// shipped flights and writes PNG frames, whose colours are sampled at
// logical points of the instrument's 1000 x 1000 space.
//
// GAUGE_SIM_COMMAND runs another build of the program instead, e.g. the
// Windows one under Wine: its words (separated by blanks) come before the
// arguments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // A failed load is a failed run, unless the flight is meant to show it.
  const RunResult failed = Fly(Script("power on\nfly 1\nframe f\n"), {"--data", "none"});
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("0x100C5"), std::string::npos) << failed.output;

  const RunResult run =
      Fly(Script("power on\nfly 1\nframe f\n"), {"--data", "none", "--expect-load-failure"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("0x100C5"), std::string::npos) << run.output;
  Png png(Frame("f"));
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.At(360, 300), kBlack);  // the image as the simulator made it
  EXPECT_EQ(png.At(360, 700), kBlack);

  // Expected, but the configuration loaded: that is no pass either.
  const RunResult loaded = Fly(Script("fly 1\n"), {"--expect-load-failure"});
  EXPECT_EQ(loaded.status, 1) << loaded.output;
  EXPECT_NE(loaded.output.find("the configuration loaded"), std::string::npos) << loaded.output;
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
      {"a directory as the flight", {dir_.string()}, 1, "is a directory"},
      {"an endless flight", {"/dev/zero"}, 1, "longer than a flight script"},
      {"a number for a text token", {Script("token 47 1\nfly 1\n")}, 1, ":1: token 47 is a text"},
      {"a text token flown", {Script("fly 1 56=2\n")}, 1, ":1: token 56 is a text"},
      {"too many frames", {Script("step 0.0001\nfly 3600\n")}, 1, ":2: the script asks for more than"},
      {"a step that overflows", {Script("step 1e-300\nfly 3600\n")}, 1, ":2: the script asks for more than"},
      {"a rejected data file", {"--data", Script("not a data file\n"), Script("fly 1\n")}, 1, "0x100C5"},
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

// The temporary working directory goes whichever way the run ends: after a
// failure and after a fatal signal too.
class GaugeSimTemporary : public GaugeSim {
 protected:
  void SetUp() override {
    if (std::getenv("GAUGE_SIM_COMMAND") != nullptr) GTEST_SKIP() << "another build's temporary directory";
    GaugeSim::SetUp();
    tmp_ = dir_ / "tmp";
    fs::create_directories(tmp_);
    const char* old = std::getenv("TMPDIR");
    if (old != nullptr) old_tmpdir_ = old;
    had_tmpdir_ = old != nullptr;
    ::setenv("TMPDIR", tmp_.c_str(), 1);
  }
  void TearDown() override {
    if (had_tmpdir_) {
      ::setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    GaugeSim::TearDown();
  }
  bool TmpEmpty() const { return fs::is_empty(tmp_); }

  fs::path tmp_;
  std::string old_tmpdir_;
  bool had_tmpdir_ = false;
};

TEST_F(GaugeSimTemporary, RemovedAfterAFailedRun) {
  const std::string flights[] = {Script("fly 1\nframe ok\n"), Script("fly 1\nclick up\nframe\n"),
                                 Script("frame early\n")};
  for (const std::string& flight : flights) {
    const RunResult run = Fly(flight);
    EXPECT_TRUE(TmpEmpty()) << run.output;
  }
  const RunResult rejected = Fly(Script("fly 1\n"), {"--data", Script("not a data file\n")});
  EXPECT_EQ(rejected.status, 1) << rejected.output;
  EXPECT_TRUE(TmpEmpty());
}

TEST_F(GaugeSimTemporary, RemovedWhenTheRunIsKilled) {
  const std::string flight = Script("power on\nfly 3600\n");
  std::vector<std::string> command = {GAUGE_SIM, "--out", (dir_ / "out").string(), flight};
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // Wait until the gauge has its configuration (the data file laid and the
  // plain copy gone), then stop the run as an operator would.
  bool flying = false;
  for (int i = 0; i < 600 && !flying; ++i) {
    for (const fs::directory_entry& e : fs::directory_iterator(tmp_)) {
      const fs::path data = e.path() / "Drennock/Corvel/Data";
      flying = fs::exists(data / "Isis.bin") && !fs::exists(data / "Isis.dll");
    }
    if (!flying) ::usleep(50 * 1000);
  }
  ::usleep(200 * 1000);
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(flying);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(TmpEmpty());
}

TEST_F(GaugeSim, HelpDocumentsTheFlightScript) {
  const RunResult run = RunGaugeSim({"--help"}, dir_ / "log.txt");
  EXPECT_EQ(run.status, 0);
  for (const char* word :
       {"step SECONDS", "token N VALUE", "token N int", "token N text", "expr VALUE EXPRESSION", "power on",
        "fly SECONDS", "click up", "frame NAME", "--out", "--size", "--data", "--workdir", "--module",
        "--expect-load-failure", "100000 frames", "Tokens 19, 47, 56 and 839"}) {
    EXPECT_NE(run.output.find(word), std::string::npos) << word;
  }
}

}  // namespace
