// Dialogs: creation, the modal loop with its idle hook, the ways a dialog
// ends, nesting, raising over popups and a touch task on another thread.

#include "DIALOG.h"
#include "WMRecorder.h"

#include <thread>

namespace {

// Id of the button in kDialog and of the first item in twentyItemDialog(), which counts upwards
// from it.
constexpr int kButtonId = 0x900;

// Create function of the rows: a recording window; the dialog row gets cb.
WM_HWIN createRow(const GUI_WIDGET_CREATE_INFO* p, WM_HWIN hParent, int x0, int y0,
                  WM_CALLBACK* cb) {
    // Row positions are relative to the parent, shifted by the offset given to the creation call.
    WM_HWIN h = WM_CreateWindowAsChild(p->x0 + x0, p->y0 + y0, p->xSize, p->ySize, hParent, 0,
                                       cb != nullptr ? cb : WMRecorder_Callback, 0);
    // The id is stored only when the new handle resolves to an object. WM_GetDialogItem() and
    // WM_GetId() in the cases below depend on it.
    if (WM__GetObj(h) != nullptr) {
        WM__GetObj(h)->Id = p->Id;
    }
    return h;
}

// The first row is the dialog, the second its child. With the dialog at (100, 50), the button
// covers x 110 to 159 and y 60 to 89 on the screen, so the touches at (120, 70) hit it.
const GUI_WIDGET_CREATE_INFO kDialog[] = {
    {createRow, "dialog", 0x800, 100, 50, 200, 100, 0, 0, 0},
    {createRow, "button", kButtonId, 10, 10, 50, 30, 0, 0, 0},
};

// -1 means that WM_INIT_DIALOG has not arrived; 1 means that the button already existed when it
// did, 0 that it did not.
int s_itemsAtInit = -1;
std::function<void(WM_MESSAGE*)> s_dialogHandler;

// Window callbacks are plain function pointers and cannot capture, so each case passes its
// behaviour through the static handler. The recorder comes last and logs the message after the
// handler has acted on it.
void dialogCb(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_INIT_DIALOG) {
        s_itemsAtInit = WM_GetDialogItem(pMsg->hWin, kButtonId) != 0;
    }
    if (s_dialogHandler) {
        s_dialogHandler(pMsg);
    }
    WMRecorder_Callback(pMsg);
}

std::function<void()> s_idle;
int s_idleCount = 0;
void idleHook(void) {
    // Counted before the case's own code runs, so s_idleCount is 1 during the first call.
    s_idleCount++;
    if (s_idle) {
        s_idle();
    }
}

// The static handlers hold lambdas that refer to locals of a test body. They are cleared before
// the base teardown, so a message sent while windows are taken down cannot reach variables that
// are gone.
class DialogTest : public WMTest {
  protected:
    void SetUp() override {
        WMTest::SetUp();
        s_itemsAtInit = -1;
        s_dialogHandler = nullptr;
        s_idle = nullptr;
        s_idleCount = 0;
    }
    void TearDown() override {
        s_dialogHandler = nullptr;
        s_idle = nullptr;
        WMTest::TearDown();
    }
};

// Ends the dialog with r when its button is released.
void endOnButtonRelease(int r) {
    // r is captured by value because the handler outlives this function. GUI_EndDialog() gets the
    // handle of the button, not of the dialog, and still ends the dialog around it.
    WMRecorder_SetHandler([r](WM_MESSAGE* pMsg) {
        if (pMsg->MsgId == WM_PID_STATE_CHANGED && WM_GetId(pMsg->hWin) == kButtonId &&
            !static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p)->State) {
            GUI_EndDialog(pMsg->hWin, r);
        }
    });
}

