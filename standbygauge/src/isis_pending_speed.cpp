// Declared but not drawn yet: an empty operation until the element is written
// (then this file goes).
#include "isis_display.h"

void IsisDisplay::DrawSpeed() {}
void IsisDisplay::DrawSpeedTape() {}
void IsisDisplay::DrawMinSpeedBand(double, double) {}
void IsisDisplay::DrawMaxSpeedBand(double, double) {}
void IsisDisplay::DrawApSpeedIndex() {}
