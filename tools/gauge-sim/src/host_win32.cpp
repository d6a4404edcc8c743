// The simulator stand-in's host on Windows: the module is a DLL loaded with
// LoadLibrary (the loader runs its entry), its bitmaps are its BITMAP
// resources, and the image is a DIB section selected into a memory device
// context, as the simulator keeps one for a gauge element's image.
#include <cstring>
#include <filesystem>
#include <string>

#include "fsx/resources.h"
#include "gdiplus_flat.h"  // the system's headers, lean
#include "host.h"

namespace gauge_sim::host {

namespace fs = std::filesystem;

namespace {

// PixelFormat32bppRGB: 32 bits, the fourth byte unused. A DIB drawn through
// GDI and GDI+ leaves that byte undefined, so the frames ignore it.
constexpr PixelFormat kPixelFormat32bppRGB = 0x00022009;

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                 text, sizeof text, nullptr);
  std::string message(text, n);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

void* LoadModule(const std::string& path, std::string& error) {
  // The loader runs the DLL's entry (DllMain) for the process attach.
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    error = "cannot load " + path + ": " + SystemMessage(GetLastError());
    return nullptr;
  }
  return module;
}

void* FindExport(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void DetachModule(void* /*module*/) {}  // the loader's, when the process ends

bool FindBitmap(void* module, std::uint32_t id, Bitmap& bitmap) {
  const HMODULE handle = static_cast<HMODULE>(module);
  HRSRC resource = FindResourceA(handle, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (resource == nullptr) return false;
  const DWORD size = SizeofResource(handle, resource);
  HGLOBAL loaded = LoadResource(handle, resource);
  const auto* bytes = static_cast<const std::uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER)) return false;

  // A BITMAP resource is a device-independent bitmap without its file header.
  BITMAPINFOHEADER header;
  std::memcpy(&header, bytes, sizeof header);
  if (header.biSize < sizeof header || header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1 ||
      header.biBitCount != 8 || header.biCompression != BI_RGB) {
    return false;
  }
  const std::uint32_t colours = header.biClrUsed != 0 ? header.biClrUsed : 256u;
  const std::int64_t width = header.biWidth;
  const std::int64_t height =
      header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
  const std::int64_t stride = (width + 3) / 4 * 4;
  const std::int64_t palette_at = header.biSize;
  const std::int64_t pixels_at = palette_at + 4 * static_cast<std::int64_t>(colours);
  if (colours > 256 || height > 0x7FFF || pixels_at + stride * height > static_cast<std::int64_t>(size)) {
    return false;
  }

  bitmap.width = static_cast<std::int32_t>(width);
  bitmap.height = static_cast<std::int32_t>(height);
  bitmap.bits_per_pixel = header.biBitCount;
  bitmap.palette.clear();
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::uint8_t* quad = bytes + palette_at + 4 * i;  // blue, green, red, unused
    bitmap.palette.push_back(quad[2] | (quad[1] << 8) | (quad[0] << 16));
  }
  bitmap.pixels.resize(static_cast<std::size_t>(width * height));
  const bool bottom_up = header.biHeight > 0;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bytes + pixels_at + stride * (bottom_up ? height - 1 - y : y);
    std::memcpy(&bitmap.pixels[static_cast<std::size_t>(y * width)], row, static_cast<std::size_t>(width));
  }
  const fsx::BitmapResource view{id,
                                 bitmap.width,
                                 bitmap.height,
                                 bitmap.bits_per_pixel,
                                 bitmap.palette.data(),
                                 static_cast<std::uint32_t>(bitmap.palette.size()),
                                 bitmap.pixels.data()};
  return fsx::IsUsableBitmap(view);
}

bool Image::Make(int width, int height, std::string& error) {
  const std::string what =
      "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " image";
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) {
    error = what + ": " + SystemMessage(GetLastError());
    return false;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top down, as GDI+ lays them out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || bits == nullptr || SelectObject(dc, dib) == nullptr) {
    error = what + " (DIB section)";
    return false;
  }
  // GDI+ sees the same pixels, to fill the image and to save the frames.
  if (GdipCreateBitmapFromScan0(width, height, width * 4, kPixelFormat32bppRGB, static_cast<BYTE*>(bits),
                                &bitmap_) != Ok) {
    error = what + " (GDI+ bitmap)";
    return false;
  }
  // The DIB section stays selected into the device context until the
  // process ends.
  device_context_ = dc;
  return true;
}

fsx::DeviceContext Image::TakeDeviceContext() { return device_context_; }

void Image::Sync() { GdiFlush(); }

std::string ProgramDirectory() {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return ".";
  return fs::path(std::string(path, n)).parent_path().string();
}

std::string DefaultModulePath() { return (fs::path(ProgramDirectory()) / "standbygauge.dll").string(); }

bool MakeTemporaryDirectory(std::string& path) {
  char base[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(MAX_PATH, base);
  if (n == 0 || n > MAX_PATH) return false;
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = std::string(base, n) + "gauge-sim-" +
                                  std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount() + attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path = candidate;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

bool EnterDirectoryInSignal(const char* path) { return SetCurrentDirectoryA(path) != 0; }

bool RemoveNameInSignal(const char* path) { return DeleteFileA(path) != 0 || RemoveDirectoryA(path) != 0; }

}  // namespace gauge_sim::host
