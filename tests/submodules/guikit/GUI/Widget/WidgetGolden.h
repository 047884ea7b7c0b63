#pragma once
// Steps the widget golden tests share: a 16 bpp RGB565 test display of the
// case's size, and the painted screen compared with the case's PNG under
// GUIKIT_GOLDEN_DIR, which each golden test target defines.

#include "GUIImage.h"
#include "GUITestPort.h"

#include <gtest/gtest.h>

#include <string>

// GUITestPort_Start on a 16 bpp display (GUIDRV_Lin_16_API, M565) of the size.
inline int WidgetGolden_Start(int xSize, int ySize) {
    return GUITestPort_Start(
        GUITestDisplay{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, xSize, ySize});
}

// Paints what is invalid, then compares the screen with <name>.png; true when
// equal (or rewritten with GUIKIT_UPDATE_GOLDEN=1), else pMessage says why.
inline bool WidgetGolden_PaintAndMatch(const char* name, std::string* pMessage) {
    GUI_Exec();
    return GUIImage_MatchGolden(std::string(GUIKIT_GOLDEN_DIR "/") + name + ".png", pMessage);
}

// Names a parameterised golden case after its file stem.
struct WidgetGolden_CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};
