#pragma once
// The variable manager's C interface: every task reads, writes and watches
// variables by data-access point through these functions.
//
// Result codes (signed 8-bit) shared by the interface:
//    0 done (for writes also: value unchanged)
//    1 no such unit, function or variable; no storage for the type
//    2 remote unit not connected; local variable without a value cell
//   10 remote value not received yet
//   -1 a required pointer is null, a text could not be converted, a buffer
//      size does not match, or the store refused
//   -2 the function is blocked by another unit
//   -3 no data-access point (getVMValueDAP); a callback tried to register
//
// Unit 0 and the panel's own unit id (getMyUnitId) address the panel itself;
// every other id is a remote unit (device type << 6 | bus address). Writes and
// other changes are announced to the registered callbacks after the store's
// lock is released, with the writer's sender handed through unchanged; a write
// to a local variable is announced with unit 0.

#include <cstddef>
#include <cstdint>

#include "vmTypes.h"

struct DataCfgExtern;

typedef uint16_t tUnitId;
typedef uint8_t tFGId;
typedef uint8_t tFunId;
typedef uint16_t tVarId;

// A data-access point: the address of one variable.
typedef struct {
    tUnitId UnitId;
    tFGId FunctionGroup;
    tFunId FunctionNr;
    tVarId VariableId;
} tDAP;

// Value, property and hotlink callbacks: the address, what changed (values:
// 0 first report after a hotlink, 1 changed, 2 forced report; properties: the
// property id; hotlinks: 1 added, 0 removed) and the writer's sender. The
// address is valid only during the call.
typedef void (*callback_DAP)(const tDAP* dap, uint8_t addInfo, void* sender);
typedef void (*callback_DAP_INFO)(const tDAP* dap, uint8_t addInfo, void* sender);
typedef void (*callback_HL)(const tDAP* dap, uint8_t addInfo, void* sender);
// Unit callbacks: status 1 came on line, 0 went off line.
typedef void (*callback_UNIT)(uint16_t unitId, uint8_t status, void* sender);

// Every property of a variable (AllProperties). The pointers point into the
// tables or the RAM properties; never free them.
typedef struct {
    uint8_t Type;
    uint8_t decimalDigit;
    const void* Step;
    const void* DefaultValue;
    uint16_t StringId;
    uint8_t Persistent;
    const void* Min;
    const void* Max;
    uint8_t Active;
    uint8_t AccessLevelRead;
    uint8_t AccessLevelWrite;
} DataInfo;

// The adjustable properties (AdjustableProperties). As input of setVMInfo
// the pointers point to the new limits.
typedef struct {
    const void* Min;
    const void* Max;
    uint8_t Active;
    uint8_t AccessLevelRead;
    uint8_t AccessLevelWrite;
    uint8_t decimalDigit;
} AdjustableDataInfo;

// ---------------------------------------------------------------------------
// Start and identity
// ---------------------------------------------------------------------------

// Brings the variable manager up (locks, cells, VM object, services). 0 done,
// 1 the VM object could not be allocated (nothing else may be called then).
int initVM();
// 1 when the VM object exists.
uint8_t isVMInitialized();

#ifdef QOR_TEST_BUILD
// Test builds: sets every local cell back to its default, empties the
// registries, restores the default hooks and own unit id 0. Calls initVM the
// first time.
void vm_testReset();
#endif

// -1 either null; else 4 units differ, 3 groups, 2 functions, 1 variables, 0 equal.
int8_t tDAPcmp(const tDAP* tdap1, const tDAP* tdap2);
uint16_t getMyUnitId();
void setMyUnitId(uint16_t unitId);
// true when the unit id addresses the panel itself: 0 or getMyUnitId().
bool vmIsOwnUnit(uint16_t unitId);
// The device type of a unit id (the panel's own for unit 0).
uint16_t getDeviceType(uint16_t unitID);
// The variable's type; VMT_NOTYPE when unknown or for a null row.
VariableType getVMVariableType(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                               uint16_t variableId);
VariableType getVMVariableTypeDataCfg(const DataCfgExtern* pDataCfg);
// The icon class (bits 5-7 of the type byte); -1 when unknown.
int8_t getVMVariableIconType(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId);
// The variable's current decimal digits; 0 for a null row or a failed read.
uint8_t getDecimalDigits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const DataCfgExtern* pDataCfg);
// The application data version text.
const char* getVMAppVersion();
// The resource version text of the unit's device type; null when none.
const char* getVMResAppVersion(uint16_t unitId);

