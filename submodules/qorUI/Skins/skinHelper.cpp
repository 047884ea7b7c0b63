// Skin lookups and skin activation.

#include "skinHelper.h"

#include "COMBODISPLAY.h"
#include "FRAMEWIN.h"
#include "LISTBOX.h"
#include "MESSAGEBOX.h"
#include "SCROLLBAR.h"
#include "TEXT.h"
#include "WINDOW.h"
#include "uiErrorBitmap.h"
#include "uiLoaders.h"
#include "vmDefTypes.h"

#include <cstring>
#include <iterator>

// Assigned only null in this code; skin_SetSkin counts on loadSkin to point it at the loaded skin.
const sSkinData* currentSkin = nullptr;
uint8_t currentSkinIndex = SKIN_INDEX_NONE;

// The entries are matched to the fields of sSkinPushOps by position alone. Neighbours such as the
// text colour and background setters share one signature, so swapping them would still compile and
// send colours to the wrong place.
const sSkinPushOps skinPushOpsKit = {
    WM_SetDesktopColors,
    GUI_SetBkColor,
    WINDOW_SetDefaultBkColor,
    GUI_SetDefaultFont,
    WIDGET_SetDefaultEffect,
    WIDGET_SetEffectColor_Simple,
    WIDGET_SetEffectColor_3D,
    TEXT_SetDefaultTextColor,
    TEXT_SetDefaultBkColor,
    TEXT_SetDefaultFont,
    BUTTON_SetSkinFlexProps,
    BUTTON_SetDefaultTextColor,
    BUTTON_SetDefaultBkColor,
    BUTTON_SetDefaultSkin,
    BUTTON_SetDefaultFont,
    LISTBOX_SetDefaultBkColor,
    LISTBOX_SetDefaultTextColor,
    LISTBOX_SetDefaultFont,
    LISTBOX_SetDefaultVSpacing,
    LISTBOX_SetDefaultScrollbarColor,
    SCROLLBAR_SetDefaultColor,
    SCROLLBAR_SetDefaultWidth,
    COMBODISPLAY_SetDefaultBkColor,
    COMBODISPLAY_SetDefaultTextColor,
    COMBODISPLAY_SetDefaultFont,
    FRAMEWIN_SetDefaultBarColor,
    FRAMEWIN_SetDefaultTextColor,
    FRAMEWIN_SetDefaultFont,
    FRAMEWIN_SetDefaultClientColor,
    FRAMEWIN_SetDefaultBorderSize,
    MESSAGEBOX_SetDefaultBkColor,
    QORGRAPH_SetDefaultFlexProps,
    PROGBAR_SetDefaultSkinFlexProps,
    PROGBAR_SetDefaultSkinTachoProps,
    PROGBAR_SetDefaultSkin,
    SLIDER_SetSkinFlexProps,
};

// Writable copy that the push helpers call through, so a replaced entry takes effect at the next
// activation. The entries are called without a null check, so each one must be set.
sSkinPushOps skinPushOps = skinPushOpsKit;

