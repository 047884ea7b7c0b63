#pragma once
// VM lists: one vmList per list template. When a remote unit comes on line
// or goes off line, each list adds or removes the hotlinks that its clients
// asked for on the functions of that unit that feed it. A list can also be
// copied out into a caller's buffer, unit by unit, in table order.

#include <cstdint>
#include <list>

#include "posixOs.h"
#include "vmDefTypes.h"
#include "vmInterface.h"

typedef uint8_t tListId;
typedef uint16_t tListSize;

typedef struct {
    uint16_t unitId;
    uint8_t fgId;
    uint8_t funId;
} tVMListEntry;

typedef struct {
    tVMListEntry* entries;
    tListSize buffersize;
} tListBuffer;

// Which functions vmlist_getList takes.
typedef enum {
    ListType_Valid = 0,    // every linked function
    ListType_Active = 1,   // function status non-zero
    ListType_Inactive = 2, // function status 0
    ListType_Filtered = 3, // active and passing the template's filter
} eListType;

typedef enum {
    vmListHotlinkAction_Add = 0,
    vmListHotlinkAction_Remove = 1,
} vmListHotlinkAction;

typedef enum {
    QueueCommand_NoCommand = 0,
    QueueCommand_UnitUpdate = 1,
} QueueCommand;

// One item of the VM lists' queue.
typedef struct {
    QueueCommand cmd;
    union {
        struct {
            uint16_t unitId;
            uint8_t status;
        } unitUpdate;
    } arg;
} strMyQueue;

// Items of the VM lists' queue.
constexpr unsigned long VMLIST_QUEUE_LENGTH = 1000;
// "No priority function".
constexpr tVMListEntry VMLIST_NO_ENTRY = {0xFFFF, 0xFF, 0xFF};
// Every unit, as the target of manageHotlinks.
constexpr uint16_t VMLIST_ALL_UNITS = 0xFFFF;

class vmList {
  public:
    explicit vmList(const ListTemplate* lt);
    ~vmList();
    vmList(const vmList&) = delete;
    vmList& operator=(const vmList&) = delete;

    // Adds or removes the user hotlinks (and a filter list's filter
    // variable) on every function that the target unit (VMLIST_ALL_UNITS:
    // every unit on line) contributes. 0 done or nothing to do; -1 no unit
    // snapshot.
    int manageHotlinks(vmListHotlinkAction action, uint16_t targetUnit);

    const ListTemplate* m_lt;
    std::list<uint16_t> m_userHotlinks;
    xSemaphoreHandle m_userHotlinksMutex;
    tVMListEntry m_priorityFunction;

  private:
    void manageUnit(vmListHotlinkAction action, uint16_t unitId);
};

// Makes the queue, registers the unit callback and makes one vmList per
// template. 0.
int vmlist_init(void* arg);
// Serves at most one queued unit change without waiting. 0.
int vmlist_loop(void* arg);
// The unit callback: queues the change; a full queue drops it.
void cb_unitUpdate(uint16_t unitId, uint8_t status, void* sender);

// A heap buffer for the list's capacity, entries filled with 0xFF: 0; -3
// unknown list; -1 null argument or no memory for the buffer, -2 no memory
// for its entries (nothing is left allocated).
int vmlist_alloc(tListId listId, tListBuffer** listbuffer);
// Frees a buffer of vmlist_alloc: 0; -1 null buffer; -2 buffer without entries.
int vmlist_free(tListBuffer* listbuffer);
// Fills the buffer with the functions of the type (numberOfEntries may be
// null): 0; -1 unknown list or null buffer; -2 no unit snapshot.
int vmlist_getList(tListBuffer* listbuffer, tListId listId, eListType listType,
                   uint16_t* numberOfEntries);
// 0 the template links the group for the unit's device type; 1 not; 255
// unknown list. The Dap form looks at the address's unit and group (null: 1).
uint8_t vmlist_containsFGId(tListId listId, uint16_t unitId, uint8_t fgId);
uint8_t vmlist_containsDap(tListId listId, const tDAP* dap);
// Adds a variable id that is hotlinked on every listed remote function: 0
// (also when already there); -1 unknown list.
int vmlist_addUserHotlink(tListId listId, uint16_t varId);
// Forgets the id (hotlinks already made stay): 0; -1 unknown list.
int vmlist_removeUserHotlink(tListId listId, uint16_t varId);
// The function vmlist_getList puts first: 0; -1 unknown list.
int vmlist_setPriorityFunction(tListId listId, uint16_t unitId, uint8_t fgId, uint8_t funId);

#ifdef QOR_TEST_BUILD
// Test builds: forgets every vmList and the queue.
void vmlist_testReset();
// The queue (null before vmlist_init).
xQueueHandle vmlist_testQueue();
#endif
