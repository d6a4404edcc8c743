// The Windows calls the gauge makes: the private-profile reader, files, the
// current directory and the speaker beep. On Windows they are the system's
// own; elsewhere the stand-in (src/win32_standin.cpp) gives them, with Windows
// paths (backslashes become '/').
#pragma once

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#else

#include <cstdint>

typedef std::uint32_t DWORD;
typedef std::int32_t BOOL;
typedef std::uint32_t COLORREF;  // 0x00BBGGRR
typedef void* HANDLE;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

// Access rights.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// Share modes: what other handles on the same file may do meanwhile.
constexpr DWORD FILE_SHARE_READ = 0x1u;
constexpr DWORD FILE_SHARE_WRITE = 0x2u;
constexpr DWORD FILE_SHARE_DELETE = 0x4u;

// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// What GetFileType says a handle is open on.
constexpr DWORD FILE_TYPE_UNKNOWN = 0x0000u;
constexpr DWORD FILE_TYPE_DISK = 0x0001u;  // a file on disk
constexpr DWORD FILE_TYPE_CHAR = 0x0002u;  // a character device
constexpr DWORD FILE_TYPE_PIPE = 0x0003u;  // a pipe or a socket

// Attributes and flags.
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;
// Opens a symbolic link itself rather than what it points to; with it, a
// symbolic link at the path makes the open fail instead of being followed.
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000u;

extern "C" {

// Value of key in section of an INI file, or the default; see README.md.
// Returns the number of bytes placed in out, without the terminating NUL.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* out,
                               DWORD out_size, const char* file_name);

// Length of the current directory without its NUL when it fits in size
// bytes; otherwise the size it needs (NUL included) and out is untouched;
// 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* out);

HANDLE CreateFileA(const char* file_name, DWORD access, DWORD share_mode, void* security, DWORD creation,
                   DWORD flags, HANDLE template_file);
BOOL ReadFile(HANDLE file, void* buffer, DWORD to_read, DWORD* read, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD to_write, DWORD* written, void* overlapped);
BOOL CloseHandle(HANDLE handle);
// What the handle is open on; FILE_TYPE_UNKNOWN for a handle that is not open.
DWORD GetFileType(HANDLE file);
BOOL DeleteFileA(const char* file_name);

// Sounds the speaker; the stand-in records each beep (see win32_testing.h).
BOOL Beep(DWORD frequency, DWORD duration_ms);

}  // extern "C"

#endif  // _WIN32
