/*
 * Keeps one presence bit per function for each local group, passes changes to registered hooks,
 * and holds the table of functions that units have blocked. Back-ends register first; a scan or a
 * function-wide request then walks them in slot order until one settles it, and a scan no back-end
 * settles falls back to reporting all functions of a remote unit as present. Answers about remote
 * units come in through callResponseCallback, which feeds the list task and the mirror in g_vm.
 * vmFuncInfoSem covers the local bitmaps, vmSem covers the mirror and the blocked table, and
 * initBlockedFuncs must run before that table is used.
 */
#include "vmFunctionStatus.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "VMLock.h"
#include "VMUnit.h"
#include "vmAccess.h"
#include "vmDefLookup.h"
#include "vmDynamicStore.h"

namespace {

constexpr int BITS_PER_BYTE = 8;
constexpr uint8_t ALL_PRESENT = 0xFF;
// Answers of sendScanRequest.
constexpr int SCAN_NEXT = 1;
// A result below SCAN_NEXT ends a scan, so 0 and negative values are final while 1 passes the
// request on.
constexpr int SCAN_REPORTED = 0;
constexpr int SCAN_UNKNOWN_GROUP = -1;
// Same value as SCAN_UNKNOWN_GROUP, so a caller cannot tell the two failures apart by the result.
constexpr int SCAN_BAD_REQUEST = -1;
// Forwarders: no back-end has the sender.
constexpr int8_t NOT_HANDLED = 1;
// Mask bits that make the access byte adjustable.
constexpr uint8_t ADJ_ACCESS_BYTE = ADJ_ACTIVE | ADJ_ACCESS_READ | ADJ_ACCESS_WRITE;
constexpr int ACCESS_RECORD_BYTES = 3;
constexpr unsigned ID_HIGH_SHIFT = 8;
constexpr uint8_t FREE_GROUP = 0xFF;
// This unit id alone marks a row of the blocked table as free, so it cannot stand for a blocking
// unit.
constexpr uint16_t FREE_UNIT = 0xFFFF;
// These four codes are returned unchanged to callers, so their numbers are part of the interface.
constexpr uint8_t NOT_BLOCKED = 0;
constexpr uint8_t BLOCKED_BY_ASKER = 1;
constexpr uint8_t BLOCKED_BY_OTHER = 2;
constexpr uint8_t TABLE_FULL = 3;

// Function status: back-ends, list-task hooks.
sFunctionStatusImpl funcStatImpl[FUNCTION_IMPL_SLOTS] = {};
// Number of filled slots. It is raised only after a slot is written, so readers can walk the slots
// below it without taking the lock.
std::atomic<int> numFuncStatImpl{0};
std::atomic<lh_localUpdate> localUpdateCb{nullptr};
std::atomic<lh_remoteUpdate> remoteUpdateCb{nullptr};

// Blocked functions (under the caller's vmSem).
BlockedFunction BlockedFunctions[BLOCKED_FUNCTION_ROWS];

// Function data: back-ends and receivers.
sFunctionDataImpl fdImpl[FUNCTION_IMPL_SLOTS] = {};
std::atomic<int> numFdImpl{0};
// A null entry is a free slot. Entries can be freed in the middle, so there is no count and
// readers look at all slots.
FuncDataMsgRcvd cb[FUNC_DATA_RECEIVERS] = {};
std::mutex receiverMutex;

// The local group and the function's row index in it; false when unknown.
bool localFunction(uint8_t functionGroup, uint8_t function, const DeviceCfg** group, int* index) {
    *group = getDeviceCfg(0, functionGroup);
    // Only groups with the local table can be searched here. The group pointer may already be set
    // when false is returned, so callers must go by the result.
    if (*group == nullptr || (*group)->pFunctionGroupCfg == nullptr) {
        return false;
    }
    for (int i = 0; i < (*group)->nrOfFunctions; ++i) {
        if ((*group)->pFunctionGroupCfg[i].functionId == function) {
            *index = i;
            return true;
        }
    }
    return false;
}

// The size is always one more than the whole bytes: 7 functions give 1 byte, 8 give 2 and 16 give
// 3. Copies, comparisons and the length check in setAllFunctionInfo all rely on this same figure.
int bitmapSize(const DeviceCfg& group) { return group.nrOfFunctions / BITS_PER_BYTE + 1; }

// Bit 0 is the lowest bit of its byte. Index 10 lies in byte 10 / 8 = 1 with mask 1 << 2 = 0x04.
uint8_t bitMask(int index) { return static_cast<uint8_t>(1u << (index % BITS_PER_BYTE)); }

// Every registered result hook with the group's bitmap.
void reportToBackends(const DeviceCfg& group) {
    // The acquire load pairs with the release store in appendImpl, so each slot below count is
    // seen completely written.
    int count = numFuncStatImpl.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (funcStatImpl[i].result != nullptr) {
            funcStatImpl[i].result(group.functiongroupId, group.functionStatus, bitmapSize(group));
        }
    }
}

