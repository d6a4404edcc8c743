#include "data_file.h"

#include <cstdio>
#include <cstring>

#include "data_file_testing.h"
#include "gauge_display.h"
#include "scramble_key.h"
#include "sim_panel.h"

DisplayRegistryTable DisplayRegistry = {};

namespace {

constexpr char kDataFileBase[] = "Drennock\\Corvel\\Data\\Isis";
// What the current-directory query may deliver, NUL excluded.
constexpr DWORD kCurrentDirectoryLimit = 499;
constexpr std::uint32_t kLoadFailedEvent = 0x100C5;

char g_config_path[kConfigPathSize];
unsigned char g_data[kMaxDataFileBytes];

void ReportLoadFailure() {
  Beep(440, 300);
  if (auto send = fsx::PanelEntry<fsx::kSlotSendPanelEvent>(CurrentPanelTable())) {
    send(kLoadFailedEvent, 0);
  }
}

}  // namespace

void RegisterDisplay(GaugeDisplay* display) {
  if (DisplayRegistry.count < 0 || DisplayRegistry.count >= kMaxRegisteredDisplays) return;
  DisplayRegistry.displays[DisplayRegistry.count++] = display;
}

void LoadDataFile(fsx::GaugeHeader* /*gauge*/) {
  char directory[kCurrentDirectoryLimit + 1];
  const DWORD length = GetCurrentDirectoryA(kCurrentDirectoryLimit, directory);
  if (length == 0) return;
  // A directory that does not fit is not delivered at all.
  if (length >= kCurrentDirectoryLimit) {
    ReportLoadFailure();
    return;
  }
  char path[kConfigPathSize];
  const int written = std::snprintf(path, sizeof path, "%s\\%s.bin", directory, kDataFileBase);
  if (written < 0 || static_cast<std::size_t>(written) >= sizeof path) {
    ReportLoadFailure();
    return;
  }
  LoadConfiguration(path);
}

void LoadConfiguration(const char* path) {
  if (path != nullptr && path[0] != '\0') {
    // A cut path would name another file.
    if (std::strlen(path) >= kConfigPathSize) {
      ReportLoadFailure();
      return;
    }
    std::memcpy(g_config_path, path, std::strlen(path) + 1);
  }
  HANDLE file = PrepareConfigFile();
  if (file == nullptr) {
    ReportLoadFailure();
    return;
  }
  CloseHandle(file);
  // The count is read again after each display.
  for (std::int32_t i = 0; i < DisplayRegistry.count; ++i) {
    DisplayRegistry.displays[i]->ReadConfig(g_config_path);
  }
  DeleteFileA(g_config_path);
}

HANDLE PrepareConfigFile() {
  HANDLE data_file = CreateFileA(g_config_path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (data_file == INVALID_HANDLE_VALUE) return nullptr;
  // Only a file on disk is a data file: a pipe or a device there could keep
  // the read waiting for ever.
  if (GetFileType(data_file) != FILE_TYPE_DISK) {
    CloseHandle(data_file);
    return nullptr;
  }
  DWORD n = 0;
  const BOOL read_ok = ReadFile(data_file, g_data, kMaxDataFileBytes, &n, nullptr);
  CloseHandle(data_file);
  // Fewer than two bytes hold no check byte.
  if (!read_ok || n < 2 || n > kMaxDataFileBytes) return nullptr;

  std::size_t k = 0;
  std::uint8_t sum = 0;
  for (DWORD i = 0; i + 1 < n; ++i) {
    g_data[i] ^= kScrambleKey[k];
    k = (k + 1) % kScrambleKeyLength;
    sum = static_cast<std::uint8_t>(sum + g_data[i]);
  }
  if (static_cast<std::uint8_t>(g_data[n - 1] ^ kScrambleKey[k]) != sum) return nullptr;

  // Isis.bin becomes Isis.dll beside it.
  const std::size_t length = std::strlen(g_config_path);
  if (length < 4) return nullptr;
  std::memcpy(g_config_path + length - 4, ".dll", 5);

  // Replaces a file of that name with a new one of its own: the old name is
  // removed first and the file is created only if none is there, so the
  // plain text never goes into a file that another name (a hard link) or a
  // symbolic link also reaches, nor into a pipe. Whatever cannot be removed
  // (a directory) fails the load.
  DeleteFileA(g_config_path);
  HANDLE temporary = CreateFileA(g_config_path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (temporary == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD text_length = n - 2;
  DWORD written = 0;
  const BOOL write_ok = WriteFile(temporary, g_data + 1, text_length, &written, nullptr);
  if (!write_ok || written < text_length) {
    // No plain configuration stays on disk.
    CloseHandle(temporary);
    DeleteFileA(g_config_path);
    return nullptr;
  }
  return temporary;
}

void ResetDisplayRegistryForTesting() { DisplayRegistry = DisplayRegistryTable{}; }

const char* ConfigPathForTesting() { return g_config_path; }
