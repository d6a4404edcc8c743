// Text of the instrument: byte text turned into the UTF-16 text GDI+ draws
// (char16_t, whatever the width of wchar_t), bounded copies into fixed
// fields, the string formats the elements own, and text drawn and measured
// at a point. Coordinates are logical units after whatever transform the
// caller has set.
//
// Not reentrant: the shared string format of GetStringFormat and the text
// buffers of ToWideText and IntToWideText are overwritten by the next call of
// the same function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "gdiplus_flat.h"
#include "geometry.h"

// Room of the shared wide text buffers, terminator included.
constexpr int kWideTextChars = 200;

enum class Underscores { kKept, kAsBlanks };

// Byte text as ISO 8859-1 into out, cut to its room (terminator included).
// A null text gives "".
void WidenText(const char* text, char16_t* out, std::size_t room,
               Underscores underscores = Underscores::kKept);
template <std::size_t N>
void WidenText(const char* text, char16_t (&out)[N], Underscores underscores = Underscores::kKept) {
  WidenText(text, out, N, underscores);
}

// printf-style text, widened into out and cut to its room.
template <std::size_t N, typename... Args>
void FormatWideText(char16_t (&out)[N], const char* pattern, Args... args) {
  char text[N];
  std::snprintf(text, sizeof text, pattern, args...);
  WidenText(text, out);
}

// Byte text as ISO 8859-1, with '_' as a blank; cut to the shared buffer's
// room. A null text gives "".
const char16_t* ToWideText(const char* text);
// Heading-scale label: "N", "E", "S", "W" at 0, 90, 180, 270, else the tens.
const char16_t* IntToWideText(std::int32_t degrees);

// Copies text into a field of max_chars characters and its terminator,
// cutting what does not fit. A null text gives "".
void CopyWideText(char16_t* field, int max_chars, const char16_t* text);
// Appends text at out[length] of a buffer of room characters (terminator
// included), cutting what does not fit; length follows the text.
void AppendWideText(char16_t* out, int& length, int room, const char16_t* text);

// A string format of one element, made on first use and deleted when the
// library unloads (or by Release; the next Get makes it again).
class OwnedStringFormat {
 public:
  OwnedStringFormat() = default;
  ~OwnedStringFormat() { Release(); }
  OwnedStringFormat(const OwnedStringFormat&) = delete;
  OwnedStringFormat& operator=(const OwnedStringFormat&) = delete;

  // Null while GDI+ cannot make one; *status (when given) is that of the
  // attempt, Ok when the format was there.
  GpStringFormat* Get(GpStatus* status = nullptr);
  void Release();

 private:
  GpStringFormat* format_ = nullptr;
};

// Sets both alignments of a format; nothing for a null format.
void AlignStringFormat(GpStringFormat* format, StringAlignment align, StringAlignment line_align);

// The one shared string format, set for the alignment flags: right gives far,
// else horizontal centre gives centre; bottom gives line far, else vertical
// centre gives line centre; everything else near. Valid until the next call.
GpStringFormat* GetStringFormat(std::int32_t flags);
// Deletes the shared format (at unload; a later GetStringFormat makes it again).
void ReleaseStringFormat();

// Text laid out at the point (x, y) by the format's alignments, up to the NUL.
GpStatus DrawTextAt(GpGraphics* graphics, const char16_t* text, GpFont* font, float x, float y,
                    GpStringFormat* format, GpBrush* brush);
// The box text takes when laid out at (x, y); an empty box at the origin
// when it cannot be measured.
GpStatus MeasureText(GpGraphics* graphics, const char16_t* text, GpFont* font, float x, float y,
                     GpStringFormat* format, GpRectF* bounds);

// Text whose base line is at origin.y; the format's horizontal alignment is
// kept, its line alignment taken as near. length -1 means up to the NUL.
void DrawAlignedText(GpGraphics* graphics, const char16_t* text, INT length, GpFont* font, PointF origin,
                     GpStringFormat* format, GpBrush* brush);
// Text placed by alignment flags with the shared format: on its base line
// with kAlignBaseLine, else at the point. An empty text draws nothing.
void DrawPlacedText(GpGraphics* graphics, const char16_t* text, GpFont* font, PointF at,
                    std::int32_t alignment, GpBrush* brush);
