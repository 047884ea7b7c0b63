// The busy scene.

#include "BusyScene.h"

#include "GUI.h"
#include "GUI_FontLato.h"
#include "GUITestBitmaps.h"

#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

void drawBackground() {
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    // End coordinates are inclusive, hence the -1. The gradient covers everything GUI_Clear has
    // just painted.
    GUI_DrawGradientV(0, 0, kBusySceneXSize - 1, kBusySceneYSize - 1, 0x402010, 0x101010);
}

void drawTiles() {
    for (int i = 0; i < 12; ++i) {
        // Four columns by three rows. Tile 5 is column 1, row 1 and starts at 126, 96; tile 11
        // ends at 472, 264, still inside 480 x 272.
        int x0 = 8 + (i % 4) * 118;
        int y0 = 8 + (i / 4) * 88;
        int x1 = x0 + 110;
        int y1 = y0 + 80;
        GUI_SetColor(0x303030);
        GUI_FillRoundedRect(x0, y0, x1, y1, 8);
        // The upper gradient ends on the middle row and the lower one starts a row below, so they
        // never overlap: 48 and 49 in the first row of tiles. The i terms reach at most 88 and 44
        // and stay within the lowest colour byte.
        GUI_DrawGradientV(x0 + 4, y0 + 2, x1 - 4, (y0 + y1) / 2, 0x606060 + i * 8, 0x404040);
        GUI_DrawGradientH(x0 + 4, (y0 + y1) / 2 + 1, x1 - 4, y1 - 2, 0x204060, 0x602040 + i * 4);
        GUI_SetColor(0xC0C0C0);
        GUI_DrawRoundedRect(x0, y0, x1, y1, 8);
    }
}

void drawLines() {
    // The factor stays set afterwards, and drawGauges relies on it for its arcs, needles and
    // circles.
    GUI_AA_SetFactor(3);
    for (int i = 0; i < 60; ++i) {
        GUI_SetPenSize(1 + i % 5);
        GUI_SetPenShape(i % 3 == 0 ? GUI_PS_FLAT : GUI_PS_ROUND);
        // i * 4 ends at 236, so it changes only the lowest byte and green stays at full.
        GUI_SetColor(0x00FF00 + static_cast<GUI_COLOR>(i * 4));
        int x = 10 + i * 7;
        GUI_AA_DrawLine(x, 150, x + 40, 262 - (i % 7) * 6);
    }
}

void drawGauges() {
    // The last line above leaves the round pen selected, so the shape has to be set again for flat
    // arc ends.
    GUI_SetPenShape(GUI_PS_FLAT);
    for (int i = 0; i < 6; ++i) {
        int cx = 45 + i * 78;
        GUI_SetPenSize(2 + i * 2);
        GUI_SetColor(0x00A0FF);
        GUI_AA_DrawArc(cx, 110, 30, 30, -30, 210);
    }
    const GUI_POINT needle[] = {{-3, 0}, {0, -28}, {3, 0}, {0, 4}};
    GUI_POINT rotated[4];
    for (int i = 0; i < 8; ++i) {
        int cx = 30 + i * 58;
        // Turns the needle about its own origin in steps of 22.5 degrees; the centre cx, 60 is
        // added only when drawing.
        GUI_RotatePolygon(rotated, needle, 4, static_cast<float>(i * kPi / 8));
        GUI_SetColor(0x2020E0);
        GUI_AA_FillPolygon(rotated, 4, cx, 60);
        GUI_SetColor(0xFFFFFF);
        GUI_AA_DrawPolyOutline(rotated, 4, 1, cx, 60);
        GUI_SetColor(0x808080);
        GUI_AA_FillCircle(cx, 60, 5 + i % 3);
    }
}

void drawTexts() {
    const GUI_FONT* fonts[] = {&GUI_Font6x8, &GUI_FontLato_REGULAR_14px, &GUI_FontLato_REGULAR_18px,
                               &GUI_FontLato_REGULAR_24px};
    GUI_SetTextMode(GUI_TM_TRANS);
    char text[40];
    for (int i = 0; i < 29; ++i) {
        GUI_SetFont(fonts[i % 4]);
        GUI_SetColor(i % 2 ? 0xFFFFFF : 0x80FFFF);
        // The literal is split before C because C is a hex digit and would otherwise be read as
        // part of the \xB0 escape.
        std::snprintf(text, sizeof text,
                      "Supply %d.%d \xC2\xB0"
                      "C",
                      18 + i % 7, i % 10);
        // The row offset is (i / 4) * 30, then modulo 250. The last string, i = 28, gets 210, so
        // the modulo changes nothing for 29 strings.
        GUI_DispStringAt(text, 12 + (i % 4) * 118, 14 + (i / 4) * 30 % 250);
    }
    GUI_SetFont(&GUI_FontLato_REGULAR_14px);
    GUI_SetColor(0xFFFFFF);
    const GUI_RECT para = {250, 190, 470, 265};
    GUI_DispStringInRectWrap("Air flow 1250 m\xEE\x81\xAD\xEE\x82\xB3/h, filter pressure 85 Pa, "
                             "heat recovery 78 %, outdoor temperature 4\xEF\x80\xAE\xEF\x80\xB5 "
                             "\xC2\xB0"
                             "C and rising.",
                             &para, GUI_TA_LEFT | GUI_TA_TOP, GUI_WRAPMODE_WORD);
}

void drawBitmaps() {
    const GUI_BITMAP* bitmaps[] = {&bmBadge, &bmFan, &bmStripes};
    for (int i = 0; i < 6; ++i) {
        GUI_DrawBitmap(bitmaps[i % 3], 20 + i * 75, 196 + (i % 2) * 20);
    }
}

void drawOverlays() {
    for (int i = 0; i < 4; ++i) {
        // The sum may carry between colour bytes but never into the alpha byte: i = 3 gives
        // 0x70E150, so each rectangle keeps alpha 0x80.
        GUI_SetColor(0x80000000u | (0x4080C0u + static_cast<GUI_COLOR>(i) * 0x102030u));
        GUI_FillRect(40 + i * 100, 120 + i * 10, 140 + i * 100, 180 + i * 10);
    }
}

} // namespace

void BusyScene_Draw(void) {
    // Must come before the drawing, since the overlays depend on their alpha byte. The overlays go
    // last so that they blend over everything else.
    GUI_EnableAlpha(1);
    drawBackground();
    drawTiles();
    drawLines();
    drawGauges();
    drawTexts();
    drawBitmaps();
    drawOverlays();
    // Pen, text mode and font are shared state of the kit, so later drawing would inherit the
    // scene's last settings.
    GUI_SetPenSize(1);
    GUI_SetPenShape(GUI_PS_ROUND);
    GUI_SetTextMode(GUI_TM_NORMAL);
    GUI_SetFont(nullptr);
}
