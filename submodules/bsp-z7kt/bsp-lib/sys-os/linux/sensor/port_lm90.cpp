/*
 * Reads one temperature channel, external or internal, in one of two ways. For a file row,
 * LM90_portRead reads the hwmon file during the call. For an I2C row it only returns tempValue,
 * which LM90_portLoop fills: one call starts a conversion and a later one collects it, so new
 * readings appear only while the loop keeps being called. The context carries the state between
 * these calls and has no lock. Register access goes through the transport that I2C_GetTransport
 * returns.
 */
#include "port_lm90.h"

#include "bsp_utils.h"
#include "i2cTransport.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kExternalFile = "/temp2_input";
constexpr const char* kInternalFile = "/temp1_input";

// Registers of the chip.
constexpr uint8_t kRegLocalHigh = 0x00;
constexpr uint8_t kRegRemoteHigh = 0x01;
constexpr uint8_t kRegStatus = 0x02;
constexpr uint8_t kRegConfigRead = 0x03;
constexpr uint8_t kRegConfigWrite = 0x09;
constexpr uint8_t kRegOneShot = 0x0F;
constexpr uint8_t kRegRemoteLow = 0x10;
constexpr uint8_t kRegLocalLow = 0x22;
// Configuration: conversions stopped, the chip converts on request only.
constexpr uint8_t kConfigStandby = 0x40;
constexpr uint8_t kOneShotStart = 1;
// Status bits: conversion running, remote diode open.
constexpr uint8_t kStatusBusy = 0x80;
constexpr uint8_t kStatusOpen = 0x04;
// High bytes the chip reports for a failed reading.
constexpr int8_t kHighFailedMax = 127;
constexpr int8_t kHighFailedMin = -128;
// Low byte: eighths of a degree in bits 5-7.
constexpr unsigned kLowFractionShift = 5;
constexpr long kEighthInThousandths = 125;
// Failed collections after which a new conversion is started.
constexpr uint8_t kMaxErrors = 6;
constexpr long kThousandthsPerTenth = 100;

// Values of tempState. The calloc in LM90_portInit leaves a new context in STATE_START.
enum { STATE_START = 0, STATE_COLLECT = 1 };

bool isExternal(const strPortLM90ctx* port) { return port->type == eSensorTypeLM90External; }

// Adds half a tenth before the division, so 25370 becomes 25420 / 100 = 254 tenths.
long toTenths(long thousandths) {
    return (thousandths + kThousandthsPerTenth / 2) / kThousandthsPerTenth;
}

int openInput(const char* folder, const char* file) {
    const std::string path = std::string(folder) + file;
    return openWithSuffix(path.c_str(), "", O_RDONLY);
}

// The hwmon file of the row's channel, trying the alternate folder when the first fails.
bsp_err_t openHwmon(const strSensorDefinition* def, strPortLM90ctx* port) {
    const char* file = isExternal(port) ? kExternalFile : kInternalFile;
    const char* channel = isExternal(port) ? "External" : "Internal";
    const auto* folder = static_cast<const char*>(def->interfaceDefinition);
    // A null folder leaves temperatureFd at the -1 set by LM90_portInit, so the alternate folder
    // is tried in that case as well.
    if (folder != nullptr) {
        std::printf("LM90_portInit %s: %s%s\n", channel, folder, file);
        port->temperatureFd = openInput(folder, file);
    }
    if (port->temperatureFd < 0 && def->interfaceDefinitionAlternate != nullptr) {
        std::printf("LM90_portInit alternate %s: %s%s\n", channel,
                    def->interfaceDefinitionAlternate, file);
        port->temperatureFd = openInput(def->interfaceDefinitionAlternate, file);
    }
    return port->temperatureFd >= 0 ? BSP_OK : BSP_ERR_INIT;
}

// The register number and its value go out in one two-byte transfer. A short transfer counts as a
// failure.
bool writeRegister(const strPortLM90ctx* port, uint8_t reg, uint8_t value) {
    const strI2CTransport* bus = I2C_GetTransport();
    const uint8_t message[2] = {reg, value};
    if (bus->writeBytes == nullptr || bus->writeBytes(port->i2cFd, message, 2) != 2) {
        std::perror("user_i2c_write");
        return false;
    }
    return true;
}

