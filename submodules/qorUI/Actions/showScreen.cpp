// Navigation between screens: admission, history, creation and deletion of
// a screen's controls, and the navigation click actions.

#include "showScreen.h"

#include "FRAMEWIN.h"
#include "WINDOW.h"
#include "calibration.h"
#include "controls.h"
#include "helpDLG.h"
#include "hotlinkHelper.h"
#include "popupActions.h"
#include "uiLoaders.h"
#include "uiQueue.h"
#include "screenCallbacks.h"
#include "skinHelper.h"
#include "vmDefTypes.h"
#include "vmEvent.h"
#include "vmHelper.h"

#include <cstdio>
#include <new>

uint8_t prevScreenHistory[SCREEN_HISTORY_SIZE] = {};
uint8_t prevScreenPos = 0;

namespace {

// Create flags of screen frames: shown (the other bit is accepted without effect).
constexpr U32 SCREEN_CREATE_FLAGS = WM_CF_SHOW | WM_CF_ACCEPTED;
// The list-length variables (0, 'Y', 2, list id) and the user level (0, 'Y', 0, 0).
constexpr uint8_t FG_USER = 89;
constexpr uint8_t FN_LISTS = 2;
constexpr uint16_t NO_SCREEN_VARIABLE = 65535;
// Data source kind of a DAP array.
constexpr uint8_t DS_DAP_ARRAY = 0;
// showPendingScreen's marker of a deferred refreshScreen.
constexpr int PENDING_NONE = -1;
constexpr int PENDING_REFRESH = 256;

const tDAP kUserLevelDap = {0, FG_USER, 0, 0};
// No screen variable: a navigation key must not set screen variable 0's limits.
const sDataSourceInfo userLevelSrc = {DS_DAP_ARRAY, 1, HL_NO_UNIT, &kUserLevelDap};

// One list-length variable and its data source per list template.
tDAP* listEntryDaps = nullptr;
sDataSourceInfo* listEntrySources = nullptr;

// True once a screen was built: before that there is no screen to leave.
bool screenEverBuilt = false;
int pendingTarget = PENDING_NONE;

// State of one navigation request.
struct Request {
    bool defaultTried = false;
    bool recordLeft = true; // false: the left screen is not recorded (it was refused)
};

bool buildListSources() {
    if (listEntryDaps != nullptr) {
        return true;
    }
    tDAP* daps = new (std::nothrow) tDAP[numLists > 0 ? numLists : 1];
    sDataSourceInfo* sources = new (std::nothrow) sDataSourceInfo[numLists > 0 ? numLists : 1];
    if (daps == nullptr || sources == nullptr) {
        delete[] daps;
        delete[] sources;
        return false;
    }
    for (uint16_t i = 0; i < numLists; ++i) {
        daps[i] = {0, FG_USER, FN_LISTS, systemListTemplates[i].listID};
        sources[i] = {DS_DAP_ARRAY, 1, NO_SCREEN_VARIABLE, &daps[i]};
    }
    listEntryDaps = daps;
    listEntrySources = sources;
    return true;
}

// Position of the list among the templates, -1 when it has none.
int listTemplateIndex(uint8_t listID) {
    for (uint16_t i = 0; i < numLists; ++i) {
        if (systemListTemplates[i].listID == listID) {
            return i;
        }
    }
    return -1;
}

bool mayShow(const sQorScreen* screen) {
    if (screen->accessLvl != 0 && screen->accessLvl > vmh_getCurrentPermission()) {
        return false;
    }
    return isScreenListAllowed(screen) != 0;
}

bool screenShown() { return activeScreen >= 1; }

// Id of the screen at activeScreenIndex; -1 before any screen was built.
int indexedScreenId() {
    if (!screenEverBuilt || Application == nullptr ||
        activeScreenIndex >= Application->numOfScreens) {
        return -1;
    }
    return Application->screens[activeScreenIndex].screenID;
}

// Records the screen being left. Leaving the default screen empties the
// history; a screen already in it drops everything above it; a full history
// records nothing.
void recordLeftScreen() {
    const int left = indexedScreenId();
    if (left < 0) {
        return;
    }
    if (left == Application->appDefaultScreen) {
        prevScreenPos = 0;
        return;
    }
    if (prevScreenPos >= SCREEN_HISTORY_SIZE) {
        return;
    }
    for (int i = 0; i < prevScreenPos; ++i) {
        if (prevScreenHistory[i] == left) {
            prevScreenPos = static_cast<uint8_t>(i + 1);
            return;
        }
    }
    prevScreenHistory[prevScreenPos++] = static_cast<uint8_t>(left);
}

// The next target after a refusal: the last history entry (removed), else
// the default screen once per request. False when nothing is left.
bool nextFallback(uint8_t* target, Request* request) {
    if (prevScreenPos > 0) {
        --prevScreenPos;
        *target = prevScreenHistory[prevScreenPos];
        return true;
    }
    if (request->defaultTried) {
        return false;
    }
    request->defaultTried = true;
    *target = Application->appDefaultScreen;
    return true;
}

void giveUp() {
    GUI_Clear();
    activeScreen = 0;
    std::puts("ui: no screen can be shown");
}

void buildScreen(const sQorScreen* screen, uint8_t index) {
    activeScreenIndex = index;
    screenEverBuilt = true;
    const WM_HWIN frame =
        FRAMEWIN_CreateEx(0, 0, LCD_GetXSize(), LCD_GetYSize(), WM_GetDesktopWindow(),
                          SCREEN_CREATE_FLAGS, 0, SCREEN_FRAME_ID, "", WindowCallback);
    activeScreen = frame;
    if (frame == 0) {
        std::puts("ui: screen window not created");
        return;
    }
    FRAMEWIN_SetBorderSize(frame, 0);
    FRAMEWIN_SetTitleVisibility(frame, 0);
    FRAMEWIN_SetMoveable(frame, 0);
    FRAMEWIN_SetResizeable(frame, 0);
    createWidgetsInWindow(screen->widgets, screen->numOfWidgets, WM_GetClientWindow(frame),
                          screen->screenID);
    configVMEvents(screen->events, screen->numOfVMEvents, CA_CALL_CREATE);
    processVMEvents(screen->events, screen->numOfVMEvents, nullptr);
}

void navigate(uint8_t target, Request* request);

// Back: shows the entry below the screen just left (recorded before), or
// the default screen.
void navigateBack(Request* request) {
    const uint8_t p = prevScreenPos;
    if (p <= 1) {
        prevScreenPos = 0;
        request->defaultTried = true;
        navigate(Application->appDefaultScreen, request);
    } else {
        prevScreenPos = static_cast<uint8_t>(p - 2);
        navigate(prevScreenHistory[p - 2], request);
    }
    // The nested navigation recorded the left screen once more.
    if (prevScreenPos != 0) {
        --prevScreenPos;
    }
}

void navigate(uint8_t target, Request* request) {
    for (;;) {
        if (target == Application->appDefaultScreen) {
            request->defaultTried = true;
        }
        const sQorScreen* screen = nullptr;
        uint8_t index = 0;
        if (target < SCREEN_ID_LIMIT) {
            if (findScreenByID(target, &screen, &index) != 0 || !mayShow(screen)) {
                // A refusal keeps a shown screen; without one the fallback goes on.
                if (screenShown() || !nextFallback(&target, request)) {
                    if (!screenShown()) {
                        giveUp();
                    }
                    return;
                }
                continue;
            }
        }
        (void)deleteOldScreen();
        if (target != indexedScreenId() && request->recordLeft) {
            recordLeftScreen();
        }
        GUI_Clear();
        if (target == SCREEN_ID_CALIBRATE) {
            activeScreen = openCalibrateScreen();
            if (activeScreen != -1) {
                return;
            }
        } else if (target == SCREEN_ID_BACK) {
            navigateBack(request);
            return;
        } else if (screen != nullptr) {
            buildScreen(screen, index);
            return;
        }
        // Calibration failed, or 251..254: no screen of that id is shown.
        if (!nextFallback(&target, request)) {
            giveUp();
            return;
        }
    }
}

// Targets of a navigation button: its screen record and the sources it
// watches (the user level and the list lengths of the target's lists).
int registerEntrySources(const sQorScreen* target, const sQorWidget* widget, GUI_HWIN control) {
    (void)vmh_registerManagedCallback(&userLevelSrc, screenEntryCb, widget, control,
                                      const_cast<sQorScreen*>(target));
    if (target->lists == nullptr || target->lists->listIDs == nullptr) {
        return 0;
    }
    if (listEntrySources == nullptr) {
        return -1;
    }
    for (uint8_t i = 0; i < target->lists->numListIDs; ++i) {
        const int entry = listTemplateIndex(target->lists->listIDs[i]);
        if (entry >= 0) {
            (void)vmh_registerManagedCallback(&listEntrySources[entry], screenEntryCb, widget,
                                              control, const_cast<sQorScreen*>(target));
        }
    }
    return 0;
}

int releaseEntrySources(const sQorScreen* target, GUI_HWIN control) {
    vmh_unregisterAllWidgetCallbacks(control);
    vmh_unregisterManagedDS(&userLevelSrc);
    if (target->lists == nullptr || target->lists->listIDs == nullptr ||
        listEntrySources == nullptr) {
        return 0;
    }
    for (uint8_t i = 0; i < target->lists->numListIDs; ++i) {
        const int entry = listTemplateIndex(target->lists->listIDs[i]);
        if (entry >= 0) {
            vmh_unregisterManagedDS(&listEntrySources[entry]);
        }
    }
    return 0;
}

} // namespace

