// BUTTON widget: the flex face (double frame, cut corners, two gradients)
// and its property sets, shared by state or owned by one button.

#include "BUTTON_Private.h"

#include <new>

namespace {

// Paints a button face in steps, one per painter command, using the property set of the face
// state: background, then bitmap, then texts. The background is either a plain double outline or a
// frame with cut corners, filled with two vertical gradients that meet at the middle. Each button
// holds one set pointer per state, which leads to a shared set or to a heap copy that the button
// owns. Comparing the pointer with BUTTON__apProps tells the two apart, so shared sets are never
// deleted. The text layout used for painting also answers queries for the text rectangle.
constexpr int kAAFactor = 4;   // anti-aliasing of the cut corners
constexpr int kPlainInset = 2; // the double outline of a plain face
constexpr int kTextMargin = 2; // between the face's edge and its texts
constexpr U8 kLeftTop = 0x1;   // corner bits
constexpr U8 kRightTop = 0x2;
constexpr U8 kLeftBottom = 0x4;
constexpr U8 kRightBottom = 0x8;

// The shared sets; the skin replaces them at start-up.
BUTTON_SKINFLEX_PROPS s_aProps[BUTTON_SKINFLEX_NUM_STATES] = {
    BUTTON__aSkinFlexInitial[0], BUTTON__aSkinFlexInitial[1], BUTTON__aSkinFlexInitial[2],
    BUTTON__aSkinFlexInitial[3]};

// Folds the four shape flags into one mask, so that later steps can test a whole side at once; 0
// means that no corner is cut.
U8 cornersOf(const BUTTON_SKINFLEX_PROPS& p) {
    return static_cast<U8>((p.shapeLeftTop ? kLeftTop : 0) | (p.shapeRightTop ? kRightTop : 0) |
                           (p.shapeLeftBottom ? kLeftBottom : 0) |
                           (p.shapeRightBottom ? kRightBottom : 0));
}

// Where the straight edges of a cut face begin and end.
struct CutEdges {
    int tx0, tx1; // top row
    int bx0, bx1; // bottom row
    int ly0, ly1; // left column
    int ry0, ry1; // right column
};

// Moves an edge's end inwards by radius + 1 where its corner is cut and leaves it at the face's
// corner otherwise. With x0 0, x1 99, radius 4 and both top corners cut, the top row runs from 5
// to 94.
CutEdges cutEdges(const WIDGET_ITEM_DRAW_INFO& d, int r, U8 s) {
    auto from = [r](int v, bool cut) { return cut ? v + r + 1 : v; };
    auto to = [r](int v, bool cut) { return cut ? v - 1 - r : v; };
    return CutEdges{from(d.x0, s & kLeftTop),    to(d.x1, s & kRightTop),
                    from(d.x0, s & kLeftBottom), to(d.x1, s & kRightBottom),
                    from(d.y0, s & kLeftTop),    to(d.y1, s & kLeftBottom),
                    from(d.y0, s & kRightTop),   to(d.y1, s & kRightBottom)};
}

// Ring k (1 outer, 2 inner): the four bevels, then the straight edges.
void drawRing(const WIDGET_ITEM_DRAW_INFO& d, const CutEdges& e, int k) {
    // Ring 1 lies on the face's edge and ring 2 one pixel further in on every side.
    const int l = d.x0 + k - 1, t = d.y0 + k - 1, r = d.x1 - k + 1, b = d.y1 - k + 1;
    // Each bevel joins the ends of two straight edges, and k - 1 shifts it inwards with its ring.
    // With x0 and y0 0 and radius 4, the left top bevel runs from (0,5) to (5,0) in ring 1 and
    // from (1,6) to (6,1) in ring 2.
    GUI_AA_DrawLine(l, e.ly1 + 1 - k, e.bx0 - 1 + k, b);
    GUI_AA_DrawLine(e.bx1 + 1 - k, b, r, e.ry1 + 1 - k);
    GUI_AA_DrawLine(e.tx1 + 1 - k, t, r, e.ry0 - 1 + k);
    GUI_AA_DrawLine(l, e.ly0 - 1 + k, e.tx0 - 1 + k, t);
    GUI_DrawHLine(t, e.tx0, e.tx1);
    GUI_DrawVLine(r, e.ry0, e.ry1);
    GUI_DrawHLine(b, e.bx0, e.bx1);
    GUI_DrawVLine(l, e.ly0, e.ly1);
}

// Fills the corner columns between the bevels and the frame.
void fillCorners(const WIDGET_ITEM_DRAW_INFO& d, const CutEdges& e, U8 s) {
    if (s & (kLeftTop | kLeftBottom)) {
        // If only one corner of the side is cut, its column serves for both ends, so the polygon's
        // inner edge stays vertical and the uncut corner is filled too.
        int a = (s & kLeftTop) ? e.tx0 : e.bx0;
        int b = (s & kLeftBottom) ? e.bx0 : e.tx0;
        const GUI_POINT left[] = {{static_cast<I16>(d.x0 + 1), static_cast<I16>(e.ly0 + 1)},
                                  {static_cast<I16>(a), static_cast<I16>(d.y0 + 1)},
                                  {static_cast<I16>(b), static_cast<I16>(d.y1 - 1)},
                                  {static_cast<I16>(d.x0 + 1), static_cast<I16>(e.ly1 - 1)}};
        GUI_FillPolygon(left, 4, 0, 0);
    }
    if (s & (kRightTop | kRightBottom)) {
        int c = (s & kRightTop) ? e.tx1 : e.bx1;
        int dd = (s & kRightBottom) ? e.bx1 : e.tx1;
        const GUI_POINT right[] = {{static_cast<I16>(d.x1 - 1), static_cast<I16>(e.ry0 + 1)},
                                   {static_cast<I16>(c), static_cast<I16>(d.y0 + 1)},
                                   {static_cast<I16>(dd), static_cast<I16>(d.y1 - 1)},
                                   {static_cast<I16>(d.x1 - 1), static_cast<I16>(e.ry1 - 1)}};
        GUI_FillPolygon(right, 4, 0, 0);
    }
}

// The cut face's frame; returns the inset of the gradients.
int drawCutFrame(const WIDGET_ITEM_DRAW_INFO& d, const BUTTON_SKINFLEX_PROPS& p, U8 s) {
    const CutEdges e = cutEdges(d, p.radius, s);
    // Factor and pen size are global drawing state, so the old values are kept and put back after
    // the frame.
    int oldFactor = GUI_AA_SetFactor(kAAFactor);
    int oldPen = GUI_SetPenSize(1);
    const GUI_RECT clip = {static_cast<I16>(d.x0), static_cast<I16>(d.y0), static_cast<I16>(d.x1),
                           static_cast<I16>(d.y1)};
    // Confines the bevels and polygons to the face; it must be lifted before returning, or later
    // drawing would be clipped as well.
    WM_SetUserClipRect(&clip);
    GUI_SetColor(p.aColorFrame[0]);
    drawRing(d, e, 1);
    GUI_SetColor(p.aColorFrame[1]);
    drawRing(d, e, 2);
    GUI_SetColor(p.aColorFrame[2]);
    fillCorners(d, e, s);
    WM_SetUserClipRect(nullptr);
    GUI_SetPenSize(oldPen);
    GUI_AA_SetFactor(oldFactor);
    return p.radius;
}

int drawPlainFrame(const WIDGET_ITEM_DRAW_INFO& d, const BUTTON_SKINFLEX_PROPS& p) {
    GUI_SetColor(p.aColorFrame[0]);
    GUI_DrawRect(d.x0, d.y0, d.x1, d.y1);
    GUI_SetColor(p.aColorFrame[1]);
    GUI_DrawRect(d.x0 + 1, d.y0 + 1, d.x1 - 1, d.y1 - 1);
    return kPlainInset;
}

// The frame goes first because its corner polygons and the gradients can share columns, where the
// gradients must win.
void drawBackground(const WIDGET_ITEM_DRAW_INFO& d, const BUTTON_SKINFLEX_PROPS& p) {
    const U8 s = cornersOf(p);
    const int i = (p.radius > 0 && s != 0) ? drawCutFrame(d, p, s) : drawPlainFrame(d, p);
    // One cut corner is enough to inset the whole side by the radius; a side without any starts
    // just inside the double outline.
    const int left = d.x0 + ((s & (kLeftTop | kLeftBottom)) ? i : kPlainInset);
    const int right = d.x1 - ((s & (kRightTop | kRightBottom)) ? i + 1 : kPlainInset);
    // With y0 0 and y1 39 the middle is 19, so the upper gradient covers rows 2 to 19 and the
    // lower one rows 20 to 37, leaving two rows for the frame at each end.
    const int middle = (d.y0 + d.y1) >> 1;
    GUI_DrawGradientV(left, d.y0 + 2, right, middle, p.aColorUpper[0], p.aColorUpper[1]);
    GUI_DrawGradientV(left, middle + 1, right, d.y1 - 2, p.aColorLower[0], p.aColorLower[1]);
}

void drawBitmap(const WIDGET_ITEM_DRAW_INFO& d, const BUTTON_Obj* b) {
    // The unpressed object is the fallback for states that have none of their own.
    GUI_DRAW_HANDLE h = b->ahDrawObj[BUTTON_BI_UNPRESSED];
    if (!WM_IsEnabled(d.hWin)) {
        if (b->ahDrawObj[BUTTON_BI_DISABLED] != 0) {
            h = b->ahDrawObj[BUTTON_BI_DISABLED];
        }
    } else if (d.ItemIndex == BUTTON_SKINFLEX_PI_PRESSED && b->ahDrawObj[BUTTON_BI_PRESSED] != 0) {
        h = b->ahDrawObj[BUTTON_BI_PRESSED];
    }
    GUI_DRAW__Draw(h, d.hWin, 0, 0);
}

// One text line of the flex face: the client rectangle narrowed by the
// radius and the reserves, then moved by the offset along the alignment.
struct TextLine {
    GUI_HMEM hText;
    int Align;
    GUI_WRAPMODE WrapMode;
    GUI_COLOR Color;
    const GUI_FONT* pFont;
    int xPos, yPos;
    // Rows kept free for the other text line, so that the two do not overlap.
    int TopReserve, BottomReserve;
};

// The rectangle of a text line in the client rectangle r.
GUI_RECT textRect(const TextLine& t, const GUI_RECT& r, int Radius) {
    int x0 = r.x0 + Radius, x1 = r.x1 - Radius;
    // With client rows 0 to 39 and lowerTextHeight 12, the upper line gets rows 2 to 25. The lower
    // one has a top reserve of 27 if the face reaches row 39, and so gets rows 29 to 37.
    int y0 = r.y0 + kTextMargin + t.TopReserve, y1 = r.y1 - kTextMargin - t.BottomReserve;
    // Only the edge that the text leans on moves, so the offset shifts the text while the opposite
    // edge stays put.
    switch (t.Align & GUI_TA_HORIZONTAL) {
    case GUI_TA_LEFT:
        x0 += t.xPos;
        break;
    case GUI_TA_RIGHT:
        x1 += t.xPos;
        break;
    // A centred text moves by half the offset, as just one edge gives way: columns 0 to 99 become
    // 10 to 99 for an offset of 10, and 0 to 89 for -10.
    case GUI_TA_HCENTER:
        (t.xPos < 0 ? x1 : x0) += t.xPos;
        break;
    default:
        break;
    }
    switch (t.Align & GUI_TA_VERTICAL) {
    case GUI_TA_TOP:
        y0 += t.yPos;
        break;
    case GUI_TA_BOTTOM:
        y1 += t.yPos;
        break;
    // The same halving applies vertically.
    case GUI_TA_VCENTER:
        (t.yPos < 0 ? y1 : y0) += t.yPos;
        break;
    default:
        break;
    }
    return GUI_RECT{static_cast<I16>(x0), static_cast<I16>(y0), static_cast<I16>(x1),
                    static_cast<I16>(y1)};
}

void displayText(const TextLine& t, int Radius) {
    GUI_SetFont(t.pFont);
    GUI_SetColor(t.Color);
    GUI_RECT r;
    // The layout starts from the whole client area and not from the face in the draw info, so
    // clickDiffX does not narrow the text.
    WM_GetClientRect(&r);
    const GUI_RECT rect = textRect(t, r, Radius);
    // Transparent mode keeps the gradients visible behind the characters.
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringInRectWrap(BUTTON__Text(t.hText), &rect, t.Align, t.WrapMode);
}

// The upper text line of a button in colour index c.
TextLine upperLine(const BUTTON_Obj* b, unsigned c) {
    // Painting and BUTTON_GetSkinFlexTextRect both build the upper line here, so the reported
    // rectangle follows the same rules as the drawn text.
    const BUTTON_PROPS& q = b->Props;
    return TextLine{b->hpText,  q.Align,    q.WrapMode, q.aTextColor[c],  q.pFont,
                    q.xPosText, q.yPosText, 0,          q.lowerTextHeight};
}

void drawTexts(const WIDGET_ITEM_DRAW_INFO& d, const BUTTON_Obj* b,
               const BUTTON_SKINFLEX_PROPS& p) {
    const BUTTON_PROPS& q = b->Props;
    // A focussed button has no text colour of its own and keeps the unpressed one.
    unsigned c = BUTTON_CI_UNPRESSED;
    if (d.ItemIndex == BUTTON_SKINFLEX_PI_PRESSED) {
        c = BUTTON_CI_PRESSED;
    } else if (d.ItemIndex == BUTTON_SKINFLEX_PI_DISABLED) {
        c = BUTTON_CI_DISABLED;
    }
    if (b->hpText != 0) {
        displayText(upperLine(b, c), p.radius);
    }
    if (b->hpLowerText != 0) {
        displayText(TextLine{b->hpLowerText, q.LowerAlign, q.WrapMode, q.aLowerTextColor[c],
                             q.pLowerFont, q.xPosLowerText, q.yPosLowerText,
                             d.y1 - q.lowerTextHeight, 0},
                    p.radius);
    }
}

} // namespace

