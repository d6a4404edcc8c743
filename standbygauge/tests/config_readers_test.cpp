/*
 * Pins down how each INI reader turns a value into a number, flag, colour, box, point, alignment,
 * keyword index or text, and when it falls back to the default. The fixture writes one INI file
 * before its first test, and the tests only read it, so they can share it. Tables pair a key or a
 * text with the expected result. The recurring question is whether a bad value gives zero or the
 * default, and the answer differs between readers. Point reads also depend on the reads before
 * them, so the order of those steps matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "config_readers.h"

namespace {

// One INI file that every case reads; each case names its own key.
class Readers : public ::testing::Test {
 protected:
  // Runs once before the first test of the fixture, so all of them read the same file and none may
  // change it.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/config_readers_XXXXXX";
    // mkstemp creates the file and fills in its name. Only the name is needed, so the descriptor
    // is closed and a stream reopens the path.
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = new std::string(pattern);
    // The temporary stream closes at the end of this statement, so the text is on disk before any
    // reader runs. Keys are unique within the section; a new case needs a key of its own.
    std::ofstream(*path_, std::ios::binary) << "[PFD]\n"
                                               "Int42=42\n"
                                               "IntTrailing= 7xy\n"
                                               "IntWord=abc\n"
                                               "IntFraction=3.9\n"
                                               "IntNegative=-15\n"
                                               "IntHuge=99999999999\n"
                                               "Float=2.5\n"
                                               "FloatExp=1e3x\n"
                                               "FloatWord=abc\n"
                                               "Marker=<UNDEFINDED>\n"
                                               "MarkerPlus=<UNDEFINDED>x\n"
                                               "Yes=yes\nTrue=True\nOne=1\nOn=oN\n"
                                               "No=NO\nFalse=false\nZero=0\nOff=off\n"
                                               "Maybe=maybe\nEmpty=\n"
                                               "Amber=Amber\nRed=red\nGrey=GREY\n"
                                               "Rgb=10,20,30\nRgbGap=10,,30\nRgbWide=300,0,0\n"
                                               "RgbShort=5\nRgbJunk=x,2,y\nTransparent=Transparent\n"
                                               "Box=200,200,800,800\nBoxShort=100,100\n"
                                               "BoxJunk=a,10,b,20\n"
                                               "Point12=1,2\nPoint5=5\nPointJunk=x,9\n"
                                               "Text=Hello_World\nDegrees=90\xB0_C\n"
                                               "Quality=clear_type\nAlignRight=bottom_right\n"
                                               "AlignWord=middle\n"
                                               "Long=" +
                                                   std::string(150, 'a') + "\n";
  }
  static void TearDownTestSuite() {
    std::remove(path_->c_str());
    delete path_;
  }
  static const char* Path() { return path_->c_str(); }
  // Static because the suite set-up and tear-down have no fixture object to work on;
  // TearDownTestSuite frees the string.
  static std::string* path_;
};
std::string* Readers::path_ = nullptr;

constexpr char kSection[] = "PFD";

struct IntCase {
  const char* key;
  std::int32_t expected;
};

TEST_F(Readers, Integers) {
  // The default of -9 appears only for a missing key or the exact marker text. Other values are
  // read up to the first character that does not fit: 7xy gives 7, 3.9 gives 3, and abc or an
  // empty value gives 0. Too large a number stops at 2147483647.
  const IntCase cases[] = {
      {"Int42", 42},           {"IntTrailing", 7}, {"IntWord", 0},  {"IntFraction", 3}, {"IntNegative", -15},
      {"IntHuge", 2147483647}, {"Empty", 0},       {"Missing", -9}, {"Marker", -9},     {"MarkerPlus", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ReadIniInt(Path(), kSection, c.key, -9), c.expected);
  }
  // A missing section and a missing file both count as a missing key.
  EXPECT_EQ(ReadIniInt(Path(), "OtherSection", "Int42", 5), 5);
  EXPECT_EQ(ReadIniInt("/nonexistent/dir/file.ini", kSection, "Int42", 5), 5);
}

TEST_F(Readers, FloatsAndDoubles) {
  struct Case {
    const char* key;
    double expected;
  };
  // The default is 1.0, so a 0.0 shows that the key was found but held no number. Exponents are
  // understood: 1e3x reads as 1000 and the x is ignored.
  const Case cases[] = {
      {"Float", 2.5}, {"FloatExp", 1000.0}, {"FloatWord", 0.0}, {"IntFraction", 3.9},
      {"Empty", 0.0}, {"Missing", 1.0},     {"Marker", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_FLOAT_EQ(ReadIniFloat(Path(), kSection, c.key, 1.0f), static_cast<float>(c.expected));
    EXPECT_DOUBLE_EQ(ReadIniDouble(Path(), kSection, c.key, 1.0), c.expected);
  }
}

TEST_F(Readers, Booleans) {
  // Unlike the integer reader, this one gives the default for an empty or unknown value, and even
  // for 42. The default of 7 comes back unchanged rather than being reduced to 0 or 1.
  const IntCase cases[] = {
      {"Yes", 1},  {"True", 1}, {"One", 1},   {"On", 1},    {"No", 0},      {"False", 0},
      {"Zero", 0}, {"Off", 0},  {"Maybe", 7}, {"Empty", 7}, {"Missing", 7}, {"Int42", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ReadIniBool(Path(), kSection, c.key, 7), c.expected);
  }
}

struct ColourCase {
  const char* key;
  COLORREF expected;
  std::int32_t transparent;
};

TEST_F(Readers, Colours) {
  // COLORREF keeps red in the lowest byte, so 10,20,30 becomes 0x1E140A. Empty fields are skipped,
  // not counted as zero: in 10,,30 the 30 becomes green, giving 0x001E0A. Fields are not clamped,
  // so 300 (0x12C) spills into the green byte. Missing or non-numeric fields count as 0.
  const ColourCase cases[] = {
      {"Amber", 0x0096FF, 0},  {"Red", 0x0000FF, 0},  {"Grey", 0x646464, 0},    {"Rgb", 0x1E140A, 0},
      {"RgbGap", 0x001E0A, 0}, {"RgbWide", 300, 0},   {"RgbShort", 5, 0},       {"RgbJunk", 0x000200, 0},
      {"Empty", 0, 0},         {"Transparent", 0, 1}, {"Missing", 0x00FF00, 0},  // parses the default text
                                                                                 // "GREEN"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // 55 is neither possible result, so the check proves the flag is written for opaque colours
    // too.
    std::int32_t transparent = 55;
    EXPECT_EQ(ReadIniColour(Path(), kSection, c.key, "GREEN", &transparent), c.expected);
    EXPECT_EQ(transparent, c.transparent);
    EXPECT_EQ(ReadIniColour(Path(), kSection, c.key, "GREEN"), c.expected);  // no flag pointer
  }
  std::int32_t transparent = 0;
  // The default text goes through the same parser as a file value, so it may be a keyword and can
  // set the flag.
  EXPECT_EQ(ReadIniColour(Path(), kSection, "Missing", "transparent", &transparent), 0u);
  EXPECT_EQ(transparent, 1);
}

TEST_F(Readers, ColourOrDefault) {
  // Here the default is a finished colour, not text. It is used only when the key is missing:
  // Transparent is found and gives 0.
  EXPECT_EQ(ReadIniColourOrDefault(Path(), kSection, "Missing", 0x123456), 0x123456u);
  EXPECT_EQ(ReadIniColourOrDefault(Path(), kSection, "Rgb", 0x123456), 0x1E140Au);
  EXPECT_EQ(ReadIniColourOrDefault(Path(), kSection, "Transparent", 0x123456), 0u);
}

TEST(ParseColour, NamedColoursInAnyCase) {
  // Names must match in full, so REDDISH is not red; it is parsed as numbers and gives 0. A fourth
  // field is ignored. The -1 is not masked to a byte, so its sign bits fill the whole value.
  const struct {
    const char* text;
    COLORREF expected;
  } cases[] = {
      {"black", 0x000000}, {"White", 0xFFFFFF},   {"GREY", 0x646464},
      {"red", 0x0000FF},   {"green", 0x00FF00},   {"blue", 0xFF0000},
      {"cyan", 0xFFFF00},  {"yellow", 0x00FFFF},  {"magenta", 0xFF00FF},
      {"amber", 0x0096FF}, {"REDDISH", 0},        {"", 0},
      {",,,", 0},          {"1,2,3,4", 0x030201}, {"-1,0,0", 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::int32_t transparent = 0;
    EXPECT_EQ(ParseColour(c.text, &transparent), c.expected);
    EXPECT_EQ(transparent, 0);
  }
  // Both pointers may be null: no text gives 0, and no flag is written.
  EXPECT_EQ(ParseColour(nullptr, nullptr), 0u);
}

TEST_F(Readers, Boxes) {
  struct Case {
    const char* key;
    BoxF expected;
  };
  // The file holds left, top, right and bottom, while the result holds a width and height:
  // 200,200,800,800 gives 600 by 600. Absent or non-numeric fields count as 0, so 100,100 alone
  // gives 0 - 100 = -100 for both sizes, and negative sizes are passed on.
  const Case cases[] = {
      {"Box", {200, 200, 600, 600}},
      {"BoxShort", {100, 100, -100, -100}},
      {"BoxJunk", {0, 10, 0, 10}},
      {"Missing", {10, 20, 20, 20}},  // the default text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const BoxF box = ReadIniBox(Path(), kSection, c.key, "10,20,30,40");
    EXPECT_FLOAT_EQ(box.x, c.expected.x);
    EXPECT_FLOAT_EQ(box.y, c.expected.y);
    EXPECT_FLOAT_EQ(box.width, c.expected.width);
    EXPECT_FLOAT_EQ(box.height, c.expected.height);
  }
}

// One point for the whole module: a field that is missing or not a number
// keeps what the previous read left there.
TEST_F(Readers, PointKeepsAFieldThatIsMissing) {
  struct Step {
    const char* key;
    const char* default_text;
    PointF expected;
  };
  // The order matters, as each result builds on the one before. Point12 sets both fields, which
  // makes the run independent of earlier tests. Then 5 replaces only x, giving 5,2, and x,9
  // replaces only y, giving 5,9. A default text of 7 likewise changes only x, and an empty one
  // changes nothing.
  const Step steps[] = {
      {"Point12", "0,0", {1, 2}}, {"Point5", "0,0", {5, 2}}, {"PointJunk", "0,0", {5, 9}},
      {"Missing", "7", {7, 9}},   {"Missing", "", {7, 9}},   {"Missing", "3,4", {3, 4}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " / " + s.default_text);
    const PointF p = ReadIniPoint(Path(), kSection, s.key, s.default_text);
    EXPECT_FLOAT_EQ(p.x, s.expected.x);
    EXPECT_FLOAT_EQ(p.y, s.expected.y);
  }
}

TEST(Alignment, KeywordsAndTheirFlags) {
  char pattern[] = "/tmp/alignment_XXXXXX";
  const int fd = ::mkstemp(pattern);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Each value is a horizontal bit (1 left, 2 center, 4 right) plus a vertical one (8 top, 16
  // base, 32 bottom, 64 center), so BOTTOM_RIGHT is 32 + 4 = 36. A single word means the top row.
  // The default of 3 matches no keyword, so it shows up clearly for unknown or empty values.
  const struct {
    const char* keyword;
    std::int32_t flags;
  } cases[] = {
      {"LEFT", 9},         {"top_left", 9},      {"RIGHT", 12},
      {"TOP_RIGHT", 12},   {"Center", 10},       {"TOP_CENTER", 10},
      {"BOTTOM_LEFT", 33}, {"BOTTOM_RIGHT", 36}, {"BOTTOM_CENTER", 34},
      {"BASE_LEFT", 17},   {"BASE_RIGHT", 20},   {"BASE_CENTER", 18},
      {"CENTER_LEFT", 65}, {"CENTER_RIGHT", 68}, {"CENTER_CENTER", 66},
      {"MIDDLE", 3},       {"LEFTISH", 3},       {"", 3},
  };
  {
    // The enclosing block closes the stream, so the whole file is written before the first read.
    std::ofstream out(pattern);
    out << "[S]\n";
    int i = 0;
    for (const auto& c : cases) out << "A" << i++ << "=" << c.keyword << "\n";
  }
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    // Keys are numbered in table order by both loops, so A0 is the first row in each.
    const std::string key = "A" + std::to_string(i++);
    EXPECT_EQ(ReadIniAlignment(pattern, "S", key.c_str(), 3), c.flags);
  }
  EXPECT_EQ(ReadIniAlignment(pattern, "S", "Missing", 3), 3);
  std::remove(pattern);
}

TEST_F(Readers, KeywordLists) {
  // The reader returns the position in this list, ignoring case, and the default position when the
  // key is missing or its value is not listed.
  const char* const qualities[] = {"DEFAULT", "SINGLE_BIT", "ANTIALIASED", "CLEAR_TYPE"};
  EXPECT_EQ(ReadIniEnum(Path(), kSection, "Quality", 4, qualities, 2), 3);
  EXPECT_EQ(ReadIniEnum(Path(), kSection, "Missing", 4, qualities, 2), 2);
  EXPECT_EQ(ReadIniEnum(Path(), kSection, "Maybe", 4, qualities, 2), 2);
  EXPECT_EQ(ReadIniEnum(Path(), kSection, "Quality", 0, qualities, 1), 1);  // empty list
  EXPECT_EQ(ReadIniEnum(Path(), kSection, "Quality", 3, qualities, 1), 1);  // not in the first 3
  // Both later entries match when case is ignored, and the lower index is returned.
  const char* const twice[] = {"X", "clear_type", "CLEAR_TYPE"};
  EXPECT_EQ(ReadIniEnum(Path(), kSection, "Quality", 3, twice, 0), 1);  // first match wins
}

TEST_F(Readers, TextTurnsUnderscoresIntoBlanks) {
  // The next check compares addresses, not characters, so the default needs to be one named array.
  static const char16_t kDefault[] = u"default";
  EXPECT_EQ(ReadIniText(Path(), kSection, "Missing", kDefault), kDefault);  // the default itself
  EXPECT_EQ(std::u16string(ReadIniText(Path(), kSection, "Text", kDefault)), u"Hello World");
  EXPECT_EQ(std::u16string(ReadIniText(Path(), kSection, "Degrees", kDefault)), u"90\u00B0 C");
  // A key that is present but empty gives an empty text, not the default.
  EXPECT_EQ(std::u16string(ReadIniText(Path(), kSection, "Empty", kDefault)), u"");
}

// A value longer than the 98 bytes the answer has room for is cut, not overrun.
TEST_F(Readers, LongValuesAreCut) {
  EXPECT_EQ(std::u16string(ReadIniText(Path(), kSection, "Long", u"")), std::u16string(98, u'a'));
  // The cut value still counts as found, so it is parsed like any other word and gives 0 instead
  // of the default, here and for the colour below.
  EXPECT_EQ(ReadIniInt(Path(), kSection, "Long", 4), 0);
  EXPECT_EQ(ReadIniColour(Path(), kSection, "Long", "RED"), 0u);
}

}  // namespace
