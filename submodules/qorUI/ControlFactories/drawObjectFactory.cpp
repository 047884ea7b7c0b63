// Drawing control.

#include "drawObjectFactory.h"

#include "WINDOW.h"
#include "skinHelper.h"

namespace {

// Draws one fixed shape over a transparent window, straight from the row's options.
// createDrawObject puts only the address of the options into the window's user data and
// drawObjectWinCallback fetches it at WM_PAINT, so the options must outlive the window. Colours
// are resolved at each paint, so a changed skin colour shows at the next repaint.
GUI_COLOR colorOf(uint8_t dataType, const uDrawData& data) {
    switch (dataType) {
    case DRAW_DATA_SKIN_COLOR:
        return getSkinFontColorFp(data.colorId, WIDGET_ACTIVE);
    case DRAW_DATA_COLOR:
        return data.colorVal;
    default:
        return GUI_INVALID_COLOR;
    }
}

void paint(const sDrawObject& d) {
    const GUI_COLOR c1 = colorOf(d.data1Type, d.data1);
    const GUI_COLOR c2 = colorOf(d.data2Type, d.data2);
    GUI_RECT r;
    WM_GetClientRect(&r);
    GUI_SetColor(c1);
    switch (d.drawingType) {
    case DRAW_LINE:
        GUI_DrawLine(r.x0, r.y0, r.x1, r.y1);
        break;
    case DRAW_ROUNDED_RECT:
        // Here data2 is the radius, not a colour, and c2 goes unused.
        GUI_DrawRoundedRect(r.x0, r.y0, r.x1, r.y1, d.data2.iVal);
        break;
    case DRAW_FILLED_RECT:
        GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
        break;
    case DRAW_GRADIENT_H:
        GUI_DrawGradientH(r.x0, r.y0, r.x1, r.y1, c1, c2);
        break;
    case DRAW_GRADIENT_V:
        GUI_DrawGradientV(r.x0, r.y0, r.x1, r.y1, c1, c2);
        break;
    default:
        break;
    }
}

} // namespace

void drawObjectWinCallback(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId != WM_PAINT) {
        WM_DefaultProc(pMsg);
        return;
    }
    const sDrawObject* d = nullptr;
    if (WM_GetUserData(pMsg->hWin, &d, sizeof(d)) != sizeof(d) || d == nullptr) {
        return;
    }
    // paint leaves its own colour set, so the one in force before is put back.
    const GUI_COLOR previous = GUI_GetColor();
    paint(*d);
    GUI_SetColor(previous);
}

GUI_HWIN createDrawObject(const sQorWidget* widget, GUI_HWIN parent) {
    if (widget == nullptr || widget->data == nullptr) {
        return -1;
    }
    const auto* d = static_cast<const sDrawObject*>(widget->data);
    GUI_HWIN h = WINDOW_CreateUser(widget->xPos, widget->yPos, widget->xSize, widget->ySize, parent,
                                   static_cast<U32>(widget->wFlags), widget->cFlags, widget->ID,
                                   drawObjectWinCallback, static_cast<int>(sizeof(d)));
    if (h == 0) {
        return 0;
    }
    // Copies the pointer, not the options; the size matches the extra bytes reserved above.
    WM_SetUserData(h, &d, sizeof(d));
    WINDOW_SetBkColor(h, GUI_INVALID_COLOR);
    // Has the parent's area painted first, since a line or outline covers only part of the window.
    WM_SetHasTrans(h);
    return h;
}