// These addresses mark the shared sets: a button whose flexProps entry equals the one here does
// not own that set.
BUTTON_SKINFLEX_PROPS* const BUTTON__apProps[BUTTON_SKINFLEX_NUM_STATES] = {
    &s_aProps[0], &s_aProps[1], &s_aProps[2], &s_aProps[3]};

// Overwrites the shared set in place, which reaches each button still pointing to it but none with
// a copy of its own for that state. No window is invalidated, so the change shows when a button is
// next painted.
void BUTTON_SetSkinFlexProps(const BUTTON_SKINFLEX_PROPS* pProps, int Index) {
    if (pProps != nullptr && Index >= 0 && Index < BUTTON_SKINFLEX_NUM_STATES) {
        GUI_LockGuard lock;
        *BUTTON__apProps[Index] = *pProps;
    }
}

// A bad index leaves the caller's structure untouched.
void BUTTON_GetSkinFlexProps(BUTTON_SKINFLEX_PROPS* pProps, int Index) {
    if (pProps != nullptr && Index >= 0 && Index < BUTTON_SKINFLEX_NUM_STATES) {
        GUI_LockGuard lock;
        *pProps = *BUTTON__apProps[Index];
    }
}

// Gives one button its own copy for one state; the caller's structure is not kept and may go away
// afterwards.
void BUTTON_SetWidgetSkinFlexProps(BUTTON_Handle hObj, const BUTTON_SKINFLEX_PROPS* pProps,
                                   int Index) {
    if (pProps == nullptr || Index < 0 || Index >= BUTTON_SKINFLEX_NUM_STATES) {
        return;
    }
    // Allocated before the kit lock is taken, so the lock is never held
    // across the C heap.
    BUTTON_SKINFLEX_PROPS* copy = new (std::nothrow) BUTTON_SKINFLEX_PROPS(*pProps);
    if (copy == nullptr) {
        return;
    }
    GUI_LockGuard lock;
    BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr) {
        // The copy has no owner yet, so it must be freed on this path.
        delete copy;
        return;
    }
    // Only an earlier private copy may be deleted, since the shared sets are static storage.
    if (b->Props.flexProps[Index] != BUTTON__apProps[Index]) {
        delete b->Props.flexProps[Index];
    }
    b->Props.flexProps[Index] = copy;
    WM_InvalidateWindow(hObj);
}

