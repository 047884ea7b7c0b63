// PROGBAR flex painter: one bar with gradients and a scale band beside it.

#include "PROGBAR_Private.h"

#include <algorithm>
#include <iterator>

namespace {

// Paints a progress bar as two-tone gradients with an optional scale band along one side. The skin
// frame calls the painter with one command at a time: creation copies a shared default block into
// the bar, and the drawing commands then read that copy for the background and scale, the two
// parts of the bar, and the text. Orientation and band side come from two flag bits of the bar,
// and the scale width decides how much room the band takes from the bar. The setters change the
// copy of one bar, or the shared default for bars created later. The entry points hold the GUI
// lock while they work.
constexpr int kSeparatorPen = 2;
constexpr int kScalePen = 1;
constexpr int kMinScaledLength = 4; // shorter bars get only the end marks

// Not constant: PROGBAR_SetDefaultSkinFlexProps replaces its skinProps. The empty colour arrays
// are filled in each bar's own copy by create.
PROGBAR_SKINFLEX_DATA s_flexDefault = {{&GUI_Font6x8,
                                        0xA0A0A0,
                                        0xA0A0A0,
                                        {0xCDFFCD, 0xACEE9C},
                                        {0x29D400, 0x33E21C},
                                        {0xFCFCFC, 0xDADADA},
                                        {0xCBCBCB, 0xD5D5D5},
                                        0xA0A0A0,
                                        0xFFFFFF},
                                       {},
                                       {},
                                       {},
                                       {},
                                       10};

// Where the scale band lies (the bar's Flags & 3).
enum BandMode { kBandTop = 0, kBandLeft = 1, kBandBottom = 2, kBandRight = 3 };

bool isVerticalMode(int mode) { return (mode & PROGBAR_CF_VERTICAL) != 0; }

// Null means there is no flex data to work with, and both the painter and setFlatColor then leave
// the bar alone.
PROGBAR_SKINFLEX_DATA* flexData(PROGBAR_Handle hObj) {
    return PROGBAR__GetSkinData<PROGBAR_SKINFLEX_DATA>(hObj, PROGBAR_DrawSkinFlex);
}

// Taking arrays by reference fixes the length at two, so a pair of any other size does not
// compile.
void copyPair(GUI_COLOR (&dest)[2], const GUI_COLOR (&src)[2]) {
    std::copy(std::begin(src), std::end(src), dest);
}

// Works on a local copy, so the shared default stays untouched. The common colours are spread over
// the slots of all values, which lets a setter later change one slot without affecting the others.
void create(PROGBAR_Obj* p) {
    PROGBAR_SKINFLEX_DATA d = s_flexDefault;
    for (int i = 0; i < PROGBAR_MAX_VALUES; ++i) {
        copyPair(d.barStartUpperColor[i], d.skinProps.aColorUpperS);
        copyPair(d.barStartLowerColor[i], d.skinProps.aColorLowerS);
        copyPair(d.barEndUpperColor[i], d.skinProps.aColorUpperE);
        copyPair(d.barEndLowerColor[i], d.skinProps.aColorLowerE);
    }
    PROGBAR__ReplaceProps(p, &d, static_cast<int>(sizeof(d)));
}

// A line along the bar at a fixed distance across it.
void lineAlong(int mode, int across, int from, int to) {
    // On a vertical bar the distance across is an x coordinate, on a horizontal one a y
    // coordinate; lineAcross swaps them the other way round.
    if (isVerticalMode(mode)) {
        GUI_DrawLine(across, from, across, to);
    } else {
        GUI_DrawLine(from, across, to, across);
    }
}

// A line across the scale band at a position along the bar.
void lineAcross(int mode, int along, int bandFrom, int bandTo) {
    if (isVerticalMode(mode)) {
        GUI_DrawLine(bandFrom, along, bandTo, along);
    } else {
        GUI_DrawLine(along, bandFrom, along, bandTo);
    }
}

// The two separator lines between band and bar, then the scale: both ends,
// the quarter points and halving distances toward the ends.
void drawScale(const WIDGET_ITEM_DRAW_INFO* pInfo, int mode, int sw,
               const PROGBAR_SKINFLEX_DATA* d) {
    // From here on positions are along or across the bar, so the same arithmetic serves all four
    // band modes.
    bool vertical = isVerticalMode(mode);
    int a0 = vertical ? pInfo->y0 : pInfo->x0; // along the bar
    int a1 = vertical ? pInfo->y1 : pInfo->x1;
    int c0 = vertical ? pInfo->x0 : pInfo->y0; // across the bar
    int c1 = vertical ? pInfo->x1 : pInfo->y1;
    bool far = (mode & PROGBAR_CF_SCALE_FAR) != 0;
    // For a horizontal bar with y from 0 to 29 and a scale width of 10, the near band is 0 to 10
    // with separators at 11 and 12, and the far band is 19 to 29 with separators at 18 and 17.
    int bandFrom = far ? c1 - sw : c0;
    int bandTo = far ? c1 : c0 + sw;
    int sep = far ? -1 : 1;
    int sepBase = far ? bandFrom : bandTo;
    if (!PROGBAR__IsTransparent(d->skinProps.ColorFrame)) {
        GUI_SetPenSize(kSeparatorPen);
        GUI_SetColor(d->skinProps.ColorFrame);
        lineAlong(mode, sepBase + sep, a0 + 1, a1 - 1);
        lineAlong(mode, sepBase + 2 * sep, a0 + 1, a1 - 1);
    }
    // Separators and scale have separate colours, so either can be switched off while the other is
    // still drawn.
    if (PROGBAR__IsTransparent(d->skinProps.ColorScale)) {
        return;
    }
    GUI_SetPenSize(kScalePen);
    GUI_SetColor(d->skinProps.ColorScale);
    lineAcross(mode, a0 + 1, bandFrom, bandTo);
    lineAcross(mode, a1 - 1, bandFrom, bandTo);
    int length = a1 - a0;
    if (length < kMinScaledLength) {
        return;
    }
    for (int k = 1;; ++k) {
        // From 0 to 100 with a scale width of 10, the distances are 25, 12, 6 and 3, giving marks
        // at 26 and 74, 13 and 87, 7 and 93, 4 and 96. The next distance, 1, is below 10 / 4 = 2
        // and ends the loop. For narrow bands, where that limit is 0, the test for zero ends it.
        int dist = (length / 2) >> k;
        if (dist <= 0 || dist < sw / 4) {
            break;
        }
        lineAcross(mode, a0 + dist + 1, bandFrom, bandTo);
        lineAcross(mode, a1 - dist - 1, bandFrom, bandTo);
    }
}

void drawFrame(const WIDGET_ITEM_DRAW_INFO* pInfo, int mode, const PROGBAR_SKINFLEX_DATA* d) {
    // The background has to be cleared before the scale is drawn, or it would wipe the scale out.
    if (!PROGBAR__IsTransparent(d->skinProps.BkColor)) {
        GUI_SetBkColor(d->skinProps.BkColor);
        GUI_ClearRect(pInfo->x0, pInfo->y0, pInfo->x1, pInfo->y1);
    }
    if (d->scaleWidth != 0) {
        drawScale(pInfo, mode, d->scaleWidth, d);
    }
}

// A gradient between the pair's colours; not drawn when either is transparent.
void gradient(bool across, int x0, int y0, int x1, int y1, const GUI_COLOR (&pair)[2]) {
    if (PROGBAR__IsTransparent(pair[0]) || PROGBAR__IsTransparent(pair[1])) {
        return;
    }
    if (across) {
        GUI_DrawGradientH(x0, y0, x1, y1, pair[0], pair[1]);
    } else {
        GUI_DrawGradientV(x0, y0, x1, y1, pair[0], pair[1]);
    }
}

// One part of the bar (Index 0 filled, 1 remainder) in two halves across it.
// Only value 0 is drawn by this painter.
void drawBar(const WIDGET_ITEM_DRAW_INFO* pInfo, int mode, int Index,
             const PROGBAR_SKINFLEX_DATA* d) {
    int x0 = pInfo->x0, y0 = pInfo->y0, x1 = pInfo->x1, y1 = pInfo->y1;
    int sw = d->scaleWidth;
    // The part arrives with the band still included, so its width is taken off on the band's side.
    // The default case is the band on the right, the one mode left after masking.
    switch (mode) {
    case kBandTop:
        y0 += sw;
        break;
    case kBandBottom:
        y1 -= sw;
        break;
    case kBandLeft:
        x0 += sw;
        break;
    default:
        x1 -= sw;
        break;
    }
    const auto& upper = Index == 0 ? d->barStartUpperColor[0] : d->barEndUpperColor[0];
    const auto& lower = Index == 0 ? d->barStartLowerColor[0] : d->barEndLowerColor[0];
    if (isVerticalMode(mode)) {
        int m = x0 + (x1 - x0 + 1) / 2;
        // Each part is inset by one pixel at its outer end but not at the value, so the two parts
        // touch there. The filled part of a vertical bar has its outer end at the bottom.
        int top = Index == 0 ? y0 : y0 + 1;
        int bottom = Index == 0 ? y1 - 1 : y1;
        gradient(true, x0 + 1, top, m, bottom, upper);
        gradient(true, m + 1, top, x1 - 1, bottom, lower);
    } else {
        // With y from 11 to 28, m is 20: the upper half covers 12 to 20 and the lower half 21 to
        // 27, leaving one pixel free at either edge.
        int m = y0 + (y1 - y0 + 1) / 2;
        int left = Index == 0 ? x0 + 1 : x0;
        int right = Index == 0 ? x1 : x1 - 1;
        gradient(false, left, y0 + 1, right, m, upper);
        gradient(false, left, m + 1, right, y1 - 1, lower);
    }
}

void drawText(const WIDGET_ITEM_DRAW_INFO* pInfo, const char* pText,
              const PROGBAR_SKINFLEX_DATA* d) {
    if (PROGBAR__IsTransparent(d->skinProps.ColorText)) {
        return;
    }
    GUI_SetFont(d->skinProps.pFont);
    GUI_SetColor(d->skinProps.ColorText);
    GUI_SetTextMode(GUI_TM_TRANS);
    GUI_DispStringAt(pText, pInfo->x0, pInfo->y0);
}

void setFlatColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color,
                  GUI_COLOR (PROGBAR_SKINFLEX_DATA::*upper)[PROGBAR_MAX_VALUES][2],
                  GUI_COLOR (PROGBAR_SKINFLEX_DATA::*lower)[PROGBAR_MAX_VALUES][2]) {
    // The member pointers choose between the filled part and the remainder. Giving both ends of
    // both gradients the same colour makes the part flat, and a transparent colour leaves it
    // undrawn.
    PROGBAR_SKINFLEX_DATA* d = flexData(hObj);
    if (d == nullptr || Index >= PROGBAR_MAX_VALUES) {
        return;
    }
    std::fill(std::begin((d->*upper)[Index]), std::end((d->*upper)[Index]), Color);
    std::fill(std::begin((d->*lower)[Index]), std::end((d->*lower)[Index]), Color);
    WM_InvalidateWindow(hObj);
}

} // namespace

