#pragma once
// Per-function registries of the variable manager: which functions of each
// local function group are present (with hooks for the list task and for bus
// back-ends that scan remote units), the functions that units have blocked,
// and the hand-over of function-wide requests to bus back-ends and of
// received function data to receivers.

#include <cstddef>
#include <cstdint>

#include "vmDefTypes.h"

// ---------------------------------------------------------------------------
// Function status
// ---------------------------------------------------------------------------

// Status bytes a scan reports per group at most (256 functions).
constexpr int FUNCTION_STATUS_MAX_BYTES = 32;
// Groups a scan request carries in place; more go behind a pointer.
constexpr int SCAN_INLINE_GROUPS = 4;
// Registered status back-ends and function-data back-ends at most.
constexpr int FUNCTION_IMPL_SLOTS = 5;

// A back-end's view of a changed bitmap: the group, its bytes and their count.
typedef int (*FunctionStatusResultCb)(uint8_t functionGroup, uint8_t* status, int length);

// The groups of a scan: in place when length is at most SCAN_INLINE_GROUPS,
// else a malloc'ed block of length bytes.
typedef union {
    uint8_t groups[SCAN_INLINE_GROUPS];
    uint8_t* pGroups;
} payload_t;

typedef struct {
    uint16_t destUnit;
    uint8_t length; // number of function groups
    payload_t payload;
} ScanRequest;

// A back-end's scan: 0 or below ends the request with that result; 1 lets
// the next back-end (or the fallback) try.
typedef int (*FunctionStatusScanCb)(ScanRequest* request);

typedef struct {
    FunctionStatusResultCb result;
    FunctionStatusScanCb scan;
} sFunctionStatusImpl;

// The list task's hooks.
typedef void (*lh_localUpdate)(uint8_t functionGroup);
typedef void (*lh_remoteUpdate)(uint16_t unitId, uint8_t functionGroup, uint8_t* status,
                                int length);

// 0 done or already so; 1 unknown group or function of the panel, or no bitmap.
int8_t setFunctionInfo(uint8_t functionGroup, uint8_t function, uint8_t status);
// 1 present, 0 absent; -1 unknown group or function; -2 no bitmap.
int8_t getFunctionInfo(uint8_t functionGroup, uint8_t function);
// Local units: 0 with the bit, -1 on any failure. Remote units: the mirror's
// answer (0; -1 unknown unit; -2 no memory; -3 not reported).
int8_t getVMFunctionStatus(uint16_t unitId, uint8_t functionGroup, uint8_t function,
                           uint8_t* status);
// Replaces a local group's bitmap: 0 done or unchanged; -1 unknown group or
// length other than the bitmap size.
int8_t setAllFunctionInfo(uint8_t functionGroup, const uint8_t* status, int length);
// Copies a group's bitmap: 0; -1 for a null argument or no bitmap.
int8_t getAllFunctionInfoEx(const DeviceCfg* device, uint8_t* elements);
// The function id at a row of the group; -1 unknown group; -2 index past the group.
int getFunctionIdFromIndex(uint16_t unitId, uint8_t functionGroup, int index);
// Appends a status back-end while fewer than 5 exist; a sixth is ignored.
void registerListImplCallback(const sFunctionStatusImpl* impl);
// Sets the list task's two hooks (replacing earlier ones).
void registerListHelperTask(lh_remoteUpdate remoteCb, lh_localUpdate localCb);
// 1 local unit (no back-end decided otherwise); a back-end's result other
// than 1; 0 remote unit reported with every function present; -1 a null
// request, groups behind a null payload pointer, or a group unknown (then
// no group is reported). A payload pointer is freed once the fallback ran.
int sendScanRequest(ScanRequest* request);
// Hands one group's bitmap of a remote unit to the list task and the mirror.
void callResponseCallback(uint16_t srcUnitId, uint8_t functionGroup, uint8_t* status, int length);

// ---------------------------------------------------------------------------
// Blocked functions (the caller holds vmSem, except for the VM forms)
// ---------------------------------------------------------------------------

constexpr int BLOCKED_FUNCTION_ROWS = 20;
constexpr uint8_t BLOCKED_INDEX_NONE = 255;

typedef struct {
    uint8_t functionGroup;
    uint8_t functionNr;
    uint16_t blockingUnitId;
} BlockedFunction;