namespace {

// Colour of every colour lookup that finds nothing.
constexpr GUI_COLOR kFallbackColor = 0x00FFFFFF;

// Kit colour indexes of the frame window's title: 1 focussed, 0 unfocussed.
constexpr unsigned kFramewinFocussed = 1;
constexpr unsigned kFramewinUnfocussed = 0;
// Kit colour indexes of the scroll bar parts, list boxes' bars included.
constexpr unsigned kScrollThumb = SCROLLBAR_CI_THUMB;
constexpr unsigned kScrollShaft = SCROLLBAR_CI_SHAFT;
constexpr unsigned kScrollArrow = SCROLLBAR_CI_ARROW;

// A state the skin tables hold a variant for; negative values too are refused.
bool isKnownState(WidgetState state) {
    // As unsigned, a negative state turns into a huge number, so this one comparison refuses both
    // ends of the range.
    return static_cast<unsigned>(state) < static_cast<unsigned>(SKIN_NUM_STATES);
}

// The variants of one id lie next to each other, with the state as offset. With three states, id 4
// pressed is entry 4 * 3 + 1 = 13. Nothing is checked here: callers must have tested id and state
// first.
size_t variantIndex(unsigned id, WidgetState state) {
    return static_cast<size_t>(id) * SKIN_NUM_STATES + static_cast<size_t>(state);
}

// The skin was built for this definition: data version and version tag.
bool isUsable(const sSkinData& skin) {
    // The tag comparison is bounded by the field size, so a tag that fills its field without a
    // terminator is not read past its end.
    return skin.appDVersion == QOR_UI_DATA_VERSION &&
           std::strncmp(skin.appVersion, Appversion, QOR_UI_VERSION_SIZE) == 0;
}

// After a refused skin the lookups serve the activated one again.
void restoreActiveSkin() {
    // currentSkinIndex still names the last activated skin, because skin_SetSkin changes it only
    // after all checks. Loading that index again is enough: the refused skin never reached the
    // kit, so no widget defaults need pushing back. If nothing was active or the reload fails,
    // currentSkin becomes null and the lookups return their fallbacks.
    if (currentSkinIndex == SKIN_INDEX_NONE || loadSkin(currentSkinIndex) != 0) {
        currentSkin = nullptr;
    }
}

void pushEffect(const widgetSkinData& w) {
    const sSkinPushOps& ops = skinPushOps;
    ops.setDefaultEffect(w.defEffect);
    // Each effect has its own colour setter, chosen by comparing the effect's address. For an
    // effect other than these two the setter stays null, and only the effect itself is pushed.
    void (*setColor)(unsigned, GUI_COLOR) = nullptr;
    if (w.defEffect == &WIDGET_Effect_Simple) {
        setColor = ops.setEffectColorSimple;
    } else if (w.defEffect == &WIDGET_Effect_3D) {
        setColor = ops.setEffectColor3D;
    }
    if (setColor == nullptr) {
        return;
    }
    for (unsigned i = 0; i < static_cast<unsigned>(WIDGET_EFFECT_NUM_COLORS); i++) {
        setColor(i, w.defEffectColor[i]);
    }
}

void pushButton(const widgetSkinData& w) {
    const sSkinPushOps& ops = skinPushOps;
    // The skin stores the flex sets in the reverse order of the kit's states.
    for (int i = 0; i < BUTTON_SKINFLEX_NUM_STATES; i++) {
        // With four states, skin entry 0 goes to kit index 3, entry 1 to 2, entry 2 to 1 and entry
        // 3 to 0. The index must stay mirrored, or buttons would be drawn with the style of
        // another state.
        ops.buttonSetSkinFlexProps(&w.btn_defFlexProps[i], BUTTON_SKINFLEX_NUM_STATES - 1 - i);
    }
    // The skin's colour entries 0, 1, 2 are the kit's disabled, unpressed, pressed.
    const unsigned kitIndex[] = {BUTTON_CI_DISABLED, BUTTON_CI_UNPRESSED, BUTTON_CI_PRESSED};
    // Text and background colours use separate loops so that the calls keep the order promised for
    // sSkinPushOps: first all text colours, then all backgrounds.
    for (size_t i = 0; i < std::size(kitIndex); i++) {
        ops.buttonSetDefaultTextColor(w.btn_defTextColor[i], kitIndex[i]);
    }
    for (size_t i = 0; i < std::size(kitIndex); i++) {
        ops.buttonSetDefaultBkColor(w.btn_defBkColor[i], kitIndex[i]);
    }
    ops.buttonSetDefaultSkin(w.btn_defSkin);
    ops.buttonSetDefaultFont(w.btn_defFont);
}

void pushListbox(const widgetSkinData& w) {
    const sSkinPushOps& ops = skinPushOps;
    // The list box setters take the index first and the colour second, the reverse of the button
    // setters above. Both are plain numbers, so the compiler would not notice an exchange.
    ops.listboxSetDefaultBkColor(LISTBOX_CI_UNSEL, w.listb_defBkColor_unsel);
    ops.listboxSetDefaultBkColor(LISTBOX_CI_SEL, w.listb_defBkColor_sel);
    ops.listboxSetDefaultBkColor(LISTBOX_CI_SELFOCUS, w.listb_defBkColor_selfoc);
    ops.listboxSetDefaultBkColor(LISTBOX_CI_DISABLED, w.listb_defBkColor_dis);
    ops.listboxSetDefaultTextColor(LISTBOX_CI_UNSEL, w.listb_defTextColor_unsel);
    ops.listboxSetDefaultTextColor(LISTBOX_CI_SEL, w.listb_defTextColor_sel);
    ops.listboxSetDefaultTextColor(LISTBOX_CI_SELFOCUS, w.listb_defTextColor_selfoc);
    ops.listboxSetDefaultTextColor(LISTBOX_CI_DISABLED, w.listb_defTextColor_dis);
    ops.listboxSetDefaultFont(w.listb_defFont);
    ops.listboxSetDefaultVSpacing(w.listb_defScrollSpacing, w.listb_defTextSpacing);
    // The three scroll bar colours are pushed twice, once for the bars inside list boxes and once
    // for scroll bars in general, so both look alike. The two setters take their arguments in
    // opposite order.
    ops.listboxSetDefaultScrollbarColor(kScrollThumb, w.scroll_defThumbColor);
    ops.listboxSetDefaultScrollbarColor(kScrollShaft, w.scroll_defShaftColor);
    ops.listboxSetDefaultScrollbarColor(kScrollArrow, w.scroll_defArrowColor);
    ops.scrollbarSetDefaultColor(w.scroll_defThumbColor, kScrollThumb);
    ops.scrollbarSetDefaultColor(w.scroll_defShaftColor, kScrollShaft);
    ops.scrollbarSetDefaultColor(w.scroll_defArrowColor, kScrollArrow);
    ops.scrollbarSetDefaultWidth(w.scroll_defWidth);
}

void pushFrames(const widgetSkinData& w) {
    const sSkinPushOps& ops = skinPushOps;
    ops.comboSetDefaultBkColor(w.combo_defBkColor);
    // Header and footer are told apart by the second argument, for colours and fonts alike; the
    // background is set once for the whole control.
    ops.comboSetDefaultTextColor(w.combo_defHeaderTextColor, COMBODISPLAY_HEADER);
    ops.comboSetDefaultTextColor(w.combo_defFooterTextColor, COMBODISPLAY_FOOTER);
    ops.comboSetDefaultFont(w.combo_defHeaderFont, COMBODISPLAY_HEADER);
    ops.comboSetDefaultFont(w.combo_defFooterFont, COMBODISPLAY_FOOTER);
    ops.framewinSetDefaultBarColor(kFramewinFocussed, w.framewin_defTitleBarColor_foc);
    ops.framewinSetDefaultBarColor(kFramewinUnfocussed, w.framewin_defTitleBarColor_unfoc);
    ops.framewinSetDefaultTextColor(kFramewinFocussed, w.framewin_defTitleTextColor_foc);
    ops.framewinSetDefaultTextColor(kFramewinUnfocussed, w.framewin_defTitleTextColor_unfoc);
    ops.framewinSetDefaultFont(w.framewin_defTitleFont);
    ops.framewinSetDefaultClientColor(w.framewin_defClientColor);
    ops.framewinSetDefaultBorderSize(w.framewin_defBorderSize);
    // Message boxes have no colour of their own in the skin data; they share the client colour of
    // the frame windows.
    ops.messageboxSetDefaultBkColor(w.framewin_defClientColor);
}

void pushGraphsAndBars(const widgetSkinData& w) {
    const sSkinPushOps& ops = skinPushOps;
    // The graph properties are handed over by value, while the bar and slider setters get pointers
    // into the skin data.
    ops.graphSetDefaultFlexProps(w.mGraph_defProps);
    // Only entry 0 of the bar's flex and tacho properties is pushed, to kit index 0.
    ops.progbarSetDefaultSkinFlexProps(&w.progbar_defFlexProps[0], 0);
    ops.progbarSetDefaultSkinTachoProps(&w.progbar_defTachoProps[0], 0);
    ops.progbarSetDefaultSkin(w.progbar_defSkin);
    // The slider sets are stored under the kit's own indexes, so the same constant selects source
    // and target; no mirroring as for the buttons.
    ops.sliderSetSkinFlexProps(&w.slider_defFlexProps[SLIDER_SKINFLEX_PI_PRESSED],
                               SLIDER_SKINFLEX_PI_PRESSED);
    ops.sliderSetSkinFlexProps(&w.slider_defFlexProps[SLIDER_SKINFLEX_PI_UNPRESSED],
                               SLIDER_SKINFLEX_PI_UNPRESSED);
}

// The kit keeps these defaults for the widgets created later.
void pushWidgetDefaults(const widgetSkinData& w) {
    const sSkinPushOps& ops = skinPushOps;
    // The desktop colour serves twice, for the desktop windows and as the current background
    // colour. The calls here and in the helpers follow the field order of sSkinPushOps; keep both
    // in step when adding a setter.
    ops.setDesktopColors(w.defDesktopColor);
    ops.setBkColor(w.defDesktopColor);
    ops.setWindowDefaultBkColor(w.defWindowBkColor);
    ops.setDefaultFont(w.defFont);
    pushEffect(w);
    ops.textSetDefaultTextColor(w.text_defTextColor);
    ops.textSetDefaultBkColor(w.text_defBkColor);
    ops.textSetDefaultFont(w.text_defFont);
    pushButton(w);
    pushListbox(w);
    pushFrames(w);
    pushGraphsAndBars(w);
}

} // namespace

