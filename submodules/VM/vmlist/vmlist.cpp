/*
 * Collects the functions that belong to a list, on the panel and on remote units, and keeps
 * hotlinks on the remote variables those lists depend on. Templates link device types to function
 * groups, and each vmList adds its own user hotlinks and priority function to one template. Unit
 * changes arrive in cb_unitUpdate, which only queues them; vmlist_loop takes them out and adds or
 * removes hotlinks for each list. vmlist_init must run first, because it creates the queue and the
 * lists. Readers allocate a buffer, fill it with vmlist_getList and release it with vmlist_free.
 */
#include "vmlist.h"

#include "VMUnitList.h"
#include "vmDefLookup.h"
#include "vmFunctionStatus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Value bytes a filter variable may have for vmlist_getList to compare it.
constexpr uint16_t kFilterValueMaxBytes = 4;
constexpr uint8_t kFillByte = 0xFF;

// Created once and kept across repeated vmlist_init calls, so the registered callback always has
// the same queue to post to.
xQueueHandle myQueueHandle = nullptr;
// Every vmList, in template order; made by vmlist_init, kept for the run.
std::vector<std::unique_ptr<vmList>> pLists;

// Writes of the VM lists name this sender.
void* vmlistSender() { return reinterpret_cast<void*>(&vmlist_loop); }

// The result points into pLists and becomes invalid when vmlist_init rebuilds the lists, so do not
// keep it beyond the call.
vmList* findVmList(tListId listId) {
    for (auto& list : pLists) {
        if (list->m_lt->listID == listId) {
            return list.get();
        }
    }
    return nullptr;
}

// listArgs is untyped and may be read as a filteredList only when LIST_FILTER_EQUAL is set. Null
// means that the list has no filter.
const filteredList* filterOf(const ListTemplate& t) {
    return (t.flags & LIST_FILTER_EQUAL) != 0 ? static_cast<const filteredList*>(t.listArgs)
                                              : nullptr;
}

// Calls visit(group) for every group the template links for the unit's
// device type and that the unit's device type defines.
template <typename Visit>
void forEachLinkedGroup(const ListTemplate& t, uint16_t unitId, Visit visit) {
    // Links are visited in template order, which fixes the order of the groups in a list. Two
    // links to the same group would visit it twice.
    const uint16_t deviceType = getDeviceType(unitId);
    for (int l = 0; l < t.numLinks; ++l) {
        if (t.dtFg[l].deviceType != deviceType) {
            continue;
        }
        if (const DeviceCfg* group = getDeviceCfg(unitId, t.dtFg[l].FG)) {
            visit(group);
        }
    }
}

// Calls visit(unitId) for the first units of a snapshot other than the
// panel itself: 0, or -1 when no snapshot can be taken.
template <typename Visit> int forEachRemoteUnit(Visit visit) {
    // The visits work on a snapshot that is released after the last one, so a visitor must not
    // leave the loop early, for instance by an exception.
    sUnitList units = nullptr;
    if (vmul_alloc(&units) != 0) {
        return -1;
    }
    for (int i = 0; i < VMUL_LIST_UNITS; ++i) {
        uint16_t unitId = vmul_getUnit(&units, i);
        // The first empty slot ends the list; units are not searched for behind a gap.
        if (unitId == VMUL_NO_UNIT) {
            break;
        }
        if (!vmIsOwnUnit(unitId)) {
            visit(unitId);
        }
    }
    (void)vmul_free(&units);
    return 0;
}

void setHotlink(vmListHotlinkAction action, uint16_t unitId, uint8_t group, uint8_t func,
                uint16_t varId) {
    if (action == vmListHotlinkAction_Add) {
        (void)addHotlink(unitId, group, func, varId, vmlistSender());
    } else {
        (void)removeHotlink(unitId, group, func, varId, vmlistSender());
    }
}

// False means that the status could not be read, not that it is 0. Such a function therefore
// appears neither among the active nor among the inactive ones.
bool functionStatus(uint16_t unitId, uint8_t group, uint8_t func, uint8_t* status) {
    return getVMFunctionStatus(unitId, group, func, status) == 0;
}

