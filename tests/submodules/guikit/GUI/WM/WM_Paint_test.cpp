// Painting: invalid areas, clipping, transparency, memory-device flags,
// direct drawing and the drawing context of each paint.

#include "WMRecorder.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

using WMPaint = WMTest;

// Windows fill themselves with their colour; a transparent one draws only a
// 4 x 4 square in its top-left corner.
std::map<WM_HWIN, GUI_COLOR>& colours() {
    static std::map<WM_HWIN, GUI_COLOR> s;
    return s;
}

int s_penAtPaint = 0;

void painter(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        s_penAtPaint = GUI_GetPenSize();
        GUI_SetPenSize(9);
        GUI_SetColor(colours()[pMsg->hWin]);
        GUI_RECT r;
        WM_GetClientRect(&r);
        if (WM__GetObj(pMsg->hWin)->Status & WM_SF_HASTRANS) {
            GUI_FillRect(0, 0, 3, 3);
        } else {
            GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
        }
    }
    WMRecorder_Callback(pMsg);
}

WM_HWIN paintWin(int x, int y, int w, int h, WM_HWIN hParent, GUI_COLOR c, U32 flags = 0) {
    WM_HWIN hWin = WM_CreateWindowAsChild(x, y, w, h, hParent, WM_CF_SHOW | flags, painter, 0);
    colours()[hWin] = c;
    return hWin;
}

GUI_COLOR px(int x, int y) { return GUI_GetPixelColor(x, y) & 0xFFFFFF; }

TEST_F(WMPaint, OnlyTheInvalidChildIsRepaintedAndSiblingsAboveAreClipped) {
    WM_HWIN hParent = paintWin(0, 0, 200, 200, 0, GUI_RED);
    WM_HWIN hChild = paintWin(10, 10, 50, 50, hParent, GUI_GREEN);
    WM_HWIN hAbove = paintWin(40, 40, 50, 50, hParent, GUI_BLUE);
    GUI_Exec();
    EXPECT_EQ(GUI_GREEN, px(20, 20));
    EXPECT_EQ(GUI_BLUE, px(45, 45));
    EXPECT_EQ(GUI_RED, px(150, 150));
    WMRecorder_Log().clear();
    WM_InvalidateWindow(hChild);
    GUI_Exec();
    auto paints = WMRecorder_Filter(WM_PAINT);
    ASSERT_FALSE(paints.empty());
    for (const WMRecord& r : paints) {
        EXPECT_EQ(hChild, r.hWin);
    }
    EXPECT_EQ(GUI_BLUE, px(45, 45)); // the sibling above stays on top
    (void)hAbove;
}

// The UI loop starts its next pass of kit steps at once while the kit reports
// work, so a new screen is painted without a wait only if every step until
// the last window reports work.
TEST_F(WMPaint, ANewScreenReportsWorkUntilItsLastWindowIsPainted) {
    constexpr int kWidgets = 40;
    WM_HWIN hScreen = WMRecorder_Create(0, 0, kTestXSize, kTestYSize, 0);
    for (int i = 0; i < kWidgets; i++) {
        WMRecorder_Create((i % 8) * 60, (i / 8) * 54, 55, 50, hScreen);
    }
    int steps = 0;
    while (steps <= kWidgets + 1 && GUI_Exec1()) {
        steps++;
    }
    EXPECT_EQ(kWidgets + 1, steps); // one window each
    std::set<WM_HWIN> painted;
    for (const WMRecord& r : WMRecorder_Filter(WM_PAINT)) {
        painted.insert(r.hWin);
    }
    EXPECT_EQ(static_cast<size_t>(kWidgets + 1), painted.size());
}

// A pending paint is what the next kit step would paint: an invalid visible
// window, not a hidden one; asking paints nothing.
TEST_F(WMPaint, APaintIsPendingWhileAVisibleWindowIsInvalid) {
    WM_HWIN hParent = paintWin(0, 0, 200, 200, 0, GUI_RED);
    WM_HWIN hChild = paintWin(10, 10, 50, 50, hParent, GUI_GREEN);
    EXPECT_EQ(1, WM_IsPaintPending());
    GUI_Exec();
    EXPECT_EQ(0, WM_IsPaintPending());
    WMRecorder_Log().clear();
    WM_InvalidateWindow(hChild);
    EXPECT_EQ(1, WM_IsPaintPending());
    EXPECT_TRUE(WMRecorder_Filter(WM_PAINT).empty());
    GUI_Exec1();
    EXPECT_EQ(0, WM_IsPaintPending());
    WM_HideWindow(hParent);
    GUI_Exec();
    WM_InvalidateWindow(hChild);
    EXPECT_EQ(0, WM_IsPaintPending()); // inside a hidden parent
}