// Takes two transfers: the first writes the register number to select it, the second reads one
// byte from it. value may be used only when the result is true.
bool readRegister(const strPortLM90ctx* port, uint8_t reg, uint8_t* value) {
    const strI2CTransport* bus = I2C_GetTransport();
    if (bus->writeBytes == nullptr || bus->writeBytes(port->i2cFd, &reg, 1) != 1) {
        std::perror("user_i2c_read_reg");
        return false;
    }
    if (bus->readBytes == nullptr || bus->readBytes(port->i2cFd, value, 1) != 1) {
        std::perror("user_i2c_read_data");
        return false;
    }
    return true;
}

// Setting -1 makes a second call harmless. That happens when openBus fails: it closes the bus
// itself, then LM90_portInit calls LM90_portRelease, which comes here again.
void closeBus(strPortLM90ctx* port) {
    if (port->i2cFd >= 0) {
        I2C_GetTransport()->close(port->i2cFd);
    }
    port->i2cFd = -1;
}

bsp_err_t openBus(const strSensorDefinition* def, strPortLM90ctx* port) {
    if (def->interfaceDefinition == nullptr) {
        return BSP_ERR_INIT;
    }
    // interfaceDefinition has no type of its own: for an I2C row it points to a strI2CDefinition,
    // for a file row to the folder's path. The interface field must therefore match what the
    // pointer refers to.
    port->i2cparams = *static_cast<const strI2CDefinition*>(def->interfaceDefinition);
    const strI2CTransport* bus = I2C_GetTransport();
    char device[32];
    std::snprintf(device, sizeof(device), "/dev/i2c-%d", port->i2cparams.i2c_bus);
    port->i2cFd = bus->open(device);
    if (port->i2cFd < 0) {
        std::perror("i2cOpen");
        std::printf("I2C_Init() _i2cOpen FAILED\n");
        return BSP_ERR_INIT;
    }
    // The address has to be selected before the first register access, because the later transfers
    // pass only the descriptor. A transport without selectAddress counts as a failure.
    if (bus->selectAddress == nullptr ||
        bus->selectAddress(port->i2cFd, static_cast<uint8_t>(port->i2cparams.i2c_addr)) != 0) {
        std::printf(" - failed !!\n");
        std::perror("i2cSetAddress");
        std::printf("I2C_Init() _i2cSetAddress FAILED\n");
        closeBus(port);
        return BSP_ERR_INIT;
    }
    std::printf("I2C_Init() OK\n");
    // Standby stops the chip from converting by itself, so LM90_portLoop decides when a conversion
    // starts. The read that follows only has to succeed; its value is not compared.
    uint8_t config = 0;
    if (!writeRegister(port, kRegConfigWrite, kConfigStandby) ||
        !readRegister(port, kRegConfigRead, &config)) {
        std::printf("I2C_Init() config FAILED\n");
        closeBus(port);
        return BSP_ERR_INIT;
    }
    return BSP_OK;
}

// Reads the finished conversion into tempValue; false when the chip is
// busy, reports an open diode or a failed reading, or a transfer fails.
bool collect(strPortLM90ctx* port) {
    uint8_t status = 0;
    uint8_t high = 0;
    uint8_t low = 0;
    // The status comes first, and the || chain stops at the first problem, so the temperature
    // registers are read only when neither status bit is set.
    if (!readRegister(port, kRegStatus, &status) || (status & (kStatusBusy | kStatusOpen)) != 0 ||
        !readRegister(port, isExternal(port) ? kRegRemoteHigh : kRegLocalHigh, &high) ||
        !readRegister(port, isExternal(port) ? kRegRemoteLow : kRegLocalLow, &low)) {
        return false;
    }
    // The high byte is signed whole degrees. Both ends of its range mark a failed reading, which
    // leaves -127 to 126 as usable values.
    const auto degrees = static_cast<int8_t>(high);
    if (degrees == kHighFailedMax || degrees == kHighFailedMin) {
        return false;
    }
    // The fraction is cut to whole hundredths before it is scaled to thousandths.
    const long hundredths =
        100L * degrees + (kEighthInThousandths * (low >> kLowFractionShift)) / 10;
    port->tempValue = 10 * hundredths;
    return true;
}

} // namespace

