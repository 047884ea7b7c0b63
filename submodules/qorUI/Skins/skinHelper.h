#pragma once
// Skins of the UI: the lookups that turn a skin id into a colour, font,
// bitmap or style set, and the activation that pushes a skin's widget
// defaults into the GUI kit. UI task only.

#include "uiDefTypes.h"

#include <cstdint>

// Variant of a skin colour or bitmap. Fixed to int so that any value a
// caller passes, negative ones too, is a defined value the lookups refuse.
enum _eWidgetState : int {
    WIDGET_ACTIVE = 0,
    WIDGET_PRESSED = 1,
    WIDGET_DISABLED = 2,
};
typedef enum _eWidgetState WidgetState;

// currentSkinIndex before any skin was activated.
inline constexpr uint8_t SKIN_INDEX_NONE = 255;

// The skin the lookups serve (null before the first successful load) and
// the index of the activated skin (SKIN_INDEX_NONE before any).
extern const sSkinData* currentSkin;
extern uint8_t currentSkinIndex;

// Activates skin index skin: 0 done or already active, 1 skin missing,
// 2 skin built for another definition (version or tag). On 1 and 2 the
// active skin stays in use.
int skin_SetSkin(uint8_t skin);

// The lookups are total: an id or state out of range, or no skin, yields the
// fallback named here. A valid id may still yield null (an empty entry).
// Colour id, state; white without a skin or out of range.
GUI_COLOR getSkinFontColorFp(FontColorId id, WidgetState state);
// Bitmap id, state; bmError without a skin or out of range.
const GUI_BITMAP* getSkinBitmapFp(BitmapID id, WidgetState state);
// Font id; GUI_Font6x8 without a skin or out of range.
const GUI_FONT* getSkinFontFp(FontId id);
// The four flex sets of a button type; null without a skin or out of range.
const BUTTON_SKINFLEX_PROPS* getSkinButtonTypeFp(ButtonTypeId id);
// Graph type; null without a skin or out of range.
const QORGRAPH_SKINFLEX_PROPS* getSkinGraphTypeFp(GraphTypeId id);

// The kit setters that skin activation calls, in the order it calls them.
typedef struct {
    void (*setDesktopColors)(GUI_COLOR Color);
    GUI_COLOR (*setBkColor)(GUI_COLOR Color);
    GUI_COLOR (*setWindowDefaultBkColor)(GUI_COLOR Color);
    const GUI_FONT* (*setDefaultFont)(const GUI_FONT* pFont);
    const WIDGET_EFFECT* (*setDefaultEffect)(const WIDGET_EFFECT* pEffect);
    void (*setEffectColorSimple)(unsigned Index, GUI_COLOR Color);
    void (*setEffectColor3D)(unsigned Index, GUI_COLOR Color);
    GUI_COLOR (*textSetDefaultTextColor)(GUI_COLOR Color);
    GUI_COLOR (*textSetDefaultBkColor)(GUI_COLOR Color);
    const GUI_FONT* (*textSetDefaultFont)(const GUI_FONT* pFont);
    void (*buttonSetSkinFlexProps)(const BUTTON_SKINFLEX_PROPS* pProps, int Index);
    void (*buttonSetDefaultTextColor)(GUI_COLOR Color, unsigned Index);
    void (*buttonSetDefaultBkColor)(GUI_COLOR Color, unsigned Index);
    WIDGET_DRAW_ITEM_FUNC* (*buttonSetDefaultSkin)(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
    void (*buttonSetDefaultFont)(const GUI_FONT* pFont);
    void (*listboxSetDefaultBkColor)(unsigned Index, GUI_COLOR Color);
    void (*listboxSetDefaultTextColor)(unsigned Index, GUI_COLOR Color);
    void (*listboxSetDefaultFont)(const GUI_FONT* pFont);
    void (*listboxSetDefaultVSpacing)(int scrollSpacing, int textSpacing);
    void (*listboxSetDefaultScrollbarColor)(unsigned Index, GUI_COLOR Color);
    GUI_COLOR (*scrollbarSetDefaultColor)(GUI_COLOR Color, unsigned Index);
    int (*scrollbarSetDefaultWidth)(int Width);
    void (*comboSetDefaultBkColor)(GUI_COLOR Color);
    void (*comboSetDefaultTextColor)(GUI_COLOR Color, int x);
    void (*comboSetDefaultFont)(const GUI_FONT* pFont, int x);
    void (*framewinSetDefaultBarColor)(unsigned Index, GUI_COLOR Color);
    void (*framewinSetDefaultTextColor)(unsigned Index, GUI_COLOR Color);
    const GUI_FONT* (*framewinSetDefaultFont)(const GUI_FONT* pFont);
    void (*framewinSetDefaultClientColor)(GUI_COLOR Color);
    void (*framewinSetDefaultBorderSize)(int Size);
    void (*messageboxSetDefaultBkColor)(GUI_COLOR Color);
    void (*graphSetDefaultFlexProps)(QORGRAPH_SKINFLEX_PROPS Props);
    void (*progbarSetDefaultSkinFlexProps)(const PROGBAR_SKINFLEX_PROPS* pProps, int Index);
    void (*progbarSetDefaultSkinTachoProps)(const PROGBAR_SKINTACHO_PROPS* pProps, int Index);
    WIDGET_DRAW_ITEM_FUNC* (*progbarSetDefaultSkin)(WIDGET_DRAW_ITEM_FUNC* pfDrawSkin);
    void (*sliderSetSkinFlexProps)(const SLIDER_SKINFLEX_PROPS* pProps, int Index);
} sSkinPushOps;

// The kit's own setters.
extern const sSkinPushOps skinPushOpsKit;
// The setters skin_SetSkin calls; skinPushOpsKit unless a test installs others.
extern sSkinPushOps skinPushOps;

#ifdef QOR_TEST_BUILD
// Forgets the active skin: currentSkin null, currentSkinIndex SKIN_INDEX_NONE.
void skin_testReset(void);
#endif