void tellListTask(uint8_t functionGroup) {
    // The pointer is loaded once, so the test and the call use the same hook even if another one
    // is registered in between.
    if (lh_localUpdate local = localUpdateCb.load()) {
        local(functionGroup);
    }
}

// The group ids of a scan request.
const uint8_t* scanGroups(const ScanRequest& request) {
    // The length decides which union member is valid: 4 groups are read in place, 5 through the
    // pointer.
    return request.length > SCAN_INLINE_GROUPS ? request.payload.pGroups : request.payload.groups;
}

// Reports every group of a remote unit with all functions present: 0, or -1
// (and nothing reported) when the unit lacks one of them.
int reportAllPresent(const ScanRequest& request) {
    const uint8_t* groups = scanGroups(request);
    // A first pass looks up all groups, so an unknown one at the end of the list stops the report
    // before any group has gone out.
    for (int i = 0; i < request.length; ++i) {
        if (getDeviceCfg(request.destUnit, groups[i]) == nullptr) {
            return SCAN_UNKNOWN_GROUP;
        }
    }
    for (int i = 0; i < request.length; ++i) {
        const DeviceCfg* group = getDeviceCfg(request.destUnit, groups[i]);
        uint8_t status[FUNCTION_STATUS_MAX_BYTES];
        memset(status, ALL_PRESENT, sizeof status);
        // A group of 40 functions is reported as 40 / 8 + 1 = 6 bytes of ones. The upper bound
        // keeps the length within the 32-byte status array, which a group of 256 functions (33
        // bytes) would exceed.
        callResponseCallback(request.destUnit, groups[i], status,
                             std::min(bitmapSize(*group), FUNCTION_STATUS_MAX_BYTES));
    }
    return SCAN_REPORTED;
}

// Hands a request to the back-ends' sender in slot order.
template <auto Sender, typename... Args> int8_t forward(Args... args) {
    // Stays 1 if there are no back-ends or none of them fills in this sender.
    int8_t result = NOT_HANDLED;
    int count = numFdImpl.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        // Sender is a member pointer fixed at compile time, so this one loop serves all request
        // kinds. A back-end may leave senders null; it is then skipped without changing the
        // result.
        auto send = fdImpl[i].*Sender;
        if (send == nullptr) {
            continue;
        }
        result = send(args...);
        // Only 0 stops the walk. After a non-zero answer the next back-end gets the same request,
        // so several may see it; answers 2 and then 5 return 5.
        if (result == 0) {
            return 0;
        }
    }
    return result;
}

// Appends a record to a registry of at most FUNCTION_IMPL_SLOTS under its lock.
template <typename Impl>
void appendImpl(Impl* slots, std::atomic<int>& count, lock_t lock, const Impl* impl) {
    if (impl == nullptr) {
        return;
    }
    // The lock keeps two registrations from taking the same slot; readers do not take it.
    VMLockGuard guard(lock);
    int used = count.load();
    if (used < FUNCTION_IMPL_SLOTS) {
        // The record is copied, so the caller's structure need not outlive the call. The count
        // must be stored after the copy, or a reader could use a half-written slot.
        slots[used] = *impl;
        count.store(used + 1, std::memory_order_release);
    }
}

