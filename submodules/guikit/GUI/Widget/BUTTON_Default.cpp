// BUTTON widget: the defaults of buttons created later.

#include "BUTTON_Private.h"

namespace {

// Holds the property set and the skin that BUTTON_CreateUser copies into each new button. The
// setters change only this shared set, under the kit lock, so existing buttons keep their values
// and nothing is repainted.
constexpr I16 kCentred = GUI_TA_HCENTER | GUI_TA_VCENTER;

// Starting from an all-zero set leaves offsets, insets, focus and frame colour at 0 and the flex
// pointers null; creation fills those pointers in. The lower text takes the same colours as the
// upper.
constexpr BUTTON_PROPS initialProps() {
    BUTTON_PROPS p = {};
    const GUI_COLOR bk[BUTTON_CI_NUM] = {0xAAAAAA, 0xFFFFFF, 0xD3D3D3};
    const GUI_COLOR text[BUTTON_CI_NUM] = {0x000000, 0x000000, 0x404040};
    for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
        p.aBkColor[i] = bk[i];
        p.aTextColor[i] = text[i];
        p.aLowerTextColor[i] = text[i];
    }
    p.pFont = &GUI_Font6x8;
    p.pLowerFont = &GUI_Font6x8;
    p.Align = kCentred;
    p.LowerAlign = kCentred;
    p.WrapMode = GUI_WRAPMODE_NONE;
    return p;
}

} // namespace

// constinit makes the compiler reject any initial value it cannot compute, so the defaults are
// ready before dynamic initialisers run.
constinit BUTTON_PROPS BUTTON__DefaultProps = initialProps();
const WIDGET_SKIN* BUTTON__pSkinDefault = &BUTTON__SkinClassic;

void BUTTON_SetDefaultFont(const GUI_FONT* pFont) {
    GUI_LockGuard lock;
    BUTTON__DefaultProps.pFont = pFont;
}

const GUI_FONT* BUTTON_GetDefaultFont(void) {
    GUI_LockGuard lock;
    return BUTTON__DefaultProps.pFont;
}

void BUTTON_SetDefaultTextColor(GUI_COLOR Color, unsigned Index) {
    if (Index < BUTTON_CI_NUM) {
        GUI_LockGuard lock;
        BUTTON__DefaultProps.aTextColor[Index] = Color;
    }
}

void BUTTON_SetDefaultBkColor(GUI_COLOR Color, unsigned Index) {
    if (Index < BUTTON_CI_NUM) {
        GUI_LockGuard lock;
        BUTTON__DefaultProps.aBkColor[Index] = Color;
    }
}

GUI_COLOR BUTTON_GetDefaultTextColor(unsigned Index) {
    GUI_LockGuard lock;
    // An index above 2 gives GUI_INVALID_COLOR, while BUTTON_GetTextColor answers 0 for one.
    return Index < BUTTON_CI_NUM ? BUTTON__DefaultProps.aTextColor[Index] : GUI_INVALID_COLOR;
}

GUI_COLOR BUTTON_GetDefaultBkColor(unsigned Index) {
    GUI_LockGuard lock;
    return Index < BUTTON_CI_NUM ? BUTTON__DefaultProps.aBkColor[Index] : GUI_INVALID_COLOR;
}

void BUTTON_SetDefaultTextAlign(int Align) {
    GUI_LockGuard lock;
    // Stored as 16 bits, so higher bits of Align are lost.
    BUTTON__DefaultProps.Align = static_cast<I16>(Align);
}

int BUTTON_GetDefaultTextAlign(void) {
    GUI_LockGuard lock;
    return BUTTON__DefaultProps.Align;
}

GUI_COLOR BUTTON_SetDefaultFocusColor(GUI_COLOR Color) {
    GUI_LockGuard lock;
    GUI_COLOR old = BUTTON__DefaultProps.FocusColor;
    BUTTON__DefaultProps.FocusColor = Color;
    return old;
}
