// Window tree: handles, parents, user data, lookup, enabling, z-order, deletion.

#include "WMRecorder.h"

namespace {

using WMTree = WMTest;

TEST_F(WMTree, StaleHandlesDoNothing) {
    WM_HWIN h = WMRecorder_Create(0, 0, 10, 10, 0);
    // The timer never gets to run; it is here so that its handle goes stale with the window, after
    // which its id reads 0 instead of 1.
    WM_HTIMER hTimer = WM_CreateTimer(h, 1, 100, 0);
    int v = 42;
    WM_DeleteWindow(h);
    EXPECT_FALSE(WM_IsWindow(h));
    EXPECT_EQ(0, WM_GetId(h));
    EXPECT_EQ(0, WM_SetUserData(h, &v, sizeof(v)));
    EXPECT_EQ(0, WM_GetDialogItem(h, 0));
    EXPECT_EQ(0, WM_GetTimerId(hTimer));
    // Neither of these calls has an expectation: deleting again what is already gone only has to
    // return.
    WM_DeleteTimer(hTimer);
    WM_DeleteWindow(h);
    for (WM_HWIN bad : {0, -1}) {
        EXPECT_EQ(0, WM_GetParent(bad));
        EXPECT_EQ(0, WM_IsVisible(bad));
        WM_ShowWindow(bad);
        WM_DeleteWindow(bad);
    }
}

TEST_F(WMTree, HandlesNeverComeBackOverManyCycles) {
    WM_HWIN hFirst = WM_CreateWindow(0, 0, 10, 10, 0, nullptr, 0);
    WM_DeleteWindow(hFirst);
    // Each window is gone before the next is created, so its storage could be taken again at once.
    // The count also exceeds the 65536 values of a 16-bit counter, which would have wrapped by
    // then.
    for (int i = 0; i < 100000; i++) {
        WM_HWIN h = WM_CreateWindow(0, 0, 10, 10, 0, nullptr, 0);
        ASSERT_NE(0, h);
        ASSERT_NE(hFirst, h);
        WM_DeleteWindow(h);
    }
    EXPECT_FALSE(WM_IsWindow(hFirst));
}

TEST_F(WMTree, ParentZeroIsTheDesktopAndInvalidParentsRefuse) {
    WM_HWIN h = WM_CreateWindowAsChild(5, 6, 10, 10, 0, WM_CF_SHOW, nullptr, 0);
    EXPECT_EQ(WM_GetDesktopWindow(), WM_GetParent(h));
    EXPECT_EQ(0, WM_CreateWindowAsChild(0, 0, 10, 10, -1, WM_CF_SHOW, nullptr, 0));
    WM_HWIN hGone = WM_CreateWindow(0, 0, 1, 1, 0, nullptr, 0);
    WM_DeleteWindow(hGone);
    EXPECT_EQ(0, WM_CreateWindowAsChild(0, 0, 10, 10, hGone, WM_CF_SHOW, nullptr, 0));
    // Positions are in the parent's client area.
    WM_HWIN hChild = WM_CreateWindowAsChild(1, 2, 3, 4, h, WM_CF_SHOW, nullptr, 0);
    GUI_RECT r;
    WM_GetWindowRectEx(hChild, &r);
    // Edges are inclusive: x0 = 5 + 1 = 6 and x1 = 6 + 3 - 1 = 8, y0 = 6 + 2 = 8 and y1 = 8 + 4 -
    // 1 = 11.
    EXPECT_EQ(6, r.x0);
    EXPECT_EQ(8, r.y0);
    EXPECT_EQ(8, r.x1);
    EXPECT_EQ(11, r.y1);
    // The move is relative: the child goes from 6 to 6 + 10 = 16, where an absolute move would
    // have put it at 11.
    WM_MoveWindow(h, 10, 0);
    EXPECT_EQ(16, WM_GetWindowOrgX(hChild)); // children move along
    EXPECT_FALSE(WM_IsWindow(WM_CreateWindowAsChild(0, 0, 1, 1, 0x7FFFFFFF, 0, nullptr, 0)));
}

struct UserDataCase {
    int reserved;
    int setSize;
    int getSize;
    int setResult;
    int getResult;
};

TEST_F(WMTree, UserDataCopiesAreClampedToTheReservedBytes) {
    // Offering 16 bytes to 8 reserved ones stores 8, of which 4 are read back; with nothing
    // reserved both calls copy 0; a negative size copies nothing either.
    const UserDataCase kCases[] = {{8, 16, 4, 8, 4}, {0, 8, 8, 0, 0}, {8, -1, 0, 0, 0}};
    for (const UserDataCase& c : kCases) {
        SCOPED_TRACE(c.reserved);
        WM_HWIN h = WM_CreateWindow(0, 0, 10, 10, 0, nullptr, c.reserved);
        U8 src[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        U8 dst[16] = {};
        EXPECT_EQ(c.setResult, WM_SetUserData(h, src, c.setSize));
        EXPECT_EQ(c.getResult, WM_GetUserData(h, dst, c.getSize));
        for (int i = 0; i < c.getResult; i++) {
            EXPECT_EQ(src[i], dst[i]);
        }
        WM_DeleteWindow(h);
    }
}

TEST_F(WMTree, DialogItemIsFoundDepthFirstBottomToTop) {
    WM_HWIN hFrame = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN hClient = WMRecorder_Create(0, 0, 200, 200, hFrame);
    WM_HWIN hInClient = WMRecorder_Create(0, 0, 10, 10, hClient);
    WM_HWIN hPopup = WMRecorder_Create(0, 0, 50, 50, hFrame);
    WM_HWIN hInPopup = WMRecorder_Create(0, 0, 10, 10, hPopup);
    // The ids are written straight into the window objects. Both grandchildren share 8200, so only
    // the search order decides: hClient was created first and lies below hPopup, and its subtree
    // is searched before hPopup's.
    WM__GetObj(hInClient)->Id = 8200;
    WM__GetObj(hInPopup)->Id = 8200;
    WM__GetObj(hFrame)->Id = 8201;
    EXPECT_EQ(hInClient, WM_GetDialogItem(hFrame, 8200));
    EXPECT_EQ(hInPopup, WM_GetDialogItem(hPopup, 8200));
    EXPECT_EQ(0, WM_GetDialogItem(hFrame, 8201)); // the parent itself is excluded
    EXPECT_EQ(0, WM_GetDialogItem(hFrame, 1));
}

TEST_F(WMTree, EnableChangesNotifyOnce) {
    WM_HWIN h = WMRecorder_Create(0, 0, 10, 10, 0);
    WM_DisableWindow(h);
    WM_DisableWindow(h);
    WM_EnableWindow(h);
    WM_EnableWindow(h);
    // Four calls leave two messages, since a call that finds the state already set sends none; the
    // value is the new state.
    auto enables = WMRecorder_Filter(WM_NOTIFY_ENABLE, h);
    ASSERT_EQ(2u, enables.size());
    EXPECT_EQ(0, enables[0].v);
    EXPECT_EQ(1, enables[1].v);
}

TEST_F(WMTree, StayOnTopStaysAboveBroughtToTopWindows) {
    WM_HWIN hA = WMRecorder_Create(0, 0, 100, 100, 0, WM_CF_STAYONTOP);
    WM_HWIN hB = WMRecorder_Create(50, 50, 100, 100, 0);
    WM_HWIN hC = WMRecorder_Create(60, 60, 100, 100, 0);
    WM_BringToTop(hB);
    std::vector<WM_HWIN> order;
    for (WM_HWIN h = WM_GetFirstChild(WM_GetDesktopWindow()); h != 0; h = WM_GetNextSibling(h)) {
        order.push_back(h);
    }
    // The list runs from bottom to top. hB has moved above hC, but hA stays last although it was
    // created first and never raised.
    EXPECT_EQ((std::vector<WM_HWIN>{hC, hB, hA}), order);
    WMRecorder_Log().clear();
    // The point lies in all three windows, so the touch shows which one is on top. Press and
    // release each send hA one state change.
    WMTest_Press(70, 70);
    WMTest_Release();
    EXPECT_EQ(2u, WMRecorder_Filter(WM_PID_STATE_CHANGED, hA).size());
    EXPECT_TRUE(WMRecorder_Filter(WM_TOUCH, hB).empty());
}

TEST_F(WMTree, DeletionSendsDeleteChildrenFirstAndDropsTimers) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 100, 100, 0);
    WM_HWIN hChild = WMRecorder_Create(0, 0, 10, 10, hParent);
    WM_HTIMER hTimer = WM_CreateTimer(hChild, 3, 10, 0);
    // The focus sits on the child so that deleting its parent has to clear it as well.
    WM_SetFocus(hChild);
    WMRecorder_Log().clear();
    WM_DeleteWindow(hParent);
    auto deletes = WMRecorder_Filter(WM_DELETE);
    ASSERT_EQ(2u, deletes.size());
    EXPECT_EQ(hChild, deletes[0].hWin);
    EXPECT_EQ(hParent, deletes[1].hWin);
    EXPECT_EQ(0, WM_GetTimerId(hTimer));
    EXPECT_EQ(0, WM_GetFocussedWindow());
    // The desktop is the root of the tree, and a request to delete it is ignored.
    WM_DeleteWindow(WM_GetDesktopWindow());
    EXPECT_TRUE(WM_IsWindow(WM_GetDesktopWindow()));
}

TEST_F(WMTree, VisibilityFollowsAncestors) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 100, 100, 0);
    WM_HWIN hChild = WMRecorder_Create(0, 0, 10, 10, hParent);
    // Only the parent is hidden and shown; the child's answer changes with it without a call on
    // the child itself.
    WM_HideWindow(hParent);
    EXPECT_FALSE(WM_IsVisible(hChild));
    WM_ShowWindow(hParent);
    EXPECT_TRUE(WM_IsVisible(hChild));
}

} // namespace
