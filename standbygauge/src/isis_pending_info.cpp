// Declared but not drawn yet: an empty operation until the element is written
// (then this file goes).
#include "isis_display.h"

void IsisDisplay::FormatInfoItems() {}
void IsisDisplay::DrawInfoItems() {}
void IsisDisplay::DrawUserMessages() {}
