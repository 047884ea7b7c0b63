// COMBODISPLAY widget: creation, setters and painting.

#include "COMBODISPLAY_Private.h"

#include <algorithm>

namespace {

// Draws a tile of a bitmap, a value text and a header text in one of four arrangements. Painting
// fills the background, measures the value, has one of two layout functions compute every
// position, and only then draws the bitmap and the texts. Room for the bitmap is reserved by its
// maximum dimensions rather than its real size, so smaller bitmaps are centred in it and the texts
// stay in place when bitmaps are swapped. The setters change the object under the kit lock and
// invalidate the window, which leaves all drawing to the paint step.
constexpr int kNumLayouts = 4;
constexpr GUI_COLOR kAlphaMask = 0xFF000000; // a background with all alpha bits is not filled

COMBODISPLAY_Obj* combo(WM_HWIN h) {
    return reinterpret_cast<COMBODISPLAY_Obj*>(WIDGET__GetObj(h, COMBODISPLAY_Callback));
}

bool isTextIndex(int x) { return x == COMBODISPLAY_HEADER || x == COMBODISPLAY_FOOTER; }

const char* textOf(GUI_HMEM h) { return static_cast<const char*>(GUI_ALLOC_LockH(h)); }

// Storing an equal value causes no repaint, so setters may be called repeatedly at little cost.
// The field is reached by reference into the object, so the caller must already hold the lock.
template <typename T> void setField(WM_HWIN hObj, T& field, T value) {
    if (field != value) {
        field = value;
        WM_InvalidateWindow(hObj);
    }
}

// Where the parts of a tile go, in window coordinates.
struct Layout {
    GUI_RECT value, header;
    int valueAlign, headerAlign;
    int bmX, bmY;
};

GUI_RECT rect(int x0, int y0, int x1, int y1) {
    return GUI_RECT{static_cast<I16>(x0), static_cast<I16>(y0), static_cast<I16>(x1),
                    static_cast<I16>(y1)};
}

// Without a bitmap both sizes are 0, so the layouts need no special case.
int bmXSize(const COMBODISPLAY_Obj* c) { return c->bm != nullptr ? c->bm->XSize : 0; }
int bmYSize(const COMBODISPLAY_Obj* c) { return c->bm != nullptr ? c->bm->YSize : 0; }

// Layouts 0 and 1: bitmap and value side by side in a top band, centred
// together; the header below the band.
Layout bandLayout(const COMBODISPLAY_Obj* c, const GUI_RECT& w, int valueW, int valueH) {
    // The taller of value and reserved bitmap height sets the band, and the header gets whatever
    // is left below.
    const int bandH = std::max(valueH, c->maxBitmapYSize) + 1;
    // With columns 0 to 99, a reserve of 20 and a value 40 wide, the pair starts at 20. Layout 0
    // then has the bitmap area from 20 and the value in 40 to 79; layout 1 has the value in 20 to
    // 59 and the bitmap area from 60.
    const int pairX = w.x0 + (w.x1 - w.x0 + 1 - (c->maxBitmapXSize + valueW)) / 2;
    const bool bitmapLeft = c->align == 0;
    const int valueX = bitmapLeft ? pairX + c->maxBitmapXSize : pairX;
    const int areaX = bitmapLeft ? pairX : pairX + valueW;
    Layout l;
    l.value = rect(valueX, w.y0, valueX + valueW - 1, w.y0 + bandH - 1);
    l.valueAlign = (bitmapLeft ? GUI_TA_LEFT : GUI_TA_RIGHT) | GUI_TA_VCENTER;
    l.header = rect(w.x0, w.y0 + bandH, w.x1, w.y1);
    l.headerAlign = GUI_TA_HCENTER | GUI_TA_TOP;
    // Centred within the reserve: a bitmap 16 wide in an area of 20 starts 2 pixels in.
    l.bmX = areaX + (c->maxBitmapXSize - bmXSize(c)) / 2;
    l.bmY = w.y0 + (bandH - bmYSize(c)) / 2;
    return l;
}

// Layouts 2 and 3: the bitmap in a column at the left or right, centred on
// the middle line; the value above that line, the header below it.
Layout columnLayout(const COMBODISPLAY_Obj* c, const GUI_RECT& w) {
    const int colW = c->maxBitmapXSize + 1;
    // First row of the lower half: for rows 0 to 59 it is 30, so the value sits at the bottom of
    // rows 0 to 29 and the header at the top of 30 to 59.
    const int midY = w.y0 + (w.y1 - w.y0 + 1) / 2;
    const bool columnLeft = c->align == 2;
    // With columns 0 to 99 and colW 21, layout 2 has the bitmap column in 0 to 20 and the texts in
    // 21 to 99; layout 3 has the texts in 0 to 78 and the column in 79 to 99.
    const int colX = columnLeft ? w.x0 : w.x1 - colW + 1;
    const int textX0 = columnLeft ? w.x0 + colW : w.x0;
    const int textX1 = columnLeft ? w.x1 : w.x1 - colW;
    const int side = columnLeft ? GUI_TA_LEFT : GUI_TA_RIGHT;
    Layout l;
    l.value = rect(textX0, w.y0, textX1, midY - 1);
    l.valueAlign = side | GUI_TA_BOTTOM;
    l.header = rect(textX0, midY, textX1, w.y1);
    l.headerAlign = side | GUI_TA_TOP;
    l.bmX = colX + (colW - bmXSize(c)) / 2;
    l.bmY = midY - bmYSize(c) / 2;
    return l;
}

// Sets font and colour for each text, as the value and the header have their own; a missing text
// draws nothing.
void paintText(const GUI_FONT* pFont, GUI_COLOR Color, const GUI_RECT& r, int Align,
               GUI_WRAPMODE Wrap, GUI_HMEM hText) {
    const char* s = textOf(hText);
    if (s == nullptr) {
        return;
    }
    GUI_SetFont(pFont);
    GUI_SetColor(Color);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringInRectWrap(s, &r, Align, Wrap);
}

void paint(WM_HWIN hObj) {
    const COMBODISPLAY_Obj* c = combo(hObj);
    const COMBODISPLAY_PROPS& p = c->Props;
    GUI_RECT r;
    WM_GetClientRectEx(hObj, &r);
    // The fill is skipped only if all eight top bits are set; a partly set alpha byte still fills.
    if ((p.BkColor & kAlphaMask) != kAlphaMask) {
        GUI_SetColor(p.BkColor);
        GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
    }
    const GUI_RECT w =
        rect(r.x0 + p.sideOffset, r.y0 + p.topOffset, r.x1 - p.sideOffset, r.y1 - p.bottomOffset);
    // The value's extent in the width the bitmap leaves.
    const char* value = textOf(c->vText);
    // The full bitmap reserve is taken off even when no bitmap is set.
    const int availW = w.x1 - w.x0 + 1 - c->maxBitmapXSize;
    int valueW = 0;
    int valueH = 0;
    if (value != nullptr) {
        // The font must be selected before measuring, because the distance functions work with the
        // current font.
        GUI_SetFont(p.ValueTxtFont);
        // Two wrapped lines at a line distance of 20 give a height of 40.
        valueH = GUI_GetFontDistY() * GUI_WrapGetNumLines(value, availW, c->vWrap);
        // The unwrapped length is capped, so a text that has to wrap takes the whole available
        // width.
        valueW = std::min(availW, GUI_GetStringDistX(value));
    }
    // Only the band layouts need the measured extent; the column layouts split the area in fixed
    // halves.
    const Layout l = c->align < 2 ? bandLayout(c, w, valueW, valueH) : columnLayout(c, w);
    if (c->bm != nullptr) {
        GUI_DrawBitmap(c->bm, l.bmX, l.bmY);
    }
    paintText(p.ValueTxtFont, p.ValueTxtColor, l.value, l.valueAlign, c->vWrap, c->vText);
    paintText(p.HeaderTxtFont, p.HeaderTxtColor, l.header, l.headerAlign, c->hWrap, c->hText);
}

// Both texts are owned by the tile; the bitmap is only referenced and is not freed.
void onDelete(WM_HWIN h) {
    COMBODISPLAY_Obj* c = combo(h);
    GUI_ALLOC_FreePtr(&c->hText);
    GUI_ALLOC_FreePtr(&c->vText);
}

} // namespace

