// gauge-sim-compare: sets the frames of two flights side by side, e.g. the
// same flight flown by the Linux build and by the Windows build under Wine.
// For each PNG of the first directory that the second one has too it writes
// OUT/NAME.png (first frame, second frame, difference) and prints the share
// of pixels that differ.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "gdiplus_flat.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: gauge-sim-compare FIRST_DIR SECOND_DIR OUT_DIR\n"
    "\n"
    "For every NAME.png in FIRST_DIR that SECOND_DIR has too, writes\n"
    "OUT_DIR/NAME.png: the first frame, the second frame and their difference\n"
    "side by side. In the difference, pixels that are equal show the first\n"
    "frame dimmed, pixels that differ are red, the brighter the larger the\n"
    "largest channel difference. Prints, and writes to OUT_DIR/summary.txt,\n"
    "the share of differing pixels of each frame.\n"
    "\n"
    "Exit status: 0 compared, 1 a frame is missing, unreadable or of another\n"
    "size, or nothing was compared, 2 bad usage.\n";

// Owns one GDI+ bitmap read from a file. A file that cannot be read leaves a null pointer and a
// size of 0 x 0, so ok() must be asked before the pixels are. Copying is deleted because two
// owners would dispose of the same bitmap.
class Frame {
 public:
  explicit Frame(const fs::path& path) {
    // GDI+ takes file names as UTF-16 on either system.
    const std::u16string wide = path.u16string();
    // Put back to null on failure, since ok() and the destructor go by the pointer alone.
    if (GdipCreateBitmapFromFile(wide.c_str(), &bitmap_) != Ok) bitmap_ = nullptr;
    if (bitmap_ != nullptr) {
      GdipGetImageWidth(bitmap_, &width_);
      GdipGetImageHeight(bitmap_, &height_);
    }
  }
  ~Frame() {
    if (bitmap_ != nullptr) GdipDisposeImage(bitmap_);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  bool ok() const { return bitmap_ != nullptr; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  // Needs ok(), with x below width() and y below height(): the status of the call is not looked
  // at.
  ARGB At(UINT x, UINT y) const {
    ARGB colour = 0;
    GdipBitmapGetPixel(bitmap_, static_cast<INT>(x), static_cast<INT>(y), &colour);
    return colour;
  }

 private:
  GpBitmap* bitmap_ = nullptr;
  UINT width_ = 0;
  UINT height_ = 0;
};

// Shift 16 gives red, 8 green and 0 blue: 0xFF204060 at shift 8 gives 0x40.
unsigned Channel(ARGB colour, int shift) { return (colour >> shift) & 0xFFu; }

// Each argument must lie in 0 to 255: nothing is masked, so a larger one would run into the
// channel above it.
ARGB Opaque(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// The largest difference of the colour channels (alpha is not compared:
// frames are opaque).
unsigned Difference(ARGB a, ARGB b) {
  unsigned largest = 0;
  for (int shift : {0, 8, 16}) {
    const unsigned x = Channel(a, shift);
    const unsigned y = Channel(b, shift);
    // The values are unsigned, so the smaller is taken from the larger; the other way round would
    // wrap. For 0xFF102030 and 0xFF122010 the steps are 32 (blue), 0 (green) and 2 (red), which
    // gives 32.
    largest = std::max(largest, x > y ? x - y : y - x);
  }
  return largest;
}

// Compares one frame; false with a message when it cannot.
bool Compare(const fs::path& first_path, const fs::path& second_path, const fs::path& out_path,
             std::string& line) {
  const std::string name = first_path.stem().string();
  Frame first(first_path);
  Frame second(second_path);
  if (!first.ok() || !second.ok()) {
    line = name + ": cannot read " + (first.ok() ? second_path : first_path).string();
    return false;
  }
  // One pair of loop bounds serves both frames below, so their sizes must agree.
  if (first.width() != second.width() || first.height() != second.height()) {
    line = name + ": the frames differ in size";
    return false;
  }
  const UINT w = first.width();
  const UINT h = first.height();
  GpBitmap* out = nullptr;
  // Three frames wide. With no pixel memory passed in (null, stride 0), GDI+ allocates its own.
  if (GdipCreateBitmapFromScan0(static_cast<INT>(3 * w), static_cast<INT>(h), 0, PixelFormat32bppARGB,
                                nullptr, &out) != Ok) {
    line = name + ": cannot make the comparison image";
    return false;
  }
  std::uint64_t differing = 0;
  for (UINT y = 0; y < h; ++y) {
    for (UINT x = 0; x < w; ++x) {
      const ARGB a = first.At(x, y);
      const ARGB b = second.At(x, y);
      const unsigned d = Difference(a, b);
      ARGB shown;
      if (d == 0) {
        // A quarter of each channel: white (255) becomes 63, dark enough for the red pixels to
        // stand out.
        shown = Opaque(Channel(a, 16) / 4, Channel(a, 8) / 4, Channel(a, 0) / 4);
      } else {
        ++differing;
        // d is 1 to 255 here, so red runs from 64 to 255 and the smallest difference still shows:
        // 1 gives 64, 128 gives 64 + 95 = 159.
        shown = Opaque(64 + d * 191 / 255, 0, 0);
      }
      GdipBitmapSetPixel(out, static_cast<INT>(x), static_cast<INT>(y), a);
      GdipBitmapSetPixel(out, static_cast<INT>(w + x), static_cast<INT>(y), b);
      GdipBitmapSetPixel(out, static_cast<INT>(2 * w + x), static_cast<INT>(y), shown);
    }
  }
  // The result is kept rather than acted on, so that the bitmap is disposed of whether or not the
  // save worked.
  const bool saved = GdipSaveImageToFile(out, out_path.u16string().c_str(), &kPngEncoderClsid, nullptr) == Ok;
  GdipDisposeImage(out);
  if (!saved) {
    line = name + ": cannot write " + out_path.string();
    return false;
  }
  // Widened before the product, which could pass 32 bits.
  const std::uint64_t total = static_cast<std::uint64_t>(w) * h;
  char text[160];
  std::snprintf(text, sizeof text, "%s: %.2f%% of pixels differ (%llu of %llu)", name.c_str(),
                100.0 * static_cast<double>(differing) / static_cast<double>(total),
                static_cast<unsigned long long>(differing), static_cast<unsigned long long>(total));
  line = text;
  return true;
}

int Run(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const fs::path first_dir = argv[1];
  const fs::path second_dir = argv[2];
  const fs::path out_dir = argv[3];

  ULONG_PTR token = 0;
  GdiplusStartupInput input{1, nullptr, 0, 0};
  // Must come before the first Frame, whose constructor already calls GDI+.
  if (GdiplusStartup(&token, &input, nullptr) != Ok) {
    std::fprintf(stderr, "gauge-sim-compare: GDI+ did not start\n");
    return 1;
  }
  std::error_code ec;
  std::vector<fs::path> frames;
  // With ec passed, a directory that cannot be opened gives an empty loop instead of an exception,
  // and ends in the message below.
  for (const fs::directory_entry& entry : fs::directory_iterator(first_dir, ec)) {
    if (entry.path().extension() == ".png" && fs::exists(second_dir / entry.path().filename())) {
      frames.push_back(entry.path());
    }
  }
  if (ec || frames.empty()) {
    std::fprintf(stderr, "gauge-sim-compare: no frame of %s is in %s too\n", first_dir.string().c_str(),
                 second_dir.string().c_str());
    return 1;
  }
  // A directory is listed in no particular order; sorting gives the summary the same order on each
  // run.
  std::sort(frames.begin(), frames.end());
  // A failure here is noticed at the end: the summary file then does not open, and summary.good()
  // turns the exit status to 1.
  fs::create_directories(out_dir, ec);
  std::ofstream summary(out_dir / "summary.txt");
  summary << "first: " << first_dir.string() << "\nsecond: " << second_dir.string() << "\n";
  bool ok = true;
  for (const fs::path& frame : frames) {
    std::string line;
    // A frame that cannot be compared goes to stderr, not to the summary, and the rest are still
    // compared; the exit status remembers it.
    if (!Compare(frame, second_dir / frame.filename(), out_dir / frame.filename(), line)) {
      std::fprintf(stderr, "gauge-sim-compare: %s\n", line.c_str());
      ok = false;
      continue;
    }
    std::printf("%s\n", line.c_str());
    summary << line << "\n";
  }
  // GDI+ stays up until the process ends (see the gdiplus README).
  return ok && summary.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {  // a file-system error, or out of memory
    std::fprintf(stderr, "gauge-sim-compare: %s\n", e.what());
    return 1;
  }
}
