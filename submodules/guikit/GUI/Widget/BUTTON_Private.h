#pragma once
// Kit-internal parts of the BUTTON family: the object, its properties, the
// shared defaults and the skins.

#include "BUTTON.h"

// The painter of the skin-painter frame.
typedef struct {
    WIDGET_DRAW_ITEM_FUNC* pfDrawSkin;
} BUTTON_SKIN_PRIVATE;

typedef struct {
    GUI_COLOR aBkColor[BUTTON_CI_NUM]; // by colour index 0 unpressed, 1 pressed, 2 disabled
    GUI_COLOR aTextColor[BUTTON_CI_NUM];
    GUI_COLOR aLowerTextColor[BUTTON_CI_NUM];
    GUI_COLOR FocusColor;
    GUI_COLOR FrameColor; // pressed outline of the classic face
    // By face state; each is the shared set of its state or the button's copy.
    BUTTON_SKINFLEX_PROPS* flexProps[BUTTON_SKINFLEX_NUM_STATES];
    const GUI_FONT* pFont;
    const GUI_FONT* pLowerFont;
    BUTTON_SKIN_PRIVATE SkinPrivate;
    I16 Align;
    I16 LowerAlign;
    GUI_WRAPMODE WrapMode;
    I16 xPosText, yPosText;
    I16 xPosLowerText, yPosLowerText;
    I16 clickDiffX, clickDiffY; // inset of the painted face
    char separator;
    U8 numberOfFont;
    char lowerseperator;
    U8 numberOfLowerFont;
    I32 lowerTextHeight; // reserved at the bottom of the face for the lower text
} BUTTON_PROPS;

inline constexpr int BUTTON_NUM_DRAW_OBJ = 3;

typedef struct {
    WIDGET Widget;
    BUTTON_PROPS Props;
    const WIDGET_SKIN* pWidgetSkin;
    GUI_HMEM hpText;
    GUI_HMEM hpLowerText;
    U8 Type; // non-zero: latching
    GUI_DRAW_HANDLE ahDrawObj[BUTTON_NUM_DRAW_OBJ];
} BUTTON_Obj;

// The kit's own flex sets by face state: the shared sets until the skin
// replaces them.
inline constexpr BUTTON_SKINFLEX_PROPS BUTTON__aSkinFlexInitial[BUTTON_SKINFLEX_NUM_STATES] = {
    {{0x8B622C, 0xBAB09E, 0xEFD198}, {0xFCF4E5, 0xF6E5C4}, {0xEFD198, 0xDBB368}, 0, 0, 0, 0, 0},
    {{0xB17F3C, 0xFBD846, 0xDFDFDF}, {0xF3F3F3, 0xECECEC}, {0xDFDFDF, 0xD0D0D0}, 0, 0, 0, 0, 0},
    {{0x707070, 0xFCFCFC, 0xDFDFDF}, {0xF3F3F3, 0xECECEC}, {0xDFDFDF, 0xD0D0D0}, 0, 0, 0, 0, 0},
    {{0xB5B2AD, 0xFCFCFC, 0xF4F4F4}, {0xF4F4F4, 0xF4F4F4}, {0xF4F4F4, 0xF4F4F4}, 0, 0, 0, 0, 0},
};

// Copied into every new button.
extern BUTTON_PROPS BUTTON__DefaultProps;
// The shared flex sets by face state; never freed.
extern BUTTON_SKINFLEX_PROPS* const BUTTON__apProps[BUTTON_SKINFLEX_NUM_STATES];
extern const WIDGET_SKIN BUTTON__Skin;
extern const WIDGET_SKIN BUTTON__SkinClassic;
extern const WIDGET_SKIN* BUTTON__pSkinDefault;

// The object of a button, null for anything else. Call under the kit lock.
BUTTON_Obj* BUTTON__GetObj(BUTTON_Handle hObj);
// A text of the kit heap, "" when none.
const char* BUTTON__Text(GUI_HMEM hText);
// Colour index of the classic face and of the flex text: 2 disabled, 1
// pressed, else 0.
unsigned BUTTON__ColorIndex(BUTTON_Handle hObj, const BUTTON_Obj* pObj);
// The flex face state (BUTTON_SKINFLEX_PI_*) a button shows now. Call under
// the kit lock.
int BUTTON__FaceState(BUTTON_Handle hObj, const BUTTON_Obj* pObj);
// Sets one property under the kit lock and invalidates when it changed.
template <typename T> void BUTTON__SetProp(BUTTON_Handle hObj, T BUTTON_PROPS::*Field, T Value) {
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b != nullptr && b->Props.*Field != Value) {
        b->Props.*Field = Value;
        WM_InvalidateWindow(hObj);
    }
}
