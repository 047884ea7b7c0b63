#pragma once
// List task: keeps, for every list template, a sorted list of the functions
// (unit and function number) that belong to it, with flags for valid, active
// (present, or filter matched) and shown. Only the task "lists" changes the
// lists; everything that changes them arrives through its queue. Readers may
// call from any thread: each list has a lock that readers hold only while
// they count or copy entries.

#include <cstddef>
#include <cstdint>

#include "posixOs.h"
#include "vmDefTypes.h"
#include "vmInterface.h"

// One entry of a list instance.
typedef struct {
    uint16_t unitID;
    uint8_t flags;
    uint8_t Func;
} ListInstance;

// Entry flags.
constexpr uint8_t LIST_ENTRY_VALID = 0x01;
constexpr uint8_t LIST_ENTRY_ACTIVE = 0x02;
constexpr uint8_t LIST_ENTRY_SHOWN = 0x04;

// A free entry; free entries sort behind every valid one.
constexpr uint16_t LIST_FREE_UNIT = 65535;
constexpr uint8_t LIST_FREE_FUNC = 255;

// Element types of the readers: every valid entry, active entries, active
// and shown entries.
constexpr uint8_t LIST_TYPE_VALID = 1;
constexpr uint8_t LIST_TYPE_ACTIVE = 2;
constexpr uint8_t LIST_TYPE_SHOWN = 4;

// List modes (variable 500 + list id of (0, 89, 2)).
constexpr uint8_t LIST_MODE_ALL_SHOWN = 0;
constexpr uint8_t LIST_MODE_NONE_SHOWN = 1;
constexpr uint8_t LIST_MODE_FIXED_ENTRY = 2;

// The list task's queue.
constexpr unsigned long LIST_QUEUE_LENGTH = 100;

// Commands of the list task's queue.
enum eListCommand : uint8_t {
    LIST_CMD_UNIT_STATUS = 0,      // unitStatus: 1 on line, 0 off line
    LIST_CMD_REMOTE_FUNCTIONS = 1, // functionStatus: heap bitmap, freed by the task
    LIST_CMD_LOCAL_FUNCTIONS = 2,  // unit 0, the group
    LIST_CMD_LIST_MODE = 3,        // list id in unitID's low byte
    LIST_CMD_FIXED_ENTRY = 4,      // list id in unitID's low byte
    LIST_CMD_FILTER_VARIABLE = 5,  // filterVariable: the function and variable
};

// One item of the list task's queue.
typedef struct {
    uint16_t unitID;
    uint8_t functiongroup;
    uint8_t command; // eListCommand
    union {
        int unitStatus;
        uint8_t* functionStatus;
        struct {
            uint8_t function;
            uint16_t variableId;
        } filterVariable;
    } argument;
} listCommand;

typedef void (*tListCallback)(void);

// ---------------------------------------------------------------------------
// Readers (any thread)
// ---------------------------------------------------------------------------

// Entries of the type before the first invalid one; -1 unknown list; -3
// unknown type. A list whose task has not started reads as empty.
int getListLength(uint8_t listID, uint8_t type);
// 0 with the unit, group and function of the elementID-th entry (from 0) of
// that type; 1 unknown list or no such entry; 2 the unit's device type has no
// link in the template.
int getListElementContent(uint8_t listID, uint16_t elementID, uint8_t allowedType, uint16_t* unitID,
                          uint8_t* fgId, uint8_t* funcID);
// As getListElementContent into dap with VariableId = VarID; -1 null dap.
int getListElement(uint8_t listID, uint16_t elementID, uint8_t allowedType, uint16_t VarID,
                   tDAP* dap);
// Position of (unit, function) among the entries of indexType; -1 unknown
// list or the unit's linked group is not fgID; -2 no such entry (or it is no
// entry of that type), or no link; -3 unknown indexType.
int findListElement(uint8_t listID, uint16_t unitID, uint8_t fgID, uint8_t funcID,
                    uint8_t indexType);
