/*
 * Turns requests from UI code into commands for the helper task, so callers need not wait on the
 * variable manager themselves. The public calls go through two replaceable tables of function
 * pointers, whose default entries fill an hlCommand and post it to the back of vmHelperCmds. A
 * request made on the helper task itself runs directly through processCommand. Single codes and
 * function bytes go to the front of the queue instead. Until the queue exists, requests that need
 * it are dropped silently.
 */
#include "vmHelperTask_extern.h"

#include "vmHelperTask.h"

#include <cstdlib>
#include <cstring>

namespace {

// How long a post waits for the queue's lock.
constexpr portTickType QUEUE_BLOCK_MS = 100;
// Positions of a post: back or front of the queue.
constexpr long QUEUE_BACK = 0;
constexpr long QUEUE_FRONT = 1;
// Screen variables: followed at once, they never reach a remote unit.
constexpr uint8_t SCREEN_VAR_GROUP = 'P';
constexpr uint8_t SCREEN_VAR_FUNCTION = 5;
// Function data of type 129: the access bytes of a function's variables.
constexpr uint8_t FUNC_DATA_PROPERTIES = 129;
constexpr size_t BYTES_PER_ENTRY = 3;

bool isScreenVariable(uint16_t unitID, uint8_t fgID, uint8_t fnID) {
    return unitID == 0 && fgID == SCREEN_VAR_GROUP && fnID == SCREEN_VAR_FUNCTION;
}

// Does not free cmd.data when the queue refuses the command; the caller still owns that memory and
// must release it. The refusal is only counted in vmhQueueOverflow.
bool post(const hlCommand& cmd, portTickType blockTime, long position) {
    if (posixOs_queue_send(vmHelperCmds, &cmd, blockTime, position) == 1) {
        return true;
    }
    vmhQueueOverflow.fetch_add(1);
    return false;
}

// One block: the source, then (for a DAP array) its DAPs; null for no
// source or no memory.
uint8_t* copyVarListSource(const sDataSourceInfo* ds) {
    if (ds == nullptr) {
        return nullptr;
    }
    // The low four bits of the type select the DAP array, so the upper bits may hold anything.
    // With numElements 4, the block is one sDataSourceInfo followed by four tDAP, and a single
    // free releases it all.
    const bool dapArray = (ds->dataSourceType & 0x0F) == 0 && ds->arg != nullptr;
    const size_t daps = dapArray ? ds->numElements : 0;
    auto* block = static_cast<uint8_t*>(malloc(sizeof(sDataSourceInfo) + daps * sizeof(tDAP)));
    if (block == nullptr) {
        return nullptr;
    }
    auto* copy = reinterpret_cast<sDataSourceInfo*>(block);
    *copy = *ds;
    if (dapArray) {
        auto* target = reinterpret_cast<tDAP*>(block + sizeof(sDataSourceInfo));
        memcpy(target, ds->arg, daps * sizeof(tDAP));
        // Without this the copy would still point at the caller's array. For other source types
        // arg keeps the caller's pointer, since only the structure itself is copied.
        copy->arg = target;
    }
    return block;
}

} // namespace

// A refused post is not reported to the caller and data is not freed here, so a command that owns
// heap memory needs its own posting code, as in initVarList.
void vmh_queueHelper(uint8_t command, uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t dgID,
                     uint16_t varID, uint8_t* data) {
    if (vmHelperCmds == nullptr) {
        return;
    }
    hlCommand cmd = {command, fgID, fnID, dgID, unitID, varID, data};
    // The helper would otherwise wait for room in a queue that it empties itself. The direct call
    // also means the command overtakes those already queued.
    if (vmHelperTaskHandle != nullptr &&
        posixOs_task_getCurrentTaskHandle() == vmHelperTaskHandle) {
        processCommand(&cmd);
        return;
    }
    (void)post(cmd, QUEUE_BLOCK_MS, QUEUE_BACK);
}

// Never waits, even when the queue is full. Because each code goes to the front, two codes posted
// in a row are taken out in reverse order.
void addCmd(uint8_t code) {
    if (vmHelperCmds == nullptr) {
        return;
    }
    hlCommand cmd = {code, 0, 0, 0, 0, 0, nullptr};
    (void)post(cmd, 0, QUEUE_FRONT);
}

namespace {

void addHotlinkRequest(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void*) {
    if (isScreenVariable(unitID, fgID, fnID)) {
        (void)addHotlink(unitID, fgID, fnID, varID, nullptr);
        return;
    }
    // The sender is not passed on: hlCommand has no field for it.
    vmh_queueHelper(VMH_CMD_ADD_HOTLINK, unitID, fgID, fnID, 0, varID, nullptr);
}

void remHotlinkRequest(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void*) {
    if (isScreenVariable(unitID, fgID, fnID)) {
        (void)removeHotlink(unitID, fgID, fnID, varID, nullptr);
        return;
    }
    vmh_queueHelper(VMH_CMD_REM_HOTLINK, unitID, fgID, fnID, 0, varID, nullptr);
}

void addDisplayGroupRequest(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID) {
    vmh_queueHelper(VMH_CMD_ADD_DG_HOTLINKS, unitID, fgID, fnID, ID, 0, nullptr);
}

void remDisplayGroupRequest(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID) {
    vmh_queueHelper(VMH_CMD_REM_DG_HOTLINKS, unitID, fgID, fnID, ID, 0, nullptr);
}

constexpr sVmhHotlinkRequests HELPER_REQUESTS = {addHotlinkRequest, remHotlinkRequest,
                                                 addDisplayGroupRequest, remDisplayGroupRequest};

} // namespace

