#pragma once
// Hand-written skins for the skin tests: small tables with the shapes the
// generator refuses to emit (other data version, other tag, no widget
// defaults, frame effects with colours), and a recorder of the kit setters
// that skin activation calls.

#include "skinHelper.h"

#include <string>
#include <vector>

// One skin of two colours, two fonts, two bitmap ids, one button type and
// one graph type. Colour 1 (all states) is the skin's mark, so a lookup
// shows which skin is served.
struct TestSkin {
    GUI_COLOR colors[2 * SKIN_NUM_STATES];
    const GUI_FONT* fonts[2];
    const GUI_BITMAP* bitmaps[2 * SKIN_NUM_STATES];
    BUTTON_SKINFLEX_PROPS buttonSets[BUTTON_SKINFLEX_NUM_STATES];
    const BUTTON_SKINFLEX_PROPS* buttons[1];
    QORGRAPH_SKINFLEX_PROPS graph;
    const QORGRAPH_SKINFLEX_PROPS* graphs[1];
    widgetSkinData widgets;
    sSkinData skin;

    // A usable skin (data version 4, the definition's tag) marked by mark,
    // with widget defaults on the given frame effect.
    TestSkin(GUI_COLOR mark, const WIDGET_EFFECT* effect);
    TestSkin(const TestSkin&) = delete;
    TestSkin& operator=(const TestSkin&) = delete;
};

// Serves the given skins (and an empty definition) through the loaders.
void useTestSkins(const std::vector<const sSkinData*>& skins);

// The recorder: every call as "NAME arg arg" (pushText).
extern const sSkinPushOps skinPushRecorder;
std::vector<std::string>& recordedPushes();
// What activating a skin with these widget defaults records, in order
// (without effect colours).
std::vector<std::string> expectedPushes(const widgetSkinData& w);

// Arguments as recorded: unsigned values (colours, kit indexes) in hex, int
// values in decimal, pointers as addresses, graph props by three fields.
std::string pushArg(unsigned value);
std::string pushArg(int value);
std::string pushArg(const void* p);
std::string pushArg(WIDGET_DRAW_ITEM_FUNC* f);
std::string pushArg(const QORGRAPH_SKINFLEX_PROPS& p);

template <typename... Args> std::string pushText(const char* name, const Args&... args) {
    std::string text = name;
    ((text += " " + pushArg(args)), ...);
    return text;
}
