#include "SkinTestTables.h"

#include "uiLoaders.h"
#include "vmDefTypes.h"

#include <cstdio>
#include <cstring>

std::string hexColor(GUI_COLOR color) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(color));
    return text;
}

std::string pointerText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

TestSkin::TestSkin(GUI_COLOR mark, const WIDGET_EFFECT* effect)
    : colors{0x00102030, 0x00102031, 0x00102032, mark, mark, mark}, fonts{nullptr, &GUI_Font6x8},
      bitmaps{}, buttonSets{}, buttons{buttonSets}, graph{}, graphs{&graph}, widgets{}, skin{} {
    // Distinct colours, so that a colour pushed to a wrong index shows.
    GUI_COLOR next = 0x00C00000;
    for (GUI_COLOR* c : {&widgets.defWindowBkColor,
                         &widgets.text_defTextColor,
                         &widgets.text_defBkColor,
                         &widgets.btn_defTextColor[0],
                         &widgets.btn_defTextColor[1],
                         &widgets.btn_defTextColor[2],
                         &widgets.btn_defBkColor[0],
                         &widgets.btn_defBkColor[1],
                         &widgets.btn_defBkColor[2],
                         &widgets.listb_defBkColor_unsel,
                         &widgets.listb_defBkColor_sel,
                         &widgets.listb_defBkColor_selfoc,
                         &widgets.listb_defBkColor_dis,
                         &widgets.listb_defTextColor_unsel,
                         &widgets.listb_defTextColor_sel,
                         &widgets.listb_defTextColor_selfoc,
                         &widgets.listb_defTextColor_dis,
                         &widgets.scroll_defThumbColor,
                         &widgets.scroll_defShaftColor,
                         &widgets.scroll_defArrowColor,
                         &widgets.combo_defBkColor,
                         &widgets.combo_defHeaderTextColor,
                         &widgets.combo_defFooterTextColor,
                         &widgets.framewin_defTitleBarColor_foc,
                         &widgets.framewin_defTitleBarColor_unfoc,
                         &widgets.framewin_defTitleTextColor_foc,
                         &widgets.framewin_defTitleTextColor_unfoc,
                         &widgets.framewin_defClientColor}) {
        *c = next++;
    }
    widgets.defDesktopColor = mark;
    widgets.defEffect = effect;
    widgets.defFont = &GUI_Font6x8;
    widgets.combo_defFooterFont = &GUI_Font6x8;
    widgets.listb_defScrollSpacing = 5;
    widgets.listb_defTextSpacing = 40;
    widgets.scroll_defWidth = 15;
    widgets.framewin_defBorderSize = 2;
    for (int i = 0; i < WIDGET_EFFECT_NUM_COLORS; i++) {
        widgets.defEffectColor[i] = 0x00A00000u + static_cast<GUI_COLOR>(i);
    }
    skin.appDVersion = QOR_UI_DATA_VERSION;
    skin.numFontColors = 2;
    skin.numFonts = 2;
    skin.numBitmaps = 2;
    skin.numButtonTypes = 1;
    skin.numGraphTypes = 1;
    skin.fontColorData = colors;
    skin.fontData = fonts;
    skin.bitmapData = bitmaps;
    skin.buttonData = buttons;
    skin.graphData = graphs;
    skin.widgetData = &widgets;
    std::memcpy(skin.appVersion, Appversion, sizeof(skin.appVersion));
}

void useTestSkins(const std::vector<const sSkinData*>& skins) {
    static const sQorApp emptyApp{};
    static std::vector<const sSkinData*> table;
    table = skins;
    uiLoaders_setTestTables(&emptyApp, table.data(), static_cast<uint8_t>(table.size()));
}

std::vector<std::string>& recordedPushes() {
    static std::vector<std::string> pushes;
    return pushes;
}

namespace {

void record(const std::string& call) { recordedPushes().push_back(call); }

std::string withIndex(const std::string& value, long index) {
    return value + " " + std::to_string(index);
}

} // namespace

