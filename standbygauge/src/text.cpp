/*
 * Converts narrow text to 16-bit text, looks after GDI+ string formats, and measures and draws
 * strings. Placed text takes its alignment from one shared format that GetStringFormat sets anew
 * on each call, then goes either straight to DrawTextAt or, for baseline placement, through
 * DrawAlignedText. The converters return pointers to static buffers, so a result holds only until
 * the same converter runs again.
 */
#include "text.h"

#include "helper_status.h"

namespace {

OwnedStringFormat g_shared_format;

char16_t g_wide_text[kWideTextChars];
char16_t g_heading_text[kWideTextChars];

}  // namespace

// Needs room for at least the terminator. Longer text is cut: with room 4, "ABCDE" becomes "ABC".
// Null gives an empty string.
void WidenText(const char* text, char16_t* out, std::size_t room, Underscores underscores) {
  std::size_t i = 0;
  if (text != nullptr) {
    for (; text[i] != '\0' && i + 1 < room; ++i) {
      // Without the unsigned step a byte such as 0xB0 would widen to 0xFFB0 where char is signed.
      const auto byte = static_cast<unsigned char>(text[i]);
      out[i] = (underscores == Underscores::kAsBlanks && byte == '_') ? u' ' : static_cast<char16_t>(byte);
    }
  }
  out[i] = u'\0';
}

const char16_t* ToWideText(const char* text) {
  WidenText(text, g_wide_text, Underscores::kAsBlanks);
  return g_wide_text;
}

// Quarter headings become letters, others lose their last digit: 30 gives "3", 45 gives "4", 360
// gives "36".
const char16_t* IntToWideText(std::int32_t degrees) {
  switch (degrees) {
    case 0:
      WidenText("N", g_heading_text);
      break;
    case 90:
      WidenText("E", g_heading_text);
      break;
    case 180:
      WidenText("S", g_heading_text);
      break;
    case 270:
      WidenText("W", g_heading_text);
      break;
    default:
      FormatWideText(g_heading_text, "%d", degrees / 10);
      break;
  }
  return g_heading_text;
}

// The field must hold max_chars + 1 units, as the terminator comes on top.
void CopyWideText(char16_t* field, int max_chars, const char16_t* text) {
  int n = 0;
  if (text != nullptr) {
    while (n < max_chars && text[n] != u'\0') {
      field[n] = text[n];
      ++n;
    }
  }
  field[n] = u'\0';
}

// Expects length below room and text not null. With room 8 and length 6 one more character fits,
// and the terminator takes the last place.
void AppendWideText(char16_t* out, int& length, int room, const char16_t* text) {
  for (; *text != u'\0' && length < room - 1; ++text) out[length++] = *text;
  out[length] = u'\0';
}

// Creates the format at first use. After a failure the handle stays null, so the next call tries
// again.
GpStringFormat* OwnedStringFormat::Get(GpStatus* status) {
  GpStatus made = Ok;
  if (format_ == nullptr) {
    made = GdipCreateStringFormat(0, 0, &format_);
    if (made != Ok) format_ = nullptr;
  }
  if (status != nullptr) *status = made;
  return format_;
}

void OwnedStringFormat::Release() {
  if (format_ != nullptr) GdipDeleteStringFormat(format_);
  format_ = nullptr;
}

void AlignStringFormat(GpStringFormat* format, StringAlignment align, StringAlignment line_align) {
  if (format == nullptr) return;
  GdipSetStringFormatAlign(format, align);
  GdipSetStringFormatLineAlign(format, line_align);
}

