#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config_readers.h"
#include "data_file.h"
#include "data_file_testing.h"
#include "fsx/standin.h"
#include "fsx/standin_test.h"
#include "gauge_display.h"
#include "gdiplus_canvas.h"
#include "scramble_key.h"
#include "sim_panel.h"
#include "win32/win32_testing.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Makes a data file: a lead byte and the text, scrambled, then the check byte.
Bytes Scramble(const std::string& text, unsigned char lead = 0x5C) {
  Bytes plain;
  plain.push_back(lead);
  plain.insert(plain.end(), text.begin(), text.end());
  Bytes out;
  std::size_t k = 0;
  unsigned char sum = 0;
  for (unsigned char b : plain) {
    sum = static_cast<unsigned char>(sum + b);
    out.push_back(static_cast<unsigned char>(b ^ kScrambleKey[k]));
    k = (k + 1) % kScrambleKeyLength;
  }
  out.push_back(static_cast<unsigned char>(sum ^ kScrambleKey[k]));
  return out;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A display that notes what it read and whether the temporary file was there.
class RecordingDisplay : public GaugeDisplay {
 public:
  RecordingDisplay(std::vector<std::string>* log, std::string name)
      : GaugeDisplay(nullptr), log_(log), name_(std::move(name)) {
    std::strcpy(section_name, "TEST");
  }
  void ReadConfig(const char* path) override {
    GaugeDisplay::ReadConfig(path);
    log_->push_back(name_);
    path_ = path;
    file_was_there_ = Exists(win32_testing::HostPath(path));
    value_ = ReadIniInt(path, section_name, "Value", -1);
    if (on_read_) on_read_();
  }
  void RebuildGeometry() override {}
  void OnBrightnessChanged() override {}

  std::vector<std::string>* log_;
  std::string name_;
  std::string path_;
  bool file_was_there_ = false;
  std::int32_t value_ = -2;  // -2: never read
  void (*on_read_)() = nullptr;
};

class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureGdiplusStarted();
    fsx::standin::testing::Reset();
    ASSERT_TRUE(fsx::standin::ConnectModule(&ImportTable));
    ResetDisplayRegistryForTesting();
    win32_testing::ClearBeeps();
    char pattern[] = "/tmp/data_file_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_NE(::getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(::chdir(saved_cwd_), 0);
    win32_testing::FailWritesAfter(-1);
    EXPECT_EQ(win32_testing::OpenHandleCount(), 0u);
    displays_.clear();
    ResetDisplayRegistryForTesting();
    fsx::standin::testing::Reset();
    EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }

  RecordingDisplay& AddDisplay(const std::string& name) {
    displays_.push_back(std::make_unique<RecordingDisplay>(&log_, name));
    return *displays_.back();
  }

  // Whether the failure was reported: one beep of 440 Hz for 300 ms, then the
  // panel call at 316 with 0x100C5 and 0.
  bool FailureReported() const {
    const auto beeps = win32_testing::Beeps();
    const auto calls = fsx::standin::testing::CallsTo(fsx::kSlotSendPanelEvent);
    if (beeps.empty() && calls.empty()) return false;
    EXPECT_EQ(beeps.size(), 1u);
    EXPECT_EQ(calls.size(), 1u);
    if (beeps.size() != 1 || calls.size() != 1) return true;
    EXPECT_EQ(beeps[0].frequency, 440u);
    EXPECT_EQ(beeps[0].duration_ms, 300u);
    EXPECT_EQ(calls[0].number, 0x100C5u);
    EXPECT_EQ(calls[0].value, 0u);
    return true;
  }

  void ExpectNothingConfigured() const {
    EXPECT_TRUE(log_.empty());
    for (const auto& d : displays_) EXPECT_EQ(d->value_, -2);
  }

  std::string dir_;
  char saved_cwd_[4096] = {};
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<RecordingDisplay>> displays_;
};

const char kConfig[] =
    "[TEST]\r\n"
    "Value=17\r\n"
    "PopupWindowId=3\r\n"
    "DayBrightness=0.8\r\n";

