#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "win32/win32_api.h"
#include "win32/win32_testing.h"

namespace {

// Gives each test its own directory and removes it afterwards, whether or not the test passed.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/win32_standin_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The count covers the whole process, so a handle left open here would make later tests fail
    // as well.
    EXPECT_EQ(win32_testing::OpenHandleCount(), 0u);
    // Switched off here too, in case a test stopped early with the fault still on.
    win32_testing::FailWritesAfter(-1);
    std::string cmd = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = dir_ + "/" + name;
    // The stream is a temporary, closed at the end of the statement, so the content is in the file
    // before the path is returned. An existing file is replaced.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end-of-stream iterator. A file that cannot be opened reads as "".
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) {
    struct stat st {};
    // lstat looks at the name itself, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
  }
  std::string dir_;
};

// The size must lie between 1 and 256: out has no more room, and with zero nothing is written, so
// strlen would find no NUL.
std::string Profile(const char* section, const char* key, const std::string& file, DWORD size = 100,
                    const char* def = "<default>") {
  char out[256];
  // Filled with a non-NUL byte, so the reader's own terminator is what ends the string.
  std::memset(out, 'x', sizeof out);
  const DWORD n = GetPrivateProfileStringA(section, key, def, out, size, file.c_str());
  EXPECT_EQ(n, std::strlen(out));
  return out;
}

// Section PFD appears twice, in different case and once with blanks inside the brackets, and
// Colour appears in two sections. The last line has no newline on purpose.
const char kIni[] =
    "; a comment line\r\n"
    "[Other]\r\n"
    "Key=other\r\n"
    "  [ Pfd ]  \n"
    "Colour = Red  \n"
    "  Spaced Key  =  two words  \n"
    "Empty=\n"
    "Twice=first\n"
    "twice=second\n"
    ";Hidden=yes\n"
    "   ; Indented=comment\n"
    "NoEquals\n"
    "Degrees=90\xB0\n"
    "Semi=a;b\n"
    "[PFD]\n"
    "Later=found\n"
    "[Third]\n"
    "Colour=blue";

struct ProfileCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(TempDir, ProfileReaderFollowsIniRules) {
  const std::string file = Write("a.ini", kIni);
  const ProfileCase cases[] = {
      {"PFD", "Colour", "Red"},            // section matched without regard to case
      {"pfd", "COLOUR", "Red"},            // key likewise
      {"PFD", "Spaced Key", "two words"},  // blanks around key and value trimmed
      {"PFD", "Empty", ""},                // an empty value is present
      {"PFD", "Twice", "first"},           // the first occurrence wins
      {"PFD", "Hidden", "<default>"},      // comment lines are not keys
      {"PFD", ";Hidden", "<default>"},
      {"PFD", "Indented", "<default>"},
      {"PFD", "NoEquals", "<default>"},
      {"PFD", "Degrees", "90\xB0"},  // bytes above 0x7F pass through
      {"PFD", "Semi", "a;b"},        // no inline comments
      {"PFD", "Later", "found"},     // a section repeated later is searched too
      {"Other", "Key", "other"},     // CRLF lines
      {"Third", "Colour", "blue"},   // last line without a newline
      {"Missing", "Colour", "<default>"},
      {"PFD", "Missing", "<default>"},
      {"Other", "Colour", "<default>"},  // keys do not leak across sections
  };
  for (const auto& c : cases) {
    // Names the failing section and key in the report, since all cases share one assertion.
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Profile(c.section, c.key, file), c.expected);
  }
}

TEST_F(TempDir, MissingFileGivesTheDefault) {
  EXPECT_EQ(Profile("PFD", "Colour", dir_ + "/nothing.ini"), "<default>");
  char out[8] = "zzz";
  // A null default stands for an empty one. The buffer starts as "zzz", so the empty result shows
  // that the NUL was written.
  EXPECT_EQ(
      GetPrivateProfileStringA("PFD", "Colour", nullptr, out, sizeof out, (dir_ + "/nothing.ini").c_str()),
      0u);
  EXPECT_STREQ(out, "");
}

TEST_F(TempDir, AnswerIsCutToTheBufferAndNulEnded) {
  const std::string file = Write("a.ini", "[S]\nK=abcdefghij\n");
  // Five bytes hold four characters and the NUL.
  EXPECT_EQ(Profile("S", "K", file, 5), "abcd");
  // The default is cut by the same rule as a value: four bytes leave "012".
  EXPECT_EQ(Profile("S", "Missing", file, 4, "0123456"), "012");
  EXPECT_EQ(Profile("S", "K", file, 1), "");
  char out[2] = {'q', 'q'};
  // Called directly, because Profile expects a terminated answer and a size of zero gives none.
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", out, 0, file.c_str()), 0u);
  EXPECT_EQ(out[0], 'q');  // a zero-sized buffer is not touched
}