bool passesFilter(const ListTemplate& t, uint16_t unitId, uint8_t group, uint8_t func) {
    const filteredList* filter = filterOf(t);
    if (filter == nullptr) {
        return false;
    }
    VariableType type = getVMVariableType(unitId, group, func, filter->variableId);
    uint16_t size = getSizeOfType(type, 1);
    // Must start at zero because getVMValue may fill fewer than four bytes. On a little-endian
    // machine a one-byte 3 then compares as 3, and a two-byte -1 as 65535. The size test
    // beforehand keeps a larger value from overrunning this variable.
    uint32_t value = 0;
    if (size == 0 || size > kFilterValueMaxBytes ||
        getVMValue(unitId, group, func, filter->variableId, &value) != 0) {
        return false;
    }
    return value == *filter->value;
}

// ListType_Valid takes every function without reading its status. ListType_Filtered wants a
// non-zero status as well as a matching value, and takes nothing from a list whose template has no
// filter.
bool takes(const ListTemplate& t, eListType type, uint16_t unitId, uint8_t group, uint8_t func) {
    uint8_t status = 0;
    switch (type) {
    case ListType_Valid:
        return true;
    case ListType_Active:
        return functionStatus(unitId, group, func, &status) && status != 0;
    case ListType_Inactive:
        return functionStatus(unitId, group, func, &status) && status == 0;
    case ListType_Filtered:
        return functionStatus(unitId, group, func, &status) && status != 0 &&
               passesFilter(t, unitId, group, func);
    default:
        return false;
    }
}

bool samePlace(const tVMListEntry& a, const tVMListEntry& b) {
    return a.unitId == b.unitId && a.fgId == b.fgId && a.funId == b.funId;
}

// Appends the chosen functions of one unit while the buffer has room; the
// priority function goes to the front.
void appendUnit(const vmList& list, tListBuffer* buffer, eListType type, uint16_t unitId,
                uint16_t* pos) {
    forEachLinkedGroup(*list.m_lt, unitId, [&](const DeviceCfg* group) {
        for (int row = 0; row < group->nrOfFunctions; ++row) {
            int func = getFunctionIdFromIndex(unitId, group->functiongroupId, row);
            // The room check comes before takes, so a full buffer causes no further status or
            // value reads. Functions found after that are dropped without an error.
            if (func < 0 || *pos >= buffer->buffersize ||
                !takes(*list.m_lt, type, unitId, group->functiongroupId,
                       static_cast<uint8_t>(func))) {
                continue;
            }
            const tVMListEntry entry = {unitId, group->functiongroupId, static_cast<uint8_t>(func)};
            if (samePlace(entry, list.m_priorityFunction)) {
                // The *pos entries move up by one to free the front; the room check guarantees the
                // extra slot. With A, B, C stored and *pos 3, the priority function P gives P, A,
                // B, C, and the others keep their order.
                std::memmove(&buffer->entries[1], &buffer->entries[0], *pos * sizeof(tVMListEntry));
                buffer->entries[0] = entry;
            } else {
                buffer->entries[*pos] = entry;
            }
            ++*pos;
        }
    });
}

} // namespace

// The template is referenced, not copied, and must outlive the list. VMLIST_NO_ENTRY stands for no
// priority function until vmlist_setPriorityFunction sets one.
vmList::vmList(const ListTemplate* lt)
    : m_lt(lt), m_userHotlinksMutex(posixOs_mutex_create(queueQUEUE_TYPE_MUTEX)),
      m_priorityFunction(VMLIST_NO_ENTRY) {}

vmList::~vmList() { delete m_userHotlinksMutex; }

void vmList::manageUnit(vmListHotlinkAction action, uint16_t unitId) {
    const filteredList* filter = filterOf(*m_lt);
    forEachLinkedGroup(*m_lt, unitId, [&](const DeviceCfg* group) {
        for (int row = 0; row < group->nrOfFunctions; ++row) {
            int func = getFunctionIdFromIndex(unitId, group->functiongroupId, row);
            if (func < 0) {
                continue;
            }
            const uint8_t fn = static_cast<uint8_t>(func);
            // Guards the id list against vmlist_addUserHotlink and vmlist_removeUserHotlink. It is
            // held during the hotlink calls but taken anew for each function, so callers must not
            // hold it when they get here.
            posixOs_mutex_lock(m_userHotlinksMutex, portMAX_DELAY);
            for (uint16_t varId : m_userHotlinks) {
                setHotlink(action, unitId, group->functiongroupId, fn, varId);
            }
            posixOs_mutex_unlock(m_userHotlinksMutex);
            if (filter != nullptr) {
                // The filter variable is linked as well as the user's ids, because passesFilter
                // needs its value from the remote unit.
                setHotlink(action, unitId, group->functiongroupId, fn, filter->variableId);
            }
        }
    });
}