// Frees every row.
void initBlockedFuncs();
// 0 not blocked; 1 blocked by blockingUnit; 2 blocked by another unit.
uint8_t isFunctionBlocked(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit);
// As isFunctionBlocked with the row in index; 0 with a free row in index;
// 3 not blocked and no free row (index 255).
uint8_t isFunctionBlockedEx(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit,
                            uint8_t* index);
// 0 blocked now; 1 already by this unit; 2 by another; 3 table full.
uint8_t blockFunctionLoc(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit);
// 0 released or not blocked; 2 blocked by another unit; 3 not blocked and table full.
uint8_t unblockFunctionLoc(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit);
// The same under vmSem for unit 0 or the panel's own id; -1 for other units.
int8_t blockVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t blockingUnit);
int8_t unblockVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t blockingUnit);

// ---------------------------------------------------------------------------
// Function data
// ---------------------------------------------------------------------------

// A bus back-end's request senders; each answers 0 when it handled the request.
typedef struct {
    int8_t (*sendGetFunctionProperties)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                        uint8_t requestType);
    int8_t (*sendGetFunctionValues)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                    uint8_t requestType);
    int8_t (*sendGetFunctionLimits)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                    uint8_t requestType);
    int8_t (*sendSetOneFunctionValue)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                      uint16_t variableId, const void* value);
    int8_t (*sendGetOneFunctionValue)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                      uint16_t variableId);
    int8_t (*sendSetMultiFunctionValue)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                        const uint8_t* bytes, uint16_t count);
    int8_t (*sendSetSyncInfo)(uint16_t unitId, uint32_t masterId, uint16_t length,
                              const void* data);
    int8_t (*sendResetSyncInfo)(uint16_t unitId, uint32_t masterId);
    int8_t (*sendBlockFunction)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);
    int8_t (*sendUnblockFunction)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint8_t sendAllFunctionValues);
    int8_t (*sendResetRB)(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId);
} sFunctionDataImpl;

// A receiver of function data from a unit.
typedef void (*FuncDataMsgRcvd)(uint16_t srcUnit, uint8_t functionGroup, uint8_t functionNr,
                                uint8_t type, uint16_t start, const void* data, uint8_t length);

constexpr int FUNC_DATA_RECEIVERS = 5;

// Appends a back-end while fewer than 5 exist; a sixth is ignored.
void registerFunctionDataImpl(const sFunctionDataImpl* impl);

// Forwarders: 0 a back-end handled it; else the last back-end's non-zero
// result; 1 when no back-end has that sender.
int8_t getFunctionProperties(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint8_t requestType);
int8_t getFunctionValues(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint8_t requestType);
int8_t getFunctionLimits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint8_t requestType);
int8_t setOneFunctionValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId, const void* value);
int8_t getOneFunctionValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                           uint16_t variableId);
int8_t setMultiFunctionValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             const uint8_t* bytes, uint16_t count);
int8_t setSyncInfo(uint16_t unitId, uint32_t masterId, uint16_t length, const void* data);
int8_t resetSyncInfo(uint16_t unitId, uint32_t masterId);
int8_t blockFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);
int8_t unblockFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint8_t sendAllFunctionValues);
int8_t resetRbFuncData(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId);

// The receiver's slot 0..4 (the first free one); -1 null; -2 all taken.
int registerFuncDataMsgCB(FuncDataMsgRcvd cb);
// 0 freed; -1 id above 4 or slot already free.
int deregisterFuncDataMsgCB(int cbId);
// Calls every registered receiver in slot order; a receiver may deregister itself.
void callFunctionDataCb(uint16_t srcUnit, uint8_t functionGroup, uint8_t functionNr, uint8_t type,
                        uint16_t start, const void* data, uint8_t length);

// For rows first .. last - 1 of a function, three bytes per variable: id high
// byte, id low byte, access byte (bit 7 active, bits 0-2 read, 3-5 write
// level; the RAM properties for adjustable ones of the panel itself). The
// count last - first; 0 when first >= last; -1 (nothing written) for a null
// buffer, a buffer smaller than 3 x (last - first) bytes, last past the
// function's rows, an unknown function or an adjustable variable without RAM
// properties outside a created dynamic function.
int getAccessLevelandActive(uint16_t unitId, uint8_t fgroupId, uint8_t funcId, uint16_t first,
                            uint16_t last, uint8_t* buffer, size_t bufferSize);

#ifdef QOR_TEST_BUILD
// Test builds: forgets every back-end, hook and receiver; frees every
// blocked-function row.
void vmFunctionStatus_testReset();
#endif
