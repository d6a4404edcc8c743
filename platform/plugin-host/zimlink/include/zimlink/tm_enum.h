#pragma once

#include <string>

// Enumerations travel as names. A map is a static list of {value, name} pairs
// ended by a pair whose name is null.
struct tm_enum_map {
  int value;
  const char* name;
};

// What tms_string_to_enum answers for a name that the map does not hold: no
// map in use has a negative value, so it is never a valid status or event.
constexpr int TMS_ENUM_INVALID = -1;

// What tms_enum_to_string answers for a value that the map does not hold, so a
// message never receives a null text.
constexpr const char* TMS_ENUM_UNMAPPED = "<unmapped>";

// Never null.
const char* tms_enum_to_string(int value, const tm_enum_map* map);
int tms_string_to_enum(const char* text, const tm_enum_map* map);
int tms_string_to_enum(const std::string& text, const tm_enum_map* map);