TEST_F(DataFile, ValidFileConfiguresEveryDisplayInOrderAndIsRemoved) {
  RecordingDisplay& first = AddDisplay("first");
  RecordingDisplay& second = AddDisplay("second");
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble(kConfig));

  LoadConfiguration(data.c_str());

  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "second"}));
  for (const RecordingDisplay* d : {&first, &second}) {
    EXPECT_EQ(d->value_, 17);
    EXPECT_EQ(d->popup_window, 3);
    EXPECT_FLOAT_EQ(d->day_brightness, 0.8f);
    EXPECT_FLOAT_EQ(d->night_brightness, 0.4f);
    EXPECT_EQ(d->path_, dir_ + "/Isis.dll");  // beside the data file
    EXPECT_TRUE(d->file_was_there_);
  }
  EXPECT_FALSE(Exists(dir_ + "/Isis.dll"));
  EXPECT_TRUE(Exists(data));  // the data file itself stays
}

// The lead byte enters the check sum but is not part of the text.
TEST_F(DataFile, LeadByteIsNotWrittenButCounts) {
  RecordingDisplay& d = AddDisplay("d");
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble("[TEST]\nValue=5\n", 0xC8));
  LoadConfiguration(data.c_str());
  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(d.value_, 5);
}

TEST_F(DataFile, CheckByteOffByOneIsRejected) {
  for (int delta : {+1, -1}) {
    SCOPED_TRACE(delta);
    win32_testing::ClearBeeps();
    fsx::standin::testing::ClearCalls();
    AddDisplay("d");
    Bytes bytes = Scramble(kConfig);
    // Off by one in the unscrambled check byte.
    const std::size_t k = (bytes.size() - 1) % kScrambleKeyLength;
    bytes.back() = static_cast<unsigned char>(((bytes.back() ^ kScrambleKey[k]) + delta) ^ kScrambleKey[k]);
    const std::string data = dir_ + "/Isis.bin";
    WriteBytes(data, bytes);
    LoadConfiguration(data.c_str());
    EXPECT_TRUE(FailureReported());
    ExpectNothingConfigured();
    EXPECT_FALSE(Exists(dir_ + "/Isis.dll"));
  }
}

TEST_F(DataFile, TwoByteFileConfiguresDefaults) {
  RecordingDisplay& d = AddDisplay("d");
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble(""));
  ASSERT_EQ(Scramble("").size(), 2u);
  LoadConfiguration(data.c_str());
  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(log_, std::vector<std::string>{"d"});
  EXPECT_TRUE(d.file_was_there_);
  EXPECT_EQ(d.value_, -1);
  EXPECT_EQ(d.popup_window, 0);
  EXPECT_EQ(d.font_quality, 2);
  EXPECT_EQ(d.anti_aliasing, 1);
  EXPECT_FLOAT_EQ(d.day_brightness, 1.0f);
  EXPECT_FALSE(Exists(dir_ + "/Isis.dll"));
}

// They are refused before anything is written: a file standing at the
// temporary path is left as it was.
TEST_F(DataFile, FilesTooShortOrMissingTakeTheFailurePath) {
  const struct {
    const char* name;
    Bytes bytes;
    bool create;
  } cases[] = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"one byte", {0x42}, true},
      // Unscrambles to 0, its own check sum: only the size refuses it.
      {"one byte that checks", {kScrambleKey[0]}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    win32_testing::ClearBeeps();
    fsx::standin::testing::ClearCalls();
    const std::string data = dir_ + "/" + c.name + ".bin";
    const std::string temporary = dir_ + "/" + c.name + ".dll";
    if (c.create) WriteBytes(data, c.bytes);
    std::ofstream(temporary) << "stale";
    LoadConfiguration(data.c_str());
    EXPECT_TRUE(FailureReported());
    std::ifstream in(temporary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "stale");
  }
}

// Only the first 40,960 bytes count: the check byte is byte 40,959.
TEST_F(DataFile, LongFileIsCutBeforeTheCheck) {
  RecordingDisplay& d = AddDisplay("d");
  std::string text = "[TEST]\nValue=23\n;";
  text.resize(40960 - 2, 'x');  // lead byte + text + check byte = 40,960
  Bytes bytes = Scramble(text);
  ASSERT_EQ(bytes.size(), 40960u);
  // What follows is never read; it would hold a different value.
  const std::string tail = "\n[TEST]\nValue=99\n";
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, bytes);
  LoadConfiguration(data.c_str());
  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(d.value_, 23);

  // A file whose true last byte checks the whole file is rejected: its byte
  // 40,959 is not that check byte.
  d.value_ = -2;
  log_.clear();
  WriteBytes(data, Scramble(text + "more text past the limit"));
  LoadConfiguration(data.c_str());
  EXPECT_TRUE(FailureReported());
  ExpectNothingConfigured();
}

