/*
 * Remembers the latest failure status; a later Ok does not clear it.
 */
#include "helper_status.h"

namespace {

GpStatus g_last_status = Ok;

}  // namespace

GpStatus LastHelperStatus() { return g_last_status; }

GpStatus NoteHelperStatus(GpStatus status) {
  if (status != Ok) g_last_status = status;
  return status;
}
