/*
 * Carries out the Windows file, profile and beep calls on top of POSIX. An open handle is a
 * pointer to a heap record kept in one process-wide set, and the calls that work on a handle look
 * it up there before touching it, so a closed or foreign value fails instead of being
 * dereferenced. New opens, deletes and the profile reader are checked against the share modes of
 * those records. One mutex guards the records, the beeps and the write budget, and it stays held
 * during file I/O, so calls on different handles run one after another. The test functions at the
 * end read or set that same state.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "win32/win32_api.h"
#include "win32/win32_testing.h"

namespace {

struct FileHandle {
  int fd;
  // Access and share are kept as the caller passed them, because later opens are compared with
  // both.
  DWORD access;
  DWORD share;
  // Device and inode identify the file itself, so two paths or hard links to one file meet the
  // same sharing rules.
  dev_t dev;
  ino_t ino;
  // Taken at open time, so GetFileType answers from the record without asking the system again.
  mode_t mode;
};

// Host-wide state: every open file handle, the recorded beeps, the write fault.
struct Win32State {
  std::mutex mutex;
  // The set owns its records: CreateFileA inserts them, CloseHandle erases and deletes them.
  std::set<FileHandle*> handles;
  std::vector<win32_testing::BeepRecord> beeps;
  // Bytes WriteFile may still write before it fails; negative means no limit.
  std::int64_t write_budget = -1;
};

// Built on the first call, so the state is ready however early a caller needs it.
Win32State& State() {
  static Win32State state;
  return state;
}

// The path must not be null. Only the separators change: "C:\a" becomes "C:/a", with the drive
// letter left in place.
std::string ToHostPath(const char* path) {
  std::string host(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

// Whether an open with (access, share) may coexist with the handles already
// open on the file (dev, ino). Caller holds the lock.
bool SharingAllows(const Win32State& state, dev_t dev, ino_t ino, DWORD access, DWORD share) {
  for (const FileHandle* h : state.handles) {
    if (h->dev != dev || h->ino != ino) continue;
    // The check runs both ways: the first two tests ask whether the open handle tolerates the new
    // access, the last two whether the newcomer tolerates the access already held. A reader that
    // shares only reading thus refuses a writer at the second test, whatever the writer shares.
    if ((access & GENERIC_READ) && !(h->share & FILE_SHARE_READ)) return false;
    if ((access & GENERIC_WRITE) && !(h->share & FILE_SHARE_WRITE)) return false;
    if ((h->access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return false;
    if ((h->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return false;
  }
  return true;
}

// One handle on the file without FILE_SHARE_DELETE is enough to refuse; a file with no open
// handles may go. Caller holds the lock.
bool DeleteAllowed(const Win32State& state, dev_t dev, ino_t ino) {
  for (const FileHandle* h : state.handles)
    if (h->dev == dev && h->ino == ino && !(h->share & FILE_SHARE_DELETE)) return false;
  return true;
}

// The pointer is only compared with the set's members, so null and INVALID_HANDLE_VALUE give
// nullptr. The caller must keep the lock while it uses the record, or a CloseHandle on another
// thread could delete it.
FileHandle* Lookup(Win32State& state, HANDLE handle) {
  auto* h = static_cast<FileHandle*>(handle);
  return state.handles.count(h) ? h : nullptr;
}

// Folds ASCII letters only, whatever the locale; bytes above 0x7F must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first name is a slice of the file text with no NUL of its own, hence the length beside it.
bool EqualNoCase(const char* a, std::size_t a_len, const char* b) {
  const std::size_t b_len = std::strlen(b);
  if (a_len != b_len) return false;
  for (std::size_t i = 0; i < a_len; ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// '\r' counts as blank, so the trim also removes the first half of a CRLF line end.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

void Trim(const char*& begin, const char*& end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
}

// The whole file, read afresh; false when it cannot be opened or read, or
// when a handle open on it does not share reading.
bool ReadWholeFile(const char* file_name, std::string& text) {
  const std::string host = ToHostPath(file_name);
  Win32State& state = State();
  // Held to the last read, so no call here can open or write the file between the sharing check
  // and the end of the text. That is why this descriptor needs no record in the set.
  std::lock_guard<std::mutex> lock(state.mutex);
  // Opening never waits: a FIFO planted at the path opens at once and is
  // then refused as no regular file.
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !SharingAllows(state, st.st_dev, st.st_ino, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE)) {
    ::close(fd);
    return false;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Finds key in section; on success sets [value, value_end).
bool FindValue(const std::string& text, const char* section, const char* key, const char*& value,
               const char*& value_end) {
  // One pass, line by line. in_section tells whether the latest header matched, so a section that
  // appears twice is searched twice and the first matching key wins. The result points into text,
  // which must outlive it.
  const char* p = text.data();
  const char* const end = p + text.size();
  bool in_section = false;
  while (p < end) {
    const char* line_end = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (line_end == nullptr) line_end = end;
    const char* b = p;
    const char* e = line_end;
    // Moved on before the line is examined, so each continue below lands on the next line.
    p = line_end < end ? line_end + 1 : end;
    Trim(b, e);
    if (b == e || *b == ';') continue;
    if (*b == '[') {
      const char* close = static_cast<const char*>(std::memchr(b, ']', e - b));
      const char* nb = b + 1;
      // Without a closing bracket the name runs to the end of the line: "[PFD" still opens PFD.
      // Text after the bracket is ignored.
      const char* ne = close ? close : e;
      Trim(nb, ne);
      in_section = EqualNoCase(nb, ne - nb, section);
      continue;
    }
    if (!in_section) continue;
    // The first '=' splits the line: "a=b=c" has key "a" and value "b=c".
    const char* eq = static_cast<const char*>(std::memchr(b, '=', e - b));
    if (eq == nullptr) continue;
    const char* kb = b;
    const char* ke = eq;
    Trim(kb, ke);
    if (!EqualNoCase(kb, ke - kb, key)) continue;
    value = eq + 1;
    value_end = e;
    Trim(value, value_end);
    return true;
  }
  return false;
}

DWORD CopyAnswer(const char* begin, std::size_t len, char* out, DWORD out_size) {
  // Must come before out_size - 1, which would wrap round to a huge number for a size of zero.
  if (out == nullptr || out_size == 0) return 0;
  // A NUL byte in the file ends the value, so the count always matches the text.
  if (const void* nul = std::memchr(begin, '\0', len)) len = static_cast<const char*>(nul) - begin;
  // Keeps one byte for the NUL: ten characters into a buffer of 5 leave four, and 4 is returned.
  if (len > out_size - 1) len = out_size - 1;
  std::memcpy(out, begin, len);
  out[len] = '\0';
  return static_cast<DWORD>(len);
}

}  // namespace

extern "C" {

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* out,
                               DWORD out_size, const char* file_name) {
  if (default_value == nullptr) default_value = "";
  std::string text;
  const char* value = nullptr;
  const char* value_end = nullptr;
  // The default serves for a null argument, an unreadable file and a missing key alike; a key with
  // an empty value counts as found and gives "".
  if (section != nullptr && key != nullptr && file_name != nullptr && ReadWholeFile(file_name, text) &&
      FindValue(text, section, key, value, value_end)) {
    return CopyAnswer(value, static_cast<std::size_t>(value_end - value), out, out_size);
  }
  return CopyAnswer(default_value, std::strlen(default_value), out, out_size);
}

DWORD GetCurrentDirectoryA(DWORD size, char* out) {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE only means the buffer is too small, so it is doubled and tried again; other errors
    // end the call.
    if (errno != ERANGE) return 0;
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t len = std::strlen(buffer.data());
  // For "/tmp" a size of 5 is enough and gives 4; a size of 4 gives 5 and writes nothing.
  if (out == nullptr || len + 1 > size) return static_cast<DWORD>(len + 1);
  std::memcpy(out, buffer.data(), len + 1);
  return static_cast<DWORD>(len);
}

HANDLE CreateFileA(const char* file_name, DWORD access, DWORD share_mode, void* /*security*/, DWORD creation,
                   DWORD flags, HANDLE /*template_file*/) {
  if (file_name == nullptr || (access & (GENERIC_READ | GENERIC_WRITE)) == 0) return INVALID_HANDLE_VALUE;
  int oflags = O_CLOEXEC;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) {
    oflags |= O_RDWR;
  } else if (access & GENERIC_WRITE) {
    oflags |= O_WRONLY;
  } else {
    oflags |= O_RDONLY;
  }
  bool truncate_after = false;
  switch (creation) {
    case CREATE_NEW:
      oflags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      oflags |= O_CREAT;
      truncate_after = true;
      break;
    case OPEN_EXISTING:
      break;
    case OPEN_ALWAYS:
      oflags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      // Truncating needs a descriptor open for writing, so a read-only request is refused before
      // anything is opened.
      if (!(access & GENERIC_WRITE)) return INVALID_HANDLE_VALUE;
      truncate_after = true;
      break;
    default:
      return INVALID_HANDLE_VALUE;
  }
  if (flags & FILE_FLAG_OPEN_REPARSE_POINT) oflags |= O_NOFOLLOW;
  // Windows never waits to open a file: neither does the stand-in, where a
  // FIFO with no writer would block an open for reading for ever. Reads and
  // writes of regular files are not affected.
  oflags |= O_NONBLOCK;

  const std::string host = ToHostPath(file_name);
  Win32State& state = State();
  // Taken before the open and held until the record is inserted, so two opens cannot both pass the
  // sharing check unaware of each other.
  std::lock_guard<std::mutex> lock(state.mutex);
  const int fd = ::open(host.c_str(), oflags, 0644);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) ||
      !SharingAllows(state, st.st_dev, st.st_ino, access, share_mode)) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  // Truncated only once sharing allowed the open, so a refused open changes nothing.
  if (truncate_after && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  auto* h = new FileHandle{fd, access, share_mode, st.st_dev, st.st_ino, st.st_mode};
  state.handles.insert(h);
  return h;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD to_read, DWORD* read, void* /*overlapped*/) {
  if (read != nullptr) *read = 0;
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  FileHandle* h = Lookup(state, file);
  if (h == nullptr || !(h->access & GENERIC_READ) || (buffer == nullptr && to_read > 0)) return 0;
  DWORD total = 0;
  while (total < to_read) {
    const ssize_t n = ::read(h->fd, static_cast<char*>(buffer) + total, to_read - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read != nullptr) *read = total;
      return 0;
    }
    // End of file is a success with a smaller count, possibly zero.
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = total;
  return 1;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD to_write, DWORD* written, void* /*overlapped*/) {
  if (written != nullptr) *written = 0;
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  FileHandle* h = Lookup(state, file);
  if (h == nullptr || !(h->access & GENERIC_WRITE) || (buffer == nullptr && to_write > 0)) return 0;
  DWORD allowed = to_write;
  bool fail = false;
  // With a budget of 3, a write of 6 bytes puts down 3, reports 3 and fails; the next write of one
  // byte puts down none and fails. A write of zero bytes still succeeds.
  if (state.write_budget >= 0 && state.write_budget < static_cast<std::int64_t>(to_write)) {
    allowed = static_cast<DWORD>(state.write_budget);
    fail = true;
  }
  DWORD total = 0;
  while (total < allowed) {
    const ssize_t n = ::write(h->fd, static_cast<const char*>(buffer) + total, allowed - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail = true;
      break;
    }
    total += static_cast<DWORD>(n);
  }
  // Charged with the bytes really written, which never exceed the budget, so it cannot fall below
  // zero and switch the fault off.
  if (state.write_budget >= 0) state.write_budget -= total;
  if (written != nullptr) *written = total;
  return fail ? 0 : 1;
}

