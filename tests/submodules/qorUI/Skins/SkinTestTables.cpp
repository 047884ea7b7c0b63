/*
 * Builds small in-memory skins, serves them through the loaders and turns the setter calls of a
 * skin activation into lines of text. A test creates TestSkin objects, passes their skin members
 * to useTestSkins and activates one with skinPushRecorder in place of the kit's setters. Each
 * recorded call is formatted by pushText and appended to the list behind recordedPushes. The test
 * then compares that list with expectedPushes, which formats the same widget defaults through the
 * same pushArg overloads, so equal text means the same setter, arguments and order. The list and
 * the table of served skins are static and outlive a single test.
 */
#include "SkinTestTables.h"

#include "uiLoaders.h"
#include "vmDefTypes.h"

#include <cstdio>
#include <cstring>

// Pads to eight digits, so an unsigned 1 reads "00000001" while an int 1 reads "1". The two
// overloads thereby also reveal a setter whose index type differs from the expected one.
std::string pushArg(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", value);
    return text;
}

std::string pushArg(int value) { return std::to_string(value); }

// Compares by address and not by content: two equal structures at different places give different
// text.
std::string pushArg(const void* p) {
    char text[32];
    std::snprintf(text, sizeof(text), "%p", p);
    return text;
}

// A function pointer does not convert to const void* by itself, so the skin callbacks need this
// overload.
std::string pushArg(WIDGET_DRAW_ITEM_FUNC* f) { return pushArg(reinterpret_cast<const void*>(f)); }

// These props are passed as a structure and not by address, so their fields are printed. A
// difference in a field other than these three goes unnoticed.
std::string pushArg(const QORGRAPH_SKINFLEX_PROPS& p) {
    return pushArg(p.BkColor) + " " + pushArg(p.GridColor) + " " + pushArg(p.yScaleFont);
}

// Fills one complete skin whose tables are the object's own members. The skin points into the
// object itself, so a copy would still refer to the original and the object must outlive its use
// by the loaders. Colour 0 has a different value in each of its three states, colour 1 has the
// mark in all of them. Font 0 and all bitmaps are null, which gives the tests empty ids to look
// up.
TestSkin::TestSkin(GUI_COLOR mark, const WIDGET_EFFECT* effect)
    : colors{0x00102030, 0x00102031, 0x00102032, mark, mark, mark}, fonts{nullptr, &GUI_Font6x8},
      bitmaps{}, buttonSets{}, buttons{buttonSets}, graph{}, graphs{&graph}, widgets{}, skin{} {
    // Distinct colours, so that a colour pushed to a wrong index shows.
    GUI_COLOR next = 0x00C00000;
    // The values count up from 0x00C00000 in list order: defWindowBkColor gets 0x00C00000 and
    // btn_defTextColor[0], the fourth entry, 0x00C00003. A new colour field belongs in this list,
    // otherwise it stays 0 and a mix-up with another unset one would not show.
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
    // The desktop colour is the mark as well, so the recorded pushes tell which skin was
    // activated.
    widgets.defDesktopColor = mark;
    widgets.defEffect = effect;
    widgets.defFont = &GUI_Font6x8;
    // The header font stays null, so swapped header and footer fonts would show in the record.
    widgets.combo_defFooterFont = &GUI_Font6x8;
    // The two spacings go into one call and differ, so exchanged arguments are noticed.
    widgets.listb_defScrollSpacing = 5;
    widgets.listb_defTextSpacing = 40;
    widgets.scroll_defWidth = 15;
    widgets.framewin_defBorderSize = 2;
    for (int i = 0; i < WIDGET_EFFECT_NUM_COLORS; i++) {
        // A range of its own, so an effect colour cannot be taken for one of the widget colours
        // counted from 0x00C00000.
        widgets.defEffectColor[i] = 0x00A00000u + static_cast<GUI_COLOR>(i);
    }
    skin.appDVersion = QOR_UI_DATA_VERSION;
    // The counts are numbers of ids, not of table entries: two colours in three states take six
    // entries in colors. They have to agree with the array sizes in TestSkin, since the skin holds
    // bare pointers without lengths.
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
    // Copies the full width of the field, whatever the text's length, so Appversion must be at
    // least that long.
    std::memcpy(skin.appVersion, Appversion, sizeof(skin.appVersion));
}

// Keeps the pointer table in a static vector, because the loaders receive a bare pointer that has
// to stay valid after the call. Each call replaces the former table and hands over its address
// anew, as the vector may have moved. The skins themselves are not copied and must stay alive. The
// count is passed as uint8_t, so at most 255 skins can be served.
void useTestSkins(const std::vector<const sSkinData*>& skins) {
    static const sQorApp emptyApp{};
    static std::vector<const sSkinData*> table;
    table = skins;
    uiLoaders_setTestTables(&emptyApp, table.data(), static_cast<uint8_t>(table.size()));
}

