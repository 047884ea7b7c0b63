// Services that the variable manager reaches through replaceable entries, so
// that it needs nothing built on top of it: persistence, function blocking,
// alarm bookkeeping, VM lists, the clock, the unit list, the mirrors of
// remote units, the variable texts and the board's storage and restart. The
// services that live inside the variable manager (the mirrors, the unit list
// and function blocking) are the defaults of their entries; every other
// entry's default behaves as if that service were absent, and the module
// that provides it (for the board: the start-up) sets its entries before
// initVM runs them. Tests may replace entries (vm_testReset restores the
// defaults).
#pragma once

#include <cstdint>

#include "vmInterface.h"

// Operations on the mirrors of remote units. Every result code is the
// mirror's own (see the C interface); by default no unit is mirrored.
struct sVmMirrorHooks {
    // 0 value copied; 10 not yet received; 1 not mirrored. Default 1.
    int8_t (*getValue)(const tDAP* dap, void* value);
    // 2 changed (and doCB set), 0 unchanged, 1 failed. Default 1.
    int8_t (*setValue)(const tDAP* dap, const void* value, uint8_t doCB);
    // 0 reset, 1 failed. Default 1.
    int8_t (*resetValue)(const tDAP* dap);
    // 0 counted, value missing; 2 counted, value present; 1 failed. Default 1.
    int8_t (*addHotlink)(const tDAP* dap);
    // 0 last user gone, 2 users remain, 1 not mirrored. Default 1.
    int8_t (*removeHotlink)(const tDAP* dap);
    // 1 followed, 0 not. Default 0.
    uint8_t (*hasHotlink)(const tDAP* dap);
    void (*removeAllHotlinks)();
    void (*printHotlinks)(void (*cb)(const tDAP* dap));
    void (*setVarFlags)(const tDAP* dap, uint8_t flags);
    void (*clrVarFlags)(const tDAP* dap, uint8_t flags);
    // Dynamic groups and functions of a remote unit (dap's variable id unused).
    int8_t (*createDynamicFunctionGroup)(const tDAP* dap);
    int8_t (*deleteDynamicFunctionGroup)(const tDAP* dap);
    int8_t (*createDynamicFunction)(const tDAP* dap);
    int8_t (*deleteDynamicFunction)(const tDAP* dap);
    // Texts: 0 done; setters 2 changed, 0 equal; 1 failed. Default 1.
    int8_t (*getNameByIdEx)(const tDAP* dap, char* name, uint16_t bufferLength);
    int8_t (*setNameById)(const tDAP* dap, const char* name);
    int8_t (*getUnitString)(const tDAP* dap, char* unitString);
    int8_t (*setUnitString)(const tDAP* dap, const char* unitString);
    // Current limits (property size of the type), or null. Default null.
    const void* (*getMin)(const tDAP* dap);
    const void* (*getMax)(const tDAP* dap);
    // Property getters: 0 with the value, 1 failed. Default 1.
    int8_t (*getActiveProp)(const tDAP* dap, int8_t* value);
    int8_t (*getAccessLevelReadProp)(const tDAP* dap, int8_t* value);
    int8_t (*getAccessLevelWriteProp)(const tDAP* dap, int8_t* value);
    int8_t (*getDecimalDigitProp)(const tDAP* dap, int8_t* value);
    // Property setters: 2 changed, 0 equal, 1 failed. Default 1.
    int8_t (*setMinProp)(const tDAP* dap, const void* value);
    int8_t (*setMaxProp)(const tDAP* dap, const void* value);
    int8_t (*setActiveProp)(const tDAP* dap, int8_t value);
    int8_t (*setAccessLevelReadProp)(const tDAP* dap, int8_t value);
    int8_t (*setAccessLevelWriteProp)(const tDAP* dap, int8_t value);
    int8_t (*setDecimalDigitProp)(const tDAP* dap, int8_t value);
    // Hotlink users of local dynamic storage: add 0 counted; remove 0 the
    // count reached 0, 2 users remain; both 1 not dynamic or not found.
    // Default 1.
    int8_t (*addHotlinkVM)(const tDAP* dap);
    int8_t (*removeHotlinkVM)(const tDAP* dap);
    // A unit went off line: its mirrored values become not yet received.
    void (*resetVariables)(uint16_t unitId, void* sender);
};

