// Screen saver of the UI: standby timer, display switching, saver screens.

#include "ScreenSaver.h"

#include "display.h"
#include "popupActions.h"
#include "uiLoaders.h"
#include "uiQueue.h"
#include "showScreen.h"
#include "vmAssert.h"
#include "vmHelper.h"

std::atomic<uint8_t> stdbyStatus{0};

namespace {

// The settings, function group 80.
constexpr tDAP kDuration = {0, 80, 0, 50};     // standby time in minutes, 0 none
constexpr tDAP kMode = {0, 80, 0, 51};         // screen-saver mode
constexpr tDAP kSleepAtNight = {0, 80, 0, 52}; // non-zero: dark at night
constexpr tDAP kIsDay = {0, 80, 1, 5};         // non-zero by day
constexpr tDAP kIsDisabled = {0, 80, 1, 6};    // 1 while the saver switched the display off

constexpr uint32_t MS_PER_MINUTE = 60000;
constexpr int STATUS_WAKE = 0;
constexpr int STATUS_STANDBY = 1;
constexpr int STATUS_STANDBY_RESTART = 2;
// Mode ranges: 1 display off; 2-11 display off behind a saver screen; 12-21
// saver screen; 22-31 saver screen and popup; 0 and above 31 nothing.
constexpr uint8_t MODE_DISPLAY_OFF = 1;
constexpr uint8_t MODE_OFF_SCREEN_FIRST = 2;
constexpr uint8_t MODE_SCREEN_FIRST = 12;
constexpr uint8_t MODE_POPUP_FIRST = 22;
constexpr uint8_t MODE_LAST = 31;
// A saver entry that names no screen or popup.
constexpr uint8_t SAVER_ENTRY_NONE = 255;

xTimerHandle osCreate(const char* name, portTickType period, unsigned long autoReload,
                      tmrTIMER_CALLBACK callback) {
    return posixOs_timer_create(name, period, autoReload, nullptr, callback);
}
int osStart(xTimerHandle timer) { return posixOs_timer_start(timer, 0); }
int osDelete(xTimerHandle timer) { return posixOs_timer_delete(timer, 0); }
const ssTimerOps kOsTimers = {osCreate, osStart, osDelete};

const ssTimerOps* timerOps = &kOsTimers;
int (*displaySwitch)(uint8_t cmd, void* args) = DISP_Ioctl;
xTimerHandle standbyTimer = nullptr;
bool settingsBound = false;

// Through the variable manager's lock: other tasks write these settings.
uint8_t readSetting(const tDAP& dap) {
    uint8_t value = 0;
    (void)getVMValueSized(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId, &value,
                          sizeof value);
    return value;
}

void requireSetting(const tDAP& dap, VariableType type, const char* name) {
    VM_ASSERT(getLocalValuePtr(dap.UnitId, dap.FunctionGroup, dap.FunctionNr, dap.VariableId,
                               type) != nullptr,
              name);
}

void writeDisabled(uint8_t value) {
    (void)setVMValueSized(kIsDisabled.UnitId, kIsDisabled.FunctionGroup, kIsDisabled.FunctionNr,
                          kIsDisabled.VariableId, &value, sizeof value, nullptr);
}

void screenSaver_sleep(int status) {
    if (status != STATUS_WAKE) {
        (void)displaySwitch(DISP_OFF, nullptr);
        writeDisabled(1);
        return;
    }
    (void)displaySwitch(DISP_ON, nullptr);
    if (readSetting(kIsDisabled) == 1) {
        writeDisabled(0);
    }
}

// A saver entry reached while a modal loop (a keypad) runs is held until
// the loop has ended: a screen shown now would wait for the loop anyway,
// and its popup would open over the screen that is about to go. The wake
// touch given in that dialog cancels it: the operator is active.
constexpr int NO_HELD_ENTRY = -1;
int heldEntry = NO_HELD_ENTRY;
bool heldWithPopup = false;

void wake() {
    vmh_userAction();
    resetStandbyTimer();
}

// An entry of 255 names nothing: showScreen(255) would navigate back.
void showEntry(int entry, bool withPopup) {
    if (qorUI_inNestedBatch() != 0) {
        heldEntry = entry;
        heldWithPopup = withPopup;
        return;
    }
    const sQorScreenSaverCfg& cfg = Application->config.screensaverCfg;
    if (cfg.screens[entry] != SAVER_ENTRY_NONE) {
        showScreen(cfg.screens[entry]);
    }
    if (withPopup && cfg.popups[entry] != SAVER_ENTRY_NONE) {
        (void)createPopup(cfg.popups[entry]);
    }
}

// Status 0 wakes; 1 shows the entry; 2 shows it, wakes and shows the screen again.
void runEntry(int status, int entry, bool withPopup) {
    if (status == STATUS_WAKE) {
        wake();
        return;
    }
    showEntry(entry, withPopup);
    if (status == STATUS_STANDBY_RESTART) {
        wake();
        showEntry(entry, false);
    }
}

// The saver screens and popups of modes 12-31.
void showSaverScreens(int status, uint8_t mode) {
    if (mode >= MODE_SCREEN_FIRST && mode < MODE_POPUP_FIRST) {
        runEntry(status, mode - MODE_SCREEN_FIRST, false);
    } else if (mode >= MODE_POPUP_FIRST && mode <= MODE_LAST) {
        runEntry(status, mode - MODE_POPUP_FIRST, true);
    }
}

bool nightSleepApplies(uint8_t mode) {
    return readSetting(kSleepAtNight) != 0 && (mode == 0 || mode >= MODE_SCREEN_FIRST);
}

void nightSleep(int status, uint8_t mode) {
    if (status == STATUS_STANDBY && readSetting(kIsDay) == 0) {
        (void)displaySwitch(DISP_OFF, nullptr);
    } else if (status == STATUS_WAKE) {
        (void)displaySwitch(DISP_ON, nullptr);
    }
    showSaverScreens(status, mode);
}

void displayOff(int status, uint8_t mode) {
    screenSaver_sleep(status);
    if (mode == MODE_DISPLAY_OFF) {
        if (status == STATUS_WAKE) {
            wake();
        } else if (status == STATUS_STANDBY_RESTART) {
            wake();
            showEntry(0, false);
        }
        return;
    }
    runEntry(status, mode - MODE_OFF_SCREEN_FIRST, false);
}

} // namespace

