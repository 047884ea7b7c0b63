// The UI task on this board: the port registers its hooks, then the task runs.

#include "z7kt-uiTask.h"

#include "qorUIMain.h"
#include "z7kt-port.h"

void z7ktPort_registerWithUi(void) { qorUI_setPortHooks({verifyUIFiles, checkFirstRun}); }

void z7ktPort_uiTask(void* param) {
    z7ktPort_registerWithUi();
    qorUIMain(param);
}