TEST_F(WMPaint, TransparentChildShowsItsParent) {
    WM_HWIN hParent = paintWin(0, 0, 100, 100, 0, GUI_RED);
    WM_HWIN hTrans = paintWin(10, 10, 20, 20, hParent, GUI_BLUE, WM_CF_HASTRANS);
    GUI_Exec();
    EXPECT_EQ(GUI_BLUE, px(10, 10));
    EXPECT_EQ(GUI_RED, px(20, 20));
    WMRecorder_Log().clear();
    WM_InvalidateWindow(hTrans);
    GUI_Exec();
    EXPECT_FALSE(WMRecorder_Filter(WM_PAINT, hParent).empty());
    EXPECT_FALSE(WMRecorder_Filter(WM_PAINT, hTrans).empty());
    EXPECT_EQ(GUI_BLUE, px(10, 10));
    EXPECT_EQ(GUI_RED, px(20, 20));
}

// Two invalid areas of one parent unite into their bounding box; a
// transparent child inside that box but outside both areas is painted over
// by the parent and must be painted again on top.
TEST_F(WMPaint, TransparentChildInsideAUnitedInvalidAreaIsRepainted) {
    WM_HWIN hParent = paintWin(0, 0, 200, 200, 0, GUI_RED);
    paintWin(10, 10, 20, 20, hParent, GUI_GREEN, WM_CF_HASTRANS);
    WM_HWIN hMiddle = paintWin(90, 90, 20, 20, hParent, GUI_BLUE, WM_CF_HASTRANS);
    paintWin(170, 170, 20, 20, hParent, GUI_GREEN, WM_CF_HASTRANS);
    GUI_Exec();
    EXPECT_EQ(GUI_BLUE, px(90, 90));
    const GUI_RECT topLeft{0, 0, 40, 40};
    const GUI_RECT bottomRight{160, 160, 199, 199};
    WM_InvalidateRect(hParent, &topLeft);
    WM_InvalidateRect(hParent, &bottomRight);
    WMRecorder_Log().clear();
    GUI_Exec();
    EXPECT_FALSE(WMRecorder_Filter(WM_PAINT, hMiddle).empty());
    EXPECT_EQ(GUI_BLUE, px(90, 90));
    EXPECT_EQ(GUI_GREEN, px(10, 10));
    EXPECT_EQ(GUI_GREEN, px(170, 170));
}

// A window below is painted again: a transparent child of the opaque window
// above it is painted again only together with what shows through it, first;
// else the child's see-through parts (the anti-aliased corners of a button)
// blend over their own last picture.
TEST_F(WMPaint, TransparentChildAboveARepaintedWindowGetsItsBackgroundFirst) {
    WM_HWIN hBelow = paintWin(0, 0, 100, 100, 0, GUI_RED);
    WM_HWIN hCover = paintWin(20, 20, 60, 60, 0, GUI_GREEN);
    WM_HWIN hTrans = paintWin(10, 10, 20, 20, hCover, GUI_BLUE, WM_CF_HASTRANS); // at 30, 30
    GUI_Exec();
    WMRecorder_Log().clear();
    WM_InvalidateWindow(hBelow);
    GUI_Exec();
    auto paints = WMRecorder_Filter(WM_PAINT);
    auto first = [&paints](WM_HWIN hWin) {
        return std::find_if(paints.begin(), paints.end(),
                            [hWin](const WMRecord& r) { return r.hWin == hWin; });
    };
    // The window below paints only what the cover leaves visible; where the
    // child is painted again at all, what shows through it comes first.
    if (first(hTrans) != paints.end()) {
        ASSERT_NE(paints.end(), first(hCover));
        EXPECT_LT(first(hCover), first(hTrans));
    }
    EXPECT_EQ(GUI_BLUE, px(30, 30));
    EXPECT_EQ(GUI_GREEN, px(40, 40));
    EXPECT_EQ(GUI_RED, px(10, 10));
}

// A transparent window that covers itself with half-transparent blue: each
// paint over its own last picture instead of its background darkens it.
void blendingPainter(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        const int wasOn = GUI_EnableAlpha(1);
        GUI_SetColor(0x80FF0000);
        GUI_RECT r;
        WM_GetClientRect(&r);
        GUI_FillRect(r.x0, r.y0, r.x1, r.y1);
        (void)GUI_EnableAlpha(wasOn);
    }
    WMRecorder_Callback(pMsg);
}

// The parent's repaint marks a transparent child with the part it painted;
// a second repaint before the child's turn marks another part. The child's
// invalid rectangle unites both into their bounding box, whose corner the
// parent painted in neither: that corner gets its background first too,
// else the child blends over its own last picture there.
TEST_F(WMPaint, TransparentChildWhoseInvalidPartsUniteGetsTheWholeBackground) {
    WM_HWIN hParent = paintWin(0, 0, 200, 200, 0, GUI_RED);
    WM_CreateWindowAsChild(100, 0, 40, 40, hParent, WM_CF_SHOW | WM_CF_HASTRANS, blendingPainter,
                           0);
    GUI_Exec();
    const GUI_COLOR blendedOnce = px(120, 5);
    ASSERT_NE(GUI_RED, blendedOnce);
    const GUI_RECT rightRows{110, 10, 199, 100};
    WM_InvalidateRect(hParent, &rightRows);
    ASSERT_EQ(1, GUI_Exec1()); // the parent only; the child waits for its turn
    const GUI_RECT leftColumns{100, 0, 105, 100};
    WM_InvalidateRect(hParent, &leftColumns);
    GUI_Exec();
    EXPECT_EQ(blendedOnce, px(120, 5));  // the corner neither repaint reached
    EXPECT_EQ(blendedOnce, px(120, 20)); // and the parts both reached
    EXPECT_EQ(blendedOnce, px(102, 5));
}

