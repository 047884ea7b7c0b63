// Memory devices and the PNG snapshot.

#include "GUI.h"
#include "GUIImage.h"
#include "GUITestPort.h"

#include <gtest/gtest.h>

namespace {

// Draws a mixed scene of blended rectangles, a gradient, anti-aliased shapes and text, which the
// tests use to show that drawing into memory and copying gives the same pixels as drawing on the
// screen. A memory device is created, selected as the drawing target, deselected with handle 0,
// copied and then deleted, in that order. Other tests cover clipping to the device, stale handles
// and headless use. The PNG tests write the screen to a file and compare it with a snapshot.
void drawScene() {
    GUI_EnableAlpha(1);
    GUI_SetBkColor(0x203040);
    GUI_Clear();
    GUI_DrawGradientV(10, 10, 200, 100, 0x000000, 0xFFFFFF);
    // With alpha on, the top byte is a transparency: 0x60 lets 96/255 of the gradient show through
    // the green.
    GUI_SetColor(0x6000FF00);
    GUI_FillRect(50, 20, 150, 90);
    GUI_SetColor(0x400000FF);
    GUI_FillRect(60, 30, 170, 110);
    GUI_SetPenSize(3);
    GUI_SetColor(0xFFFF00);
    GUI_AA_DrawArc(120, 70, 40, 40, 10, 300);
    GUI_AA_DrawLine(0, 0, 239, 135);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt("Memory device", 20, 115);
    GUI_SetTextMode(GUI_TM_NORMAL);
    GUI_SetPenSize(1);
    // Alpha, pen size and text mode are put back so that a second run, and the plain fills between
    // runs, start from the same settings.
    GUI_EnableAlpha(0);
}

struct Display {
    const GUI_DEVICE_API* driver;
    const LCD_API_COLOR_CONV* conv;
};

TEST(GuikitMemdev, DrawingThroughAMemoryDeviceEqualsDirectDrawing) {
    const Display displays[] = {{GUIDRV_Lin_32_API, LCD_API_ColorConv_M8888},
                                {GUIDRV_Lin_16_API, LCD_API_ColorConv_M565},
                                {GUIDRV_Lin_OXY_8_API, LCD_API_ColorConv_M323}};
    for (const auto& d : displays) {
        SCOPED_TRACE(d.driver->pName);
        GUITestPort_Start(GUITestDisplay{d.driver, d.conv, 240, 136});
        GUI_SetColor(GUI_RED);
        GUI_FillRect(0, 0, 239, 135); // earlier content the device starts from
        drawScene();
        GUIImage direct = GUIImage_Snapshot();
        // Painting the screen red removes the direct drawing; otherwise the final comparison could
        // pass without any copy.
        GUI_SetBkColor(GUI_RED);
        GUI_Clear();
        GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(0, 0, 240, 136);
        ASSERT_NE(0, h);
        EXPECT_EQ(0, GUI_MEMDEV_Select(h));
        drawScene();
        // Select returns the previous target, and 0 stands for the display.
        EXPECT_EQ(h, GUI_MEMDEV_Select(0));
        EXPECT_EQ(GUI_RED, GUI_GetPixelColor(5, 5)); // the screen is untouched until the copy
        // The copy needs a live handle, so it has to come before the delete.
        GUI_MEMDEV_CopyToLCD(h);
        GUI_MEMDEV_Delete(h);
        EXPECT_TRUE(direct.pixels == GUIImage_Snapshot().pixels);
    }
}

TEST(GuikitMemdev, DeviceCoversOnlyItsRectangle) {
    GUITestPort_Start32(50, 50);
    GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(10, 10, 20, 20);
    GUI_MEMDEV_Select(h);
    GUI_SetColor(GUI_WHITE);
    // Drawing keeps screen coordinates while a device is selected. The fill is cut to the device's
    // 20 x 20 pixels, columns and rows 10 to 29.
    GUI_FillRect(0, 0, 49, 49);
    GUI_MEMDEV_Select(0);
    GUI_MEMDEV_CopyToLCD(h);
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(10, 10));
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(29, 29));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(30, 30));
    EXPECT_EQ(GUI_BLACK, GUI_GetPixelColor(9, 9));
    GUI_MEMDEV_Delete(h);
}

TEST(GuikitMemdev, StaleAndBadHandlesDoNothing) {
    GUITestPort_Start32(50, 50);
    GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(0, 0, 10, 10);
    GUI_MEMDEV_Delete(h);
    GUI_MEMDEV_Handle again = GUI_MEMDEV_Create(0, 0, 10, 10); // same slot, new generation
    EXPECT_NE(h, again);
    // Selecting a deleted handle leaves the display as the target, although its slot is in use
    // again.
    EXPECT_EQ(0, GUI_MEMDEV_Select(h));
    GUI_SetColor(GUI_WHITE);
    GUI_FillRect(0, 0, 49, 49); // h is stale: this goes to the display
    EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(20, 20));
    // These calls have no result to check; they must return without harm for a stale, a negative
    // and a far too large handle.
    GUI_MEMDEV_CopyToLCD(h);
    GUI_MEMDEV_Delete(h);
    GUI_MEMDEV_CopyToLCD(-5);
    GUI_MEMDEV_Delete(0x7FFFFFFF);
    // A zero width and an excessive width both yield 0, the value that means no device.
    EXPECT_EQ(0, GUI_MEMDEV_Create(0, 0, 0, 10));
    EXPECT_EQ(0, GUI_MEMDEV_Create(0, 0, 100000, 10));
    GUI_MEMDEV_Delete(again);
}

TEST(GuikitMemdev, WorksOffScreenWhenHeadless) {
    GUITestPort_Start(GUITestDisplay{nullptr, nullptr, 0, 0});
    GUI_MEMDEV_Handle h = GUI_MEMDEV_Create(0, 0, 30, 20);
    ASSERT_NE(0, h);
    GUI_MEMDEV_Select(h);
    GUI_SetColor(GUI_RED);
    GUI_FillRect(0, 0, 29, 19);
    GUI_AA_FillCircle(10, 10, 5);
    GUI_MEMDEV_Select(0);
    // Without a display the copy has no destination and must simply return.
    GUI_MEMDEV_CopyToLCD(h);
    GUI_MEMDEV_Delete(h);
    EXPECT_EQ(-1, GUI_PNG_WriteScreen("headless.png"));
}

TEST(GuikitPng, SnapshotOfARotatedScreenIsWhatTheOperatorSees) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_OXY_16_API, LCD_API_ColorConv_M565, 480, 272});
    drawScene();
    // Stopping here on failure keeps the test from reading a file left by an earlier run.
    ASSERT_EQ(0, GUI_PNG_WriteScreen("guikit-snapshot.png"));
    GUIImage png;
    ASSERT_TRUE(GUIImage_ReadPng("guikit-snapshot.png", &png));
    EXPECT_EQ(480, png.xSize);
    EXPECT_EQ(272, png.ySize);
    EXPECT_TRUE(png.pixels == GUIImage_Snapshot().pixels);
}

TEST(GuikitPng, FailedWriteReportsFailure) {
    GUITestPort_Start32(10, 10);
    EXPECT_EQ(-1, GUI_PNG_WriteScreen("no-such-directory/screen.png"));
    // On Linux this device opens normally but fails every write with a full-disk error, so it
    // tests write errors where the path above tests a failed open.
    EXPECT_EQ(-1, GUI_PNG_WriteScreen("/dev/full"));
    EXPECT_EQ(-1, GUI_PNG_WriteScreen(nullptr));
}

} // namespace