int vmList::manageHotlinks(vmListHotlinkAction action, uint16_t targetUnit) {
    // The panel's own variables get no hotlinks, and local-only lists have no remote functions to
    // follow. Both cases count as success.
    if (vmIsOwnUnit(targetUnit) || (m_lt->flags & LIST_FLAG_LOCAL_ONLY) != 0) {
        return 0;
    }
    // A single target is also looked up in the snapshot, so a unit that is not listed there is
    // skipped and the result is still 0.
    int result = forEachRemoteUnit([&](uint16_t unitId) {
        if (targetUnit == VMLIST_ALL_UNITS || targetUnit == unitId) {
            manageUnit(action, unitId);
        }
    });
    if (result != 0) {
        std::printf("manageHotlinks failed to alloc UL\n");
    }
    return result;
}

int vmlist_init(void* /*arg*/) {
    // The queue must exist before the callback is registered, since an update may arrive at once.
    // The callback does not touch pLists, so the lists can be built afterwards. Running this again
    // discards user hotlinks and priority functions.
    if (myQueueHandle == nullptr) {
        myQueueHandle = posixOs_queue_create(VMLIST_QUEUE_LENGTH, sizeof(strMyQueue), 0);
    }
    (void)registerUNITInfochangedCB(cb_unitUpdate);
    pLists.clear();
    for (uint16_t row = 0; row < numLists; ++row) {
        pLists.push_back(std::make_unique<vmList>(&systemListTemplates[row]));
    }
    return 0;
}

int vmlist_loop(void* /*arg*/) {
    strMyQueue item = {};
    // Handles at most one queued item per call, so it has to be called repeatedly. An empty queue
    // and an unknown command both return 0.
    if (posixOs_queue_receive(myQueueHandle, &item, 0, 0) != 1 ||
        item.cmd != QueueCommand_UnitUpdate) {
        return 0;
    }
    // A status of 0 removes the unit's hotlinks; any other status adds them.
    const vmListHotlinkAction action =
        item.arg.unitUpdate.status == 0 ? vmListHotlinkAction_Remove : vmListHotlinkAction_Add;
    for (auto& list : pLists) {
        (void)list->manageHotlinks(action, item.arg.unitUpdate.unitId);
    }
    return 0;
}

// Copies the update into the queue and leaves the hotlink work to vmlist_loop, so the notifying
// thread never walks the lists.
void cb_unitUpdate(uint16_t unitId, uint8_t status, void* /*sender*/) {
    strMyQueue item = {};
    item.cmd = QueueCommand_UnitUpdate;
    item.arg.unitUpdate.unitId = unitId;
    item.arg.unitUpdate.status = status;
    (void)posixOs_queue_send(myQueueHandle, &item, 0, queueSEND_TO_BACK);
}

// The unknown list is tested first and gives -3 even for a null listbuffer. On success the caller
// owns the buffer; on failure *listbuffer is left unchanged.
int vmlist_alloc(tListId listId, tListBuffer** listbuffer) {
    vmList* list = findVmList(listId);
    if (list == nullptr) {
        return -3;
    }
    if (listbuffer == nullptr) {
        return -1;
    }
    auto* buffer = static_cast<tListBuffer*>(malloc(sizeof(tListBuffer)));
    if (buffer == nullptr) {
        return -1;
    }
    const tListSize size = list->m_lt->maxElementsInList;
    // malloc(0) may return null, which would look like a failed allocation. A list of size 0
    // therefore gets memory for one entry, while buffersize stays 0 and nothing is stored in it.
    buffer->entries =
        static_cast<tVMListEntry*>(malloc(std::max<size_t>(size, 1) * sizeof(tVMListEntry)));
    if (buffer->entries == nullptr) {
        free(buffer);
        return -2;
    }
    std::memset(buffer->entries, kFillByte, size * sizeof(tVMListEntry));
    buffer->buffersize = size;
    *listbuffer = buffer;
    return 0;
}

int vmlist_free(tListBuffer* listbuffer) {
    if (listbuffer == nullptr) {
        return -1;
    }
    if (listbuffer->entries == nullptr) {
        return -2;
    }
    // The entries go first, because their pointer is read from the structure freed next.
    free(listbuffer->entries);
    free(listbuffer);
    return 0;
}

