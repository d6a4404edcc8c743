// What the simulator stand-in needs of the system it runs on: loading a gauge
// module as the system's loader does, the module's bitmap resources, the image
// a gauge element draws into, and a few places in the file system. The build
// picks host_posix.cpp or host_win32.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fsx/records.h"
#include "gdiplus_flat.h"

namespace gauge_sim::host {

// Loads the module and, where the system's loader does not, runs its entry
// for the process attach. Null with a message.
void* LoadModule(const std::string& path, std::string& error);
// The module's exported record of that name, or null.
void* FindExport(void* module, const char* name);
// The entry for the process detach, where the loader leaves it to the host
// (the Windows loader runs it when the process ends). The module stays mapped.
void DetachModule(void* module);

// A bitmap resource of a module: one palette index a pixel, rows top down,
// the palette as COLORREFs (0x00BBGGRR).
struct Bitmap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t bits_per_pixel = 0;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint8_t> pixels;
};

// The module's bitmap with that number; false when it has none or it does not
// make an 8-bit image.
bool FindBitmap(void* module, std::uint32_t id, Bitmap& bitmap);

// The image the simulator keeps for a gauge element: its pixels as a GDI+
// bitmap (filled before the gauge draws, and saved as frames), and the device
// context the gauge draws through. It lives until the process ends, as the
// gauge that draws on it does.
class Image {
 public:
  bool Make(int width, int height, std::string& error);
  GpBitmap* bitmap() const { return bitmap_; }
  // The device context for the gauge, once the image is filled; null when
  // the system gives none.
  fsx::DeviceContext TakeDeviceContext();
  // Makes what was drawn through the device context visible in bitmap().
  void Sync();

 private:
  GpBitmap* bitmap_ = nullptr;
  GpGraphics* owner_ = nullptr;
  fsx::DeviceContext device_context_ = nullptr;
};

// The module this build made for the program, and the directory the program
// lies in.
std::string DefaultModulePath();
std::string ProgramDirectory();

// A new, empty directory for the simulator's files; false when none can be
// made.
bool MakeTemporaryDirectory(std::string& path);

// Calls that are safe in the handler of a fatal signal: make a directory
// current, and remove one name (a file, or an empty directory). False when
// the system refuses.
bool EnterDirectoryInSignal(const char* path);
bool RemoveNameInSignal(const char* path);

}  // namespace gauge_sim::host