int isScreenListAllowed(const sQorScreen* screen) {
    if (screen->lists == nullptr || screen->lists->listIDs == nullptr ||
        screen->lists->numListIDs == 0) {
        return 1;
    }
    if (!buildListSources()) {
        return 0;
    }
    for (uint8_t i = 0; i < screen->lists->numListIDs; ++i) {
        const int entry = listTemplateIndex(screen->lists->listIDs[i]);
        uint8_t length = 0;
        if (entry >= 0 &&
            getVMValueSized(0, FG_USER, FN_LISTS, listEntryDaps[entry].VariableId, &length,
                            sizeof(length)) == 0 &&
            length != 0) {
            return 1;
        }
    }
    return 0;
}

void showScreen(uint8_t screenID) {
    if (Application == nullptr) {
        return;
    }
    if (qorUI_inNestedBatch()) {
        pendingTarget = screenID;
        return;
    }
    Request request;
    navigate(screenID, &request);
}

void refreshScreen(void) {
    const int shown = indexedScreenId();
    if (shown < 0) {
        return;
    }
    if (qorUI_inNestedBatch()) {
        pendingTarget = PENDING_REFRESH;
        return;
    }
    const sQorScreen* screen = &Application->screens[activeScreenIndex];
    Request request;
    if (mayShow(screen)) {
        navigate(static_cast<uint8_t>(shown), &request);
        return;
    }
    // The user may no longer see it: leave it without recording it.
    (void)deleteOldScreen();
    GUI_Clear();
    uint8_t target = 0;
    if (!nextFallback(&target, &request)) {
        giveUp();
        return;
    }
    request.recordLeft = false;
    navigate(target, &request);
}