const sSkinPushOps skinPushRecorder = {
    [](GUI_COLOR c) { record("WM_SetDesktopColors " + hexColor(c)); },
    [](GUI_COLOR c) -> GUI_COLOR {
        record("GUI_SetBkColor " + hexColor(c));
        return 0;
    },
    [](GUI_COLOR c) -> GUI_COLOR {
        record("WINDOW_SetDefaultBkColor " + hexColor(c));
        return 0;
    },
    [](const GUI_FONT* f) -> const GUI_FONT* {
        record("GUI_SetDefaultFont " + pointerText(f));
        return nullptr;
    },
    [](const WIDGET_EFFECT* e) -> const WIDGET_EFFECT* {
        record("WIDGET_SetDefaultEffect " + pointerText(e));
        return nullptr;
    },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("WIDGET_SetEffectColor_Simple " + hexColor(c), i));
    },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("WIDGET_SetEffectColor_3D " + hexColor(c), i));
    },
    [](GUI_COLOR c) -> GUI_COLOR {
        record("TEXT_SetDefaultTextColor " + hexColor(c));
        return 0;
    },
    [](GUI_COLOR c) -> GUI_COLOR {
        record("TEXT_SetDefaultBkColor " + hexColor(c));
        return 0;
    },
    [](const GUI_FONT* f) -> const GUI_FONT* {
        record("TEXT_SetDefaultFont " + pointerText(f));
        return nullptr;
    },
    [](const BUTTON_SKINFLEX_PROPS* p, int i) {
        record(withIndex("BUTTON_SetSkinFlexProps " + pointerText(p), i));
    },
    [](GUI_COLOR c, unsigned i) {
        record(withIndex("BUTTON_SetDefaultTextColor " + hexColor(c), i));
    },
    [](GUI_COLOR c, unsigned i) {
        record(withIndex("BUTTON_SetDefaultBkColor " + hexColor(c), i));
    },
    [](WIDGET_DRAW_ITEM_FUNC* f) -> WIDGET_DRAW_ITEM_FUNC* {
        record("BUTTON_SetDefaultSkin " + pointerText(reinterpret_cast<const void*>(f)));
        return nullptr;
    },
    [](const GUI_FONT* f) { record("BUTTON_SetDefaultFont " + pointerText(f)); },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("LISTBOX_SetDefaultBkColor " + hexColor(c), i));
    },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("LISTBOX_SetDefaultTextColor " + hexColor(c), i));
    },
    [](const GUI_FONT* f) { record("LISTBOX_SetDefaultFont " + pointerText(f)); },
    [](int scroll, int text) {
        record(withIndex("LISTBOX_SetDefaultVSpacing " + std::to_string(scroll), text));
    },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("LISTBOX_SetDefaultScrollbarColor " + hexColor(c), i));
    },
    [](GUI_COLOR c, unsigned i) -> GUI_COLOR {
        record(withIndex("SCROLLBAR_SetDefaultColor " + hexColor(c), i));
        return 0;
    },
    [](int w) -> int {
        record("SCROLLBAR_SetDefaultWidth " + std::to_string(w));
        return 0;
    },
    [](GUI_COLOR c) { record("COMBODISPLAY_SetDefaultBkColor " + hexColor(c)); },
    [](GUI_COLOR c, int x) {
        record(withIndex("COMBODISPLAY_SetDefaultTextColor " + hexColor(c), x));
    },
    [](const GUI_FONT* f, int x) {
        record(withIndex("COMBODISPLAY_SetDefaultFont " + pointerText(f), x));
    },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("FRAMEWIN_SetDefaultBarColor " + hexColor(c), i));
    },
    [](unsigned i, GUI_COLOR c) {
        record(withIndex("FRAMEWIN_SetDefaultTextColor " + hexColor(c), i));
    },
    [](const GUI_FONT* f) -> const GUI_FONT* {
        record("FRAMEWIN_SetDefaultFont " + pointerText(f));
        return nullptr;
    },
    [](GUI_COLOR c) { record("FRAMEWIN_SetDefaultClientColor " + hexColor(c)); },
    [](int s) { record("FRAMEWIN_SetDefaultBorderSize " + std::to_string(s)); },
    [](GUI_COLOR c) { record("MESSAGEBOX_SetDefaultBkColor " + hexColor(c)); },
    [](QORGRAPH_SKINFLEX_PROPS p) {
        record("QORGRAPH_SetDefaultFlexProps " + hexColor(p.BkColor) + " " + hexColor(p.GridColor) +
               " " + pointerText(p.yScaleFont));
    },
    [](const PROGBAR_SKINFLEX_PROPS* p, int i) {
        record(withIndex("PROGBAR_SetDefaultSkinFlexProps " + pointerText(p), i));
    },
    [](const PROGBAR_SKINTACHO_PROPS* p, int i) {
        record(withIndex("PROGBAR_SetDefaultSkinTachoProps " + pointerText(p), i));
    },
    [](WIDGET_DRAW_ITEM_FUNC* f) -> WIDGET_DRAW_ITEM_FUNC* {
        record("PROGBAR_SetDefaultSkin " + pointerText(reinterpret_cast<const void*>(f)));
        return nullptr;
    },
    [](const SLIDER_SKINFLEX_PROPS* p, int i) {
        record(withIndex("SLIDER_SetSkinFlexProps " + pointerText(p), i));
    },
};