TEST_F(DataFile, DataPathIsBuiltFromTheCurrentDirectory) {
  RecordingDisplay& d = AddDisplay("d");
  ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/Drennock/Corvel/Data'").c_str()), 0);
  WriteBytes(dir_ + "/Drennock/Corvel/Data/Isis.bin", Scramble(kConfig));
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);

  LoadDataFile(nullptr);

  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(d.value_, 17);
  EXPECT_EQ(d.path_, std::string(cwd) + "\\Drennock\\Corvel\\Data\\Isis.dll");
  EXPECT_FALSE(Exists(dir_ + "/Drennock/Corvel/Data/Isis.dll"));
}

TEST_F(DataFile, CurrentDirectoryThatCannotBeReadLoadsNothingSilently) {
  AddDisplay("d");
  const std::string gone = dir_ + "/gone";
  ASSERT_EQ(::mkdir(gone.c_str(), 0755), 0);
  ASSERT_EQ(::chdir(gone.c_str()), 0);
  ASSERT_EQ(::rmdir(gone.c_str()), 0);
  LoadDataFile(nullptr);
  EXPECT_FALSE(FailureReported());
  ExpectNothingConfigured();
}

// A directory that does not fit the 499-character query leaves nothing to
// build the path from: a failed load, and the path buffer stays as it was.
TEST_F(DataFile, CurrentDirectoryOf499CharactersOrMoreFailsTheLoad) {
  AddDisplay("d");
  LoadConfiguration((dir_ + "/before.bin").c_str());  // fails, sets the buffer
  win32_testing::ClearBeeps();
  fsx::standin::testing::ClearCalls();
  const std::string before = ConfigPathForTesting();

  std::string deep = dir_;
  while (deep.size() < 499) deep += "/" + std::string(60, 'd');
  ASSERT_EQ(std::system(("mkdir -p '" + deep + "/Drennock/Corvel/Data'").c_str()), 0);
  WriteBytes(deep + "/Drennock/Corvel/Data/Isis.bin", Scramble(kConfig));
  ASSERT_EQ(::chdir(deep.c_str()), 0);

  LoadDataFile(nullptr);
  EXPECT_TRUE(FailureReported());
  ExpectNothingConfigured();
  EXPECT_EQ(ConfigPathForTesting(), before);
}

TEST_F(DataFile, AbsentOrEmptyPathKeepsTheBuffer) {
  RecordingDisplay& d = AddDisplay("d");
  const std::string data = dir_ + "/later.bin";
  LoadConfiguration(data.c_str());  // not there yet
  EXPECT_TRUE(FailureReported());
  win32_testing::ClearBeeps();
  fsx::standin::testing::ClearCalls();
  WriteBytes(data, Scramble(kConfig));
  LoadConfiguration("");
  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(d.value_, 17);
  EXPECT_EQ(ConfigPathForTesting(), dir_ + "/later.dll");
}

TEST_F(DataFile, OverlongPathIsRefusedNotCut) {
  AddDisplay("d");
  const std::string path = dir_ + "/" + std::string(1200, 'p') + ".bin";
  LoadConfiguration(path.c_str());
  EXPECT_TRUE(FailureReported());
  ExpectNothingConfigured();
  EXPECT_LT(std::strlen(ConfigPathForTesting()), kConfigPathSize);
}

// A write that fails part-way leaves no plain configuration on disk and no
// open handle.
TEST_F(DataFile, FailedWriteRemovesWhatWasWritten) {
  AddDisplay("d");
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble(kConfig));
  win32_testing::FailWritesAfter(10);
  LoadConfiguration(data.c_str());
  win32_testing::FailWritesAfter(-1);
  EXPECT_TRUE(FailureReported());
  ExpectNothingConfigured();
  EXPECT_FALSE(Exists(dir_ + "/Isis.dll"));
  EXPECT_EQ(win32_testing::OpenHandleCount(), 0u);
}