TEST_F(TempDir, NulByteEndsAValue) {
  // The length of 12 is given because construction from a plain literal would stop at the embedded
  // NUL.
  const std::string file = Write("a.ini", std::string("[S]\nK=ab\0cd\n", 12));
  EXPECT_EQ(Profile("S", "K", file), "ab");
}

TEST_F(TempDir, EveryCallReadsTheFileAgain) {
  const std::string file = Write("a.ini", "[S]\nK=1\n");
  EXPECT_EQ(Profile("S", "K", file), "1");
  // Same name, new content: a reader that kept the earlier text would still answer "1".
  Write("a.ini", "[S]\nK=2\n");
  EXPECT_EQ(Profile("S", "K", file), "2");
}

TEST_F(TempDir, WindowsPathsAreMapped) {
  ::mkdir((dir_ + "/sub").c_str(), 0755);
  Write("sub/a.ini", "[S]\nK=v\n");
  EXPECT_EQ(Profile("S", "K", dir_ + "\\sub\\a.ini"), "v");
  EXPECT_EQ(win32_testing::HostPath("a\\b\\c.bin"), "a/b/c.bin");
}

TEST_F(TempDir, FilesReadWriteAndDelete) {
  const std::string path = dir_ + "\\out.bin";
  // A share mode of 0 lets no other open that reads or writes the file succeed until the handle is
  // closed.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // a handle closes once
  EXPECT_EQ(Read(dir_ + "/out.bin"), "hello");

  h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  // Asks for 16 bytes of a file holding 5: reaching the end early is still a success, and n tells
  // how many arrived.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::string(buf, n), "hello");
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));  // opened for reading only
  CloseHandle(h);

  EXPECT_TRUE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(Exists(dir_ + "/out.bin"));
  EXPECT_FALSE(DeleteFileA(path.c_str()));
}

