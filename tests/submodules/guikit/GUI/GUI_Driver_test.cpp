// Colour conversions, framebuffer drivers, the device list, headless mode and
// the port contract of GUI_Init.

#include "GUI.h"
#include "GUIImage.h"
#include "GUITestPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Checks how a colour becomes bytes in the framebuffer and how the library behaves when the
// display is rotated, absent or without a buffer. Table rows feed the conversion and orientation
// tests, which compare results with fixed pixel values or buffer offsets. Each display test first
// calls GUITestPort_Start or GUITestPort_Start32, which sets up the shared port, then draws and
// inspects the framebuffer, the recorded commands or a snapshot. As that port state is global, a
// later start replaces the display of an earlier one.
struct ConvCase {
    const char* name;
    const LCD_API_COLOR_CONV* conv;
    GUI_COLOR color;
    LCD_PIXELINDEX index;
};

// GUI_COLOR keeps red in its low byte, while these formats put it in their high colour bits. Red
// 0x0000FF therefore becomes 0xF800 in M565 (five bits) and 0xE0 in M323 (three bits). M8888 also
// sets the top byte to 0xFF.
const ConvCase kToIndex[] = {
    {"M565 red", LCD_API_ColorConv_M565, 0x0000FF, 0xF800},
    {"M565 green", LCD_API_ColorConv_M565, 0x00FF00, 0x07E0},
    {"M565 blue", LCD_API_ColorConv_M565, 0xFF0000, 0x001F},
    {"M565 white", LCD_API_ColorConv_M565, 0xFFFFFF, 0xFFFF},
    {"M8888 red", LCD_API_ColorConv_M8888, 0x0000FF, 0xFFFF0000},
    {"M323 red", LCD_API_ColorConv_M323, 0x0000FF, 0xE0},
    {"M323 green", LCD_API_ColorConv_M323, 0x00FF00, 0x18},
    {"M323 blue", LCD_API_ColorConv_M323, 0xFF0000, 0x07},
    {"M888 red", LCD_API_ColorConv_M888, 0x0000FF, 0xFF0000},
};

TEST(GuikitColorConv, ColorToIndex) {
    for (const auto& c : kToIndex) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.index, c.conv->pfColor2Index(c.color));
    }
}

// Short channels are widened by repeating their leading bits, so that full scale maps to 255. In
// 0x8410 the five red bits 10000 become 10000100 (0x84) and the six green bits 100000 become
// 10000010 (0x82).
const ConvCase kToColor[] = {
    {"M565 red", LCD_API_ColorConv_M565, 0x0000FF, 0xF800},
    {"M565 mid grey", LCD_API_ColorConv_M565, 0x848284, 0x8410},
    {"M323 white", LCD_API_ColorConv_M323, 0xFFFFFF, 0xFF},
    {"M8888 ignores top byte", LCD_API_ColorConv_M8888, 0x563412, 0x00123456},
    {"M888", LCD_API_ColorConv_M888, 0x563412, 0x123456},
};

TEST(GuikitColorConv, IndexToColorReplicatesBits) {
    for (const auto& c : kToColor) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color, c.conv->pfIndex2Color(c.index));
    }
}

TEST(GuikitColorConv, M888StoresBlueGreenRedBytes) {
    GUITestPort_Start(GUITestDisplay{GUIDRV_Lin_24_API, LCD_API_ColorConv_M888, 4, 1});
    GUI_SetColor(GUI_RED);
    GUI_DrawPixel(0, 0);
    // The red index 0xFF0000 is stored low byte first, which puts blue at offset 0 and red at
    // offset 2.
    const std::vector<U8>& fb = GUITestPort_Framebuffer();
    EXPECT_EQ(0x00, fb[0]);
    EXPECT_EQ(0x00, fb[1]);
    EXPECT_EQ(0xFF, fb[2]);
}

struct MapCase {
    const char* name;
    const GUI_DEVICE_API* driver;
    int logicalX, logicalY; // logical size on a 480 x 272 buffer
    int x, y;               // logical pixel
    int px, py;             // expected physical pixel
};

