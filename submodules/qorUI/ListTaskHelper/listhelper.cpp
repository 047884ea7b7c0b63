/*
 * Turns a data source description into the variables it stands for, the source being either a
 * fixed array of tDAP or a list kept by the VM. getDAPFromSource resolves the one element that the
 * screen variables currently select, while getAllDapsFromSource copies all of them into a heap
 * block that is left to the caller to free. Both branch on the kind bits of dataSourceType. List
 * elements are fetched through elementQuery with the shared uiContext, and getNumElementsInSource
 * supplies the length that sizes the copy. For a VM list, numElements counts the variable ids to
 * choose from, not the list entries.
 */
#include "listhelper.h"

#include "listTask.h"
#include "screenVariable.h"
#include "vmHelper.h"
#include "vmcontext.h"

#include <cstdlib>
#include <cstring>

namespace {

// Positions a list can have, the most a walk looks at.
constexpr int MAX_LIST_POSITIONS = 256;

int contextListElement(uint8_t listID, uint16_t position, uint8_t entryType, uint16_t varID,
                       tDAP* dap) {
    return vm_getListElement(uiContext, listID, position, entryType, varID, dap);
}

#ifdef QOR_TEST_BUILD
// The test build holds the query in a variable so that it can be replaced; otherwise it is a
// constant.
ListElementQuery elementQuery = contextListElement;
#else
constexpr auto elementQuery = contextListElement;
#endif

uint8_t kindOf(const sDataSourceInfo* ds) { return ds->dataSourceType & DS_KIND_MASK; }

uint8_t entryTypeOf(const sDataSourceInfo* ds) {
    return (ds->dataSourceType & DS_ACCESSIBLE_ENTRIES) != 0 ? LIST_TYPE_ACTIVE : LIST_TYPE_SHOWN;
}

// Rejects the -1 of a failed screen variable read, which would turn into 65535 when cast to
// uint16_t.
bool isIndex(int index) { return index >= 0 && index <= SV_MAX_INDEX; }

int dapArrayElement(const sDataSourceInfo* ds, tDAP* dap) {
    const auto* daps = static_cast<const tDAP*>(ds->arg);
    if (daps == nullptr) {
        return -1;
    }
    // A failed screen-variable read answers -1: no element, like an index too high.
    const tDAP* element = getDAPFromDAPs(ds->numElements, getScreenVar(ds->svID), daps);
    if (element == nullptr) {
        return 1;
    }
    *dap = *element;
    return 0;
}

// Leaves dap untouched on failure, so listElement can go on to select by position.
bool fullSelection(uint16_t svID, uint16_t varID, tDAP* dap) {
    uint16_t unit = 0;
    uint8_t fg = 0;
    uint8_t func = 0;
    if (getFullScreenVar(svID, &unit, &fg, &func) != 0) {
        return false;
    }
    *dap = tDAP{unit, fg, func, varID};
    return true;
}

int listElement(const sDataSourceInfo* ds, tDAP* dap) {
    const auto* list = static_cast<const sListData*>(ds->arg);
    if (list == nullptr) {
        return -1;
    }
    const uint16_t varID = getVarID(ds->numElements, list);
    const bool accessibleOnly = (ds->dataSourceType & DS_ACCESSIBLE_ENTRIES) != 0;
    // A source limited to accessible entries is handled as if all entries were shown, whatever
    // mode the list reports.
    const uint8_t mode = accessibleOnly ? LIST_MODE_ALL_SHOWN : getListMode(list->listID);
    if (mode == LIST_MODE_ALL_SHOWN && fullSelection(ds->svID, varID, dap)) {
        return 0;
    }
    int index = getScreenVar(ds->svID);
    // In the other modes a missing selection means the first entry. With all entries shown it
    // stays negative and ends as "no element" below.
    if (!accessibleOnly && mode != LIST_MODE_ALL_SHOWN && index < 0) {
        index = 0;
    }
    if (!isIndex(index)) {
        return 1;
    }
    // The query's result is passed on unchanged, so a caller can see codes other than 0, 1 and -1.
    return elementQuery(list->listID, static_cast<uint16_t>(index), entryTypeOf(ds), varID, dap);
}

} // namespace

#ifdef QOR_TEST_BUILD
void listhelper_setElementQueryForTest(ListElementQuery query) {
    elementQuery = query != nullptr ? query : contextListElement;
}
#endif

const tDAP* getDAPFromDAPs(int n, int index, const tDAP* daps) {
    if (daps == nullptr) {
        return nullptr;
    }
    // A single element is returned whatever the index is, even -1 from a failed read. With n 3,
    // index 2 is the last one accepted and 3 gives null.
    if (n == 1) {
        return &daps[0];
    }
    if (!isIndex(index) || index >= n) {
        return nullptr;
    }
    return &daps[index];
}

