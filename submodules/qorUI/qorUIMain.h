#pragma once
// UI task: the one task that runs the GUI kit.

#include "AlarmStatSync.h"
#include "posixOs.h"
#include "vmcontext.h"
#include "vmInterface.h"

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

// Update command types that the touch port posts.
constexpr uint8_t UPDATE_SCREENSAVER = 6; // screen-saver status in arguments.msg.message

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

// The UI update queue of updateCommand items (null until created: posts are refused).
extern xQueueHandle vmQueue;

// The UI's client context of the variable manager.
extern vm_tContext uiContext;

// Posts an update of type cbt for tdap to vmQueue without waiting (nothing
// for a null DAP or a missing queue).
void sendDAPCbToQueue(const tDAP* tdap, uint8_t cbt, int force);

// Asks the UI task to re-read the user level and rebuild the active screen
// at its next loop pass; callable from any task.
void qorUI_requestRefresh(void);
// Posts a window message to the control targetID of the active screen (any task).
void sendWMMessageFromExtern(int32_t sourceID, int32_t targetID, int32_t message,
                             int32_t arguments);

// Entry of the task "ui_main" (param is not looked at); never returns.
void qorUIMain(void* param);
