// gauge-bin: makes the gauge's configuration data file from INI text, and
// turns a data file back into text for editing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "codec.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: gauge-bin [--force] pack <config.ini> <Isis.bin>\n"
    "       gauge-bin [--force] unpack <Isis.bin> <config.ini>\n"
    "\n"
    "pack    scrambles INI text into the data file the gauge loads\n"
    "        (Drennock\\Corvel\\Data\\Isis.bin below the simulator's directory)\n"
    "unpack  checks a data file and writes its INI text back out\n"
    "\n"
    "An existing output is replaced only with --force, and then as a name: a\n"
    "symbolic link there is replaced, never written through.\n"
    "\n"
    "Both use the scramble key this build was configured with\n"
    "(CMake setting STANDBYGAUGE_SCRAMBLE_KEY). A data file carries at most\n"
    "40958 bytes of text; the gauge reads at most 40960 bytes of it.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "gauge-bin: %s\n", message.c_str());
  return 1;
}

// At most limit + 1 bytes of the file, so a longer one is known as such
// without reading it whole (it may be endless). False with a reason.
bool ReadBounded(const std::string& path, std::size_t limit, std::string& content, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "cannot read " + path + ": it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  content.resize(limit + 1);
  in.read(&content[0], static_cast<std::streamsize>(content.size()));
  if (in.bad()) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  content.resize(static_cast<std::size_t>(in.gcount()));
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const auto n = ::write(fd, p, static_cast<unsigned>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes a new file at path: created only where no name is, so nothing is
// written through a symbolic link or into another file's name. Nothing of it
// is left when the write fails.
bool WriteNew(const std::string& path, const void* data, std::size_t size, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_BINARY, 0644);
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, data, size);
  const int saved = errno;
  if (::close(fd) != 0 || !written) {
    error = "cannot write " + path + ": " + std::strerror(written ? errno : saved);
    std::remove(path.c_str());
    return false;
  }
  return true;
}

// The output: a new file, or with force one that replaces what stands at the
// name (a symbolic link itself, not what it points to). The replacement is
// written beside it first, so a failed write leaves the old output whole.
bool WriteOutput(const std::string& path, const void* data, std::size_t size, bool force,
                 std::string& error) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return WriteNew(path, data, size, error);
  if (fs::is_directory(status)) {
    error = "cannot write " + path + ": it is a directory";
    return false;
  }
  if (!force) {
    error = path + " exists; --force replaces it";
    return false;
  }
  std::string temporary;
  for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
    const std::string candidate = path + ".gauge-bin-" + std::to_string(attempt);
    if (!fs::exists(fs::symlink_status(candidate, ec))) temporary = candidate;
  }
  if (temporary.empty()) {
    error = "cannot write " + path + ": no free name beside it";
    return false;
  }
  if (!WriteNew(temporary, data, size, error)) return false;
  fs::rename(temporary, path, ec);
  if (ec) {
    std::remove(temporary.c_str());
    error = "cannot replace " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool force = false;
  std::string args[3];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--force") == 0) {
      force = true;
      continue;
    }
    if (count == 3) count = 4;
    if (count < 3) args[count++] = argv[i];
  }
  if (count != 3 || (args[0] != "pack" && args[0] != "unpack")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& input = args[1];
  const std::string& output = args[2];
  const bool pack = args[0] == "pack";
  std::string content;
  std::string error;
  if (!ReadBounded(input, pack ? data_file_codec::kMaxTextBytes : data_file_codec::kMaxDataFileBytes, content,
                   error)) {
    return Fail(error);
  }

  if (pack) {
    if (content.size() > data_file_codec::kMaxTextBytes) {
      return Fail(input + ": configuration text is longer than " +
                  std::to_string(data_file_codec::kMaxTextBytes) + " bytes, the most a data file carries");
    }
    data_file_codec::Bytes data;
    if (!data_file_codec::Pack(content, data, error)) return Fail(input + ": " + error);
    if (!WriteOutput(output, data.data(), data.size(), force, error)) return Fail(error);
    return 0;
  }

  const data_file_codec::Bytes data(content.begin(), content.end());
  std::string text;
  bool cut = false;
  if (!data_file_codec::Unpack(data, text, cut, error)) return Fail(input + ": " + error);
  if (cut) {
    std::fprintf(stderr, "gauge-bin: %s: only the first %zu bytes are read by the gauge\n", input.c_str(),
                 data_file_codec::kMaxDataFileBytes);
  }
  if (!WriteOutput(output, text.data(), text.size(), force, error)) return Fail(error);
  return 0;
}
