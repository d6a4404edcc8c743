// The simulator stand-in's host on this system: the module is a shared object
// loaded with dlopen, its bitmaps are its exported resource table, and the
// image is a GDI+ bitmap whose device context the gauge draws through.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fsx/resources.h"
#include "host.h"

namespace gauge_sim::host {

namespace fs = std::filesystem;

namespace {

using DllMainFn = std::int32_t (*)(void* instance, std::uint32_t reason, void* reserved);

// The reason values of the Windows DllMain convention, which the module's entry follows here too.
constexpr std::uint32_t kReasonProcessDetach = 0;
constexpr std::uint32_t kReasonProcessAttach = 1;

}  // namespace

void* LoadModule(const std::string& path, std::string& error) {
  // RTLD_NOW resolves the module's functions at once, so a missing one fails here with a message
  // and not in mid-flight. RTLD_LOCAL keeps its symbols from libraries loaded later.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    // dlerror clears the message it returns, so it is called once and kept.
    const char* why = ::dlerror();
    error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown");
    return nullptr;
  }
  // Here the host plays the loader, which calls the library's entry first.
  if (auto dll_main = reinterpret_cast<DllMainFn>(::dlsym(module, "DllMain"))) {
    // Zero from the entry means that it refuses. A module without a DllMain is loaded as it is.
    if (dll_main(module, kReasonProcessAttach, nullptr) == 0) {
      error = "the module's entry refused to load";
      return nullptr;
    }
  }
  return module;
}

void* FindExport(void* module, const char* name) { return ::dlsym(module, name); }

void DetachModule(void* module) {
  if (auto dll_main = reinterpret_cast<DllMainFn>(::dlsym(module, "DllMain"))) {
    dll_main(module, kReasonProcessDetach, nullptr);
  }
}

bool FindBitmap(void* module, std::uint32_t id, Bitmap& bitmap) {
  const auto* table = static_cast<const fsx::ResourceTable*>(::dlsym(module, fsx::kResourceTableSymbol));
  const fsx::BitmapResource* found = fsx::FindBitmapResource(table, id);
  // Decided before anything is written, so bitmap is unchanged when the answer is false.
  if (found == nullptr || !fsx::IsUsableBitmap(*found)) return false;
  bitmap.width = found->width;
  bitmap.height = found->height;
  bitmap.bits_per_pixel = found->bits_per_pixel;
  bitmap.palette.assign(found->palette, found->palette + found->palette_size);
  // One byte a pixel with no padding between rows: 100 x 50 copies 5000 bytes. The cast widens the
  // product.
  bitmap.pixels.assign(found->pixels, found->pixels + static_cast<std::size_t>(found->width) * found->height);
  return true;
}

// Has to succeed before TakeDeviceContext, which draws on this bitmap.
bool Image::Make(int width, int height, std::string& error) {
  if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap_) != Ok) {
    error = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " image";
    return false;
  }
  return true;
}

// The context is made once and handed out again on later calls. The graphics object it came from
// is kept in owner_, because the context belongs to it.
fsx::DeviceContext Image::TakeDeviceContext() {
  if (device_context_ != nullptr) return device_context_;
  HDC hdc = nullptr;
  if (GdipGetImageGraphicsContext(bitmap_, &owner_) != Ok || GdipGetDC(owner_, &hdc) != Ok) return nullptr;
  device_context_ = hdc;
  return device_context_;
}

void Image::Sync() {}  // the device context draws into the bitmap itself

// The /proc link names the running executable, whatever the current directory; "." stands in when
// it cannot be read.
std::string ProgramDirectory() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

// For a program in PREFIX/bin this is PREFIX/lib/libstandbygauge.so.
std::string DefaultModulePath() {
  return (fs::path(ProgramDirectory()).parent_path() / "lib" / "libstandbygauge.so").string();
}

bool MakeTemporaryDirectory(std::string& path) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "gauge-sim-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, hence the writable string; path is set only on
  // success.
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  path = pattern;
  return true;
}

bool EnterDirectoryInSignal(const char* path) { return ::chdir(path) == 0; }

// unlink refuses a directory, and rmdir then takes it if it is empty. Both are plain system calls,
// with no allocation.
bool RemoveNameInSignal(const char* path) { return ::unlink(path) == 0 || ::rmdir(path) == 0; }

}  // namespace gauge_sim::host