TEST_F(DialogTest, ExecReturnsTheEndValueAndCallsTheIdleHookEveryPass) {
    endOnButtonRelease(7);
    WM_HWIN h = GUI_CreateDialogBox(kDialog, 2, dialogCb, 0, 0, 0);
    ASSERT_NE(0, h);
    EXPECT_EQ(WM_GetDesktopWindow(), WM_GetParent(h));
    EXPECT_EQ(1, s_itemsAtInit);
    EXPECT_EQ(1u, WMRecorder_Filter(WM_INIT_DIALOG).size());
    EXPECT_TRUE(WM_IsVisible(WM_GetDialogItem(h, kButtonId)));
    int passes = 0;
    // The press comes in pass 3 and the release in pass 5, so the loop has to keep running between
    // them and the hook must have been called at least five times.
    s_idle = [&] {
        passes++;
        EXPECT_NE(nullptr, GUI_GetDialogStatusPtr(h));
        if (passes == 3) {
            GUI_TOUCH_StoreState(120, 70);
        } else if (passes == 5) {
            GUI_TOUCH_StoreState(-1, -1);
        }
    };
    EXPECT_EQ(7, GUI_ExecCreatedDialogEx(h, idleHook));
    EXPECT_FALSE(WM_IsWindow(h));
    EXPECT_GE(s_idleCount, 5);
    EXPECT_EQ(GUITestPort_DelayCalls(), s_idleCount); // one wait and one hook per pass
    EXPECT_EQ(nullptr, GUI_GetDialogStatusPtr(h));
}

// A dialog of 20 items: 4 rows of 5.
std::vector<GUI_WIDGET_CREATE_INFO> twentyItemDialog() {
    std::vector<GUI_WIDGET_CREATE_INFO> rows{
        {createRow, "dialog", 0x800, 40, 20, 400, 230, 0, 0, 0}};
    // Five columns 75 apart and four rows 55 apart: item 7 is in column 2 of row 1, at (160, 65).
    // The last item ends at (379, 224), inside the 400 x 230 dialog.
    for (int i = 0; i < 20; i++) {
        rows.push_back({createRow, "item", static_cast<I16>(kButtonId + i),
                        static_cast<I16>(10 + (i % 5) * 75), static_cast<I16>(10 + (i / 5) * 55),
                        70, 50, 0, 0, 0});
    }
    return rows;
}

// The windows of the dialog (itself and its items) that got no WM_PAINT yet.
int unpaintedWindows(WM_HWIN hDialog) {
    // Counts the dialog and its direct children only; deeper descendants are not visited.
    int n = WMRecorder_Filter(WM_PAINT, hDialog).empty() ? 1 : 0;
    for (WM_HWIN h = WM_GetFirstChild(hDialog); h != 0; h = WM_GetNextSibling(h)) {
        n += WMRecorder_Filter(WM_PAINT, h).empty() ? 1 : 0;
    }
    return n;
}

TEST_F(DialogTest, ADialogIsPaintedWholeInTheFirstPass) {
    std::vector<GUI_WIDGET_CREATE_INFO> rows = twentyItemDialog();
    WM_HWIN h = GUI_CreateDialogBox(rows.data(), static_cast<int>(rows.size()), dialogCb, 0, 0, 0);
    ASSERT_NE(0, h);
    // One entry per hook call. The first sees the dialog and its 20 items unpainted, 21 in all; by
    // the second, every one must have been painted, not just some.
    std::vector<int> unpaintedAtHook;
    s_idle = [&] {
        unpaintedAtHook.push_back(unpaintedWindows(h));
        if (s_idleCount == 2) {
            GUI_EndDialog(h, 4);
        }
    };
    EXPECT_EQ(4, GUI_ExecCreatedDialogEx(h, idleHook));
    EXPECT_EQ((std::vector<int>{21, 0}), unpaintedAtHook); // the hook still runs first
}

// Window callback that asks for another paint in every paint.
void repaintForever(WM_MESSAGE* pMsg) {
    if (pMsg->MsgId == WM_PAINT) {
        // Invalidating during the paint leaves the window dirty again as soon as it is done. A
        // loop that painted until nothing was left would never get back to its hook.
        WM_InvalidateWindow(pMsg->hWin);
    }
    dialogCb(pMsg);
}

TEST_F(DialogTest, AWindowThatAlwaysWantsPaintingDoesNotStarveTheIdleHook) {
    WM_HWIN h = GUI_CreateDialogBox(kDialog, 2, repaintForever, 0, 0, 0);
    s_idle = [&] {
        if (s_idleCount == 3) {
            GUI_EndDialog(h, 6);
        }
    };
    EXPECT_EQ(6, GUI_ExecCreatedDialogEx(h, idleHook));
    EXPECT_EQ(3, s_idleCount);
}

