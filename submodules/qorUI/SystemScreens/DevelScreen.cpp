// The developer's Debug and CAN Info windows.

#include "DevelScreen.h"

#include "BUTTON.h"
#include "FRAMEWIN.h"
#include "LISTWHEEL.h"
#include "TEXT.h"
#include "TouchDebug.h"
#include "bsp.h"
#include "logWindow.h"
#include "numDLG.h"
#include "vmHelper.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr U32 kWindowFlags = WM_CF_SHOW | WM_CF_STAYONTOP;
constexpr GUI_COLOR kClientColor = 0xFFFFFF;
constexpr GUI_COLOR kMessageColor = 0xFFFFFF;
constexpr GUI_COLOR kCanTextColor = 0x000000;
constexpr int kCanFirstPeriodMs = 500;
constexpr int kCanPeriodMs = 1000;
constexpr int kCanTextX = 200;
constexpr int kCanTextSize = 100;

const CodeInfo debugCodes[] = {
    {"disable multibuf", multibuf, nullptr},    {"enable multibuf", multibuf, nullptr},
    {"open alphanum kb", openKb, nullptr},      {"show can debug", nullptr, showCANDebugScreen},
    {"debug touchscreen", nullptr, TouchDebug}, {"show internal log", nullptr, openLogWindow},
};
constexpr int kLastCode = static_cast<int>(sizeof(debugCodes) / sizeof(debugCodes[0])) - 1;

GUI_HWIN devScreen = 0;
GUI_HWIN debugMsg = 0;
std::string parsedText;
GUI_HWIN canWin = 0;
WM_HTIMER canTimer = 0;
// A list wheel this build never creates, and its last position.
GUI_HWIN listwheel = 0;
int oldsel = 0;

// The user level the Debug window was opened at, and the UI value callback
// that closes it once the level falls below that (a logout leaves the
// service levels, and the window must not stay over the operator's screens).
uint8_t openedAtLevel = 0;
uint8_t levelCallback = 0;

// The window is still the one opened: a handle kept across a restart of
// the kit may name another window by now.
bool isOpen(GUI_HWIN h, int id) { return h != 0 && WM_IsWindow(h) && WM_GetId(h) == id; }

// The command number of an entry: decimal digits only, 0..kLastCode; -1 else.
int parseCode(const char* text) {
    char* end = nullptr;
    const long code = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || code < 0 || code > kLastCode) {
        return -1;
    }
    return static_cast<int>(code);
}

void closeBelowOpeningLevel(tDAP* /*dap*/, int /*status*/, void* /*argument*/) {
    if (isOpen(devScreen, DEVEL_ID_WINDOW) && vmh_getCurrentPermission() < openedAtLevel) {
        WM_DeleteWindow(devScreen);
    }
}

// The window goes (its close button or a lower level): nothing refers to it.
void forgetDevScreen() {
    vmh_unregisterVMCb(levelCallback);
    levelCallback = 0;
    devScreen = 0;
    debugMsg = 0;
}

void devScreenCb(WM_MESSAGE* pMsg) {
    switch (pMsg->MsgId) {
    case WM_DELETE:
        forgetDevScreen();
        WM_DefaultProc(pMsg);
        break;
    case WM_NOTIFY_PARENT: {
        const int id = WM_GetId(pMsg->hWinSrc);
        if (pMsg->Data.v == WM_NOTIFICATION_RELEASED && id == DEVEL_ID_CODE_BUTTON) {
            executeCommand();
        } else if (pMsg->Data.v == WM_NOTIFICATION_RELEASED && id == DEVEL_ID_RESET_BUTTON) {
            BSP_Ioctl(BSP_RESET, nullptr);
        } else if (pMsg->Data.v == WM_NOTIFICATION_SEL_CHANGED) {
            oldsel = LISTWHEEL_GetPos(listwheel);
            LISTWHEEL_SetSel(listwheel, oldsel);
        }
        break;
    }
    case WM_PAINT:
        GUI_SetBkColor(kClientColor);
        GUI_Clear();
        break;
    case WM_TIMER:
        break;
    default:
        WM_DefaultProc(pMsg);
    }
}

// "label: value" at x 200; the panel has no CAN counters, so the value is 0.
void dispString(const char* label, int y) {
    char text[kCanTextSize];
    std::snprintf(text, sizeof(text), "%s: %u", label, 0u);
    GUI_DispStringAt(text, kCanTextX, y);
}

void canDebugText(WM_MESSAGE* pMsg) {
    constexpr int kExtY = 200, kIncY = 220;
    switch (pMsg->MsgId) {
    case WM_PAINT:
        // Its own colours and font: the context keeps what the last painted
        // window left set.
        GUI_SetBkColor(kClientColor);
        GUI_SetColor(kCanTextColor);
        (void)GUI_SetFont(&GUI_Font6x8);
        GUI_Clear();
        dispString("hext", kExtY);
        dispString("hinc", kIncY);
        break;
    case WM_TIMER:
        WM_PaintWindowAndDescs(pMsg->hWin);
        WM_RestartTimer(canTimer, kCanPeriodMs);
        break;
    default:
        break;
    }
}

