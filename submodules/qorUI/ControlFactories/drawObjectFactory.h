#pragma once
// Drawing control (OBJ_DRAWING): a transparent window that draws a line, a
// rounded-rectangle outline, a filled rectangle or a gradient over its area.

#include "WM.h"
#include "uiDefTypes.h"

#include <cstdint>

// Drawing types of sDrawObject.drawingType; other values draw nothing.
enum eDrawingType : uint8_t {
    DRAW_LINE = 0,         // top-left to bottom-right in colour 1
    DRAW_ROUNDED_RECT = 1, // outline in colour 1, radius iVal of data2
    DRAW_FILLED_RECT = 2,  // colour 1
    DRAW_GRADIENT_H = 3,   // colour 1 on the left to colour 2 on the right
    DRAW_GRADIENT_V = 4,   // colour 1 at the top to colour 2 at the bottom
};

// Kinds of sDrawObject.data1Type and data2Type; others give no colour.
inline constexpr uint8_t DRAW_DATA_SKIN_COLOR = 1; // colorId, the skin colour (active state)
inline constexpr uint8_t DRAW_DATA_COLOR = 2;      // colorVal, a literal colour

typedef union {
    int32_t iVal;
    FontColorId colorId;
    GUI_COLOR colorVal;
} uDrawData;

typedef struct {
    uint8_t drawingType;
    uint8_t data1Type;
    uint8_t data2Type;
    uDrawData data1;
    uDrawData data2;
} sDrawObject;

// The window of the row's drawing in parent; -1 without options, 0 when the
// window cannot be created.
GUI_HWIN createDrawObject(const sQorWidget* widget, GUI_HWIN parent);
// Paints the drawing on WM_PAINT; everything else goes to WM_DefaultProc.
void drawObjectWinCallback(WM_MESSAGE* pMsg);