std::vector<std::string> expectedPushes(const widgetSkinData& w) {
    auto font = [](const GUI_FONT* f) { return pointerText(f); };
    auto painter = [](WIDGET_DRAW_ITEM_FUNC* f) {
        return pointerText(reinterpret_cast<const void*>(f));
    };
    return {
        "WM_SetDesktopColors " + hexColor(w.defDesktopColor),
        "GUI_SetBkColor " + hexColor(w.defDesktopColor),
        "WINDOW_SetDefaultBkColor " + hexColor(w.defWindowBkColor),
        "GUI_SetDefaultFont " + font(w.defFont),
        "WIDGET_SetDefaultEffect " + pointerText(w.defEffect),
        "TEXT_SetDefaultTextColor " + hexColor(w.text_defTextColor),
        "TEXT_SetDefaultBkColor " + hexColor(w.text_defBkColor),
        "TEXT_SetDefaultFont " + font(w.text_defFont),
        // The skin keeps the four face states in the reverse of the kit's order.
        "BUTTON_SetSkinFlexProps " + pointerText(&w.btn_defFlexProps[0]) + " 3",
        "BUTTON_SetSkinFlexProps " + pointerText(&w.btn_defFlexProps[1]) + " 2",
        "BUTTON_SetSkinFlexProps " + pointerText(&w.btn_defFlexProps[2]) + " 1",
        "BUTTON_SetSkinFlexProps " + pointerText(&w.btn_defFlexProps[3]) + " 0",
        // Skin entries disabled, unpressed, pressed to the kit's 2, 0, 1.
        "BUTTON_SetDefaultTextColor " + hexColor(w.btn_defTextColor[0]) + " 2",
        "BUTTON_SetDefaultTextColor " + hexColor(w.btn_defTextColor[1]) + " 0",
        "BUTTON_SetDefaultTextColor " + hexColor(w.btn_defTextColor[2]) + " 1",
        "BUTTON_SetDefaultBkColor " + hexColor(w.btn_defBkColor[0]) + " 2",
        "BUTTON_SetDefaultBkColor " + hexColor(w.btn_defBkColor[1]) + " 0",
        "BUTTON_SetDefaultBkColor " + hexColor(w.btn_defBkColor[2]) + " 1",
        "BUTTON_SetDefaultSkin " + painter(w.btn_defSkin),
        "BUTTON_SetDefaultFont " + font(w.btn_defFont),
        "LISTBOX_SetDefaultBkColor " + hexColor(w.listb_defBkColor_unsel) + " 0",
        "LISTBOX_SetDefaultBkColor " + hexColor(w.listb_defBkColor_sel) + " 1",
        "LISTBOX_SetDefaultBkColor " + hexColor(w.listb_defBkColor_selfoc) + " 2",
        "LISTBOX_SetDefaultBkColor " + hexColor(w.listb_defBkColor_dis) + " 3",
        "LISTBOX_SetDefaultTextColor " + hexColor(w.listb_defTextColor_unsel) + " 0",
        "LISTBOX_SetDefaultTextColor " + hexColor(w.listb_defTextColor_sel) + " 1",
        "LISTBOX_SetDefaultTextColor " + hexColor(w.listb_defTextColor_selfoc) + " 2",
        "LISTBOX_SetDefaultTextColor " + hexColor(w.listb_defTextColor_dis) + " 3",
        "LISTBOX_SetDefaultFont " + font(w.listb_defFont),
        "LISTBOX_SetDefaultVSpacing " + std::to_string(w.listb_defScrollSpacing) + " " +
            std::to_string(w.listb_defTextSpacing),
        "LISTBOX_SetDefaultScrollbarColor " + hexColor(w.scroll_defThumbColor) + " 0",
        "LISTBOX_SetDefaultScrollbarColor " + hexColor(w.scroll_defShaftColor) + " 1",
        "LISTBOX_SetDefaultScrollbarColor " + hexColor(w.scroll_defArrowColor) + " 2",
        "SCROLLBAR_SetDefaultColor " + hexColor(w.scroll_defThumbColor) + " 0",
        "SCROLLBAR_SetDefaultColor " + hexColor(w.scroll_defShaftColor) + " 1",
        "SCROLLBAR_SetDefaultColor " + hexColor(w.scroll_defArrowColor) + " 2",
        "SCROLLBAR_SetDefaultWidth " + std::to_string(w.scroll_defWidth),
        "COMBODISPLAY_SetDefaultBkColor " + hexColor(w.combo_defBkColor),
        "COMBODISPLAY_SetDefaultTextColor " + hexColor(w.combo_defHeaderTextColor) + " 0",
        "COMBODISPLAY_SetDefaultTextColor " + hexColor(w.combo_defFooterTextColor) + " 1",
        "COMBODISPLAY_SetDefaultFont " + font(w.combo_defHeaderFont) + " 0",
        "COMBODISPLAY_SetDefaultFont " + font(w.combo_defFooterFont) + " 1",
        "FRAMEWIN_SetDefaultBarColor " + hexColor(w.framewin_defTitleBarColor_foc) + " 1",
        "FRAMEWIN_SetDefaultBarColor " + hexColor(w.framewin_defTitleBarColor_unfoc) + " 0",
        "FRAMEWIN_SetDefaultTextColor " + hexColor(w.framewin_defTitleTextColor_foc) + " 1",
        "FRAMEWIN_SetDefaultTextColor " + hexColor(w.framewin_defTitleTextColor_unfoc) + " 0",
        "FRAMEWIN_SetDefaultFont " + font(w.framewin_defTitleFont),
        "FRAMEWIN_SetDefaultClientColor " + hexColor(w.framewin_defClientColor),
        "FRAMEWIN_SetDefaultBorderSize " + std::to_string(w.framewin_defBorderSize),
        "MESSAGEBOX_SetDefaultBkColor " + hexColor(w.framewin_defClientColor),
        "QORGRAPH_SetDefaultFlexProps " + hexColor(w.mGraph_defProps.BkColor) + " " +
            hexColor(w.mGraph_defProps.GridColor) + " " + font(w.mGraph_defProps.yScaleFont),
        "PROGBAR_SetDefaultSkinFlexProps " + pointerText(&w.progbar_defFlexProps[0]) + " 0",
        "PROGBAR_SetDefaultSkinTachoProps " + pointerText(&w.progbar_defTachoProps[0]) + " 0",
        "PROGBAR_SetDefaultSkin " + painter(w.progbar_defSkin),
        "SLIDER_SetSkinFlexProps " + pointerText(&w.slider_defFlexProps[0]) + " 0",
        "SLIDER_SetSkinFlexProps " + pointerText(&w.slider_defFlexProps[1]) + " 1",
    };
}
