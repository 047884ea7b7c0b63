// Pointer input: message order, leaving, barriers, clamping, deletion inside
// a callback, the execution order and the kit lock.

#include "WMRecorder.h"

#include <atomic>
#include <thread>

namespace {

using WMInput = WMTest;

// Both states are handled in one GUI_Exec, and each yields a state change followed by a touch. The
// release was stored as -1, -1 but arrives at the press position: 120 - 100 = 20 and 70 - 50 = 20.
TEST_F(WMInput, PressAndReleaseArriveInOrderAtThePressPosition) {
    WM_HWIN h = WMRecorder_Create(100, 50, 100, 100, 0);
    GUI_TOUCH_StoreState(120, 70);
    GUI_TOUCH_StoreState(-1, -1); // both stored before the kit runs
    GUI_Exec();
    const auto& log = WMRecorder_Log();
    // WMRecorder_Filter takes a single id; collecting both ids here keeps their order relative to
    // each other.
    std::vector<WMRecord> input;
    for (const WMRecord& r : log) {
        if (r.MsgId == WM_TOUCH || r.MsgId == WM_PID_STATE_CHANGED) {
            input.push_back(r);
        }
    }
    ASSERT_EQ(4u, input.size());
    EXPECT_EQ(WM_PID_STATE_CHANGED, input[0].MsgId);
    EXPECT_EQ(1, input[0].Pid.State);
    EXPECT_EQ(0, input[0].Pid.StatePrev);
    EXPECT_EQ(WM_TOUCH, input[1].MsgId);
    EXPECT_EQ(1, input[1].Touch.Pressed);
    EXPECT_EQ(20, input[1].Touch.x); // window-relative
    EXPECT_EQ(20, input[1].Touch.y);
    EXPECT_EQ(WM_PID_STATE_CHANGED, input[2].MsgId);
    EXPECT_EQ(0, input[2].Pid.State);
    EXPECT_EQ(WM_TOUCH, input[3].MsgId);
    EXPECT_EQ(0, input[3].Touch.Pressed);
    EXPECT_EQ(20, input[3].Touch.x);
    EXPECT_EQ(h, input[3].hWin);
}

TEST_F(WMInput, LeavingEndsOwnershipWithOneNullTouch) {
    WM_HWIN h = WMRecorder_Create(0, 0, 50, 50, 0);
    WMTest_Press(10, 10);
    // Drops the first press, so that only what follows the leaving is counted.
    WMRecorder_Log().clear();
    // This move outside gives the one touch without data. The next move and the release then find
    // no owner and send h nothing.
    WMTest_Press(100, 100);
    WMTest_Press(110, 100);
    WMTest_Release();
    auto touches = WMRecorder_Filter(WM_TOUCH, h);
    ASSERT_EQ(1u, touches.size());
    EXPECT_FALSE(touches[0].HasData);
    EXPECT_TRUE(WMRecorder_Filter(WM_PID_STATE_CHANGED, h).empty());
}

TEST_F(WMInput, CaptureKeepsTouchOutside) {
    WM_HWIN h = WMRecorder_Create(0, 0, 50, 50, 0);
    WMTest_Press(10, 10);
    // The 1 asks for the capture to end by itself at the release, which the last check confirms.
    WM_SetCapture(h, 1);
    WMTest_Press(100, 100);
    WMTest_Release();
    auto touches = WMRecorder_Filter(WM_TOUCH, h);
    // The log was not cleared, so index 0 is the press, 1 the move outside and 2 the release. The
    // window sits at the origin, so its relative x is also 100.
    ASSERT_EQ(3u, touches.size());
    EXPECT_EQ(100, touches[1].Touch.x);
    EXPECT_EQ(0, WM_GetCapture()); // auto release
}

enum class Barrier { Disabled, ParentDisabled, Hidden, OutsideModal, Deactivated };

TEST_F(WMInput, BarriersDropThePressButTheTouchStateShowsIt) {
    for (Barrier b : {Barrier::Disabled, Barrier::ParentDisabled, Barrier::Hidden,
                      Barrier::OutsideModal, Barrier::Deactivated}) {
        SCOPED_TRACE(static_cast<int>(b));
        // Restarts the kit for each barrier, so a modal or deactivated state does not carry over
        // into the next case.
        SetUp();
        WM_HWIN hParent = WMRecorder_Create(0, 0, 200, 200, 0);
        WM_HWIN hTarget = WMRecorder_Create(10, 10, 50, 50, hParent);
        WM_HWIN hOther = WMRecorder_Create(300, 0, 50, 50, 0);
        switch (b) {
        case Barrier::Disabled:
            WM_DisableWindow(hTarget);
            break;
        case Barrier::ParentDisabled:
            WM_DisableWindow(hParent);
            break;
        case Barrier::Hidden:
            WM_HideWindow(hTarget);
            // The point 20, 20 also lies in the parent, which would take the press if only the
            // target were hidden.
            WM_HideWindow(hParent);
            break;
        case Barrier::OutsideModal:
            WM_MakeModal(hOther);
            break;
        case Barrier::Deactivated:
            WM_Deactivate();
            break;
        }
        WMRecorder_Log().clear();
        // The press must not fall through from a blocked target to its parent either: the checks
        // below filter by message id alone and so cover all three windows.
        GUI_TOUCH_StoreState(20, 20);
        GUI_Exec();
        GUI_PID_STATE s;
        EXPECT_EQ(1, GUI_TOUCH_GetState(&s));
        EXPECT_EQ(20, s.x);
        WMTest_Release();
        // Activating and running the kit once more shows that input dropped while it was inactive
        // is not delivered later.
        WM_Activate();
        GUI_Exec();
        EXPECT_TRUE(WMRecorder_Filter(WM_TOUCH).empty());
        EXPECT_TRUE(WMRecorder_Filter(WM_PID_STATE_CHANGED).empty());
        TearDown();
    }
}

TEST_F(WMInput, PressesAreClampedToTheScreen) {
    // The window covers the bottom right corner of the screen, columns 400 to 479 and rows 200 to
    // 271. The stored 480, 272 lies just outside it and reaches it only after clamping, as 479 -
    // 400 = 79 and 271 - 200 = 71.
    WM_HWIN h = WMRecorder_Create(400, 200, 80, 72, 0);
    GUI_TOUCH_StoreState(480, 272);
    GUI_Exec();
    GUI_PID_STATE s;
    GUI_TOUCH_GetState(&s);
    EXPECT_EQ(479, s.x);
    EXPECT_EQ(271, s.y);
    auto touches = WMRecorder_Filter(WM_TOUCH, h);
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(79, touches[0].Touch.x);
    EXPECT_EQ(71, touches[0].Touch.y);
}

TEST_F(WMInput, ChildReleaseMayDeleteItsFrame) {
    WM_HWIN hFrame = WMRecorder_Create(0, 0, 200, 200, 0);
    WM_HWIN hButton = WMRecorder_Create(10, 10, 50, 50, hFrame);
    // The release runs as a nested chain: the button's state change notifies the frame, and the
    // frame deletes itself and the button while the button's callback is still running. The touch
    // that normally follows the state change must then not be sent to anyone.
    WMRecorder_SetHandler([&](WM_MESSAGE* pMsg) {
        if (pMsg->MsgId == WM_PID_STATE_CHANGED && pMsg->hWin == hButton &&
            !static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p)->State) {
            WM_NotifyParent(hButton, WM_NOTIFICATION_RELEASED);
        }
        if (pMsg->MsgId == WM_NOTIFY_PARENT && pMsg->Data.v == WM_NOTIFICATION_RELEASED) {
            WM_DeleteWindow(pMsg->hWin);
        }
    });
    WMTest_Press(20, 20);
    // Without the press in the log, entry 0 is the state change of the release.
    WMRecorder_Log().clear();
    WMTest_Release();
    EXPECT_FALSE(WM_IsWindow(hFrame));
    EXPECT_FALSE(WM_IsWindow(hButton));
    const auto& log = WMRecorder_Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(WM_PID_STATE_CHANGED, log[0].MsgId);
    EXPECT_TRUE(WMRecorder_Filter(WM_TOUCH).empty());
}

