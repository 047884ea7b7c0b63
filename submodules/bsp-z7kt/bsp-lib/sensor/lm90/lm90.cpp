/*
 * Serves one LM90 temperature channel per context and leaves the hardware access to the LM90_port
 * functions. LM90_Init comes first; then LM90_Loop takes a reading once per period, adds the
 * production offset, subtracts the compensation offset and feeds the PT1 filter. LM90_Read answers
 * from that stored state and adds the user offset, without touching the port. The raw requests of
 * LM90_Ioctl do read the port at once, but leave the stored temperature and the filter as they
 * are.
 */
#include "lm90.h"

#include "SysValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const eSensorTypeDefinition kSupportedTypes[] = {BSP_SENSOR_TYPE_TEMP};
constexpr uint8_t kSupportedTypeCount = 1;

constexpr uint16_t kStepPeriodMs = 1000;
constexpr uint16_t kFilterTauS = 60;
// Equal to the step period because LM90_Loop feeds the filter once per step; change the two
// together.
constexpr uint16_t kFilterIntervalMs = 1000;
// The stored production offset is in hundredths.
constexpr int16_t kHundredthsPerTenth = 10;
// System-value ids of the production offsets: 1 external channel, 0 internal.
constexpr int kExternalOffsetId = 1;
constexpr int kInternalOffsetId = 0;

tTEMP productionOffset(eSensorId id) {
    int16_t hundredths = 0;
    const int sysvalId = id == SENSOR_LM90_EXT ? kExternalOffsetId : kInternalOffsetId;
    if (BSP_GetSysValue(SYSVAL_TEMP_OFFSET, sysvalId, &hundredths) != 0) {
        return 0;
    }
    // Integer division cuts toward zero: 257 hundredths give 25 tenths, -257 give -25.
    return static_cast<tTEMP>(hundredths / kHundredthsPerTenth);
}

// Request 2: the port's reading plus the production offset (unless invalid).
bsp_err_t readWithProductionOffset(strLM90ctx* c, tTEMP* out) {
    tTEMP value = TEMP_INVALID;
    const bsp_err_t result = LM90_portRead(c->ctx, BSP_SENSOR_TYPE_TEMP, &value);
    // On failure out keeps its old value, so callers check the result first.
    if (result != BSP_OK) {
        return result;
    }
    *out =
        value == TEMP_INVALID ? value : static_cast<tTEMP>(value + c->productionOffsetTemperature);
    return BSP_OK;
}

void restartFilter(strLM90ctx* c) { initPT1(&c->temperaturePT1, kFilterTauS, kFilterIntervalMs); }

} // namespace

const strSensorFunctions lm90Functions = {
    LM90_Init, nullptr, LM90_Read, LM90_Ioctl, LM90_Loop, nullptr,
};

bsp_err_t LM90_Init(const strSensorDefinition* def, void** ctx) {
    HARDWARE_STATUS &= ~HW_STATUS_TEMPSENSOR;
    auto* c = static_cast<strLM90ctx*>(std::calloc(1, sizeof(strLM90ctx)));
    if (c == nullptr) {
        return BSP_ERR_NOMEM;
    }
    // The offsets start at 0 from calloc, but the temperature needs its explicit mark so that
    // LM90_Read reports no value before the first good step.
    c->temperature = TEMP_INVALID;
    c->productionOffsetTemperature = def != nullptr ? productionOffset(def->id) : 0;
    c->supportedTypes = kSupportedTypes;
    c->typeArrySize = kSupportedTypeCount;
    c->timeoutMS = kStepPeriodMs;
    c->usePT1FilterTemp = 1;
    restartFilter(c);
    fixedTimeInit(&c->fixedDelay);
    const bsp_err_t port = LM90_portInit(def, &c->ctx);
    std::printf("LM90_Init: %d\n", static_cast<int>(port));
    // The context is handed out only on success; after a failure the caller's pointer is
    // unchanged.
    if (port != BSP_OK) {
        std::free(c);
        return port;
    }
    *ctx = c;
    HARDWARE_STATUS |= HW_STATUS_TEMPSENSOR;
    return BSP_OK;
}

bsp_err_t LM90_Read(void* ctx, eSensorTypeDefinition kind, void* data) {
    const auto* c = static_cast<const strLM90ctx*>(ctx);
    if (c == nullptr || data == nullptr) {
        return BSP_ERR_ARG;
    }
    if (kind != BSP_SENSOR_TYPE_TEMP) {
        return BSP_ERR_KIND;
    }
    if (c->temperature == TEMP_INVALID) {
        return BSP_ERR_NOVALUE;
    }
    // Validity is judged by the last step, the value comes from the filter when it is on. A
    // filtered 234.6 rounds to 235, and a user offset of -5 makes it 230, which is 23.0 degrees.
    const long value = c->usePT1FilterTemp != 0 ? std::lround(c->temperaturePT1.filteredValue)
                                                : static_cast<long>(c->temperature);
    sensorStoreData(data, static_cast<tTEMP>(c->userOffsetTemperature + value));
    return BSP_OK;
}

bsp_err_t LM90_Ioctl(void* ctx, eSensorIoctl request, void* data) {
    auto* c = static_cast<strLM90ctx*>(ctx);
    if (c == nullptr || data == nullptr) {
        return BSP_ERR_ARG;
    }
    if (sensorSharedTemperatureIoctl(c, request, data)) {
        return BSP_OK;
    }
    switch (request) {
    case eSensorIoctlGetSupportedTypes:
        // The answer points at a static table, so the caller must not free it.
        sensorStoreData(data, strSensorSupportedTypes{c->supportedTypes, c->typeArrySize});
        return BSP_OK;
    case eSensorIoctlGetRawTemperature:
        return LM90_portRead(c->ctx, BSP_SENSOR_TYPE_TEMP, data);
    case eSensorIoctlGetRawTemperatureWithProductionOffset:
        return readWithProductionOffset(c, static_cast<tTEMP*>(data));
    case eSensorIoctlGetProductionOffset:
        sensorStoreData(data, c->productionOffsetTemperature);
        return BSP_OK;
    default:
        return BSP_ERR_ARG;
    }
}

bsp_err_t LM90_Loop(void* ctx) {
    auto* c = static_cast<strLM90ctx*>(ctx);
    if (c == nullptr || fixedTimeMillisecondsSince(&c->fixedDelay) < c->timeoutMS) {
        return BSP_OK;
    }
    // The period restarts before the read, so a failing sensor is tried again only after a full
    // period and not on every call.
    fixedTimeInit(&c->fixedDelay);
    tTEMP t = TEMP_INVALID;
    const bsp_err_t result = readWithProductionOffset(c, &t);
    if (result != BSP_OK) {
        c->temperature = TEMP_INVALID;
        return result;
    }
    // After a gap the filter starts afresh, so that values from before the gap, or the invalid
    // mark itself, do not pull the new average.
    if (c->temperature == TEMP_INVALID) {
        restartFilter(c);
    }
    // An invalid reading is fed too; the next valid one restarts the filter.
    c->temperature =
        t == TEMP_INVALID ? TEMP_INVALID : static_cast<tTEMP>(t - c->compensationOffset);
    PT1AddValue(&c->temperaturePT1, c->temperature);
    return LM90_portLoop(c->ctx);
}

#ifdef QOR_TEST_BUILD
void LM90_TestRelease(void* ctx) {
    auto* c = static_cast<strLM90ctx*>(ctx);
    if (c != nullptr) {
        // The port context is reachable only through c, so it goes first.
        LM90_portRelease(c->ctx);
        std::free(c);
    }
}
#endif