// One list for the whole program, handed out by reference so that a test can empty it. Nothing
// here clears it, so calls from an earlier activation stay in front of the new ones until the
// caller does.
std::vector<std::string>& recordedPushes() {
    static std::vector<std::string> pushes;
    return pushes;
}

namespace {

// A setter's name as a template argument.
template <size_t N> struct SetterName {
    char text[N];
    constexpr SetterName(const char (&name)[N]) {
        for (size_t i = 0; i < N; i++) {
            text[i] = name[i];
        }
    }
};

// Records the call and answers what a setter's caller ignores.
template <SetterName name, typename Result, typename... Args> Result recorded(Args... args) {
    recordedPushes().push_back(pushText(name.text, args...));
    return Result{};
}

} // namespace

// The entries are matched to the fields of sSkinPushOps by position alone, so their order must
// follow the declaration. Two setters of the same signature, such as the text and background
// colour of TEXT, could be swapped without a compile error and would then record each other's
// name.
const sSkinPushOps skinPushRecorder = {
    recorded<"WM_SetDesktopColors">,
    recorded<"GUI_SetBkColor">,
    recorded<"WINDOW_SetDefaultBkColor">,
    recorded<"GUI_SetDefaultFont">,
    recorded<"WIDGET_SetDefaultEffect">,
    recorded<"WIDGET_SetEffectColor_Simple">,
    recorded<"WIDGET_SetEffectColor_3D">,
    recorded<"TEXT_SetDefaultTextColor">,
    recorded<"TEXT_SetDefaultBkColor">,
    recorded<"TEXT_SetDefaultFont">,
    recorded<"BUTTON_SetSkinFlexProps">,
    recorded<"BUTTON_SetDefaultTextColor">,
    recorded<"BUTTON_SetDefaultBkColor">,
    recorded<"BUTTON_SetDefaultSkin">,
    recorded<"BUTTON_SetDefaultFont">,
    recorded<"LISTBOX_SetDefaultBkColor">,
    recorded<"LISTBOX_SetDefaultTextColor">,
    recorded<"LISTBOX_SetDefaultFont">,
    recorded<"LISTBOX_SetDefaultVSpacing">,
    recorded<"LISTBOX_SetDefaultScrollbarColor">,
    recorded<"SCROLLBAR_SetDefaultColor">,
    recorded<"SCROLLBAR_SetDefaultWidth">,
    recorded<"COMBODISPLAY_SetDefaultBkColor">,
    recorded<"COMBODISPLAY_SetDefaultTextColor">,
    recorded<"COMBODISPLAY_SetDefaultFont">,
    recorded<"FRAMEWIN_SetDefaultBarColor">,
    recorded<"FRAMEWIN_SetDefaultTextColor">,
    recorded<"FRAMEWIN_SetDefaultFont">,
    recorded<"FRAMEWIN_SetDefaultClientColor">,
    recorded<"FRAMEWIN_SetDefaultBorderSize">,
    recorded<"MESSAGEBOX_SetDefaultBkColor">,
    recorded<"QORGRAPH_SetDefaultFlexProps">,
    recorded<"PROGBAR_SetDefaultSkinFlexProps">,
    recorded<"PROGBAR_SetDefaultSkinTachoProps">,
    recorded<"PROGBAR_SetDefaultSkin">,
    recorded<"SLIDER_SetSkinFlexProps">,
};

