// Declared but not drawn yet: an empty operation until the element is written
// (then this file goes).
#include "isis_display.h"

void IsisDisplay::DrawRadioAltitude() {}
void IsisDisplay::DrawMarkerBeacons() {}
void IsisDisplay::DrawAltitude() {}
void IsisDisplay::DrawAltitudeTape() {}
void IsisDisplay::DrawAltitudeWindow() {}
void IsisDisplay::DrawApAltitudeIndex() {}
