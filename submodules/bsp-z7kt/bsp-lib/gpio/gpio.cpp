/*
 * Runs the board's digital pins through a table of row contexts that GPIO_Init builds and the
 * other calls search by id. Calls go through bspCallPort, which is given the error code for a
 * missing row, so callers need not check the lookup. GPIO_Init has to run first, as the table is
 * empty until then.
 */
#include "gpio.h"

#include "bspRows.h"
#include "port_gpio.h"

#include <cstdlib>

strGpioContext* _strGpioCtx = nullptr;
uint8_t _strGpioCtxSize = 0;

namespace {

strGpioContext* findRunning(uint32_t id) {
    return bspFindRunningRow(_strGpioCtx, _strGpioCtxSize, &strGpioContext::gpio_definition, id);
}

// Unexports every running pin; they stop running.
void closeAll() {
    for (uint8_t i = 0; i < _strGpioCtxSize; ++i) {
        strGpioContext& row = _strGpioCtx[i];
        if (row.status == BSP_OK && row.functions->closeGPIO != nullptr) {
            row.functions->closeGPIO(row.ctx);
        }
        // Marking the row as not running keeps a second pass, such as the one at exit, from
        // closing it again.
        row.status = BSP_ERR_INIT;
    }
}

} // namespace

bsp_err_t GPIO_Init(const strGpioDefinition* def, uint8_t defSize) {
    static bool closeAtExit = false;
    if (!closeAtExit) {
        // The flag is set only when registration succeeds, so a failed attempt is repeated at the
        // next call.
        closeAtExit = std::atexit(closeAll) == 0;
    }
    // Pins are closed before their rows are released, because closing needs the port context.
    closeAll();
    bspReleaseRows(&_strGpioCtx, &_strGpioCtxSize, &gpioFileFunctions, GPIO_portRelease);
    return bspInitRows(&_strGpioCtx, &_strGpioCtxSize, def, defSize,
                       &strGpioContext::gpio_definition, &gpioFileFunctions);
}

bsp_err_t GPIO_Read(uint32_t id, uint8_t* value) {
    strGpioContext* row = findRunning(id);
    bsp_err_t result = bspCallPort(row, BSP_ERR_ID, &strGpioFunctions::read, value);
    if (result == BSP_OK && value != nullptr) {
        // A missing row gives BSP_ERR_ID, so on success the row is not null.
        row->gpioValue = *value;
    }
    return result;
}

bsp_err_t GPIO_Write(uint32_t id, uint8_t value) {
    return bspCallPort(findRunning(id), BSP_ERR_WRITE, &strGpioFunctions::write, value);
}

bsp_err_t GPIO_SetDirection(uint32_t id, eGPIODirection direction) {
    return bspCallPort(findRunning(id), BSP_ERR_WRITE, &strGpioFunctions::setDirection, direction);
}

bsp_err_t GPIO_WaitForInterrupt(uint32_t id, int* events) {
    return bspCallPort(findRunning(id), BSP_ERR_WRITE, &strGpioFunctions::waitForInterrupt, events);
}

bsp_err_t GPIO_Ioctl(uint32_t id, eGpioIoctl ioctl, void* data) {
    return bspCallPort(findRunning(id), BSP_ERR_ARG, &strGpioFunctions::ioctl, ioctl, data);
}

bsp_err_t GPIO_GetDefinitionId(uint32_t gpioNumber, uint32_t* id) {
    for (uint8_t i = 0; i < _strGpioCtxSize; ++i) {
        strGpioContext& row = _strGpioCtx[i];
        uint32_t number = 0;
        if (row.status == BSP_OK && row.functions->getDefinitionId != nullptr &&
            row.functions->getDefinitionId(row.ctx, &number) == BSP_OK && number == gpioNumber) {
            if (id != nullptr) {
                *id = row.gpio_definition->id;
            }
            return BSP_OK;
        }
    }
    return BSP_ERR_ID;
}
