/*
 * Offers SPI calls by row id over a table of row contexts. SPI_Init builds that table, and each
 * transfer, write, read or ioctl finds its running row and passes the matching member of the
 * port's function table to bspCallPort.
 */
#include "spi.h"

#include "bspRows.h"
#include "port_spi.h"

strSpiContext* _strSpiCtx = nullptr;
uint8_t _strSpiCtxSize = 0;

namespace {

strSpiContext* findRunning(uint32_t id) {
    return bspFindRunningRow(_strSpiCtx, _strSpiCtxSize, &strSpiContext::spi_definition, id);
}

} // namespace

bsp_err_t SPI_Init(const strSpiDefinition* def, uint8_t defSize) {
    // Rows of an earlier initialisation are released first, so the table can be set up again.
    bspReleaseRows(&_strSpiCtx, &_strSpiCtxSize, &spiFileFunctions, SPI_portRelease);
    return bspInitRows(&_strSpiCtx, &_strSpiCtxSize, def, defSize, &strSpiContext::spi_definition,
                       &spiFileFunctions);
}

bsp_err_t SPI_Transfer(uint32_t id, uint8_t* buffer, uint32_t length) {
    return bspCallPort(findRunning(id), BSP_ERR_ID, &strSpiFunctions::transfer, buffer, length);
}

bsp_err_t SPI_Write(uint32_t id, const uint8_t* buffer, uint32_t length) {
    return bspCallPort(findRunning(id), BSP_ERR_ID, &strSpiFunctions::write, buffer, length);
}

bsp_err_t SPI_Read(uint32_t id, const uint8_t* tx, uint32_t txLength, uint8_t* rx,
                   uint32_t rxLength) {
    return bspCallPort(findRunning(id), BSP_ERR_ID, &strSpiFunctions::read, tx, txLength, rx,
                       rxLength);
}

bsp_err_t SPI_Ioctl(uint32_t id, eSpiIoctl ioctl, void* data) {
    // A missing row is reported as a bad argument here, unlike the transfer calls, which report a
    // bad id.
    return bspCallPort(findRunning(id), BSP_ERR_ARG, &strSpiFunctions::ioctl, ioctl, data);
}

bsp_err_t SPI_GetStatus(uint32_t id) {
    // Reads the stored status only; the port is not called.
    strSpiContext* row = findRunning(id);
    return row == nullptr ? BSP_ERR_INIT : row->status;
}