GpStringFormat* GetStringFormat(std::int32_t flags) {
  GpStatus made = Ok;
  GpStringFormat* format = g_shared_format.Get(&made);
  if (NoteHelperStatus(made) != Ok) return nullptr;
  // The format still carries the previous caller's alignment, so both directions go back to near
  // first. Right wins over centre, and bottom over vertical centre, if both flags are set.
  NoteHelperStatus(GdipSetStringFormatAlign(format, StringAlignmentNear));
  NoteHelperStatus(GdipSetStringFormatLineAlign(format, StringAlignmentNear));
  if (flags & kAlignRight) {
    NoteHelperStatus(GdipSetStringFormatAlign(format, StringAlignmentFar));
  } else if (flags & kAlignHCenter) {
    NoteHelperStatus(GdipSetStringFormatAlign(format, StringAlignmentCenter));
  }
  if (flags & kAlignBottom) {
    NoteHelperStatus(GdipSetStringFormatLineAlign(format, StringAlignmentFar));
  } else if (flags & kAlignVCenter) {
    NoteHelperStatus(GdipSetStringFormatLineAlign(format, StringAlignmentCenter));
  }
  return format;
}

void ReleaseStringFormat() { g_shared_format.Release(); }

GpStatus DrawTextAt(GpGraphics* graphics, const char16_t* text, GpFont* font, float x, float y,
                    GpStringFormat* format, GpBrush* brush) {
  // An empty rectangle gives GDI+ only an anchor point: the text is neither wrapped nor clipped.
  const GpRectF at{x, y, 0.0f, 0.0f};
  return GdipDrawString(graphics, text, -1, font, &at, format, brush);
}

GpStatus MeasureText(GpGraphics* graphics, const char16_t* text, GpFont* font, float x, float y,
                     GpStringFormat* format, GpRectF* bounds) {
  const GpRectF at{x, y, 0.0f, 0.0f};
  *bounds = GpRectF{0.0f, 0.0f, 0.0f, 0.0f};
  const GpStatus status = GdipMeasureString(graphics, text, -1, font, &at, format, bounds, nullptr, nullptr);
  if (status != Ok) *bounds = GpRectF{0.0f, 0.0f, 0.0f, 0.0f};
  return status;
}

void DrawAlignedText(GpGraphics* graphics, const char16_t* text, INT length, GpFont* font, PointF origin,
                     GpStringFormat* format, GpBrush* brush) {
  // Works on a clone so that the caller's format keeps its line alignment.
  GpStringFormat* clone = nullptr;
  if (NoteHelperStatus(GdipCloneStringFormat(format, &clone)) == Ok)
    NoteHelperStatus(GdipSetStringFormatLineAlign(clone, StringAlignmentNear));
  GpFontFamily* family = nullptr;
  INT style = FontStyleRegular;
  REAL size = 0.0f;
  UINT16 ascent = 0;
  UINT16 em_height = 0;
  if (NoteHelperStatus(GdipGetFamily(font, &family)) == Ok) {
    NoteHelperStatus(GdipGetFontStyle(font, &style));
    NoteHelperStatus(GdipGetFontSize(font, &size));
    NoteHelperStatus(GdipGetCellAscent(family, style, &ascent));
    NoteHelperStatus(GdipGetEmHeight(family, style, &em_height));
  }
  // Lifts the top of the text by the ascent, so the baseline lands on origin.y: size 20, ascent
  // 1900 and em height 2000 give 19. If the font metrics could not be read, em_height is 0 and the
  // text hangs from origin.y instead.
  const float rise = em_height != 0 ? size * ascent / em_height : 0.0f;
  const GpRectF at{origin.x, origin.y - rise, 0.0f, 0.0f};
  NoteHelperStatus(GdipDrawString(graphics, text, length, font, &at, clone, brush));
  // GdipGetFamily hands over a family object that the caller has to delete.
  if (family != nullptr) NoteHelperStatus(GdipDeleteFontFamily(family));
  if (clone != nullptr) NoteHelperStatus(GdipDeleteStringFormat(clone));
}

void DrawPlacedText(GpGraphics* graphics, const char16_t* text, GpFont* font, PointF at,
                    std::int32_t alignment, GpBrush* brush) {
  if (text[0] == u'\0') return;
  GpStringFormat* format = GetStringFormat(alignment);
  // Baseline placement overrides the bottom and vertical centre flags; the horizontal ones still
  // apply through the cloned format.
  if (alignment & kAlignBaseLine) {
    DrawAlignedText(graphics, text, -1, font, at, format, brush);
  } else {
    DrawTextAt(graphics, text, font, at.x, at.y, format, brush);
  }
}