// Returns 0 on success and 1 on failure, when pRect is left unwritten. The button must use both
// the painter frame and the flex painter, since only then do flexProps describe what is on screen.
int BUTTON_GetSkinFlexTextRect(BUTTON_Handle hObj, GUI_RECT* pRect) {
    if (pRect == nullptr) {
        return 1;
    }
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(hObj);
    if (b == nullptr || b->pWidgetSkin != &BUTTON__Skin ||
        b->Props.SkinPrivate.pfDrawSkin != BUTTON_DrawSkinFlex) {
        return 1;
    }
    GUI_RECT client;
    WM_GetClientRectEx(hObj, &client);
    // The radius may differ between states, so the rectangle holds for the state the button is in
    // now.
    const int radius = b->Props.flexProps[BUTTON__FaceState(hObj, b)]->radius;
    *pRect = textRect(upperLine(b, BUTTON_CI_UNPRESSED), client, radius);
    return 0;
}

int BUTTON_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo) {
    if (pDrawItemInfo == nullptr) {
        return 0;
    }
    const WIDGET_ITEM_DRAW_INFO& d = *pDrawItemInfo;
    // Handled before the object lookup and index check, as creation needs nothing but the window
    // handle.
    if (d.Cmd == WIDGET_ITEM_CREATE) {
        WM_SetHasTrans(d.hWin);
        return 0;
    }
    // Held through the drawing, because BUTTON_SetWidgetSkinFlexProps could otherwise delete the
    // set that p refers to.
    GUI_LockGuard lock;
    const BUTTON_Obj* b = BUTTON__GetObj(d.hWin);
    // ItemIndex selects from flexProps, so it is checked before use.
    if (b == nullptr || d.ItemIndex < 0 || d.ItemIndex >= BUTTON_SKINFLEX_NUM_STATES) {
        return 0;
    }
    const BUTTON_SKINFLEX_PROPS& p = *b->Props.flexProps[d.ItemIndex];
    switch (d.Cmd) {
    case WIDGET_ITEM_DRAW_BACKGROUND:
        drawBackground(d, p);
        break;
    case WIDGET_ITEM_DRAW_BITMAP:
        drawBitmap(d, b);
        break;
    case WIDGET_ITEM_DRAW_TEXT:
        drawTexts(d, b, p);
        break;
    // The focus command ends here: focus shows through the property set of the focussed state, not
    // through a separate rectangle.
    default:
        break;
    }
    return 0;
}