int PROGBAR_DrawSkinFlex(const WIDGET_ITEM_DRAW_INFO* pDrawItemInfo) {
    GUI_LockGuard lock;
    PROGBAR_Obj* p = pDrawItemInfo != nullptr ? PROGBAR__GetObj(pDrawItemInfo->hWin) : nullptr;
    if (p == nullptr) {
        return 1;
    }
    // Must come before the data is fetched, because this command is what installs it.
    if (pDrawItemInfo->Cmd == WIDGET_ITEM_CREATE) {
        create(p);
        return 0;
    }
    const PROGBAR_SKINFLEX_DATA* d = flexData(pDrawItemInfo->hWin);
    const auto* skinInfo = static_cast<const PROGBAR_SKIN_INFO*>(pDrawItemInfo->p);
    if (d == nullptr) {
        return 0;
    }
    int mode = p->Flags & (PROGBAR_CF_VERTICAL | PROGBAR_CF_SCALE_FAR);
    switch (pDrawItemInfo->Cmd) {
    case WIDGET_ITEM_DRAW_FRAME:
        drawFrame(pDrawItemInfo, mode, d);
        break;
    case WIDGET_ITEM_DRAW_BACKGROUND:
        // The part to draw is known only from the skin info, so without it the command is ignored.
        if (skinInfo != nullptr) {
            drawBar(pDrawItemInfo, mode, skinInfo->Index, d);
        }
        break;
    case WIDGET_ITEM_DRAW_TEXT:
        if (skinInfo != nullptr) {
            drawText(pDrawItemInfo, skinInfo->pText, d);
        }
        break;
    default:
        break;
    }
    return 0;
}

