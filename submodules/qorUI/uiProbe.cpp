// The UI task's snapshot for the end-to-end harnesses.

#include "uiProbe.h"

#include "AlarmStatSync.h"
#include "DevelScreen.h"
#include "FRAMEWIN.h"
#include "MESSAGEBOX.h"
#include "logWindow.h"
#include "popupActions.h"
#include "posixOsQueue.h"
#include "qorUIMain.h"
#include "showScreen.h"
#include "uiProbeTexts.h"

sUiProbe uiProbe;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// What the open modal dialog, box or screen covers (UIPROBE_NONE: nothing);
// only the UI task writes it.
uint8_t modalSystem = UIPROBE_NONE;
uiProbeMessageBoxFp messageBox = GUI_MessageBoxEx;

// The developer windows stay on the desktop beside the screens.
struct DesktopWindow {
    int id;
    eUiProbeSystem system;
};
const DesktopWindow kDesktopWindows[] = {
    {DEVEL_ID_WINDOW, UIPROBE_DEBUG},
    {DEVEL_ID_CAN_WINDOW, UIPROBE_CAN},
    {LOG_ID_WINDOW, UIPROBE_LOG},
};

eUiProbeSystem systemOfWindow(WM_HWIN window) {
    for (const DesktopWindow& known : kDesktopWindows) {
        if (WM_GetId(window) == known.id) {
            return known.system;
        }
    }
    return UIPROBE_NONE;
}

// The topmost developer window that is shown and not minimised.
eUiProbeSystem desktopSystem() {
    eUiProbeSystem top = UIPROBE_NONE;
    for (WM_HWIN child = WM_GetFirstChild(WM_GetDesktopWindow()); child != 0;
         child = WM_GetNextSibling(child)) {
        const eUiProbeSystem system = systemOfWindow(child);
        if (system != UIPROBE_NONE && WM_IsVisible(child) && !FRAMEWIN_IsMinimized(child)) {
            top = system;
        }
    }
    return top;
}

int32_t shownScreenId() {
    if (activeScreen < 1 || Application == nullptr ||
        activeScreenIndex >= Application->numOfScreens) {
        return UIPROBE_NO_ID;
    }
    return Application->screens[activeScreenIndex].screenID;
}

// Popups are children of the screen; later siblings lie above earlier ones.
int32_t topPopupId() {
    if (activeScreen < 1) {
        return UIPROBE_NO_ID;
    }
    int32_t top = UIPROBE_NO_ID;
    for (WM_HWIN child = WM_GetFirstChild(activeScreen); child != 0;
         child = WM_GetNextSibling(child)) {
        const int id = WM_GetId(child) - POPUP_WINDOW_ID_BASE;
        if (id >= 0 && id <= 0xFF && WM_IsVisible(child)) {
            top = id;
        }
    }
    return top;
}

} // namespace

void uiProbe_publishPass(bool idle) {
    uiProbe.screen.store(shownScreenId(), kRelaxed);
    uiProbe.popup.store(topPopupId(), kRelaxed);
    const int length = vmQueue != nullptr ? posixOs_queue_get_num_messages(vmQueue) : 0;
    uiProbe.queueLength.store(length > 0 ? static_cast<uint32_t>(length) : 0, kRelaxed);
    uiProbe.queueOverflow.store(uiQueueOverflow.load(kRelaxed), kRelaxed);
    uiProbe.idle.store(idle, kRelaxed);
    uiProbe.alarms.store(alarmStat_getAlarm(0, 0, nullptr), kRelaxed);
    if (modalSystem == UIPROBE_NONE) {
        uiProbe.system.store(desktopSystem(), kRelaxed);
    }
    uiProbe_serveTexts();
    // Last, so that a reader who sees the new count sees this pass's values.
    uiProbe.passes.fetch_add(1, std::memory_order_release);
}

sUiProbeSystem uiProbe_enterSystem(eUiProbeSystem system, int32_t base, int32_t variant) {
    const sUiProbeSystem previous{modalSystem, uiProbe.dialogBase.load(kRelaxed),
                                  uiProbe.dialogVariant.load(kRelaxed)};
    modalSystem = system;
    uiProbe.dialogBase.store(base, kRelaxed);
    uiProbe.dialogVariant.store(variant, kRelaxed);
    uiProbe.system.store(system, kRelaxed);
    return previous;
}

void uiProbe_leaveSystem(sUiProbeSystem previous) {
    modalSystem = previous.system;
    uiProbe.dialogBase.store(previous.base, kRelaxed);
    uiProbe.dialogVariant.store(previous.variant, kRelaxed);
    uiProbe.system.store(previous.system, kRelaxed);
}

int uiProbe_messageBox(const char* caption, const char* message, const char* accept,
                       const char* decline, int flags) {
    const sUiProbeSystem previous = uiProbe_enterSystem(UIPROBE_MESSAGE_BOX);
    const int answer = messageBox(caption, message, accept, decline, flags);
    uiProbe_leaveSystem(previous);
    return answer;
}

void uiProbe_setMessageBox(uiProbeMessageBoxFp box) {
    messageBox = box != nullptr ? box : GUI_MessageBoxEx;
}

#ifdef QOR_TEST_BUILD
void uiProbe_testReset(void) {
    modalSystem = UIPROBE_NONE;
    uiProbe.passes.store(0);
    uiProbe.screen.store(UIPROBE_NO_ID);
    uiProbe.popup.store(UIPROBE_NO_ID);
    uiProbe.system.store(UIPROBE_NONE);
    uiProbe.dialogBase.store(UIPROBE_NO_ID);
    uiProbe.dialogVariant.store(UIPROBE_NO_ID);
    uiProbe.queueLength.store(0);
    uiProbe.queueOverflow.store(0);
    uiProbe.idle.store(false);
    uiProbe.alarms.store(0);
    uiProbe_testResetTexts();
}
#endif
