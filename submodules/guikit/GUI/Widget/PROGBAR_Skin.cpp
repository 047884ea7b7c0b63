// PROGBAR skins: the frame that hands the parts of a bar to its painter, and
// the classic face.

#include "PROGBAR_Private.h"

namespace {

// Painter commands of the skin frame.
constexpr int kCmdFrame = WIDGET_ITEM_DRAW_FRAME;
constexpr int kCmdBar = WIDGET_ITEM_DRAW_BACKGROUND;
constexpr int kCmdText = WIDGET_ITEM_DRAW_TEXT;

// Entry 0 of each colour pair goes to the filled part and entry 1 to the remainder. Every classic
// bar starts from this block through createClassic.
const PROGBAR_SKINCLASSIC_DATA s_classicDefault = {
    &GUI_Font6x8, {0x555555, 0xAAAAAA}, {0xFFFFFF, 0x000000}};

bool isVertical(const PROGBAR_Obj* p) { return (p->Flags & PROGBAR_CF_VERTICAL) != 0; }

// Position of the first value (0 when the bar has none).
int firstValuePos(const PROGBAR_Obj* p) {
    return p->numValues > 0 ? PROGBAR__Value2Pos(p, p->v[0]) : 0;
}

GUI_RECT makeRect(int x0, int y0, int x1, int y1) {
    return GUI_RECT{static_cast<I16>(x0), static_cast<I16>(y0), static_cast<I16>(x1),
                    static_cast<I16>(y1)};
}

// Changes only the command and the rectangle, so hWin and p stay as paintFrame set them and one
// info structure serves the whole sequence of calls.
void callPainter(WIDGET_DRAW_ITEM_FUNC* pfDraw, WIDGET_ITEM_DRAW_INFO* pInfo, int Cmd,
                 const GUI_RECT& r) {
    pInfo->Cmd = Cmd;
    pInfo->x0 = r.x0;
    pInfo->y0 = r.y0;
    pInfo->x1 = r.x1;
    pInfo->y1 = r.y1;
    pfDraw(pInfo);
}

// The filled part (Index 0) and the remainder (Index 1) of the inside r.
void splitAtValue(const PROGBAR_Obj* p, const GUI_RECT& r, int pos, GUI_RECT* pFilled,
                  GUI_RECT* pRest) {
    // Bounds are inclusive, so the parts meet without sharing a pixel: with x from 1 to 98 and pos
    // 40 the filled part is 1 to 41 and the remainder 42 to 98. On a vertical bar the filled part
    // is the lower one.
    if (isVertical(p)) {
        *pFilled = makeRect(r.x0, r.y0 + pos + 1, r.x1, r.y1);
        *pRest = makeRect(r.x0, r.y0, r.x1, r.y0 + pos);
    } else {
        *pFilled = makeRect(r.x0, r.y0, r.x0 + pos, r.y1);
        *pRest = makeRect(r.x0 + pos + 1, r.y0, r.x1, r.y1);
    }
}

void paintFrame(WM_HWIN hObj) {
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    WIDGET_DRAW_ITEM_FUNC* pfDraw = p->SkinPrivate.pfDrawSkin;
    if (pfDraw == nullptr) {
        return;
    }
    const char* pText = PROGBAR__GetTextLocked(p);
    PROGBAR_SKIN_INFO skinInfo = {p->Flags & (PROGBAR_CF_VERTICAL | PROGBAR_CF_SCALE_FAR), 0,
                                  pText};
    WIDGET_ITEM_DRAW_INFO info = {};
    info.hWin = hObj;
    // The painter reads skinInfo through this pointer, so setting Index to 1 further down is
    // enough to announce the remainder. Both structures live on the stack, so the pointer is valid
    // only during the paint.
    info.p = &skinInfo;
    int pos = firstValuePos(p);
    GUI_RECT r;
    WM_GetClientRectEx(hObj, &r);
    callPainter(pfDraw, &info, kCmdFrame, r);
    // The frame command covers the whole client area; the later commands are clipped one pixel
    // inside it, so they cannot paint over the outermost line.
    r = makeRect(r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1);
    GUI_SetClipRect(&r);
    GUI_RECT filled, rest;
    splitAtValue(p, r, pos, &filled, &rest);
    callPainter(pfDraw, &info, kCmdBar, filled);
    skinInfo.Index = 1;
    callPainter(pfDraw, &info, kCmdBar, rest);
    if (*pText != 0) {
        GUI_RECT textRect;
        PROGBAR__GetTextRect(p, &textRect, pText);
        callPainter(pfDraw, &info, kCmdText, textRect);
    }
    GUI_SetClipRect(nullptr);
}

void createFrame(WM_HWIN hObj) {
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    if (p->SkinPrivate.pfDrawSkin == nullptr) {
        return;
    }
    // Creation passes just the window and the command; p stays null and the rectangle zero, so a
    // painter has to set up its properties without them.
    WIDGET_ITEM_DRAW_INFO info = {};
    info.hWin = hObj;
    info.Cmd = WIDGET_ITEM_CREATE;
    p->SkinPrivate.pfDrawSkin(&info);
}

// One part of the classic face: cleared in its colour, with the part of the
// text that falls into it.
void paintClassicPart(const GUI_RECT& part, GUI_COLOR BarColor, GUI_COLOR TextColor,
                      const char* pText, const GUI_RECT* pTextRect) {
    GUI_SetBkColor(BarColor);
    GUI_ClearRectEx(&part);
    if (pTextRect == nullptr) {
        return;
    }
    // The whole text is printed once per part and clipped to it, so a text that straddles the
    // value changes colour exactly there.
    GUI_SetClipRect(&part);
    GUI_SetColor(TextColor);
    GUI_DispStringAt(pText, pTextRect->x0, pTextRect->y0);
    // Without this reset the next part would be cleared under the clip of this one.
    GUI_SetClipRect(nullptr);
}

void paintClassic(WM_HWIN hObj) {
    const PROGBAR_Obj* p = PROGBAR__GetObj(hObj);
    const auto* d = static_cast<const PROGBAR_SKINCLASSIC_DATA*>(GUI_ALLOC_LockH(p->hProps));
    // A block smaller than the classic data cannot be read as such, so nothing is painted then.
    if (d == nullptr || GUI_ALLOC_GetSize(p->hProps) < static_cast<I32>(sizeof(*d))) {
        return;
    }
    GUI_SetFont(d->pFont);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_RECT in;
    WIDGET__GetInsideRect(hObj, &in);
    int pos = firstValuePos(p);
    const char* pText = PROGBAR__GetTextLocked(p);
    GUI_RECT textRect;
    PROGBAR__GetTextRect(p, &textRect, pText);
    if (isVertical(p)) {
        // Max is at the top: the remainder lies above the value.
        paintClassicPart(makeRect(in.x0, pos, in.x1, in.y1), d->aBarColor[0], 0, pText, nullptr);
        paintClassicPart(makeRect(in.x0, in.y0, in.x1, pos - 1), d->aBarColor[1], 0, pText,
                         nullptr);
    } else {
        // With the inside from 2 to 97 and pos 40, this part covers 2 to 39 and the next one 40 to
        // 97.
        paintClassicPart(makeRect(in.x0, in.y0, pos - 1, in.y1), d->aBarColor[0], d->aTextColor[0],
                         pText, &textRect);
        paintClassicPart(makeRect(pos, in.y0, in.x1, in.y1), d->aBarColor[1], d->aTextColor[1],
                         pText, &textRect);
    }
    WIDGET__DrawEffect(hObj, 1);
}

void createClassic(WM_HWIN hObj) {
    PROGBAR__ReplaceProps(PROGBAR__GetObj(hObj), &s_classicDefault,
                          static_cast<int>(sizeof(s_classicDefault)));
}

} // namespace

// This table delegates to the bar's pfDrawSkin, while the classic one below paints by itself and
// does not consult that pointer.
const WIDGET_SKIN PROGBAR__Skin = {paintFrame, createFrame, nullptr};
const WIDGET_SKIN PROGBAR__SkinClassic = {paintClassic, createClassic, nullptr};