// Loads first and judges afterwards, since version and tag can only be read from the loaded skin.
// Until both checks pass, currentSkin is provisional, and each refusal has to go through
// restoreActiveSkin.
int skin_SetSkin(uint8_t skin) {
    // Asking for the active skin again neither reloads it nor pushes its defaults. SKIN_INDEX_NONE
    // is excluded because before the first activation 255 would equal currentSkinIndex and report
    // success with no skin.
    if (skin == currentSkinIndex && skin != SKIN_INDEX_NONE) {
        return 0;
    }
    if (loadSkin(skin) != 0 || currentSkin == nullptr) {
        restoreActiveSkin();
        return 1;
    }
    if (!isUsable(*currentSkin)) {
        restoreActiveSkin();
        return 2;
    }
    // Recorded only now, because restoreActiveSkin relies on this index to find the way back after
    // a refusal.
    currentSkinIndex = skin;
    // A skin without widget data is still activated: the lookups serve it, while the kit keeps the
    // defaults pushed before.
    if (currentSkin->widgetData != nullptr) {
        pushWidgetDefaults(*currentSkin->widgetData);
    }
    return 0;
}

GUI_COLOR getSkinFontColorFp(FontColorId id, WidgetState state) {
    // The null test must come first, as the limit is read from the skin itself. An id equal to the
    // count is already out of range.
    if (currentSkin == nullptr || !isKnownState(state) || id >= currentSkin->numFontColors) {
        return kFallbackColor;
    }
    return currentSkin->fontColorData[variantIndex(id, state)];
}