void PROGBAR_SetDefaultSkinFlexProps(const PROGBAR_SKINFLEX_PROPS* pProps, int Index) {
    GUI_LockGuard lock;
    // Index values other than 0 are ignored. Bars that already exist keep the copy they were
    // created with.
    if (pProps != nullptr && Index == 0) {
        s_flexDefault.skinProps = *pProps;
    }
}

int PROGBAR_SetSkinFlexProps(PROGBAR_Handle hObj, const PROGBAR_SKINFLEX_PROPS* pProps) {
    GUI_LockGuard lock;
    return PROGBAR__SetSkinProps<PROGBAR_SKINFLEX_DATA>(hObj, PROGBAR_DrawSkinFlex, pProps);
}

int PROGBAR_GetSkinFlexProps(PROGBAR_Handle hObj, PROGBAR_SKINFLEX_PROPS* pProps) {
    GUI_LockGuard lock;
    return PROGBAR__GetSkinProps<PROGBAR_SKINFLEX_DATA>(hObj, PROGBAR_DrawSkinFlex, pProps);
}

// A width of 0 removes band and separators, and the bar then uses the full thickness.
void PROGBAR_SetFlexScaleWidth(PROGBAR_Handle hObj, int ScaleWidth) {
    GUI_LockGuard lock;
    PROGBAR__SetSkinField(hObj, PROGBAR_DrawSkinFlex, &PROGBAR_SKINFLEX_DATA::scaleWidth,
                          ScaleWidth);
}

void PROGBAR_SetFlexBarStartColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setFlatColor(hObj, Index, Color, &PROGBAR_SKINFLEX_DATA::barStartUpperColor,
                 &PROGBAR_SKINFLEX_DATA::barStartLowerColor);
}

void PROGBAR_SetFlexBarEndColor(PROGBAR_Handle hObj, unsigned Index, GUI_COLOR Color) {
    GUI_LockGuard lock;
    setFlatColor(hObj, Index, Color, &PROGBAR_SKINFLEX_DATA::barEndUpperColor,
                 &PROGBAR_SKINFLEX_DATA::barEndLowerColor);
}
