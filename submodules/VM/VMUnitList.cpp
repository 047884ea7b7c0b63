/*
 * Keeps a table of provider callbacks and builds heap snapshots of the unit ids they report.
 * Registration and collection share one mutex, so initUnitListCallbacks has to run before
 * registerUnitListCallback, which answers -1 without it. vmul_alloc fills a snapshot once; the
 * getters then read that private copy without locking, until the caller hands it back to
 * vmul_free.
 */
#include "VMUnitList.h"

#include <algorithm>
#include <new>

#include "VMLock.h"
#include "vmAssert.h"

namespace {

callback_UNITLIST unitListCallbacks[VMUL_MAX_PROVIDERS] = {};
int numUnitListCallbacks = 0;
lock_t unitListSem = nullptr;

bool validHandle(const sUnitList* list) { return list != nullptr && *list != nullptr; }

// Asks every provider in registration order for the room left. A provider
// that answers more than its room counts as filling it; a negative answer
// counts as none.
void collectUnits(_sUnitList& snapshot) {
    // Providers run with the lock held, so a registration waits until the whole snapshot is
    // collected.
    posixOs_mutex_lock(unitListSem, portMAX_DELAY);
    for (int i = 0; i < numUnitListCallbacks; ++i) {
        int room = VMUL_MAX_UNITS - snapshot.numUnits;
        int added = unitListCallbacks[i](&snapshot.unitIds[snapshot.numUnits], 0, room);
        // With 126 ids stored the room is 2; an answer of 5 is cut to 2 and the total stops at
        // 128.
        snapshot.numUnits += std::clamp(added, 0, room);
    }
    posixOs_mutex_unlock(unitListSem);
}

} // namespace

void initUnitListCallbacks() {
    if (unitListSem == nullptr) {
        unitListSem = posixOs_mutex_create(queueQUEUE_TYPE_MUTEX);
        VM_ASSERT(unitListSem != nullptr, "unitListSem");
    }
}

int registerUnitListCallback(callback_UNITLIST cb) {
    if (cb == nullptr || unitListSem == nullptr ||
        posixOs_mutex_lock(unitListSem, portMAX_DELAY) != 1) {
        return -1;
    }
    int result = -1;
    // Duplicates are not looked for: a callback registered twice takes two places and is asked
    // twice.
    if (numUnitListCallbacks < VMUL_MAX_PROVIDERS) {
        unitListCallbacks[numUnitListCallbacks++] = cb;
        result = 0;
    }
    posixOs_mutex_unlock(unitListSem);
    return result;
}

int vmul_alloc(sUnitList* list) {
    if (list == nullptr) {
        return -1;
    }
    _sUnitList* snapshot = new (std::nothrow) _sUnitList{};
    if (snapshot == nullptr) {
        *list = nullptr;
        return -1;
    }
    // The zeroed ids would read as unit 0, so free places get the marker instead.
    std::fill(std::begin(snapshot->unitIds), std::end(snapshot->unitIds), VMUL_NO_UNIT);
    // Before initialisation the result is still 0, with an empty snapshot.
    if (unitListSem != nullptr) {
        collectUnits(*snapshot);
    }
    *list = snapshot;
    return 0;
}

int vmul_free(sUnitList* list) {
    if (list == nullptr) {
        return -1;
    }
    // Deleting null does nothing, so freeing a handle that is already cleared also returns 0.
    delete *list;
    *list = nullptr;
    return 0;
}

int vmul_getNumUnits(sUnitList* list) { return validHandle(list) ? (*list)->numUnits : 0; }

uint16_t vmul_getUnit(sUnitList* list, int index) {
    if (!validHandle(list) || index < 0 || index >= (*list)->numUnits) {
        return VMUL_NO_UNIT;
    }
    return (*list)->unitIds[index];
}

int vmul_getIndex(sUnitList* list, int unitId) {
    if (!validHandle(list)) {
        return -1;
    }
    // The scan stops at numUnits, so the markers in the free places are not found as units.
    for (int i = 0; i < (*list)->numUnits; ++i) {
        if ((*list)->unitIds[i] == unitId) {
            return i;
        }
    }
    return -1;
}

uint8_t vmul_unitInSnapshot(uint16_t unitId) {
    sUnitList list = nullptr;
    if (vmul_alloc(&list) != 0) {
        return 0;
    }
    uint8_t found = vmul_getIndex(&list, unitId) >= 0 ? 1 : 0;
    vmul_free(&list);
    return found;
}

int vmul_snapshot(uint16_t* unitIds, int capacity) {
    sUnitList list = nullptr;
    // The null test comes first, so nothing has been allocated that would need freeing.
    if (unitIds == nullptr || vmul_alloc(&list) != 0) {
        return -1;
    }
    int count = std::min(capacity, list->numUnits);
    // A negative capacity would put the end before the start; max turns that into an empty copy.
    std::copy(list->unitIds, list->unitIds + std::max(count, 0), unitIds);
    vmul_free(&list);
    return count;
}

#ifdef QOR_TEST_BUILD
void vmul_testReset() {
    if (unitListSem != nullptr) {
        posixOs_mutex_lock(unitListSem, portMAX_DELAY);
    }
    // The lock itself stays, so providers can register again without another initialisation.
    std::fill(std::begin(unitListCallbacks), std::end(unitListCallbacks), nullptr);
    numUnitListCallbacks = 0;
    if (unitListSem != nullptr) {
        posixOs_mutex_unlock(unitListSem);
    }
}
#endif
