/*
 * Routes each I2C call to the port functions of the board row that carries the id. I2C_Init builds
 * the shared row table and has to run first. Read, write and control calls then look the row up
 * anew through findRunning and hand it, possibly null, to bspCallPort along with the error code
 * for that kind of call.
 */
#include "i2c.h"

#include "bspRows.h"
#include "port_i2c.h"

strI2CContext* _strI2CCtx = nullptr;
uint8_t _strI2CCtxSize = 0;

namespace {

strI2CContext* findRunning(uint32_t id) {
    return bspFindRunningRow(_strI2CCtx, _strI2CCtxSize, &strI2CContext::i2c_config, id);
}

} // namespace

bsp_err_t I2C_Init(const strI2CConfig* def, uint8_t defSize) {
    // Rows left by an earlier call are released before their pointer and count are reused.
    bspReleaseRows(&_strI2CCtx, &_strI2CCtxSize, &i2cFileFunctions, I2C_portRelease);
    return bspInitRows(&_strI2CCtx, &_strI2CCtxSize, def, defSize, &strI2CContext::i2c_config,
                       &i2cFileFunctions);
}

bsp_err_t I2C_Read(uint32_t id, uint8_t* buffer, uint16_t length) {
    return bspCallPort(findRunning(id), BSP_ERR_ID, &strI2CFunctions::read, buffer, length);
}

bsp_err_t I2C_Write(uint32_t id, const uint8_t* buffer, uint16_t length) {
    return bspCallPort(findRunning(id), BSP_ERR_WRITE, &strI2CFunctions::write, buffer, length);
}

bsp_err_t I2C_ReadRegister(uint32_t id, const uint8_t* reg, uint16_t count, uint8_t* buffer,
                           uint16_t length) {
    return bspCallPort(findRunning(id), BSP_ERR_ID, &strI2CFunctions::readRegister, reg, count,
                       buffer, length);
}

bsp_err_t I2C_Ioctl(uint32_t id, eI2CIoctl ioctl, void* data) {
    return bspCallPort(findRunning(id), BSP_ERR_ARG, &strI2CFunctions::ioctl, ioctl, data);
}

bsp_err_t I2C_GetStatus(uint32_t id) {
    strI2CContext* row = findRunning(id);
    return row == nullptr ? BSP_ERR_INIT : row->status;
}