// With a close button it sits in the title's right corner and the minimise
// button beside it.
GUI_HWIN createFrame(int x, int y, int w, int h, int id, const char* title, WM_CALLBACK* cb,
                     bool closeable = false) {
    GUI_HWIN frame = FRAMEWIN_CreateEx(x, y, w, h, WM_GetDesktopWindow(), kWindowFlags,
                                       FRAMEWIN_CF_MOVEABLE, id, title, cb);
    if (frame != 0) {
        FRAMEWIN_SetFont(frame, &GUI_Font6x8);
        FRAMEWIN_SetTextAlign(frame, GUI_TA_HCENTER);
        int offset = 0;
        if (closeable) {
            offset = WM_GetWindowSizeX(FRAMEWIN_AddCloseButton(frame, FRAMEWIN_BUTTON_RIGHT, 0));
        }
        FRAMEWIN_AddMinButton(frame, FRAMEWIN_BUTTON_RIGHT, offset);
    }
    return frame;
}

GUI_HWIN addButton(GUI_HWIN client, int x, int y, int id, const char* text) {
    constexpr int kWidth = 85, kHeight = 45;
    GUI_HWIN btn = BUTTON_CreateEx(x, y, kWidth, kHeight, client, WM_CF_SHOW, 0, id);
    BUTTON_SetText(btn, text);
    BUTTON_SetFont(btn, &GUI_Font6x8);
    develScreen_setPlainFace(btn);
    return btn;
}

} // namespace

GUI_HWIN openDevelScreen(void) {
    // A second command 10 brings the open window back instead of another one.
    if (isOpen(devScreen, DEVEL_ID_WINDOW)) {
        FRAMEWIN_Restore(devScreen);
        WM_BringToTop(devScreen);
        return devScreen;
    }
    forgetDevScreen(); // a window the kit dropped without deleting it
    constexpr int kX = 100, kY = 50, kW = 191, kH = 218;
    devScreen = createFrame(kX, kY, kW, kH, DEVEL_ID_WINDOW, "Debug", devScreenCb, true);
    if (devScreen == 0) {
        return 0;
    }
    FRAMEWIN_SetClientColor(devScreen, kClientColor);
    openedAtLevel = static_cast<uint8_t>(vmh_getCurrentPermission());
    cbUnion levelCb{};
    levelCb.varCb = closeBelowOpeningLevel;
    levelCallback = vmh_registerVMCb(VMH_CB_VALUE, levelCb);
    GUI_HWIN client = WM_GetClientWindow(devScreen);
    addButton(client, 5, 5, DEVEL_ID_CODE_BUTTON, "Code dialog");
    debugMsg = TEXT_CreateEx(90, 5, 85, 30, client, WM_CF_SHOW, 0, DEVEL_ID_MESSAGE, "Debug");
    TEXT_SetTextColor(debugMsg, kMessageColor);
    addButton(client, 5, 60, DEVEL_ID_RESET_BUTTON, "Reset");
    return devScreen;
}

void executeCommand(void) {
    FRAMEWIN_Minimize(devScreen);
    const int32_t minimum = 0, maximum = kLastCode, step = 1;
    char result[NUMDLG_TEXT_SIZE] = "";
    if (CreateNumDialog("Command ID:", VMT_DINT, &minimum, &maximum, &step, result, helpTextParser,
                        0, NUMDLG_NORMAL) != 0) {
        return;
    }
    const int code = parseCode(result);
    if (code < 0) {
        return;
    }
    const CodeInfo& row = debugCodes[code];
    if (row.intCallFunction != nullptr) {
        row.intCallFunction(code);
    } else if (row.vdCallFunction != nullptr) {
        row.vdCallFunction();
    }
    FRAMEWIN_Restore(devScreen);
}

char* helpTextParser(void) {
    if (parsedText.empty()) {
        for (int i = 0; i <= kLastCode; i++) {
            parsedText += std::to_string(i) + ": " + debugCodes[i].description + "\n";
        }
    }
    return parsedText.data();
}

void develScreen_setPlainFace(GUI_HWIN button) {
    // Unpressed, pressed and disabled.
    constexpr GUI_COLOR kFace[BUTTON_CI_NUM] = {0xD0D0D0, 0xA0A0A0, 0xE8E8E8};
    constexpr GUI_COLOR kText[BUTTON_CI_NUM] = {0x000000, 0x000000, 0x808080};
    BUTTON_SetSkinClassic(button);
    for (unsigned i = 0; i < BUTTON_CI_NUM; i++) {
        BUTTON_SetBkColor(button, i, kFace[i]);
        BUTTON_SetTextColor(button, i, kText[i]);
    }
}

void multibuf(int code) { WM_MULTIBUF_Enable(code); }

void openKb(int code) {
    (void)code;
    TEXT_SetText(debugMsg, "");
}

void showCANDebugScreen(void) {
    if (isOpen(canWin, DEVEL_ID_CAN_WINDOW)) {
        WM_DeleteTimer(canTimer);
        WM_DeleteWindow(canWin);
        canTimer = 0;
        canWin = 0;
        return;
    }
    constexpr int kX = 105, kY = 0, kW = 300, kH = 272;
    canWin = createFrame(kX, kY, kW, kH, DEVEL_ID_CAN_WINDOW, "CAN Info", canDebugText);
    if (canWin != 0) {
        canTimer = WM_CreateTimer(WM_GetClientWindow(canWin), 0, kCanFirstPeriodMs, 0);
    }
}
