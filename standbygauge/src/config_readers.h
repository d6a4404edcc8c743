// Readers that turn one key of the configuration text into a typed value with
// a default. Each asks the private-profile reader for (section, key) with the
// missing-key marker as the default answer: the marker back means the key is
// missing and the default is used.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "win32/win32_api.h"

// The answer of a key that is not there. The spelling is the file format's.
constexpr char kMissingKeyMarker[] = "<UNDEFINDED>";

// Colour text: a name (BLACK, WHITE, GREY, RED, GREEN, BLUE, CYAN, YELLOW,
// MAGENTA, AMBER, without regard to case), "TRANSPARENT" (0, and *transparent
// set to 1 when given), or "r,g,b" (fields not masked to 8 bits).
COLORREF ParseColour(const char* text, std::int32_t* transparent);

std::int32_t ReadIniInt(const char* path, const char* section, const char* key, std::int32_t default_value);
float ReadIniFloat(const char* path, const char* section, const char* key, float default_value);
double ReadIniDouble(const char* path, const char* section, const char* key, double default_value);
// 1 for YES/TRUE/1/ON, 0 for NO/FALSE/0/OFF, else the default.
std::int32_t ReadIniBool(const char* path, const char* section, const char* key, std::int32_t default_value);
// The default itself when the key is missing; otherwise the value with '_'
// as blanks and bytes as ISO 8859-1, in a buffer the next text read (or
// ToWideText) overwrites: copy it before reading again.
const char16_t* ReadIniText(const char* path, const char* section, const char* key,
                            const char16_t* default_value);
// *transparent (when given) is cleared first; a missing key parses the
// default text.
COLORREF ReadIniColour(const char* path, const char* section, const char* key, const char* default_text,
                       std::int32_t* transparent = nullptr);
COLORREF ReadIniColourOrDefault(const char* path, const char* section, const char* key,
                                COLORREF default_value);
// "x,y". A field that is missing or not a number keeps what the previous
// point read left there (one point for the whole module).
PointF ReadIniPoint(const char* path, const char* section, const char* key, const char* default_text);
// "x1,y1,x2,y2", held as x, y, width, height; bad fields count as 0.
BoxF ReadIniBox(const char* path, const char* section, const char* key, const char* default_text);
std::int32_t ReadIniAlignment(const char* path, const char* section, const char* key,
                              std::int32_t default_value);
// Index of the first keyword that matches (without regard to case), else the
// default.
std::int32_t ReadIniEnum(const char* path, const char* section, const char* key, std::int32_t count,
                         const char* const* keywords, std::int32_t default_value);