int vmlist_getList(tListBuffer* listbuffer, tListId listId, eListType listType,
                   uint16_t* numberOfEntries) {
    vmList* list = findVmList(listId);
    if (list == nullptr || listbuffer == nullptr || listbuffer->entries == nullptr) {
        return -1;
    }
    uint16_t pos = 0;
    // The panel's own functions come first, then those of the remote units in snapshot order; a
    // priority function may still move to the front. Filling restarts at position 0 and entries
    // behind the new end keep old contents, so rely on the count, not on the fill bytes.
    appendUnit(*list, listbuffer, listType, getMyUnitId(), &pos);
    if ((list->m_lt->flags & LIST_FLAG_LOCAL_ONLY) == 0) {
        int result = forEachRemoteUnit(
            [&](uint16_t unitId) { appendUnit(*list, listbuffer, listType, unitId, &pos); });
        if (result != 0) {
            // The panel's own entries are already in the buffer at this point, but
            // *numberOfEntries has not been written.
            return -2;
        }
    }
    if (numberOfEntries != nullptr) {
        *numberOfEntries = pos;
    }
    return 0;
}

// Mind the inverted result: 0 means contained, 1 not contained and 255 unknown list. Only the
// template's links are checked, not whether the unit really defines the group.
uint8_t vmlist_containsFGId(tListId listId, uint16_t unitId, uint8_t fgId) {
    vmList* list = findVmList(listId);
    if (list == nullptr) {
        return 255;
    }
    const ListTemplate& t = *list->m_lt;
    const uint16_t deviceType = getDeviceType(unitId);
    for (int l = 0; l < t.numLinks; ++l) {
        if (t.dtFg[l].deviceType == deviceType && t.dtFg[l].FG == fgId) {
            return 0;
        }
    }
    return 1;
}

uint8_t vmlist_containsDap(tListId listId, const tDAP* dap) {
    if (dap == nullptr) {
        return findVmList(listId) == nullptr ? 255 : 1;
    }
    // Only the unit and group of the address count; every variable of a linked group is reported
    // as contained.
    return vmlist_containsFGId(listId, dap->UnitId, dap->FunctionGroup);
}

int vmlist_addUserHotlink(tListId listId, uint16_t varId) {
    vmList* list = findVmList(listId);
    if (list == nullptr) {
        return -1;
    }
    posixOs_mutex_lock(list->m_userHotlinksMutex, portMAX_DELAY);
    bool known = std::find(list->m_userHotlinks.begin(), list->m_userHotlinks.end(), varId) !=
                 list->m_userHotlinks.end();
    if (!known) {
        list->m_userHotlinks.push_back(varId);
    }
    // Released before manageHotlinks because manageUnit locks the same mutex. The id is already in
    // the list by then, so the pass over all units includes it, along with the ids added earlier.
    posixOs_mutex_unlock(list->m_userHotlinksMutex);
    if (!known) {
        (void)list->manageHotlinks(vmListHotlinkAction_Add, VMLIST_ALL_UNITS);
    }
    return 0;
}

int vmlist_removeUserHotlink(tListId listId, uint16_t varId) {
    vmList* list = findVmList(listId);
    if (list == nullptr) {
        return -1;
    }
    posixOs_mutex_lock(list->m_userHotlinksMutex, portMAX_DELAY);
    // An id that is not in the list changes nothing, and the result is still 0.
    list->m_userHotlinks.remove(varId);
    posixOs_mutex_unlock(list->m_userHotlinksMutex);
    return 0;
}

int vmlist_setPriorityFunction(tListId listId, uint16_t unitId, uint8_t fgId, uint8_t funId) {
    vmList* list = findVmList(listId);
    if (list == nullptr) {
        return -1;
    }
    // Replaces any earlier choice and takes effect at the next vmlist_getList. The function is not
    // checked; one that the list does not take is never shown.
    list->m_priorityFunction = {unitId, fgId, funId};
    return 0;
}

#ifdef QOR_TEST_BUILD
void vmlist_testReset() {
    // The queue is emptied but not destroyed, so the next vmlist_init reuses it and rebuilds the
    // lists.
    pLists.clear();
    (void)posixOs_queue_reset(myQueueHandle);
}

xQueueHandle vmlist_testQueue() { return myQueueHandle; }
#endif
