/*
 * Each reader looks up one key as text, tells a missing key from a present one, and parses what it
 * found. The readers share one lookup step and a few small parsers, which report whether they
 * found a number and leave the fallback to their caller. Numbers that do not parse become 0,
 * whereas unknown words for booleans, alignments and keywords give the default. Answers sit in
 * static buffers and points in one shared variable, so the readers are not reentrant, and the
 * order of point reads can affect their results.
 */
#include "config_readers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "text.h"

namespace {

// Room of a reader's answer; longer values are cut.
constexpr DWORD kAnswerSize = 99;
// The marker and its NUL.
constexpr std::size_t kMarkerCompareBytes = sizeof(kMissingKeyMarker);
static_assert(kMarkerCompareBytes == 13, "the marker is 12 characters");

// Reads (section, key) into answer; false when the key is missing.
bool Ask(const char* path, const char* section, const char* key, char (&answer)[kAnswerSize]) {
  // The call ends the answer with a NUL inside the given size, so at most 98 characters of a value
  // survive.
  GetPrivateProfileStringA(section, key, kMissingKeyMarker, answer, kAnswerSize, path);
  // Comparing the NUL as well means a longer value that merely begins with the marker still counts
  // as present. A value spelled exactly like the marker counts as missing.
  return std::memcmp(answer, kMissingKeyMarker, kMarkerCompareBytes) != 0;
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualNoCase(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (AsciiUpper(*a) != AsciiUpper(*b)) return false;
  // Both strings must end together: "ON" against "ONE" stops at the NUL of the first and compares
  // unequal.
  return *a == *b;
}

// "%d": blanks skipped, the longest decimal number at the start, 0 when there
// is none. Out-of-range numbers saturate instead of being undefined.
bool ParseInt(const char* text, std::int32_t& out) {
  errno = 0;
  char* end = nullptr;
  // A long is 32 bits on Windows, so the wider type is what lets the range checks below see an
  // overflow. Numbers beyond 64 bits come back as the long long limits and are clamped as well.
  const long long v = std::strtoll(text, &end, 10);
  if (end == text) return false;
  if (v > INT32_MAX) {
    out = INT32_MAX;
  } else if (v < INT32_MIN) {
    out = INT32_MIN;
  } else {
    out = static_cast<std::int32_t>(v);
  }
  return true;
}

// Text after the number is ignored, so "12.5abc" gives 12.5. On failure out is untouched, which
// lets a caller's preset value stand.
bool ParseFloat(const char* text, float& out) {
  char* end = nullptr;
  const float v = std::strtof(text, &end);
  if (end == text) return false;
  out = v;
  return true;
}

bool ParseDouble(const char* text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  out = v;
  return true;
}

// Splits text at commas, runs of commas counting as one separator, into at
// most max_fields fields (each cut to its room).
constexpr std::size_t kFieldSize = 100;
// The four slots bound max_fields: a caller asking for more would write past the array.
struct Fields {
  char text[4][kFieldSize];
  int count;
};

// Empty fields do not hold their place: "1,,3" gives the two fields "1" and "3", so the 3 becomes
// the second value. Null text gives no fields, and text beyond the last wanted field is ignored.
Fields SplitAtCommas(const char* text, int max_fields) {
  Fields fields{};
  if (text == nullptr) return fields;
  const char* p = text;
  while (*p != '\0' && fields.count < max_fields) {
    while (*p == ',') ++p;
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && *p != ',') ++p;
    std::size_t len = static_cast<std::size_t>(p - start);
    if (len > kFieldSize - 1) len = kFieldSize - 1;
    std::memcpy(fields.text[fields.count], start, len);
    fields.text[fields.count][len] = '\0';
    ++fields.count;
  }
  return fields;
}

struct NamedColour {
  const char* name;
  COLORREF colour;
};

// COLORREF keeps red in the lowest byte, so the hex digits read blue, green, red: AMBER is red
// 255, green 150, blue 0.
constexpr NamedColour kNamedColours[] = {
    {"BLACK", 0x000000},   {"WHITE", 0xFFFFFF}, {"GREY", 0x646464}, {"RED", 0x0000FF},
    {"GREEN", 0x00FF00},   {"BLUE", 0xFF0000},  {"CYAN", 0xFFFF00}, {"YELLOW", 0x00FFFF},
    {"MAGENTA", 0xFF00FF}, {"AMBER", 0x0096FF},
};

struct NamedAlignment {
  const char* name;
  std::int32_t flags;
};

// Each value is one horizontal bit (1 left, 2 centre, 4 right) plus one vertical bit (8 top, 16
// base, 32 bottom, 64 centre). A bare LEFT, RIGHT or CENTER therefore means the top row.
constexpr NamedAlignment kAlignments[] = {
    {"LEFT", 9},    {"TOP_LEFT", 9},    {"BOTTOM_LEFT", 33},   {"BASE_LEFT", 17},   {"CENTER_LEFT", 65},
    {"RIGHT", 12},  {"TOP_RIGHT", 12},  {"BOTTOM_RIGHT", 36},  {"BASE_RIGHT", 20},  {"CENTER_RIGHT", 68},
    {"CENTER", 10}, {"TOP_CENTER", 10}, {"BOTTOM_CENTER", 34}, {"BASE_CENTER", 18}, {"CENTER_CENTER", 66},
};

// The one point of the module: a field that does not parse keeps its value.
PointF g_point = {0.0f, 0.0f};

}  // namespace