// ---------------------------------------------------------------------------
// Values. A value crosses as an untyped pointer holding as many bytes as the
// variable's type (getSizeOfType); fixed-size callers use the Sized forms.
// ---------------------------------------------------------------------------

// 0, 1, 2, 10, -1, -2 (blocked; local only).
int8_t getVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* value);
// As getVMValue without the block check.
int8_t getVMValueNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, void* value);
// As getVMValue; -3 for a null dap.
int8_t getVMValueDAP(const tDAP* dap, void* value);
// As getVMValue into a buffer of size bytes: -1 (buffer untouched) when size
// differs from the value size of the variable's type.
int8_t getVMValueSized(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, void* value, size_t size);
// 0, 1, 2, -1, -2 (blocked; local only). A change is not reported as 1.
int8_t setVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  const void* value, void* sender);
// As setVMValue from a buffer of size bytes: -1 (nothing written) when size
// differs from the value size of the variable's type.
int8_t setVMValueSized(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const void* value, size_t size, void* sender);
// As setVMValueNoBlockUseCB with useCB 1.
int8_t setVMValueNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                         uint16_t variableId, const void* value, void* sender);
// Write without block check. useCB: 0 no notification, 1 notify a change,
// 2 notify also an unchanged remote value. 0, 1, 2, -1 (remote: the mirror's
// code, a change reported as 0).
int8_t setVMValueNoBlockUseCB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                              uint16_t variableId, const void* value, uint8_t useCB, void* sender);
// Sets bits in a local 1-byte variable in one step: the read, the OR and the
// store happen under one hold of the store's lock, so writers that set
// different bits at the same time never lose one. Announced and stored like
// setVMValue. 0 (also unchanged); 1 unknown variable; 2 no value cell; -1 a
// remote unit or another value size; -2 blocked.
int8_t setVMValueBits(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, uint8_t bits, void* sender);
// As setVMValue; dap must not be null.
int8_t setVMValueDAP(const tDAP* dap, const void* value, void* sender);
// Sets the variable to its default and notifies. 0 done; 1 no row, cell or default.
int8_t resetVMValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                    void* sender);
// Resets every variable of a local function and makes it inactive. 0 done;
// 1 remote unit; -1 unknown function or a missing row.
int8_t resetVMFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, void* sender);
// The cell of a local (unit 0) variable of at most 4 bytes whose type is
// expectedType, for lock-free reads; null otherwise. Writers store such cells
// with relaxed atomic stores: read them with std::atomic_ref loads (or
// __atomic_load_n) of the cell's size.
void* getLocalValuePtr(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, VariableType expectedType);

// ---------------------------------------------------------------------------
// Values as text (buffers of at least 50 bytes). 0; 1 unknown variable,
// VMT_NOTYPE or no memory; -1 null text or failed conversion; else the code
// of the value read or write. A failed read writes "---".
// ---------------------------------------------------------------------------

int8_t getVMValueAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, char* value);
int8_t getVMValueAsStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                            uint16_t variableId, char* value, uint8_t useSeperator);
int8_t getVMValueAsStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId, char* value);
int8_t getVMValueAsFormatString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                uint8_t digitsAfterComma);
int8_t getVMValueAsFormatStringEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                  uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                  uint8_t digitsAfterComma, uint8_t useSeperator);
int8_t getVMValueAsFormatStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                       uint16_t variableId, char* value, uint8_t digitsBeforeComma,
                                       uint8_t digitsAfterComma);
// digitsAfterComma negative: the variable's own decimals.
int8_t _getVMValueAsFormatStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                        uint16_t variableId, char* value, int8_t digitsBeforeComma,
                                        int8_t digitsAfterComma, uint8_t useSeperator);