// The access byte of one row, or -1 when an adjustable one has no RAM record.
int accessByte(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
               const DataCfgExtern* head, const DataCfg* localRow) {
    // The int result keeps -1 apart from all values of the access byte.
    const VariableProps* table = vmVarPropsOf(head);
    if (table == nullptr) {
        return -1;
    }
    // The RAM record matters only for the panel's own variables whose access bits are adjustable;
    // all others answer from the table.
    if (!vmIsOwnUnit(unitId) || !(head->hasAdjustableProps & ADJ_ACCESS_BYTE)) {
        return table->Active_AccessLevel_Read_Write;
    }
    if (localRow != nullptr && localRow->pAdjustablePropsRAM != nullptr) {
        return localRow->pAdjustablePropsRAM->Active_AccessLevel_Read_Write;
    }
    // Inside a created dynamic function the table stands in.
    if (isDynamicFuntionCreated(0, functionGroup, functionNr)) {
        return table->Active_AccessLevel_Read_Write;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Function status
// ---------------------------------------------------------------------------

int8_t setFunctionInfo(uint8_t functionGroup, uint8_t function, uint8_t status) {
    const DeviceCfg* group = nullptr;
    int index = 0;
    // On success index is the function's row in the group, not its id, and the row selects the
    // bit.
    if (!localFunction(functionGroup, function, &group, &index) ||
        group->functionStatus == nullptr) {
        return 1;
    }
    uint8_t& byte = group->functionStatus[index / BITS_PER_BYTE];
    bool present = status != 0;
    {
        // The comparison and the change share one lock, so a concurrent change to another bit of
        // the same byte is not lost.
        VMLockGuard lock(vmFuncInfoSem);
        // An unchanged bit returns early, so neither back-ends nor the list task hear of a
        // repeated status.
        if (((byte & bitMask(index)) != 0) == present) {
            return 0;
        }
        byte = present ? static_cast<uint8_t>(byte | bitMask(index))
                       : static_cast<uint8_t>(byte & ~bitMask(index));
        // Runs while vmFuncInfoSem is still held, so the back-ends see the bitmap exactly as this
        // change left it.
        reportToBackends(*group);
    }
    // The list task is told after the lock is released, so its hook does not run under
    // vmFuncInfoSem.
    tellListTask(functionGroup);
    return 0;
}

int8_t getFunctionInfo(uint8_t functionGroup, uint8_t function) {
    const DeviceCfg* group = nullptr;
    int index = 0;
    if (!localFunction(functionGroup, function, &group, &index)) {
        return -1;
    }
    if (group->functionStatus == nullptr) {
        return -2;
    }
    VMLockGuard lock(vmFuncInfoSem);
    return (group->functionStatus[index / BITS_PER_BYTE] & bitMask(index)) ? 1 : 0;
}

int8_t getVMFunctionStatus(uint16_t unitId, uint8_t functionGroup, uint8_t function,
                           uint8_t* status) {
    if (status == nullptr) {
        return -1;
    }
    if (vmIsOwnUnit(unitId)) {
        // The panel's own functions are answered from the bitmap without vmSem. The -1 and -2 of
        // getFunctionInfo both become -1, and status is then left untouched.
        int8_t present = getFunctionInfo(functionGroup, function);
        if (present < 0) {
            return -1;
        }
        *status = static_cast<uint8_t>(present);
        return 0;
    }
    if (g_vm == nullptr) {
        return -1;
    }
    // The mirror of remote units is read under the same lock callResponseCallback holds while
    // filling it.
    VMLockGuard lock(vmSem);
    return g_vm->getVMFunctionStatus(unitId, functionGroup, function, status);
}

int8_t setAllFunctionInfo(uint8_t functionGroup, const uint8_t* status, int length) {
    const DeviceCfg* group = getDeviceCfg(0, functionGroup);
    // The length must match exactly: a group of 16 functions needs 3 bytes, and 2 are refused.
    if (group == nullptr || group->functionStatus == nullptr || status == nullptr ||
        length != bitmapSize(*group)) {
        return -1;
    }
    {
        VMLockGuard lock(vmFuncInfoSem);
        // An identical bitmap ends the call without telling any hook.
        if (memcmp(group->functionStatus, status, length) == 0) {
            return 0;
        }
        memcpy(group->functionStatus, status, length);
    }
    // Here the list task hears first, and the back-ends after the lock.
    tellListTask(functionGroup);
    reportToBackends(*group);
    return 0;
}

int8_t getAllFunctionInfoEx(const DeviceCfg* device, uint8_t* elements) {
    if (device == nullptr || elements == nullptr || device->functionStatus == nullptr) {
        return -1;
    }
    VMLockGuard lock(vmFuncInfoSem);
    // No length is passed, so elements must have room for the whole bitmap, nrOfFunctions / 8 + 1
    // bytes.
    memcpy(elements, device->functionStatus, bitmapSize(*device));
    return 0;
}

int getFunctionIdFromIndex(uint16_t unitId, uint8_t functionGroup, int index) {
    const DeviceCfg* group = getDeviceCfg(unitId, functionGroup);
    if (group == nullptr) {
        return -1;
    }
    // Callers walking whole bytes run past the last function and rely on this negative answer to
    // skip the spare bits.
    if (index < 0 || index >= group->nrOfFunctions) {
        return -2;
    }
    // A group without the local table must have the external one, which is then read directly.
    return group->pFunctionGroupCfg != nullptr ? group->pFunctionGroupCfg[index].functionId
                                               : group->pFunctionGroupCfgExtern[index].functionId;
}

void registerListImplCallback(const sFunctionStatusImpl* impl) {
    appendImpl(funcStatImpl, numFuncStatImpl, vmListImplSem, impl);
}

void registerListHelperTask(lh_remoteUpdate remoteCb, lh_localUpdate localCb) {
    // Null is accepted for either hook and switches that notification off.
    remoteUpdateCb = remoteCb;
    localUpdateCb = localCb;
}

int sendScanRequest(ScanRequest* request) {
    // Groups behind a pointer that is null: there is nothing to scan.
    if (request == nullptr ||
        (request->length > SCAN_INLINE_GROUPS && request->payload.pGroups == nullptr)) {
        return SCAN_BAD_REQUEST;
    }
    // With no back-end able to scan, this value leads straight to the choice between own unit and
    // fallback.
    int result = SCAN_NEXT;
    int count = numFuncStatImpl.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        if (funcStatImpl[i].scan == nullptr) {
            continue;
        }
        result = funcStatImpl[i].scan(request);
        // A result above 1 does not end the walk and may be replaced by the next back-end's; it is
        // returned only if it is the last one.
        if (result < SCAN_NEXT) {
            return result;
        }
    }
    if (result != SCAN_NEXT) {
        return result;
    }
    // An own unit needs no remote report. This return, like those above it, leaves the payload
    // pointer as it is.
    if (vmIsOwnUnit(request->destUnit)) {
        return SCAN_NEXT;
    }
    result = reportAllPresent(*request);
    // The fallback owns a payload pointer, whatever became of the groups.
    if (request->length > SCAN_INLINE_GROUPS) {
        // The block must come from malloc. Clearing the pointer keeps the caller's request from
        // referring to freed memory.
        free(request->payload.pGroups);
        request->payload.pGroups = nullptr;
    }
    return result;
}

void callResponseCallback(uint16_t srcUnitId, uint8_t functionGroup, uint8_t* status, int length) {
    // The list task is called before vmSem is taken and also gets a null status, which the mirror
    // part below skips.
    if (lh_remoteUpdate remote = remoteUpdateCb.load()) {
        remote(srcUnitId, functionGroup, status, length);
    }
    if (status == nullptr || g_vm == nullptr) {
        return;
    }
    // Held over the whole loop, so other holders of vmSem see the group's status either before or
    // after the update, not halfway.
    VMLockGuard lock(vmSem);
    for (int index = 0; index < length * BITS_PER_BYTE; ++index) {
        // Unit 0 is asked, so the remote bits are read in the order of the panel's own group
        // table. If the panel lacks the group, nothing reaches the mirror. With 40 functions and 6
        // bytes, indexes 40 to 47 yield -2 and are skipped.
        int function = getFunctionIdFromIndex(0, functionGroup, index);
        if (function < 0) {
            continue;
        }
        uint8_t present = (status[index / BITS_PER_BYTE] & bitMask(index)) ? 1 : 0;
        (void)g_vm->setVMFunctionStatus(srcUnitId, functionGroup, static_cast<uint8_t>(function),
                                        present);
    }
}

// ---------------------------------------------------------------------------
// Blocked functions
// ---------------------------------------------------------------------------

void initBlockedFuncs() {
    // Needed before first use: the table starts zeroed, and a zeroed row reads as function 0 of
    // group 0 blocked by unit 0, not as free.
    for (BlockedFunction& row : BlockedFunctions) {
        row = {FREE_GROUP, FREE_GROUP, FREE_UNIT};
    }
}

uint8_t isFunctionBlockedEx(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit,
                            uint8_t* index) {
    uint8_t freeRow = BLOCKED_INDEX_NONE;
    for (uint8_t i = 0; i < BLOCKED_FUNCTION_ROWS; ++i) {
        const BlockedFunction& row = BlockedFunctions[i];
        // The search goes on past a free row, because released rows leave gaps and the function
        // may be blocked in a later one. The last free row found wins, so an empty table yields
        // row 19.
        if (row.blockingUnitId == FREE_UNIT) {
            freeRow = i;
            continue;
        }
        if (row.functionGroup == functionGroup && row.functionNr == functionNr) {
            if (index != nullptr) {
                *index = i;
            }
            return row.blockingUnitId == blockingUnit ? BLOCKED_BY_ASKER : BLOCKED_BY_OTHER;
        }
    }
    if (index != nullptr) {
        *index = freeRow;
    }
    // No match was found, so the function is not blocked in either case; the code tells only
    // whether a row is left to block it.
    return freeRow == BLOCKED_INDEX_NONE ? TABLE_FULL : NOT_BLOCKED;
}

uint8_t isFunctionBlocked(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit) {
    uint8_t code = isFunctionBlockedEx(functionGroup, functionNr, blockingUnit, nullptr);
    // A full table without a matching row still means that this function is not blocked.
    return code == TABLE_FULL ? NOT_BLOCKED : code;
}

uint8_t blockFunctionLoc(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit) {
    uint8_t index = BLOCKED_INDEX_NONE;
    uint8_t code = isFunctionBlockedEx(functionGroup, functionNr, blockingUnit, &index);
    // With NOT_BLOCKED, index is certain to name a free row. A second block by the same unit
    // returns 1 and adds no row, so blocks are not counted and one release is enough.
    if (code != NOT_BLOCKED) {
        return code;
    }
    BlockedFunctions[index] = {functionGroup, functionNr, blockingUnit};
    return NOT_BLOCKED;
}

uint8_t unblockFunctionLoc(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit) {
    uint8_t index = BLOCKED_INDEX_NONE;
    uint8_t code = isFunctionBlockedEx(functionGroup, functionNr, blockingUnit, &index);
    // Only the unit that set the block may release it. With any other code index does not name a
    // row of this unit, so nothing is written.
    if (code != BLOCKED_BY_ASKER) {
        return code;
    }
    BlockedFunctions[index] = {FREE_GROUP, FREE_GROUP, FREE_UNIT};
    return NOT_BLOCKED;
}

int8_t blockVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t blockingUnit) {
    if (!vmIsOwnUnit(unitId)) {
        return -1;
    }
    VMLockGuard lock(vmSem);
    // The codes 0 to 3 fit into int8_t, which leaves -1 free for a foreign unit.
    return static_cast<int8_t>(blockFunctionLoc(functionGroup, functionNr, blockingUnit));
}

