#include "UiHarness.h"

#include "BoardRoot.h"
#include "GUI.h"
#include "GUI_TOUCH.h"
#include "LCDConf_TouchSS.h"
#include "bsp.h"
#include "bspPath.h"
#include "calibration.h"
#include "display.h"
#include "posixOsQueue.h"
#include "qorUIMain.h"
#include "z7kt-uiTask.h"
#include "vmInterface.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Passes of pump before it gives up on a kit or queue that never settles.
constexpr int kMaxPasses = 1000;

std::vector<std::string>& resetReasons() {
    static std::vector<std::string> reasons;
    return reasons;
}

void recordReset(const char* reason) { resetReasons().push_back(reason != nullptr ? reason : ""); }

// One simulated board for the whole test binary: its framebuffer is the display.
const TestBoardRoot& board() {
    static TestBoardRoot root;
    return root;
}

void openDisplay() {
    ASSERT_FALSE(board().path().empty());
    ASSERT_EQ(0, setenv("QOR_BOARD_ROOT", board().path().c_str(), 1));
    bspPathReload();
    DISP_TestReset();
    ASSERT_EQ(0, DISP_Init());
    uint32_t orientation = 0;
    ASSERT_EQ(0, DISP_Ioctl(DISP_SET_ORIENTATION, &orientation));
}

void storeTouch(int x, int y, bool pressed) {
    GUI_PID_STATE state{};
    state.x = x;
    state.y = y;
    state.Pressed = pressed ? 1 : 0;
    GUI_TOUCH_StoreStateEx(&state);
}

} // namespace

UiHarness::UiHarness() {
    openDisplay();
    vm_testReset();
    qorUI_testReset();
    resetReasons().clear();
    BSP_SetResetHook(recordReset);
    // The start skips the calibration screens as in production; the
    // calibration tests clear the flag.
    ProductionMode = 1;
    m_ticks.setOnSleep([this](portTickType now) { runDueSteps(now); });
}

UiHarness::~UiHarness() {
    m_ticks.setOnSleep(nullptr);
    qorUI_testReset();
    GUI_Exit();
    BSP_SetResetHook(nullptr);
    ProductionMode = 0;
    DISP_TestReset();
}

int UiHarness::startUi() {
    z7ktPort_registerWithUi();
    return qorUI_start();
}

int UiHarness::pump() {
    int passes = 0;
    while (passes < kMaxPasses) {
        ++passes;
        // The pass's idle sleep is left out: time goes on only where a test
        // moves the fake tick, so no kit timer fires before the test expects.
        const bool idle = qorUI_loopStep() != 0;
        if (idle && posixOs_queue_get_num_messages(vmQueue) == 0) {
            break;
        }
    }
    return passes;
}

void UiHarness::press(int x, int y) {
    m_lastX = x;
    m_lastY = y;
    storeTouch(x, y, true);
}

void UiHarness::release() { storeTouch(m_lastX, m_lastY, false); }

void UiHarness::tap(int x, int y) {
    press(x, y);
    (void)pump();
    release();
    (void)pump();
}

void UiHarness::key(int key) {
    GUI_SendKeyMsg(key, 1);
    GUI_SendKeyMsg(key, 0);
}

void UiHarness::at(portTickType tick, std::function<void()> step) {
    m_steps.emplace(tick, std::move(step));
}

void UiHarness::runDueSteps(portTickType now) {
    // One at a time, taken out before it runs: a step may sleep or add steps.
    while (!m_steps.empty() && m_steps.begin()->first <= now) {
        auto step = std::move(m_steps.begin()->second);
        m_steps.erase(m_steps.begin());
        step();
    }
}

bool UiHarness::snapshot(const std::string& path) { return GUI_PNG_WriteScreen(path.c_str()) == 0; }

const std::vector<std::string>& UiHarness::resets() const { return resetReasons(); }
