#pragma once
// UI task: the one task that runs the GUI kit.

#include "AlarmStatSync.h"
#include "uiDefTypes.h"
#include "uiLoaders.h"
#include "uiQueue.h"
#include "vmHelper.h"
#include "vmcontext.h"
#include "posixOs.h"
#include "vmInterface.h"

#include <atomic>
#include <cstdint>

// The sender of the start sequence's write-backs; nothing sets it.
extern xTaskHandle qorUITask;
// Raised by other tasks, consumed by the UI task.
extern std::atomic<uint8_t> hasListUpdate;
extern std::atomic<uint8_t> hasSkinUpdate;
extern std::atomic<uint8_t> hasLangUpdate;
extern std::atomic<uint8_t> hasCommandUpdate;

// Functions the start sequence calls through this table, so that tests can
// answer for them; qorUI_defaultServices() holds the real ones.
typedef struct {
    int (*loadUIDef)(const sQorApp** app);
    int (*setLang)(uint8_t lang);
    int (*setSkin)(uint8_t skin);
    vm_eRet (*getListLength)(vm_tContext ctx, uint8_t listID, uint8_t type, int* length);
    const char* (*buildDate)(void);
    xQueueHandle (*createQueue)(unsigned long length, unsigned long itemSize);
} sUiServices;
extern sUiServices uiServices;
const sUiServices& qorUI_defaultServices(void);

// What the board's port does in the start sequence: it checks the UI files
// and, once the definition is loaded, runs the first-run check (given the
// start tick). The port registers them before the task starts; qorUI_start
// skips a null member.
typedef struct {
    void (*verifyFiles)(void);
    int (*firstRun)(portTickType startTime);
} sUiPortHooks;
void qorUI_setPortHooks(sUiPortHooks hooks);

// Entry of the task "ui_main" (param is not looked at): qorUI_start, then
// qorUI_loopPass for ever.
void qorUIMain(void* param);
// The start sequence: 0 done; -1 after a fatal error requested the board
// reset (which ends the process unless a test replaced the reset hook).
int qorUI_start(void);
// One pass of the GUI loop: kit steps and one batch of updates. When
// nothing was to do, the pass sleeps until an item arrives in the queue or
// the kit's next timer is due, at most 500 ms, and returns 1; else 0.
int qorUI_loopPass(void);
// The same pass without its sleep, published in the probe: 1 when it found
// nothing to do. For harnesses that drive the loop on a fake tick and decide
// themselves how time goes on.
int qorUI_loopStep(void);

// One batch of at most 10 queued updates, for the idle hooks of modal loops:
// 1 when at least one was handled, else 0.
int execVMUpdate(void);
// Handles one update.
void processVMUpdate(updateCommand* newCommand);
// The idle pass of modal system dialogs (qorUI_start registers it with
// them): one batch of updates, then the probe.
void execVMUpdateDialog(void);

// Callbacks of the variable manager, the list task and user management:
// they raise the task's flags and post to the queue.
// The list task has a value callback of the same name, hence the namespace.
namespace ui {
void vmVarCallback(const tDAP* tdap, uint8_t changed, void* sender);
} // namespace ui
void vmInfoCallback(const tDAP* tdap, uint8_t infoId, void* sender);
void vmUnitCallback(uint16_t unitid, uint8_t status, void* sender);
void listInfoCallback(void);
void umListInfoCallback(vm_tUserId userId);

// Full-screen message: type 1 "CRITICAL ERROR: ", else "WARNING: "; shown
// for 10 s.
void uiMessage(const char* error, int type);
// uiMessage with type 1, then the board reset.
void uiBailout(const char* error);
// The boot text on the bare display.
void showLoadingScreen(void);

#ifdef QOR_TEST_BUILD
// Deletes the queue and clears the task's state (flags, counters,
// definition, services) so that the next qorUI_start begins afresh.
void qorUI_testReset(void);
#endif
