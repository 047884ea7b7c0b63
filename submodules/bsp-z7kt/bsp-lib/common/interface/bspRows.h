#pragma once
// Calls by id of the board modules that keep one context per board row: the
// first running row with the id answers, through its port's function and,
// where the row has a lock, under that lock.

#include "bspInterface.h"
#include "bspLock.h"
#include "bsp_common.h"

#include <cstdint>
#include <cstdlib>

// The first row with status 0 whose definition (the member definition of the
// context) has the id; null when there is none.
template <typename tContext, typename tDefinition>
tContext* bspFindRunningRow(tContext* rows, uint8_t count, const tDefinition* tContext::*definition,
                            uint32_t id) {
    for (uint8_t i = 0; i < count; ++i) {
        if (rows[i].status == BSP_OK && (rows[i].*definition)->id == id) {
            return &rows[i];
        }
    }
    return nullptr;
}

// Calls the port function of row with its port context and args: missing
// when row is null, 20 when the port lacks the function, else its result.
template <typename tContext, typename tFunctions, typename tFunction, typename... tArgs>
bsp_err_t bspCallPort(tContext* row, bsp_err_t missing, tFunction tFunctions::*function,
                      tArgs... args) {
    if (row == nullptr) {
        return missing;
    }
    tFunction port = row->functions->*function;
    if (port == nullptr) {
        return BSP_ERR_NOFUNC;
    }
    if constexpr (requires { row->mutex; }) {
        BSP_MutexTake(row->mutex);
        bsp_err_t result = port(row->ctx, args...);
        BSP_MutexGive(row->mutex);
        return result;
    } else {
        return port(row->ctx, args...);
    }
}

// Frees the contexts of an earlier initialisation: releasePort frees the
// port contexts of the file port, and each row's lock goes with it.
template <typename tContext, typename tFunctions>
void bspReleaseRows(tContext** rows, uint8_t* count, const tFunctions* fileFunctions,
                    void (*releasePort)(void*)) {
    for (uint8_t i = 0; i < *count; ++i) {
        tContext& row = (*rows)[i];
        if (row.functions == fileFunctions && row.ctx != nullptr) {
            releasePort(row.ctx);
        }
        if constexpr (requires { row.mutex; }) {
            delete row.mutex;
        }
    }
    std::free(*rows);
    *rows = nullptr;
    *count = 0;
}

// Allocates one zeroed context per board row and brings up every row of the
// file interface through fileFunctions (status 0, or the port's failure);
// the others stay at status 10. 0, or 11 when the contexts cannot be allocated.
template <typename tContext, typename tDefinition, typename tFunctions>
bsp_err_t bspInitRows(tContext** rows, uint8_t* count, const tDefinition* def, uint8_t defSize,
                      const tDefinition* tContext::*definition, const tFunctions* fileFunctions) {
    if (def == nullptr || defSize == 0) {
        return BSP_OK;
    }
    *rows = static_cast<tContext*>(std::calloc(defSize, sizeof(tContext)));
    if (*rows == nullptr) {
        return BSP_ERR_NOMEM;
    }
    *count = defSize;
    for (uint8_t i = 0; i < defSize; ++i) {
        tContext& row = (*rows)[i];
        row.*definition = &def[i];
        row.status = BSP_ERR_INIT;
        if (def[i].interface != eInterfaceFile) {
            continue;
        }
        row.functions = fileFunctions;
        if constexpr (requires { row.mutex; }) {
            row.mutex = BSP_MutexCreate();
            if (row.mutex == nullptr) {
                continue;
            }
        }
        row.status = fileFunctions->init(&def[i], &row.ctx);
    }
    return BSP_OK;
}
