// Touch framework: one context per touch row of the board, requests routed
// by touch id.

#include "touch.h"

#include "bspLock.h"
#include "libinput_touch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Null and zero until TOUCH_Init has built every row. Until then each lookup finds nothing, so a
// status request answers -1 and TOUCH_Loop does nothing.
strTouchContext* _strTouchCtx = nullptr;
// One byte wide like the loop indexes, which is why TOUCH_Init refuses more than 255 rows.
uint8_t _strTouchCtxSize = 0;

// The driver of a row's type, or null.
const strTouchFunctions* driverFor(eTouchType type) {
    // Both libinput types share one driver table, and init receives the row, so the driver can
    // still tell them apart. eTouchNone ends in the default branch.
    switch (type) {
    case eTouchTypeLibInputCapacitive:
    case eTouchTypeLibInputResistive:
        return &libInputTouchFunctions;
    default:
        return nullptr;
    }
}

// The first row with the id, or null.
strTouchContext* findRow(eTouchId id) {
    // If two rows share an id, requests reach only the first; TOUCH_Loop goes by index and still
    // visits both.
    for (uint8_t i = 0; i < _strTouchCtxSize; ++i) {
        if (_strTouchCtx[i].definition->id == id) {
            return &_strTouchCtx[i];
        }
    }
    return nullptr;
}

// Lists every row whose status is not -1, so a row whose bring-up failed is listed too: statuses
// 0, -1 and 10 give two ids.
bsp_err_t listInitializedIds(void* data) {
    if (data == nullptr) {
        return BSP_ERR_ARG;
    }
    auto* list = static_cast<strTouchIdList*>(data);
    // Counts all rows, even those without a driver, before the list is touched; the fill loop
    // below can then not run past ids.
    if (_strTouchCtxSize > TOUCH_MAX_IDS) {
        std::printf("Touch.c, eSensorIoctlGetInitializedTouchIds: more powersupplies than the "
                    "list can handle\n");
        return BSP_ERR_NOMEM;
    }
    list->numberOfIds = 0;
    for (uint8_t i = 0; i < _strTouchCtxSize; ++i) {
        if (_strTouchCtx[i].status != TOUCH_STATUS_NO_DRIVER) {
            list->ids[list->numberOfIds++] = _strTouchCtx[i].definition->id;
        }
    }
    return BSP_OK;
}

bsp_err_t copyName(eTouchId id, void* data) {
    const strTouchContext* row = findRow(id);
    if (row == nullptr || row->definition->name == nullptr || data == nullptr) {
        return BSP_ERR_ARG;
    }
    auto* name = static_cast<char*>(data);
    // strncpy pads with zeros, so the caller's buffer needs all 50 bytes even for a short name:
    // "Local Display" takes 13 bytes and 36 zeros follow.
    std::strncpy(name, row->definition->name, TOUCH_NAME_SIZE - 1);
    name[TOUCH_NAME_SIZE - 1] = '\0';
    return BSP_OK;
}

// An unknown id is no error here: it stores -1, the same answer as a row without a driver.
bsp_err_t storeStatus(eTouchId id, void* data) {
    if (data == nullptr) {
        return BSP_ERR_ARG;
    }
    const strTouchContext* row = findRow(id);
    *static_cast<int8_t*>(data) =
        static_cast<int8_t>(row != nullptr ? row->status : TOUCH_STATUS_NO_DRIVER);
    return BSP_OK;
}

bsp_err_t callDriver(eTouchId id, eTouchIoctl ioctl, void* data) {
    strTouchContext* row = findRow(id);
    if (row == nullptr) {
        return BSP_ERR_ARG;
    }
    // Also catches a row without a mutex: TOUCH_Init leaves its functions null, so the lock below
    // is never taken on a null handle.
    if (row->functions == nullptr || row->functions->ioctl == nullptr) {
        return BSP_ERR_NOFUNC;
    }
    // A row whose driver failed still gets the request: its driver refuses
    // a missing context itself.
    BSP_MutexTake(row->mutex);
    bsp_err_t result = row->functions->ioctl(row->ctx, ioctl, data);
    BSP_MutexGive(row->mutex);
    return result;
}

} // namespace

bsp_err_t TOUCH_Init(const strTouchDefinition* def, int defLen) {
    // Tested before the table pointer, so a null table with no rows is accepted.
    if (defLen <= 0) {
        return BSP_OK;
    }
    if (def == nullptr || defLen > UINT8_MAX) {
        return BSP_ERR_ARG;
    }
    // Zeroed memory matters: functions and ctx stay null in rows that get no driver.
    auto* rows = static_cast<strTouchContext*>(
        std::calloc(static_cast<size_t>(defLen), sizeof(strTouchContext)));
    if (rows == nullptr) {
        return BSP_ERR_NOMEM;
    }
    for (int i = 0; i < defLen; ++i) {
        strTouchContext& row = rows[i];
        row.status = TOUCH_STATUS_NO_DRIVER;
        row.mutex = BSP_MutexCreate();
        // Only the pointer is kept, so the caller's table must outlive the rows.
        row.definition = &def[i];
        std::printf("Touch_Init: Id %d, %s\n", i, def[i].name != nullptr ? def[i].name : "");
        std::fflush(stdout);
        if (row.mutex == nullptr) {
            row.status = BSP_ERR_INIT; // without its lock the row takes no requests
            continue;
        }
        row.functions = driverFor(def[i].type);
        if (row.functions != nullptr) {
            // Every driver error becomes BSP_ERR_INIT in the status; the driver's own code is not
            // kept.
            row.status = row.functions->init(&def[i], &row.ctx) == BSP_OK ? BSP_OK : BSP_ERR_INIT;
        }
    }
    // Published only after the loop, so no lookup meets a half-built row.
    _strTouchCtx = rows;
    _strTouchCtxSize = static_cast<uint8_t>(defLen);
    return BSP_OK;
}

bsp_err_t TOUCH_Loop(void) {
    for (uint8_t i = 0; i < _strTouchCtxSize; ++i) {
        strTouchContext& row = _strTouchCtx[i];
        // Rows whose bring-up failed are skipped here, although TOUCH_Ioctl still passes them
        // requests.
        if (row.status != BSP_OK || row.functions == nullptr || row.functions->loop == nullptr) {
            continue;
        }
        BSP_MutexTake(row.mutex);
        (void)row.functions->loop(row.ctx);
        BSP_MutexGive(row.mutex);
    }
    return BSP_OK;
}

bsp_err_t TOUCH_Ioctl(eTouchId id, eTouchIoctl ioctl, void* data) {
    // Only the device id gets the list; with another id this request goes to that row's driver.
    if (id == eTouchIdDevice && ioctl == eTouchIoctlGetInitializedIds) {
        return listInitializedIds(data);
    }
    switch (ioctl) {
    case eTouchIoctlGetName:
        return copyName(id, data);
    case eTouchIoctlGetStatus:
        return storeStatus(id, data);
    default:
        return callDriver(id, ioctl, data);
    }
}

#ifdef QOR_TEST_BUILD
void TOUCH_TestReset(void) {
    for (uint8_t i = 0; i < _strTouchCtxSize; ++i) {
        // The driver is recognised by the address of its table, and its context goes before the
        // row's lock and memory.
        if (_strTouchCtx[i].functions == &libInputTouchFunctions) {
            LIBINPUT_TOUCH_TestRelease(_strTouchCtx[i].ctx);
        }
        delete _strTouchCtx[i].mutex;
    }
    std::free(_strTouchCtx);
    _strTouchCtx = nullptr;
    _strTouchCtxSize = 0;
}
#endif
