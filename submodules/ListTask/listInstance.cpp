// Operations on a list instance: an array of entries kept in the order of
// unit and function, valid entries first (declared in listTask.h).
#include "listEntry.h"
#include "listTask.h"

#include <cstring>

using namespace listentry;

void clearList(ListInstance* list, uint16_t numElements) {
    for (uint16_t i = 0; i < numElements; ++i) {
        list[i] = {LIST_FREE_UNIT, 0, LIST_FREE_FUNC};
    }
}

void addEntryToInstance(ListInstance* list, uint16_t numElements, uint16_t unitID, uint8_t Function,
                        uint8_t Flags) {
    const uint32_t key = keyOf(unitID, Function);
    int pos = 0;
    while (pos < numElements && keyOf(list[pos]) < key) {
        ++pos;
    }
    if (pos == numElements) {
        return; // full, and every entry sorts before the new one
    }
    if (keyOf(list[pos]) == key) {
        list[pos].flags = static_cast<uint8_t>((list[pos].flags & LIST_ENTRY_SHOWN) | Flags);
        list[pos].unitID = unitID;
        list[pos].Func = Function;
        return;
    }
    if (isValid(list[pos])) {
        int end = pos;
        while (end < numElements && isValid(list[end])) {
            ++end;
        }
        // In a full list the last entry falls off.
        int last = end < numElements ? end : numElements - 1;
        std::memmove(&list[pos + 1], &list[pos], (last - pos) * sizeof(ListInstance));
    }
    list[pos] = {unitID, Flags, Function};
}

void removeUnitFromInstance(ListInstance* list, uint16_t numElements, uint16_t unitID) {
    int kept = 0;
    for (int i = 0; i < numElements && isValid(list[i]); ++i) {
        if (list[i].unitID != unitID) {
            list[kept++] = list[i];
        }
    }
    for (int i = kept; i < numElements && isValid(list[i]); ++i) {
        list[i] = {LIST_FREE_UNIT, 0, LIST_FREE_FUNC};
    }
}

int checkIfUnitPresent(const ListInstance* list, uint16_t numElements, uint16_t unitID) {
    for (int i = 0; i < numElements && isValid(list[i]); ++i) {
        if (list[i].unitID == unitID) {
            return 1;
        }
    }
    return 0;
}
