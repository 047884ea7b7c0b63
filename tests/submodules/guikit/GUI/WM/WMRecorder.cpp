/*
 * Logs the messages that reach recording windows and gives tests the means to query that log and
 * to feed in touches. WMRecorder_Callback copies each message into one shared recorder, calls the
 * test's optional handler and then hands the message to the default procedure. The filters read
 * the same log. WMTest starts the kit before a test and empties the recorder, so a test sees only
 * its own messages.
 */
#include "WMRecorder.h"

namespace {

struct Recorder {
    std::vector<WMRecord> log;
    std::function<void(WM_MESSAGE*)> handler;
};

Recorder& rec() {
    static Recorder s;
    return s;
}

} // namespace

std::vector<WMRecord>& WMRecorder_Log(void) { return rec().log; }

void WMRecorder_SetHandler(std::function<void(WM_MESSAGE*)> Handler) {
    rec().handler = std::move(Handler);
}

void WMRecorder_Callback(WM_MESSAGE* pMsg) {
    WMRecord r{pMsg->hWin, pMsg->MsgId, 0, pMsg->Data.p != nullptr, {}, {}, pMsg->hWinSrc};
    switch (pMsg->MsgId) {
    case WM_TOUCH:
        // WM_TOUCH without data means the pointer left the window; Touch then stays zeroed.
        if (pMsg->Data.p != nullptr) {
            r.Touch = *static_cast<const GUI_PID_STATE*>(pMsg->Data.p);
        }
        break;
    case WM_PID_STATE_CHANGED:
        r.Pid = *static_cast<const WM_PID_STATE_CHANGED_INFO*>(pMsg->Data.p);
        break;
    case WM_NOTIFY_PARENT:
    case WM_SET_FOCUS:
    case WM_NOTIFY_ENABLE:
    case WM_TIMER:
        r.v = pMsg->Data.v;
        break;
    default:
        break;
    }
    // These two queries stay out of the log, but the handler still sees them.
    if (pMsg->MsgId != WM_GET_ID && pMsg->MsgId != WM_GET_CLIENT_WINDOW) {
        rec().log.push_back(r);
    }
    // The record is already stored, so it survives a handler that deletes the window.
    if (rec().handler) {
        rec().handler(pMsg);
    }
    WM_DefaultProc(pMsg);
}

std::vector<WMRecord> WMRecorder_Filter(int MsgId, WM_HWIN hWin) {
    std::vector<WMRecord> out;
    for (const WMRecord& r : rec().log) {
        if (r.MsgId == MsgId && (hWin == 0 || r.hWin == hWin)) {
            out.push_back(r);
        }
    }
    return out;
}

// An hTo of 0 accepts notifications to any window.
std::vector<int> WMRecorder_NotificationsFrom(WM_HWIN hSrc, WM_HWIN hTo) {
    std::vector<int> codes;
    for (const WMRecord& r : WMRecorder_Filter(WM_NOTIFY_PARENT, hTo)) {
        if (r.hWinSrc == hSrc) {
            codes.push_back(r.v);
        }
    }
    return codes;
}

WM_HWIN WMRecorder_Create(int x0, int y0, int xSize, int ySize, WM_HWIN hParent, U32 Flags) {
    return WM_CreateWindowAsChild(x0, y0, xSize, ySize, hParent, WM_CF_SHOW | Flags,
                                  WMRecorder_Callback, 0);
}

void WMTest_Press(int x, int y) {
    GUI_TOUCH_StoreState(x, y);
    GUI_Exec();
}

void WMTest_Release(void) {
    GUI_TOUCH_StoreState(-1, -1);
    GUI_Exec();
}

void WMTest::SetUp() {
    GUITestPort_SetTime(0);
    GUITestPort_SetIdleHook(nullptr);
    GUITestPort_Start32(kTestXSize, kTestYSize);
    // Start-up work runs first, so its messages are cleared with the log.
    GUI_Exec();
    rec().log.clear();
    rec().handler = nullptr;
}

void WMTest::TearDown() {
    // A handler may hold references to locals of the finished test, so it goes before GUI_Exit.
    rec().handler = nullptr;
    GUITestPort_SetIdleHook(nullptr);
    GUI_Exit();
}
