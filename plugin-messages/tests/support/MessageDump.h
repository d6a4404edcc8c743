#pragma once

#include <string>

#include "zimlink/Tm_value.h"

// The shape of a value: member names with value types, arrays as their
// elements' shapes, no values, e.g. {a:uint8,b:[uint32,uint32],c:{}}.
std::string Shape(const Tm_value& value);