bsp_err_t LM90_portInit(const strSensorDefinition* def, strPortLM90ctx** ctx) {
    if (def == nullptr || ctx == nullptr) {
        return BSP_ERR_INIT;
    }
    auto* port = static_cast<strPortLM90ctx*>(std::calloc(1, sizeof(strPortLM90ctx)));
    if (port == nullptr) {
        return BSP_ERR_NOMEM;
    }
    port->type = def->type;
    port->interface = def->interface;
    port->tempValue = LM90_TEMP_VALUE_INVALID;
    // 0 is a valid descriptor, so both fields must be -1 before anything can fail and reach
    // LM90_portRelease.
    port->temperatureFd = -1;
    port->i2cFd = -1;
    bsp_err_t result = BSP_ERR_INIT;
    // Only file rows need a known type. An I2C row is accepted with any type, and isExternal then
    // sends all but the external one to the local registers.
    const bool knownType =
        def->type == eSensorTypeLM90External || def->type == eSensorTypeLM90Internal;
    if (knownType && def->interface == eInterfaceFile) {
        result = openHwmon(def, port);
    } else if (def->interface == eInterfaceI2C) {
        result = openBus(def, port);
    }
    if (result != BSP_OK) {
        LM90_portRelease(port);
        return result;
    }
    *ctx = port;
    return BSP_OK;
}

bsp_err_t LM90_portRead(strPortLM90ctx* ctx, eSensorTypeDefinition kind, void* data) {
    if (kind != BSP_SENSOR_TYPE_TEMP) {
        return BSP_ERR_KIND;
    }
    // No bus access here: the result is the last collected value, however old. Before the first
    // collection the call still returns BSP_OK, so the caller has to check for TEMP_INVALID.
    if (ctx->interface == eInterfaceI2C) {
        *static_cast<tTEMP*>(data) = ctx->tempValue == LM90_TEMP_VALUE_INVALID
                                         ? TEMP_INVALID
                                         : static_cast<tTEMP>(toTenths(ctx->tempValue));
        return BSP_OK;
    }
    long value = 0;
    if (readSignedFromFdString(ctx->temperatureFd, &value) != 0) {
        return BSP_ERR_ID;
    }
    *static_cast<tTEMP*>(data) = static_cast<tTEMP>(toTenths(value));
    return BSP_OK;
}

bsp_err_t LM90_portLoop(strPortLM90ctx* ctx) {
    if (ctx->interface != eInterfaceI2C) {
        return BSP_OK;
    }
    // Each call does one step and does not wait for the conversion. The caller's interval between
    // calls is the time the chip gets to finish.
    if (ctx->tempState == STATE_START) {
        (void)writeRegister(ctx, kRegOneShot, kOneShotStart);
        ctx->tempState = STATE_COLLECT;
    } else if (ctx->tempState == STATE_COLLECT) {
        // A failed collection leaves tempValue alone, so LM90_portRead keeps returning the last
        // good reading. The state stays at STATE_COLLECT for another try until the count reaches
        // kMaxErrors.
        if (collect(ctx)) {
            ctx->errorCounterSensor = 0;
            ctx->tempState = STATE_START;
        } else if (++ctx->errorCounterSensor >= kMaxErrors) {
            ctx->tempState = STATE_START;
        }
    }
    return BSP_OK;
}

void LM90_portRelease(strPortLM90ctx* ctx) {
    if (ctx == nullptr) {
        return;
    }
    if (ctx->temperatureFd >= 0) {
        close(ctx->temperatureFd);
    }
    closeBus(ctx);
    std::free(ctx);
}