BOOL CloseHandle(HANDLE handle) {
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  FileHandle* h = Lookup(state, handle);
  if (h == nullptr) return 0;
  // The record goes even if the close below reports an error, so a handle value is given up after
  // one call.
  state.handles.erase(h);
  const int rc = ::close(h->fd);
  delete h;
  return rc == 0 ? 1 : 0;
}

DWORD GetFileType(HANDLE file) {
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  const FileHandle* h = Lookup(state, file);
  if (h == nullptr) return FILE_TYPE_UNKNOWN;
  if (S_ISREG(h->mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(h->mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(h->mode) || S_ISSOCK(h->mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;  // a block device: no file the gauge reads
}

BOOL DeleteFileA(const char* file_name) {
  if (file_name == nullptr) return 0;
  const std::string host = ToHostPath(file_name);
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  struct stat st {};
  // The name itself is removed: a symbolic link goes, what it points to stays.
  if (::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  // Deletion obeys the share modes of open handles, unlike a bare unlink.
  if (!DeleteAllowed(state, st.st_dev, st.st_ino)) return 0;
  return ::unlink(host.c_str()) == 0 ? 1 : 0;
}

BOOL Beep(DWORD frequency, DWORD duration_ms) {
  // The speaker takes 37 Hz to 32767 Hz.
  if (frequency < 37 || frequency > 32767) return 0;
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.beeps.push_back({frequency, duration_ms});
  return 1;
}

}  // extern "C"

namespace win32_testing {

std::vector<BeepRecord> Beeps() {
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Returns a copy, which later beeps do not change.
  return state.beeps;
}

void ClearBeeps() {
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.beeps.clear();
}

void FailWritesAfter(std::int64_t bytes) {
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Any negative limit is stored as -1, the value for no limit.
  state.write_budget = bytes < 0 ? -1 : bytes;
}

std::size_t OpenHandleCount() {
  Win32State& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.handles.size();
}

std::string HostPath(const char* windows_path) { return ToHostPath(windows_path); }

}  // namespace win32_testing
