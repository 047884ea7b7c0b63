#pragma once
// Recording fakes of the services later modules provide (click-action
// engine, VM events, hotlink manager, permissions, screen saver, settings,
// alarms, calibration, system screens, help dialogs): put into the modules'
// entry tables before the tests run, or, for modules nothing else of the
// test binary pulls into the link, defined in their place.

#include "WM.h"
#include "vmInterface.h"

#include <functional>
#include <string>
#include <vector>

// One run of an action list: the row's id (-1 none), the call code or
// repeat count, the notification code (-1 no message), the first entry's
// action and argument.
struct ActionRun {
    int widgetId;
    int call;
    int notification;
    uintptr_t action;
    const void* args;
};

struct UiServiceFakes {
    int permission = 0;              // vmh_getCurrentPermission's answer
    int calibrateAnswer = -1;        // openCalibrateScreen's answer
    std::vector<std::string> calls;  // service calls in order ("configVMEvents -2", ...)
    std::vector<ActionRun> notified; // processAllCARecursive
    std::vector<ActionRun> coded;    // processAllCARecursiveCode
    std::vector<int> screenSaver;    // setScreenSaverStatus
    std::vector<tDAP> valueUpdates;  // vmh_processVMUpdate of type 0
    int develScreens = 0;
    int busConfigResult = 0; // processAllCARecursiveCode's answer for code -3
    // Runs inside processVMEvents when set (a VM event's actions).
    std::function<void(const tDAP*)> onVmEvents;
    // Runs inside vmSkinVarHelper when set.
    std::function<void()> onSkin;
};

UiServiceFakes& uiFakes();
// Puts the fakes into the modules' entry tables (done before main).
void uiFakesInstall();
void uiFakesReset();
// How often a call was recorded.
int uiFakesCount(const std::string& call);
