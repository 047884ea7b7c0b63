// Stand-ins for UI services that are not built yet; each answers safely.

#include "MESSAGEBOX.h"
#include "ScreenSaver.h"
#include "calibration.h"
#include "qorUIMain.h"
#include "vmUiHelper.h"

// The UI update queue: not created, so every post is refused.
xQueueHandle vmQueue = nullptr;

// The screen saver: always awake.
std::atomic<uint8_t> stdbyStatus{0};

// The touch calibration: no calibration took place.
int calibrateOnBoot(portTickType) { return 0; }

// The message box: shows nothing and declines, so nothing is ever reset silently.
int GUI_MessageBoxEx(const char*, const char*, const char*, const char*, int) { return 1; }

// The language texts of the UI: none, so callers use their fallback texts.
int ui_getLDString(uint8_t, uint16_t, char*, int) { return -1; }