int8_t unblockVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t blockingUnit) {
    if (!vmIsOwnUnit(unitId)) {
        return -1;
    }
    VMLockGuard lock(vmSem);
    return static_cast<int8_t>(unblockFunctionLoc(functionGroup, functionNr, blockingUnit));
}

// ---------------------------------------------------------------------------
// Function data
// ---------------------------------------------------------------------------

void registerFunctionDataImpl(const sFunctionDataImpl* impl) {
    appendImpl(fdImpl, numFdImpl, vmFuncDataImplSem, impl);
}

int8_t getFunctionProperties(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint8_t requestType) {
    // As in the forwarders below, only the sender member differs; slot order and result rules come
    // from forward.
    return forward<&sFunctionDataImpl::sendGetFunctionProperties>(unitId, functionGroup, functionNr,
                                                                  requestType);
}

int8_t getFunctionValues(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint8_t requestType) {
    return forward<&sFunctionDataImpl::sendGetFunctionValues>(unitId, functionGroup, functionNr,
                                                              requestType);
}

int8_t getFunctionLimits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint8_t requestType) {
    return forward<&sFunctionDataImpl::sendGetFunctionLimits>(unitId, functionGroup, functionNr,
                                                              requestType);
}

int8_t setOneFunctionValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, const void* value) {
    return forward<&sFunctionDataImpl::sendSetOneFunctionValue>(unitId, functionGroup, functionNr,
                                                                variableId, value);
}