// The null entry stands in the pointer handler's place, so the tile has no input handling of its
// own.
void COMBODISPLAY_Callback(WM_MESSAGE* pMsg) {
    GUI_LockGuard lock;
    static const WIDGET_CLASS kClass = {COMBODISPLAY_Callback, paint, nullptr, onDelete};
    WIDGET__Dispatch(pMsg, &kClass);
}

WM_HWIN COMBODISPLAY_CreateUser(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                                int ExFlags, int Id, int NumExtraBytes) {
    GUI_LockGuard lock;
    (void)ExFlags;
    WM_HWIN h = WIDGET__Create(x0, y0, xSize, ySize, hParent, WinFlags, COMBODISPLAY_Callback,
                               static_cast<int>(sizeof(COMBODISPLAY_Obj)), NumExtraBytes, Id, 0);
    COMBODISPLAY_Obj* c = combo(h);
    if (c == nullptr) {
        return 0;
    }
    // The defaults are copied, so later setters change this tile alone.
    c->Props = COMBODISPLAY__DefaultProps;
    c->align = 0;
    c->maxBitmapXSize = 0;
    c->maxBitmapYSize = 0;
    c->hText = 0;
    c->vText = 0;
    c->hWrap = GUI_WRAPMODE_WORD;
    c->vWrap = GUI_WRAPMODE_WORD;
    c->bm = nullptr;
    WM_SetHasTrans(h);
    return h;
}