TEST_F(TempDir, CreationModes) {
  const std::string path = Write("f.bin", "old content");
  // Opens with a share mode of 0, so each handle must be closed before the next call can succeed.
  auto open = [&](DWORD creation) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, creation, 0, nullptr);
  };
  EXPECT_EQ(open(CREATE_NEW), INVALID_HANDLE_VALUE);  // exists already
  HANDLE h = open(OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // OPEN_EXISTING alone does not truncate, even with write access.
  EXPECT_EQ(Read(path), "old content");
  h = open(CREATE_ALWAYS);  // replaces the content
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_EQ(Read(path), "");
  EXPECT_EQ(CreateFileA((dir_ + "/none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST_F(TempDir, ShareModesAreEnforced) {
  const std::string path = Write("f.ini", "[S]\nK=v\n");
  HANDLE exclusive =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(Profile("S", "K", path), "<default>");  // the reader cannot open it either
  // Refused because the open handle does not share deletion.
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  CloseHandle(exclusive);
  EXPECT_EQ(Profile("S", "K", path), "v");

  HANDLE reader =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE second =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(second, INVALID_HANDLE_VALUE);  // readers that share reading coexist
  // The newcomer shares reading, but both open readers share only reading, so write access is
  // refused.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);  // a writer is not shared
  // A refused CREATE_ALWAYS leaves the content alone.
  EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // Shows that truncation waits for the sharing check: emptying the file during the open would
  // have lost the text.
  EXPECT_EQ(Read(path), "[S]\nK=v\n");
  CloseHandle(second);
  CloseHandle(reader);
}

TEST_F(TempDir, OpenReparsePointRefusesASymbolicLink) {
  const std::string target = Write("target.txt", "keep me");
  const std::string link = dir_ + "/link.dll";
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // The flag makes the open fail at the link, before CREATE_ALWAYS could empty the target through
  // it.
  EXPECT_EQ(CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(Read(target), "keep me");
  EXPECT_TRUE(DeleteFileA(link.c_str()));  // removes the link, not its target
  EXPECT_FALSE(Exists(link));
  EXPECT_EQ(Read(target), "keep me");
}

// As on Windows, an open never waits, and the handle says what it is open
// on: a FIFO without a writer opens at once (it would block a plain open for
// reading) and reports a pipe; the profile reader takes it as no file.
TEST_F(TempDir, OpensNeverWaitAndTellWhatTheyAreOpenOn) {
  const std::string file = Write("f.bin", "data");
  const std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(60);  // an open that blocks ends the test
  // One path for each type GetFileType can tell apart here; /dev/null stands for character
  // devices.
  struct Case {
    std::string path;
    DWORD type;
  } cases[] = {{file, FILE_TYPE_DISK}, {fifo, FILE_TYPE_PIPE}, {"/dev/null", FILE_TYPE_CHAR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HANDLE h = CreateFileA(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(h), c.type);
    CloseHandle(h);
    EXPECT_EQ(GetFileType(h), FILE_TYPE_UNKNOWN);  // closed
  }
  // The FIFO opens without waiting but is no regular file, so the reader falls back to the
  // default.
  EXPECT_EQ(Profile("S", "K", fifo), "<default>");
  ::alarm(0);
  // Neither value was ever handed out as an open handle, so the lookup finds nothing.
  EXPECT_EQ(GetFileType(nullptr), FILE_TYPE_UNKNOWN);
  EXPECT_EQ(GetFileType(INVALID_HANDLE_VALUE), FILE_TYPE_UNKNOWN);
}

// CREATE_NEW creates only where no name is: not over a file, a hard link or
// a symbolic link (dangling ones included), so a removed name makes room
// for a file of one's own.
TEST_F(TempDir, CreateNewNeedsAFreeName) {
  const std::string target = Write("target.txt", "keep me");
  const std::string hard = dir_ + "/hard.dll";
  const std::string soft = dir_ + "/soft.dll";
  const std::string dangling = dir_ + "/dangling.dll";
  ASSERT_EQ(::link(target.c_str(), hard.c_str()), 0);
  ASSERT_EQ(::symlink(target.c_str(), soft.c_str()), 0);
  ASSERT_EQ(::symlink((dir_ + "/none").c_str(), dangling.c_str()), 0);
  // The four ways a name can be taken: a plain file, a second hard link, a symbolic link and a
  // symbolic link to nothing.
  for (const std::string& path : {target, hard, soft, dangling}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
              INVALID_HANDLE_VALUE);
  }
  // Creating through the dangling link would have made this file.
  EXPECT_FALSE(Exists(dir_ + "/none"));
  // Removes one name only; the content lives on under target.txt.
  EXPECT_TRUE(DeleteFileA(hard.c_str()));
  HANDLE h = CreateFileA(hard.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "new", 3, &n, nullptr));
  CloseHandle(h);
  // The freed name now belongs to a separate file, so writing "new" there leaves the old content
  // alone.
  EXPECT_EQ(Read(target), "keep me");
  EXPECT_EQ(Read(hard), "new");
}

TEST_F(TempDir, InjectedWriteFaultWritesPartOfTheData) {
  const std::string path = dir_ + "/f.bin";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  win32_testing::FailWritesAfter(3);
  // Starts at a value no write here could report, so the 3 below must come from the call.
  DWORD n = 99;
  EXPECT_FALSE(WriteFile(h, "abcdef", 6, &n, nullptr));
  EXPECT_EQ(n, 3u);
  // The budget is used up by now, so not a single byte goes through.
  EXPECT_FALSE(WriteFile(h, "g", 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  win32_testing::FailWritesAfter(-1);
  EXPECT_TRUE(WriteFile(h, "g", 1, &n, nullptr));
  CloseHandle(h);
  // The three bytes let through before the fault, then the "g" written once it was off.
  EXPECT_EQ(Read(path), "abcg");
}

TEST_F(TempDir, CurrentDirectoryAnswersOnlyWhenItFits) {
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const DWORD len = static_cast<DWORD>(std::strlen(cwd));
  char out[4096];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof out, out), len);
  EXPECT_STREQ(out, cwd);
  // Filled with a marker, so that a write by the failing call below would show.
  std::memset(out, 'u', sizeof out);
  // len bytes would hold the path but not its NUL, the tightest size that must fail.
  EXPECT_EQ(GetCurrentDirectoryA(len, out), len + 1);  // too small: the size it needs
  EXPECT_EQ(out[0], 'u');                              // and nothing written
}

TEST(Beep, IsRecordedForTests) {
  // The record outlives single tests, so it is emptied first for the count below to hold.
  win32_testing::ClearBeeps();
  EXPECT_TRUE(Beep(440, 300));
  EXPECT_FALSE(Beep(10, 300));  // below the speaker's range
  const auto beeps = win32_testing::Beeps();
  // One record for two calls: the refused beep leaves no trace.
  ASSERT_EQ(beeps.size(), 1u);
  EXPECT_EQ(beeps[0].frequency, 440u);
  EXPECT_EQ(beeps[0].duration_ms, 300u);
  win32_testing::ClearBeeps();
  EXPECT_TRUE(win32_testing::Beeps().empty());
}

}  // namespace