const GUI_BITMAP* getSkinBitmapFp(BitmapID id, WidgetState state) {
    if (currentSkin == nullptr || !isKnownState(state) || id >= currentSkin->numBitmaps) {
        // An invalid request yields a real bitmap, which setStateBitmaps places like any other. An
        // empty entry of a valid id comes back as null instead and makes it clear the slot.
        return &bmError;
    }
    return currentSkin->bitmapData[variantIndex(id, state)];
}

const GUI_FONT* getSkinFontFp(FontId id) {
    if (currentSkin == nullptr || id >= currentSkin->numFonts) {
        return &GUI_Font6x8;
    }
    // Fonts have one entry per id and no state variants, so the id is the index.
    return currentSkin->fontData[id];
}

const BUTTON_SKINFLEX_PROPS* getSkinButtonTypeFp(ButtonTypeId id) {
    if (currentSkin == nullptr || id >= currentSkin->numButtonTypes) {
        return nullptr;
    }
    // Null can mean an unknown type or an empty entry; callers cannot tell these apart and must
    // test before use.
    return currentSkin->buttonData[id];
}

const QORGRAPH_SKINFLEX_PROPS* getSkinGraphTypeFp(GraphTypeId id) {
    if (currentSkin == nullptr || id >= currentSkin->numGraphTypes) {
        return nullptr;
    }
    return currentSkin->graphData[id];
}

#ifdef QOR_TEST_BUILD
// Widget defaults already pushed stay in the kit, and setters installed in skinPushOps stay
// installed. The next skin_SetSkin loads and pushes in full, even for the index used before.
void skin_testReset(void) {
    currentSkin = nullptr;
    currentSkinIndex = SKIN_INDEX_NONE;
}
#endif