void showPendingScreen(void) {
    const int target = pendingTarget;
    pendingTarget = PENDING_NONE;
    if (target == PENDING_REFRESH) {
        refreshScreen();
    } else if (target != PENDING_NONE) {
        showScreen(static_cast<uint8_t>(target));
    }
}

int deleteOldScreen(void) {
    if (activeScreen < 1 || Application == nullptr ||
        activeScreenIndex >= Application->numOfScreens) {
        return 1;
    }
    for (uint8_t i = 0; i < Application->numOfPopups; ++i) {
        (void)deletePopup(Application->popups[i].popupID);
    }
    const sQorScreen* screen = &Application->screens[activeScreenIndex];
    configVMEvents(screen->events, screen->numOfVMEvents, CA_CALL_DELETE);
    if (screen->widgets != nullptr && screen->numOfWidgets > 0) {
        deleteScreenWidgets(screen->widgets, screen->numOfWidgets, activeScreen);
    }
    WM_DeleteWindow(activeScreen);
    activeScreen = 0;
    return 0;
}

// ---------------------------------------------------------------------------
// Click actions
// ---------------------------------------------------------------------------
int ca_showscreen_exec(const void* arg, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    showScreen(caArgByte(arg));
    return 1;
}

int ca_showscreen_init(const void* arg, int call, const sQorWidget* widget, WM_MESSAGE*, void**,
                       GUI_HWIN) {
    const GUI_HWIN control =
        widget != nullptr && activeScreen >= 1 ? WM_GetDialogItem(activeScreen, widget->ID) : 0;
    const sQorScreen* target = nullptr;
    if (findScreenByID(caArgByte(arg), &target, nullptr) != 0) {
        return -1;
    }
    (void)buildListSources();
    if (call == CA_CALL_CREATE) {
        return registerEntrySources(target, widget, control);
    }
    if (call == CA_CALL_DELETE) {
        return releaseEntrySources(target, control);
    }
    return -1;
}

int ca_prevscreen_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    showScreen(SCREEN_ID_BACK);
    return 1;
}

int ca_screenhelp_exec(const void*, int, const sQorWidget*, WM_MESSAGE*, void**, GUI_HWIN) {
    const int shown = indexedScreenId();
    if (shown < 0 || CreateScreenHelpDialog(static_cast<uint8_t>(shown)) == -1) {
        return -1;
    }
    return 1;
}

void screenEntryCb(uint8_t commandType, tDAP* dap, DataInfo*, GUI_HWIN handle, const void*,
                   void* args, const sDataSourceInfo*) {
    if (commandType != 0 || dap == nullptr || args == nullptr) {
        return;
    }
    if (mayShow(static_cast<const sQorScreen*>(args))) {
        WM_EnableWindow(handle);
    } else {
        WM_DisableWindow(handle);
    }
}

#ifdef QOR_TEST_BUILD
void showScreen_testReset(void) {
    activeScreen = 0;
    activeScreenIndex = 0;
    screenStatus = 0;
    prevScreenPos = 0;
    screenEverBuilt = false;
    pendingTarget = PENDING_NONE;
}
#endif
