// Static text control.

#include "textFactory.h"

#include "TEXT.h"
#include "skinHelper.h"
#include "stringconversion.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstring>

namespace {

// Creates a word-wrapped text window whose text is fixed at creation. A language text is fetched
// first when the row has data, and a literal in clickActions then replaces it when the row has no
// actions. Both use one buffer of 512 bytes, and a text that fails to load or convert ends up
// empty.
constexpr int kTextSize = 512;
constexpr int kLatin1 = 0; // convertASCIItoUTF8: bytes are ISO 8859-1 characters

// The literal of a row without actions, copied up to its terminator and
// converted to UTF-8 within the buffer; false for a row with actions.
bool literalText(const sQorWidget* widget, char (&text)[kTextSize]) {
    // clickActions has two uses, and numActions 0 is the one sign that it points to characters and
    // not to actions.
    if (widget->clickActions == nullptr || widget->numActions != 0) {
        return false;
    }
    const char* literal = reinterpret_cast<const char*>(widget->clickActions);
    // One byte is kept for the terminator: a literal of 600 bytes is cut to its first 511.
    const size_t length = strnlen(literal, kTextSize - 1);
    std::memcpy(text, literal, length);
    text[length] = '\0';
    // Characters above 127 grow to two bytes in UTF-8, so a long literal can outgrow the buffer.
    if (convertASCIItoUTF8(text, kTextSize, kLatin1) != 0) {
        text[0] = '\0';
    }
    return true;
}

} // namespace

GUI_HWIN createText(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr) {
        return 0;
    }
    char text[kTextSize] = "";
    if (widget->data != nullptr &&
        ui_getLDString(getActLang(), *static_cast<const uint16_t*>(widget->data), text,
                       kTextSize) != 0) {
        text[0] = '\0';
    }
    // Has to follow the language lookup, because a literal overwrites whatever that left in the
    // buffer.
    literalText(widget, text);
    GUI_HWIN h = TEXT_CreateEx(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                               static_cast<U32>(widget->wFlags), widget->cFlags, widget->ID, text);
    if (h == 0) {
        return 0;
    }
    TEXT_SetWrapMode(h, GUI_WRAPMODE_WORD);
    if (widget->FontID != 0) {
        TEXT_SetFont(h, getSkinFontFp(widget->FontID));
    }
    if (widget->FontColorID != 0) {
        const WidgetState state =
            (static_cast<U32>(widget->wFlags) & WM_CF_DISABLED) ? WIDGET_DISABLED : WIDGET_ACTIVE;
        TEXT_SetTextColor(h, getSkinFontColorFp(widget->FontColorID, state));
    }
    return h;
}

GUI_HWIN deleteText(const sQorWidget* widget, GUI_HWIN parent) {
    (void)widget, (void)parent;
    return 0;
}
