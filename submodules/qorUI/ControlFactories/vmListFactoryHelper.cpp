/*
 * Gives the list controls and list sources their common parts: entry labels, storage of the list
 * callbacks, a list box in the skin's look and the state of the scroll buttons. Labels are put
 * together in a fixed buffer and cut on a UTF-8 character boundary at each copy. A source passes
 * its configuration options through checkAndSetCallback first and handles those that return 0
 * itself. The button functions look up their windows in activeScreen, so they act on the screen
 * shown at the time of the call.
 */
#include "vmListFactoryHelper.h"

#include "LISTBOX.h"
#include "screenBuilder.h"
#include "skinHelper.h"
#include "vmUiHelper.h"
#include "vmlang.h"

#include <cstdio>
#include <cstring>

namespace {

// Longest label before the cut to the target's size.
constexpr int kLabelSize = 50;

// UTF-8 continuation bytes have the form 10xxxxxx: 0xBC gives 0x80 under the mask, while the lead
// byte 0xC3 gives 0xC0.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Copies at most size - 1 bytes of source, never splitting a character.
void copyOnBoundary(char* target, int size, const char* source) {
    int length = static_cast<int>(std::strlen(source));
    if (length > size - 1) {
        length = size - 1;
        // Steps back while the first dropped byte is inside a character. "abü" is 61 62 C3 BC;
        // with size 4 the cut at 3 lands on BC, moves to C3 and stops, leaving "ab". The size must
        // be at least 1 for the terminator.
        while (length > 0 && isContinuationByte(source[length])) {
            length--;
        }
    }
    std::memcpy(target, source, static_cast<size_t>(length));
    target[length] = '\0';
}

// An empty text counts as missing, so the caller moves on to its next choice.
bool languageText(uint16_t id, char* text) {
    return ui_getLDString(getActLang(), id, text, kLabelSize) == 0 && text[0] != '\0';
}

// Gap between a list box's text lines beyond the font: one pixel above and below.
constexpr int kItemMargin = 2;

// Ignores handle 0, which lets a list work with one scroll button or none.
void setEnabled(GUI_HWIN h, bool enabled) {
    if (h == 0) {
        return;
    }
    if (enabled) {
        WM_EnableWindow(h);
    } else {
        WM_DisableWindow(h);
    }
}

GUI_HWIN screenControl(int id) {
    return (id == 0 || activeScreen == 0) ? 0 : WM_GetDialogItem(activeScreen, id);
}

} // namespace

void getLabelText(char* target, int targetSize, uint16_t nameID, const char* name, int numID,
                  uint16_t unnamedStringID) {
    if (target == nullptr || targetSize <= 0) {
        return;
    }
    target[0] = '\0';
    char base[kLabelSize] = {};
    if (name != nullptr && name[0] != '\0') {
        copyOnBoundary(base, kLabelSize, name);
    } else if (!languageText(nameID, base) && !languageText(unnamedStringID, base)) {
        copyOnBoundary(base, kLabelSize, "---");
    }
    // The longest int, -2147483648, needs 15 bytes here with the terminator.
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), " (%d)", numID);
    char label[kLabelSize];
    const int baseLength = static_cast<int>(std::strlen(base));
    std::memcpy(label, base, static_cast<size_t>(baseLength) + 1);
    // base holds at most 49 bytes, so at least one byte remains for the terminator. "Pump" with
    // number 7 becomes "Pump (7)"; a 49-byte name leaves no room for the number.
    copyOnBoundary(label + baseLength, kLabelSize - baseLength, suffix);
    copyOnBoundary(target, targetSize, label);
}

// A return of 0 leaves listCb untouched.
int checkAndSetCallback(sCallbacks* listCb, int option, void* argument) {
    switch (option) {
    case 0:
        listCb->addedCb = reinterpret_cast<void (*)(void*, int, void*)>(argument);
        return 1;
    case 1:
        listCb->removedCb = reinterpret_cast<void (*)(void*, int)>(argument);
        return 1;
    case 2:
        listCb->setSelCb = reinterpret_cast<void (*)(void*, int)>(argument);
        return 1;
    case 3:
        listCb->rebuildCb = reinterpret_cast<void (*)(void*)>(argument);
        return 1;
    case 4:
        listCb->extArg = argument;
        return 1;
    default:
        return 0;
    }
}

GUI_HWIN createListBox(const sQorWidget* widget, int NumExtraBytes, GUI_HWIN parent,
                       uint8_t shownEntries, uint8_t separator) {
    if (widget == nullptr || shownEntries == 0) {
        return 0;
    }
    // Integer division: 240 pixels for 6 entries give 40 per row, and a 24-pixel font then gets a
    // spacing of 40 - 24 - 2 = 14.
    const int lineHeight = widget->ySize / shownEntries;
    const GUI_HWIN h =
        LISTBOX_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                           static_cast<U32>(widget->wFlags), 0, widget->ID, nullptr, NumExtraBytes);
    if (h == 0) {
        return 0;
    }
    if (widget->FontID != 0) {
        LISTBOX_SetFont(h, getSkinFontFp(widget->FontID));
    }
    // Both selected states take the pressed colour, so the selected row looks the same with and
    // without the input focus.
    if (widget->FontColorID != 0) {
        LISTBOX_SetTextColor(h, LISTBOX_CI_UNSEL,
                             getSkinFontColorFp(widget->FontColorID, WIDGET_ACTIVE));
        LISTBOX_SetTextColor(h, LISTBOX_CI_SEL,
                             getSkinFontColorFp(widget->FontColorID, WIDGET_PRESSED));
        LISTBOX_SetTextColor(h, LISTBOX_CI_SELFOCUS,
                             getSkinFontColorFp(widget->FontColorID, WIDGET_PRESSED));
        LISTBOX_SetTextColor(h, LISTBOX_CI_DISABLED,
                             getSkinFontColorFp(widget->FontColorID, WIDGET_DISABLED));
    }
    LISTBOX_SetTextAlign(h, widget->cFlags);
    LISTBOX_SetAutoScrollV(h, 1);
    // A font taller than the row leaves no spacing (a negative value would
    // wrap to a huge unsigned spacing).
    const int spacing = lineHeight - GUI_GetYSizeOfFont(LISTBOX_GetFont(h)) - kItemMargin;
    LISTBOX_SetItemSpacing(h, static_cast<unsigned>(spacing > 0 ? spacing : 0));
    LISTBOX_SetMulti(h, 0);
    LISTBOX_SetSeparator(h, separator);
    return h;
}

void setScrollerVisibilityEx(int incPosID, int decPosID, int shownEntries, int numEntries, int pos,
                             int singleSelection) {
    const GUI_HWIN next = screenControl(incPosID);
    const GUI_HWIN previous = screenControl(decPosID);
    const int visible = singleSelection ? 1 : shownEntries;
    // Covers the empty list too.
    if (visible >= numEntries) {
        setEnabled(previous, false);
        setEnabled(next, false);
        return;
    }
    setEnabled(previous, pos >= 1);
    // The last start position is numEntries - visible. With 10 entries and 4 visible, position 5
    // leaves the next button enabled and position 6 disables it. A position of 0 or -1 keeps it
    // enabled, since more entries follow.
    setEnabled(next, !(pos >= 1 && pos >= numEntries - visible));
}

void setScrollerVisibility(int incPosID, int decPosID, int shownEntries, GUI_HWIN listbox) {
    setScrollerVisibilityEx(incPosID, decPosID, shownEntries,
                            static_cast<int>(LISTBOX_GetNumItems(listbox)), LISTBOX_GetSel(listbox),
                            1);
}