int8_t getOneFunctionValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId) {
    return forward<&sFunctionDataImpl::sendGetOneFunctionValue>(unitId, functionGroup, functionNr,
                                                                variableId);
}

int8_t setMultiFunctionValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             const uint8_t* bytes, uint16_t count) {
    return forward<&sFunctionDataImpl::sendSetMultiFunctionValue>(unitId, functionGroup, functionNr,
                                                                  bytes, count);
}

int8_t setSyncInfo(uint16_t unitId, uint32_t masterId, uint16_t length, const void* data) {
    // Sync requests name a master instead of a group and function, but take the same path through
    // the back-ends.
    return forward<&sFunctionDataImpl::sendSetSyncInfo>(unitId, masterId, length, data);
}

int8_t resetSyncInfo(uint16_t unitId, uint32_t masterId) {
    return forward<&sFunctionDataImpl::sendResetSyncInfo>(unitId, masterId);
}

int8_t blockFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr) {
    return forward<&sFunctionDataImpl::sendBlockFunction>(unitId, functionGroup, functionNr);
}

int8_t unblockFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint8_t sendAllFunctionValues) {
    return forward<&sFunctionDataImpl::sendUnblockFunction>(unitId, functionGroup, functionNr,
                                                            sendAllFunctionValues);
}

