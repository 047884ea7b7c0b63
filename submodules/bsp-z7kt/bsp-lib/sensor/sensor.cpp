/*
 * Keeps two parallel arrays, public and private, in which one index stands for one row of the
 * board's sensor table, and routes calls by sensor id to the driver of that row. SENSOR_Init
 * builds the arrays and tries the rows in order; the other calls find their row with rowOf and,
 * for driver work, require that it runs. Driver reads, requests and periodic steps take the row's
 * mutex, so they do not overlap within one driver context. Status, name and id list requests are
 * answered here without the driver.
 */
#include "sensor.h"

#include "bspLock.h"
#include "hdc1080.h"
#include "lm90.h"

#include <cstdio>
#include <cstdlib>

// One context pair per row of the table SENSOR_Init was given.
strSensorContextPublic* _strSensorCtxPublic = nullptr;
strSensorContextPrivate* _strSensorCtxPrivate = nullptr;
uint8_t _strSensorCtxSize = 0;

namespace {

// The driver of a row's type; null for types without a driver.
const strSensorFunctions* driverFor(eSensorType type) {
    switch (type) {
    case eSensorTypeHDC1080:
        return &hdc1080Functions;
    // Both channels share one driver table; the row definition passed to init tells them apart.
    case eSensorTypeLM90External:
    case eSensorTypeLM90Internal:
        return &lm90Functions;
    default:
        return nullptr;
    }
}

eSensorId rowId(uint8_t row) { return _strSensorCtxPublic[row].sensor_definition->id; }

// Only a successful driver initialisation sets this status, so a running row also has a non-null
// function table. The callers below rely on that before they follow priv.functions.
bool runs(uint8_t row) { return _strSensorCtxPublic[row].status == BSP_OK; }

// The row that calls by id address: the running row of the id, else the
// first row of the id; -1 when no row has the id.
int rowOf(eSensorId id) {
    // If rows 0 and 2 share an id and row 0 failed while row 2 runs, the answer is 2; if neither
    // runs it is 0, which lets status and name requests still find a row.
    int first = -1;
    for (uint8_t row = 0; row < _strSensorCtxSize; ++row) {
        if (rowId(row) != id) {
            continue;
        }
        if (runs(row)) {
            return row;
        }
        if (first < 0) {
            first = row;
        }
    }
    return first;
}

// The row's own veto of its bring-up at start.
bool mayInit(const strSensorDefinition& def) {
    // Asked only during SENSOR_Init; a later eSensorIoctlInitSingle does not consult the hook.
    return def.shouldInit == nullptr || def.shouldInit(def.id) == BSP_OK;
}

// Looking backwards is enough because SENSOR_Init goes through the rows in order, so the earlier
// ones have already had their attempt.
bool earlierRowRuns(uint8_t row) {
    for (uint8_t earlier = 0; earlier < row; ++earlier) {
        if (rowId(earlier) == rowId(row) && runs(earlier)) {
            return true;
        }
    }
    return false;
}

// Runs the driver's initialisation of a row; the caller holds its mutex.
bsp_err_t initRow(uint8_t row) {
    strSensorContextPublic& pub = _strSensorCtxPublic[row];
    strSensorContextPrivate& priv = _strSensorCtxPrivate[row];
    priv.functions = driverFor(pub.sensor_definition->type);
    // The status stays as it was here, so a row without a driver keeps counting as not initialised
    // and not as failed.
    if (priv.functions == nullptr || priv.functions->init == nullptr) {
        return BSP_ERR_NOFUNC;
    }
    // Any driver failure is stored as BSP_ERR_INIT; the driver's own code is not kept.
    pub.status =
        priv.functions->init(pub.sensor_definition, &priv.ctx) == BSP_OK ? BSP_OK : BSP_ERR_INIT;
    return pub.status;
}

bsp_err_t listInitializedIds(strSensorIdList* list) {
    if (list == nullptr) {
        return BSP_ERR_ARG;
    }
    // The check compares the table size, not the number of matching rows, so the loop below cannot
    // run past the end of ids.
    if (_strSensorCtxSize > SENSOR_ID_LIST_SIZE) {
        std::printf("sensor.c, eSensorIoctlGetInitializedSensorIds: more sensors than the list "
                    "can handle\n");
        return BSP_ERR_NOMEM;
    }
    list->numberOfIds = 0;
    for (uint8_t row = 0; row < _strSensorCtxSize; ++row) {
        // Rows whose driver failed are listed too, since their status is 10 and not -1. An id
        // appears twice when its first row failed and its fall-back was brought up.
        if (_strSensorCtxPublic[row].status != SENSOR_STATUS_NOT_INITIALISED) {
            list->ids[list->numberOfIds++] = rowId(row);
        }
    }
    return BSP_OK;
}

// An id without a row is no error here: the call succeeds and stores -1. The data must point to an
// int.
bsp_err_t storeStatus(int row, void* data) {
    if (data == nullptr) {
        return BSP_ERR_ARG;
    }
    *static_cast<int*>(data) =
        row < 0 ? SENSOR_STATUS_NOT_INITIALISED : _strSensorCtxPublic[row].status;
    return BSP_OK;
}

bsp_err_t copyName(int row, void* data) {
    if (row < 0 || data == nullptr || _strSensorCtxPublic[row].sensor_definition->name == nullptr) {
        return BSP_ERR_ARG;
    }
    // The caller's buffer must hold SENSOR_NAME_SIZE bytes; a longer name is cut to 49 characters
    // and still terminated.
    std::snprintf(static_cast<char*>(data), SENSOR_NAME_SIZE, "%s",
                  _strSensorCtxPublic[row].sensor_definition->name);
    return BSP_OK;
}

// Brings up a row that was vetoed, skipped or failed before. With no running row of the id, rowOf
// gives the first one, so this call does not reach a later fall-back.
bsp_err_t initSingle(int row) {
    if (row < 0) {
        return SENSOR_STATUS_NOT_INITIALISED;
    }
    strSensorContextPrivate& priv = _strSensorCtxPrivate[row];
    BSP_MutexTake(priv.mutex);
    // Checked under the lock, so that of two simultaneous callers the second finds the row running
    // and does not initialise it again.
    const bsp_err_t result =
        runs(static_cast<uint8_t>(row)) ? BSP_OK : initRow(static_cast<uint8_t>(row));
    BSP_MutexGive(priv.mutex);
    return result;
}

bsp_err_t driverIoctl(int row, eSensorIoctl request, void* data) {
    // Must come before priv.functions is used, which is null until a bring-up was tried.
    if (row < 0 || !runs(static_cast<uint8_t>(row))) {
        return SENSOR_STATUS_NOT_INITIALISED;
    }
    strSensorContextPrivate& priv = _strSensorCtxPrivate[row];
    if (priv.functions->ioctl == nullptr) {
        return BSP_ERR_NOFUNC;
    }
    BSP_MutexTake(priv.mutex);
    const bsp_err_t result = priv.functions->ioctl(priv.ctx, request, data);
    BSP_MutexGive(priv.mutex);
    return result;
}

} // namespace