// The list mode variable; 0 when it cannot be read.
uint8_t getListMode(uint8_t listID);
// The group the template lists for the unit's device type; -1 unknown list or no link.
int getFgForList(uint16_t unitId, uint8_t listId);
// 0 with the group of the template's first link of the unit's device type; 2 none.
int getFgFromDTLink(uint16_t unitID, uint8_t* fgId, const ListTemplate* list);
// Row of the template with that id, or -1.
int getListIndex(uint8_t listID);
// The template with that id, or null.
const ListTemplate* findList(uint8_t listID);
// Array position of the elementID-th entry whose flags hold every bit of
// upscaleStatus(status); the capacity when there are fewer; -1 when index is
// no template row.
int getIndexFromId(int index, uint16_t elementID, uint8_t status);
// The flag bits a type requires: 4 gives 7, 2 gives 3, any other stays.
uint8_t upscaleStatus(uint8_t status);
// Copies the valid entries (at most capacity) in order: the count; -1
// unknown list or null out.
int listCopyEntries(uint8_t listID, ListInstance* out, int capacity);
// Sets the function called after every remote function-status update.
void registerListCallback(tListCallback cb);
// Prints every list to standard output.
void listPrintContent();

// ---------------------------------------------------------------------------
// List-instance operations (the task's own; pure on the array)
// ---------------------------------------------------------------------------

void clearList(ListInstance* list, uint16_t numElements);
// Adds (unit, function) in key order or updates its flags (the shown bit
// kept); a full list drops a key behind every entry.
void addEntryToInstance(ListInstance* list, uint16_t numElements, uint16_t unitID, uint8_t Function,
                        uint8_t Flags);
// Frees every entry of the unit and closes the gaps.
void removeUnitFromInstance(ListInstance* list, uint16_t numElements, uint16_t unitID);
// 1 when a valid entry has the unit.
int checkIfUnitPresent(const ListInstance* list, uint16_t numElements, uint16_t unitID);
// Shows only the entry at elementIndex of the list at row listIndex; -1
// shows every valid entry.
void setVisibleFlag(int listIndex, int elementIndex);

// ---------------------------------------------------------------------------
// Callbacks that feed the queue
// ---------------------------------------------------------------------------

void listhelper_UnitUpdate(uint16_t unitId, uint8_t status, void* sender);
void listhelper_FunctionUpdate(uint16_t srcUnitId, uint8_t FG, uint8_t* status, int length);
void listhelper_LocalFunctionUpdate(uint8_t FG);
void vmVarCallback(const tDAP* dap, uint8_t additionalInfo, void* sender);
// Filter variables: on the list task's own thread the filter lists are
// updated at once, on any other thread the change is queued.
void listFilterVarChangedCb(const tDAP* dap, uint8_t varstatus, void* sender);

// ---------------------------------------------------------------------------
// The task
// ---------------------------------------------------------------------------

// The start delay in ms (0..999) from the board's CPU id (cpuIdResult 0:
// cpuIdText read as a number of any base), else from the host name
// (hostNameResult 0), else 0.
uint16_t listStartDelay(int cpuIdResult, const char* cpuIdText, int hostNameResult,
                        const char* hostName);

// The task's steps (its entry runs them; tests call them on their own
// thread, which then counts as the task's thread):
// Makes the lists, registers the callbacks, creates the queue. 0 done; 1
// nothing to keep (no template, or one of capacity 0).
int listTaskSetup();
// Waits delay ms, applies every list mode as at start and scans the local unit.
void listTaskFirstScan(uint16_t delay);
// Serves one queue item waiting at most wait ms: 1 served; 0 none; -1 an
// unknown command (the task ends).
int listTaskServe(portTickType wait);
// Sets the delay before a unit scan (the start delay).
void listTaskSetScanDelay(uint16_t delay);

// Entry of the task "lists" (param is not looked at).
void listTask(void* param);

#ifdef QOR_TEST_BUILD
// Test builds: frees the lists and the queue and forgets the registrations.
void listTestReset();
// Called with the list id after every change of a list's array.
void listTestSetChangeObserver(void (*observer)(uint8_t listID));
// The task's queue (null before the set-up).
xQueueHandle listTestQueue();
#endif
