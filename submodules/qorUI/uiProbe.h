#pragma once
// A read-only snapshot of the UI task after each pass of its loop, for the
// end-to-end harnesses that drive the panel from outside: what is shown, how
// full the update queue is, whether the kit had nothing left to do and how
// many alarms the alarm status holds. The UI task writes it with a few
// relaxed stores; anyone may read it.

#include <atomic>
#include <cstdint>

// What covers the screens: nothing, a system dialog or a system screen.
enum eUiProbeSystem : uint8_t {
    UIPROBE_NONE = 0,
    UIPROBE_DIALOG = 1, // base and variant say which
    UIPROBE_CALIBRATION = 2,
    UIPROBE_DEBUG = 3,
    UIPROBE_CAN = 4,
    UIPROBE_LOG = 5,
    UIPROBE_TOUCH_DEBUG = 6,
    UIPROBE_MESSAGE_BOX = 7,
};

inline constexpr int UIPROBE_NO_ID = -1;

struct sUiProbe {
    std::atomic<uint32_t> passes{0};
    std::atomic<int32_t> screen{UIPROBE_NO_ID}; // the shown screen's id
    std::atomic<int32_t> popup{UIPROBE_NO_ID};  // the topmost open popup's id
    std::atomic<uint8_t> system{UIPROBE_NONE};
    std::atomic<int32_t> dialogBase{UIPROBE_NO_ID};
    std::atomic<int32_t> dialogVariant{UIPROBE_NO_ID};
    std::atomic<uint32_t> queueLength{0};
    std::atomic<uint32_t> queueOverflow{0}; // uiQueueOverflow
    std::atomic<bool> idle{false};          // the last pass found nothing to do
    std::atomic<int32_t> alarms{0};         // the alarm status's active alarms, every level
};

extern sUiProbe uiProbe;

// What was open before uiProbe_enterSystem, for uiProbe_leaveSystem.
struct sUiProbeSystem {
    uint8_t system;
    int32_t base;
    int32_t variant;
};

// What the open modal dialog, box or screen covers (UIPROBE_NONE: nothing).
eUiProbeSystem uiProbe_modalSystem(void);

// A system dialog or screen opens (its loop runs until it closes); returns
// what it covers, to be restored when it closes.
sUiProbeSystem uiProbe_enterSystem(eUiProbeSystem system, int32_t base = UIPROBE_NO_ID,
                                   int32_t variant = UIPROBE_NO_ID);
void uiProbe_leaveSystem(sUiProbeSystem previous);
// A kit message box (GUI_MessageBoxEx; the UI's loop stands still while it
// waits), shown in the probe while open; returns the kit's answer.
int uiProbe_messageBox(const char* caption, const char* message, const char* accept,
                       const char* decline, int flags);
// The box uiProbe_messageBox opens (null: the kit's GUI_MessageBoxEx), so
// that tests can answer it.
typedef int (*uiProbeMessageBoxFp)(const char* caption, const char* message, const char* accept,
                                   const char* decline, int flags);
void uiProbe_setMessageBox(uiProbeMessageBoxFp box);

#ifdef QOR_TEST_BUILD
void uiProbe_testReset(void);
#endif