bsp_err_t SENSOR_Init(const strSensorDefinition* def, int defSize) {
    // An empty table counts as success and leaves the contexts untouched.
    if (def == nullptr || defSize <= 0) {
        return BSP_OK;
    }
    const auto rows = static_cast<size_t>(defSize);
    _strSensorCtxPublic =
        static_cast<strSensorContextPublic*>(std::calloc(rows, sizeof(strSensorContextPublic)));
    _strSensorCtxPrivate =
        static_cast<strSensorContextPrivate*>(std::calloc(rows, sizeof(strSensorContextPrivate)));
    // Either allocation may have failed alone; free accepts null, so one path handles both cases.
    if (_strSensorCtxPublic == nullptr || _strSensorCtxPrivate == nullptr) {
        std::free(_strSensorCtxPublic);
        std::free(_strSensorCtxPrivate);
        _strSensorCtxPublic = nullptr;
        _strSensorCtxPrivate = nullptr;
        return BSP_ERR_NOMEM;
    }
    // Set only once both arrays exist, because the loops over the rows trust this count without
    // checking the pointers.
    _strSensorCtxSize = static_cast<uint8_t>(defSize);
    for (uint8_t row = 0; row < _strSensorCtxSize; ++row) {
        // The definition is referenced, not copied, so the table must outlive the contexts.
        _strSensorCtxPublic[row].sensor_definition = &def[row];
        _strSensorCtxPublic[row].status = SENSOR_STATUS_NOT_INITIALISED;
        // Every row gets its lock, so a later single bring-up can take it.
        _strSensorCtxPrivate[row].mutex = BSP_MutexCreate();
        // The hook is asked last, only for a row that has its lock and no running predecessor of
        // the same id. A row turned down here stays at -1, and SENSOR_Init still returns success.
        if (!earlierRowRuns(row) && _strSensorCtxPrivate[row].mutex != nullptr &&
            mayInit(def[row])) {
            (void)initRow(row);
        }
    }
    return BSP_OK;
}

