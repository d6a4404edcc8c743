#include "simulator.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "fsx/panel_table.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"

namespace gauge_sim {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kTokenSimulationTime = 604;
constexpr std::uint32_t kTokenBusPower = 364;
// NotePanelEvents takes this event as the gauge's word that its configuration did not load.
constexpr std::uint32_t kLoadFailedEvent = 0x100C5;
// Where the gauge looks for its data file, below the simulator's directory.
constexpr char kDataFileRelative[] = "Drennock/Corvel/Data/Isis.bin";
constexpr char kBrightnessGauge[] = "Brightness";
// Click points in the gauge's own 100 x 100 space.
constexpr fsx::Point kUpperHalf{50, 25};
constexpr fsx::Point kLowerHalf{50, 75};

// Services of the gauge callback the simulator makes around the routines.
enum : std::int32_t {
  // The pre-install, pre-update, pre-draw and pre-kill services, and those for the panel window,
  // come from the fsx headers instead.
  kPreQuery = 0,
  kPostQuery = 1,
  kPostInstall = 3,
  kPreInitialize = 4,
  kPostInitialize = 5,
  kPostUpdate = 7,
  kPreGenerate = 8,
  kPostGenerate = 9,
  kPostDraw = 11,
  kPostKill = 13,
};

// A COLORREF holds red in its low byte, while GDI+ wants it above green and blue, with alpha on
// top. 0x000080FF (red 255, green 128, blue 0) becomes 0xFFFF8000, fully opaque.
ARGB FromColorref(std::uint32_t colorref) {
  const std::uint32_t r = colorref & 0xFFu;
  const std::uint32_t g = (colorref >> 8) & 0xFFu;
  const std::uint32_t b = (colorref >> 16) & 0xFFu;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

bool StartGdiplus() {
  // The static runs the startup once, and later calls return that first result, even a failure.
  // The token is not kept, as nothing here shuts GDI+ down before the process ends.
  static const bool started = [] {
    ULONG_PTR token = 0;
    GdiplusStartupInput input{1, nullptr, 0, 0};
    return GdiplusStartup(&token, &input, nullptr) == Ok;
  }();
  return started;
}

// Every element of a list and their children, depth first.
template <typename Visit>
bool VisitElements(fsx::StaticImageElement* const* list, Visit visit, int depth = 0) {
  // The depth limit ends the walk if a module's children lead back to themselves. What lies deeper
  // than nine levels is skipped and counts as visited without error.
  if (list == nullptr || depth > 8) return true;
  for (std::size_t i = 0; list[i] != nullptr; ++i) {
    // A false from the visitor ends the whole walk, not just this list.
    if (!visit(list[i])) return false;
    if (!VisitElements(list[i]->children, visit, depth + 1)) return false;
  }
  return true;
}

// What a fatal signal leaves to remove: the files the simulator and the
// gauge make in an own working directory, then its directories, deepest
// first. Filled before the flight, read only by the handler.
struct CrashCleanup {
  // Must match the number of names RemoveOnFatalSignal lists. The buffers have a fixed size
  // because a signal handler must not allocate memory.
  static constexpr std::size_t kPaths = 6;
  static constexpr std::size_t kPathSize = 4096;
  char leave_to[kPathSize];
  char paths[kPaths][kPathSize];
  std::size_t count;
};
CrashCleanup g_cleanup;
const int kFatalSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM};

// Leaves the working directory first, since Windows does not remove a process's current directory.
// Failures are ignored, as some names may not exist yet. Raising the signal again with its default
// action lets the process end as it would have without the handler.
extern "C" void RemoveWorkDirAndDie(int signal) {
  host::EnterDirectoryInSignal(g_cleanup.leave_to);
  for (std::size_t i = 0; i < g_cleanup.count; ++i) host::RemoveNameInSignal(g_cleanup.paths[i]);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool CopyPath(char (&out)[CrashCleanup::kPathSize], const std::string& path) {
  // The terminating zero needs a place too, so 4095 characters is the longest path that fits.
  if (path.size() >= sizeof out) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

// A gauge that crashes, or a run that is interrupted, still removes the
// temporary working directory and the plain configuration in it.
void RemoveOnFatalSignal(const std::string& work_dir, const std::string& leave_to) {
  // For a working directory /tmp/w these are /tmp/w/Drennock/Corvel/Data/Isis.bin and Isis.dll
  // beside it. The list below puts files before directories and children before parents, because a
  // directory can be removed only when empty.
  const fs::path data = fs::path(work_dir) / kDataFileRelative;
  const fs::path plain = fs::path(data).replace_extension(".dll");
  const std::string names[CrashCleanup::kPaths] = {plain.string(),
                                                   data.string(),
                                                   data.parent_path().string(),
                                                   data.parent_path().parent_path().string(),
                                                   (fs::path(work_dir) / "Drennock").string(),
                                                   work_dir};
  // The count rises only after a path is copied whole, so the handler cannot meet a half-filled
  // entry. A path that is too long returns before any handler is installed.
  g_cleanup.count = 0;
  if (!CopyPath(g_cleanup.leave_to, leave_to)) return;
  for (const std::string& name : names) {
    if (!CopyPath(g_cleanup.paths[g_cleanup.count], name)) return;
    ++g_cleanup.count;
  }
  // Installed last, when everything the handler reads is in place.
  for (int signal : kFatalSignals) {
    // A signal the run was started to ignore stays ignored.
    if (std::signal(signal, RemoveWorkDirAndDie) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

void KeepDefaultSignals() {
  // With the count at zero, a signal that arrives before its handler is replaced removes nothing.
  g_cleanup.count = 0;
  for (int signal : kFatalSignals) {
    if (std::signal(signal, SIG_DFL) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

}  // namespace

// Decodes UTF-8 into the UTF-16 that GDI+ wants for file names. Malformed input does not fail: it
// yields U+FFFD and decoding goes on.
std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Stands for a byte that cannot start a character, such as a stray continuation byte. It is
    // replaced and one byte is skipped.
    std::uint32_t code = 0xFFFD;
    std::size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c >> 5) == 0x6) {
      length = 2;
    } else if ((c >> 4) == 0xE) {
      length = 3;
    } else if ((c >> 3) == 0x1E) {
      length = 4;
    }
    if (length > 1) {
      // The sequence is cut off by the end of the text. The lead byte becomes U+FFFD and the bytes
      // after it are looked at on their own.
      if (i + length > text.size()) {
        length = 1;
      } else {
        // Keeps the payload bits of the lead byte: five for length 2, four for 3, three for 4. For
        // C3 A9 that is 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        code = c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
          const unsigned char next = static_cast<unsigned char>(text[i + k]);
          if ((next >> 6) != 0x2) {
            code = 0xFFFD;
            // Skips only the bytes before the one that broke the sequence, so that byte is decoded
            // afresh: E2 41 42 gives U+FFFD, A, B.
            length = k;
            break;
          }
          code = (code << 6) | (next & 0x3Fu);
        }
      }
    }
    // Beyond 16 bits a surrogate pair is needed. U+1F600 leaves 0xF600, which splits into D83D and
    // DE00.
    if (code >= 0x10000 && code <= 0x10FFFF) {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      // Four bytes can encode values above U+10FFFF, which UTF-16 cannot hold.
      out.push_back(static_cast<char16_t>(code > 0x10FFFF ? 0xFFFD : code));
    }
    i += length;
  }
  return out;
}

// Returns to the old directory before removing the temporary one, which could not go while it is
// current. A directory given with --workdir is kept.
Simulator::~Simulator() {
  std::error_code ec;
  if (!old_cwd_.empty()) {
    fs::current_path(old_cwd_, ec);
    if (ec) std::fprintf(stderr, "gauge-sim: cannot return to %s\n", old_cwd_.c_str());
  }
  if (own_work_dir_) {
    // From here remove_all does the cleaning, so the handlers and their list are retired first.
    KeepDefaultSignals();
    fs::remove_all(work_dir_, ec);
  }
  // The module stays loaded, and with it the gauge's display and the GDI+
  // objects it drew with, until the process ends: the display lives until
  // the module is unloaded, and the image it draws on must outlive it.
}

bool Simulator::Load(const Options& options, std::string& error) {
  options_ = options;
  std::error_code ec;
  // Made absolute now because LayDataFile changes the current directory, after which a relative
  // path would point elsewhere. An empty data path stays empty, as it means that none is laid.
  if (!options_.data_path.empty()) options_.data_path = fs::absolute(options_.data_path, ec).string();
  options_.out_dir = fs::absolute(options_.out_dir.empty() ? "." : options_.out_dir, ec).string();

  if (!StartGdiplus()) {
    error = "GDI+ did not start";
    return false;
  }
  fsx::standin::testing::Reset();

  module_ = host::LoadModule(options_.module_path, error);
  if (module_ == nullptr) return false;
  linkage_ = static_cast<fsx::Linkage*>(host::FindExport(module_, "Linkage"));
  imports_ = static_cast<fsx::ImportTable*>(host::FindExport(module_, "ImportTable"));
  if (linkage_ == nullptr) {
    error = "the module exports no Linkage";
    return false;
  }
  // Checked before the header table is read, since the layout of another version may differ.
  if (linkage_->module_id != fsx::kModuleId || linkage_->module_version != fsx::kModuleVersion) {
    error = "the module's Linkage is not a gauge module of this version";
    return false;
  }
  // The panel functions must be connected before module_init or a callback runs, as either may
  // call them.
  if (imports_ == nullptr || !fsx::standin::ConnectModule(imports_)) {
    error = "the module has no import table for the panel functions";
    return false;
  }

  // The table ends at its first null header, or at its last slot if it is full.
  for (std::size_t i = 0; i < fsx::kLinkageHeaderSlots && linkage_->gauge_headers[i] != nullptr; ++i) {
    fsx::GaugeHeader* header = linkage_->gauge_headers[i];
    if (header->header_version != fsx::kGaugeHeaderVersion || header->gauge_name == nullptr) {
      error = "gauge header " + std::to_string(i) + " is not of this simulator's version";
      return false;
    }
    const std::string name = header->gauge_name;
    // The first gauge with a callback receives all the services. If several are named
    // "Brightness", the last one takes the clicks.
    if (main_ == nullptr && header->callback != nullptr) main_ = header;
    if (name == kBrightnessGauge) brightness_ = header;
    // Each element's image is made from its bitmap.
    const bool found = VisitElements(header->elements, [&](fsx::StaticImageElement* e) {
      // Loaded only to prove that it exists and is usable, then dropped. MakeImage reads the
      // drawing element's bitmap again.
      host::Bitmap bitmap;
      if (!host::FindBitmap(module_, e->resource_id, bitmap)) {
        error = "gauge " + name + ": no usable bitmap " + std::to_string(e->resource_id);
        return false;
      }
      return true;
    });
    if (!found) return false;
  }
  if (main_ == nullptr) {
    error = "the module has no gauge with a callback";
    return false;
  }
  if (main_->elements == nullptr || main_->elements[0] == nullptr ||
      main_->elements[0]->children == nullptr || main_->elements[0]->children[0] == nullptr) {
    error = std::string("gauge ") + main_->gauge_name + " has no drawing element";
    return false;
  }
  // The first child of the first element is the one that gets the image and, before each draw, the
  // redraw flag.
  drawing_ = main_->elements[0]->children[0];
  if (!MakeImage(error)) return false;
  // Runs after MakeImage, so the element already has its device context and size when the module
  // starts.
  if (linkage_->module_init != nullptr) linkage_->module_init();
  return LayDataFile(error);
}

bool Simulator::MakeImage(std::string& error) {
  const int w = options_.width;
  const int h = options_.height;
  if (!image_.Make(w, h, error)) return false;
  // The image starts as the element's bitmap, scaled to the gauge's size.
  host::Bitmap bitmap;
  GpGraphics* fill = nullptr;
  if (!host::FindBitmap(module_, drawing_->resource_id, bitmap) ||
      GdipGetImageGraphicsContext(image_.bitmap(), &fill) != Ok) {
    error = "cannot draw the drawing element's bitmap into its image";
    return false;
  }
  // A 100 x 100 bitmap in a 400 x 400 image gives a scale of 4, so pixel (10, 20) fills the 4 x 4
  // square at (40, 80).
  const REAL sx = static_cast<REAL>(w) / static_cast<REAL>(bitmap.width);
  const REAL sy = static_cast<REAL>(h) / static_cast<REAL>(bitmap.height);
  std::map<std::uint32_t, GpSolidFill*> brushes;
  for (std::int32_t y = 0; y < bitmap.height; ++y) {
    for (std::int32_t x = 0; x < bitmap.width; ++x) {
      const std::uint32_t colorref = bitmap.palette[bitmap.pixels[y * bitmap.width + x]];
      // One brush per colour: the map yields null the first time a colour is met, and the brush
      // made then serves the later pixels.
      GpSolidFill*& brush = brushes[colorref];
      if (brush == nullptr) GdipCreateSolidFill(FromColorref(colorref), &brush);
      GdipFillRectangle(fill, brush, static_cast<REAL>(x) * sx, static_cast<REAL>(y) * sy, sx, sy);
    }
  }
  for (auto& entry : brushes) GdipDeleteBrush(entry.second);
  GdipDeleteGraphics(fill);

  // The device context and image_.bitmap() share the same pixels, so what the gauge draws through
  // one is what WriteFrame saves through the other.
  drawing_->device_context = image_.TakeDeviceContext();
  if (drawing_->device_context == nullptr) {
    error = "cannot take the image's device context";
    return false;
  }
  drawing_->image_size = fsx::Size{w, h};
  return true;
}

bool Simulator::LayDataFile(std::string& error) {
  std::error_code ec;
  if (options_.work_dir.empty()) {
    if (!host::MakeTemporaryDirectory(work_dir_)) {
      error = "cannot make a working directory";
      return false;
    }
    // Set as soon as the directory exists, so the destructor removes it even when a later step
    // fails.
    own_work_dir_ = true;
  } else {
    work_dir_ = fs::absolute(options_.work_dir, ec).string();
    // A directory that is already there is no error, so a working directory can be used again.
    fs::create_directories(work_dir_, ec);
    if (ec) {
      error = "cannot make " + work_dir_ + ": " + ec.message();
      return false;
    }
  }
  if (!options_.data_path.empty()) {
    const fs::path target = fs::path(work_dir_) / kDataFileRelative;
    fs::create_directories(target.parent_path(), ec);
    // Overwrites a file left by an earlier run in the same directory. The check below covers both
    // this copy and the directories made before it.
    if (!ec) fs::copy_file(options_.data_path, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = "cannot lay " + options_.data_path + " at " + target.string() + ": " + ec.message();
      return false;
    }
  }
  // The gauge finds its data below the simulator's current directory.
  const fs::path cwd = fs::current_path(ec);
  // Stays empty if the current directory is unknown, and the destructor then does not try to
  // return.
  if (!ec) old_cwd_ = cwd.string();
  // Done for a temporary directory alone, so that a signal does not delete the user's own. The
  // handler steps out to its parent.
  if (own_work_dir_) RemoveOnFatalSignal(work_dir_, fs::path(work_dir_).parent_path().string());
  fs::current_path(work_dir_, ec);
  if (ec) {
    error = "cannot enter " + work_dir_ + ": " + ec.message();
    return false;
  }
  return true;
}

// Looks for panel events after each service, so a failed load is noticed whichever service reports
// it.
void Simulator::Callback(std::int32_t service) {
  main_->callback(main_, service, 0);
  NotePanelEvents();
}

// Walks the headers up to the same end as Load does. A gauge may leave a routine null, so the
// callers test it before the call.
template <typename Routine>
void Simulator::ForEachGauge(Routine routine) {
  for (std::size_t i = 0; i < fsx::kLinkageHeaderSlots && linkage_->gauge_headers[i] != nullptr; ++i) {
    routine(*linkage_->gauge_headers[i]);
  }
}

void Simulator::NotePanelEvents() {
  for (const auto& call : fsx::standin::testing::CallsTo(fsx::kSlotSendPanelEvent)) {
    // Nothing clears this flag again, so one failed load marks the whole run.
    if (call.number == kLoadFailedEvent) load_failed_ = true;
  }
  // Only the panel events are looked at; the record would grow each frame.
  fsx::standin::testing::ClearCalls();
}

// Takes the gauges through query, install and initialize, each between its pre and post service.
// The panel window is connected after the query and before anything is installed.
void Simulator::Start() {
  const std::uintptr_t resource = reinterpret_cast<std::uintptr_t>(module_);
  Callback(kPreQuery);
  ForEachGauge([](fsx::GaugeHeader& g) {
    if (g.query) g.query();
  });
  Callback(kPostQuery);
  Callback(fsx::kServiceConnectPanelWindow);
  Callback(fsx::kServicePreInstall);
  ForEachGauge([&](fsx::GaugeHeader& g) {
    if (g.install) g.install(resource);
  });
  Callback(kPostInstall);
  Callback(kPreInitialize);
  ForEachGauge([](fsx::GaugeHeader& g) {
    if (g.initialize) g.initialize();
  });
  Callback(kPostInitialize);
}

// Advances the time, then has the gauges generate, update and draw in that order. Time moves
// first, so with a step of 0.5 the first frame sees t = 0.5 if the clock starts at 0.
void Simulator::Frame() {
  time_ += step_;
  fsx::standin::SetTokenNumber(kTokenSimulationTime, time_);
  Callback(kPreGenerate);
  ForEachGauge([](fsx::GaugeHeader& g) {
    if (g.generate) g.generate(0);
  });
  Callback(kPostGenerate);
  Callback(fsx::kServicePreUpdate);
  ForEachGauge([](fsx::GaugeHeader& g) {
    if (g.update) g.update();
  });
  Callback(kPostUpdate);
  // Raised again for each frame and before the pre-draw service, so it is set even if the gauge
  // cleared it while drawing the last one.
  drawing_->image_flags |= fsx::kImageFlagRedraw;
  Callback(fsx::kServicePreDraw);
  ForEachGauge([](fsx::GaugeHeader& g) {
    if (g.draw) g.draw();
  });
  Callback(kPostDraw);
  ++frames_;
}

// The reverse of Start: gauges are killed before the panel window is disconnected, and
// module_deinit comes after the last callback. Nothing may call into the module's gauges after
// this.
void Simulator::Stop() {
  Callback(fsx::kServicePreKill);
  ForEachGauge([](fsx::GaugeHeader& g) {
    if (g.kill) g.kill();
  });
  Callback(kPostKill);
  Callback(fsx::kServiceDisconnect);
  if (linkage_->module_deinit != nullptr) linkage_->module_deinit();
  host::DetachModule(module_);
}

void Simulator::SetNumber(std::uint32_t token, double value) {
  // Remembered so that a later fly command can ramp from the last number set.
  numbers_[token] = value;
  fsx::standin::SetTokenNumber(token, value);
}

bool Simulator::Click(bool upper, std::string& error) {
  if (brightness_ == nullptr || brightness_->mouse_areas == nullptr) {
    error = "the module has no \"Brightness\" gauge to click";
    return false;
  }
  const fsx::Point point = upper ? kUpperHalf : kLowerHalf;
  // The first child area under the point that takes a left click.
  for (const fsx::MouseArea* a = brightness_->mouse_areas; a->area_type != fsx::kMouseAreaEnd; ++a) {
    if (a->area_type != fsx::kMouseAreaChild || (a->mouse_flags & fsx::kMouseLeftSingle) == 0 ||
        a->target.handler == nullptr) {
      continue;
    }
    // The right and bottom edges are outside the area. One with y = 0 and height 50 takes the
    // upper point (y = 25) but not the lower (y = 75).
    if (point.x >= a->x && point.x < a->x + a->width && point.y >= a->y && point.y < a->y + a->height) {
      a->target.handler(&point, fsx::kMouseLeftSingle);
      // The handler is called directly and not through Callback, so its events are collected here.
      NotePanelEvents();
      return true;
    }
  }
  error =
      std::string("no area of \"Brightness\" takes a click on its ") + (upper ? "upper" : "lower") + " half";
  return false;
}

bool Simulator::WriteFrame(const std::string& name, std::string& error) {
  if (frames_ == 0) {
    error = "no frame flown yet (fly first)";
    return false;
  }
  std::error_code ec;
  // A failure here is not checked, as the save below then fails and reports the path.
  fs::create_directories(options_.out_dir, ec);
  const std::string path = (fs::path(options_.out_dir) / (name + ".png")).string();
  // GDI may still hold drawing calls in its batch. Without the flush, GDI+ could read the pixels
  // before they are finished.
  image_.Sync();
  if (GdipSaveImageToFile(image_.bitmap(), Utf16(path).c_str(), &kPngEncoderClsid, nullptr) != Ok) {
    error = "cannot write " + path;
    return false;
  }
  std::printf("frame %s: %s (t = %.2f s)\n", name.c_str(), path.c_str(), time_);
  return true;
}

// Start and Stop enclose the commands, and Stop runs even when one fails, so the gauge gets its
// kill services either way. Panel events are collected throughout, so load_failed() should be read
// after this returns.
bool Simulator::Fly(const std::vector<Command>& commands, std::string& error) {
  Start();
  bool ok = true;
  for (const Command& c : commands) {
    std::string why;
    switch (c.op) {
      case Op::kStep:
        step_ = c.number;
        break;
      case Op::kTokenNumber:
        SetNumber(c.token, c.number);
        break;
      case Op::kTokenInteger:
        // The token no longer holds a number, so a later ramp starts from 0 and not from a stale
        // value.
        numbers_.erase(c.token);
        fsx::standin::SetTokenInteger(c.token, c.integer);
        break;
      case Op::kTokenText:
        numbers_.erase(c.token);
        fsx::standin::SetTokenText(c.token, c.text);
        break;
      case Op::kExpression:
        fsx::standin::SetExpressionValue(c.text, c.number);
        break;
      case Op::kPower:
        SetNumber(kTokenBusPower, c.on ? 1.0 : 0.0);
        break;
      case Op::kFly: {
        // At least one frame is flown, so a count of 0 still reaches the targets.
        const long frames = std::max(1L, c.frames);
        std::vector<double> from;
        for (const auto& target : c.targets) {
          auto it = numbers_.find(target.first);
          // Start values are taken before the loop, because SetNumber overwrites numbers_ with
          // every frame of the ramp. A token without a number starts from 0.
          from.push_back(it != numbers_.end() ? it->second : 0.0);
        }
        for (long f = 1; f <= frames; ++f) {
          // From 0 to 10 in 4 frames the gauge sees 2.5, 5, 7.5 and 10. The last frame uses the
          // target itself, so no rounding is left in it.
          const double share = static_cast<double>(f) / static_cast<double>(frames);
          for (std::size_t i = 0; i < c.targets.size(); ++i) {
            const double value =
                f == frames ? c.targets[i].second : from[i] + (c.targets[i].second - from[i]) * share;
            SetNumber(c.targets[i].first, value);
          }
          Frame();
        }
        break;
      }
      case Op::kClick:
        ok = Click(c.on, why);
        break;
      case Op::kFrame:
        ok = WriteFrame(c.text, why);
        break;
    }
    if (!ok) {
      // The script line goes in front, where main puts the file name before it.
      error = std::to_string(c.line) + ": " + why;
      break;
    }
  }
  Stop();
  return ok;
}

}  // namespace gauge_sim
