#pragma once
// The UI update queue: the items other tasks and the UI's helpers post for
// the UI task, the producers that post them without waiting, and whether a
// modal loop is handling them. The UI task creates the queue and takes the
// items (qorUIMain.h).

#include "AlarmStatSync.h"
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

// Posts without waiting; a refusal of the full queue is counted in
// uiQueueOverflow. Before the queue exists the item is dropped.
void uiQueue_post(const updateCommand& command);

// Producers of the queue; each posts without waiting and drops what a full
// queue refuses (counted in uiQueueOverflow, except window messages).
void sendDAPCbToQueue(const tDAP* tdap, uint8_t cbt, uint8_t force);
void screensaverCBToQueue(xTimerHandle timer);
void screensaver2CBToQueue(void);
void sendWMMessageFromExtern(int32_t sourceID, int32_t targetID, int32_t message,
                             int32_t arguments);

// Wakes the idle UI task for work that reached it outside the queue (a
// touch, a flag); callable from any task, never blocks.
void qorUI_wake(void);

// Asks the UI task to re-read the user level and rebuild the active screen
// at its next loop pass; callable from any task.
void qorUI_requestRefresh(void);
// 1 once after qorUI_requestRefresh (the UI task takes the request), else 0.
int uiQueue_takeRefreshRequest(void);

// The UI task's modal loops mark the batches they handle from their idle
// hooks; qorUI_inNestedBatch is 1 while one runs: the screen must not be
// deleted or rebuilt then.
void uiQueue_beginNestedBatch(void);
void uiQueue_endNestedBatch(void);
int qorUI_inNestedBatch(void);

#ifdef QOR_TEST_BUILD
// Deletes the queue and clears the overflow count, the nesting and the
// refresh request.
void uiQueue_testReset(void);
#endif
