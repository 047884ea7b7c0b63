// LISTBOX widget: the defaults of new list boxes.

#include "LISTBOX_Private.h"

using namespace listbox;

// Holds the one record of default list box properties that the setters and getters below share,
// each taking the GUI lock before touching it. Colour setters ignore an index past the end of
// their array, and the text and background getters answer GUI_INVALID_COLOR for one. Step and
// spacing values pass through toSpacing on the way in. No function here visits a list box or
// repaints; they only change or read this record.
LISTBOX_PROPS LISTBOX_DefaultProps = {
    &GUI_Font6x8,
    10,
    {0xFFFFFF, 0x808080, 0xFF0000, 0xC0C0C0},
    {0x000000, 0xFFFFFF, 0xFFFFFF, 0x808080},
    {GUI_INVALID_COLOR, GUI_INVALID_COLOR, GUI_INVALID_COLOR},
    0,
    10,
    20,
};

void LISTBOX_SetDefaultBkColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    // The index is unsigned, so a negative value from a caller arrives as a huge number and fails
    // this same test.
    if (Index < LISTBOX_NUM_COLORS) {
        LISTBOX_DefaultProps.aBackColor[Index] = Color;
    }
}

void LISTBOX_SetDefaultTextColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    if (Index < LISTBOX_NUM_COLORS) {
        LISTBOX_DefaultProps.aTextColor[Index] = Color;
    }
}

GUI_COLOR LISTBOX_GetDefaultBkColor(unsigned Index) {
    GUI_LockGuard lock;
    return Index < LISTBOX_NUM_COLORS ? LISTBOX_DefaultProps.aBackColor[Index] : GUI_INVALID_COLOR;
}

GUI_COLOR LISTBOX_GetDefaultTextColor(unsigned Index) {
    GUI_LockGuard lock;
    return Index < LISTBOX_NUM_COLORS ? LISTBOX_DefaultProps.aTextColor[Index] : GUI_INVALID_COLOR;
}

void LISTBOX_SetDefaultScrollbarColor(unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    // These colours have their own bound. An entry left at GUI_INVALID_COLOR makes dressBar keep
    // the colour the bar already has.
    if (Index < LISTBOX_NUM_SCROLLBAR_COLORS) {
        LISTBOX_DefaultProps.aScrollbarColor[Index] = Color;
    }
}

void LISTBOX_SetDefaultFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    // Null is ignored and the previous font stays.
    if (pFont != nullptr) {
        LISTBOX_DefaultProps.pFont = pFont;
    }
}

const GUI_FONT* LISTBOX_GetDefaultFont(void) {
    GUI_LockGuard lock;
    return LISTBOX_DefaultProps.pFont;
}

void LISTBOX_SetDefaultScrollStepH(int Value) {
    GUI_LockGuard lock;
    // Clamped to 0..65535: -5 is stored as 0 and 70000 as 65535.
    LISTBOX_DefaultProps.ScrollStepH = toSpacing(Value);
}

int LISTBOX_GetDefaultScrollStepH(void) {
    GUI_LockGuard lock;
    return LISTBOX_DefaultProps.ScrollStepH;
}

void LISTBOX_SetDefaultTextAlign(int Align) {
    GUI_LockGuard lock;
    LISTBOX_DefaultProps.Align = static_cast<I16>(Align);
}

int LISTBOX_GetDefaultTextAlign(void) {
    GUI_LockGuard lock;
    return LISTBOX_DefaultProps.Align;
}

void LISTBOX_SetDefaultVSpacing(int scrollSpacing, int textSpacing) {
    GUI_LockGuard lock;
    LISTBOX_DefaultProps.ScrollSpacing = toSpacing(scrollSpacing);
    LISTBOX_DefaultProps.TextSpacing = toSpacing(textSpacing);
}

void LISTBOX_GetDefaultVSpacing(int* pScrollSpacing, int* pTextSpacing) {
    GUI_LockGuard lock;
    // Either pointer may be null when the caller wants just one of the values.
    if (pScrollSpacing != nullptr) {
        *pScrollSpacing = LISTBOX_DefaultProps.ScrollSpacing;
    }
    if (pTextSpacing != nullptr) {
        *pTextSpacing = LISTBOX_DefaultProps.TextSpacing;
    }
}