// Texts of the panel's own variables (by the current language).
struct sVmTextHooks {
    // 0 with the name cut to bufferLength - 1 characters; 1 failed. Default 1.
    int8_t (*getNameByIdEx)(const tDAP* dap, char* name, uint16_t bufferLength);
    // 1 stored, 0 equal, -1 refused. Default -1 (no adjustable name).
    int8_t (*setNameById)(const tDAP* dap, const char* name);
    // 0 with the id of the function's first variable so named; 1 none. Default 1.
    int8_t (*getIdByName)(const tDAP* function, uint16_t* variableId, const char* name);
    // 0 with the list text of the variable's value; 1 failed. Default 1.
    int8_t (*getSetString)(const tDAP* dap, char* setString);
    // 0 with the list text of value8; 1 failed. Default 1.
    int8_t (*getSetStringByValue)(const tDAP* dap, uint8_t value8, char* setString);
    // 0 with the LD-init text of the variable; 1 none. Default 1.
    int8_t (*getLDinitText)(const tDAP* dap, char* text);
    // 0 with the unit text; 1 none. Default 1.
    int8_t (*getUnitString)(const tDAP* dap, char* unitString);
    // 1 stored, 0 equal, -1 refused. Default -1 (no adjustable unit text).
    int8_t (*setUnitString)(const tDAP* dap, const char* unitString);
    // Language text by id and list text by set and value, for the mirrors.
    // Default "---".
    const char* (*getLDString)(uint8_t lang, uint16_t textId);
    const char* (*getLDLISTString)(uint8_t lang, uint16_t setId, uint8_t value);
    // The current language. Default 0.
    uint8_t (*getActLang)();
};

// What persistence needs from the board: the user area of the storage, which
// holds the settings, and the restart that a reset of the settings asks for.
// By default there is no user area and no restart.
struct sVmBoardHooks {
    // len bytes at addr of the user area: 0 done; -2 no user area (default)
    // or an access outside it; else the storage's code.
    int (*readUserArea)(uint32_t addr, uint32_t len, void* data);
    int (*writeUserArea)(uint32_t addr, uint32_t len, const void* data);
    // Ends the process so that the panel starts again. Default nothing.
    void (*restart)();
};

struct sVmHooks {
    // 1 when the unit is in a snapshot of the unit list; 0 when it is not or
    // when no snapshot can be taken. Default 0.
    uint8_t (*unitInSnapshot)(uint16_t unitId);
    // Writes a snapshot of the unit list (at most capacity ids) and returns
    // how many; -1 when no snapshot can be taken. Default -1.
    int (*unitListSnapshot)(uint16_t* unitIds, int capacity);
    // Prepares the unit-list providers. Default nothing.
    void (*initUnitListCallbacks)();

    // Restores the persistent values: 0 header written. Default 0.
    int (*persistenceInit)();
    // Starts the persistence task. Default: no task.
    void (*persistenceCreateTask)();
    // Hands a changed persistent local variable to persistence: 0 queued,
    // 1 refused. Default 0.
    int (*persistenceStoreValue)(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                 void* sender);
    // The limits of a local variable were set while the panel runs (its
    // minimum, maximum or all its adjustable properties, by sender):
    // persistence checks the value it restored without knowing them. Default
    // nothing.
    void (*persistenceLimitsSet)(uint8_t functionGroup, uint8_t functionNr, uint16_t variableId,
                                 void* sender);

    // 0 not blocked, 1 blocked by blockingUnit, 2 blocked by another unit.
    // Default 0.
    uint8_t (*isFunctionBlocked)(uint8_t functionGroup, uint8_t functionNr, uint16_t blockingUnit);
    void (*initBlockedFuncs)();

    // After an accepted write of a VMT_ALARM variable: the address as written,
    // the value, 1 when the store changed, the write's useCB and sender.
    // Default nothing.
    void (*alarmWritten)(const tDAP* dap, const void* value, uint8_t changed, uint8_t useCB,
                         void* sender);

    // Prepares the VM lists. Default nothing.
    void (*VMTask_init)();

    // The clock's value callback, registered by initVM; null: none (default).
    callback_DAP timeSetCallback;
    // The panel clock in seconds since 1970. Default 0.
    uint32_t (*getMyDt)();

    sVmMirrorHooks mirror;
    sVmTextHooks text;
    sVmBoardHooks board;
};

// The entries in use.
extern sVmHooks g_vmHooks;

// The default entries.
sVmHooks vmHooks_defaults();