void screenSaver_setTimerOps(const ssTimerOps* ops) {
    timerOps = ops != nullptr ? ops : &kOsTimers;
}

void screenSaver_setDisplaySwitch(int (*displayIoctl)(uint8_t cmd, void* args)) {
    displaySwitch = displayIoctl != nullptr ? displayIoctl : DISP_Ioctl;
}

void resetStandbyTimer(void) {
    if (standbyTimer != nullptr) {
        (void)timerOps->remove(standbyTimer);
        standbyTimer = nullptr;
    }
    const uint8_t minutes = readSetting(kDuration);
    if (minutes == 0) {
        return;
    }
    standbyTimer = timerOps->create("stdby", minutes * MS_PER_MINUTE, 0, screensaverCBToQueue);
    if (standbyTimer != nullptr) {
        (void)timerOps->start(standbyTimer);
    }
}

namespace {

void initSaver(void) {
    requireSetting(kMode, VMT_LIST, "screenSaverMode");
    requireSetting(kDuration, VMT_BYTE, "screenSaverDuration");
    requireSetting(kSleepAtNight, VMT_LIST, "sleepAtNight");
    requireSetting(kIsDay, VMT_LIST, "isDay");
    requireSetting(kIsDisabled, VMT_BYTE, "isDisabled");
    settingsBound = true;
    resetStandbyTimer();
    cbUnion cb{};
    cb.varCb = isDayCb;
    (void)vmh_registerVMCb(VMH_CB_VALUE, cb);
}

void setSaverStatus(int status) {
    stdbyStatus.store(static_cast<uint8_t>(status));
    if (!settingsBound) {
        return;
    }
    if (status == STATUS_WAKE) {
        heldEntry = NO_HELD_ENTRY;
    }
    const uint8_t mode = readSetting(kMode);
    if (nightSleepApplies(mode)) {
        nightSleep(status, mode);
    } else if (mode >= MODE_DISPLAY_OFF && mode < MODE_SCREEN_FIRST) {
        displayOff(status, mode);
    } else {
        showSaverScreens(status, mode);
    }
}

void showHeld(void) {
    if (heldEntry == NO_HELD_ENTRY || qorUI_inNestedBatch() != 0 || Application == nullptr) {
        return;
    }
    const int entry = heldEntry;
    heldEntry = NO_HELD_ENTRY;
    showEntry(entry, heldWithPopup);
}

} // namespace

void isDayCb(tDAP* dap, int /*status*/, void* /*argument*/) {
    if (!settingsBound || dap == nullptr || tDAPcmp(dap, &kIsDay) != 0 ||
        !nightSleepApplies(readSetting(kMode))) {
        return;
    }
    if (readSetting(kIsDay) != 0) {
        (void)displaySwitch(DISP_ON, nullptr);
    } else if (stdbyStatus.load() != 0) {
        (void)displaySwitch(DISP_OFF, nullptr);
    }
}

#ifdef QOR_TEST_BUILD
void screenSaver_testReset(void) {
    if (standbyTimer != nullptr) {
        (void)timerOps->remove(standbyTimer);
        standbyTimer = nullptr;
    }
    settingsBound = false;
    heldEntry = NO_HELD_ENTRY;
    stdbyStatus.store(0);
}
#endif

namespace {

constexpr sScreenSaverEntries SAVER_ENTRIES = {initSaver, setSaverStatus, showHeld};

} // namespace

sScreenSaverEntries screenSaverEntries = SAVER_ENTRIES;

const sScreenSaverEntries& screenSaver_defaultEntries(void) { return SAVER_ENTRIES; }

void initScreenSaver(void) { screenSaverEntries.init(); }

void setScreenSaverStatus(int status) { screenSaverEntries.setStatus(status); }

void screenSaver_showHeld(void) { screenSaverEntries.showHeld(); }