// Not const, so the entries can be exchanged at run time; vmh_defaultHotlinkRequests gives the set
// to put back.
sVmhHotlinkRequests vmhHotlinkRequests = HELPER_REQUESTS;

const sVmhHotlinkRequests& vmh_defaultHotlinkRequests(void) { return HELPER_REQUESTS; }

void vmh_addHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender) {
    vmhHotlinkRequests.addHotlink(unitID, fgID, fnID, varID, sender);
}

void vmh_remHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t varID, void* sender) {
    vmhHotlinkRequests.remHotlink(unitID, fgID, fnID, varID, sender);
}

void vmh_addDisplayGroupHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID) {
    vmhHotlinkRequests.addDisplayGroupHotlink(unitID, fgID, fnID, ID);
}

void vmh_remDisplayGroupHotlink(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint16_t ID) {
    vmhHotlinkRequests.remDisplayGroupHotlink(unitID, fgID, fnID, ID);
}

namespace {

void addFrameRequest(uint16_t frameID) {
    vmh_queueHelper(VMH_CMD_ADD_FRAME_HOTLINKS, 0, 0, 0, 0, frameID, nullptr);
}

void remFrameRequest(uint16_t frameID) {
    vmh_queueHelper(VMH_CMD_REM_FRAME_HOTLINKS, 0, 0, 0, 0, frameID, nullptr);
}

void initVarList(const sDataSourceInfo* ds, uint16_t dgID, int widgetID, uint8_t when) {
    if (vmHelperCmds == nullptr) {
        return;
    }
    // The helper reads the source later, when the control may have changed
    // or freed it: it gets a copy of its own, which it frees.
    uint8_t* copy = copyVarListSource(ds);
    // The when flag travels in fgID. The command is sent even if copy is null, which happens for a
    // null source and also when memory ran out. Widget ids must fit 16 bits, as the cast drops
    // anything above.
    hlCommand cmd = {VMH_CMD_INIT_VAR_LIST,           when, 0, dgID, 0,
                     static_cast<uint16_t>(widgetID), copy};
    if (vmHelperTaskHandle != nullptr &&
        posixOs_task_getCurrentTaskHandle() == vmHelperTaskHandle) {
        processCommand(&cmd);
        return;
    }
    // After a successful post the copy belongs to the helper and must not be touched here.
    if (!post(cmd, QUEUE_BLOCK_MS, QUEUE_BACK)) {
        free(copy);
    }
}

void initVarListRequest(const sDataSourceInfo* ds, uint16_t dgID, int widgetID) {
    initVarList(ds, dgID, widgetID, 0);
}

void initVarListAtOnceRequest(const sDataSourceInfo* ds, uint16_t dgID, int widgetID) {
    initVarList(ds, dgID, widgetID, VMH_VARLIST_AT_ONCE);
}

void removeVarListRequest(void) {
    vmh_queueHelper(VMH_CMD_REMOVE_VAR_LIST, 0, 0, 0, 0, 0, nullptr);
}

constexpr sVmhVarListService HELPER_VAR_LIST = {
    addFrameRequest,      remFrameRequest,       initVarListRequest, initVarListAtOnceRequest,
    removeVarListRequest, vmhTask_numActiveVars, vmhTask_varElement};

} // namespace

sVmhVarListService vmhVarListService = HELPER_VAR_LIST;

const sVmhVarListService& vmh_defaultVarListService(void) { return HELPER_VAR_LIST; }

void vmh_addFrameHotlink(uint16_t frameID) { vmhVarListService.addFrameHotlink(frameID); }

void vmh_remFrameHotlink(uint16_t frameID) { vmhVarListService.remFrameHotlink(frameID); }

void vmh_initVarList(const sDataSourceInfo* ds, uint16_t dgID, int widgetID) {
    vmhVarListService.initVarList(ds, dgID, widgetID);
}

void vmh_initVarListAtOnce(const sDataSourceInfo* ds, uint16_t dgID, int widgetID) {
    vmhVarListService.initVarListAtOnce(ds, dgID, widgetID);
}

void vmh_removeVarList(void) { vmhVarListService.removeVarList(); }

int vmh_getNumActiveVars(void) { return vmhVarListService.getNumActiveVars(); }

void vmh_getVarElement(int pos, tDAP* dst) { vmhVarListService.getVarElement(pos, dst); }

// Copies the bytes because the command is handled after this callback has returned. Other callback
// types are ignored.
void prCallback(uint16_t unitID, uint8_t fgID, uint8_t fnID, uint8_t cbType, uint16_t,
                const void* msgData, uint8_t length) {
    if (cbType != FUNC_DATA_PROPERTIES || msgData == nullptr || vmHelperCmds == nullptr) {
        return;
    }
    // length counts entries of three bytes: 4 entries give 12 bytes, and the largest value, 255,
    // gives 765.
    const size_t size = static_cast<size_t>(length) * BYTES_PER_ENTRY;
    // Asking for at least one byte keeps a null result meaning out of memory, so a function with
    // no entries is still reported.
    uint8_t* copy = static_cast<uint8_t*>(malloc(size > 0 ? size : 1));
    if (copy == nullptr) {
        return;
    }
    memcpy(copy, msgData, size);
    // dgID receives the number of entries, not the size in bytes.
    hlCommand cmd = {VMH_CMD_FUNCTION_BYTES, fgID, fnID, length, unitID, 0, copy};
    if (!post(cmd, 0, QUEUE_FRONT)) {
        free(copy);
    }
}
