/*
 * Translates between enum values and names by walking a table that ends at a null name. The first
 * match wins, so an alias later in the table is never printed; a null table gives the unmapped or
 * invalid result.
 */
#include "zimlink/tm_enum.h"

#include <cstring>

const char* tms_enum_to_string(int value, const tm_enum_map* map) {
  if (map)
    for (const tm_enum_map* e = map; e->name; ++e)
      if (e->value == value) return e->name;
  return TMS_ENUM_UNMAPPED;
}

int tms_string_to_enum(const char* text, const tm_enum_map* map) {
  if (!text || !map) return TMS_ENUM_INVALID;
  for (const tm_enum_map* e = map; e->name; ++e)
    if (std::strcmp(e->name, text) == 0) return e->value;
  return TMS_ENUM_INVALID;
}

int tms_string_to_enum(const std::string& text, const tm_enum_map* map) {
  // A name with an embedded NUL would otherwise match its prefix.
  if (text.find('\0') != std::string::npos) return TMS_ENUM_INVALID;
  return tms_string_to_enum(text.c_str(), map);
}
