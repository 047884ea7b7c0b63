// The libinput touch driver.

#include "libinput_touch.h"

#include "display.h"
#include "port_libinput_touch.h"

#include <cstdint>
#include <cstdio>
#include <new>

namespace {

// Not used by the driver; kept with its context.
constexpr unsigned kTimeoutMs = 1000;
// Raw value the driver reports while nothing is touched.
constexpr int kInvalidValue = -1;
// Raw value at the left and top edge: raw values are pixels from 1.
constexpr int kFirstRaw = 1;

// data must point to an int; enum values are stored through it as plain ints too.
bsp_err_t storeInt(void* data, int value) {
    if (data == nullptr) {
        return BSP_ERR_ARG;
    }
    *static_cast<int*>(data) = value;
    return BSP_OK;
}

int32_t displaySize(uint8_t request) {
    int32_t value = 0;
    // A failed display query becomes 0. storeCalibrationData passes that on and still reports
    // success, so a size of 0 means unknown.
    return DISP_Ioctl(request, &value) == 0 ? value : 0;
}

bsp_err_t storeCalibrationData(void* data) {
    if (data == nullptr) {
        return BSP_ERR_ARG;
    }
    // The caller provides room for four ints: first and last raw value across, then down. An 800
    // by 480 display gives 1, 800, 1, 480.
    auto* values = static_cast<int*>(data);
    values[0] = kFirstRaw;
    values[1] = displaySize(DISP_GET_HRES);
    values[2] = kFirstRaw;
    values[3] = displaySize(DISP_GET_VRES);
    return BSP_OK;
}

} // namespace

const strTouchFunctions libInputTouchFunctions = {LIBINPUT_TOUCH_Init, LIBINPUT_TOUCH_Ioctl,
                                                  nullptr};

bsp_err_t LIBINPUT_TOUCH_Init(const strTouchDefinition* def, void** ctx) {
    if (def == nullptr || ctx == nullptr) {
        return BSP_ERR_ARG;
    }
    auto* driver = new (std::nothrow) strLIBINPUT_TOUCH_ctx{};
    if (driver == nullptr) {
        return BSP_ERR_NOMEM;
    }
    driver->touchType = def->type;
    // Only the capacitive type gets eTouchCalTypeTSLIB; every other type is reported as needing
    // calibration.
    driver->calibrationType =
        def->type == eTouchTypeLibInputCapacitive ? eTouchCalTypeTSLIB : eTouchCalTypeREQUIRED;
    fixedTimeInit(&driver->fixedDelay);
    driver->timeoutMS = kTimeoutMs;
    strLIBINPUT_TOUCH_PortCtx* port = nullptr;
    bsp_err_t result = LIBINPUT_TOUCH_portInit(def, &port);
    // Printed for success and failure alike, before the result is acted on.
    std::printf("LIBINPUT_TOUCH_Init: %d\n", static_cast<int>(result));
    if (result != BSP_OK) {
        // The port has already released its own context when it fails, so only the driver object
        // is left to delete. The caller's pointer is not written.
        delete driver;
        return result;
    }
    driver->ctx = port;
    *ctx = driver;
    return BSP_OK;
}

bsp_err_t LIBINPUT_TOUCH_Ioctl(void* ctx, eTouchIoctl ioctl, void* data) {
    auto* driver = static_cast<strLIBINPUT_TOUCH_ctx*>(ctx);
    if (driver == nullptr) {
        return BSP_ERR_ARG;
    }
    switch (ioctl) {
    case eTouchIoctlGetCalibrationType:
        return storeInt(data, driver->calibrationType);
    case eTouchIoctlGetCalibrationData:
        return storeCalibrationData(data);
    case eTouchIoctlGetInvalidVal:
        return storeInt(data, kInvalidValue);
    // These two requests belong to the port, which holds the callback and the task. data goes
    // through unchecked, so a null callback is accepted and stops delivery.
    case eTouchIoctlSetUiCB:
    case eTouchIoctlTouchOn:
        return LIBINPUT_TOUCH_portIoctl(static_cast<strLIBINPUT_TOUCH_PortCtx*>(driver->ctx), ioctl,
                                        data);
    default:
        return BSP_ERR_ARG;
    }
}

#ifdef QOR_TEST_BUILD
void LIBINPUT_TOUCH_TestRelease(void* ctx) {
    auto* driver = static_cast<strLIBINPUT_TOUCH_ctx*>(ctx);
    if (driver == nullptr) {
        return;
    }
    // The port goes first because its pointer is read from the driver object, which is deleted
    // right after.
    LIBINPUT_TOUCH_portTestRelease(static_cast<strLIBINPUT_TOUCH_PortCtx*>(driver->ctx));
    delete driver;
}
#endif