// Typed-in text to the variable; a text that had to be clamped is refused (-1).
int8_t setVMValueAsString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                          uint16_t variableId, const char* value, void* sender);
int8_t setVMValueAsStringNoBlock(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                                 uint16_t variableId, const char* value, void* sender);
// The panel clock's date "dd.mm.yyyy" and time "hh:mm" (UTC). 0; 1 null buffer.
int8_t getVMDateAsString(char* dateString);
int8_t getVMTimeAsString(char* timeString);

// ---------------------------------------------------------------------------
// Names, list texts and unit texts. -1 for a null text (or bufferLength 0).
// ---------------------------------------------------------------------------

int8_t getVMIdByName(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t* variableId, const char* name);
int8_t getVMNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, char* name);
int8_t getVMNameByIdEx(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* name, uint16_t bufferLength);
int8_t setVMNameById(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, const char* name, void* sender);
int8_t getVMSetString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                      uint16_t variableId, char* setString);
int8_t getVMSetStringByValue(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                             uint16_t variableId, uint8_t value8, char* setString);
int8_t getVMLDinitText(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* text);
int8_t getVMUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, char* unitString);
int8_t setVMUnitString(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, const char* unitString, void* sender);

// ---------------------------------------------------------------------------
// Hotlinks: a client follows a variable (a remote one is then mirrored).
// ---------------------------------------------------------------------------

// addHotlink_CB with checkCB 1 / 0.
int8_t addHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                  void* sender);
int8_t addHotlink_NOCB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                       uint16_t variableId, void* sender);
// 1 unknown group or function; local static: 2 the variable exists, 1 not;
// remote: the mirror's code (0 value pending, 2 value present, 1 failed).
int8_t addHotlink_CB(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, void* sender, uint8_t checkCB);
// 1 unknown group or function; 0 done; else the store's or mirror's code.
int8_t removeHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr,
                     uint16_t variableId, void* sender);
// 0 unknown group; 1 every local address; remote: the mirror's answer.
uint8_t hasHotlink(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId);
void removeExternalUnits();
void printHotlinks(void (*cb)(const tDAP* dap));

// ---------------------------------------------------------------------------
// Callback registration: the id (0..99); -1 null function; -2 no id left;
// -3 called from inside a callback (nothing registered). Deregistration: 0
// removed; -1 unknown id (hotlinks: 1); -3 from inside a callback.
// ---------------------------------------------------------------------------

int8_t registerVarchangedCB(callback_DAP cb);
int8_t registerInfochangedCB(callback_DAP_INFO cb);
int8_t registerHotlinkchangedCB(callback_HL cb);
int8_t registerUNITInfochangedCB(callback_UNIT cb);
int8_t deregisterVarchangedCB(uint8_t id);
int8_t deregisterInfochangedCB(uint8_t id);
int8_t deregisterHotlinkchangedCB(uint8_t id);
int8_t deregisterUNITInfochangedCB(uint8_t id);

// ---------------------------------------------------------------------------
// Remote units
// ---------------------------------------------------------------------------

// Flag bits of a remote unit's mirrored variable; nothing for local addresses.
void setVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   uint8_t flags);
void clrVMVarFlags(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                   uint8_t flags);
// A unit came on line: the unit callbacks get (unitId, 1, sender).
void connectVMUnit(uint16_t unitId, void* sender);
// A unit went off line: the unit callbacks get (unitId, 0, sender), then its
// mirrored values become not yet received.
void deleteVMUnit(uint16_t unitId, void* sender);
// Takes the unit list and reports every listed unit after the first as gone.
void clrVMBusArray();

// Dynamic groups and functions: 0 done; 1 unknown or not dynamic; 2 already
// created; 3 no memory.
int8_t createDynamicFunctiongroup(uint16_t unitId, uint8_t functionGroup);
int8_t deleteDynamicFunctiongroup(uint16_t unitId, uint8_t functionGroup);
int8_t createDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);
int8_t deleteDynamicFunction(uint16_t unitId, uint8_t functionGroup, uint8_t functionNr);

// Empty debug hooks.
void dbgLog(const char* dbgstr);
void outOfMem();