// The lines stand in the order in which activation must call the setters. Several values appear
// twice: the desktop colour also becomes the GUI background, the frame window's client colour that
// of the message box, and the scrollbar colours go to list boxes too. Index positions differ:
// LISTBOX and FRAMEWIN take the index first, SCROLLBAR and BUTTON last. Flex and tacho props are
// recorded by address, so w must be the very object that is activated, not a copy.
std::vector<std::string> expectedPushes(const widgetSkinData& w) {
    // Kit indexes: unsigned ones print in hex, int ones in decimal, as the
    // setters take them.
    return {
        pushText("WM_SetDesktopColors", w.defDesktopColor),
        pushText("GUI_SetBkColor", w.defDesktopColor),
        pushText("WINDOW_SetDefaultBkColor", w.defWindowBkColor),
        pushText("GUI_SetDefaultFont", w.defFont),
        pushText("WIDGET_SetDefaultEffect", w.defEffect),
        pushText("TEXT_SetDefaultTextColor", w.text_defTextColor),
        pushText("TEXT_SetDefaultBkColor", w.text_defBkColor),
        pushText("TEXT_SetDefaultFont", w.text_defFont),
        // The skin keeps the four face states in the reverse of the kit's order.
        pushText("BUTTON_SetSkinFlexProps", &w.btn_defFlexProps[0], 3),
        pushText("BUTTON_SetSkinFlexProps", &w.btn_defFlexProps[1], 2),
        pushText("BUTTON_SetSkinFlexProps", &w.btn_defFlexProps[2], 1),
        pushText("BUTTON_SetSkinFlexProps", &w.btn_defFlexProps[3], 0),
        // Skin entries disabled, unpressed, pressed to the kit's 2, 0, 1.
        pushText("BUTTON_SetDefaultTextColor", w.btn_defTextColor[0], 2u),
        pushText("BUTTON_SetDefaultTextColor", w.btn_defTextColor[1], 0u),
        pushText("BUTTON_SetDefaultTextColor", w.btn_defTextColor[2], 1u),
        pushText("BUTTON_SetDefaultBkColor", w.btn_defBkColor[0], 2u),
        pushText("BUTTON_SetDefaultBkColor", w.btn_defBkColor[1], 0u),
        pushText("BUTTON_SetDefaultBkColor", w.btn_defBkColor[2], 1u),
        pushText("BUTTON_SetDefaultSkin", w.btn_defSkin),
        pushText("BUTTON_SetDefaultFont", w.btn_defFont),
        pushText("LISTBOX_SetDefaultBkColor", 0u, w.listb_defBkColor_unsel),
        pushText("LISTBOX_SetDefaultBkColor", 1u, w.listb_defBkColor_sel),
        pushText("LISTBOX_SetDefaultBkColor", 2u, w.listb_defBkColor_selfoc),
        pushText("LISTBOX_SetDefaultBkColor", 3u, w.listb_defBkColor_dis),
        pushText("LISTBOX_SetDefaultTextColor", 0u, w.listb_defTextColor_unsel),
        pushText("LISTBOX_SetDefaultTextColor", 1u, w.listb_defTextColor_sel),
        pushText("LISTBOX_SetDefaultTextColor", 2u, w.listb_defTextColor_selfoc),
        pushText("LISTBOX_SetDefaultTextColor", 3u, w.listb_defTextColor_dis),
        pushText("LISTBOX_SetDefaultFont", w.listb_defFont),
        pushText("LISTBOX_SetDefaultVSpacing", w.listb_defScrollSpacing, w.listb_defTextSpacing),
        pushText("LISTBOX_SetDefaultScrollbarColor", 0u, w.scroll_defThumbColor),
        pushText("LISTBOX_SetDefaultScrollbarColor", 1u, w.scroll_defShaftColor),
        pushText("LISTBOX_SetDefaultScrollbarColor", 2u, w.scroll_defArrowColor),
        pushText("SCROLLBAR_SetDefaultColor", w.scroll_defThumbColor, 0u),
        pushText("SCROLLBAR_SetDefaultColor", w.scroll_defShaftColor, 1u),
        pushText("SCROLLBAR_SetDefaultColor", w.scroll_defArrowColor, 2u),
        pushText("SCROLLBAR_SetDefaultWidth", w.scroll_defWidth),
        pushText("COMBODISPLAY_SetDefaultBkColor", w.combo_defBkColor),
        pushText("COMBODISPLAY_SetDefaultTextColor", w.combo_defHeaderTextColor, 0),
        pushText("COMBODISPLAY_SetDefaultTextColor", w.combo_defFooterTextColor, 1),
        pushText("COMBODISPLAY_SetDefaultFont", w.combo_defHeaderFont, 0),
        pushText("COMBODISPLAY_SetDefaultFont", w.combo_defFooterFont, 1),
        pushText("FRAMEWIN_SetDefaultBarColor", 1u, w.framewin_defTitleBarColor_foc),
        pushText("FRAMEWIN_SetDefaultBarColor", 0u, w.framewin_defTitleBarColor_unfoc),
        pushText("FRAMEWIN_SetDefaultTextColor", 1u, w.framewin_defTitleTextColor_foc),
        pushText("FRAMEWIN_SetDefaultTextColor", 0u, w.framewin_defTitleTextColor_unfoc),
        pushText("FRAMEWIN_SetDefaultFont", w.framewin_defTitleFont),
        pushText("FRAMEWIN_SetDefaultClientColor", w.framewin_defClientColor),
        pushText("FRAMEWIN_SetDefaultBorderSize", w.framewin_defBorderSize),
        pushText("MESSAGEBOX_SetDefaultBkColor", w.framewin_defClientColor),
        pushText("QORGRAPH_SetDefaultFlexProps", w.mGraph_defProps),
        pushText("PROGBAR_SetDefaultSkinFlexProps", &w.progbar_defFlexProps[0], 0),
        pushText("PROGBAR_SetDefaultSkinTachoProps", &w.progbar_defTachoProps[0], 0),
        pushText("PROGBAR_SetDefaultSkin", w.progbar_defSkin),
        pushText("SLIDER_SetSkinFlexProps", &w.slider_defFlexProps[0], 0),
        pushText("SLIDER_SetSkinFlexProps", &w.slider_defFlexProps[1], 1),
    };
}
