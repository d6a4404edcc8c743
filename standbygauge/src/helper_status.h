// The GDI+ status of the drawing helpers (text, symbols, deviation scales,
// rolling digits). Their failures are not reported to callers; the last
// non-zero status any of them got back is kept here.
#pragma once

#include "gdiplus_flat.h"

GpStatus LastHelperStatus();

// Keeps status when it is a failure; returns it unchanged.
GpStatus NoteHelperStatus(GpStatus status);
