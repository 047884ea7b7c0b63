// Button control and the common button set-up.

#include "buttonFactory.h"

#include "BUTTON.h"
#include "skinHelper.h"
#include "uiutils.h"
#include "vmUiHelper.h"
#include "vmlang.h"

namespace {

// With cFlags 0x32 the alignment is 2 and the create flags passed on are 0x30.
constexpr int kAlignMask = 0xF; // cFlags: the kit's text alignment
constexpr int kTextSize = 512;  // a language text on a button
// The skin's flex sets of a button type by element: disabled, enabled,
// focussed, pressed, as the kit's face states 3, 2, 1, 0.
constexpr int kFaceOfElement[BUTTON_SKINFLEX_NUM_STATES] = {
    BUTTON_SKINFLEX_PI_DISABLED, BUTTON_SKINFLEX_PI_ENABLED, BUTTON_SKINFLEX_PI_FOCUSSED,
    BUTTON_SKINFLEX_PI_PRESSED};

void setFontAndColors(GUI_HWIN h, const sQorWidget* widget) {
    if (widget->FontID != 0) {
        const GUI_FONT* font = getSkinFontFp(widget->FontID);
        if (font != nullptr) {
            BUTTON_SetFont(h, font);
        }
    }
    // Colour id 0 keeps the kit's own text colours. The loop uses one index as both the kit's
    // colour index and the WidgetState, so the two numberings must stay in step.
    if (widget->FontColorID != 0) {
        for (unsigned state = 0; state < BUTTON_CI_NUM; state++) {
            BUTTON_SetTextColor(
                h, state, getSkinFontColorFp(widget->FontColorID, static_cast<WidgetState>(state)));
        }
    }
}

// Dresses a button that has an sButtonInfo. Text and button type are optional and skipped at 0;
// bitmap, offsets and the flex skin are applied each time.
void applyInfo(GUI_HWIN h, const sQorWidget* widget, const sButtonInfo& info) {
    setButtonBmp(h, widget->bitmap, widget->cFlags & kAlignMask, info.imagePosX, info.imagePosY);
    if (info.stringID != 0) {
        char text[kTextSize] = "";
        // When the language text cannot be fetched, the button is left without a text and the rest
        // of the set-up goes on.
        if (ui_getLDString(getActLang(), info.stringID, text, kTextSize) == 0) {
            BUTTON_SetText(h, text);
        }
    }
    BUTTON_SetTextOffset(h, info.textOffsetX, info.textOffsetY);
    BUTTON_SetLowerTextOffset(h, info.textOffsetX, info.textOffsetY);
    if (info.buttonType != 0) {
        const BUTTON_SKINFLEX_PROPS* sets = getSkinButtonTypeFp(info.buttonType);
        if (sets != nullptr) {
            // The skin must supply one set per element, in the order of kFaceOfElement: sets[0] is
            // the disabled face and sets[3] the pressed one.
            for (int element = 0; element < BUTTON_SKINFLEX_NUM_STATES; element++) {
                BUTTON_SetWidgetSkinFlexProps(h, &sets[element], kFaceOfElement[element]);
            }
        }
    }
    BUTTON_SetSkin(h, BUTTON_DrawSkinFlex);
}

} // namespace

GUI_HWIN createButtonCustom(const sQorWidget* widget, const sButtonInfo* info, GUI_HWIN parent,
                            int NumExtraBytes) {
    if (widget == nullptr) {
        return 0;
    }
    // The alignment bits are masked out here because the kit would read them as create flags; they
    // are applied separately below.
    GUI_HWIN h = BUTTON_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                                   static_cast<U32>(widget->wFlags), widget->cFlags & ~kAlignMask,
                                   widget->ID, NumExtraBytes);
    if (h == 0) {
        return 0;
    }
    const int align = widget->cFlags & kAlignMask;
    BUTTON_SetTextAlign(h, align);
    BUTTON_SetLowerTextAlign(h, align);
    BUTTON_SetWrapMode(h, GUI_WRAPMODE_WORD);
    BUTTON_SetFocussable(h, 0);
    setFontAndColors(h, widget);
    // The two branches exclude each other: the flex skin is set only with info, otherwise the
    // bitmap makes up the face.
    if (info != nullptr) {
        applyInfo(h, widget, *info);
    } else {
        setButtonWidgetImage(h, widget->bitmap);
    }
    return h;
}

GUI_HWIN createButton(const sQorWidget* widget, GUI_HWIN parent) {
    // Checks for null before reading data; createButtonCustom then refuses the null row itself.
    const auto* info = widget != nullptr ? static_cast<const sButtonInfo*>(widget->data) : nullptr;
    return createButtonCustom(widget, info, parent, 0);
}

GUI_HWIN deleteButton(const sQorWidget* widget, GUI_HWIN parent) {
    (void)widget, (void)parent;
    return 0;
}
