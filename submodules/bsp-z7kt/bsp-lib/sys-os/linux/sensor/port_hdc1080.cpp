/*
 * Reads temperature and humidity through two channels that lie below one folder. HDC1080_portInit
 * builds a context with the descriptors of both channels and hands it over only when both have
 * opened. HDC1080_portRead then picks the reader by kind, and HDC1080_portRelease closes what is
 * open, also after a failed init.
 */
#include "port_hdc1080.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kTemperatureChannel = "/in_temp";
constexpr const char* kHumidityChannel = "/in_humidityrelative";
// The channel reads thousandths of a degree.
constexpr long kThousandthsPerTenth = 100;
constexpr long kThousandthsPerHundredth = 10;
// A humidity scale above 1 is given in thousandths of a percent.
constexpr float kScaleInThousandths = 1000.0f;

// readHumidity passes this as the hook that adjusts the scale. A scale of 1 or less stays as it
// is, while 125 becomes 0.125.
int checkScale(int /*fd*/, float* scale) {
    if (*scale > 1.0f) {
        *scale /= kScaleInThousandths;
    }
    return 0;
}

// Skips descriptors below 0 and leaves each at -1, so a channel that is only partly open can be
// closed too.
void closeChannel(sIIODeviceFDs* fds) {
    for (int* fd : {&fds->valueFd, &fds->offsetFd, &fds->scaleFd}) {
        if (*fd >= 0) {
            close(*fd);
        }
        *fd = -1;
    }
}

bool openChannel(const char* folder, const char* channel, sIIODeviceFDs* fds) {
    const std::string base = std::string(folder) + channel;
    return openIIODevice(base.c_str(), fds) == 0;
}

// Thousandths to steps: half a step is added, then the division truncates
// toward zero (so -5.500 degrees reads as -54 tenths).
long toStep(long thousandths, long perStep) { return (thousandths + perStep / 2) / perStep; }

// data must point to a tTEMP_PRECISE when SENSOR_OPTION_PRECISE is set and to a tTEMP otherwise. A
// value of 23456 gives 2346 hundredths or 235 tenths. After a failed read data is left untouched.
bsp_err_t readTemperature(strPortHDC1080ctx* ctx, void* data, tSensorOptions options) {
    long value = 0;
    if (readIIODevice(&ctx->temperatureFd, &value) != 0) {
        return BSP_ERR_ID;
    }
    if ((options & SENSOR_OPTION_PRECISE) != 0) {
        *static_cast<tTEMP_PRECISE*>(data) =
            static_cast<tTEMP_PRECISE>(toStep(value, kThousandthsPerHundredth));
    } else {
        *static_cast<tTEMP*>(data) = static_cast<tTEMP>(toStep(value, kThousandthsPerTenth));
    }
    return BSP_OK;
}

bsp_err_t readHumidity(strPortHDC1080ctx* ctx, void* data) {
    long value = 0;
    const strCheckIIODeviceAndModify hooks = {nullptr, nullptr, checkScale};
    if (readIIODeviceCustom(&ctx->humidityFd, &value, hooks) != 0) {
        return BSP_ERR_ID;
    }
    *static_cast<tHUMI*>(data) = static_cast<tHUMI>(value);
    return BSP_OK;
}

} // namespace

bsp_err_t HDC1080_portInit(const strSensorDefinition* def, strPortHDC1080ctx** ctx) {
    if (def == nullptr || ctx == nullptr || def->interface != eInterfaceFile ||
        def->interfaceDefinition == nullptr) {
        return BSP_ERR_INIT;
    }
    auto* port = static_cast<strPortHDC1080ctx*>(std::calloc(1, sizeof(strPortHDC1080ctx)));
    if (port == nullptr) {
        return BSP_ERR_NOMEM;
    }
    // calloc leaves 0, which is a valid descriptor number. Without the -1, a release after a
    // failed open could close descriptor 0, which this context does not own.
    port->humidityFd = {-1, -1, -1};
    port->temperatureFd = {-1, -1, -1};
    const auto* folder = static_cast<const char*>(def->interfaceDefinition);
    if (!openChannel(folder, kTemperatureChannel, &port->temperatureFd) ||
        !openChannel(folder, kHumidityChannel, &port->humidityFd)) {
        HDC1080_portRelease(port);
        return BSP_ERR_INIT;
    }
    *ctx = port;
    return BSP_OK;
}

bsp_err_t HDC1080_portRead(strPortHDC1080ctx* ctx, eSensorTypeDefinition kind, void* data,
                           tSensorOptions options) {
    switch (kind) {
    case BSP_SENSOR_TYPE_TEMP:
        return readTemperature(ctx, data, options);
    case BSP_SENSOR_TYPE_HUMD:
        return readHumidity(ctx, data);
    default:
        return BSP_ERR_KIND;
    }
}

void HDC1080_portRelease(strPortHDC1080ctx* ctx) {
    if (ctx == nullptr) {
        return;
    }
    closeChannel(&ctx->temperatureFd);
    closeChannel(&ctx->humidityFd);
    std::free(ctx);
}
