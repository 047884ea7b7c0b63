// The bitmap sheet: every bitmap id 0-84 of skin 0 in the active state,
// drawn through the skin lookup in a fixed grid and compared pixel for pixel
// with golden/bitmaps.png. Empty ids leave their cell blank; id 84 is beyond
// the skin and shows the error bitmap.
//
// GUIKIT_UPDATE_GOLDEN=1 rewrites the file instead of comparing (only on
// purpose, with the reason in the commit). The images depend on Debian 12's
// fonts-materialdesignicons-webfont and python3-pil.

#include "GUIImage.h"
#include "GUITestPort.h"
#include "skinHelper.h"
#include "uiLoaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kXSize = 1024;
constexpr int kYSize = 768;
constexpr int kColumns = 12;
constexpr int kCellX = 85; // 12 x 85 and 8 x 96 fill the sheet
constexpr int kCellY = 96; // the largest icon's height
constexpr int kLastId = 84;
constexpr GUI_COLOR kSheetColor = 0x00F0F0F0;
constexpr GUI_COLOR kLabelColor = 0x00808080;

// Each cell: its id in the top-left corner, the bitmap centred.
void drawSheet() {
    GUI_SetBkColor(kSheetColor);
    GUI_Clear();
    GUI_SetFont(&GUI_Font6x8);
    GUI_SetColor(kLabelColor);
    GUI_SetTextMode(GUI_TM_TRANS);
    for (int id = 0; id <= kLastId; id++) {
        int x = (id % kColumns) * kCellX;
        int y = (id / kColumns) * kCellY;
        GUI_DispStringAt(std::to_string(id).c_str(), x + 1, y + 1);
        const GUI_BITMAP* bm = getSkinBitmapFp(static_cast<BitmapID>(id), WIDGET_ACTIVE);
        if (bm != nullptr) {
            GUI_DrawBitmap(bm, x + (kCellX - bm->XSize) / 2, y + (kCellY - bm->YSize) / 2);
        }
    }
}

TEST(SkinBitmapsGolden, Skin0Sheet) {
    skin_testReset();
    ASSERT_EQ(0, GUITestPort_Start32(kXSize, kYSize));
    ASSERT_EQ(0, loadSkin(0));
    drawSheet();
    std::string message;
    EXPECT_TRUE(GUIImage_MatchGolden(std::string(QOR_UI_GOLDEN_DIR "/bitmaps.png"), &message))
        << message;
    skin_testReset();
    GUI_Exit();
}

} // namespace