// A window wider than the clip window it lives in (a ribbon's strip) paints
// only its visible part: a transparent sibling of the clip window beside
// that part (the ribbon's arrow key) is neither painted over nor painted
// again, or it would blend over its own last picture.
TEST_F(WMPaint, TransparentWindowOutsideWhatARepaintReallyCoversKeepsItsPicture) {
    WM_HWIN hRibbon = paintWin(0, 0, 200, 60, 0, GUI_RED);
    WM_HWIN hClip = paintWin(0, 0, 100, 60, hRibbon, GUI_GREEN);
    WM_HWIN hStrip = paintWin(0, 0, 300, 60, hClip, GUI_BLUE);
    WM_CreateWindowAsChild(150, 0, 40, 60, hRibbon, WM_CF_SHOW | WM_CF_HASTRANS, blendingPainter,
                           0);
    GUI_Exec();
    const GUI_COLOR blendedOnce = px(160, 10);
    WM_InvalidateWindow(hStrip);
    GUI_Exec();
    EXPECT_EQ(blendedOnce, px(160, 10));
    EXPECT_EQ(GUI_BLUE, px(50, 10));
}

std::vector<U8> sceneWithFlags(U32 flags) {
    GUITestPort_Start32(kTestXSize, kTestYSize);
    WM_HWIN hParent = paintWin(0, 0, 300, 200, 0, GUI_RED, flags);
    paintWin(10, 10, 50, 50, hParent, GUI_GREEN, flags);
    paintWin(30, 30, 60, 20, hParent, GUI_BLUE, flags | WM_CF_HASTRANS);
    paintWin(250, 150, 100, 100, 0, GUI_GRAY, flags);
    GUI_Exec();
    return GUITestPort_Framebuffer();
}

TEST_F(WMPaint, MemoryDeviceFlagsArePixelIdentical) {
    std::vector<U8> direct = sceneWithFlags(0);
    EXPECT_EQ(direct, sceneWithFlags(WM_CF_MEMDEV_ON_REDRAW));
    EXPECT_EQ(direct, sceneWithFlags(WM_CF_MEMDEV));
}

TEST_F(WMPaint, DirectDrawingStaysAndIsClippedToTheDesktop) {
    GUI_SetColor(GUI_WHITE);
    GUI_DispStringAt("boot", 0, 0);
    std::vector<U8> withText = GUITestPort_Framebuffer();
    GUI_Delay(5000);
    EXPECT_EQ(withText, GUITestPort_Framebuffer());
    WM_HWIN hFrame = paintWin(0, 0, kTestXSize, kTestYSize, 0, GUI_GREEN);
    GUI_Exec();
    std::vector<U8> frame = GUITestPort_Framebuffer();
    GUI_SetBkColor(GUI_BLACK);
    GUI_Clear();
    EXPECT_EQ(frame, GUITestPort_Framebuffer());
    WM_DeleteWindow(hFrame);
    GUI_Exec();
    GUI_Clear(); // the desktop is drawable again
    EXPECT_EQ(GUI_BLACK, px(100, 100));
}

TEST_F(WMPaint, EachPaintStartsFromDefaultsAndRestoresTheCaller) {
    WM_HWIN h = paintWin(0, 0, 50, 50, 0, GUI_RED);
    GUI_Exec();
    GUI_SetPenSize(3);
    WM_InvalidateWindow(h);
    GUI_Exec();
    EXPECT_EQ(1, s_penAtPaint);
    EXPECT_EQ(3, GUI_GetPenSize());
    WM_Paint(h);
    EXPECT_EQ(1, s_penAtPaint);
}

TEST_F(WMPaint, HidingAndDeletingRepaintWhatWasUnder) {
    WM_HWIN hBack = paintWin(0, 0, 100, 100, 0, GUI_RED);
    WM_HWIN hFront = paintWin(20, 20, 30, 30, 0, GUI_BLUE);
    GUI_Exec();
    EXPECT_EQ(GUI_BLUE, px(30, 30));
    WM_HideWindow(hFront);
    GUI_Exec();
    EXPECT_EQ(GUI_RED, px(30, 30));
    WM_ShowWindow(hFront);
    GUI_Exec();
    EXPECT_EQ(GUI_BLUE, px(30, 30));
    WM_MoveWindow(hFront, 100, 0);
    GUI_Exec();
    EXPECT_EQ(GUI_RED, px(30, 30));
    WM_DeleteWindow(hBack);
    GUI_Exec();
    EXPECT_EQ(GUI_BLUE, px(130, 30));
}

} // namespace
