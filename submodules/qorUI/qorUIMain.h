#pragma once
// UI task: the one task that runs the GUI kit.

#include "AlarmStatSync.h"
#include "uiDefTypes.h"
#include "vmcontext.h"
#include "posixOs.h"
#include "vmInterface.h"

#include <atomic>
#include <cstdint>

// A remote unit's new status (update type 2).
typedef struct {
    uint16_t unitID;
    uint8_t status;
} unitUpdateInfo;

// A window message from outside the UI task (update type 4); the screen-saver
// status of update type 6 travels in message.
typedef struct {
    int32_t targetID;
    int32_t sourceID;
    int32_t message;
    int32_t arguments;
} sWMMessage;

// Update command types of the UI queue (the numbers are the interface of the
// producers): a value, the properties or a unit's status changed; a window
// message; and those that the touch port posts.
constexpr uint8_t UPDATE_VALUE = 0;
constexpr uint8_t UPDATE_PROPERTY = 1;
constexpr uint8_t UPDATE_UNIT = 2;
// Wakes the idle loop for work that arrived outside the queue (a touch, a
// flag); the item itself is handled as nothing.
constexpr uint8_t UPDATE_WAKE = 3;
constexpr uint8_t UPDATE_WINDOW_MESSAGE = 4;
constexpr uint8_t UPDATE_SCREENSAVER = 6; // screen-saver status in arguments.msg.message
// Update command type of an alarm change (arguments.alarm).
constexpr uint8_t UPDATE_ALARM = 7;

// One item of the UI update queue, copied by value.
typedef struct {
    uint8_t commandType;
    union {
        tDAP dap;            // types 0 and 1
        unitUpdateInfo unit; // type 2
        sWMMessage msg;      // types 4 and 6
        AlarmData alarm;     // type 7
    } arguments;
} updateCommand;

// Capacity of the UI update queue.
inline constexpr unsigned long UI_QUEUE_LENGTH = 250;

// The UI update queue of updateCommand items (null until created: posts are refused).
extern xQueueHandle vmQueue;
// Items that producers could not post (a full queue).
extern std::atomic<uint32_t> uiQueueOverflow;
// The UI definition in use (set by the start sequence).
extern const sQorApp* Application;
// The UI's client context of the variable manager.
extern vm_tContext uiContext;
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
// Asks the UI task to re-read the user level and rebuild the active screen
// at its next loop pass; callable from any task.
void qorUI_requestRefresh(void);
// Wakes the idle UI task for work that reached it outside the queue (a
// touch, a flag); callable from any task, never blocks.
void qorUI_wake(void);
// 1 while a modal loop's idle hook handles updates: the screen must not be
// deleted or rebuilt then.
int qorUI_inNestedBatch(void);

// One batch of at most 10 queued updates, for the idle hooks of modal loops:
// 1 when at least one was handled, else 0.
int execVMUpdate(void);
// Handles one update.
void processVMUpdate(updateCommand* newCommand);

// Producers of the queue; each posts without waiting and drops what a full
// queue refuses (counted in uiQueueOverflow, except window messages).
void sendDAPCbToQueue(const tDAP* tdap, uint8_t cbt, uint8_t force);
// The list task has a value callback of the same name, hence the namespace.
namespace ui {
void vmVarCallback(const tDAP* tdap, uint8_t changed, void* sender);
} // namespace ui
void vmInfoCallback(const tDAP* tdap, uint8_t infoId, void* sender);
void vmUnitCallback(uint16_t unitid, uint8_t status, void* sender);
void listInfoCallback(void);
void umListInfoCallback(vm_tUserId userId);
void screensaverCBToQueue(xTimerHandle timer);
void screensaver2CBToQueue(void);
void sendWMMessageFromExtern(int32_t sourceID, int32_t targetID, int32_t message,
                             int32_t arguments);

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