WM_HWIN COMBODISPLAY_CreateEx(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 WinFlags,
                              int ExFlags, int Id) {
    GUI_LockGuard lock;
    return COMBODISPLAY_CreateUser(x0, y0, xSize, ySize, hParent, WinFlags, ExFlags, Id, 0);
}

// Returns -1 for a bad handle or index, 1 if the text stays as it was and 0 once it is replaced;
// COMBODISPLAY_FOOTER selects the value text.
int COMBODISPLAY_SetText(WM_HWIN hObj, int x, const char* s) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c == nullptr || !isTextIndex(x)) {
        return -1;
    }
    if (GUI__SetText(x == COMBODISPLAY_HEADER ? &c->hText : &c->vText, s) <= 0) {
        return 1; // unchanged, or out of memory with the old text kept
    }
    WM_InvalidateWindow(hObj);
    return 0;
}

// Keeps the pointer and not the pixels, so the bitmap must stay valid while the tile can be
// painted. A null pointer is ignored and leaves the present bitmap in place.
void COMBODISPLAY_SetBitmap(WM_HWIN hObj, const GUI_BITMAP* pBitmap) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c != nullptr && pBitmap != nullptr) {
        setField(hObj, c->bm, pBitmap);
    }
}

// Values outside 0 to 3 are ignored, since painting treats everything from 2 upwards as a column
// layout.
void COMBODISPLAY_SetAlign(WM_HWIN hObj, int Align) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c != nullptr && Align >= 0 && Align < kNumLayouts) {
        setField(hObj, c->align, Align);
    }
}

// Changes only the room reserved in the layout; the bitmap itself is not scaled.
void COMBODISPLAY_SetMaxBitmapDimensions(WM_HWIN hObj, int xSize, int ySize) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c != nullptr) {
        setField(hObj, c->maxBitmapXSize, xSize);
        setField(hObj, c->maxBitmapYSize, ySize);
    }
}

void COMBODISPLAY_SetBkColor(WM_HWIN hObj, GUI_COLOR Color) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c != nullptr) {
        setField(hObj, c->Props.BkColor, Color);
    }
}

void COMBODISPLAY_SetTextColor(WM_HWIN hObj, GUI_COLOR Color, int x) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c != nullptr && isTextIndex(x)) {
        // The conditional yields the field itself and not a copy, so setField can write through
        // it.
        setField(hObj, x == COMBODISPLAY_HEADER ? c->Props.HeaderTxtColor : c->Props.ValueTxtColor,
                 Color);
    }
}

// Like the bitmap, the font is held by pointer and must outlive its use here.
void COMBODISPLAY_SetFont(WM_HWIN hObj, const GUI_FONT* pFont, int x) {
    GUI_LockGuard lock;
    COMBODISPLAY_Obj* c = combo(hObj);
    if (c != nullptr && isTextIndex(x)) {
        setField(hObj, x == COMBODISPLAY_HEADER ? c->Props.HeaderTxtFont : c->Props.ValueTxtFont,
                 pFont);
    }
}