// OXY mirrors both axes: (10, 20) goes to (479 - 10, 271 - 20) = (469, 251). OSX swaps the axes
// and mirrors the physical x: (10, 20) goes to (479 - 20, 10) = (459, 10), which is why its
// logical size is 272 x 480.
const MapCase kMappings[] = {
    {"OXY origin", GUIDRV_Lin_OXY_16_API, 480, 272, 0, 0, 479, 271},
    {"OXY inner", GUIDRV_Lin_OXY_16_API, 480, 272, 10, 20, 469, 251},
    {"OSX origin", GUIDRV_Lin_OSX_16_API, 272, 480, 0, 0, 479, 0},
    {"OSX far corner", GUIDRV_Lin_OSX_16_API, 272, 480, 271, 479, 0, 271},
    {"OSX inner", GUIDRV_Lin_OSX_16_API, 272, 480, 10, 20, 459, 10},
    {"no rotation", GUIDRV_Lin_16_API, 480, 272, 10, 20, 10, 20},
};

TEST(GuikitDriver, OrientationMapsLogicalToPhysical) {
    constexpr int kPhysX = 480;
    for (const auto& c : kMappings) {
        SCOPED_TRACE(c.name);
        GUITestPort_Start(GUITestDisplay{c.driver, LCD_API_ColorConv_M565, c.logicalX, c.logicalY});
        EXPECT_EQ(c.logicalX, LCD_GetXSize());
        EXPECT_EQ(c.logicalY, LCD_GetYSize());
        // White is 0xFFFF in RGB565, so both bytes of the pixel can be searched for as 0xFF.
        GUI_SetColor(GUI_WHITE);
        GUI_DrawPixel(c.x, c.y);
        const std::vector<U8>& fb = GUITestPort_Framebuffer();
        // The offset uses the physical width even when the logical one is 272. Pixel (469, 251)
        // starts at byte (251 * 480 + 469) * 2 = 241898.
        size_t at = (static_cast<size_t>(c.py) * kPhysX + c.px) * 2;
        EXPECT_EQ(0xFF, fb[at]);
        // One white pixel contributes two 0xFF bytes, hence the division; a second pixel drawn
        // elsewhere would raise the result.
        EXPECT_EQ(1, std::count(fb.begin(), fb.end(), 0xFF) / 2);
        // Reading back goes through the same mapping, so logical coordinates are used again.
        EXPECT_EQ(GUI_WHITE, GUI_GetPixelColor(c.x, c.y));
    }
}

TEST(GuikitDevice, MismatchedConversionCreatesNothing) {
    // Starting without a driver leaves no device linked, so the creation calls below are the only
    // ones that could add one.
    GUITestPort_Start(GUITestDisplay{nullptr, nullptr, 0, 0});
    EXPECT_EQ(nullptr, GUI_DEVICE_CreateAndLink(GUIDRV_Lin_16_API, LCD_API_ColorConv_M8888, 0, 0));
    // Driver and conversion match this time; the last argument alone makes the call fail.
    EXPECT_EQ(nullptr, GUI_DEVICE_CreateAndLink(GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, 0, 1));
    EXPECT_EQ(nullptr, GUI_DEVICE_GetDisplay());
    EXPECT_EQ(0, LCD_GetXSize());
}

TEST(GuikitDevice, HeadlessAcceptsEverythingAndChangesNothing) {
    GUITestPort_Start(GUITestDisplay{nullptr, nullptr, 0, 0});
    GUI_FillRect(0, 0, 479, 271);
    GUI_AA_DrawArc(100, 100, 50, 50, 0, 360);
    GUI_DispStringAt("headless", 0, 0);
    EXPECT_EQ(0, LCD_GetXSize());
    EXPECT_EQ(0, LCD_GetYSize());
    // With no screen there is nothing to write, and the snapshot reports failure instead of
    // producing an empty image.
    EXPECT_EQ(-1, GUI_PNG_WriteScreen("headless.png"));
    EXPECT_EQ(0u, GUI_GetPixelColor(0, 0));
    EXPECT_TRUE(GUITestPort_Framebuffer().empty());
}

TEST(GuikitDevice, DeviceWithoutBufferDrawsNothing) {
    GUITestPort_Start32(20, 10);
    // The buffer is detached after the start. The port still owns its vector, so the final check
    // can show that no drawing call reached the old memory.
    ASSERT_EQ(0, LCD_SetVRAMAddrEx(0, nullptr));
    GUI_FillRect(0, 0, 19, 9);
    GUI_AA_FillCircle(5, 5, 4);
    EXPECT_EQ(0u, GUI_GetPixelColor(5, 5));
    EXPECT_EQ(-1, GUI_PNG_WriteScreen("nobuffer.png"));
    const std::vector<U8>& fb = GUITestPort_Framebuffer();
    EXPECT_TRUE(std::all_of(fb.begin(), fb.end(), [](U8 b) { return b == 0; }));
}

