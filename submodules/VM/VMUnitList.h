#pragma once
// The units on line: bus back-ends register as providers of unit ids, and
// every client takes a private snapshot of what they report.

#include <cstdint>

// Ids a snapshot holds; free places hold VMUL_NO_UNIT.
constexpr int VMUL_MAX_UNITS = 128;
// Ids of a snapshot that the VM lists look at.
constexpr int VMUL_LIST_UNITS = 64;
constexpr uint16_t VMUL_NO_UNIT = 0xFFFF;
// Providers that can register.
constexpr int VMUL_MAX_PROVIDERS = 5;

// A provider: writes at most capacity unit ids to ids and returns how many
// (negative: none). start is always 0.
typedef int (*callback_UNITLIST)(uint16_t* ids, int start, int capacity);

typedef struct {
    int numUnits;
    uint16_t unitIds[VMUL_MAX_UNITS];
} _sUnitList;
typedef _sUnitList* sUnitList;

// Creates the providers' lock (called by initVM).
void initUnitListCallbacks();
// 0 added; -1 null, all providers taken or the lock could not be taken.
int registerUnitListCallback(callback_UNITLIST cb);

// A new snapshot in *list: 0; -1 null handle address or no memory.
int vmul_alloc(sUnitList* list);
// Releases the snapshot and clears the handle: 0; -1 null handle address.
int vmul_free(sUnitList* list);
// Units in the snapshot (0 for a null snapshot).
int vmul_getNumUnits(sUnitList* list);
// The id at an index; 65535 outside 0 .. numUnits - 1.
uint16_t vmul_getUnit(sUnitList* list, int index);
// The first index holding the id, or -1.
int vmul_getIndex(sUnitList* list, int unitId);

// The hook-table forms: 1 when the unit is in a fresh snapshot; the ids of a
// fresh snapshot (at most capacity), -1 when none can be taken.
uint8_t vmul_unitInSnapshot(uint16_t unitId);
int vmul_snapshot(uint16_t* unitIds, int capacity);

#ifdef QOR_TEST_BUILD
// Test builds: forgets every provider.
void vmul_testReset();
#endif