uint16_t getVarID(int n, const sListData* data) {
    if (n == 1) {
        return data->varData.varID;
    }
    const int index = getScreenVar(data->svID);
    // An index out of range falls back to the first id and does not fail: with n 3, index 5 yields
    // varArray[0].
    if (index < 0 || index >= n) {
        return data->varData.varArray[0];
    }
    return data->varData.varArray[index];
}

int getDAPFromSource(const sDataSourceInfo* ds, tDAP* dap) {
    if (ds == nullptr || dap == nullptr) {
        return -1;
    }
    switch (kindOf(ds)) {
    case DS_DAP_ARRAY:
        return dapArrayElement(ds, dap);
    case DS_VM_LIST:
        return listElement(ds, dap);
    default:
        return -1;
    }
}

int getNumElementsInSource(const sDataSourceInfo* ds, int ignoreFixed) {
    if (ds == nullptr) {
        return -1;
    }
    if (kindOf(ds) == DS_DAP_ARRAY) {
        return ds->numElements;
    }
    const auto* list = static_cast<const sListData*>(ds->arg);
    if (kindOf(ds) != DS_VM_LIST || list == nullptr) {
        return -1;
    }
    // A non-zero ignoreFixed counts the active entries even if the source itself asks for the
    // shown ones.
    const uint8_t type = ignoreFixed != 0 ? LIST_TYPE_ACTIVE : entryTypeOf(ds);
    int length = 0;
    if (vm_getListLength(uiContext, list->listID, type, &length) != VMR_OKAY) {
        return -1;
    }
    return length;
}

int getAllDAPsFromDapList(const void* daps, int count, tDAP** out, int* outCount) {
    // A count of 0 or less still allocates room for one tDAP, so a null pointer can only mean that
    // memory ran out. The caller then gets a count of 0 and a block to free.
    const size_t bytes = sizeof(tDAP) * static_cast<size_t>(count > 0 ? count : 0);
    *out = static_cast<tDAP*>(std::malloc(bytes > 0 ? bytes : sizeof(tDAP)));
    if (*out == nullptr) {
        return 1;
    }
    if (bytes > 0) {
        std::memcpy(*out, daps, bytes);
    }
    *outCount = count > 0 ? count : 0;
    return 0;
}

int getAllDAPsFromListEx(const sDataSourceInfo* ds, tDAP** daps, int* count) {
    const auto* list = static_cast<const sListData*>(ds->arg);
    const int length = getNumElementsInSource(ds, 0);
    // An empty list returns 1 and leaves the outputs unset, unlike an empty array source.
    if (list == nullptr || length <= 0) {
        return 1;
    }
    auto* out = static_cast<tDAP*>(std::calloc(static_cast<size_t>(length), sizeof(tDAP)));
    if (out == nullptr) {
        return 1;
    }
    // Resolved once before the walk, so all elements carry the same variable id even if the
    // selection changes meanwhile.
    const uint16_t varID = getVarID(ds->numElements, list);
    int taken = 0;
    // The list may change under the walk: it ends after the last position a
    // list can have, and at the first position that no longer exists.
    for (int position = 0; position < MAX_LIST_POSITIONS && taken < length; position++) {
        const int result = elementQuery(list->listID, static_cast<uint16_t>(position),
                                        entryTypeOf(ds), varID, &out[taken]);
        // A skipped position does not advance taken, so the next one reuses its slot. With length
        // 3 and position 1 skipped, positions 0, 2 and 3 fill slots 0, 1 and 2.
        if (result == LIST_ELEMENT_SKIP) {
            continue;
        }
        if (result != 0) {
            break;
        }
        taken++;
    }
    *daps = out;
    *count = taken;
    // Success does not promise a full block: count may be below the length asked for, even 0, and
    // only that many elements are valid.
    return 0;
}

int getAllDAPsFromList(const sDataSourceInfo* ds, tDAP** daps, int* count) {
    if (ds == nullptr || daps == nullptr || count == nullptr) {
        return -1;
    }
    switch (kindOf(ds)) {
    case DS_DAP_ARRAY:
        return getAllDAPsFromDapList(ds->arg, ds->numElements, daps, count);
    case DS_VM_LIST:
        return getAllDAPsFromListEx(ds, daps, count);
    default:
        return -1;
    }
}

int getAllDapsFromSource(const sDataSourceInfo* ds, tDAP** daps, int* count) {
    return getAllDAPsFromList(ds, daps, count);
}
