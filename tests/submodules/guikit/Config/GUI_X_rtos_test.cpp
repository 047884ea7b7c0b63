// The kit's operating-system hooks on the OS layer.

#include "GUIConf.h"
#include "GUI_X_rtos.h"
#include "PortFakes.h"

#include "FakeTicks.h"
#include "GUI.h"
#include "GUI_ALLOC.h"
#include "WM.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(GuiOsHooks, TakeTheKitsTimeAndSleepsFromTheOsLayer) {
    // The fake clock starts at 5000 and moves on by each recorded sleep, so no real time passes.
    FakeTicks ticks(5000);
    EXPECT_EQ(5000, GUI_X_GetTime());
    GUI_X_Delay(25);
    GUI_X_ExecIdle();
    GUI_X_Delay(-3);
    // A negative delay arrives as a sleep of 0. The end time 5035 is 5000 + 25 + 10 + 0, which
    // fixes the idle sleep at 10 ms.
    const std::vector<portTickType> expected = {25, GUI_X_IDLE_SLEEP_MS, 0};
    EXPECT_EQ(expected, ticks.sleeps());
    EXPECT_EQ(5035, GUI_X_GetTime());
}

TEST(GuiOsHooks, GiveEveryThreadItsOwnTaskId) {
    U32 mine = GUI_X_GetTaskId();
    EXPECT_EQ(mine, GUI_X_GetTaskId());
    U32 other = 0;
    // The join comes before the comparison, so the other thread has finished writing its id when
    // it is read.
    std::thread([&] { other = GUI_X_GetTaskId(); }).join();
    EXPECT_NE(0u, mine);
    EXPECT_NE(0u, other);
    EXPECT_NE(mine, other);
}

TEST(GuiOsHooks, NestedLockingHoldsOtherTasksUntilTheLastUnlock) {
    // Ends a kit that an earlier test may have left running, so that GUI_Init below starts afresh.
    GUI_Exit();
    portFakesReset();
    ASSERT_EQ(0, GUI_Init());
    GUI_Lock();
    GUI_Lock(); // nested in the same task: no deadlock
    std::atomic<bool> trying{false};
    std::atomic<bool> locked{false};
    std::thread other([&] {
        trying = true;
        GUI_Lock();
        locked = true;
        GUI_Unlock();
    });
    ASSERT_TRUE(waitUntil([&] { return trying.load(); }));
    // Two locks and one unlock leave one level held, so the other thread must still be waiting;
    // the second unlock lets it in.
    GUI_Unlock();
    EXPECT_FALSE(locked.load());
    GUI_Unlock();
    EXPECT_TRUE(waitUntil([&] { return locked.load(); }));
    other.join();
    GUI_Exit();
}

TEST(GuiConfig, GivesTheKitItsMemoryAndDefaultFont) {
    GUI_Exit();
    portFakesReset();
    // Clears the font first, so the one found after GUI_Init must have been set by the
    // configuration.
    GUI_SetDefaultFont(nullptr);
    ASSERT_EQ(0, GUI_Init());
    EXPECT_EQ(&GUI_Font6x8, GUI_GetDefaultFont());
    // The kit's heap is the port's block, far bigger than the kit's own default.
    EXPECT_GT(GUI_ALLOC_GetNumFreeBytes(), static_cast<I32>(GUI_NUMBYTES / 2));
    EXPECT_TRUE(portFakes().resets.empty());
    GUI_Exit();
}

TEST(GuiConfig, RequestsAResetWhenItsMemoryCannotBeAllocated) {
    GUI_Exit();
    portFakesReset();
    GUIConf_TestSetAllocator([](size_t) -> void* { return nullptr; });
    testing::internal::CaptureStdout();
    // Returns here even though it requests a reset, because the fake BSP_Ioctl records the request
    // and does not end the process.
    GUI_X_Config();
    std::string out = testing::internal::GetCapturedStdout();
    // The replacement allocator is global; it is removed before the checks so that later tests get
    // their memory again.
    GUIConf_TestSetAllocator(nullptr);
    EXPECT_NE(std::string::npos, out.find("GUI_X_Config: cannot allocate GUI memory\n"));
    ASSERT_EQ(1u, portFakes().resets.size());
}

} // namespace
