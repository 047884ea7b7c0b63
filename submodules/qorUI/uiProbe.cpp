// The UI task's snapshot for the end-to-end harnesses.

#include "uiProbe.h"

#include "MESSAGEBOX.h"
#include "uiProbeTexts.h"

// Holds the shared snapshot and keeps its account of modal dialogs, boxes and screens.
// uiProbe_enterSystem publishes the one that opens and returns what it covers; the caller keeps
// that value and hands it to uiProbe_leaveSystem, so nested modals unwind like a stack and must
// close in reverse order. uiProbe_messageBox wraps a blocking box in that pair.
sUiProbe uiProbe;

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

// What the open modal dialog, box or screen covers (UIPROBE_NONE: nothing);
// only the UI task writes it.
uint8_t modalSystem = UIPROBE_NONE;
uiProbeMessageBoxFp messageBox = GUI_MessageBoxEx;

} // namespace

eUiProbeSystem uiProbe_modalSystem(void) { return static_cast<eUiProbeSystem>(modalSystem); }

sUiProbeSystem uiProbe_enterSystem(eUiProbeSystem system, int32_t base, int32_t variant) {
    // The system comes from modalSystem, not from uiProbe.system, which can also name a developer
    // window that is no modal and must not be restored as one.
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
    // The ids default to UIPROBE_NO_ID, so a box over a dialog with base 12 shows -1 until leaving
    // puts 12 back.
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
