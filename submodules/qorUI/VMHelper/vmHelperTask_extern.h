#pragma once
// Requests to the VM helper task from any task.

#include "uiDefTypes.h"
#include "vmInterface.h"

#include <cstdint>

// Queues a command to the back of the helper's queue (waits at most 100 ms
// for its lock; a full queue refuses at once and counts in vmhQueueOverflow).
// On the helper task itself the command runs at once; without a queue nothing.
void vmh_queueHelper(uint8_t command, uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t dgID,
                     uint16_t varID, uint8_t* data);
// Posts a command without arguments to the front of the queue without waiting.
void addCmd(uint8_t code);

// Follows / stops following a variable (a remote one is then mirrored): a
// screen variable at once, any other through the helper.
void vmh_addHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender);
void vmh_remHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender);
// Hotlinks of display group ID of a function (ID = the group count: every variable).
void vmh_addDisplayGroupHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID);
void vmh_remDisplayGroupHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID);
// Where the four requests above go: vmh_defaultHotlinkRequests() holds the
// helper's own; tests that count the requests put theirs here.
typedef struct {
    void (*addHotlink)(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender);
    void (*remHotlink)(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender);
    void (*addDisplayGroupHotlink)(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID);
    void (*remDisplayGroupHotlink)(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID);
} sVmhHotlinkRequests;
extern sVmhHotlinkRequests vmhHotlinkRequests;
const sVmhHotlinkRequests& vmh_defaultHotlinkRequests(void);
// Hotlinks of frame frameID (4 entries) of the active variable list.
void vmh_addFrameHotlink(uint16_t frameID);
void vmh_remFrameHotlink(uint16_t frameID);
// Prepares the active variable list of a list control over ds (display
// group dgID, 65535 whole functions) and builds it a second later; drops it.
void vmh_initVarList(const sDataSourceInfo* ds, uint16_t dgID, int widgetID);
// The same for a list control just created: the list is built at once, and
// one of local functions is announced as soon as it is built.
void vmh_initVarListAtOnce(const sDataSourceInfo* ds, uint16_t dgID, int widgetID);
void vmh_removeVarList(void);

// Entries of the active variable list (any task): their number, -1 while
// there is no list; the DAP at pos, all bits set beyond the list.
int vmh_getNumActiveVars(void);
void vmh_getVarElement(int pos, tDAP* dst);
// Where the variable-list requests and reads above go:
// vmh_defaultVarListService() holds the helper's; tests of the list control
// put a table of their own here.
typedef struct {
    void (*addFrameHotlink)(uint16_t frameID);
    void (*remFrameHotlink)(uint16_t frameID);
    void (*initVarList)(const sDataSourceInfo* ds, uint16_t dgID, int widgetID);
    void (*initVarListAtOnce)(const sDataSourceInfo* ds, uint16_t dgID, int widgetID);
    void (*removeVarList)(void);
    int (*getNumActiveVars)(void);
    void (*getVarElement)(int pos, tDAP* dst);
} sVmhVarListService;
extern sVmhVarListService vmhVarListService;
const sVmhVarListService& vmh_defaultVarListService(void);

// The function-data receiver: property bytes (type 129) of a remote
// function, 3 per variable, go to the helper.
void prCallback(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint8_t cbType, uint16_t startDAP,
                const void* msgData, uint8_t length);