TEST_F(WMInput, ExecRunsPressThenTimerThenPaint) {
    WM_HWIN h = WMRecorder_Create(0, 0, 50, 50, 0);
    // Paints the new window now, so that its first paint does not count as a step below.
    GUI_Exec();
    WM_CreateTimer(h, 1, 10, 0);
    GUITestPort_Advance(10);
    WM_InvalidateWindow(h);
    // The touch is stored last but must be handled first, so the order found is the kit's own and
    // not that of the calls.
    GUI_TOUCH_StoreState(5, 5);
    WMRecorder_Log().clear();
    std::vector<int> kinds;
    while (GUI_Exec1()) {
        // Each step is named by the last message it logged: the press also sends a state change,
        // but ends with WM_TOUCH, and painting ends with WM_POST_PAINT.
        kinds.push_back(WMRecorder_Log().empty() ? 0 : WMRecorder_Log().back().MsgId);
    }
    EXPECT_EQ((std::vector<int>{WM_TOUCH, WM_TIMER, WM_POST_PAINT}), kinds);
    EXPECT_EQ(0, GUI_Exec1());
}

TEST_F(WMInput, FocusAndKeys) {
    WM_HWIN hParent = WMRecorder_Create(0, 0, 100, 100, 0);
    WM_HWIN hA = WMRecorder_Create(0, 0, 10, 10, hParent);
    WM_HWIN hB = WMRecorder_Create(20, 0, 10, 10, hParent);
    WM_SetFocus(hA);
    WMRecorder_Log().clear();
    WM_SetFocus(hB);
    auto focus = WMRecorder_Filter(WM_SET_FOCUS);
    // The window losing the focus is told first, with 0, then the one gaining it, with 1.
    ASSERT_EQ(2u, focus.size());
    EXPECT_EQ(hA, focus[0].hWin);
    EXPECT_EQ(0, focus[0].v);
    EXPECT_EQ(hB, focus[1].hWin);
    EXPECT_EQ(1, focus[1].v);
    EXPECT_TRUE(WM_HasFocus(hB));
    GUI_SendKeyMsg(GUI_KEY_ENTER, 1);
    EXPECT_EQ(1u, WMRecorder_Filter(WM_KEY, hB).size());
    EXPECT_EQ(1u, WMRecorder_Filter(WM_KEY, hParent).size()); // unused keys go up
    GUI_StoreKey(GUI_KEY_ESCAPE);
    EXPECT_EQ(GUI_KEY_ESCAPE, GUI_GetKey());
    // Reading a stored key consumes it, so the second read returns 0.
    EXPECT_EQ(0, GUI_GetKey());
}

TEST_F(WMInput, KitLockIsRecursiveAndBlocksOtherThreads) {
    std::atomic<int> stage{0};
    GUI_Lock();
    GUI_Lock();
    std::thread other([&] {
        stage = 1;
        GUI_Lock();
        stage = 2;
        GUI_Unlock();
    });
    // Waits until the second thread is running and about to ask for the lock.
    while (stage != 1) {
        std::this_thread::yield();
    }
    GUI_Unlock();
    EXPECT_EQ(1, stage.load()); // still held once
    // Two locks need two unlocks. This one must come before the join, or the second thread would
    // wait for the lock while this one waits for it.
    GUI_Unlock();
    other.join();
    EXPECT_EQ(2, stage.load());
}

} // namespace