bsp_err_t SENSOR_Read(eSensorId id, eSensorTypeDefinition kind, void* data) {
    if (_strSensorCtxPublic == nullptr) {
        return SENSOR_STATUS_NOT_INITIALISED;
    }
    const int row = rowOf(id);
    if (row < 0 || !runs(static_cast<uint8_t>(row))) {
        return SENSOR_STATUS_NOT_INITIALISED;
    }
    strSensorContextPrivate& priv = _strSensorCtxPrivate[row];
    // A driver may report success without delivering a context; such a row runs but cannot be
    // read.
    if (priv.ctx == nullptr) {
        return BSP_ERR_ID;
    }
    if (priv.functions->read == nullptr) {
        return BSP_ERR_NOFUNC;
    }
    BSP_MutexTake(priv.mutex);
    const bsp_err_t result = priv.functions->read(priv.ctx, kind, data);
    BSP_MutexGive(priv.mutex);
    return result;
}

bsp_err_t SENSOR_Ioctl(eSensorId id, eSensorIoctl request, void* data) {
    // The dummy id addresses the framework itself and has no row, so it is handled before the
    // lookup.
    if (id == SENSOR_DUMMY) {
        if (request != eSensorIoctlGetInitializedSensorIds || _strSensorCtxPublic == nullptr) {
            return BSP_ERR_ARG;
        }
        return listInitializedIds(static_cast<strSensorIdList*>(data));
    }
    // Before SENSOR_Init the row is -1, so a status request still gets its answer instead of
    // following a null array.
    const int row = _strSensorCtxPublic == nullptr ? -1 : rowOf(id);
    // The framework's own requests also work on rows that do not run; whatever is left goes to the
    // driver and needs a running one.
    switch (request) {
    case eSensorIoctlGetSensorsStatus:
        return storeStatus(row, data);
    case eSensorIoctlInitSingle:
        return initSingle(row);
    case eSensorIoctlGetSensorsName:
        return copyName(row, data);
    default:
        return driverIoctl(row, request, data);
    }
}

bsp_err_t SENSOR_Loop(void) {
    for (uint8_t row = 0; row < _strSensorCtxSize; ++row) {
        strSensorContextPrivate& priv = _strSensorCtxPrivate[row];
        // The order matters: runs guards the access to the function table. A failed step is
        // ignored below so that one bad sensor does not hold up the others.
        if (!runs(row) || priv.functions->loop == nullptr) {
            continue;
        }
        BSP_MutexTake(priv.mutex);
        (void)priv.functions->loop(priv.ctx);
        BSP_MutexGive(priv.mutex);
    }
    return BSP_OK;
}

bsp_err_t SENSOR_Close(eSensorId id) {
    const int row = _strSensorCtxPublic == nullptr ? -1 : rowOf(id);
    // Lets the caller tell a row that is not running from one that runs but cannot be closed.
    if (row < 0 || !runs(static_cast<uint8_t>(row))) {
        return SENSOR_STATUS_NOT_INITIALISED;
    }
    return BSP_ERR_NOFUNC;
}

bsp_err_t SENSOR_registerCallback(eSensorId, void*) { return BSP_ERR_NOFUNC; }

#ifdef QOR_TEST_BUILD
void* SENSOR_TestDriverContext(eSensorId id) {
    const int row = _strSensorCtxPublic == nullptr ? -1 : rowOf(id);
    return row < 0 || !runs(static_cast<uint8_t>(row)) ? nullptr : _strSensorCtxPrivate[row].ctx;
}

void SENSOR_TestReset(void) {
    for (uint8_t row = 0; row < _strSensorCtxSize; ++row) {
        strSensorContextPrivate& priv = _strSensorCtxPrivate[row];
        // The table is also set for rows whose initialisation failed. For the LM90 the context is
        // then still null, which LM90_TestRelease accepts.
        if (priv.functions == &hdc1080Functions) {
            HDC1080_TestRelease(priv.ctx);
        } else if (priv.functions == &lm90Functions) {
            LM90_TestRelease(priv.ctx);
        }
        delete priv.mutex;
    }
    std::free(_strSensorCtxPublic);
    std::free(_strSensorCtxPrivate);
    _strSensorCtxPublic = nullptr;
    _strSensorCtxPrivate = nullptr;
    _strSensorCtxSize = 0;
}
#endif