TEST(GuikitInit, SendsInitControllerOnceWithAndWithoutDevice) {
    // The second entry is headless: the controller command is expected there too, even though no
    // device exists.
    const GUITestDisplay displays[] = {{GUIDRV_Lin_16_API, LCD_API_ColorConv_M565, 48, 27},
                                       {nullptr, nullptr, 0, 0}};
    for (const auto& d : displays) {
        GUITestPort_Start(d);
        GUI_Init(); // a second call does nothing
        GUI_FillRect(0, 0, 10, 10);
        // Neither the fill nor this confirmation may send a command; the counts below would reveal
        // it.
        GUI_MULTIBUF_Confirm(1);
        const std::vector<unsigned>& cmds = GUITestPort_Commands();
        EXPECT_EQ(1, std::count(cmds.begin(), cmds.end(), LCD_X_INITCONTROLLER));
        EXPECT_EQ(0, std::count(cmds.begin(), cmds.end(), LCD_X_SETLUTENTRY));
        EXPECT_EQ(0, std::count(cmds.begin(), cmds.end(), LCD_X_SHOWBUFFER));
    }
}

TEST(GuikitInit, LaterBufferChangeAndDisplaySwitchReachThePort) {
    GUITestPort_Start32(4, 4);
    // Commands sent during the start are dropped so that the exact list below holds just the later
    // ones.
    GUITestPort_ClearCommands();
    std::vector<U8> other(4 * 4 * 4);
    LCD_SetVRAMAddrEx(0, other.data());
    LCD_On();
    LCD_Off();
    GUI_SetOrg(0, 0);
    // Comparing whole vectors checks the order and the absence of extra commands, not merely that
    // each one was sent.
    const std::vector<unsigned> expected = {LCD_X_SETVRAMADDR, LCD_X_ON, LCD_X_OFF, LCD_X_SETORG};
    EXPECT_EQ(expected, GUITestPort_Commands());
}

// A scene of exact colours (0 or 255 per channel) without anti-aliasing.
void drawExactScene() {
    // Channels of 0 or 255 survive the round trip through every format used here, even the two
    // green bits of M323. An intermediate value would be rounded differently per depth and break
    // the comparison.
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    GUI_SetColor(GUI_RED);
    GUI_FillRect(3, 3, 30, 20);
    GUI_SetColor(GUI_WHITE);
    GUI_DrawRect(0, 0, 47, 26);
    GUI_SetColor(GUI_BLUE);
    GUI_DrawLine(0, 26, 47, 0);
    GUI_SetColor(0x00FFFF);
    GUI_FillCircle(35, 13, 8);
    GUI_SetColor(GUI_GREEN);
    GUI_SetBkColor(0xFF00FF);
    GUI_DispStringAt("Ab", 5, 5);
}

TEST(GuikitDriver, ExactSceneIsIdenticalInEveryDepthAndOrientation) {
    struct Display {
        const GUI_DEVICE_API* driver;
        const LCD_API_COLOR_CONV* conv;
    };
    const Display displays[] = {
        {GUIDRV_Lin_8_API, LCD_API_ColorConv_M323},
        {GUIDRV_Lin_16_API, LCD_API_ColorConv_M565},
        {GUIDRV_Lin_24_API, LCD_API_ColorConv_M888},
        {GUIDRV_Lin_32_API, LCD_API_ColorConv_M8888},
        {GUIDRV_Lin_OXY_8_API, LCD_API_ColorConv_M323},
        {GUIDRV_Lin_OXY_16_API, LCD_API_ColorConv_M565},
        {GUIDRV_Lin_OXY_24_API, LCD_API_ColorConv_M888},
        {GUIDRV_Lin_OXY_32_API, LCD_API_ColorConv_M8888},
    };
    // The unrotated 32 bpp picture serves as reference. Snapshots use logical coordinates, so the
    // mirrored drivers must yield the same pixel order.
    GUITestPort_Start32(48, 27);
    drawExactScene();
    GUIImage reference = GUIImage_Snapshot();
    for (const auto& d : displays) {
        SCOPED_TRACE(d.driver->pName);
        // The size must stay 48 x 27, since pixel vectors of different lengths never compare
        // equal.
        GUITestPort_Start(GUITestDisplay{d.driver, d.conv, 48, 27});
        drawExactScene();
        EXPECT_TRUE(GUIImage_Snapshot().pixels == reference.pixels);
    }
}

} // namespace