TEST_F(DialogTest, EndInsideDeleteOnlyMarksDone) {
    WM_HWIN h = GUI_CreateDialogBox(kDialog, 2, dialogCb, 0, 0, 0);
    int ends = 0;
    s_dialogHandler = [&](WM_MESSAGE* pMsg) {
        if (pMsg->MsgId == WM_DELETE) {
            // A second WM_DELETE would raise the count to 2, so ending a dialog that is already
            // being deleted must not delete it again.
            ends++;
            GUI_EndDialog(pMsg->hWin, -1);
        }
    };
    s_idle = [&] { WM_DeleteWindow(h); };
    EXPECT_EQ(-1, GUI_ExecCreatedDialogEx(h, idleHook));
    EXPECT_EQ(1, ends);
}

TEST_F(DialogTest, DeletedParentEndsTheLoopWithMinusOne) {
    WM_HWIN hScreen = WMRecorder_Create(0, 0, kTestXSize, kTestYSize, 0);
    WM_HWIN h = GUI_CreateDialogBox(kDialog, 2, dialogCb, hScreen, 0, 0);
    EXPECT_EQ(hScreen, WM_GetParent(h));
    // Deleting the parent takes the dialog with it, and nobody calls GUI_EndDialog(); the loop has
    // to notice this by itself and return -1.
    s_idle = [&] { WM_DeleteWindow(hScreen); };
    EXPECT_EQ(-1, GUI_ExecCreatedDialogEx(h, idleHook));
    EXPECT_FALSE(WM_IsWindow(h));
}

TEST_F(DialogTest, DialogOverAModalPopupReceivesPresses) {
    WM_HWIN hScreen = WMRecorder_Create(0, 0, kTestXSize, kTestYSize, 0);
    // The popup covers the whole screen, stays on top and is modal before the dialog exists, so
    // the dialog must be raised over it to get any press.
    WM_HWIN hPopup = WMRecorder_Create(0, 0, kTestXSize, kTestYSize, 0, WM_CF_STAYONTOP);
    WM_MakeModal(hPopup);
    endOnButtonRelease(3);
    WM_HWIN h = GUI_CreateDialogBox(kDialog, 2, dialogCb, hScreen, 0, 0);
    s_idle = [&] {
        if (s_idleCount == 2) {
            // Press and release are stored in the same pass. Both must be delivered, since a
            // release that replaced the press would leave the button without a click.
            GUI_TOUCH_StoreState(120, 70);
            GUI_TOUCH_StoreState(-1, -1);
        }
    };
    EXPECT_EQ(3, GUI_ExecCreatedDialogEx(h, idleHook));
    EXPECT_TRUE(WMRecorder_Filter(WM_TOUCH, hPopup).empty());
    EXPECT_EQ(hPopup, WM_GetModal()); // the popup is modal again
}

TEST_F(DialogTest, NestedDialogIsModalThenTheOuterOne) {
    WM_HWIN hA = GUI_CreateDialogBox(kDialog, 2, dialogCb, 0, 0, 0);
    WM_HWIN hB = 0;
    int resultB = 0;
    int bPasses = 0;
    s_idle = [&] {
        if (hB == 0) {
            // hB must be set before the inner loop starts: that loop calls this same hook, which
            // would otherwise create yet another dialog. Its calls take the other branch and end B
            // on the third; only then does control return here, where A must be modal again.
            hB = GUI_CreateDialogBox(kDialog, 2, dialogCb, 0, 250, 150);
            resultB = GUI_ExecCreatedDialogEx(hB, idleHook);
            EXPECT_EQ(hA, WM_GetModal());
            GUI_EndDialog(hA, 1);
        } else if (++bPasses == 3) {
            EXPECT_EQ(hB, WM_GetModal());
            GUI_EndDialog(hB, 2);
        }
    };
    EXPECT_EQ(1, GUI_ExecCreatedDialogEx(hA, idleHook));
    EXPECT_EQ(2, resultB);
}

TEST_F(DialogTest, TouchTaskOnAnotherThreadEndsTheDialog) {
    endOnButtonRelease(5);
    WM_HWIN h = GUI_CreateDialogBox(kDialog, 2, dialogCb, 0, 0, 0);
    // The touches may arrive before the loop starts or while it waits, and must be kept in either
    // case. The release handler is installed before the thread starts.
    std::thread touchTask([] {
        GUI_TOUCH_StoreState(120, 70);
        GUI_TOUCH_StoreState(-1, -1);
    });
    EXPECT_EQ(5, GUI_ExecCreatedDialogEx(h, nullptr));
    // A std::thread destroyed while still joinable terminates the program.
    touchTask.join();
}

} // namespace
