// The user messages: configured texts drawn last, over every other element.
#include "user_messages.h"

#include "isis_display.h"
#include "text.h"

void IsisDisplay::DrawUserMessages() {
  if (graphics == nullptr) return;
  for (int k = 1; k <= kUserMessageCount; ++k) {
    const UserMessage& message = user_messages[k - 1];
    if (!message.on) continue;
    DrawPlacedText(graphics, message.label, fonts[kFontUserMessageFirst + k - 1], message.position,
                   message.alignment, brushes[kPaintUserMessageFirst + k - 1]);
  }
}