int8_t resetRbFuncData(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId) {
    return forward<&sFunctionDataImpl::sendResetRB>(unitId, functionGroup, functionNr, variableId);
}

int registerFuncDataMsgCB(FuncDataMsgRcvd receiver) {
    if (receiver == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(receiverMutex);
    for (int id = 0; id < FUNC_DATA_RECEIVERS; ++id) {
        // The first free slot is taken, so the id of a removed receiver is given out again.
        // Registering the same receiver twice takes two slots, and it is then called twice per
        // message.
        if (cb[id] == nullptr) {
            cb[id] = receiver;
            return id;
        }
    }
    return -2;
}

int deregisterFuncDataMsgCB(int cbId) {
    std::lock_guard<std::mutex> lock(receiverMutex);
    // The range is tested before the slot is read, so a negative or too large id does not index
    // the array.
    if (cbId < 0 || cbId >= FUNC_DATA_RECEIVERS || cb[cbId] == nullptr) {
        return -1;
    }
    cb[cbId] = nullptr;
    return 0;
}

void callFunctionDataCb(uint16_t srcUnit, uint8_t functionGroup, uint8_t functionNr, uint8_t type,
                        uint16_t start, const void* data, uint8_t length) {
    // The mutex is not recursive, so calling receivers under it would block one that registers or
    // deregisters. Because a copy is used, a receiver removed during a delivery may still get that
    // message.
    FuncDataMsgRcvd receivers[FUNC_DATA_RECEIVERS];
    {
        // Called after the copy, so that a receiver may deregister itself.
        std::lock_guard<std::mutex> lock(receiverMutex);
        std::copy(std::begin(cb), std::end(cb), receivers);
    }
    for (FuncDataMsgRcvd receiver : receivers) {
        if (receiver != nullptr) {
            // All receivers get the same data pointer; nothing is copied for them here.
            receiver(srcUnit, functionGroup, functionNr, type, start, data, length);
        }
    }
}

int getAccessLevelandActive(uint16_t unitId, uint8_t fgroupId, uint8_t funcId, uint16_t first,
                            uint16_t last, uint8_t* buffer, size_t bufferSize) {
    if (buffer == nullptr) {
        return -1;
    }
    // Comes before the lookup, so an empty range gives 0 even for an unknown function. It also
    // keeps last - first positive below.
    if (first >= last) {
        return 0;
    }
    // The panel's own id is mapped to 0, the unit under which its tables are looked up.
    uint16_t lookupUnit = vmIsOwnUnit(unitId) ? 0 : unitId;
    const FunctionGroupCfg* local = getFunctionGroupCfg(lookupUnit, fgroupId, funcId);
    const FunctionGroupCfgExtern* ext =
        local == nullptr ? getFunctionGroupCfgExtern(lookupUnit, fgroupId, funcId) : nullptr;
    // Without either table rows is 0 and the check below fails.
    uint16_t rows = local != nullptr ? local->nrOfDatapoints
                    : ext != nullptr ? ext->nrOfDatapoints
                                     : 0;
    size_t count = static_cast<size_t>(last - first);
    // last is exclusive, so it may equal rows. Rows 2 to 4 (first 2, last 5) need 3 x 3 = 9 bytes.
    if ((local == nullptr && ext == nullptr) || last > rows ||
        count * ACCESS_RECORD_BYTES > bufferSize) {
        return -1;
    }
    // Null for an external function, which tells accessByte that the row has no RAM record.
    auto rowAt = [&](uint16_t index) -> const DataCfg* {
        return local != nullptr ? &local->pFunctionCfg[index].dataCfg : nullptr;
    };
    // A local row is read through the same head type as an external one, so the loops below need
    // not tell them apart.
    auto headAt = [&](uint16_t index) -> const DataCfgExtern* {
        const DataCfg* row = rowAt(index);
        return row != nullptr ? row : &ext->pFunctionCfg[index].dataCfg;
    };
    // Every row is checked before the first record is written: a failure
    // leaves the buffer as it was.
    for (uint16_t index = first; index < last; ++index) {
        if (accessByte(unitId, fgroupId, funcId, headAt(index), rowAt(index)) < 0) {
            return -1;
        }
    }
    for (uint16_t index = first; index < last; ++index) {
        const DataCfgExtern* head = headAt(index);
        int access = accessByte(unitId, fgroupId, funcId, head, rowAt(index));
        // Records start at the beginning of the buffer whatever first is: with first 2, row 4 is
        // written at offset 6.
        uint8_t* record = &buffer[(index - first) * ACCESS_RECORD_BYTES];
        // The high byte goes first regardless of the processor's byte order: id 4045 (0x0FCD) is
        // stored as 0x0F, 0xCD.
        record[0] = static_cast<uint8_t>(head->ID >> ID_HIGH_SHIFT);
        record[1] = static_cast<uint8_t>(head->ID);
        record[2] = static_cast<uint8_t>(access);
    }
    return static_cast<int>(count);
}

#ifdef QOR_TEST_BUILD
void vmFunctionStatus_testReset() {
    // Setting the counts to 0 is enough to forget the back-ends: slots at or above the count are
    // not read, and later registrations overwrite them.
    numFuncStatImpl = 0;
    numFdImpl = 0;
    localUpdateCb = nullptr;
    remoteUpdateCb = nullptr;
    {
        std::lock_guard<std::mutex> lock(receiverMutex);
        // The receivers have no count, so each slot must be cleared itself.
        std::fill(std::begin(cb), std::end(cb), nullptr);
    }
    initBlockedFuncs();
}
#endif
