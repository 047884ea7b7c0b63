#pragma once
// Test helpers of the window manager: a recording window class and a fixture
// that starts the kit on a 480 x 272 test display.

#include "GUITestPort.h"
#include "WM.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// One message as a recording window saw it.
struct WMRecord {
    WM_HWIN hWin;
    int MsgId;
    int v;               // Data.v of notifications, focus, enable and timers
    bool HasData;        // Data.p set (WM_TOUCH: false = pointer left)
    GUI_PID_STATE Touch; // WM_TOUCH data
    WM_PID_STATE_CHANGED_INFO Pid;
    WM_HWIN hWinSrc;
};

// Messages of every recording window, in order; the extra handler (if any)
// runs after recording.
std::vector<WMRecord>& WMRecorder_Log(void);
void WMRecorder_SetHandler(std::function<void(WM_MESSAGE*)> Handler);
void WMRecorder_Callback(WM_MESSAGE* pMsg);
// Messages of one id (and window, unless 0).
std::vector<WMRecord> WMRecorder_Filter(int MsgId, WM_HWIN hWin = 0);
// Codes of the parent notifications from hSrc, in order (to hTo only, unless 0).
std::vector<int> WMRecorder_NotificationsFrom(WM_HWIN hSrc, WM_HWIN hTo = 0);
// A shown recording window.
WM_HWIN WMRecorder_Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Flags = 0);

// Pointer helpers: store, then run the kit until idle.
void WMTest_Press(int x, int y);
void WMTest_Release(void);

inline constexpr int kTestXSize = 480;
inline constexpr int kTestYSize = 272;

class WMTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
