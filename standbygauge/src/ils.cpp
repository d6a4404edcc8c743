// The ILS deviation scales, shown by the display mode and the signals.
#include "ils.h"

#include "deviation_scales.h"
#include "isis_display.h"
#include "isis_geometry.h"
#include "sim_cache.h"

void IsisDisplay::DrawIls() {
  if (rebuild) {
    const BoxF& v = ils.vertical_box;
    const BoxF& h = ils.horizontal_box;
    // The spacing is a fifth of the box: a vertical box 600 high gives 120.
    ils.vertical_spacing = 0.2f * v.height;
    ils.horizontal_spacing = 0.2f * h.width;
    ils.vertical_centre = PointF{v.x + v.width / 2.0f, v.y + v.height / 2.0f};
    ils.horizontal_centre = PointF{h.x + h.width / 2.0f, h.y + h.height / 2.0f};
    NoteGeometryBuilt();
  }
  // Tested only after the layout is built, so a rebuild completes even with nothing to draw on.
  if (graphics == nullptr) return;
  // ON_SIGNAL needs both signals, so losing either one hides both scales. ALWAYS asks for no
  // signal, and NEVER falls to the default with any other value.
  switch (ils.display) {
    case kInfoAlways:
      break;
    case kInfoOnSignal:
      if (IsIlsSignalValid() == 0 || IsIlsSecondSignalValid() == 0) return;
      break;
    default:
      return;
  }
  const float size = static_cast<float>(ils.scale_size);
  DrawVerticalDeviationScale(graphics, ils.vertical_spacing, ils.vertical_centre, ils.scale_shape,
                             ils.indicator_shape, pens[kPaintIlsScale], pens[kPaintIlsIndicator], size);
  DrawHorizontalDeviationScale(graphics, ils.horizontal_spacing, ils.horizontal_centre, ils.scale_shape,
                               ils.indicator_shape, pens[kPaintIlsScale], pens[kPaintIlsIndicator], size);
}