COLORREF ParseColour(const char* text, std::int32_t* transparent) {
  if (text == nullptr) return 0;
  for (const auto& named : kNamedColours)
    if (EqualNoCase(text, named.name)) return named.colour;
  if (EqualNoCase(text, "TRANSPARENT")) {
    // The flag is only ever set here, so a caller that reuses it must clear it first, as
    // ReadIniColour does.
    if (transparent != nullptr) *transparent = 1;
    return 0;
  }
  const Fields fields = SplitAtCommas(text, 3);
  std::int32_t rgb[3] = {0, 0, 0};
  for (int i = 0; i < fields.count; ++i)
    if (!ParseInt(fields.text[i], rgb[i])) rgb[i] = 0;
  // Fields are not masked to 8 bits; unsigned so that wide ones wrap.
  const auto r = static_cast<std::uint32_t>(rgb[0]);
  const auto g = static_cast<std::uint32_t>(rgb[1]);
  const auto b = static_cast<std::uint32_t>(rgb[2]);
  // "255,150,0" gives 150 * 256 + 255 = 0x0096FF, the same as AMBER. A wide field spills into its
  // neighbour: a red of 256 adds 1 to green.
  return ((b * 256u) | g) * 256u + r;
}

// The default serves only a missing key; a present value without a leading number gives 0.
std::int32_t ReadIniInt(const char* path, const char* section, const char* key, std::int32_t default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  std::int32_t value = 0;
  ParseInt(answer, value);
  return value;
}

float ReadIniFloat(const char* path, const char* section, const char* key, float default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  float value = 0.0f;
  ParseFloat(answer, value);
  return value;
}

double ReadIniDouble(const char* path, const char* section, const char* key, double default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  double value = 0.0;
  ParseDouble(answer, value);
  return value;
}

std::int32_t ReadIniBool(const char* path, const char* section, const char* key, std::int32_t default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  for (const char* yes : {"YES", "TRUE", "1", "ON"})
    if (EqualNoCase(answer, yes)) return 1;
  for (const char* no : {"NO", "FALSE", "0", "OFF"})
    if (EqualNoCase(answer, no)) return 0;
  return default_value;
}

const char16_t* ReadIniText(const char* path, const char* section, const char* key,
                            const char16_t* default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  return ToWideText(answer);
}

COLORREF ReadIniColour(const char* path, const char* section, const char* key, const char* default_text,
                       std::int32_t* transparent) {
  static char answer[kAnswerSize];
  if (transparent != nullptr) *transparent = 0;
  if (!Ask(path, section, key, answer)) return ParseColour(default_text, transparent);
  return ParseColour(answer, transparent);
}

// Transparency is not reported here, so "TRANSPARENT" reads the same as black.
COLORREF ReadIniColourOrDefault(const char* path, const char* section, const char* key,
                                COLORREF default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  return ParseColour(answer, nullptr);
}

PointF ReadIniPoint(const char* path, const char* section, const char* key, const char* default_text) {
  static char answer[kAnswerSize];
  const char* text = Ask(path, section, key, answer) ? answer : default_text;
  const Fields fields = SplitAtCommas(text, 2);
  // After a read of "3,4", a text of "5" returns 5,4, because only the fields present are written.
  if (fields.count > 0) ParseFloat(fields.text[0], g_point.x);
  if (fields.count > 1) ParseFloat(fields.text[1], g_point.y);
  return g_point;
}

BoxF ReadIniBox(const char* path, const char* section, const char* key, const char* default_text) {
  static char answer[kAnswerSize];
  const char* text = Ask(path, section, key, answer) ? answer : default_text;
  const Fields fields = SplitAtCommas(text, 4);
  float corners[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < fields.count; ++i)
    if (!ParseFloat(fields.text[i], corners[i])) corners[i] = 0.0f;
  // "10,20,110,70" becomes x 10, y 20, width 100, height 50. Corners are not sorted, so a second
  // corner left of or above the first gives a negative size.
  return BoxF{corners[0], corners[1], corners[2] - corners[0], corners[3] - corners[1]};
}

std::int32_t ReadIniAlignment(const char* path, const char* section, const char* key,
                              std::int32_t default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer)) return default_value;
  for (const auto& named : kAlignments)
    if (EqualNoCase(answer, named.name)) return named.flags;
  return default_value;
}

// The result is a position in keywords, so the order of that list must match the numbering the
// caller expects.
std::int32_t ReadIniEnum(const char* path, const char* section, const char* key, std::int32_t count,
                         const char* const* keywords, std::int32_t default_value) {
  static char answer[kAnswerSize];
  if (!Ask(path, section, key, answer) || count < 1 || keywords == nullptr) return default_value;
  for (std::int32_t i = 0; i < count; ++i)
    if (EqualNoCase(answer, keywords[i])) return i;
  return default_value;
}
