// One-shot timers against the fake clock, including the tick wrap.

#include "WMRecorder.h"

namespace {

using WMTimer = WMTest;

TEST_F(WMTimer, FiresOnceOnTimeAndAgainAfterRestart) {
    WM_HWIN h = WMRecorder_Create(0, 0, 10, 10, 0);
    WM_HTIMER hTimer = WM_CreateTimer(h, 7, 100, 0);
    EXPECT_EQ(7, WM_GetTimerId(hTimer));
    GUITestPort_Advance(99);
    GUI_Exec();
    EXPECT_TRUE(WMRecorder_Filter(WM_TIMER).empty());
    GUITestPort_Advance(1);
    GUI_Exec();
    auto timers = WMRecorder_Filter(WM_TIMER, h);
    ASSERT_EQ(1u, timers.size());
    EXPECT_EQ(hTimer, timers[0].v);
    GUITestPort_Advance(500);
    GUI_Exec();
    EXPECT_EQ(1u, WMRecorder_Filter(WM_TIMER).size());
    WM_RestartTimer(hTimer, 0); // keeps the period
    GUITestPort_Advance(100);
    GUI_Exec();
    EXPECT_EQ(2u, WMRecorder_Filter(WM_TIMER).size());
}

TEST_F(WMTimer, SurvivesTheTickWrap) {
    GUITestPort_SetTime(0xFFFFFFFFu - 50);
    WM_HWIN h = WMRecorder_Create(0, 0, 10, 10, 0);
    WM_CreateTimer(h, 0, 100, 0);
    GUITestPort_Advance(99);
    GUI_Exec();
    EXPECT_TRUE(WMRecorder_Filter(WM_TIMER).empty());
    GUITestPort_Advance(1);
    GUI_Exec();
    EXPECT_EQ(1u, WMRecorder_Filter(WM_TIMER).size());
}

TEST_F(WMTimer, EarliestFirstTiesByCreationAndGoneWithTheWindow) {
    WM_HWIN h = WMRecorder_Create(0, 0, 10, 10, 0);
    WM_HTIMER hLate = WM_CreateTimer(h, 1, 50, 0);
    WM_HTIMER hTieA = WM_CreateTimer(h, 2, 20, 0);
    WM_HTIMER hTieB = WM_CreateTimer(h, 3, 20, 0);
    GUITestPort_Advance(60);
    GUI_Exec();
    auto timers = WMRecorder_Filter(WM_TIMER);
    ASSERT_EQ(3u, timers.size());
    EXPECT_EQ(hTieA, timers[0].v);
    EXPECT_EQ(hTieB, timers[1].v);
    EXPECT_EQ(hLate, timers[2].v);
    WM_RestartTimer(hLate, 10);
    WM_DeleteWindow(h);
    GUITestPort_Advance(20);
    GUI_Exec();
    EXPECT_EQ(3u, WMRecorder_Filter(WM_TIMER).size());
    EXPECT_EQ(0, WM_GetTimerId(hLate));
}

// The time to the earliest armed timer tells an idle task how long it may
// sleep: -1 with none armed, 0 once one is due, fired timers no longer count.
TEST_F(WMTimer, TimeToNextTimerIsThatOfTheEarliestArmedOne) {
    GUITestPort_SetTime(0xFFFFFFFFu - 10); // across the wrap as well
    EXPECT_EQ(-1, WM_GetTimeToNextTimer());
    WM_HWIN h = WMRecorder_Create(0, 0, 10, 10, 0);
    WM_CreateTimer(h, 1, 300, 0);
    WM_HTIMER hSoon = WM_CreateTimer(h, 2, 40, 0);
    EXPECT_EQ(40, WM_GetTimeToNextTimer());
    GUITestPort_Advance(30);
    EXPECT_EQ(10, WM_GetTimeToNextTimer());
    GUITestPort_Advance(15);
    EXPECT_EQ(0, WM_GetTimeToNextTimer()); // overdue counts as due now
    GUI_Exec();
    EXPECT_EQ(255, WM_GetTimeToNextTimer());
    WM_RestartTimer(hSoon, 5);
    EXPECT_EQ(5, WM_GetTimeToNextTimer());
    WM_DeleteWindow(h);
    EXPECT_EQ(-1, WM_GetTimeToNextTimer());
}

} // namespace