// Whatever another party planted at the temporary path, the plain text goes
// only into a new file of the gauge's own, which is gone after the load:
// a symbolic link and a hard link are removed as names (what they reach keeps
// its content), a FIFO is removed instead of blocking the gauge. Only what
// cannot be removed (a directory) fails the load.
TEST_F(DataFile, TemporaryFileIsCreatedFreshWhateverWasPlantedThere) {
  const std::string temporary = dir_ + "/Isis.dll";
  const std::string victim = dir_ + "/victim.txt";
  struct Case {
    const char* what;
    void (*plant)(const std::string& temporary, const std::string& victim);
    bool loads;
  } cases[] = {
      {"symbolic link",
       [](const std::string& t, const std::string& v) { ASSERT_EQ(::symlink(v.c_str(), t.c_str()), 0); },
       true},
      {"dangling symbolic link",
       [](const std::string& t, const std::string& v) {
         ASSERT_EQ(::symlink((v + ".none").c_str(), t.c_str()), 0);
       },
       true},
      {"hard link",
       [](const std::string& t, const std::string& v) { ASSERT_EQ(::link(v.c_str(), t.c_str()), 0); }, true},
      {"FIFO", [](const std::string& t, const std::string&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); },
       true},
      {"directory", [](const std::string& t, const std::string&) { ASSERT_EQ(::mkdir(t.c_str(), 0700), 0); },
       false},
  };
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble(kConfig));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    displays_.clear();
    log_.clear();
    ResetDisplayRegistryForTesting();
    win32_testing::ClearBeeps();
    fsx::standin::testing::ClearCalls();
    RecordingDisplay& d = AddDisplay("d");
    std::ofstream(victim) << "precious";
    c.plant(temporary, victim);
    // A load that blocks would never return: the alarm ends the test instead.
    ::alarm(60);
    LoadConfiguration(data.c_str());
    ::alarm(0);
    if (c.loads) {
      EXPECT_FALSE(FailureReported());
      EXPECT_EQ(d.value_, 17);
      EXPECT_FALSE(Exists(temporary));
    } else {
      EXPECT_TRUE(FailureReported());
      ExpectNothingConfigured();
      ::rmdir(temporary.c_str());
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    ::unlink(victim.c_str());
  }
}

// Only a regular file is a data file: a FIFO there (which a plain open would
// wait on for ever) or a device fails the load at once.
TEST_F(DataFile, DataFileThatIsNoRegularFileFailsWithoutBlocking) {
  AddDisplay("d");
  const std::string data = dir_ + "/Isis.bin";
  ASSERT_EQ(::mkfifo(data.c_str(), 0600), 0);
  ::alarm(60);
  LoadConfiguration(data.c_str());
  ::alarm(0);
  EXPECT_TRUE(FailureReported());
  ExpectNothingConfigured();
  EXPECT_FALSE(Exists(dir_ + "/Isis.dll"));

  win32_testing::ClearBeeps();
  fsx::standin::testing::ClearCalls();
  LoadConfiguration("/dev/zero");
  EXPECT_TRUE(FailureReported());
  ExpectNothingConfigured();
}

TEST_F(DataFile, StaleTemporaryFileIsReplaced) {
  RecordingDisplay& d = AddDisplay("d");
  std::ofstream(dir_ + "/Isis.dll") << "[TEST]\nValue=1\nlots of old text that is longer\n";
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble("[TEST]\nValue=2\n"));
  LoadConfiguration(data.c_str());
  EXPECT_FALSE(FailureReported());
  EXPECT_EQ(d.value_, 2);
  EXPECT_FALSE(Exists(dir_ + "/Isis.dll"));
}

// A display registered while the load runs is reached too: the count is read
// after each display.
RecordingDisplay* g_late = nullptr;
TEST_F(DataFile, DisplayRegisteredDuringTheLoadIsReached) {
  RecordingDisplay& first = AddDisplay("first");
  RecordingDisplay late(&log_, "late");
  ResetDisplayRegistryForTesting();
  RegisterDisplay(&first);
  g_late = &late;
  first.on_read_ = [] { RegisterDisplay(g_late); };
  const std::string data = dir_ + "/Isis.bin";
  WriteBytes(data, Scramble(kConfig));
  LoadConfiguration(data.c_str());
  EXPECT_EQ(log_, (std::vector<std::string>{"first", "late"}));
  EXPECT_EQ(late.value_, 17);
  g_late = nullptr;
  ResetDisplayRegistryForTesting();
}

TEST(DisplayRegistryTable, HoldsAtMost33Displays) {
  ResetDisplayRegistryForTesting();
  std::vector<int> dummies(40);
  for (int& d : dummies) RegisterDisplay(reinterpret_cast<GaugeDisplay*>(&d));
  EXPECT_EQ(DisplayRegistry.count, kMaxRegisteredDisplays);
  EXPECT_EQ(DisplayRegistry.displays[32], reinterpret_cast<GaugeDisplay*>(&dummies[32]));
  ResetDisplayRegistryForTesting();
  EXPECT_EQ(DisplayRegistry.count, 0);
}

}  // namespace
