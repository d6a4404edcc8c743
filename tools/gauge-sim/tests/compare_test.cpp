// gauge-sim-compare: what it counts as differing, the image it writes, and
// what it refuses.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdiplus_flat.h"
#include "run_program.h"

namespace {

namespace fs = std::filesystem;

// The layout is alpha, red, green, blue from the top byte down: opaque, red and green 0x32, blue
// 0xFF. Changing the last digit therefore alters blue alone.
constexpr ARGB kSky = 0xFF3232FFu;

class Compare : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ULONG_PTR token = 0;
    GdiplusStartupInput input{1, nullptr, 0, 0};
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  }
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char dir[] = "/tmp/gauge-sim-compare-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    dir_ = dir;
    fs::create_directories(dir_ / "a");
    fs::create_directories(dir_ / "b");
  }
  void TearDown() override {
    // With an error_code remove_all does not throw on a file it cannot delete, so a failed
    // clean-up leaves the test's result alone.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A frame of one colour with the listed pixels set to another.
  void WriteFrame(const fs::path& path, int w, int h, ARGB fill,
                  const std::vector<std::pair<int, int>>& marks = {}, ARGB mark = 0xFFFFFFFFu) {
    GpBitmap* bitmap = nullptr;
    // A null pixel pointer makes GDI+ allocate the pixels itself, so the stride can be 0.
    ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) GdipBitmapSetPixel(bitmap, x, y, fill);
    }
    for (const auto& m : marks) GdipBitmapSetPixel(bitmap, m.first, m.second, mark);
    // EXPECT, not ASSERT: a failed save must not return before the bitmap is disposed of.
    EXPECT_EQ(GdipSaveImageToFile(bitmap, path.u16string().c_str(), &kPngEncoderClsid, nullptr), Ok);
    GdipDisposeImage(bitmap);
  }

  gauge_sim_test::RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), GAUGE_SIM_COMPARE);
    return gauge_sim_test::RunProgram(args, dir_ / "log.txt");
  }

  fs::path dir_;
};

TEST_F(Compare, CountsTheDifferingPixelsAndSetsTheFramesSideBySide) {
  WriteFrame(dir_ / "a/same.png", 20, 10, kSky);
  WriteFrame(dir_ / "b/same.png", 20, 10, kSky);
  // One channel off by one counts as much as a different colour.
  WriteFrame(dir_ / "a/two.png", 20, 10, kSky, {{3, 4}, {19, 9}}, 0xFF3232FEu);
  WriteFrame(dir_ / "b/two.png", 20, 10, kSky);
  // This frame has no partner in b. It must be passed over without failing the run, so below
  // neither a line of output nor an image may name it.
  WriteFrame(dir_ / "a/only_here.png", 20, 10, kSky);

  const auto run = Run({(dir_ / "a").string(), (dir_ / "b").string(), (dir_ / "out").string()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("same: 0.00% of pixels differ (0 of 200)"), std::string::npos) << run.output;
  // Two marked pixels of 20 x 10 = 200 make 1.00%.
  EXPECT_NE(run.output.find("two: 1.00% of pixels differ (2 of 200)"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("only_here"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::exists(dir_ / "out/summary.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "out/only_here.png"));

  GpBitmap* side = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile((dir_ / "out/two.png").u16string().c_str(), &side), Ok);
  UINT w = 0;
  UINT h = 0;
  GdipGetImageWidth(side, &w);
  GdipGetImageHeight(side, &h);
  EXPECT_EQ(w, 60u);  // first, second, difference
  EXPECT_EQ(h, 10u);
  // The three panes are each 20 wide, so pixel (3, 4) of the frames is found at x = 3, 23 and 43.
  auto at = [&](int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(side, x, y, &c);
    return c;
  };
  EXPECT_EQ(at(3, 4), 0xFF3232FEu);   // the first frame
  EXPECT_EQ(at(23, 4), kSky);         // the second
  EXPECT_EQ(at(43, 4), 0xFF400000u);  // a difference of 1: the dimmest red
  // Here x = 44 is 40 + 4, an unmarked pixel. A quarter of 0x32 (50) is 12, or 0x0C, and a quarter
  // of 0xFF (255) is 63, or 0x3F; alpha stays full.
  EXPECT_EQ(at(44, 4), 0xFF0C0C3Fu);  // equal: the first frame at a quarter
  GdipDisposeImage(side);
}

TEST_F(Compare, RefusesWhatItCannotCompare) {
  WriteFrame(dir_ / "a/f.png", 20, 10, kSky);
  WriteFrame(dir_ / "b/f.png", 10, 10, kSky);
  WriteFrame(dir_ / "a/g.png", 20, 10, kSky);
  fs::create_directories(dir_ / "empty");
  // Status 1 stands for a comparison that could not be made, 2 for a wrong command line. The text
  // in says need only occur somewhere in the output.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"sizes differ",
       {(dir_ / "a").string(), (dir_ / "b").string(), (dir_ / "out").string()},
       1,
       "f: the frames differ in size"},
      {"nothing in common",
       {(dir_ / "a").string(), (dir_ / "empty").string(), (dir_ / "out").string()},
       1,
       "no frame of"},
      {"no such directory",
       {(dir_ / "none").string(), (dir_ / "b").string(), (dir_ / "out").string()},
       1,
       "no frame of"},
      {"two directories only", {(dir_ / "a").string(), (dir_ / "b").string()}, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

}  // namespace
